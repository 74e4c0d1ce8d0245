/*
 * Qt Test suite for ZelTextHost, a text box control that can be switched into a numeric mode. Each
 * test builds a ControlWindow around a host and drives it with keys, typed text, input-method
 * commits, drops, clicks or property writes. It then checks the host's text, selection, clipboard,
 * geometry, saved property bag or emitted signals. Data-driven tests pair a _data slot, which
 * declares columns and rows, with the slot of the same name, which QTest runs once per row.
 * initTestCase runs before any test slot and calls prepareControlTests once for the whole suite.
 */
#include "ControlWindow.h"
#include "controls/host/ZelTextHost.h"
#include "controls/masktext/ZelTextInterface.h"
#include "platform/core/Error.h"
#include "platform/ui/Twips.h"

#include <QClipboard>
#include <QKeySequence>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using pq::activex::PropertyBag;
using pq::controls::ZelTextHost;

class TestZelText : public QObject
{
    Q_OBJECT

private:
    // Returns the first QLineEdit found under the host's control widget, so tests can read focus,
    // selection and geometry. findChild gives nullptr if there is none, and callers dereference
    // the result without checking.
    static QLineEdit *textBox(ZelTextHost *host) { return host->controlWidget()->findChild<QLineEdit *>(); }

    // A numeric box holding `text`, with the caret at `caret` placed by keys (-1: whole text
    // selected by entering the box).
    static void prepareNumeric(ControlWindow<ZelTextHost> &w, const QString &text, int decimals, int caret)
    {
        // Numeric mode and the decimal count are set before the text is written. Program writes
        // are not filtered (see writingIsNumeric), so `text` arrives as given.
        w.host->setNumeric(true);
        w.host->setDecimalPlaces(decimals);
        w.host->setText(text);
        // Leaving and re-entering the box selects the whole text (see focusSelectsWholeText),
        // which is the state a caret of -1 keeps.
        w.tabOutAndBack();
        if (caret >= 0) {
            // Home, then one Right per step, so the caret count is the character index: a caret of
            // 4 in "12.34" sits between the 3 and the 4.
            w.key(Qt::Key_Home);
            for (int i = 0; i < caret; ++i)
                w.key(Qt::Key_Right);
        }
    }

private slots:
    void initTestCase() { prepareControlTests(); }

    void numericKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("expected");
        // A null QString skips the selection check. An empty but non-null "" requires that nothing
        // is selected after the keys.
        QTest::addColumn<QString>("selected"); // null: not checked

