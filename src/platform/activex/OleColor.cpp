#include "platform/activex/OleColor.h"

#include "platform/activex/DispatchError.h"

#include <QApplication>
#include <QWidget>

namespace pq::activex::olecolor {

namespace {
constexpr quint32 SystemFlag = 0x80000000;
constexpr quint32 LastSystemColour = 24;

QByteArray propertyName(QPalette::ColorRole role)
{
    return "pqOleColor" + QByteArray::number(int(role));
}
} // namespace

bool isValid(quint32 value)
{
    if (value & SystemFlag)
        return (value & ~SystemFlag) <= LastSystemColour;
    return (value >> 24) == 0;
}

QColor toColor(quint32 value, const QPalette &palette)
{
    if (!(value & SystemFlag))
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    switch (value & ~SystemFlag) {
    case 0: return palette.color(QPalette::Mid);               // scroll bars
    case 2: case 13: return palette.color(QPalette::Highlight); // active caption, selection
    case 3: case 12: case 16: return palette.color(QPalette::Dark);
    case 5: return palette.color(QPalette::Base);               // window background
    case 6: case 21: return palette.color(QPalette::Shadow);
    case 7: case 19: return palette.color(QPalette::WindowText);
    case 8: return palette.color(QPalette::Text);               // window text
    case 9: case 14: return palette.color(QPalette::HighlightedText);
    case 15: return palette.color(QPalette::Button);
    case 17: return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: return palette.color(QPalette::ButtonText);
    case 20: return palette.color(QPalette::Light);
    case 22: return palette.color(QPalette::Midlight);
    case 23: return palette.color(QPalette::ToolTipText);
    case 24: return palette.color(QPalette::ToolTipBase);
    default: return palette.color(QPalette::Window);          // desktop, menus, borders
    }
}

void setOleColor(QWidget *widget, QPalette::ColorRole role, quint32 value)
{
    if (!isValid(value))
        raiseError(errors::InvalidValue);
    QPalette palette = widget->palette();
    palette.setColor(role, toColor(value, QApplication::palette(widget)));
    widget->setPalette(palette);
    widget->setProperty(propertyName(role).constData(), uint(value));
}

quint32 oleColor(const QWidget *widget, QPalette::ColorRole role, quint32 defaultValue)
{
    const QVariant stored = widget->property(propertyName(role).constData());
    return stored.isValid() ? stored.toUInt() : defaultValue;
}

} // namespace pq::activex::olecolor
