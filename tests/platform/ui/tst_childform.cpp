/*
 * Drives ChildForm through its life inside the QMdiArea of a shown QMainWindow. load() builds the
 * controls through createControls, runs onLoad and shows the form in a sub-window. Every way of
 * closing ends in one unload(), which runs onUnload while the controls still exist; the widgets
 * themselves are deleted only when posted deletes are processed. ProbeForm counts each hook so a
 * test can tell a repeated load from a fresh one, and ScriptedDialogs answers message boxes from a
 * queue and records what was shown. init and cleanup rebuild and delete the main window for each
 * test function, and the file also checks twips conversions, OLE colour values and one-based
 * ImageList indexes.
 */
#include "platform/core/Error.h"
#include "platform/ui/ChildForm.h"
#include "platform/ui/GraphicalButton.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace pq::ui;
namespace twips = pq::twips;

// A small data form: a text box, a Close button that is also the cancel button, a value kept in
// the object across loads, and a load handler that can be told to fail.
class ProbeForm final : public ChildForm
{
public:
    // Title "Probe" and a client area of 4500 by 3000 twips; width() reports that design width
    // while the form is unloaded.
    ProbeForm() : ChildForm(QStringLiteral("Probe"), 4500, 3000, 0x00FFFFFF) {}

    // Counters for each hook, so a test can tell whether a load reran onLoad or createControls.
    int loads = 0;
    int unloads = 0;
    int controlsMade = 0;
    // When not empty, onLoad throws a pq::Error with this text before it fills the text box.
    QString failLoadWith;
    QString kept; // survives Close, as a form's own variables do
    // QPointer fields turn null once the controls are deleted along with the form.
    QPointer<QLineEdit> txtName;
    QPointer<GraphicalButton> cmdClose;

    using ChildForm::guarded;

protected:
    void createControls(QWidget *form) override
    {
        ++controlsMade;
        txtName = new QLineEdit(form);
        twips::place(txtName, 1500, 300, 1800, 300);
        cmdClose = new GraphicalButton(QStringLiteral("&Close"), form);
        twips::place(cmdClose, 3600, 2100, 795, 795);
        // Clicking Close goes straight to unload(), the same path every other way of closing
        // takes.
        connect(cmdClose, &QAbstractButton::clicked, this, &ChildForm::unload);
        // As the cancel button it is what Escape presses, as the Escape case shows.
        setCancelButton(cmdClose);
    }
    void onLoad() override
    {
        ++loads;
        if (!failLoadWith.isEmpty())
            throw pq::Error(failLoadWith);
        txtName->setText(QStringLiteral("loaded"));
    }
    void onUnload() override
    {
        ++unloads;
        kept = txtName->text(); // the controls are still there
    }
};

// One value per way of closing; Q_DECLARE_METATYPE lets QTest carry the enum in a data column.
enum class CloseBy { Unload, CloseButton, Escape, CloseBox, MainWindowGoes };
Q_DECLARE_METATYPE(CloseBy)

class TestChildForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadBuildsAndShowsOnce();
    void everyWayOfClosingUnloads_data();
    void everyWayOfClosingUnloads();
    void reopeningLoadsAfresh();
    void loadFailureIsShownAndTheFormStaysOpen();
    void geometryInTwips();
    void placeConvertsTwips();
    void oleColors_data();
    void oleColors();
    void imageListByOneBasedIndex();

private:
    // Unloaded widgets are deleted through posted DeferredDelete events; sending them now lets the
    // QPointer checks see the deletion.
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    ScriptedDialogs m_dialogs;
    QPointer<QMainWindow> m_main;
    QPointer<QMdiArea> m_area;
};

void TestChildForm::init()
{
    m_main = new QMainWindow;
    m_area = new QMdiArea(m_main);
    m_main->setCentralWidget(m_area);
    m_main->resize(900, 700);
    m_main->show();
    // Waits until the window is on screen so that activation and key clicks in the Escape case can
    // reach it.
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    // Messages recorded by the previous test function would otherwise count against this one.
    m_dialogs.clearMessages();
}

void TestChildForm::cleanup()
{
    // Deleting the main window takes the MDI area and any sub-window still open with it.
    delete m_main;
    flushDeletes();
    // Each queued answer must have been used by a message; a leftover means an expected message
    // never appeared.
    QCOMPARE(m_dialogs.unusedAnswers(), 0);
}

