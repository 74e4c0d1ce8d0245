/*
 * Keeps the connection string in a function-local static made on first use, which both functions
 * read and write.
 */
#include "app/Globals.h"

namespace pq::app {
namespace {
QString &connectionString()
{
    static QString value;
    return value;
}
} // namespace

const QString &ConnectionString() { return connectionString(); }

void setConnectionString(const QString &value) { connectionString() = value; }

} // namespace pq::app
