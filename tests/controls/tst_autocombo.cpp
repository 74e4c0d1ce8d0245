/*
 * Tests the auto-completing choice box through AutoComboHost, mostly by typing into a shown window
 * built by BankList, which fills the box with three banks and sets free or restricted typing.
 * Data-driven slots pair a _data function of rows with a body that fetches them; Action rows carry
 * lambdas that prepare the window and then act on it. EventLog and QSignalSpy record the host's
 * signals in the order they come, and errorCode turns a thrown pq::Error into its code so failures
 * compare as numbers. initTestCase runs first, so the registry folder and message filter are in
 * place before any window is made.
 */
#include "ControlWindow.h"
#include "controls/fillcombo/AutoComboInterface.h"
#include "controls/host/AutoComboHost.h"
#include "platform/core/Error.h"
#include "platform/ui/Twips.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using pq::activex::PropertyBag;
using pq::controls::AutoComboHost;

namespace {

// Saved settings holding only an empty Text, given to every window so each test starts from a box
// with no text.
const PropertyBag emptyText{{QStringLiteral("Text"), QString()}};

// The window with the three banks in the box, in this order, with ids 1 to 3.
struct BankList : ControlWindow<AutoComboHost>
{
    // freeTyping goes to setAutoFillOpt: true lets text outside the list be typed, false keeps the
    // text to list items, as the rows named free and restricted show.
    explicit BankList(bool freeTyping = false) : ControlWindow(emptyText)
    {
        host->setAutoFillOpt(freeTyping);
        // Empties the list before filling it, so the banks sit at indexes 0, 1 and 2, which the
        // tests compare against.
        host->clear();
        host->addItem(QStringLiteral("Bank of Ames"), 1);
        host->addItem(QStringLiteral("Bank of Iris"), 2);
        host->addItem(QStringLiteral("Cedar Bank"), 3);
    }
    // The inner combo box inside the host's control widget, used to inspect its popup view and
    // line edit directly.
    QComboBox *box() const { return host->controlWidget()->findChild<QComboBox *>(); }
};

// The host's events in the order they came: "Click", "Change", "KeyPress 99".
struct EventLog : QStringList
{
    // Receiver of the three connections, so they are dropped when the log is destroyed and no
    // lambda appends to a dead list.
    QObject context;
    explicit EventLog(AutoComboHost *host)
    {
        QObject::connect(host, &AutoComboHost::clicked, &context, [this] { append(QStringLiteral("Click")); });
        QObject::connect(host, &AutoComboHost::changed, &context, [this] { append(QStringLiteral("Change")); });
        // keyPress hands the character by reference so a handler can change it; the log records
        // only its value, such as 0 after typing has completed an item.
        QObject::connect(host, &AutoComboHost::keyPress, &context,
                         [this](int &keyAscii) { append(QStringLiteral("KeyPress %1").arg(keyAscii)); });
    }
};

using Action = std::function<void(BankList &)>;

// A box 100 pixels wide in a font where each character is 12 pixels wide; false if the font
// is not there.
bool narrowBoxInMonoFont(BankList &w)
{
    // At a 20-pixel size each 'M' in this font advances 12 pixels, so five take 60. The check
    // fails where the font is missing, and the tests' widths, such as 25 characters making 300
    // pixels, would not hold.
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setPixelSize(20);
    w.host->setControlFont(mono);
    // Width is given in twips converted from 100 pixels, so the box is 100 pixels wide on any
    // screen.
    w.host->setGeometryTwips(150, 150, pq::twips::fromPixelsX(100), 315);
    return QFontMetrics(mono).horizontalAdvance(QStringLiteral("MMMMM")) == 60;
}

// Runs work and returns the code of any pq::Error it throws, or 0 when it returns normally; other
// exceptions pass through.
int errorCode(const std::function<void()> &work)
{
    try {
        work();
    } catch (const pq::Error &e) {
        return e.code();
    }
    return 0;
}

} // namespace

// Lets QTest hold Action lambdas in data columns and QFETCH read them back.
Q_DECLARE_METATYPE(Action)

class TestAutoCombo : public QObject
{
    Q_OBJECT

private slots:
    // Sets the registry folder and the popup-notice filter once, before the first window is made.
    void initTestCase() { prepareControlTests(); }

