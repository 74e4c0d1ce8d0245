#pragma once

#include <optional>

namespace pq::app {

// "payquill --create-database URI" and "payquill --copy-database URI": setting up a database server
// for an office, from a terminal. Returns the exit code when the command line asks for one of
// them, nothing otherwise (the program then starts as usual). The server's password comes from
// libpq's own means (PGPASSWORD, ~/.pgpass, a service file), never from the command line.
std::optional<int> runDatabaseCommand(int argc, char *argv[]);

} // namespace pq::app
