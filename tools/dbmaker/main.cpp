// Creates the shipped database, mdac.dll, in the given folder when it is not there yet.
// An existing file is never opened, changed or replaced. The program does the same at its first
// start in a data folder of its own.

#include "data/ConnectionSettings.h"
#include "platform/core/Error.h"

#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pq_dbmaker <program folder>\n");
        return 2;
    }
    const QString dir = QDir::cleanPath(QString::fromLocal8Bit(argv[1]));
    try {
        if (pq::data::createMissingDatabase(dir))
            std::printf("pq_dbmaker: created %s\n",
                        qPrintable(QDir::toNativeSeparators(dir + QLatin1Char('/') + QLatin1String(pq::data::DatabaseFileName))));
    } catch (const pq::Error &e) {
        std::fprintf(stderr, "pq_dbmaker: %s\n", e.what());
        return 1;
    }
    return 0;
}
