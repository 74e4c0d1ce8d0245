#pragma once

#include "data/PrintRegister.h"
#include "printing/ChequePrinting.h"
#include "printing/ChequeSource.h"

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
// cheque page the printer passes on. Does nothing for a source without a register.
class PrintRecording
{
public:
    PrintRecording(ChequeSource &source, printer::Printer &printer);

    // Asks once about the entries printed before; default No. Returns those to leave out (none
    // when the answer is Yes or none was printed).
    QSet<int> askReprint(const QList<int> &entryIds, QWidget *owner);
    // The same for the ticked entries, the source's selection made; it is made again afterwards.
    QSet<int> askReprintOfSelection(QWidget *owner);
    // Call once the printer is set up, before the first page.
    void start();
    // Records the shown cheque when the printer handed its page over since the last call.
    void pageDone(const PrintedTexts &texts);

private:
    ChequeSource &m_source;
    printer::Printer &m_printer;
    data::PrintRegister *m_register;
    int m_sent = 0;
};

} // namespace pq::printing
