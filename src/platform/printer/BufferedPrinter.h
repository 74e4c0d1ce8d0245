#pragma once

#include "platform/printer/Printer.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QPrinter>

namespace pq::printer {

// One text as it goes onto the paper: its top-left corner in millimetres from the paper's top-left
// corner, and the font it is printed in. A line or a box instead runs from (x, y) by
// (width, height) millimetres.
struct PrintedText
{
    enum class Kind { Text, Line, Box };

    double x = 0;
    double y = 0;
    QString text;
    QString fontName;
    double pointSize = 0;
    bool underline = false;
    Kind kind = Kind::Text;
    double width = 0;
    double height = 0;

    bool operator==(const PrintedText &) const = default;
};

using PrintedPage = QList<PrintedText>;

// A finished page of a document, with the leaf it is printed on (millimetres, as the texts) for
// the preview.
struct DocumentPage
{
    PrintedPage texts;
    QRectF leaf;
    QString leafPicture;

    bool operator==(const DocumentPage &) const = default;
};

// What every printer shares: the settings (held in a QPrinter, which the system printer dialog
// edits), the font and the current position, and the pages printed, which are kept until the
// document ends so that empty pages are never sent, an unfinished one can be dropped and the
// pages go out in the range and order the dialog chose.
// Subclasses say what becomes of a finished page and of the document.
class BufferedPrinter : public Printer
{
public:
    BufferedPrinter();
    ~BufferedPrinter() override;

    bool showDialog(QWidget *owner, const ui::PrinterRequest &request = {}) override;
    void setScaleMode(ScaleMode mode) override;
    void setFontName(const QString &name) override;
    void setFontSize(double points) override;
    void setFontUnderline(bool underline) override;
    void setOrientation(int orientation) override;
    int orientation() const override;
    int pageWidthTwips() const override;
    QRectF printableArea() const override;
    double textWidth(const QString &text) const override;
    double textHeight(const QString &text) const override;
    std::optional<char32_t> missingCharacter(const QString &text) const override;
    QString outputName() const override;
    int finishedPages() const override { return int(m_document.size()); }
    void setPageSentHandler(std::function<void(int page)> handler) override { m_pageSent = std::move(handler); }
    void setCurrentX(double x) override { m_x = x; }
    void setCurrentY(double y) override { m_y = y; }
    double currentX() const override { return m_x; }
    double currentY() const override { return m_y; }
    void printText(const QString &text) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawBox(double x, double y, double width, double height) override;
    void setLeaf(double x, double y, double width, double height, const QString &picture) override;
    void setPreview(bool preview) override { m_preview = preview; }
    void newPage() override;
    void discardPage() override;
    void endDoc() override;
    bool previewClosed() const override { return m_previewClosed; }
    void abandonDoc() noexcept override;

    // The settings the printer dialog shows and edits.
    QPrinter &settings() { return m_printer; }

protected:
    // The document's pages that go to the device, in the order they go: those of the range chosen
    // in the dialog, last first when so chosen.
    QList<qsizetype> chosenPages() const;
    // The page layout the device prints with: positions count from the paper's corner on every
    // device. Nothing of an earlier job's printer is kept.
    void preparePaper();
    // Shows the pages before they print; true when the user chose to print them.
    virtual bool previewAccepted(const QList<DocumentPage> &pages);

    // A finished page that holds something; the first one of a document starts the document.
    virtual void sendPage(const PrintedPage &page) = 0;
    // Ends the document (when a page was sent) so that the device prints it.
    virtual void finishDocument() = 0;
    // Cancels the document (when a page was sent).
    virtual void cancelDocument() noexcept = 0;

private:
    void finishPage();
    void clearPage();
    void add(PrintedText shape);
    QFont currentFont() const;
    void askLeastMargins();
    double toMillimetres(double position) const;
    double fromMillimetres(double millimetres) const;

    QPrinter m_printer;
    ScaleMode m_scale = ScaleMode::Twips;
    QString m_fontName;
    double m_pointSize = 0;
    bool m_underline = false;
    mutable double m_lineHeight = -1; // millimetres; worked out again after a font change
    double m_x = 0;
    double m_y = 0;
    PrintedPage m_page;
    QRectF m_leaf;
    QString m_leafPicture;
    QList<DocumentPage> m_document; // finished pages, kept until the document ends
    bool m_preview = false;
    bool m_previewClosed = false;
    QWidget *m_owner = nullptr; // of the last printer dialog: the preview's too
    std::function<void(int page)> m_pageSent;
};

} // namespace pq::printer
