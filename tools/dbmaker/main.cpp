// Creates the shipped database, mdac.dll, in the given folder when it is not there yet.
// An existing file is never opened, changed or replaced.

#include "data/ConnectionSettings.h"
#include "data/Schema.h"
#include "platform/core/Error.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pq_dbmaker <program folder>\n");
        return 2;
    }
    const QString dir = QDir::cleanPath(QString::fromLocal8Bit(argv[1]));
    const QString path = dir + QLatin1Char('/') + QLatin1String(pq::data::DatabaseFileName);
    if (QFileInfo::exists(path))
        return 0;
    try {
        pq::data::createDatabase(path, pq::data::databasePassword(dir));
        std::printf("pq_dbmaker: created %s\n", qPrintable(QDir::toNativeSeparators(path)));
    } catch (const pq::Error &e) {
        if (e.code() == pq::db::FileExists)
            return 0; // made by someone else meanwhile: theirs stays
        std::fprintf(stderr, "pq_dbmaker: %s\n", e.what());
        return 1;
    }
    return 0;
}
