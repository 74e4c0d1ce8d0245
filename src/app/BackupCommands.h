#pragma once

class QWidget;

namespace pq::app {

// The register's backups as the main window offers them.

// "Back Up Now": backs up the register of the current data folder into its backups folder, with
// progress and Cancel, and says where the checked backup is, or what kept it from being made.
void backUpNow(QWidget *owner);

// At closing: the day's automatic backup when none was made yet, with progress and Cancel. Says
// nothing when it is made or cancelled, the folder and the reason when it fails.
void backUpOnClosing(QWidget *owner);

} // namespace pq::app
