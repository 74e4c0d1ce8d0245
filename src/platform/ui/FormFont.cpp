#include "platform/ui/FormFont.h"

namespace pq::ui {

QFont formFont(const char *family, double pointSize, bool bold, bool underline)
{
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

} // namespace pq::ui