void TestChildForm::loadBuildsAndShowsOnce()
{
    ProbeForm form;
    QVERIFY(!form.isLoaded());
    form.load(m_area);
    QVERIFY(form.isLoaded());
    QCOMPARE(form.loads, 1);
    QCOMPARE(form.txtName->text(), QStringLiteral("loaded"));
    // frame() is the outer QMdiSubWindow, and form() is the client widget inside it.
    auto *sub = qobject_cast<QMdiSubWindow *>(form.frame());
    QVERIFY(sub);
    QCOMPARE(m_area->subWindowList(), QList<QMdiSubWindow *>{sub});
    QVERIFY(sub->isVisible());
    QCOMPARE(sub->windowTitle(), QStringLiteral("Probe"));
    // Fixed dialog border: a close box, no minimise or maximise button.
    QVERIFY(sub->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    // Asking again brings back the same form, untouched.
    form.txtName->setText(QStringLiteral("typed"));
    // A second load on a loaded form only brings it back: no new controls, no onLoad and no second
    // sub-window.
    form.load(m_area);
    QCOMPARE(form.loads, 1);
    QCOMPARE(form.controlsMade, 1);
    QCOMPARE(m_area->subWindowList().size(), 1);
    QCOMPARE(form.txtName->text(), QStringLiteral("typed"));
    form.unload();
}

void TestChildForm::everyWayOfClosingUnloads_data()
{
    QTest::addColumn<CloseBy>("how");
    QTest::newRow("unload()") << CloseBy::Unload;
    QTest::newRow("Close button") << CloseBy::CloseButton;
    QTest::newRow("Esc") << CloseBy::Escape;
    QTest::newRow("close box") << CloseBy::CloseBox;
    QTest::newRow("main window closes its children") << CloseBy::MainWindowGoes;
}

void TestChildForm::everyWayOfClosingUnloads()
{
    QFETCH(CloseBy, how);
    ProbeForm form;
    form.load(m_area);
    QPointer<QWidget> client = form.form();
    QPointer<QWidget> sub = form.frame();
    form.txtName->setText(QStringLiteral("half typed"));

    switch (how) {
    case CloseBy::Unload: form.unload(); break;
    case CloseBy::CloseButton: QTest::mouseClick(form.cmdClose, Qt::LeftButton); break;
    case CloseBy::Escape:
        // The main window is made active and the box focused first, so the key event takes the
        // path a user's key press would.
        QApplication::setActiveWindow(m_main);
        form.txtName->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        QTest::keyClick(form.txtName, Qt::Key_Escape);
        break;
    // Closing the sub-window directly, as its close box would.
    case CloseBy::CloseBox: sub->close(); break;
    // Closing every sub-window of the area stands for the main window closing its children.
    case CloseBy::MainWindowGoes: m_area->closeAllSubWindows(); break;
    }

    // Whatever the route, the form is unloaded at once and onUnload ran exactly once, reading the
    // text before the box went.
    QVERIFY(!form.isLoaded());
    QCOMPARE(form.unloads, 1);
    QCOMPARE(form.kept, QStringLiteral("half typed"));
    // form() is null straight away, but the widgets themselves go only once the posted deletes are
    // sent.
    QVERIFY(!form.form());
    flushDeletes();
    QVERIFY(client.isNull());
    QVERIFY(sub.isNull());
    QVERIFY(m_area->subWindowList().isEmpty());
    // Unloading an unloaded form does nothing more.
    form.unload();
    QCOMPARE(form.unloads, 1);
}

void TestChildForm::reopeningLoadsAfresh()
{
    ProbeForm form;
    form.load(m_area);
    QPointer<QWidget> first = form.form();
    form.txtName->setText(QStringLiteral("old text"));
    form.unload();
    flushDeletes();

    form.load(m_area);
    // A load after an unload starts from nothing: createControls and onLoad both run again, and
    // the old client widget is gone.
    QCOMPARE(form.loads, 2);
    QCOMPARE(form.controlsMade, 2);
    QVERIFY(first.isNull());
    QCOMPARE(form.txtName->text(), QStringLiteral("loaded"));
    // kept still holds the text that onUnload read from the first set of controls.
    QCOMPARE(form.kept, QStringLiteral("old text"));
    form.unload();
}

void TestChildForm::loadFailureIsShownAndTheFormStaysOpen()
{
    ProbeForm form;
    form.failLoadWith = QStringLiteral("wrong password or damaged database");
    // One answer for the message the failing load will show; cleanup checks that it was used.
    m_dialogs.answer(MsgAnswer::Ok);
    form.load(m_area);

    const QList<Message> expected{
        {QStringLiteral("wrong password or damaged database"), QStringLiteral("Scrivel"), MsgIcon::None, MsgButtons::Ok}};
    // The message carries the error text alone, with no icon and only an OK button.
    QCOMPARE(m_dialogs.messages(), expected);
    // A failed onLoad does not undo the load: the form stays up with its controls, and the box is
    // empty because the throw came before setText.
    QVERIFY(form.isLoaded());
    QVERIFY(form.frame()->isVisible());
    QCOMPARE(form.txtName->text(), QString());

    // Later handlers report their own failures the same way.
    m_dialogs.answer(MsgAnswer::Ok);
    // guarded runs a handler, shows any pq::Error it throws in the same way and returns false; a
    // handler that throws nothing gives true and no message.
    QVERIFY(!form.guarded([] { throw pq::Error(QStringLiteral("wrong password or damaged database")); }));
    QCOMPARE(m_dialogs.messages().size(), 2);
    QVERIFY(form.guarded([] {}));

    form.unload();
    QCOMPARE(form.unloads, 1);
}

void TestChildForm::geometryInTwips()
{
    ProbeForm form;
    QCOMPARE(form.width(), 4500.0); // design size while unloaded
    form.load(m_area);
    // The client area has the design size; the outer window adds the frame and title bar.
    QCOMPARE(form.form()->size(), QSize(twips::toPixelsX(4500), twips::toPixelsY(3000)));
    // width() measures the outer frame, so it exceeds the 4500 design width by the border and
    // title bar.
    QCOMPARE(form.width(), twips::fromPixelsX(form.frame()->width()));
    QVERIFY(form.width() > 4500);
    QVERIFY(form.height() > 3000);
    QCOMPARE(form.txtName->geometry(), QRect(twips::toPixelsX(1500), twips::toPixelsY(300), twips::toPixelsX(1800),
                                             twips::toPixelsY(300)));

    // Negative positions are kept: at 15 twips per pixel, -3000 twips is -200 pixels, and left()
    // and top() give back exactly what was set.
    form.move(1500, -3000);
    QCOMPARE(form.frame()->pos(), QPoint(twips::toPixelsX(1500), twips::toPixelsY(-3000)));
    QCOMPARE(form.left(), 1500.0);
    QCOMPARE(form.top(), -3000.0);
    form.unload();
}

void TestChildForm::placeConvertsTwips()
{
    QWidget w;
    QCOMPARE(twips::perPixelX(), 15); // 96 DPI offscreen
    // 1500 and 750 divide evenly into 100 and 50 pixels, while 307 and 452 come out as the whole
    // pixels 20 and 30.
    twips::place(&w, 1500, 307, 750, 452);
    QCOMPARE(w.geometry(), QRect(100, 20, 50, 30));
    // Given only a position, the widget moves to 1,2 pixels and keeps its 50 by 30 size.
    twips::place(&w, 15, 30);
    QCOMPARE(w.geometry(), QRect(1, 2, 50, 30));
}

void TestChildForm::oleColors_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("colour");
    // The low byte is red: 0x00D0684F gives red 0x4F (79), green 0x68 (104) and blue 0xD0 (208).
    QTest::newRow("main window blue") << quint32(0x00D0684F) << QColor(79, 104, 208);
    QTest::newRow("link dark blue") << quint32(0x00C00000) << QColor(0, 0, 192);
    QTest::newRow("light grey") << quint32(0x00E0E0E0) << QColor(224, 224, 224);
    // Values with the high bit set name system colours, which come from the application palette
    // and not from the bits: 0x8000000D is Highlight, 0x8000000E HighlightedText and 0x8000000F
    // Button.
    QTest::newRow("highlight text")
        << quint32(0x8000000E) << QApplication::palette().color(QPalette::HighlightedText);
    QTest::newRow("highlight") << quint32(0x8000000D) << QApplication::palette().color(QPalette::Highlight);
    QTest::newRow("button face") << quint32(0x8000000F) << QApplication::palette().color(QPalette::Button);
}

void TestChildForm::oleColors()
{
    QFETCH(quint32, value);
    QFETCH(QColor, colour);
    QCOMPARE(colorFromOle(value), colour);
}

void TestChildForm::imageListByOneBasedIndex()
{
    // Two of Qt's own resource images, so the test needs no image files of its own.
    const ImageList list({QStringLiteral(":/qt-project.org/styles/commonstyle/images/standardbutton-yes-32.png"),
                          QStringLiteral(":/qt-project.org/styles/commonstyle/images/standardbutton-no-32.png")});
    QCOMPARE(list.count(), 2);
    // picture(2) is the second path, compared pixel for pixel at 32 pixels.
    QCOMPARE(list.picture(2).pixmap(32).toImage(),
             QIcon(QStringLiteral(":/qt-project.org/styles/commonstyle/images/standardbutton-no-32.png"))
                 .pixmap(32)
                 .toImage());
    // Indexes start at 1, so both 0 and count() + 1 throw pq::Error.
    QVERIFY_THROWS_EXCEPTION(pq::Error, list.picture(0));
    QVERIFY_THROWS_EXCEPTION(pq::Error, list.picture(3));
}

QTEST_MAIN(TestChildForm)
#include "tst_childform.moc"
