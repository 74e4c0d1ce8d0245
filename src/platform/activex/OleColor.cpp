/*
 * Checks colour values, turns them into QColor through the ui layer, and applies them to a
 * widget's palette role. The raw value is kept in a dynamic property per role, so a system colour
 * reads back as its system number and not as the RGB it resolved to.
 */
#include "platform/activex/OleColor.h"

#include "platform/activex/DispatchError.h"
#include "platform/ui/OleColor.h"

#include <QApplication>
#include <QWidget>

namespace pq::activex::olecolor {

namespace {
constexpr quint32 SystemFlag = 0x80000000;
constexpr quint32 LastSystemColour = 24;

QByteArray propertyName(QPalette::ColorRole role)
{
    // A role numbered 10 gives "pqOleColor10", so each role keeps its own stored value.
    return "pqOleColor" + QByteArray::number(int(role));
}
} // namespace

bool isValid(quint32 value)
{
    // A system colour is valid only up to index 24: 0x80000005 passes, 0x80000019 (25) does not.
    // An RGB value must have a zero top byte: 0x00FF0000 passes, 0x01000000 does not.
    if (value & SystemFlag)
        return (value & ~SystemFlag) <= LastSystemColour;
    return (value >> 24) == 0;
}

QColor toColor(quint32 value, const QPalette &palette)
{
    return pq::ui::colorFromOle(value, palette);
}

void setOleColor(QWidget *widget, QPalette::ColorRole role, quint32 value)
{
    if (!isValid(value))
        raiseError(errors::InvalidValue);
    QPalette palette = widget->palette();
    // Resolved against the application's palette for this widget, not the widget's own palette, so
    // colours set earlier on the widget do not change what a system colour means.
    palette.setColor(role, toColor(value, QApplication::palette(widget)));
    widget->setPalette(palette);
    widget->setProperty(propertyName(role).constData(), uint(value));
}

quint32 storedOleColor(const QWidget *widget, QPalette::ColorRole role, quint32 defaultValue)
{
    const QVariant stored = widget->property(propertyName(role).constData());
    // A role that was never set reads as the caller's default.
    return stored.isValid() ? stored.toUInt() : defaultValue;
}

} // namespace pq::activex::olecolor
