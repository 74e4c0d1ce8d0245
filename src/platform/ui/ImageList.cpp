/*
 * Turns a 1-based index into an icon loaded from its path, rejecting indices outside the list.
 */
#include "platform/ui/ImageList.h"

#include "platform/core/Error.h"

namespace pq::ui {

QIcon ImageList::picture(int index) const
{
    if (index < 1 || index > count())
        throw Error(QStringLiteral("Index out of bounds"));
    return QIcon(m_paths.at(index - 1));
}

} // namespace pq::ui
