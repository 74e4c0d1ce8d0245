/*
 * Both commands back up the current data folder through backUpWithProgress, which keeps a progress
 * dialog open for the length of the backup and feeds it each percent reported. backUpNow then
 * shows the path of the backup. backUpOnClosing starts only when an automatic backup is due that
 * day, and stays silent on success and on cancel.
 */
#include "app/BackupCommands.h"

#include "backup/FileBackup.h"
#include "platform/core/Error.h"
#include "platform/core/Settings.h"
#include "platform/ui/Dialogs.h"

#include <QDir>

namespace pq::app {

namespace {

// The progress dialog is destroyed on return, so it is already closed when the caller shows its
// message.
backup::MadeBackup backUpWithProgress(backup::Kind kind, QWidget *owner)
{
    const std::unique_ptr<ui::Progress> progress =
        ui::progress(QStringLiteral("Backing up the register (percent done)"), 100, owner);
    return backup::backUp(settings::currentDataFolder(), ui::now(), kind,
                          [&progress](backup::Stage, int percent) { return progress->advance(percent); });
}

} // namespace

void backUpNow(QWidget *owner)
{
    ui::runHandler(
        [owner] {
            const backup::MadeBackup made = backUpWithProgress(backup::Kind::Manual, owner);
            ui::msgBox(QStringLiteral("The backup was made and checked:\n%1").arg(QDir::toNativeSeparators(made.path)),
                       ui::MsgButtons::Ok, ui::MsgIcon::Information, owner);
        },
        owner);
}

void backUpOnClosing(QWidget *owner)
{
    // The check runs before runHandler, so no progress dialog opens on days when nothing is due.
    if (!backup::automaticBackupDue(settings::currentDataFolder(), ui::now().date()))
        return;
    ui::runHandler(
        [owner] {
            // Only a cancel is swallowed; any other error is rethrown out to runHandler.
            try {
                backUpWithProgress(backup::Kind::Automatic, owner);
            } catch (const Error &e) {
                // The clerk who cancels is on the way out and knows.
                if (e.code() != db::CopyCancelled)
                    throw;
            }
        },
        owner);
}

} // namespace pq::app
