/*
 * Tests the main MDI window: its title, toolbar buttons, picture list, and how child forms open,
 * centre, scroll and unload inside it. init shows the main window before each case, and cleanup
 * unloads the About box, drops every toolbar form registration, flushes deferred deletes and
 * checks through the ScriptedDialogs member that no message box came up unasked or was left
 * unanswered. ProbeForm is a small ChildForm whose load and unload counters show how often a form
 * was loaded. Forms are opened either by registering a factory with setToolbarForm and clicking
 * its button, or directly with CenterChild. cleanupTestCase unloads the main window last.
 */
#include "app/Artwork.h"
#include "app/CenterChild.h"
#include "app/MDIForm1.h"
#include "app/frmAbout.h"
#include "controls/host/ZelTextHost.h"
#include "currency/frmCurrencyMaster.h"
#include "platform/activex/Registry.h"
#include "platform/core/Error.h"
#include "platform/ui/ChildForm.h"
#include "platform/ui/RecordingShell.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Twips.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include "TempDatabase.h"
#include "forms/FormResources.h"

using namespace pq::app;
using namespace pq::ui;

namespace {

// A working form as later ones will be: its text survives only while it is open, its unload
// handler is counted.
class ProbeForm final : public ChildForm
{
public:
    // The sizes are in twips: formLargerThanTheClientAreaScrolls converts 30000 by 20000 twips to
    // pixels and expects the form to have that size.
    ProbeForm(double width, double height) : ChildForm(QStringLiteral("Probe"), width, height) {}
    int loads = 0;
    int unloads = 0;
    // A QPointer, so it reads null rather than dangling if the control is deleted.
    QPointer<QLineEdit> txtNarration;

protected:
    // The box sits 120 twips in from the form's top-left corner and is 3000 by 300 twips.
    void createControls(QWidget *form) override
    {
        txtNarration = new QLineEdit(form);
        pq::twips::place(txtNarration, 120, 120, 3000, 300);
    }
    // registeredButtonOpensItsForm clicks twice and expects this to count 1, so a form that is
    // already loaded is not loaded again.
    void onLoad() override { ++loads; }
    void onUnload() override { ++unloads; }
};

// Icons from different sources are compared by their pixels at one fixed size, 32 by 32, because
// QIcon objects themselves cannot be compared.
QImage imageOf(const QIcon &icon) { return icon.pixmap(32, 32).toImage(); }

// Objects passed to deleteLater are destroyed only when DeferredDelete events are dispatched;
// without this they would outlive the test case that unloaded them.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void mainWindowAsDesigned();
    void toolbarButtons_data();
    void toolbarButtons();
    void imageList2HoldsTheSixButtonPictures();
    void buttonsWithoutAFormDoNothing();
    void registeredButtonOpensItsForm();
    void formWhoseControlsFailOpensAgainCleanly();
    void centerChildOpensOnceAndRecentres();
    void formLargerThanTheClientAreaScrolls();
    void closingTheMainWindowUnloadsEveryChild_data();
    void closingTheMainWindowUnloadsEveryChild();
    void aboutBox();
    void aboutLinkMailsTheMaker();
    void aboutCloses_data();
    void aboutCloses();

private:
    MDIForm1 &main() { return MDIForm1::instance(); }
    // Viewport coordinates are the ones the subwindow frames are placed in, because a frame's
    // parent is the viewport (checked in centerChildOpensOnceAndRecentres).
    QPoint clientCentre() { return main().mdiArea()->viewport()->rect().center(); }

    ScriptedDialogs m_dialogs;
};

void TestMainWindow::initTestCase()
{
    // formWhoseControlsFailOpensAgainCleanly swaps this folder for an empty one and restores it,
    // so every other case sees the folder named by PAYQUILL_BIN_DIR.
    pq::activex::setRegistryFolder(qEnvironmentVariable("PAYQUILL_BIN_DIR"));
}

void TestMainWindow::init()
{
    main().show();
    QVERIFY(QTest::qWaitForWindowExposed(main().window()));
}

