#include "app/Artwork.h"
#include "app/DatabaseCommands.h"
#include "app/MDIForm1.h"
#include "app/frmSplash.h"

#include <QApplication>
#include <QSettings>
#include <memory>

int main(int argc, char *argv[])
{
    if (const std::optional<int> code = pq::app::runDatabaseCommand(argc, argv))
        return *code;
    QApplication app(argc, argv);
    QApplication::setWindowIcon(pq::app::Artwork::appIcon());
    // A second copy ends here without a word.
    if (!pq::app::frmSplash::instance().start())
        return 0;
    // The window's size and place and the forms' last tabs, in ~/.config/payquill/payquill.conf.
    pq::app::MDIForm1::instance().setSettings(
        std::make_unique<QSettings>(QStringLiteral("payquill"), QStringLiteral("payquill")));
    return QApplication::exec();
}
