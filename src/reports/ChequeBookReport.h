#pragma once

#include "data/ChequeBooks.h"
#include "data/LeafRules.h"
#include "reports/ReportDocument.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace pq::db {
class Connection;
}

namespace pq::reports {

// One bank's books, with what its payments and spoiled leaves say about them.
struct BankBooks
{
    QString bankName;
    data::LeafRules rules;
    QList<data::SpoiledLeaf> spoiled;
};

// Every bank that has cheque books, by name.
QList<BankBooks> bankBooks(db::Connection &connection);

// Each book's leaves: how many, used, spoiled and free; then every spoiled leaf with its reason.
ReportDocument chequeBookReport(const QList<BankBooks> &banks, const QDateTime &printedAt);

} // namespace pq::reports
