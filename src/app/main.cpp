#include "app/Artwork.h"
#include "app/DatabaseCommands.h"
#include "app/frmSplash.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (const std::optional<int> code = pq::app::runDatabaseCommand(argc, argv))
        return *code;
    QApplication app(argc, argv);
    QApplication::setWindowIcon(pq::app::Artwork::appIcon());
    // A second copy ends here without a word.
    if (!pq::app::frmSplash::instance().start())
        return 0;
    return QApplication::exec();
}
