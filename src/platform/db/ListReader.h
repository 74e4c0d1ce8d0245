#pragma once

// Internal to pq_db: reads the rows of a statement into a row store.

#include "platform/db/Statement.h"

namespace pq::db {

class ConnectionImpl;
struct RowStore;

class ListReader
{
public:
    // Runs the statement and copies every row it returns, shown columns added. A long list is
    // stepped on a second thread while this one files its rows away.
    static RowStore read(ConnectionImpl &connection, const Statement &statement);
    // Adds the rows of a statement narrowed to some key (the same columns) to store.
    static void readAgain(ConnectionImpl &connection, const Statement &readBack, RowStore &store);
};

} // namespace pq::db
