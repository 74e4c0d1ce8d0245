#pragma once

#include "platform/printer/BufferedPrinter.h"

#include <QDialog>
#include <QPixmap>

class QCheckBox;
class QLabel;
class QPrintPreviewWidget;
class QPushButton;

namespace pq::printer {

// Whether a document is shown before it prints: yes, unless payquill.ini in the data folder says
// [Printing] ShowPreview=false, or the preview's tick turned it off for this run.
bool previewWanted();
void setPreviewWanted(bool wanted);

// The pages of a document as they will print, drawn by the same page painter on the chosen
// paper, each over a faint picture of its cheque leaf (here only, never on paper). "Print"
// (Enter) accepts, "Close" (Esc) rejects; zoom, fit and page N of M move through a batch.
class PrintPreview final : public QDialog
{
    Q_OBJECT

public:
    PrintPreview(const QPrinter &settings, const QList<DocumentPage> &pages, QWidget *parent = nullptr);
    ~PrintPreview() override;

    QPrintPreviewWidget *view() const { return m_view; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *closeButton() const { return m_close; }
    QCheckBox *skipPreview() const { return m_skip; }
    QLabel *pageLabel() const { return m_pageLabel; }

    void done(int result) override;

private:
    void paint(QPrinter *printer);
    void showPageNumber();

    QList<DocumentPage> m_pages;
    std::unique_ptr<QPrinter> m_paper;
    QPixmap m_leaf;
    bool m_leafTried = false; // the picture is read once, found or not
    // Children of the dialog.
    QPrintPreviewWidget *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    QCheckBox *m_skip = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace pq::printer
