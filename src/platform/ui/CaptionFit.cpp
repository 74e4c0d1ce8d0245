#include "platform/ui/CaptionFit.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QCheckBox>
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
        const QRect needed = label->fontMetrics().boundingRect(room, flags, label->text());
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
        // Controls made later lie above it.
        const QWidget *parent = widget->parentWidget();
        if (!parent || widget == form)
            continue;
        const QRect drawn = caption->drawn.translated(widget->pos());
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(widget)) + 1; i < siblings.size(); ++i) {
            const auto *above = qobject_cast<const QWidget *>(siblings.at(i));
            if (above && !above->isWindow() && above->isVisibleTo(form) && takesInput(above)
                && above->geometry().intersects(drawn)) {
                faults << QStringLiteral("%1 runs under %2").arg(describe(widget, caption->text),
                                                                 describe(above, QString()));
                break;
            }
        }
    }
    return faults;
}

} // namespace pq::ui
