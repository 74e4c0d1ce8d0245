#pragma once

// What the tests of the working forms share: the main window shown once, a database and scripted
// dialogs of each case's own, a form opened the way its toolbar button opens it, and keys and
// clicks given through the window system as a user gives them.
//
// Header only: a test may route QtTest's mouse through the window system (QTEST_QPA_MOUSE_HANDLING),
// and these helpers must click the way the rest of that test does.

#include "LayoutFixtures.h"
#include "TempDatabase.h"
#include "app/MDIForm1.h"
#include "forms/FormResources.h"
#include "platform/activex/Registry.h"
#include "platform/ui/ChildForm.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <memory>

namespace formtest {

inline QWindow *mainWindow()
{
    return pq::app::MDIForm1::instance().window()->windowHandle();
}

// Keys go through the window system to whatever has the focus, as a user's would.
inline void type(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(mainWindow(), c.toLatin1());
        else // a letter of another script, as a keyboard layout for it gives
            QTest::sendKeyEvent(QTest::Click, mainWindow(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(mainWindow(), key, modifiers);
}

inline void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

inline QLineEdit *editOf(QWidget *host)
{
    return host->findChild<QLineEdit *>();
}

// Clicks into a box and types over everything it held.
inline void fill(QWidget *host, const QString &text)
{
    click(editOf(host));
    press(Qt::Key_Home);
    press(Qt::Key_End, Qt::ShiftModifier);
    if (text.isEmpty())
        press(Qt::Key_Delete);
    else
        type(text);
}

// Types the beginning of an item into a choice box, which completes and selects it; Enter then
// moves on to the next control.
inline void choose(QWidget *box, const QString &start)
{
    fill(box, start);
    press(Qt::Key_Return);
}

inline bool hasFocus(QWidget *host)
{
    return QApplication::focusWidget() && host->isAncestorOf(QApplication::focusWidget());
}

inline QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(pq::twips::toPixelsX(left), pq::twips::toPixelsY(top), pq::twips::toPixelsX(width),
                 pq::twips::toPixelsY(height));
}

// Once a test program, from initTestCase(): the offscreen platform's notes about the lists' popups
// stay out of the log, controls come from the registry beside the program, the main window shows.
inline void showMainWindow()
{
    static QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (!text.startsWith(QLatin1String("This plugin does not support")))
                previous(type, context, text);
        });
    pq::activex::setRegistryFolder(qEnvironmentVariable("PAYQUILL_BIN_DIR"));
    pq::app::MDIForm1::instance().show();
}

// Opens form the way the toolbar does: a click on its button, the main window active and the form
// its active window.
inline void openFromToolbar(QAbstractButton *button, pq::ui::ChildForm &form)
{
    auto &main = pq::app::MDIForm1::instance();
    click(button);
    QVERIFY(form.isLoaded());
    QApplication::setActiveWindow(main.window());
    QVERIFY(QTest::qWaitForWindowActive(main.window()));
    main.mdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow *>(form.frame()));
}

// While it lives, each message box takes the keyboard as a real one does: a window of its own is
// active while it is answered (by the scripted dialogs), so the box that had the focus loses it
// and gets it back afterwards, and whatever the form does on those moves shows.
class MessagesTakeTheFocus final : public pq::ui::Dialogs
{
public:
    explicit MessagesTakeTheFocus(pq::ui::Dialogs &answering) : m_answering(answering), m_replaced(install(this)) {}
    ~MessagesTakeTheFocus() override { install(m_replaced); }

    pq::ui::MsgAnswer message(const pq::ui::Message &message, QWidget *owner) override
    {
        QWidget *const was = QApplication::activeWindow();
        QWidget box;
        box.setWindowTitle(message.title);
        box.show();
        QApplication::setActiveWindow(&box);
        const pq::ui::MsgAnswer answer = m_answering.message(message, owner);
        box.close();
        if (was) {
            was->activateWindow();
            QApplication::setActiveWindow(was);
            (void)QTest::qWaitForWindowActive(was);
        }
        return answer;
    }
    QString openFileName(const pq::ui::OpenFileRequest &request, QWidget *owner) override
    {
        return m_answering.openFileName(request, owner);
    }
    bool choosePrinter(QPrinter &printer, const pq::ui::PrinterRequest &request, QWidget *owner) override
    {
        return m_answering.choosePrinter(printer, request, owner);
    }
    bool execDialog(QDialog &dialog, QWidget *owner) override { return m_answering.execDialog(dialog, owner); }
    QDate today() override { return m_answering.today(); }
    QDateTime now() override { return m_answering.now(); }
    std::unique_ptr<pq::ui::Progress> progress(const pq::ui::ProgressRequest &request, QWidget *owner) override
    {
        return m_answering.progress(request, owner);
    }

private:
    pq::ui::Dialogs &m_answering;
    pq::ui::Dialogs *m_replaced;
};

// A second base of a form test class, beside QObject: each case's database (with a connection
// and the forms pointed at it) and dialogs answered by script on a fixed today.
class FormTest
{
protected:
    // From init().
    void startCase()
    {
        m_db = std::make_unique<TempDatabase>();
        m_cn = std::make_unique<pq::db::Connection>(m_db->connect());
        pq::forms::FormResources::setConnectionString(m_db->connectionString());
        m_dialogs = std::make_unique<pq::ui::ScriptedDialogs>();
        m_dialogs->setToday(QDate(2024, 3, 15));
    }

    // From cleanup(): the form is closed, and every scripted answer must have been asked for.
    void endCase(pq::ui::ChildForm &form)
    {
        form.unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int unused = m_dialogs->unusedAnswers();
        m_dialogs.reset();
        m_cn.reset();
        m_db.reset();
        QCOMPARE(unused, 0);
    }

    int addBank(const pq::chequebook::Bank &bank) { return pq::chequebook::addBank(*m_cn, bank); }
    int addEntry(const TempDatabase::Entry &entry) { return TempDatabase::addEntry(*m_cn, entry); }

    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<pq::db::Connection> m_cn;
    std::unique_ptr<pq::ui::ScriptedDialogs> m_dialogs;
};

} // namespace formtest
