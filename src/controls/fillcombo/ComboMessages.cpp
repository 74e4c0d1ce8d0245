/*
 * Carries out list operations on any QComboBox: a case-insensitive prefix search in list order,
 * opening and closing the list through the box's own showPopup and hidePopup, and the open list's
 * width kept as a dynamic property of the box. Handles are numbers handed out from one static
 * counter and kept with guarded pointers in one process-wide table.
 */
#include "controls/fillcombo/ComboMessages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QPointer>

namespace pq::fillcombo::combo {

namespace {
constexpr char WidthProperty[] = "droppedWidth";
constexpr char HandleProperty[] = "windowHandle";

// Entries are QPointers, so a destroyed box leaves a null entry and boxOf gives nullptr for its
// handle.
QHash<qint32, QPointer<QComboBox>> &handles()
{
    static QHash<qint32, QPointer<QComboBox>> table;
    return table;
}
} // namespace

int findString(const QComboBox *box, const QString &prefix)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

void showDropDown(QComboBox *box, bool open)
{
    if (open == droppedState(box))
        return;
    if (open)
        box->showPopup();
    else
        box->hidePopup();
}

bool droppedState(const QComboBox *box)
{
    return box->view()->isVisible();
}

int droppedWidth(const QComboBox *box)
{
    // An unset property reads as 0: a box 120 pixels wide then gives 120, and a stored 300 gives
    // 300.
    return std::max(box->property(WidthProperty).toInt(), box->width());
}

bool setDroppedWidth(QComboBox *box, int pixels)
{
    if (pixels <= 0)
        return false;
    box->setProperty(WidthProperty, pixels);
    // The list's window takes at least this width when it opens.
    box->view()->window()->setMinimumWidth(pixels);
    return true;
}

qint32 handleOf(QComboBox *box)
{
    static qint32 next = 0x100;
    const QVariant stored = box->property(HandleProperty);
    if (stored.isValid())
        return stored.toInt();
    // The box keeps its first number in a property, so later calls give the same handle; numbers
    // are never reused.
    const qint32 handle = next++;
    box->setProperty(HandleProperty, handle);
    handles().insert(handle, box);
    return handle;
}

QComboBox *boxOf(qint32 handle)
{
    return handles().value(handle).data();
}

} // namespace pq::fillcombo::combo
