#include "platform/ui/OleColor.h"

#include <QApplication>

namespace pq::ui {
namespace {

QColor systemColor(quint32 index, const QPalette &palette)
{
    switch (index) {
    case 0x01: // desktop
    case 0x0C: // application workspace
    case 0x10: // button shadow
        return palette.color(QPalette::Dark);
    case 0x02: // active title bar
    case 0x0D: // highlight
        return palette.color(QPalette::Highlight);
    case 0x03: // inactive title bar
        return palette.color(QPalette::Mid);
    case 0x04: // menu
        return palette.color(QPalette::Window);
    case 0x05: // window background
        return palette.color(QPalette::Base);
    case 0x06: // window frame
    case 0x15: // 3D dark shadow
        return palette.color(QPalette::Shadow);
    case 0x07: // menu text
        return palette.color(QPalette::WindowText);
    case 0x08: // window text
        return palette.color(QPalette::Text);
    case 0x09: // title bar text
    case 0x0E: // highlight text
        return palette.color(QPalette::HighlightedText);
    case 0x11: // grey (disabled) text
    case 0x13: // inactive title bar text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 0x12: // button text
        return palette.color(QPalette::ButtonText);
    case 0x14: // 3D highlight
        return palette.color(QPalette::Light);
    case 0x16: // 3D light
        return palette.color(QPalette::Midlight);
    case 0x17: // tooltip text
        return palette.color(QPalette::ToolTipText);
    case 0x18: // tooltip background
        return palette.color(QPalette::ToolTipBase);
    default: // scroll bars, borders, button face
        return palette.color(QPalette::Button);
    }
}

} // namespace

QColor colorFromOle(quint32 value, const QPalette &palette)
{
    if (value & 0x80000000u)
        return systemColor(value & 0xFFu, palette);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor colorFromOle(quint32 value)
{
    return colorFromOle(value, QApplication::palette());
}

} // namespace pq::ui
