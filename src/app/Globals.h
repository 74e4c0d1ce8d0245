#pragma once

#include <QString>

namespace pq::app {

// The database connection string every data form opens. Empty until the splash has built it at
// start-up; it does not change after that (tests set their own).
const QString &ConnectionString();
void setConnectionString(const QString &connectionString);

} // namespace pq::app
