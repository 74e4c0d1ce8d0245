#pragma once

namespace pq::ui {
class ChildForm;
}

namespace pq::app {

// The one way a child form is opened: loads it inside the main window unless it is open (its
// load handler runs), centres it in the client area below the toolbar and gives it the main
// window's icon. An open form is only re-centred: nothing of it is reloaded or reset.
void CenterChild(pq::ui::ChildForm &form);

} // namespace pq::app
