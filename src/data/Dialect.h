#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace pq::data {

// The pieces of SQL the database server writes differently from the file. The named statements
// read the same on both: the server's schema (ServerSchema.h) supplies what they call (casefold)
// and keeps yes/no as -1/0 and money as NUMERIC(19,4); what differs is below.
namespace Dialect {

// The key given to the last row this connection inserted.
qint64 lastInsertedId(db::Connection &connection);

// A date column as the payment's details show it (dd/MM/yyyy), and a cheque number as six digits
// at least; NULL stays NULL.
QString shownDate(db::Engine engine, const QString &column);
QString shownChequeNo(db::Engine engine, const QString &column);

// A column name as a statement must write it on this engine (quoted).
QString columnName(db::Engine engine, const QString &name);

} // namespace Dialect
} // namespace pq::data
