#include "platform/ui/ChildForm.h"

#include "platform/core/Error.h"
#include "platform/ui/AccessibleNames.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFont.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/ReadableText.h"
#include "platform/ui/Twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <algorithm>

namespace pq::ui {

// The client area of a form: closing it, however the close comes, unloads its form.
class FormWindow final : public QWidget
{
public:
    FormWindow(ChildForm *owner, QSize size) : m_owner(owner), m_size(size)
    {
        setFixedSize(size);
        setAttribute(Qt::WA_DeleteOnClose);
    }

    QSize sizeHint() const override { return m_size; }

protected:
    bool event(QEvent *event) override
    {
        const bool done = QWidget::event(event);
        // The desktop turned dark or light: the form's system colour and the captions follow. A
        // form inside the main window is told only that its own palette changed; so is a form
        // whose colour is set here, which is let pass.
        const bool changed = event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange;
        if (changed && m_owner && !m_colouring) {
            m_colouring = true;
            m_owner->applyColors();
            m_colouring = false;
        }
        return done;
    }

    void closeEvent(QCloseEvent *event) override
    {
        if (m_owner && !m_owner->m_unloading && !m_owner->mayClose()) {
            event->ignore();
            return;
        }
        if (m_owner)
            m_owner->formClosing(this);
        event->accept();
    }

private:
    QPointer<ChildForm> m_owner;
    QSize m_size;
    bool m_colouring = false;
};

// Esc pressed while a list is open (a combo box's, a calendar) belongs to the list, which closes:
// the form's Esc button must not be pressed as well. The list would close itself while the key
// is offered to shortcuts and leave the form's shortcut to fire, so the offer is taken here.
class PopupKeepsEscape final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget()
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel)) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Holds a form in its sub-window: whole where the main window has room for it, else as much as
// fits with scroll bars (a large form on a small screen or a large scale). It follows the main
// window's area as that changes. Closing it closes the form.
class FormScroller final : public QScrollArea
{
public:
    FormScroller(QWidget *form, QWidget *area) : m_area(area)
    {
        setFrameShape(QFrame::NoFrame);
        // A click on the form's empty parts leaves the focus in the form, where its keys work.
        setFocusPolicy(Qt::NoFocus);
        // The sub-window's caption.
        setWindowTitle(form->windowTitle());
        setWidget(form);
        m_area->installEventFilter(this);
    }

    QSize sizeHint() const override { return widget() ? widget()->size() : QScrollArea::sizeHint(); }

    // The sub-window as large as the form and its frame, but no larger than the area.
    void fit()
    {
        auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
        if (!sub || !widget())
            return;
        QSize whole = sub->sizeHint();
        const QSize room = m_area->size();
        // Before the main window is laid out the area has no size worth fitting into.
        if (room.width() < 100 || room.height() < 100) {
            sub->setFixedSize(whole);
            return;
        }
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // Room for the scroll bars that will show, so that one does not bring on the other.
        const bool tooTall = whole.height() > room.height();
        if (tooTall)
            whole.rwidth() += bar;
        if (whole.width() > room.width()) {
            whole.rheight() += bar;
            if (!tooTall && whole.height() > room.height())
                whole.rwidth() += bar;
        }
        const QSize shown = whole.boundedTo(room);
        sub->setFixedSize(shown);
        // A form that has just become smaller stays wholly inside the area.
        const QPoint place(std::clamp(sub->x(), 0, room.width() - shown.width()),
                           std::clamp(sub->y(), 0, room.height() - shown.height()));
        if (place != sub->pos())
            sub->move(place);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_area && event->type() == QEvent::Resize)
            fit();
        return QScrollArea::eventFilter(watched, event);
    }

    void closeEvent(QCloseEvent *event) override { event->setAccepted(!widget() || widget()->close()); }

private:
    QWidget *m_area;
};

