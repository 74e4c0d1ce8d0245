#include "platform/ui/AccessibleNames.h"

#include "platform/ui/AccessibleComboBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace pq::ui {

namespace {

// How far a caption may stand from its box, in pixels: the forms leave a few twips between them.
constexpr int NearBy = 48;

bool isControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
           || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
           || qobject_cast<const QAbstractItemView *>(widget) || qobject_cast<const QTextEdit *>(widget)
           || qobject_cast<const QPlainTextEdit *>(widget);
}

QString ownName(const QWidget *widget)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return accessibleCaption(button->text());
    return {};
}

QList<QLabel *> labelsIn(const QWidget *parent)
{
    QList<QLabel *> labels;
    for (QLabel *label : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (!label->isHidden() && !accessibleCaption(label->text()).isEmpty())
            labels.append(label);
    }
    return labels;
}

// The caption for a box at rect among labels of the same parent: the nearest before it on its line,
// else the nearest after it, else one just above it.
QLabel *labelBeside(const QList<QLabel *> &labels, const QRect &rect)
{
    QLabel *before = nullptr;
    QLabel *after = nullptr;
    QLabel *above = nullptr;
    int beforeGap = NearBy + 1;
    int afterGap = NearBy + 1;
    int aboveGap = NearBy / 4 + 1;
    for (QLabel *label : labels) {
        const QRect l = label->geometry();
        const int overlap = std::min(l.bottom(), rect.bottom()) - std::max(l.top(), rect.top());
        if (overlap * 2 >= std::min(l.height(), rect.height())) {
            if (l.center().x() < rect.left()) {
                const int gap = rect.left() - l.right();
                if (gap < beforeGap) {
                    before = label;
                    beforeGap = gap;
                }
            } else {
                const int gap = std::max(0, l.left() - rect.right());
                if (gap < afterGap) {
                    after = label;
                    afterGap = gap;
                }
            }
        } else if (l.bottom() <= rect.top() && l.left() < rect.right() && l.right() > rect.left()) {
            const int gap = rect.top() - l.bottom();
            if (gap < aboveGap) {
                above = label;
                aboveGap = gap;
            }
        }
    }
    return before ? before : after ? after : above;
}

// The level of widget that stands among the labels of its parent: a control's inner box is
// captioned where its control is placed.
QWidget *placedAmongLabels(QWidget *widget, const QWidget *window)
{
    for (QWidget *level = widget; level != window && level->parentWidget(); level = level->parentWidget()) {
        if (!labelsIn(level->parentWidget()).isEmpty())
            return level;
    }
    return nullptr;
}

QLabel *captionOf(QWidget *widget, const QWidget *window)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy() == widget)
            return label;
    }
    QWidget *placed = placedAmongLabels(widget, window);
    return placed ? labelBeside(labelsIn(placed->parentWidget()), placed->geometry()) : nullptr;
}

// A second line right under a box with the same left edge.
QWidget *lineAbove(QWidget *widget, const QWidget *window)
{
    QWidget *placed = placedAmongLabels(widget, window);
    if (!placed)
        return nullptr;
    const QRect rect = placed->geometry();
    for (QWidget *sibling : placed->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect s = sibling->geometry();
        if (sibling != placed && !qobject_cast<QLabel *>(sibling) && std::abs(s.left() - rect.left()) <= 2
            && s.bottom() < rect.top() && rect.top() - s.bottom() <= NearBy / 2)
            return sibling;
    }
    return nullptr;
}

// What a list lies in: its frame's caption, its tab, or the form.
QString containerName(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *level = widget; level && level != window; level = level->parentWidget()) {
        const QWidget *parent = level->parentWidget();
        if (const auto *frame = qobject_cast<const QGroupBox *>(parent); frame && !frame->title().isEmpty())
            return accessibleCaption(frame->title());
        if (qobject_cast<const QStackedWidget *>(parent)) {
            if (const auto *tabs = qobject_cast<const QTabWidget *>(parent->parentWidget())) {
                const int index = tabs->indexOf(const_cast<QWidget *>(level));
                if (index >= 0)
                    return accessibleCaption(tabs->tabText(index));
            }
        }
    }
    return accessibleCaption(window->windowTitle());
}

} // namespace

QString accessibleCaption(const QString &caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        text.append(caption.at(i));
    }
    text = text.trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

void nameControls(QWidget *window)
{
    // The names given here must be what a combo box is called too.
    installAccessibleComboBoxes();
    QList<QWidget *> unnamed;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (isControl(widget) && ownName(widget).isEmpty())
            unnamed.append(widget);
    }
    QList<QWidget *> later;
    for (QWidget *widget : std::as_const(unnamed)) {
        if (qobject_cast<QAbstractButton *>(widget) && !widget->toolTip().isEmpty()) {
            widget->setAccessibleName(widget->toolTip());
        } else if (qobject_cast<QAbstractItemView *>(widget)) {
            // A list is what holds it, never a caption that happens to stand beside it.
            widget->setAccessibleName(containerName(widget, window));
        } else if (QLabel *label = captionOf(widget, window)) {
            widget->setAccessibleName(accessibleCaption(label->text()));
            if (!label->buddy())
                label->setBuddy(widget);
        } else {
            later.append(widget);
        }
    }
    for (QWidget *widget : std::as_const(later)) {
        QWidget *above = lineAbove(widget, window);
        if (!above)
            continue;
        QString name = ownName(above);
        if (name.isEmpty()) { // the line above is a control holding the named box
            for (QWidget *inner : above->findChildren<QWidget *>()) {
                if (isControl(inner) && !(name = ownName(inner)).isEmpty())
                    break;
            }
        }
        if (!name.isEmpty())
            widget->setAccessibleName(name + QStringLiteral(" line 2"));
    }
    // A tab is read without the spaces that set its caption off on the screen.
    for (QTabBar *tabs : window->findChildren<QTabBar *>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->accessibleTabName(i).isEmpty())
                tabs->setAccessibleTabName(i, accessibleCaption(tabs->tabText(i)));
        }
    }
}

} // namespace pq::ui