void TestMainWindow::cleanup()
{
    frmAbout::instance().unload();
    for (auto button : {ToolbarForm::ChequeBook, ToolbarForm::Currency, ToolbarForm::Payment, ToolbarForm::Import})
        main().setToolbarForm(button, {});
    flushDeletes();
    // No message box may have come up unasked.
    QCOMPARE(m_dialogs.unusedAnswers(), 0);
    QCOMPARE(m_dialogs.messageTexts(), QStringList());
}

void TestMainWindow::cleanupTestCase()
{
    main().unload();
    flushDeletes();
}

void TestMainWindow::mainWindowAsDesigned()
{
    QMainWindow *window = main().window();
    QCOMPARE(window->windowTitle(), QStringLiteral("Scrivel (Version 5.4) Orvane"));
    QVERIFY(window->isMaximized());
    QCOMPARE(main().mdiArea()->background().color(), QColor(79, 104, 208));
    QCOMPARE(main().Toolbar1->height(), pq::twips::toPixelsY(630));
    QVERIFY(!window->windowIcon().isNull());
    // The client area lies below the toolbar.
    QCOMPARE(main().mdiArea()->mapTo(window, QPoint(0, 0)).y(), main().Toolbar1->mapTo(window, QPoint(0, 0)).y() + 42);
    // scaleHeight is in twips, so it must equal the viewport's pixel height converted back to
    // twips.
    QCOMPARE(main().scaleHeight(), pq::twips::fromPixelsY(main().mdiArea()->viewport()->height()));
}

void TestMainWindow::toolbarButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<bool>("grey");
    // Lefts step by 720 twips while each button is 675 twips wide, leaving a 45-twip gap. Only
    // cmdCurrency lacks the E0E0E0 button colour.
    QTest::newRow("cmdBankMaster") << QStringLiteral("cmdBankMaster") << 0 << QStringLiteral("Cheque Book") << true;
    QTest::newRow("cmdCurrency") << QStringLiteral("cmdCurrency") << 720 << QStringLiteral("Currency Master") << false;
    QTest::newRow("cmdPayment") << QStringLiteral("cmdPayment") << 1440 << QStringLiteral("Payment") << true;
    QTest::newRow("Command1") << QStringLiteral("Command1") << 2160 << QStringLiteral("Import") << true;
    QTest::newRow("cmdAbout") << QStringLiteral("cmdAbout") << 2880 << QStringLiteral("About Us") << true;
    QTest::newRow("cmdExit") << QStringLiteral("cmdExit") << 3600 << QStringLiteral("Exit") << true;
}

