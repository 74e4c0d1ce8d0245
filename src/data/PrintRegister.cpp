/*
 * Keeps the register of printed cheques and reads back each entry's latest print. beginJob only
 * stages the job; the Print_Job row is inserted together with the first recorded page, and its key
 * is reused for the job's later pages. lastPrints fetches one newest row per entry. The two static
 * texts turn those prints into the sentence and the question shown before a reprint.
 */
#include "data/PrintRegister.h"

#include "data/Dialect.h"
#include "data/LeafRules.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QStringList>

#include <map>

namespace pq::data {
namespace {

const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// Seconds are dropped here, so printedStatement groups prints made within the same minute.
const QString ShownTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm");

} // namespace

PrintRegister::PrintRegister(db::Connection &connection) : m_connection(connection) {}

QString PrintRegister::timeText(const QDateTime &time) { return time.toString(TimeFormat); }

QDateTime PrintRegister::timeFromText(const QString &text) { return QDateTime::fromString(text, TimeFormat); }

void PrintRegister::beginJob(const PrintJob &job)
{
    m_job = job;
    // Clearing the id makes the next recordPage insert a new Print_Job row instead of adding pages
    // to the previous job.
    m_jobId = 0;
    m_page = 0;
}

void PrintRegister::recordPage(const PrintedCheque &cheque, int page, const QDateTime &printedAt)
{
    db::Transaction transaction(m_connection);
    // m_jobId and m_page change only after commit. If an insert throws, they stay as they were,
    // and the next page inserts the job row again.
    int jobId = m_jobId;
    if (jobId == 0) {
        m_connection.execute({QStringLiteral("INSERT INTO Print_Job (StartedAt, Device, Orientation, LoginName) "
                                             "VALUES (?, ?, ?, ?)"),
                              {timeText(m_job.startedAt), m_job.device, m_job.orientation, m_job.loginName}});
        // This is read right after the Print_Job insert on the same connection, so it is the new
        // job's key.
        jobId = int(Dialect::lastInsertedId(m_connection));
    }
    m_connection.execute({QStringLiteral("INSERT INTO Printed_Cheque (JobId, PageNo, EntryId, BankId, ChequeNo, "
                                         "PrintedAt, Payee, AmountFigures, AmountWords, ChequeDate) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {jobId, page, cheque.entryId, cheque.bankId, qlonglong(cheque.chequeNo),
                           timeText(printedAt), cheque.payee, cheque.amountFigures, cheque.amountWords,
                           cheque.chequeDate}});
    transaction.commit();
    m_jobId = jobId;
    ++m_page;
}

QList<LastPrint> PrintRegister::lastPrints(const QList<int> &entryIds)
{
    QList<LastPrint> result;
    db::Recordset rs;
    for (const int entryId : entryIds) {
        // LIMIT 1 with PrintId descending keeps the newest print. Entries never printed are
        // skipped, so the result can be shorter than entryIds but keeps their order.
        rs.open(m_connection, {QStringLiteral("SELECT EntryId, ChequeNo, PrintedAt, ChangedAfter FROM Printed_Cheque "
                                              "WHERE EntryId = ? ORDER BY PrintId DESC LIMIT 1"),
                               {entryId}});
        if (rs.isEOF())
            continue;
        // ChangedAfter is set by the Bank_Entry update trigger; any non-zero value counts as
        // changed.
        result << LastPrint{entryId, rs.value(1).toLongLong(), timeFromText(rs.value(2).toString()),
                            rs.value(3).toInt() != 0};
    }
    return result;
}

QString PrintRegister::reprintQuestion(const QList<LastPrint> &prints)
{
    // The singular wording is used only when there is exactly one print.
    return printedStatement(prints)
           + (prints.size() == 1 ? QStringLiteral(". Print it again?") : QStringLiteral(". Print them again?"));
}

QString PrintRegister::printedStatement(const QList<LastPrint> &prints)
{
    // Cheques printed in the same minute are named together, in the order given.
    std::map<QString, QStringList> byTime;
    // times keeps the minutes in first-seen order, because the map would order them as text. For
    // example, 101 at 14:02, 102 at 14:05 and 103 at 14:02 give "Cheques 000101, 000103 were
    // printed on 16/12/2026 14:02, 000102 on 16/12/2026 14:05".
    QStringList times;
    for (const LastPrint &print : prints) {
        const QString time = print.printedAt.toString(ShownTimeFormat);
        if (!byTime.count(time))
            times << time;
        byTime[time] << LeafRules::leafText(print.chequeNo);
    }
    const bool one = prints.size() == 1;
    QStringList parts;
    for (const QString &time : times) {
        // Only the first group carries the verb; later groups read "number on time".
        const QString verb = parts.isEmpty() ? (one ? QStringLiteral(" was printed") : QStringLiteral(" were printed"))
                                             : QString();
        parts << byTime[time].join(QStringLiteral(", ")) + verb + QStringLiteral(" on ") + time;
    }
    return (one ? QStringLiteral("Cheque ") : QStringLiteral("Cheques ")) + parts.join(QStringLiteral(", "));
}

} // namespace pq::data