    // Rows differ only in typing mode and in the case of the first letter; all expect the same
    // completion.
    void completionWalk_data()
    {
        QTest::addColumn<bool>("freeTyping");
        QTest::addColumn<QString>("first");
        QTest::newRow("restricted") << false << "b";
        QTest::newRow("restricted, capital") << false << "B";
        QTest::newRow("free") << true << "b";
    }

    void completionWalk()
    {
        QFETCH(bool, freeTyping);
        QFETCH(QString, first);
        BankList w(freeTyping);

        // One letter completes to the first item starting with it, Bank of Ames, and selects the
        // untyped tail 'ank of Ames' so the next key overwrites it; a capital 'B' gives the same
        // result, so matching ignores case.
        w.type(first);
        QCOMPARE(w.host->text(), QStringLiteral("Bank of Ames"));
        QCOMPARE(w.host->selText(), QStringLiteral("ank of Ames"));
        QCOMPARE(w.host->listIndex(), 0);

        // After 'b', typing 'ank of i' gives 'Bank of i', which only Bank of Iris starts with; its
        // remaining 'ris' is selected and index 1 chosen.
        w.type(QStringLiteral("ank of i"));
        QCOMPARE(w.host->text(), QStringLiteral("Bank of Iris"));
        QCOMPARE(w.host->selText(), QStringLiteral("ris"));
        QCOMPARE(w.host->listIndex(), 1);
        // Restricted typing leaves the list open during completion; free typing leaves it closed.
        QCOMPARE(w.host->isDroppedDown(), !freeTyping);
    }

    void typingOverTextSelectedOnEntry()
    {
        BankList w;
        // Choosing the item with id 1 and then tabbing out and back selects the whole text, as
        // entering a text box does.
        w.host->goToItem(1);
        w.tabOutAndBack();
        QCOMPARE(w.host->selText(), QStringLiteral("Bank of Ames"));

        // The list opens on the first key; the selection still starts at 0.
        w.type(QStringLiteral("c"));
        // The 'c' replaces the whole selection, so completion starts from 'c' alone and reaches
        // Cedar Bank with only 'edar Bank' selected.
        QCOMPARE(w.host->text(), QStringLiteral("Cedar Bank"));
        QCOMPARE(w.host->selText(), QStringLiteral("edar Bank"));
    }

    void unmatchedCharacter_data()
    {
        QTest::addColumn<bool>("freeTyping");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("open");
        // In restricted mode a character no item starts with is dropped and the list opens to show
        // the choices; in free mode the 'x' is kept and the list stays shut.
        QTest::newRow("restricted: refused, list open") << false << "" << true;
        QTest::newRow("free: accepted, list closed") << true << "x" << false;
    }

    void unmatchedCharacter()
    {
        QFETCH(bool, freeTyping);
        QFETCH(QString, text);
        QFETCH(bool, open);
        BankList w(freeTyping);
        w.type(QStringLiteral("x"));
        QCOMPARE(w.host->text(), text);
        QCOMPARE(w.host->isDroppedDown(), open);
        // Checks the inner view as well, so the host's isDroppedDown cannot disagree with what is
        // on screen.
        QCOMPARE(w.box()->view()->isVisible(), open);
    }

    void editKeys_data()
    {
        QTest::addColumn<bool>("freeTyping");
        QTest::newRow("restricted") << false;
        QTest::newRow("free") << true;
    }