        // Default-constructed, so null: the value numericKeys treats as "don't check the
        // selection".
        const QString any;
        // With both decimals already filled, a digit with nothing after it to overwrite is
        // refused.
        QTest::newRow("full fraction, caret at end: refused") << "12.34" << 2 << 5 << QKeySequence("5") << "12.34" << any;
        // Caret 4 sits before the last digit, so 5 replaces the 4 instead of making a third
        // decimal: 12.34 becomes 12.35.
        QTest::newRow("full fraction, caret before last digit: overwrites") << "12.34" << 2 << 4 << QKeySequence("5") << "12.35" << any;
        QTest::newRow("full fraction, caret after point: overwrites") << "12.34" << 2 << 3 << QKeySequence("5") << "12.54" << any;
        // Before the point the integer part may grow, so 5 is inserted: 12.34 becomes 125.34.
        QTest::newRow("full fraction, caret before point: inserts") << "12.34" << 2 << 2 << QKeySequence("5") << "125.34" << any;
        QTest::newRow("fraction not full: appends") << "12.3" << 2 << 4 << QKeySequence("4") << "12.34" << any;
        QTest::newRow("whole text selected: replaced") << "12.34" << 2 << -1 << QKeySequence("7") << "7" << any;
        // With zero decimal places a point is refused.
        QTest::newRow("point with no decimals") << "12" << 0 << 2 << QKeySequence(".") << "12" << any;
        QTest::newRow("second point") << "1.5" << 2 << 1 << QKeySequence(".") << "1.5" << any;
        // A point typed over a whole selection replaces it, leaving just ".".
        QTest::newRow("point over the whole text selected") << "12.34" << 2 << -1 << QKeySequence(".") << "." << any;
        QTest::newRow("minus") << "12" << 2 << 2 << QKeySequence("-") << "12" << any;
        QTest::newRow("letter") << "12" << 2 << 2 << QKeySequence("A") << "12" << any;
        QTest::newRow("space") << "12" << 2 << 2 << QKeySequence(Qt::Key_Space) << "12" << any;
        // A typed comma is refused, even though grouping commas are accepted in pasted text (see
        // the "pasted grouped" row).
        QTest::newRow("grouping comma left out") << "12" << 2 << 2 << QKeySequence(",") << "12" << any;
        QTest::newRow("letter in a full fraction") << "12.34" << 2 << 3 << QKeySequence("A") << "12.34" << any;
        // Backspace at the end removes the 4 and leaves nothing selected.
        QTest::newRow("backspace in full fraction") << "12.34" << 2 << 5 << QKeySequence(Qt::Key_Backspace) << "12.3" << "";
        QTest::newRow("backspace inside full fraction") << "12.34" << 2 << 4 << QKeySequence(Qt::Key_Backspace) << "12.4" << "";
        // Caret 1 is after the "1". Deleting it would leave ",500" led by a comma, so the key is
        // refused and the text is unchanged.
        QTest::newRow("backspace leaving a comma first") << "1,500" << 0 << 1 << QKeySequence(Qt::Key_Backspace) << "1,500" << any;
    }

    void numericKeys()
    {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(int, caret);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, expected);
        QFETCH(QString, selected);

        // The clipboard holds "99" before each row, so a paste triggered by any of the keys would
        // show up in the compared text.
        QGuiApplication::clipboard()->setText(QStringLiteral("99"));
        ControlWindow<ZelTextHost> w;
        prepareNumeric(w, text, decimals, caret);
        // The keys go to the window's native handle and reach whichever widget has the focus, here
        // the box.
        QTest::keySequence(w.handle(), keys);

        QCOMPARE(w.host->text(), expected);
        if (!selected.isNull())
            QCOMPARE(textBox(w.host)->selectedText(), selected);
    }

    void plainBoxTakesEveryCharacter()
    {
        // An empty Text property gives a plain box. It accepts a minus, letters and several
        // points, with no numeric rule.
        ControlWindow<ZelTextHost> w({{QStringLiteral("Text"), QString()}});
        w.type(QStringLiteral("-ab.1.2"));
        QCOMPARE(w.host->text(), QStringLiteral("-ab.1.2"));
    }

    void textFromElsewhereMeetsTheKeyRules_data()
    {
        QTest::addColumn<bool>("numeric");
        // A dropped text is judged whole; a committed one is judged character by character.
        // Compare the "-5" and "3a-4" rows.
        QTest::addColumn<bool>("dropped"); // else committed by an input method
        QTest::addColumn<QString>("arriving");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dead key then e") << true << false << QStringLiteral("é") << "12";
        QTest::newRow("input method letters") << true << false << "abc" << "12";
        // The minus is refused and the 5 is taken, so the commit is split per character: "12"
        // becomes "125".
        QTest::newRow("input method minus five") << true << false << "-5" << "125";
        // Digits from another script are refused, like letters.
        QTest::newRow("input method Devanagari digits") << true << false << QStringLiteral("१२") << "12";
        // Any bad character refuses the whole drop, so none of "3a-4" lands.
        QTest::newRow("dropped text: refused whole") << true << true << "3a-4" << "12";
        QTest::newRow("dropped digits") << true << true << "34" << "1234";
        // A plain box takes characters outside the Basic Multilingual Plane, stored as surrogate
        // pairs, along with accented ones.
        QTest::newRow("plain box, input method") << false << false << QStringLiteral("é𐐨") << QStringLiteral("12é𐐨");
        QTest::newRow("plain box, dropped") << false << true << "a b" << "12a b";
    }

    void textFromElsewhereMeetsTheKeyRules()
    {
        QFETCH(bool, numeric);
        QFETCH(bool, dropped);
        QFETCH(QString, arriving);
        QFETCH(QString, expected);
        ControlWindow<ZelTextHost> w({{QStringLiteral("Text"), QStringLiteral("12")}, {QStringLiteral("IsNumeric"), numeric}});
        QLineEdit *box = textBox(w.host);
        // Caret after "12", so typed or committed text is appended.
        w.key(Qt::Key_End);

        if (dropped)
            w.drop(box, QPoint(box->width() - 4, box->height() / 2), arriving);
        else
            w.commit(arriving);

        QCOMPARE(w.host->text(), expected);
    }

    // The standard editing keys work in every box, numeric or not; what they put in meets the
    // box's rule as a whole.
    void editKeys_data()
    {
        QTest::addColumn<bool>("numeric");
        // Numeric boxes hold "0" once numeric mode is on. The re-entry below selects it, so the
        // first typed digit replaces it.
        QTest::addColumn<QString>("typed"); // into the box, which held "0" (numeric) or nothing
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("then"); // typed after the keys
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("clipboard"); // "25" before the keys

        // Select all and type: "1500" is replaced by "2000", and the clipboard keeps its "25".
        QTest::newRow("numeric: select all, type over") << true << "1500" << QKeySequence(QKeySequence::SelectAll) << "2000" << "2000" << "25";
        QTest::newRow("numeric: copy") << true << "1500" << QKeySequence("Ctrl+A, Ctrl+C") << "" << "1500" << "1500";
        // Cutting everything from a numeric box leaves "0", not an empty box (see
        // emptiedNumericBoxShowsSelectedZeroAndChangesTwice).
        QTest::newRow("numeric: cut") << true << "1500" << QKeySequence("Ctrl+A, Ctrl+X") << "" << "0" << "1500";
        QTest::newRow("numeric: paste over all") << true << "1500" << QKeySequence("Ctrl+A, Ctrl+V") << "" << "25" << "25";
        // "1." with the caret at the end, plus the pasted "25", makes "1.25", which fits two
        // decimals.
        QTest::newRow("numeric: paste at the caret") << true << "1." << QKeySequence(QKeySequence::Paste) << "" << "1.25" << "25";
        // Undo after typing 9 over the selection brings "1500" back.
        QTest::newRow("numeric: undo") << true << "1500" << QKeySequence("Ctrl+A, 9, Ctrl+Z") << "" << "1500" << "25";
        QTest::newRow("plain: select all, type over") << false << "Rent" << QKeySequence(QKeySequence::SelectAll) << "Tax" << "Tax" << "25";
        // Cut empties the box and fills the clipboard; each paste appends "Rent" again.
        QTest::newRow("plain: cut, paste twice") << false << "Rent" << QKeySequence("Ctrl+A, Ctrl+X, Ctrl+V, Ctrl+V") << "" << "RentRent" << "Rent";
    }

    void editKeys()
    {
        QFETCH(bool, numeric);
        QFETCH(QString, typed);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, then);
        ControlWindow<ZelTextHost> w({{QStringLiteral("Text"), QString()}});
        if (numeric) {
            w.host->setNumeric(true);
            w.host->setDecimalPlaces(2);
            // Re-entering the box selects the "0" written by setNumeric, so typing replaces it
            // rather than giving "01500".
            w.tabOutAndBack();
        }
        // Set after the setup and before typing, so the clipboard column shows whether copy or cut
        // replaced "25".
        QGuiApplication::clipboard()->setText(QStringLiteral("25"));
        w.type(typed);
        QTest::keySequence(w.handle(), keys);
        w.type(then);
        // QTEST fetches the named column of the current row itself, so "expected" and "clipboard"
        // need no QFETCH.
        QTEST(w.host->text(), "expected");
        QTEST(QGuiApplication::clipboard()->text(), "clipboard");
    }

    // What the user puts into a numeric box is taken or refused whole, however it arrives; the
    // host hears of each refusal once the key or paste is done.
    void numericEditsTakenOrRefused_data()
    {
        QTest::addColumn<QString>("how"); // "paste", "drop", "type", "input method"
        QTest::addColumn<QString>("arriving");
        QTest::addColumn<QString>("expected");
        // Each entry is the candidate text that was refused, as passed by the host's refused
        // signal.
        QTest::addColumn<QStringList>("refused");

        // "-50" pasted after "12" gives the candidate "12-50". It is refused whole, and the text
        // stays "12".
        QTest::newRow("pasted minus") << "paste" << "-50" << "12" << QStringList{"12-50"};
        QTest::newRow("pasted exponent") << "paste" << "1e5" << "12" << QStringList{"121e5"};
        QTest::newRow("pasted two points") << "paste" << "..5" << "12" << QStringList{"12..5"};
        // ".999" would give three decimals where DecimalPlaces is 2, so the paste is refused.
        QTest::newRow("pasted three decimals") << "paste" << ".999" << "12" << QStringList{"12.999"};
        // Pasted grouping commas are accepted: "12" plus ",345.5" gives "12,345.5", with no
        // refusal.
        QTest::newRow("pasted grouped") << "paste" << ",345.5" << "12,345.5" << QStringList{};
        // The candidate reported is "123 4": the line break reaches the rule as a space.
        QTest::newRow("pasted over a line break") << "paste" << "3\n4" << "12" << QStringList{"123 4"};
        // Typed keys are judged one at a time: "e" is refused with candidate "12e", then "5" is
        // taken, giving "125".
        QTest::newRow("typed exponent") << "type" << "e5" << "125" << QStringList{"12e"};
        QTest::newRow("typed two points") << "type" << "..5" << "12.5" << QStringList{"12.."};
        // ".3" and "4" fill the two decimals, then "5" is refused as "12.345".
        QTest::newRow("typed third decimal") << "type" << ".345" << "12.34" << QStringList{"12.345"};
        QTest::newRow("input method minus five") << "input method" << "-5" << "125" << QStringList{"12-"};
        QTest::newRow("dropped") << "drop" << "3a-4" << "12" << QStringList{"123a-4"};
    }

    void numericEditsTakenOrRefused()
    {
        QFETCH(QString, how);
        QFETCH(QString, arriving);
        ControlWindow<ZelTextHost> w({{QStringLiteral("Text"), QStringLiteral("12")},
                                      {QStringLiteral("IsNumeric"), true},
                                      {QStringLiteral("DecimalPlaces"), 2}});
        QStringList refused;
        // Collects every refused candidate in order. Using the host as context ties the connection
        // to its lifetime.
        connect(w.host, &ZelTextHost::refused, w.host, [&](const QString &text) { refused << text; });
        QLineEdit *box = textBox(w.host);
        // Caret after "12", so each arrival is added at the end.
        w.key(Qt::Key_End);

        if (how == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(arriving);
            w.key(Qt::Key_V, Qt::ControlModifier);
        } else if (how == QLatin1String("drop")) {
            w.drop(box, QPoint(box->width() - 4, box->height() / 2), arriving);
        } else if (how == QLatin1String("type")) {
            w.type(arriving);
        } else {
            // Every "how" other than paste, drop and type is treated as an input-method commit.
            w.commit(arriving);
        }

        QTEST(w.host->text(), "expected");
        QTEST(refused, "refused");
    }

    void hostRefusesThroughValidate()
    {
        ControlWindow<ZelTextHost> w({{QStringLiteral("Text"), QString()}});
        QStringList offered;
        // validate gives each candidate and a cancel flag by reference. Setting cancel refuses the
        // edit, here for anything longer than 3 characters.
        connect(w.host, &ZelTextHost::validate, w.host, [&](const QString &text, bool &cancel) {
            offered << text;
            cancel = text.size() > 3;
        });
        QSignalSpy refused(w.host, &ZelTextHost::refused);
        w.type(QStringLiteral("abcd"));
        QCOMPARE(w.host->text(), QStringLiteral("abc"));
        // Every candidate is offered, including the refused "abcd".
        QCOMPARE(offered, QStringList({"a", "ab", "abc", "abcd"}));
        // A cancel from validate also raises refused, once, carrying the refused candidate.
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("abcd"));
        // A write of the program's is no edit of the user's.
        w.host->setText(QStringLiteral("longer"));
        // setText by the program does not go through validate, so the count stays at 4.
        QCOMPARE(offered.size(), 4);
    }

    // A click into a number box that has the focus already, beside its right-aligned text, selects
    // it: the digits typed next replace the number instead of being put before it.
    void clickBesideANumberSelectsIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QString>("expected");
        QTest::newRow("suggested number") << "1002" << true << "7";
        QTest::newRow("zero") << "0" << true << "7";
        QTest::newRow("plain box: caret where clicked") << "1002" << false << "10027";
    }

    void clickBesideANumberSelectsIt()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        // Alignment 1 for the numeric rows gives the right-aligned number the click test needs;
        // plain rows use 0.
        ControlWindow<ZelTextHost> w({{QStringLiteral("Text"), text}, {QStringLiteral("IsNumeric"), numeric},
                                      {QStringLiteral("Alignment"), numeric ? 1 : 0}});
        QLineEdit *box = textBox(w.host);
        // The box has the focus on construction, so the click lands in an already focused box and
        // is not a focus entry.
        QVERIFY(box->hasFocus());
        // Left of the right-aligned number; right of the left-aligned text.
        const QPoint beside(numeric ? 8 : box->width() - 8, box->height() / 2);
        // The numeric rows click 8 pixels from the left edge, the plain row 8 pixels from the
        // right edge, away from the text each time.
        QTest::mouseClick(box, Qt::LeftButton, {}, beside);
        // Numeric rows expect "7": the click selected the number. The plain row expects "10027":
        // the caret went to the end.
        w.type(QStringLiteral("7"));
        QTEST(w.host->text(), "expected");
    }

    void messageWindowKeepsTheCaret()
    {
        ControlWindow<ZelTextHost> w({{QStringLiteral("Text"), QStringLiteral("12")}, {QStringLiteral("IsNumeric"), true}});
        w.key(Qt::Key_End);
        // A message box takes the window and gives it back: the box was not entered again.
        QWidget message;
        message.show();
        // Activating another top-level widget and then this window again stands in for a message
        // box taking and returning the window.
        QApplication::setActiveWindow(&message);
        QApplication::setActiveWindow(w.window.get());
        QVERIFY(textBox(w.host)->hasFocus());
        w.type(QStringLiteral("3"));
        // Had re-activation selected the whole text, typing 3 would give "3". Instead the caret
        // stayed at the end, giving "123".
        QCOMPARE(w.host->text(), QStringLiteral("123"));
    }

    void maxLengthLimitsOnlyTheUser()
    {
        // Loaded with the limit first, then the longer text: the text stays whole.
        ControlWindow<ZelTextHost> w({{QStringLiteral("MaxLength"), 5}, {QStringLiteral("Text"), QStringLiteral("123456789")}});
        QCOMPARE(w.host->text(), QStringLiteral("123456789"));
        w.host->setText(QStringLiteral("abcdefgh"));
        QCOMPARE(w.host->text(), QStringLiteral("abcdefgh"));

        w.host->setText(QString());
        // User typing stops at five characters: "1234567" leaves "12345".
        w.type(QStringLiteral("1234567"));
        QCOMPARE(w.host->text(), QStringLiteral("12345"));
        // An input-method commit is held to the same limit.
        w.commit(QStringLiteral("6"));
        QCOMPARE(w.host->text(), QStringLiteral("12345"));
        // The limit is saved unchanged.
        QCOMPARE(w.host->saveProperties().value(QStringLiteral("MaxLength")).toInt(), 5);
    }

    void everyTextWriteRaisesChange()
    {
        ControlWindow<ZelTextHost> w({{QStringLiteral("Text"), QStringLiteral("0")}});
        QSignalSpy changes(w.host, &ZelTextHost::changed);
        // Writing the same "0" still raises changed.
        w.host->setText(QStringLiteral("0"));
        QCOMPARE(changes.count(), 1);
        // Turning numeric on writes "0" again, raising a second change.
        w.host->setNumeric(true); // writes "0" over "0"
        QCOMPARE(changes.count(), 2);
    }

    void failingChangeHandlerIsReported()
    {
        ControlWindow<ZelTextHost> w({{QStringLiteral("Text"), QString()}});
        // The handler throws pq::Error. The host is expected to report it as a warning and keep
        // the edit.
        connect(w.host, &ZelTextHost::changed, w.host, [] { throw pq::Error(QStringLiteral("no such currency")); });
        // The test fails if no warning matching this pattern is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("handler failed: no such currency")));
        w.type(QStringLiteral("a"));
        QCOMPARE(w.host->text(), QStringLiteral("a"));
    }

    void emptiedNumericBoxShowsSelectedZeroAndChangesTwice()
    {
        ControlWindow<ZelTextHost> w;
        // "5" with the whole text selected, so Backspace empties the box.
        prepareNumeric(w, QStringLiteral("5"), 2, -1);
        QStringList seen;
        connect(w.host, &ZelTextHost::changed, w.host, [&] { seen << w.host->text(); });

        w.key(Qt::Key_Backspace);

        // Emptying a numeric box yields "0", and changed fires twice, both times with "0" already
        // in place.
        QCOMPARE(seen, QStringList({QStringLiteral("0"), QStringLiteral("0")}));
        // The "0" is left selected, so the next digit replaces it: typing 8 gives "8", not "08".
        QCOMPARE(textBox(w.host)->selectedText(), QStringLiteral("0"));
        w.type(QStringLiteral("8"));
        QCOMPARE(w.host->text(), QStringLiteral("8"));
    }

    void writingIsNumeric()
    {
        ControlWindow<ZelTextHost> w({{QStringLiteral("Text"), QStringLiteral("abc")}});
        // Turning numeric on replaces non-numeric "abc" with "0" and sets alignment 1.
        w.host->setNumeric(true);
        QCOMPARE(w.host->text(), QStringLiteral("0"));
        QCOMPARE(w.host->alignment(), 1);
        // Turning numeric off restores neither the text nor the alignment.
        w.host->setNumeric(false);
        QCOMPARE(w.host->text(), QStringLiteral("0"));
        QCOMPARE(w.host->alignment(), 1);

        // A program's write is not filtered.
        w.host->setNumeric(true);
        // A program write into a numeric box is kept as given, letters and all.
        w.host->setText(QStringLiteral("abc"));
        QCOMPARE(w.host->text(), QStringLiteral("abc"));
    }

    void enterMovesToNextControl_data()
    {
        QTest::addColumn<bool>("numeric");
        QTest::newRow("plain") << false;
        QTest::newRow("numeric") << true;
    }

    void enterMovesToNextControl()
    {
        QFETCH(bool, numeric);
        ControlWindow<ZelTextHost> w({{QStringLiteral("Text"), QStringLiteral("12")}, {QStringLiteral("IsNumeric"), numeric}});
        QVERIFY(textBox(w.host)->hasFocus());
        // Return is tested in both modes.
        w.key(Qt::Key_Return);
        // QTRY_VERIFY polls, in case the focus move is delivered later than the key.
        QTRY_VERIFY(w.next->hasFocus());
        // Return leaves the text as it was.
        QCOMPARE(w.host->text(), QStringLiteral("12"));
    }

    void focusSelectsWholeText()
    {
        ControlWindow<ZelTextHost> w({{QStringLiteral("Text"), QStringLiteral("Rupees")}});
        // Entering by Tab selects the whole text, starting at 0.
        w.tabOutAndBack();
        QVERIFY(textBox(w.host)->hasFocus());
        QCOMPARE(textBox(w.host)->selectedText(), QStringLiteral("Rupees"));
        QCOMPARE(textBox(w.host)->selectionStart(), 0);
    }

    void trimmedReading_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("replaceText");
        QTest::newRow("trimmed") << "  ab c  " << true << "ab c" << "ab c";
        QTest::newRow("untrimmed") << "  ab c  " << false << "  ab c  " << "ab c";
        // Only spaces are trimmed; the tabs at each end stay.
        QTest::newRow("only spaces go") << "\tab \t " << true << "\tab \t" << "\tab \t";
        // replaceText doubles each apostrophe.
        QTest::newRow("apostrophes doubled") << " Arc's shop's " << true << "Arc's shop's" << "Arc''s shop''s";
        // replaceText is trimmed even with IsTrim off; only text() keeps the outer spaces.
        QTest::newRow("apostrophes doubled, untrimmed") << " Arc's shop's " << false << " Arc's shop's " << "Arc''s shop''s";
    }

    void trimmedReading()
    {
        QFETCH(QString, raw);
        QFETCH(bool, trim);
        QFETCH(QString, text);
        QFETCH(QString, replaceText);
        ControlWindow<ZelTextHost> w({{QStringLiteral("IsTrim"), trim}});
        w.host->setText(raw);
        QCOMPARE(w.host->text(), text);
        QCOMPARE(w.host->replaceText(), replaceText);
    }

    void upperCaseFirstLetter_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("word") << "rupees" << "Rupees";
        // A digit first is left as it is.
        QTest::newRow("digit first") << "1abc" << "1abc";
        QTest::newRow("empty") << "" << "";
        // The first character is a surrogate pair. It is uppercased as one code point, not as two
        // separate code units.
        QTest::newRow("outside the basic plane") << QStringLiteral("𐐨x") << QStringLiteral("𐐀x");
    }

    void upperCaseFirstLetter()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        ControlWindow<ZelTextHost> w;
        QCOMPARE(w.host->upperCaseFirstLetter(input), output);
    }

    void resize()
    {
        ControlWindow<ZelTextHost> w;
        QLineEdit *box = textBox(w.host);

        // Arguments are left, top, width and height in twips; 600 twips of height becomes the
        // host's pixel height.
        w.host->setGeometryTwips(150, 150, 3000, 600);
        QCOMPARE(w.host->height(), pq::twips::toPixelsY(600));
        // The box fills the host's width and sits 2 pixels shorter than the host.
        QCOMPARE(box->geometry(), QRect(0, 0, w.host->width(), w.host->height() - 2));

        // Lower than a line of text: the control grows back to hold the box.
        w.host->setGeometryTwips(150, 150, 3000, 60);
        // 60 twips is below a line of text, so the box keeps its minimum height and the host takes
        // that plus the same 2 pixels.
        QCOMPARE(box->height(), box->minimumHeight());
        QCOMPARE(w.host->height(), box->minimumHeight() + 2);

        // Under 20 twips the box is left as it was.
        w.host->setGeometryTwips(150, 150, 3000, 315);
        const QRect before = box->geometry();
        // A 15-twip width, and then a 15-twip height, leave the box exactly at its earlier
        // geometry.
        w.host->setGeometryTwips(150, 150, 15, 315);
        QCOMPARE(box->geometry(), before);
        w.host->setGeometryTwips(150, 150, 3000, 15);
        QCOMPARE(box->geometry(), before);
    }

    void savedSettingsRoundTrip()
    {
        ControlWindow<ZelTextHost> w;
        // Loaded from an empty bag, every value is its default and nothing is saved.
        QCOMPARE(w.host->saveProperties(), PropertyBag());

        w.host->setNumeric(true);
        w.host->setTrim(false);
        w.host->setDecimalPlaces(2);
        w.host->setBackColor(0x0000FF);
        const PropertyBag saved = w.host->saveProperties();
        // QStringList comparison is order-sensitive, so this checks the saved order too. Alignment
        // and Text appear because setNumeric wrote "0" and alignment 1.
        QCOMPARE(saved.keys(), QStringList({"Alignment", "BackColor", "Text", "IsNumeric", "IsTrim", "DecimalPlaces"}));

        // A second host built from the saved bag must read back each value and save an equal bag.
        ZelTextHost copy(w.window.get(), saved);
        QCOMPARE(copy.text(), QStringLiteral("0"));
        QCOMPARE(copy.alignment(), 1);
        QCOMPARE(copy.isNumeric(), true);
        QCOMPARE(copy.isTrim(), false);
        QCOMPARE(copy.decimalPlaces(), 2);
        QCOMPARE(copy.backColor(), 0x0000FFu);
        QCOMPARE(copy.saveProperties(), saved);
    }

    void loadingNumericKeepsSavedTextAndAlignment()
    {
        // Loading IsNumeric true with an empty Text keeps the empty text and alignment 0.
        // setNumeric at runtime would write "0" and alignment 1.
        ControlWindow<ZelTextHost> w({{QStringLiteral("Text"), QString()}, {QStringLiteral("IsNumeric"), true}});
        QCOMPARE(w.host->text(), QString());
        QCOMPARE(w.host->alignment(), 0);
    }

    void freshInstanceIsUntrimmed()
    {
        // A host created from the ProgId with no parent and no bag, read through the IsTrim
        // dispid.
        pq::activex::ControlHost fresh(QString::fromLatin1(pq::zeltext::ProgId), nullptr, std::nullopt);
        QCOMPARE(fresh.get(pq::zeltext::dispid::IsTrim).toBool(), false);
    }

    void ambientFontIsTheDefault()
    {
        QWidget form;
        QFont font(QStringLiteral("Liberation Serif"), 13);
        form.setFont(font);
        // Created on a form with its own font and no Font property, so the control takes the
        // form's font.
        ZelTextHost box(&form, QRect(0, 0, 2000, 315));
        QCOMPARE(box.controlFont(), font);
        // The form's font is not saved as a Font property.
        QVERIFY(!box.saveProperties().contains(QStringLiteral("Font")));

        QFont other(QStringLiteral("Liberation Sans"), 9);
        box.setControlFont(other);
        // A font set on the control is saved and read back equal.
        QCOMPARE(box.saveProperties().value(QStringLiteral("Font")).value<QFont>(), other);
    }

    void propertyChangedNotice()
    {
        ControlWindow<ZelTextHost> w;
        QSignalSpy spy(w.host, &ZelTextHost::propertyChanged);
        w.host->setBackColor(0x80000005);
        w.host->setText(QStringLiteral("x"));
        // One notice per write.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("BackColor"));
        // The BackColor write names its property; the text write carries an empty name.
        QCOMPARE(spy.at(1).at(0).toString(), QString());
    }

    void refusedValues_data()
    {
        QTest::addColumn<int>("dispId");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("code");
        // Each row writes a bad value by dispid through put and expects pq::Error carrying the
        // listed code.
        QTest::newRow("alignment out of range") << int(pq::zeltext::dispid::Alignment) << QVariant(5) << 380;
        QTest::newRow("decimals overflow") << int(pq::zeltext::dispid::DecimalPlaces) << QVariant(40000) << 6;
        QTest::newRow("not a number") << int(pq::zeltext::dispid::MaxLength) << QVariant(QStringLiteral("many")) << 13;
        QTest::newRow("no such colour") << int(pq::zeltext::dispid::BackColor) << QVariant(0x81000000u) << 380;
    }

    void refusedValues()
    {
        QFETCH(int, dispId);
        QFETCH(QVariant, value);
        QFETCH(int, code);
        ControlWindow<ZelTextHost> w;
        try {
            w.host->put(dispId, value);
            // Reached only if put returned without throwing.
            QFAIL("the write was accepted");
        } catch (const pq::Error &e) {
            QCOMPARE(e.code(), code);
        }
    }
};

// QTEST_MAIN builds the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestZelText)
#include "tst_zeltext.moc"
