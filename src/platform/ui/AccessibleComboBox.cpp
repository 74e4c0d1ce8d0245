/*
 * Gives every QComboBox an accessible interface whose value is the item it shows (or, when
 * editable, the typed text), while its name comes from QAccessibleWidget as for any other control.
 * The factory comboBoxes builds one AccessibleComboBox per combo box Qt asks about, and
 * installAccessibleComboBoxes registers that factory once per process. Its children are the popup
 * list at index 0 and, for an editable box, the line edit at index 1.
 */
#include "platform/ui/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace pq::ui {
namespace {

class AccessibleComboBox final : public QAccessibleWidget
{
public:
    explicit AccessibleComboBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        // Only Value is answered here; Name and the rest come from the base class, not from the
        // shown item.
        if (t == QAccessible::Value)
            return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        return QAccessibleWidget::text(t);
    }

    // The list, and the typing box of an editable one.
    int childCount() const override { return box()->isEditable() ? 2 : 1; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    // showMenuAction is listed first, ahead of the widget's own actions.
    QStringList actionNames() const override { return QStringList{showMenuAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &name) override
    {
        if (name != showMenuAction())
            return QAccessibleWidget::doAction(name);
        // The action toggles: it closes a popup that is showing, else opens one.
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

private:
    // object() is the QComboBox passed at construction, so the cast holds.
    QComboBox *box() const { return static_cast<QComboBox *>(object()); }
};

QAccessibleInterface *comboBoxes(const QString &, QObject *object)
{
    auto *box = qobject_cast<QComboBox *>(object);
    // Null for any other object, which leaves it to Qt's usual interfaces.
    return box ? new AccessibleComboBox(box) : nullptr;
}

} // namespace

void installAccessibleComboBoxes()
{
    // The static initializer runs once, so repeated calls (one per named window) never install the
    // factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(comboBoxes);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace pq::ui