void TestMainWindow::toolbarButtons()
{
    QFETCH(QString, name);
    QFETCH(int, left);
    QFETCH(QString, tooltip);
    QFETCH(bool, grey);
    const QMap<QString, GraphicalButton *> buttons{
        {QStringLiteral("cmdBankMaster"), main().cmdBankMaster}, {QStringLiteral("cmdCurrency"), main().cmdCurrency},
        {QStringLiteral("cmdPayment"), main().cmdPayment},       {QStringLiteral("Command1"), main().Command1},
        {QStringLiteral("cmdAbout"), main().cmdAbout},           {QStringLiteral("cmdExit"), main().cmdExit}};
    GraphicalButton *button = buttons.value(name);
    QVERIFY(button);
    QCOMPARE(button->parentWidget(), main().Toolbar1.data());
    // Only the top is a plain 0 pixels; left, width and height are twips converted to pixels.
    QCOMPARE(button->geometry(), QRect(pq::twips::toPixelsX(left), 0, pq::twips::toPixelsX(675), pq::twips::toPixelsY(615)));
    QCOMPARE(button->toolTip(), tooltip);
    QVERIFY(button->text().isEmpty());
    QVERIFY(!button->icon().isNull());
    // BitmapCursor means the button carries its own pixmap cursor, not a standard shape.
    QCOMPARE(button->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(button->palette().color(QPalette::Button) == QColor(0xE0, 0xE0, 0xE0), grey);
}

void TestMainWindow::imageList2HoldsTheSixButtonPictures()
{
    const ImageList &pictures = main().ImageList2();
    QCOMPARE(pictures.count(), 6);
    QList<QImage> seen;
    // Pictures are numbered from 1, so 1 to 6 are valid and 7 throws pq::Error.
    for (int i = 1; i <= 6; ++i) {
        const QImage image = imageOf(pictures.picture(i));
        QVERIFY2(!image.isNull(), qPrintable(QString::number(i)));
        QVERIFY2(!seen.contains(image), "each button has its own picture");
        seen << image;
    }
    QVERIFY_THROWS_EXCEPTION(pq::Error, pictures.picture(7));
    // The Cheque Book button got the main window's own icon at load.
    QCOMPARE(imageOf(main().cmdBankMaster->icon()), imageOf(main().icon()));
}

void TestMainWindow::buttonsWithoutAFormDoNothing()
{
    for (GraphicalButton *button : {main().cmdBankMaster.data(), main().cmdCurrency.data(), main().cmdPayment.data(),
                                    main().Command1.data()})
        QTest::mouseClick(button, Qt::LeftButton);
    // Clicking with no factory registered opens no subwindow and leaves the main window loaded.
    QVERIFY(main().mdiArea()->subWindowList().isEmpty());
    QVERIFY(main().isLoaded());
}

void TestMainWindow::registeredButtonOpensItsForm()
{
    ProbeForm payment(6000, 4000);
    main().setToolbarForm(ToolbarForm::Payment, [&payment]() -> ChildForm & { return payment; });
    QTest::mouseClick(main().cmdPayment, Qt::LeftButton);
    QTest::mouseClick(main().cmdPayment, Qt::LeftButton);
    QCOMPARE(payment.loads, 1);
    QCOMPARE(main().mdiArea()->subWindowList().size(), 1);
    QCOMPARE(main().mdiArea()->subWindowList().first(), payment.frame());
    // Unloaded here, before the local probe that the registered factory refers to is destroyed.
    payment.unload();
}

void TestMainWindow::formWhoseControlsFailOpensAgainCleanly()
{
    // The control libraries are not registered beside the program: the Currency Master's text
    // boxes cannot be made. Each press reports it; none brings the program down.
    TempDatabase db;
    // The Currency Master reads its data through this connection string, which points at the
    // temporary database.
    pq::forms::FormResources::setConnectionString(db.connectionString());
    main().setToolbarForm(ToolbarForm::Currency,
                          []() -> ChildForm & { return pq::currency::frmCurrencyMaster::instance(); });
    pq::currency::frmCurrencyMaster &currency = pq::currency::frmCurrencyMaster::instance();
    const QString registered = pq::activex::registryFolder();
    QTemporaryDir empty;
    // An empty folder holds no registered control libraries, so creating the form's text boxes
    // fails.
    pq::activex::setRegistryFolder(empty.path());
    for (int press = 1; press <= 2; ++press) {
        // One Ok is queued for each press's error box, so the message count grows by exactly one
        // per press.
        m_dialogs.answer(MsgAnswer::Ok);
        QTest::mouseClick(main().cmdCurrency, Qt::LeftButton);
        QCOMPARE(m_dialogs.messages().size(), press);
        QVERIFY(!currency.isLoaded());
        QVERIFY(main().mdiArea()->subWindowList().isEmpty());
    }
    QVERIFY(main().isLoaded());

    // Registered again, the next press opens the form whole.
    pq::activex::setRegistryFolder(registered);
    QTest::mouseClick(main().cmdCurrency, Qt::LeftButton);
    // Still 2: a successful open adds no message.
    QCOMPARE(m_dialogs.messages().size(), 2);
    QVERIFY(currency.isLoaded());
    QCOMPARE(main().mdiArea()->subWindowList().size(), 1);
    QVERIFY(!currency.text1[1]->text().isEmpty());
    currency.unload();
    // The two expected error messages are cleared so cleanup's check that no message came up
    // unasked passes.
    m_dialogs.clearMessages();
}

void TestMainWindow::centerChildOpensOnceAndRecentres()
{
    ProbeForm form(6000, 4000);
    CenterChild(form);
    QVERIFY(form.isLoaded());
    QCOMPARE(form.loads, 1);
    QCOMPARE(form.frame()->parentWidget(), main().mdiArea()->viewport());
    // A tolerance of 2 pixels allows for rounding when a size in pixels is odd and is halved to
    // centre it.
    QVERIFY((form.frame()->geometry().center() - clientCentre()).manhattanLength() <= 2);
    QCOMPARE(imageOf(form.frame()->windowIcon()), imageOf(main().icon()));

    // Moved away and typed into: asking again re-centres the same form and keeps what was typed.
    QPointer<QWidget> client = form.form();
    form.txtNarration->setText(QStringLiteral("Rent for March"));
    form.move(0, 0);
    // Moving the form and clearing its icon shows that the second CenterChild re-centres it and
    // sets the icon again, rather than leaving both as they are.
    form.frame()->setWindowIcon(QIcon());
    CenterChild(form);
    QCOMPARE(form.loads, 1);
    // The same client widget means the form was not unloaded and rebuilt, which is also why the
    // typed text is still there.
    QCOMPARE(form.form(), client.data());
    QCOMPARE(form.txtNarration->text(), QStringLiteral("Rent for March"));
    QVERIFY((form.frame()->geometry().center() - clientCentre()).manhattanLength() <= 2);
    QCOMPARE(imageOf(form.frame()->windowIcon()), imageOf(main().icon()));
    QCOMPARE(main().mdiArea()->subWindowList().size(), 1);
    form.unload();
}

// Its title bar and buttons stay on the screen; the form scrolls inside.
void TestMainWindow::formLargerThanTheClientAreaScrolls()
{
    ProbeForm big(30000, 20000);
    CenterChild(big);
    QWidget *area = main().mdiArea()->viewport();
    // The frame is held to the viewport's rect, so its title bar stays in view.
    QCOMPARE(big.frame()->geometry(), area->rect());
    // The form's parent is the scroll area's viewport, whose parent is the scroll area.
    auto *scroller = qobject_cast<QAbstractScrollArea *>(big.form()->parentWidget()->parentWidget());
    QVERIFY(scroller);
    QVERIFY(scroller->horizontalScrollBar()->isVisible() && scroller->verticalScrollBar()->isVisible());
    QCOMPARE(big.form()->size(), QSize(pq::twips::toPixelsX(30000), pq::twips::toPixelsY(20000)));

    // A form that fits is shown whole, with no scroll bar.
    ProbeForm small(6000, 4000);
    CenterChild(small);
    auto *whole = qobject_cast<QAbstractScrollArea *>(small.form()->parentWidget()->parentWidget());
    QVERIFY(!whole->horizontalScrollBar()->isVisible() && !whole->verticalScrollBar()->isVisible());
    // The viewport is exactly the form's size: no margin and no room kept for scroll bars.
    QCOMPARE(whole->viewport()->size(), small.form()->size());
    small.unload();
    big.unload();
}

void TestMainWindow::closingTheMainWindowUnloadsEveryChild_data()
{
    QTest::addColumn<bool>("byExitButton");
    QTest::newRow("Exit button") << true;
    QTest::newRow("close box") << false;
}

void TestMainWindow::closingTheMainWindowUnloadsEveryChild()
{
    QFETCH(bool, byExitButton);
    ProbeForm payment(6000, 4000);
    CenterChild(payment);
    payment.txtNarration->setText(QStringLiteral("not saved"));
    CenterChild(frmAbout::instance());

    // Run the program's event loop: closing must end it. Should it not, the check queued after
    // the close ends the loop with 99 instead.
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        if (byExitButton)
            QTest::mouseClick(main().cmdExit, Qt::LeftButton);
        else
            main().window()->close();
        QTimer::singleShot(0, &scope, [] { QCoreApplication::exit(99); });
    });
    // exec returns 0 only if the close quits the loop before the queued exit(99) runs.
    QCOMPARE(QApplication::exec(), 0);

    // onUnload ran exactly once, and the unsaved typed text did not hold the close back.
    QCOMPARE(payment.unloads, 1);
    QVERIFY(!payment.isLoaded());
    QVERIFY(!frmAbout::instance().isLoaded());
    QVERIFY(!main().isLoaded());
}