    // Select all, copy, cut and paste work in a choice box as in every text box.
    void editKeys()
    {
        QFETCH(bool, freeTyping);
        BankList w(freeTyping);
        // 'ce' completes to Cedar Bank; Ctrl+A then Ctrl+X cuts all of it, leaving empty text,
        // allowed even in restricted mode, and the full name on the clipboard.
        w.type(QStringLiteral("ce"));
        QTest::keySequence(w.handle(), QKeySequence(QStringLiteral("Ctrl+A, Ctrl+X")));
        QCOMPARE(w.host->text(), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Cedar Bank"));
        // Pasting the cut name restores the item's text, and Ctrl+A selects all of it before
        // Ctrl+C copies.
        QTest::keySequence(w.handle(), QKeySequence(QStringLiteral("Ctrl+V, Ctrl+A, Ctrl+C")));
        QCOMPARE(w.host->text(), QStringLiteral("Cedar Bank"));
        QCOMPARE(w.host->selText(), QStringLiteral("Cedar Bank"));
    }

    void backspaceAfterCompletion()
    {
        BankList w;
        // The first Backspace removes the completed tail 'dar Bank' rather than one letter,
        // leaving what was typed; the second deletes a typed letter.
        w.type(QStringLiteral("ce"));
        QCOMPARE(w.host->text(), QStringLiteral("Cedar Bank"));
        w.key(Qt::Key_Backspace);
        QCOMPARE(w.host->text(), QStringLiteral("Ce"));
        w.key(Qt::Key_Backspace);
        QCOMPARE(w.host->text(), QStringLiteral("C"));
    }

    void enterMovesToNextControl_data()
    {
        QTest::addColumn<bool>("freeTyping");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QList<int>>("pressed");
        QTest::addColumn<QString>("text");
        // A locked box keeps its text but still tells the host of each key.
        QTest::newRow("restricted") << false << false << QList<int>{0, 13} << "Cedar Bank";
        QTest::newRow("free") << true << false << QList<int>{0, 13} << "Cedar Bank";
        // Unlocked, the typed 'c' is reported as 0 once completion has used it, then Enter as 13;
        // locked, the 'c' is reported unchanged as 99 and the text stays empty.
        QTest::newRow("locked, restricted") << false << true << QList<int>{'c', 13} << "";
        QTest::newRow("locked, free") << true << true << QList<int>{'c', 13} << "";
    }

    void enterMovesToNextControl()
    {
        QFETCH(bool, freeTyping);
        QFETCH(bool, locked);
        QFETCH(QList<int>, pressed);
        QFETCH(QString, text);
        BankList w(freeTyping);
        w.host->setLocked(locked);
        QList<int> seen;
        // The check inside the handler proves that the KeyPress for Enter fires while the box
        // still holds the focus, before it moves on.
        connect(w.host, &AutoComboHost::keyPress, w.host, [&](int &keyAscii) {
            seen << keyAscii;
            QVERIFY(!w.next->hasFocus());
        });
        w.type(QStringLiteral("c"));
        w.key(Qt::Key_Return);
        QCOMPARE(seen, pressed);
        // Retries until the line edit has the focus or the wait times out.
        QTRY_VERIFY(w.next->hasFocus());
        // Leaving with Enter also closes the list that the typing opened.
        QVERIFY(!w.host->isDroppedDown());
        QCOMPARE(w.host->text(), text);
    }

    void hostChangesTypedCharacter_data()
    {
        QTest::addColumn<int>("replacement");
        QTest::addColumn<QString>("text");
        QTest::newRow("another character") << int('y') << "y";
        QTest::newRow("dropped") << 0 << "";
    }

    void hostChangesTypedCharacter()
    {
        QFETCH(int, replacement);
        QFETCH(QString, text);
        // Free typing, so a replacement 'y', which no bank starts with, is kept rather than
        // refused.
        BankList w(true);
        connect(w.host, &AutoComboHost::keyPress, w.host, [&](int &keyAscii) {
            // Only 'x' is rewritten; setting keyAscii to 0 removes the character entirely, giving
            // empty text.
            if (keyAscii == 'x')
                keyAscii = replacement;
        });
        w.type(QStringLiteral("x"));
        QCOMPARE(w.host->text(), text);
    }

    void goToItem_data()
    {
        QTest::addColumn<bool>("emptyList");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("index");
        // Id 2 is Bank of Iris at index 1. An id no item has ends on index 2, the last item, and
        // an empty list stays at -1.
        QTest::newRow("present") << false << 2 << 1;
        QTest::newRow("missing: last item stays") << false << 99 << 2;
        QTest::newRow("empty list: unchanged") << true << 5 << -1;
    }

    void goToItem()
    {
        QFETCH(bool, emptyList);
        QFETCH(int, id);
        QFETCH(int, index);
        BankList w;
        if (emptyList)
            w.host->clear();
        EventLog events(w.host);

        w.host->goToItem(id);

        QCOMPARE(w.host->listIndex(), index);
        // GoToItem raises neither Click nor Change, whether it finds the id or not.
        QCOMPARE(events, QStringList());
    }

    void selectedItemId_data()
    {
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QString>("text");
        // The id always reads back as text, whether given as a number, as numeric text or as a
        // negative number.
        QTest::newRow("number") << QVariant(7) << "7";
        QTest::newRow("numeric text") << QVariant(QStringLiteral("7")) << "7";
        QTest::newRow("negative") << QVariant(-3) << "-3";
    }

    void selectedItemId()
    {
        QFETCH(QVariant, id);
        QFETCH(QString, text);
        ControlWindow<AutoComboHost> w(emptyText);
        w.host->addItem(QStringLiteral("USD"), id);
        // Adding an item does not choose it.
        QCOMPARE(w.host->listIndex(), -1);
        w.host->setListIndex(0);
        QCOMPARE(w.host->id(), text);
    }

    void addItemWithoutNumericId_data()
    {
        QTest::addColumn<QVariant>("id");
        QTest::newRow("text") << QVariant(QStringLiteral("abc"));
        QTest::newRow("missing") << QVariant();
    }

    void addItemWithoutNumericId()
    {
        QFETCH(QVariant, id);
        ControlWindow<AutoComboHost> w(emptyText);
        // An id that is not numeric, or no id at all, makes addItem throw with code 13, yet the
        // item is still added and later reads back with id '0'.
        QCOMPARE(errorCode([&] { w.host->addItem(QStringLiteral("USD"), id); }), 13);
        QCOMPARE(w.host->listCount(), 1);
        w.host->setListIndex(0);
        QCOMPARE(w.host->id(), QStringLiteral("0"));
    }

    void idWithNothingSelected()
    {
        BankList w;
        QCOMPARE(w.host->listIndex(), -1);
        // Reading Id while nothing is chosen throws, with code 381.
        QCOMPARE(errorCode([&] { (void)w.host->id(); }), 381);
    }

    void eventsRaised_data()
    {
        QTest::addColumn<Action>("prepare");
        QTest::addColumn<Action>("act");
        QTest::addColumn<QStringList>("events");
        // nothing is declared as an Action, while the other lambdas are wrapped in Action at each
        // row so every value matches the column's type.
        const Action nothing = [](BankList &) {};
        const auto typeC = [](BankList &w) { w.type(QStringLiteral("c")); };
        const auto chooseCedar = [](BankList &w) { w.host->goToItem(3); };
        QTest::newRow("typing completes an item")
            << nothing << Action(typeC) << QStringList{"Click", "Change", "KeyPress 0"};
        // Backspace after a completion reports its KeyPress of 8 before Change.
        QTest::newRow("Backspace after a completion")
            << Action(typeC) << Action([](BankList &w) { w.key(Qt::Key_Backspace); }) << QStringList{"KeyPress 8", "Change"};
        // The Up arrow after a completion raises only Click.
        QTest::newRow("Up arrow")
            << Action(typeC) << Action([](BankList &w) { w.key(Qt::Key_Up); }) << QStringList{"Click"};
        QTest::newRow("item clicked in the open list")
            << Action([](BankList &w) { w.key(Qt::Key_F4); })
            << Action([](BankList &w) {
                   // F4 opened the list in prepare; the click lands in the centre of row 2, Cedar
                   // Bank, and raises only Click.
                   QAbstractItemView *list = w.box()->view();
                   const QPoint at = list->visualRect(list->model()->index(2, 0)).center();
                   QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
               })
            << QStringList{"Click"};
        // Writing ListIndex raises Click, while GoToItem raises nothing, even when it replaces an
        // item already chosen or that item is then removed.
        QTest::newRow("ListIndex written")
            << nothing << Action([](BankList &w) { w.host->setListIndex(2); }) << QStringList{"Click"};
        QTest::newRow("GoToItem") << nothing << Action(chooseCedar) << QStringList();
        QTest::newRow("GoToItem over the chosen item")
            << Action(typeC) << Action([](BankList &w) { w.host->goToItem(1); }) << QStringList();
        QTest::newRow("chosen item removed")
            << Action(chooseCedar) << Action([](BankList &w) { w.host->removeItem(2); }) << QStringList();
        // Writing Text raises Change, even when the text already equals the chosen item's.
        QTest::newRow("Text written")
            << nothing << Action([](BankList &w) { w.host->setText(QStringLiteral("Cedar Bank")); }) << QStringList{"Change"};
        QTest::newRow("same Text written again")
            << Action(chooseCedar) << Action([](BankList &w) { w.host->setText(QStringLiteral("Cedar Bank")); })
            << QStringList{"Change"};
        // Nobody chose the item: the box leaving its text is no click.
        QTest::newRow("Text of an item written, then left")
            << nothing << Action([](BankList &w) {
                   // The Tab after writing Text adds no Click, even though the text matches an
                   // item.
                   w.host->setText(QStringLiteral("Cedar Bank"));
                   w.key(Qt::Key_Tab);
               })
            << QStringList{"Change"};
    }

    void eventsRaised()
    {
        QFETCH(Action, prepare);
        QFETCH(Action, act);
        QFETCH(QStringList, events);
        BankList w;
        prepare(w);
        // Attached after prepare, so only the events raised by act are compared.
        EventLog log(w.host);
        act(w);
        QCOMPARE(log, events);
    }

    void choiceFollowsTheText_data()
    {
        QTest::addColumn<bool>("freeTyping");
        QTest::addColumn<Action>("act");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("id"); // null: no item chosen, so reading Id fails

        // Starts each row from Cedar Bank chosen by id 3, then runs the row's own step.
        const auto cedarThen = [](std::function<void(BankList &)> then) {
            return Action([then](BankList &w) {
                w.host->goToItem(3);
                then(w);
            });
        };
        // Deleting all the text, or one letter inside it, leaves text that matches no item, so
        // nothing is chosen and reading Id fails; writing an empty Text does the same.
        QTest::newRow("text deleted") << false << cedarThen([](BankList &w) {
            w.key(Qt::Key_Home);
            w.key(Qt::Key_End, Qt::ShiftModifier);
            w.key(Qt::Key_Delete);
        }) << "" << -1 << QString();
        QTest::newRow("letter deleted inside") << false << cedarThen([](BankList &w) {
            w.key(Qt::Key_Home);
            w.key(Qt::Key_Right);
            w.key(Qt::Key_Right);
            w.key(Qt::Key_Delete);
        }) << "Cear Bank" << -1 << QString();
        QTest::newRow("empty Text written") << false << cedarThen([](BankList &w) { w.host->setText(QString()); })
                                            << "" << -1 << QString();
        // 'b' completes to Bank of Ames with 'ank of Ames' selected; 'x' then replaces the
        // selection, giving 'Bx', which matches no item.
        QTest::newRow("free typing past the list")
            << true << Action([](BankList &w) { w.type(QStringLiteral("bx")); }) << "Bx" << -1 << QString();
        // Removing the chosen item keeps its text but leaves nothing chosen; removing item 0
        // instead shifts Cedar Bank from index 2 to 1 with its id 3 kept.
        QTest::newRow("chosen item removed") << false << cedarThen([](BankList &w) { w.host->removeItem(2); })
                                             << "Cedar Bank" << -1 << QString();
        QTest::newRow("another item removed") << false << cedarThen([](BankList &w) { w.host->removeItem(0); })
                                              << "Cedar Bank" << 1 << "3";
        // Backspace and then 'k' bring the text back to a full item name, which is chosen again at
        // index 2.
        QTest::newRow("completed again after an edit") << false << cedarThen([](BankList &w) {
            w.key(Qt::Key_Backspace);
            w.type(QStringLiteral("k"));
        }) << "Cedar Bank" << 2 << "3";
    }

    void choiceFollowsTheText()
    {
        QFETCH(bool, freeTyping);
        QFETCH(Action, act);
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(QString, id);
        BankList w(freeTyping);
        act(w);
        QCOMPARE(w.host->text(), text);
        QCOMPARE(w.host->listIndex(), index);
        // A null expected id means no item is chosen, so reading Id must throw code 381.
        if (id.isNull())
            QCOMPARE(errorCode([&] { (void)w.host->id(); }), 381);
        else
            QCOMPARE(w.host->id(), id);
    }

    void textFromElsewhereFollowsTheList_data()
    {
        QTest::addColumn<bool>("freeTyping");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("dropped"); // else committed by an input method
        QTest::addColumn<QString>("arriving");
        QTest::addColumn<QString>("text");
        // Input-method text goes to the focused object, the box's editor; restricted mode refuses
        // text no item starts with and completes text that one does, 'ced' giving Cedar Bank.
        QTest::newRow("restricted: unmatched text refused") << false << "" << false << "xyz" << "";
        QTest::newRow("restricted: matching text completed") << false << "" << false << "ced" << "Cedar Bank";
        // After 'b' has opened the list, the committed 'ank of i' still reaches the text and
        // completes to Bank of Iris.
        QTest::newRow("restricted: into the open list") << false << "b" << false << "ank of i" << "Bank of Iris";
        // Text dropped onto the inner line edit is refused the same way; free typing takes
        // unmatched text as it is.
        QTest::newRow("restricted: dropped text refused") << false << "" << true << "xyz" << "";
        QTest::newRow("free: unmatched text taken") << true << "" << false << "xyz" << "xyz";
    }

    void textFromElsewhereFollowsTheList()
    {
        QFETCH(bool, freeTyping);
        QFETCH(QString, typed);
        QFETCH(bool, dropped);
        QFETCH(QString, arriving);
        QFETCH(QString, text);
        BankList w(freeTyping);
        w.type(typed);
        if (dropped) {
            // The drop goes to the line edit inside the combo box, at its centre, as a drag from
            // another program would.
            QLineEdit *edit = w.box()->lineEdit();
            w.drop(edit, edit->rect().center(), arriving);
        } else {
            w.commit(arriving);
        }
        QCOMPARE(w.host->text(), text);
    }

    void failingHandlerIsReported_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("Click") << "Click";
        QTest::newRow("Change") << "Change";
        QTest::newRow("KeyPress") << "KeyPress";
        QTest::newRow("KeyUp") << "KeyUp";
    }

