#pragma once

namespace pq::ui {

// On Linux Qt names a combo box by the item it shows, so a screen reader hears "dd/MM/yyyy" for the
// date style box. Once this is installed every combo box is named as any other control (its own
// name, else its caption) and its item is its value.
void installAccessibleComboBoxes();

} // namespace pq::ui
