/*
 * Runs a manual backup of the current data folder inside ui::runHandler, with a progress dialog
 * fed by the backup's percent callback, then shows the path of the backup that was made. The
 * progress object lives in an inner scope, so its dialog is gone before the message box appears.
 */
#include "app/BackUpNow.h"

#include "backup/FileBackup.h"
#include "platform/core/Settings.h"
#include "platform/ui/Dialogs.h"

#include <QDir>

namespace pq::app {

void backUpNow(QWidget *owner)
{
    ui::runHandler(
        [owner] {
            backup::MadeBackup made;
            {
                const std::unique_ptr<ui::Progress> progress =
                    ui::progress(QStringLiteral("Backing up the register (percent done)"), 100, owner);
                made = backup::backUp(settings::currentDataFolder(), ui::now(), backup::Kind::Manual,
                                      [&progress](backup::Stage, int percent) { return progress->advance(percent); });
            }
            ui::msgBox(QStringLiteral("The backup was made and checked:\n%1").arg(QDir::toNativeSeparators(made.path)),
                       ui::MsgButtons::Ok, ui::MsgIcon::Information, owner);
        },
        owner);
}

} // namespace pq::app
