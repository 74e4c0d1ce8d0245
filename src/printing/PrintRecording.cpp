/*
 * Ties a print job to the printed-cheque register. The reprint question runs before the job and
 * returns the entries to leave out. start() hooks the printer's page-sent callback and opens a
 * register job. printed() files the shown cheque under the page under way, and pageSent writes
 * that row once the device takes the page. The expected order is askReprint, then start, then
 * printed once per page.
 */
#include "printing/PrintRecording.h"

#include "platform/printer/Printer.h"
#include "platform/ui/Dialogs.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace pq::printing {

QString loginName()
{
    // The account the program runs as, not an environment variable anyone can set.
    std::vector<char> buffer(16384);
    // On any lookup failure, or when there is no account entry, the numeric effective uid is
    // returned instead.
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(geteuid());
}

PrintRecording::PrintRecording(ChequeSource &source, printer::Printer &printer)
    : m_source(source), m_printer(printer), m_register(source.printRegister())
{
}

// The handler captures this, so clearing it stops the printer from calling into a destroyed
// object.
PrintRecording::~PrintRecording() { m_printer.setPageSentHandler({}); }

QSet<int> PrintRecording::askReprint(const QList<int> &entryIds, QWidget *owner)
{
    if (!m_register)
        return {};
    const QList<data::LastPrint> prints = m_register->lastPrints(entryIds);
    if (prints.isEmpty())
        return {};
    // The default answer is No; Yes reprints everything, so nothing is skipped.
    if (ui::msgBox(data::PrintRegister::reprintQuestion(prints), ui::MsgButtons::YesNo, ui::MsgIcon::Question,
                   ui::MsgAnswer::No, owner)
        == ui::MsgAnswer::Yes)
        return {};
    QSet<int> skipped;
    for (const data::LastPrint &print : prints)
        skipped.insert(print.entryId);
    return skipped;
}

QSet<int> PrintRecording::askReprintOfSelection(QWidget *owner)
{
    if (!m_register)
        return {};
    QList<int> ticked;
    for (; !m_source.atEnd(); m_source.next())
        ticked << m_source.listEntryId();
    // Collecting the ids walks the source to its end, so the selection is made again to return to
    // its first entry.
    m_source.selectTicked();
    return askReprint(ticked, owner);
}

void PrintRecording::start()
{
    m_printer.setPageSentHandler([this](int page) { pageSent(page); });
    if (m_register)
        m_register->beginJob({ui::now(), m_printer.outputName(), m_printer.orientation(), loginName()});
}

void PrintRecording::printed(const PrintedTexts &texts)
{
    if (!m_register)
        return;
    // A cheque that put nothing on its page leaves the number to the next one.
    const ChequeIdentity cheque = m_source.shownCheque();
    // Keyed by finishedPages(), the same index pageSent later receives; the register gets it
    // 1-based (page + 1).
    m_pages.insert(m_printer.finishedPages(), {cheque.entryId, cheque.bankId, cheque.chequeNo, texts.payee,
                                               texts.figures, texts.words, texts.chequeDate});
}

void PrintRecording::pageSent(int page)
{
    // Sent pages are kept even without a register; m_pages then stays empty, so recordPage is
    // never reached.
    m_sent.insert(page);
    const auto cheque = m_pages.constFind(page);
    if (cheque != m_pages.cend())
        m_register->recordPage(*cheque, page + 1, ui::now());
}

} // namespace pq::printing
