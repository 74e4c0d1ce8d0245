#include "platform/ui/ReadableText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>
#include <QWidget>
#include <cmath>

namespace pq::ui {

namespace {

// A caption's text colour as the form gave it, kept so that a later palette may choose again.
constexpr char OwnText[] = "pqOwnTextColor";
// Below this contrast the guidelines count text as unreadable for many; the forms' own colours
// (a frame caption in the highlight colour) stay above it.
constexpr double Readable = 3.0;
// A disabled caption may be dimmed below that, as desktops dim them, but not out of sight.
constexpr double Dimmed = 1.5;

double luminance(const QColor &color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

QColor blend(const QColor &a, const QColor &b, double towardsB)
{
    const auto mix = [towardsB](double x, double y) { return x + (y - x) * towardsB; };
    return QColor::fromRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())), float(mix(a.blueF(), b.blueF())));
}

QColor averageOf(const QPixmap &picture)
{
    if (picture.isNull())
        return {};
    return picture.toImage().scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
}

// A widget painted under another one of the same parent that it covers: a picture.
QWidget *pictureUnder(QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    if (!parent)
        return nullptr;
    const QObjectList &siblings = parent->children();
    for (qsizetype i = siblings.indexOf(widget) - 1; i >= 0; --i) {
        auto *sibling = qobject_cast<QWidget *>(siblings.at(i));
        if (sibling && !sibling->isHidden() && sibling->geometry().contains(widget->geometry())
            && sibling->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
            return sibling;
    }
    return nullptr;
}

// The colour a style fills a tab's page with, which need not be any of the palette's: drawn and
// read back. Invalid where the style leaves the page clear.
QColor tabPageColor(const QTabWidget *tabs)
{
    QStyleOptionTabWidgetFrame option;
    option.initFrom(tabs);
    option.rect = QRect(0, 0, 32, 32);
    QImage page(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    QPainter painter(&page);
    tabs->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, tabs);
    painter.end();
    const QColor middle = page.pixelColor(16, 16);
    return middle.alpha() == 255 ? middle : QColor();
}

// What lies behind the text of widget: its own filled background, a picture under it, a tab's
// page, or the nearest filled one further out.
QColor backgroundOf(QWidget *widget, QWidget *window)
{
    const bool button = qobject_cast<QAbstractButton *>(widget) && !widget->inherits("QCheckBox")
                        && !widget->inherits("QRadioButton");
    if (button)
        return widget->palette().color(QPalette::Button);
    for (QWidget *level = widget; level; level = level->parentWidget()) {
        if (level->autoFillBackground() || level == window)
            return level->palette().color(level->backgroundRole());
        if (level != widget) {
            if (const auto *label = qobject_cast<QLabel *>(level); label && !label->pixmap().isNull())
                return averageOf(level->grab(widget->geometry().translated(widget->parentWidget()->mapTo(level, QPoint()))));
        }
        if (QWidget *picture = pictureUnder(level))
            return averageOf(picture->grab(level->geometry().translated(-picture->pos())));
        if (qobject_cast<const QStackedWidget *>(level->parentWidget())) {
            if (const auto *tabs = qobject_cast<const QTabWidget *>(level->parentWidget()->parentWidget())) {
                if (const QColor page = tabPageColor(tabs); page.isValid())
                    return page;
            }
        }
    }
    return widget->palette().color(QPalette::Window);
}

bool hasCaption(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().isEmpty();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return !button->text().isEmpty();
    return false;
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

bool g_choosing = false; // our own palette changes, not to be answered

void makeReadable(QWidget *widget, QWidget *window)
{
    const QPalette::ColorRole role = widget->foregroundRole();
    // A caption in its own background's colour is not there to be read (the designer's bars).
    if (widget->autoFillBackground()
        && widget->palette().color(widget->backgroundRole()) == widget->palette().color(QPalette::Active, role))
        return;
    // The text colour before any choice of ours: the form's own, or the palette's (an invalid
    // colour stands for the palette's, which changes with it).
    if (!widget->property(OwnText).isValid())
        widget->setProperty(OwnText, widget->palette().isBrushSet(QPalette::Active, role)
                                         ? widget->palette().color(QPalette::Active, role)
                                         : QColor());
    const QColor own = widget->property(OwnText).value<QColor>();
    const QPalette outer = widget->parentWidget() ? widget->parentWidget()->palette() : QApplication::palette(widget);
    const QColor natural = own.isValid() ? own : outer.color(QPalette::Active, role);
    const QColor back = backgroundOf(widget, window);
    QColor text = natural;
    if (back.isValid() && contrastRatio(natural, back) < Readable)
        text = contrastRatio(Qt::black, back) >= contrastRatio(Qt::white, back) ? QColor(Qt::black) : QColor(Qt::white);
    // A disabled caption (a closed frame's) is dimmed as the form or the palette dims it, but must
    // still show.
    QColor dimmed = own.isValid() ? widget->palette().color(QPalette::Disabled, role) : outer.color(QPalette::Disabled, role);
    if (text != natural || (back.isValid() && contrastRatio(dimmed, back) < Dimmed))
        dimmed = blend(text, back, 0.4);
    QPalette palette = widget->palette();
    if (text == palette.color(QPalette::Active, role) && dimmed == palette.color(QPalette::Disabled, role))
        return;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, role, text);
    palette.setColor(QPalette::Disabled, role, dimmed);
    g_choosing = true;
    widget->setPalette(palette);
    g_choosing = false;
}

// A form that gives a caption new colours later (a designer marking its items) is answered at once.
class PaletteWatcher final : public QObject
{
public:
    PaletteWatcher(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange && !g_choosing) {
            auto *widget = static_cast<QWidget *>(watched);
            widget->setProperty(OwnText, QVariant());
            makeReadable(widget, m_window);
        }
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

void keepTextReadable(QWidget *window)
{
    auto *watcher = window->findChild<PaletteWatcher *>(QString(), Qt::FindDirectChildrenOnly);
    if (!watcher)
        watcher = new PaletteWatcher(window);
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!hasCaption(widget))
            continue;
        makeReadable(widget, window);
        widget->removeEventFilter(watcher);
        widget->installEventFilter(watcher);
    }
}

} // namespace pq::ui
