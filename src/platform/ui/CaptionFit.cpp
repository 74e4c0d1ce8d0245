#include "platform/ui/CaptionFit.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QCheckBox>
#include <QHeaderView>
#include <QStyle>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <optional>

namespace pq::ui {
namespace {

// Input controls cover what lies under them; labels, lines and pictures are drawn through.
bool takesInput(const QWidget *widget)
{
    if (widget->focusPolicy() != Qt::NoFocus)
        return true;
    const auto children = widget->findChildren<QWidget *>();
    return std::any_of(children.begin(), children.end(),
                       [](const QWidget *child) { return child->focusPolicy() != Qt::NoFocus; });
}

// Whether an input control of other (itself, or one inside it) lies under rect, in other's
// parent's pixels: a frame holding controls lies under captions in its empty parts.
bool inputUnder(const QWidget *other, const QRect &rect)
{
    if (other->focusPolicy() != Qt::NoFocus)
        return true;
    const auto children = other->findChildren<QWidget *>();
    return std::any_of(children.begin(), children.end(), [&](const QWidget *child) {
        return child->focusPolicy() != Qt::NoFocus && child->isVisibleTo(other)
               && QRect(child->mapTo(other->parentWidget(), QPoint(0, 0)), child->size()).intersects(rect);
    });
}

QString describe(const QWidget *widget, const QString &caption)
{
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName();
    return QStringLiteral("%1 \"%2\"").arg(name, caption);
}

struct Caption
{
    QString text;
    QRect drawn;   // where the caption's text lies, in the widget's own pixels
    QRect room;    // where it may lie
};

std::optional<Caption> captionOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().trimmed().isEmpty() || label->textFormat() == Qt::RichText)
            return std::nullopt;
        // A caption in its own background's colour is not there to be read (the designer's bars).
        const QPalette &colours = label->palette();
        if (label->autoFillBackground()
            && colours.color(label->backgroundRole()) == colours.color(label->foregroundRole()))
            return std::nullopt;
        const int margin = label->margin();
        const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        int flags = int(label->alignment());
        if (label->wordWrap())
            flags |= Qt::TextWordWrap;
        // With a buddy, an access key's mark is shown as a line under its letter.
        QString shown = label->text();
        if (label->buddy())
            shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        const QRect needed = label->fontMetrics().boundingRect(room, flags, shown);
        return Caption{label->text(), needed, room};
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (button->text().isEmpty())
            return std::nullopt;
        QString shown = button->text();
        shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button)) {
            // The box and the caption beside it.
            const QSize hint = button->sizeHint();
            return Caption{shown, QRect(QPoint(0, 0), QSize(hint.width(), button->height())), button->rect()};
        }
        const int width = button->fontMetrics().horizontalAdvance(shown);
        const auto *tool = qobject_cast<const QToolButton *>(button);
        // A push button's face keeps a few pixels of frame on either side.
        const QRect room = button->rect().adjusted(3, 0, -3, 0);
        QRect drawn(0, 0, width, button->fontMetrics().height());
        drawn.moveCenter(room.center());
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            drawn.moveBottom(room.bottom() - 2);
        return Caption{shown, drawn, room};
    }
    return std::nullopt;
}

// A list's column headings that are narrower than their captions.
QStringList headerCaptionsCut(const QHeaderView &header)
{
    QStringList faults;
    if (header.orientation() != Qt::Horizontal || !header.model())
        return faults;
    const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int i = 0; i < header.count(); ++i) {
        if (header.isSectionHidden(i))
            continue;
        const QString caption = header.model()->headerData(i, Qt::Horizontal).toString();
        const int needed = header.fontMetrics().horizontalAdvance(caption) + margins;
        if (needed > header.sectionSize(i))
            faults << QStringLiteral("column \"%1\" needs %2 pixels, has %3").arg(caption).arg(needed).arg(header.sectionSize(i));
    }
    return faults;
}

} // namespace

QStringList captionsThatDoNotFit(const QWidget *form)
{
    QStringList faults;
    QList<const QWidget *> widgets{form};
    for (const QWidget *child : form->findChildren<QWidget *>())
        widgets << child;
    for (const QWidget *widget : std::as_const(widgets)) {
        if (widget != form && !widget->isVisibleTo(form))
            continue;
        if (const auto *header = qobject_cast<const QHeaderView *>(widget)) {
            faults << headerCaptionsCut(*header);
            continue;
        }
        const std::optional<Caption> caption = captionOf(widget);
        if (!caption)
            continue;
        if (caption->drawn.width() > caption->room.width() || caption->drawn.height() > caption->room.height()) {
            faults << QStringLiteral("%1 needs %2 x %3 pixels, has %4 x %5")
                          .arg(describe(widget, caption->text))
                          .arg(caption->drawn.width())
                          .arg(caption->drawn.height())
                          .arg(caption->room.width())
                          .arg(caption->room.height());
            continue;
        }
        const QWidget *parent = widget->parentWidget();
        if (!parent || widget == form)
            continue;
        const QRect drawn = caption->drawn.translated(widget->pos());
        if (!parent->rect().contains(drawn)) {
            faults << QStringLiteral("%1 is cut at the edge of %2").arg(describe(widget, caption->text),
                                                                         describe(parent, QString()));
            continue;
        }
        // Controls made later lie above it; those made before lie under it, where a box's text
        // shows through the caption's.
        const QObjectList &siblings = parent->children();
        const qsizetype own = siblings.indexOf(const_cast<QWidget *>(widget));
        for (qsizetype i = 0; i < siblings.size(); ++i) {
            const auto *other = qobject_cast<const QWidget *>(siblings.at(i));
            if (i == own || !other || other->isWindow() || !other->isVisibleTo(form) || !takesInput(other)
                || !other->geometry().intersects(drawn) || (i < own && !inputUnder(other, drawn)))
                continue;
            faults << QStringLiteral("%1 runs %2 %3").arg(describe(widget, caption->text),
                                                         QLatin1String(i > own ? "under" : "over"),
                                                         describe(other, QString()));
            break;
        }
    }
    return faults;
}

} // namespace pq::ui
