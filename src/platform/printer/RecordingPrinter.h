#pragma once

#include "platform/printer/BufferedPrinter.h"

#include <QStringList>

namespace pq::printer {

// A printer for tests. It records every call that changes something, in order, as a line of text
// ("dialog", "scale mm", "font Times New Roman", "size 11", "underline on", "orientation 2",
// "print 50,20 text", "line 1,2 3,4", "box 1,2 30,4", "leaf 0,0 205.8,68.6", "new page",
// "discard page", "preview 3 pages", "end doc", "abandon doc"; positions in the current scale),
// and keeps the pages that a preview showed and that a device would receive. A call can be made to
// fail. While alive it is the printer in place.
class RecordingPrinter final : public BufferedPrinter
{
public:
    RecordingPrinter();
    ~RecordingPrinter() override;

    // The first call whose line contains part throws pq::Error(description) instead of acting.
    void failAt(const QString &part, const QString &description);

    const QStringList &calls() const { return m_calls; }
    // Only the lines that print, without the "print " in front.
    QStringList printed() const;
    // The pages sent in each document that was finished, abandoned or is still open.
    const QList<QList<PrintedPage>> &documents() const { return m_documents; }
    int documentsFinished() const { return m_finished; }
    // The pages each preview showed, with their leaves.
    const QList<QList<DocumentPage>> &previews() const { return m_previews; }
    int documentsAbandoned() const { return m_abandoned; }
    void clear();

    bool showDialog(QWidget *owner, const ui::PrinterRequest &request = {}) override;
    void setScaleMode(ScaleMode mode) override;
    void setFontName(const QString &name) override;
    void setFontSize(double points) override;
    void setFontUnderline(bool underline) override;
    void setOrientation(int orientation) override;
    void printText(const QString &text) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawBox(double x, double y, double width, double height) override;
    void setLeaf(double x, double y, double width, double height, const QString &picture) override;
    void newPage() override;
    void discardPage() override;
    void endDoc() override;
    void abandonDoc() noexcept override;

protected:
    bool previewAccepted(const QList<DocumentPage> &pages) override;
    void sendPage(const PrintedPage &page) override;
    void finishDocument() override;
    void cancelDocument() noexcept override;

private:
    void record(const QString &call);

    Printer *m_replaced;
    QStringList m_calls;
    QString m_failPart;
    QString m_failDescription;
    QList<QList<PrintedPage>> m_documents;
    QList<QList<DocumentPage>> m_previews;
    bool m_open = false;
    int m_finished = 0;
    int m_abandoned = 0;
};

} // namespace pq::printer
