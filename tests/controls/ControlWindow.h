#pragma once

#include "platform/activex/PropertyBag.h"
#include "platform/activex/Registry.h"

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

// A shown, active top-level window holding a control host followed by a plain line edit, so
// that keys arrive through the window system and Enter has a next control to move to.
template<typename Host>
struct ControlWindow
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Host *host = nullptr;
    QLineEdit *next = nullptr;

    explicit ControlWindow(const pq::activex::PropertyBag &saved = {})
    {
        window->resize(400, 200);
        host = new Host(window.get(), QRect(150, 150, 3000, 315), saved);
        next = new QLineEdit(window.get());
        next->setGeometry(10, 60, 100, 22);
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("the test window did not become active");
        // As a form opens: the first control in the tab order has the focus.
        if (!QTest::qWaitFor([this] { return host->hasFocus(); }))
            qFatal("the control did not get the focus when its window opened");
    }

    QWindow *handle() const { return window->windowHandle(); }

    // Types through the window system, so an open drop-down list gets the keys first.
    void type(const QString &text) const
    {
        for (const QChar c : text)
            QTest::keyClick(handle(), c.toLatin1());
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(handle(), key, modifiers);
    }
    // Leaves the control for the next one with Tab and comes back with Shift+Tab.
    void tabOutAndBack() const
    {
        key(Qt::Key_Tab);
        key(Qt::Key_Backtab, Qt::ShiftModifier);
    }
    // Text committed by an input method (a composed accent, a character from a picker), given
    // to whatever has the keyboard, as the window system does.
    static void commit(const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &event);
    }
    // Text dragged in from another program and dropped at `at` on `target`.
    static void drop(QWidget *target, const QPoint &at, const QString &text)
    {
        QMimeData mime;
        mime.setText(text);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
    }
};

// Controls come from the libraries the build registered; the offscreen platform's notes about
// popups (no raise, no keyboard grab) are left out of the test log.
inline void prepareControlTests()
{
    pq::activex::setRegistryFolder(qEnvironmentVariable("PAYQUILL_BIN_DIR"));
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (!text.startsWith(QLatin1String("This plugin does not support")))
            previous(type, context, text);
    });
}
