#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace pq::db {
class Connection;
}

namespace pq::data {

// One printing job as the register keeps it.
struct PrintJob
{
    QDateTime startedAt;
    QString device; // the printer's name, or the PDF file's path
    int orientation = 1;
    QString loginName;
};

// One cheque page handed to the printer, with the texts it carried.
struct PrintedCheque
{
    int entryId = 0;
    int bankId = 0;
    qint64 chequeNo = 0;
    QString payee;
    QString amountFigures;
    QString amountWords;
    QString chequeDate;
};

// The latest print of an entry.
struct LastPrint
{
    int entryId = 0;
    qint64 chequeNo = 0;
    QDateTime printedAt;
    bool changedSince = false;
};

// The register of printed cheques: a row per cheque page handed to a printer or a PDF file, each
// written on its own as the page leaves, so a job that fails keeps the pages it handed over.
class PrintRegister
{
public:
    explicit PrintRegister(db::Connection &connection);

    // The job is written with its first page: a job that hands over nothing leaves no trace.
    void beginJob(const PrintJob &job);
    // A page of the job (its number in the document, from 1) that went to the printer at the time.
    void recordPage(const PrintedCheque &cheque, int page, const QDateTime &printedAt);
    int jobId() const { return m_jobId; }
    int pagesRecorded() const { return m_page; }

    // The latest print of each of these entries that was printed at all.
    QList<LastPrint> lastPrints(const QList<int> &entryIds);

    // "Cheques 000101, 000102 were printed on 16/12/2026 14:02"
    static QString printedStatement(const QList<LastPrint> &prints);
    // The statement, then "Print them again?"
    static QString reprintQuestion(const QList<LastPrint> &prints);
    // The register's form of a time, which also sorts in time order.
    static QString timeText(const QDateTime &time);
    static QDateTime timeFromText(const QString &text);

private:
    db::Connection &m_connection;
    PrintJob m_job;
    int m_jobId = 0;
    int m_page = 0;
};

} // namespace pq::data
