#include "app/CenterChild.h"

#include "app/MDIForm1.h"
#include "platform/ui/ChildForm.h"

namespace pq::app {

void CenterChild(pq::ui::ChildForm &form)
{
    MDIForm1 &main = MDIForm1::instance();
    main.show();
    const bool wasLoaded = form.isLoaded();
    form.load(main.mdiArea());
    if (!form.isLoaded())
        return;
    if (!wasLoaded)
        main.formLoaded(form);
    // Single precision and no clamping: a form larger than the client area gets a negative place.
    const float left = (float(main.scaleWidth()) - float(form.width())) / 2.0f;
    const float top = (float(main.scaleHeight()) - float(form.height())) / 2.0f;
    form.move(left, top);
    form.setIcon(main.icon());
}

} // namespace pq::app