    void failingHandlerIsReported()
    {
        QFETCH(QString, event);
        BankList w;
        // Each row makes one handler throw a pq::Error; the host reports it as a warning, which
        // ignoreMessage expects and keeps out of the log.
        const auto fail = [] { throw pq::Error(QStringLiteral("the bank's layout is damaged")); };
        if (event == QLatin1String("Click"))
            connect(w.host, &AutoComboHost::clicked, w.host, fail);
        else if (event == QLatin1String("Change"))
            connect(w.host, &AutoComboHost::changed, w.host, fail);
        else if (event == QLatin1String("KeyPress"))
            connect(w.host, &AutoComboHost::keyPress, w.host, [fail](int &) { fail(); });
        else
            connect(w.host, &AutoComboHost::keyUp, w.host, [fail](int &, int &) { fail(); });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("handler failed: the bank's layout is damaged")));

        // Typing 'c' reaches the row's failing handler, and the completion to Cedar Bank at index
        // 2 still takes place despite the throw.
        w.type(QStringLiteral("c"));

        QCOMPARE(w.host->text(), QStringLiteral("Cedar Bank"));
        QCOMPARE(w.host->listIndex(), 2);
    }

    void trimmedReading()
    {
        ControlWindow<AutoComboHost> w(emptyText);
        // Text reads back without leading and trailing spaces; replaceText also doubles each
        // single quote, so "Arc's " becomes "Arc''s".
        w.host->setText(QStringLiteral("  Cedar Bank "));
        QCOMPARE(w.host->text(), QStringLiteral("Cedar Bank"));
        w.host->setText(QStringLiteral("Arc's "));
        QCOMPARE(w.host->replaceText(), QStringLiteral("Arc''s"));
    }

    void listFittedWhenOpened_data()
    {
        QTest::addColumn<int>("widestChars"); // in a font where each character is 12 pixels wide
        QTest::addColumn<int>("preset");      // 0: none
        QTest::addColumn<bool>("byUser");
        QTest::addColumn<int>("expected");
        // With 12-pixel characters, 25 make a 300-pixel widest item and the list opens 20 wider at
        // 320, whether opened by F4 or by setDroppedDown.
        QTest::newRow("widest item 300 pixels") << 25 << 0 << false << 320;
        QTest::newRow("opened by the user") << 25 << 0 << true << 320;
        // A preset of 600 already exceeds the fit and is kept; 70 characters would need 840 plus
        // 20, so the width is capped at the 800-pixel screen less 20, which is 780.
        QTest::newRow("already wider") << 25 << 600 << false << 600;
        QTest::newRow("no wider than the screen less 20") << 70 << 0 << false << 780;
    }

    void listFittedWhenOpened()
    {
        QFETCH(int, widestChars);
        QFETCH(int, preset);
        QFETCH(bool, byUser);
        QFETCH(int, expected);
        // The expected widths assume an 800-pixel primary screen.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().width(), 800);
        BankList w;
        QVERIFY(narrowBoxInMonoFont(w));
        w.host->addItem(QString(widestChars, QLatin1Char('M')), 4);
        if (preset)
            w.host->setDropDownWidth(preset);

        if (byUser)
            w.key(Qt::Key_F4);
        else
            w.host->setDroppedDown(true);

        QVERIFY(w.host->isDroppedDown());
        QCOMPARE(w.host->dropDownWidth(), expected);
        // The popup's window has the same width that the property reports.
        QCOMPARE(w.box()->view()->window()->width(), expected);
    }

    void listRefittedAfterItemsChange_data()
    {
        QTest::addColumn<Action>("change");
        QTest::addColumn<int>("expected");
        // 40 characters of 12 pixels make 480, so the refitted list is 500; renaming an item or
        // refilling the list counts the same as adding one.
        const QString wide(40, QLatin1Char('M')); // 480 pixels
        QTest::newRow("wider item added") << Action([wide](BankList &w) { w.host->addItem(wide, 9); }) << 500;
        QTest::newRow("item renamed wider") << Action([wide](BankList &w) { w.host->setList(0, wide); }) << 500;
        QTest::newRow("list refilled wider") << Action([wide](BankList &w) {
            w.host->clear();
            w.host->addItem(wide, 9);
        }) << 500;
        // A 40-pixel font makes each character 24 pixels, so the 25-character item is 600 and the
        // list 620.
        QTest::newRow("larger font") << Action([](BankList &w) {
            QFont font = w.host->controlFont();
            font.setPixelSize(40); // 24 pixels a character
            w.host->setControlFont(font);
        }) << 620;
        // A narrower item leaves the width at the earlier 320.
        QTest::newRow("narrower item added: width kept") << Action([](BankList &w) { w.host->addItem(QStringLiteral("M"), 9); })
                                                         << 320;
    }

    void listRefittedAfterItemsChange()
    {
        QFETCH(Action, change);
        QFETCH(int, expected);
        BankList w;
        QVERIFY(narrowBoxInMonoFont(w));
        w.host->clear();
        w.host->addItem(QString(25, QLatin1Char('M')), 4);
        // Opening once fits the list to 320; tabbing out and back closes it, so the change is
        // followed by a fresh opening.
        w.key(Qt::Key_F4);
        QCOMPARE(w.host->dropDownWidth(), 320);
        w.tabOutAndBack();
        QVERIFY(!w.host->isDroppedDown());

        change(w);
        w.key(Qt::Key_F4);

        QCOMPARE(w.host->dropDownWidth(), expected);
    }

    void listNeverNarrowerThanBox()
    {
        BankList w;
        // With a 100-pixel box, a requested 10 is raised to the box's width of 100, while 300 is
        // taken as given.
        w.host->setGeometryTwips(150, 150, pq::twips::fromPixelsX(100), 315);
        w.host->setDropDownWidth(10);
        QCOMPARE(w.host->dropDownWidth(), 100);
        w.host->setDropDownWidth(300);
        QCOMPARE(w.host->dropDownWidth(), 300);
    }

    void heightIsFixed_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("low") << 100;
        QTest::newRow("exact") << 315;
        QTest::newRow("tall") << 2000;
    }

    void heightIsFixed()
    {
        QFETCH(int, height);
        QWidget form; // not shown yet, as while a form is being built
        // Heights of 100, 315 and 2000 twips all give a box 315 twips high, while the 2000-twip
        // width is kept; the inner combo fills the host from its top-left corner.
        AutoComboHost box(&form, QRect(150, 150, 2000, height), emptyText);
        QCOMPARE(box.height(), pq::twips::toPixelsY(315));
        QCOMPARE(box.width(), pq::twips::toPixelsX(2000));
        const QComboBox *inner = box.controlWidget()->findChild<QComboBox *>();
        QCOMPARE(inner->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(inner->width(), box.width());
    }

    void openingListKeepsMousePointer()
    {
        BankList w;
        w.host->setMousePointer(2);
        // The spy starts after MousePointer is set, so both notifications it records come from
        // opening and closing the list; the first names MousePointer, and the value stays 2.
        QSignalSpy changed(w.host, &AutoComboHost::propertyChanged);
        w.host->setDroppedDown(true);
        w.host->setDroppedDown(false);
        QCOMPARE(w.host->mousePointer(), 2);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("MousePointer"));
    }

    void clicksOnlyOnceLoadedOrSaved()
    {
        QWidget form;
        // Made with no saved settings through the generic host and dispatch ids; writing ListIndex
        // raises no Click until saveProperties has run, after which the same write does.
        pq::activex::ControlHost fresh(QString::fromLatin1(pq::autocombo::ProgId), &form, std::nullopt);
        QList<int> events;
        connect(&fresh, &pq::activex::ControlHost::eventRaised, &fresh,
                [&](pq::activex::DispId id, QVariantList &) { events << id; });
        fresh.call(pq::autocombo::dispid::AddItem, {QStringLiteral("USD"), 1});
        fresh.put(pq::autocombo::dispid::ListIndex, 0);
        QVERIFY(!events.contains(pq::autocombo::event::Click));

        fresh.saveProperties();
        fresh.put(pq::autocombo::dispid::ListIndex, 0);
        QVERIFY(events.contains(pq::autocombo::event::Click));
    }

    void arrowKeySelectsNextItem()
    {
        BankList w;
        // 'b' completes to Bank of Ames at index 0 and opens the list before the spies start.
        w.type(QStringLiteral("b"));
        QSignalSpy clicks(w.host, &AutoComboHost::clicked);
        QList<int> released;
        connect(w.host, &AutoComboHost::keyUp, w.host, [&](int &keyCode, int &) { released << keyCode; });

        w.key(Qt::Key_Down); // the list is open: the arrow still moves the box's selection

        QCOMPARE(w.host->listIndex(), 1);
        QCOMPARE(w.host->text(), QStringLiteral("Bank of Iris"));
        QCOMPARE(clicks.count(), 1);
        // One Click for the move to index 1 and one key release, reported with code 40.
        QCOMPARE(released, QList<int>({40}));
    }

    void focusSignalsIgnoreTheOpenList()
    {
        BankList w;
        // Tabs away first, so the spies catch the return by Shift+Tab as one gotFocus.
        w.key(Qt::Key_Tab);
        QSignalSpy got(w.host, &AutoComboHost::gotFocus);
        QSignalSpy lost(w.host, &AutoComboHost::lostFocus);
        w.key(Qt::Key_Backtab, Qt::ShiftModifier);
        w.type(QStringLiteral("b")); // opens the list, which takes the keyboard
        QVERIFY(w.host->isDroppedDown());
        // The open list taking the keyboard does not count as losing the focus; only the Tab to
        // the line edit does, and that Tab also closes the list.
        QCOMPARE(lost.count(), 0);
        QTest::keyClick(w.handle(), Qt::Key_Tab);
        QTRY_VERIFY(w.next->hasFocus());
        QCOMPARE(got.count(), 1);
        QCOMPARE(lost.count(), 1);
        QVERIFY(!w.host->isDroppedDown());
    }

    void savedSettingsRoundTrip()
    {
        BankList w;
        // The font's name and size are always written; "Sorted" is always False against a
        // default of True; an empty selection is written as -1.
        QCOMPARE(w.host->saveProperties().keys(),
                 QStringList({"Sorted", "FontName", "FontSize", "Text", "ListIndex", "List0"}));

        // After these changes the bag also holds BackColor, SelStart, Locked and AutoFillOpt, in
        // the order compared below.
        w.host->setAutoFillOpt(true);
        w.host->setListIndex(1);
        w.host->setLocked(true);
        w.host->setBackColor(0x00FF00);
        const PropertyBag saved = w.host->saveProperties();
        QCOMPARE(saved.keys(), QStringList({"BackColor", "Sorted", "FontName", "FontSize", "Text", "ListIndex",
                                            "List0", "SelStart", "Locked", "AutoFillOpt"}));

        // Built from the bag alone, without a rectangle; text, typing mode, lock and colour come
        // back, but no list items do.
        AutoComboHost copy(w.window.get(), saved);
        QCOMPARE(copy.text(), QStringLiteral("Bank of Iris"));
        QCOMPARE(copy.autoFillOpt(), true);
        QCOMPARE(copy.isLocked(), true);
        QCOMPARE(copy.backColor(), 0x00FF00u);
        QCOMPARE(copy.listCount(), 0); // the list is the host's to fill
    }

};

QTEST_MAIN(TestAutoCombo)
#include "tst_autocombo.moc"