namespace {
constexpr Qt::WindowFlags FixedDialogFlags = Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                             | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

ChildForm::ChildForm(const QString &caption, double width, double height, quint32 backColor)
    : m_caption(caption), m_width(width), m_height(height), m_backColor(backColor)
{
}

ChildForm::~ChildForm()
{
    // Only reached with a window still open when the program ends without closing it.
    if (m_frame && QCoreApplication::instance())
        delete m_frame.data();
}

void ChildForm::load(QMdiArea *mdiArea)
{
    if (isLoaded())
        return;
    auto *form = new FormWindow(this, QSize(twips::toPixelsX(m_width), twips::toPixelsY(m_height)));
    form->setWindowTitle(m_caption);
    form->setFont(formFont("MS Sans Serif", 8.25));
    form->setAutoFillBackground(true);
    m_form = form;
    applyBackColor();

    try {
        createControls(form);
    } catch (...) {
        // Without its controls the form is not loaded: the next request tries again afresh.
        m_form = nullptr;
        delete form;
        throw;
    }
    if (mdiArea) {
        auto *scroller = new FormScroller(form, mdiArea->viewport());
        m_frame = mdiArea->addSubWindow(scroller, Qt::SubWindow | FixedDialogFlags);
        scroller->fit();
    } else {
        form->setWindowFlags(Qt::Window | FixedDialogFlags);
        m_frame = form;
    }

    try {
        onLoad();
    } catch (const Error &e) {
        loadFailed(e.description());
    } catch (const std::exception &e) {
        loadFailed(QString::fromLocal8Bit(e.what()));
    }
    // The load handler may have closed the form again.
    if (!isLoaded())
        return;
    nameControls(form);
    keepTextReadable(form);
    m_frame->show();
    if (mdiArea)
        mdiArea->setActiveSubWindow(static_cast<QMdiSubWindow *>(m_frame.data()));
}

void ChildForm::unload()
{
    const QScopedValueRollback unloading(m_unloading, true);
    if (QWidget *outer = frame())
        outer->close();
}

void ChildForm::applyBackColor()
{
    QPalette pal = m_form->palette();
    pal.setColor(QPalette::Window, colorFromOle(m_backColor, QApplication::palette()));
    m_form->setPalette(pal);
}

void ChildForm::applyColors()
{
    if (!m_form)
        return;
    applyBackColor();
    keepTextReadable(m_form);
}

QWidget *ChildForm::frame() const { return m_form ? m_frame.data() : nullptr; }

void ChildForm::formClosing(QWidget *form)
{
    if (form != m_form)
        return;
    runHandler([this] { onUnload(); }, m_form);
    m_form = nullptr;
    m_frame = nullptr;
}

double ChildForm::left() const
{
    const QWidget *outer = frame();
    return outer ? twips::fromPixelsX(outer->frameGeometry().x()) : 0.0;
}

double ChildForm::top() const
{
    const QWidget *outer = frame();
    return outer ? twips::fromPixelsY(outer->frameGeometry().y()) : 0.0;
}

double ChildForm::width() const
{
    const QWidget *outer = frame();
    return outer ? twips::fromPixelsX(outer->frameGeometry().width()) : m_width;
}

double ChildForm::height() const
{
    const QWidget *outer = frame();
    return outer ? twips::fromPixelsY(outer->frameGeometry().height()) : m_height;
}

void ChildForm::move(double left, double top)
{
    if (QWidget *outer = frame())
        twips::place(outer, left, top);
}

void ChildForm::setIcon(const QIcon &icon)
{
    if (!isLoaded())
        return;
    m_form->setWindowIcon(icon);
    m_frame->setWindowIcon(icon);
}

void ChildForm::loadFailed(const QString &description)
{
    msgBox(description, MsgButtons::Ok, MsgIcon::None, m_form);
}

void ChildForm::setCancelButton(QAbstractButton *button)
{
    m_cancelButton = button;
    static PopupKeepsEscape *const popupKeepsEscape = [] {
        auto *filter = new PopupKeepsEscape(qApp);
        qApp->installEventFilter(filter);
        return filter;
    }();
    Q_UNUSED(popupKeepsEscape);
    // One shortcut per loaded form; later calls only change the button it presses.
    if (!m_escape || m_escape->parent() != m_form.data()) {
        m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_form, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(m_escape, &QShortcut::activated, this, [this] {
            if (m_cancelButton && m_cancelButton->isEnabled())
                m_cancelButton->click();
        });
    }
}

bool ChildForm::guarded(const std::function<void()> &step) { return runHandler(step, m_form); }

} // namespace pq::ui