void TestMainWindow::aboutBox()
{
    QTest::mouseClick(main().cmdAbout, Qt::LeftButton);
    frmAbout &about = frmAbout::instance();
    QVERIFY(about.isLoaded());
    QCOMPARE(about.frame()->windowTitle(), QStringLiteral("About Scrivel"));
    // The client area is 6450 by 4110 twips, converted to pixels.
    QCOMPARE(about.form()->size(), QSize(pq::twips::toPixelsX(6450), pq::twips::toPixelsY(4110)));
    QVERIFY((about.frame()->geometry().center() - clientCentre()).manhattanLength() <= 2);
    // The Close button shows picture 6 of the main window's list.
    QCOMPARE(imageOf(about.cmdClose->icon()), imageOf(main().ImageList2().picture(6)));
    QCOMPARE(about.cmdClose->text(), QStringLiteral("&Close"));
    QCOMPARE(about.Label1->text(), QStringLiteral("Scrivel 5.4"));
    QCOMPARE(about.Label2->text(), QStringLiteral("Orvane"));
    QCOMPARE(about.Label4->text(), QStringLiteral("support@orvane.example.com"));
    // Dark blue, underlined and with its own cursor, the label is drawn as a link.
    QCOMPARE(about.Label4->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    QVERIFY(about.Label4->font().underline());
    QCOMPARE(about.Label4->cursor().shape(), Qt::BitmapCursor);
    QVERIFY(about.Label5->text().startsWith(QStringLiteral("Tel.: ")));

    // A second click on About Us brings back the same box.
    QPointer<QWidget> client = about.form();
    QTest::mouseClick(main().cmdAbout, Qt::LeftButton);
    // The second click reuses the loaded form, so no second subwindow appears.
    QCOMPARE(about.form(), client.data());
    QCOMPARE(main().mdiArea()->subWindowList().size(), 1);
}

void TestMainWindow::aboutLinkMailsTheMaker()
{
    // The shell records what it is asked to open instead of launching a mail program.
    RecordingShell shell;
    CenterChild(frmAbout::instance());
    QTest::mouseClick(frmAbout::instance().Label4, Qt::LeftButton);
    // A single mailto URL, with its subject, reaches the shell.
    QCOMPARE(shell.opened(), QStringList{QStringLiteral("mailto:support@orvane.example.com?subject=Scrivel 5.1")});
}

void TestMainWindow::aboutCloses_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Esc") << 0;
    QTest::newRow("Close button") << 1;
    QTest::newRow("Alt+C") << 2;
}

void TestMainWindow::aboutCloses()
{
    // 0 presses Esc, 1 clicks Close, and 2 presses Alt+C, the mnemonic of "&Close".
    QFETCH(int, how);
    frmAbout &about = frmAbout::instance();
    CenterChild(about);
    // Keys reach the About box only when the main window is active and focus is inside the form;
    // QTRY_VERIFY waits for focus to arrive.
    QApplication::setActiveWindow(main().window());
    QVERIFY(QTest::qWaitForWindowActive(main().window()));
    about.cmdClose->setFocus();
    QTRY_VERIFY(about.form()->isAncestorOf(QApplication::focusWidget()));

    if (how == 0)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else if (how == 1)
        QTest::mouseClick(about.cmdClose, Qt::LeftButton);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    // A mnemonic presses its button visibly, which takes a moment.
    QTRY_VERIFY(!about.isLoaded());
    // Closing the About box leaves the main window loaded.
    QVERIFY(main().isLoaded());

    // Opened again, it is loaded afresh.
    CenterChild(about);
    QVERIFY(about.isLoaded());
    // A fresh load sets the Close button's picture again.
    QCOMPARE(imageOf(about.cmdClose->icon()), imageOf(main().ImageList2().picture(6)));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
