// Registers control libraries: loads each and calls its DllRegisterServer with the registry folder.
// Usage: registrar <registry folder> <library>...
#include "platform/activex/ClassFactory.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QTextStream>

// Loads each library named after the registry folder, looks up its DllRegisterServer export and
// calls it with the folder as UTF-8 bytes. A library that cannot be loaded or lacks the export is
// reported on stderr and counted, as is a call that returns anything other than result::Ok, and
// the remaining libraries are still tried. Exits 2 when no library is named, 1 if any failed, else
// 0.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        err << "usage: registrar <registry folder> <library>...\n";
        return 2;
    }
    const QByteArray folder = args.at(1).toUtf8();
    int failures = 0;
    for (const QString &path : args.mid(2)) {
        QLibrary library(path);
        const auto registerServer =
            reinterpret_cast<pq::activex::RegisterServerFn>(library.resolve("DllRegisterServer"));
        if (!registerServer) {
            err << "registrar: " << path << " is not a control library: " << library.errorString() << "\n";
            ++failures;
            continue;
        }
        const int rc = registerServer(folder.constData());
        if (rc != pq::activex::result::Ok) {
            err << "registrar: registering " << path << " failed (" << rc << ")\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
