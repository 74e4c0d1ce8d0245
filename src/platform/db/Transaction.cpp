#include "platform/db/Transaction.h"

#include "platform/db/Connection.h"

namespace pq::db {

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    // IMMEDIATE takes the write lock now, so a second writer waits here rather than failing later.
    m_connection.execute({QStringLiteral("BEGIN IMMEDIATE"), {}});
    m_active = true;
}

Transaction::~Transaction()
{
    if (!m_active)
        return;
    try {
        rollback();
    } catch (...) {
        // Closing the connection rolls back anyway.
    }
}

void Transaction::commit()
{
    m_connection.execute({QStringLiteral("COMMIT"), {}});
    m_active = false;
}

void Transaction::rollback()
{
    m_active = false;
    m_connection.execute({QStringLiteral("ROLLBACK"), {}});
}

} // namespace pq::db
