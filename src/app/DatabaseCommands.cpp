/*
 * Runs the two terminal-only database commands before any window exists. It recognises the flag,
 * checks that exactly one URI follows and that it carries no password, and then either creates the
 * server database or copies this desk's own database file to the server. Progress goes out one
 * line per step through a callback. That callback is also where a SIGINT or SIGTERM flag becomes
 * an Error, so work stops between steps. Exit codes are 2 for a usage error or a password in the
 * URI, 1 for any Error during the work, and 0 on success.
 */
#include "app/DatabaseCommands.h"

#include "data/ConnectionSettings.h"
#include "data/SchemaVersion.h"
#include "data/ServerSetup.h"
#include "platform/core/Error.h"
#include "platform/core/Settings.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QTextStream>
#include <atomic>
#include <csignal>
#include <cstring>

namespace pq::app {
namespace {

// Ctrl+C stops a copy or a set-up at its next step; its transaction then leaves the server as it was.
std::atomic_bool interrupted{false};

// The handler only sets the atomic flag. The progress callback checks it, so a signal takes effect
// at the next reported step rather than in the middle of one.
extern "C" void onInterrupt(int) { interrupted = true; }

} // namespace

std::optional<int> runDatabaseCommand(int argc, char *argv[])
{
    // Only argv[1] is examined, and the argc test keeps it from being read when no argument was
    // given.
    const bool create = argc >= 2 && std::strcmp(argv[1], "--create-database") == 0;
    const bool copy = argc >= 2 && std::strcmp(argv[1], "--copy-database") == 0;
    // Any other command line, including an empty one, returns nothing so main goes on to build the
    // QApplication and start the program.
    if (!create && !copy)
        return std::nullopt;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Exactly the flag and one URI are accepted: a missing URI or an extra word prints the usage
    // text and exits with 2.
    if (argc != 3) {
        err << "Usage: payquill --create-database URI | --copy-database URI\n"
               "URI: a PostgreSQL connection URI such as postgresql://admin@ledger/payquill; the password\n"
               "comes from PGPASSWORD, ~/.pgpass or a service file.\n";
        return 2;
    }
    const QString uri = QString::fromLocal8Bit(argv[2]);
    try {
        // This check runs before any connection is tried, so a URI holding a password ends with
        // the same code, 2, as a usage error.
        data::refusePasswordIn(uri);
    } catch (const Error &e) {
        err << e.description() << Qt::endl;
        return 2;
    }
    // The handlers are installed only once the arguments have passed, so a Ctrl+C before this
    // point ends the process in the default way.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    // createServerDatabase and copyDatabase call this at each step. The Error it throws is caught
    // below, so a cancelled run prints "Failed: Cancelled: ..." and exits with 1.
    const auto progress = [&out](const QString &text) {
        if (interrupted)
            throw Error(QStringLiteral("Cancelled: nothing was kept on the server."));
        out << text << Qt::endl;
    };
    try {
        db::Connection server(data::buildServerConnectionString(uri, QString()));
        if (create) {
            data::createServerDatabase(server, progress);
            out << "Done: " << server.displayName() << " is ready for payquill." << Qt::endl;
            return 0;
        }
        // The file this desk has been using: beside a portable program, else in the user's folder.
        const QString folder = settings::currentDataFolder();
        // The local file's password comes from that folder's own settings through
        // databasePassword, not from the command line.
        db::Connection file = data::openDatabase(data::buildConnectionString(folder, data::databasePassword(folder)));
        const QList<data::CopiedTable> tables = data::copyDatabase(file, server, progress);
        // Each table's line shows only the first 16 hex characters of its checksum, that is, its
        // first 8 bytes.
        for (const data::CopiedTable &t : tables)
            out << "  " << t.table << ": " << t.rows << " rows, checksum " << t.checksum.toHex().left(16)
                << " on both sides" << Qt::endl;
        out << "Done: " << file.displayName() << " was copied to " << server.displayName() << "." << Qt::endl;
        return 0;
    } catch (const Error &e) {
        err << "Failed: " << e.description() << Qt::endl;
        return 1;
    }
}

} // namespace pq::app
