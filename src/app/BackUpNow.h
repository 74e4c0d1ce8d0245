#pragma once

class QWidget;

namespace pq::app {

// "Back Up Now": backs up the register of the current data folder into its backups folder, with
// progress and Cancel, and says where the checked backup is, or what kept it from being made.
void backUpNow(QWidget *owner);

} // namespace pq::app
