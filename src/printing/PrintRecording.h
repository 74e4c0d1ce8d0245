#pragma once

#include "data/PrintRegister.h"
#include "printing/ChequePrinting.h"
#include "printing/ChequeSource.h"

#include <QHash>
#include <QList>
#include <QSet>

class QWidget;

namespace pq::printer {
class Printer;
}

namespace pq::printing {

// The login name of the clerk at this desk, from the system's account database.
QString loginName();

// The register's side of one printing job: the reprint question before it, and a row for each
// cheque page as the printer passes it to the device (those of the dialog's page range only; a
// job that fails keeps the pages that went). Records nothing for a source without a register.
class PrintRecording
{
public:
    PrintRecording(ChequeSource &source, printer::Printer &printer);
    ~PrintRecording();
    PrintRecording(const PrintRecording &) = delete;
    PrintRecording &operator=(const PrintRecording &) = delete;

    // Asks once about the entries printed before; default No. Returns those to leave out (none
    // when the answer is Yes or none was printed).
    QSet<int> askReprint(const QList<int> &entryIds, QWidget *owner);
    // The same for the ticked entries, the source's selection made; it is made again afterwards.
    QSet<int> askReprintOfSelection(QWidget *owner);
    // Call once the printer is set up, before the first page.
    void start();
    // The shown cheque was printed on the page under way.
    void printed(const PrintedTexts &texts);
    // The pages of the document the device took (by page of the document), register or not.
    const QSet<int> &sentPages() const { return m_sent; }

private:
    void pageSent(int page);

    ChequeSource &m_source;
    printer::Printer &m_printer;
    data::PrintRegister *m_register;
    QHash<int, data::PrintedCheque> m_pages; // by page of the document
    QSet<int> m_sent;
};

} // namespace pq::printing
