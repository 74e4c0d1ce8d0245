#include "platform/ui/FormFont.h"

#include <QWidget>
#include <algorithm>

namespace pq::ui {
namespace {

// The design's fonts are not on this system. Each is drawn in a family of nearly the same
// widths, so captions fit their controls as designed: fontconfig's own choice for the sans-serif
// ones, DejaVu Sans, is wider and cuts them off.
QString standIn(const QString &family)
{
    if (family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0
        || family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (family.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (family.compare(QLatin1String("Verdana"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    return family;
}

} // namespace

QFont formFont(const char *family, double pointSize, bool bold, bool underline)
{
    QFont font(standIn(QString::fromLatin1(family)));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

} // namespace pq::ui

namespace pq::ui {

void widenToCaption(QWidget *box)
{
    const int needed = box->sizeHint().width();
    if (needed <= box->width())
        return;
    int left = box->x();
    if (const QWidget *parent = box->parentWidget())
        left = std::max(0, std::min(left, parent->width() - needed));
    box->setGeometry(left, box->y(), needed, box->height());
}

} // namespace pq::ui
