#include "ControlWindow.h"
#include "controls/fillcombo/AutoComboInterface.h"
#include "controls/host/AutoComboHost.h"
#include "platform/core/Error.h"
#include "platform/ui/Twips.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

using pq::activex::PropertyBag;
using pq::controls::AutoComboHost;

namespace {

const PropertyBag emptyText{{QStringLiteral("Text"), QString()}};

// The window with the three banks in the box, in this order, with ids 1 to 3.
struct BankList : ControlWindow<AutoComboHost>
{
    explicit BankList(bool freeTyping = false) : ControlWindow(emptyText)
    {
        host->setAutoFillOpt(freeTyping);
        host->clear();
        host->addItem(QStringLiteral("Bank of Ames"), 1);
        host->addItem(QStringLiteral("Bank of Iris"), 2);
        host->addItem(QStringLiteral("Cedar Bank"), 3);
    }
    QComboBox *box() const { return host->controlWidget()->findChild<QComboBox *>(); }
};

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

class TestAutoCombo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { prepareControlTests(); }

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

        w.type(first);
        QCOMPARE(w.host->text(), QStringLiteral("Bank of Ames"));
        QCOMPARE(w.host->selText(), QStringLiteral("ank of Ames"));
        QCOMPARE(w.host->listIndex(), 0);

        w.type(QStringLiteral("ank of i"));
        QCOMPARE(w.host->text(), QStringLiteral("Bank of Iris"));
        QCOMPARE(w.host->selText(), QStringLiteral("ris"));
        QCOMPARE(w.host->listIndex(), 1);
        QCOMPARE(w.host->isDroppedDown(), !freeTyping);
    }

    void typingOverTextSelectedOnEntry()
    {
        BankList w;
        w.host->goToItem(1);
        w.next->setFocus();
        QTest::keyClick(w.handle(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(w.host->selText(), QStringLiteral("Bank of Ames"));

        // The list opens on the first key; the selection still starts at 0.
        w.type(QStringLiteral("c"));
        QCOMPARE(w.host->text(), QStringLiteral("Cedar Bank"));
        QCOMPARE(w.host->selText(), QStringLiteral("edar Bank"));
    }

    void unmatchedCharacter_data()
    {
        QTest::addColumn<bool>("freeTyping");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("open");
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
        QCOMPARE(w.box()->view()->isVisible(), open);
    }

    void backspaceAfterCompletion()
    {
        BankList w;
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
        QTest::newRow("restricted") << false;
        QTest::newRow("free") << true;
    }

    void enterMovesToNextControl()
    {
        QFETCH(bool, freeTyping);
        BankList w(freeTyping);
        QList<int> pressed;
        connect(w.host, &AutoComboHost::keyPress, w.host, [&](int &keyAscii) {
            pressed << keyAscii;
            QVERIFY(!w.next->hasFocus());
        });
        w.type(QStringLiteral("c"));
        w.key(Qt::Key_Return);
        QCOMPARE(pressed, QList<int>({0, 13}));
        QTRY_VERIFY(w.next->hasFocus());
        QVERIFY(!w.host->isDroppedDown());
        QCOMPARE(w.host->text(), QStringLiteral("Cedar Bank"));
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
        BankList w(true);
        connect(w.host, &AutoComboHost::keyPress, w.host, [&](int &keyAscii) {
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
        QSignalSpy clicks(w.host, &AutoComboHost::clicked);

        w.host->goToItem(id);

        QCOMPARE(w.host->listIndex(), index);
        QCOMPARE(clicks.count(), 0);
    }

    void selectedItemId_data()
    {
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QString>("text");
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
        QCOMPARE(errorCode([&] { w.host->addItem(QStringLiteral("USD"), id); }), 13);
        QCOMPARE(w.host->listCount(), 1);
        w.host->setListIndex(0);
        QCOMPARE(w.host->id(), QStringLiteral("0"));
    }

    void idWithNothingSelected()
    {
        BankList w;
        QCOMPARE(w.host->listIndex(), -1);
        QCOMPARE(errorCode([&] { (void)w.host->id(); }), 381);
    }

    void trimmedReading()
    {
        ControlWindow<AutoComboHost> w(emptyText);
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
        QTest::newRow("widest item 300 pixels") << 25 << 0 << false << 320;
        QTest::newRow("opened by the user") << 25 << 0 << true << 320;
        QTest::newRow("already wider") << 25 << 600 << false << 600;
        QTest::newRow("no wider than the screen less 20") << 70 << 0 << false << 780;
    }

    void listFittedWhenOpened()
    {
        QFETCH(int, widestChars);
        QFETCH(int, preset);
        QFETCH(bool, byUser);
        QFETCH(int, expected);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().width(), 800);
        BankList w;
        QFont mono(QStringLiteral("Liberation Mono"));
        mono.setPixelSize(20);
        QCOMPARE(QFontMetrics(mono).horizontalAdvance(QStringLiteral("MMMMM")), 60);
        w.host->setControlFont(mono);
        w.host->setGeometryTwips(150, 150, pq::twips::fromPixelsX(100), 315);
        w.host->addItem(QString(widestChars, QLatin1Char('M')), 4);
        if (preset)
            w.host->setDropDownWidth(preset);

        if (byUser)
            w.key(Qt::Key_F4);
        else
            w.host->setDroppedDown(true);

        QVERIFY(w.host->isDroppedDown());
        QCOMPARE(w.host->dropDownWidth(), expected);
        QCOMPARE(w.box()->view()->window()->width(), expected);
    }

    void listNeverNarrowerThanBox()
    {
        BankList w;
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
        w.type(QStringLiteral("b"));
        QSignalSpy clicks(w.host, &AutoComboHost::clicked);
        QList<int> released;
        connect(w.host, &AutoComboHost::keyUp, w.host, [&](int &keyCode, int &) { released << keyCode; });

        w.key(Qt::Key_Down); // the list is open: the arrow still moves the box's selection

        QCOMPARE(w.host->listIndex(), 1);
        QCOMPARE(w.host->text(), QStringLiteral("Bank of Iris"));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(released, QList<int>({40}));
    }

    void focusSignalsIgnoreTheOpenList()
    {
        BankList w;
        w.next->setFocus();
        QSignalSpy got(w.host, &AutoComboHost::gotFocus);
        QSignalSpy lost(w.host, &AutoComboHost::lostFocus);
        w.host->setFocus();
        w.type(QStringLiteral("b")); // opens the list, which takes the keyboard
        QVERIFY(w.host->isDroppedDown());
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

        w.host->setAutoFillOpt(true);
        w.host->setListIndex(1);
        w.host->setLocked(true);
        w.host->setBackColor(0x00FF00);
        const PropertyBag saved = w.host->saveProperties();
        QCOMPARE(saved.keys(), QStringList({"BackColor", "Sorted", "FontName", "FontSize", "Text", "ListIndex",
                                            "List0", "SelStart", "Locked", "AutoFillOpt"}));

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
