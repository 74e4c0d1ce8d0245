/*
 * Runs one transaction on a Connection: construction sends the engine's begin statement, and
 * destruction rolls back any transaction that commit() or rollback() left active.
 */
#include "platform/db/Transaction.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionImpl.h"
#include "platform/core/Error.h"
#include "platform/db/DbError.h"

namespace pq::db {

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    if (!m_connection.isOpen())
        throw Error(QStringLiteral("The database connection is closed."), NotOpen);
    m_connection.execute({m_connection.impl()->beginStatement(), {}});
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
    // Cleared only after COMMIT succeeds, so a failed commit is still rolled back by the
    // destructor.
    m_active = false;
}

void Transaction::rollback()
{
    // Cleared first, so a ROLLBACK that throws is not sent again by the destructor.
    m_active = false;
    m_connection.execute({QStringLiteral("ROLLBACK"), {}});
}

} // namespace pq::db
