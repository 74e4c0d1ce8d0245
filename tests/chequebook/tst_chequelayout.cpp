// The cheque layout's rules without widgets: ruler snapping, the refresh, drops, the sizing
// handles, and the layout columns read from and written to a real Bank_Master table.

#include "LayoutFixtures.h"
#include "TempDatabase.h"

#include "chequebook/ChequeLayout.h"
#include "chequebook/DesignerModel.h"
#include "chequebook/LayoutRecord.h"
#include "chequebook/RulerGrid.h"
#include "chequebook/SizingHandles.h"
#include "data/Schema.h"
#include "data/Statements.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QtTest>

using namespace pq;
using namespace pq::chequebook;
using Item = DesignerItem;

// Registers the rectangle, item and optional item types with Qt's meta-type system so the
// data-driven tests below can carry them in QTest columns and read them back with QFETCH.
Q_DECLARE_METATYPE(pq::chequebook::TwipRect)
Q_DECLARE_METATYPE(pq::chequebook::DesignerItem)
Q_DECLARE_METATYPE(std::optional<pq::chequebook::DesignerItem>)

class TestChequeLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void markAt_data();
    void markAt();
    void markAtOverflow();

    void refreshDerivesCompanionsBarsAndGuides();
    void refreshStopsAtNegativeBar_data();
    void refreshStopsAtNegativeBar();

    void drop_data();
    void drop();

    void handlesLoadOnceAndSurroundTheElement();
    void resizeByHandle_data();
    void resizeByHandle();
    void resizeIgnoresStillPointerAndOtherButtons();
    void edgeFollowsPointerGradually();

    void newBankStoresDefaults();
    void loadAndStoreRoundTrip();
    void loadStopsAtEmptyColumn();
    void loadRefusesEndLeftOfStart();
    void readNumberRefusesText();
    void loadByBankId();

private:
    // Inserts a Bank_Master row with the given name and the home currency, lets the caller write
    // more columns before the row is saved, and returns the BankId the saved row carries.
    int addBank(const QString &name, const std::function<void(db::Recordset &)> &fill);

    // Owns the temporary database for the whole run. It is created in initTestCase and released in
    // cleanupTestCase.
    std::unique_ptr<TempDatabase> m_db;
    // One connection is shared by every test, so banks added by one test stay in the table for the
    // tests after it. The tests therefore find their rows by the id addBank returns, not by
    // position.
    db::Connection m_cn;
};

void TestChequeLayout::initTestCase()
{
    // The database must exist before the connection below can open on its connection string.
    m_db = std::make_unique<TempDatabase>();
    m_cn.open(m_db->connectionString());
}

void TestChequeLayout::cleanupTestCase()
{
    // Closes the connection before the temporary database is released, the reverse of the order in
    // initTestCase.
    m_cn.close();
    m_db.reset();
}

int TestChequeLayout::addBank(const QString &name, const std::function<void(db::Recordset &)> &fill)
{
    db::Recordset rs;
    // The row is added through the bank list statement's recordset, so that statement has to
    // return every column written here and the BankId read back at the end.
    rs.open(m_cn, data::Statements::bankList());
    rs.addNew();
    rs.setValue(QStringLiteral("BankName"), name);
    rs.setValue(QStringLiteral("CurrencyId"), data::HomeCurrencyId);
    // fill runs after the name and currency are set, so it may overwrite either. It runs before
    // update, so whatever it writes is saved with the row.
    fill(rs);
    rs.update();
    // BankId is read only after update has stored the row.
    return rs.value(QStringLiteral("BankId")).toInt();
}

// ---- ruler grid ----------------------------------------------------------------------------

void TestChequeLayout::markAt_data()
{
    // Each row pairs a twip position with the ruler mark it snaps to, at 49 twips a mark. For
    // example, 1000 twips is 20.41 marks and rounds to 20, while 1005 is 20.51 marks and rounds to
    // 21.
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("mark");
    QTest::newRow("below a half") << 1000.0 << 20;
    QTest::newRow("above a half") << 1005.0 << 21;
    // Exact halves go to the even mark rather than away from zero. 1004.5 is 20.5 marks and goes
    // down to 20; 1053.5 is 21.5 marks and goes up to 22.
    QTest::newRow("half to even, down") << 1004.5 << 20; // 20.5
    QTest::newRow("half to even, up") << 1053.5 << 22;   // 21.5
    QTest::newRow("exact mark") << 1029.0 << 21;
    // The same rule holds below zero: -24.5 is -0.5 marks and becomes 0, and -73.5 is -1.5 marks
    // and becomes -2.
    QTest::newRow("minus half to zero") << -24.5 << 0;
    QTest::newRow("minus one and a half") << -73.5 << -2;
    // These are the two guides' design places, which the refresh test expects as marks 217 and 89.
    QTest::newRow("design vertical guide") << 10620.0 << 217;
    QTest::newRow("design horizontal guide") << 4380.0 << 89;
}

void TestChequeLayout::markAt()
{
    QFETCH(double, twips);
    QFETCH(int, mark);
    // The result is compared as an int, whatever integer type markAt returns.
    QCOMPARE(int(RulerGrid::markAt(twips)), mark);
}

void TestChequeLayout::markAtOverflow()
{
    // 32767 marks of 49 twips, the largest signed 16-bit value, is still returned.
    QCOMPARE(int(RulerGrid::markAt(32767.0 * 49)), 32767);
    // This position is 32768.5 marks, which rounds to 32768, one past that range, so markAt is
    // expected to throw Error.
    QVERIFY_THROWS_EXCEPTION(Error, RulerGrid::markAt(32767.5 * 49 + 49));
    // The readout writes the x and y marks after "x:" and "y:" with no padding; negative and zero
    // marks print as plain numbers.
    QCOMPARE(RulerGrid::readout(20, 35), QStringLiteral("x:20 y:35"));
    QCOMPARE(RulerGrid::readout(-3, 0), QStringLiteral("x:-3 y:0"));
}

// ---- refresh -------------------------------------------------------------------------------

void TestChequeLayout::refreshDerivesCompanionsBarsAndGuides()
{
    // The anchors are moved before a single refresh, so each derived rectangle checked below can
    // be traced back to one anchor.
    DesignerModel m;
    m.setLeft(Item::Amount, 5000);
    m.setTop(Item::Amount, 1700);
    m.setLeft(Item::Pay1, 2000);
    m.setLeft(Item::Rupees1, 1500);
    m.setTop(Item::Rupees2, 1900);
    m.setLeft(Item::RightBar, 8000);
    m.setTop(Item::RightBar, 700); // a dropped bar's other coordinate is lost
    m.setTop(Item::BottomBar, 3000);
    m.setLeft(Item::BottomBar, 55);
    // Every derivation checked below happens in this one call. Before it, the companions, bars and
    // guides still hold whatever the setters left.
    m.refreshCheque();

    // The currency sign sits just left of the amount, at 5000 - 435 = 4545. It takes the amount's
    // top, 1700, and is 435 by 285.
    QCOMPARE(m.rect(Item::CurrSign), (TwipRect{4545, 1700, 435, 285}));
    // The payee prefix follows the payee line only across, 435 left of its left edge of 2000. It
    // keeps its own top, 480.
    QCOMPARE(m.rect(Item::PayPre), (TwipRect{2000 - 435, 480, 435, 255}));
    // The currency-in-words prefix works the same way: 795 wide, ending at the line's left of
    // 1500, so 705.
    QCOMPARE(m.rect(Item::RupeesPre), (TwipRect{1500 - 795, 1380, 795, 195}));
    // The issue element takes its top, 1900, from the second words line.
    QCOMPARE(m.rect(Item::Issue).top, 1900.0f);
    // The picture runs from the origin to the right bar's left of 8000 and the bottom bar's top of
    // 3000.
    QCOMPARE(m.rect(Item::Picture), (TwipRect{0, 0, 8000, 3000}));
    // The right bar is stretched over the picture's height from top 0, so the 700 set above is
    // gone.
    QCOMPARE(m.rect(Item::RightBar), (TwipRect{8000, 0, 45, 3000}));
    // Likewise, the bottom bar's left of 55 is reset to 0, and its width becomes the picture's
    // 8000.
    QCOMPARE(m.rect(Item::BottomBar), (TwipRect{0, 3000, 8000, 45}));
    // Design places 10620 and 4380 snap to 217 and 89 marks of 49 twips.
    QCOMPARE(m.rect(Item::VerticalGuide), (TwipRect{10633, -2280, 50, 15105}));
    // The guides start outside the picture, at top -2280 and left -660. Their lengths of 15105 and
    // 20655 are not derived from the picture's size.
    QCOMPARE(m.rect(Item::HorizontalGuide), (TwipRect{-660, 4361, 20655, 50}));
    // The readout reports the marks the guides snapped to: x from the vertical guide and y from
    // the horizontal one.
    QCOMPARE(m.readout(), QStringLiteral("x:217 y:89"));

    // This moves only each guide's starting coordinate to 0.
    m.startGuidesAtEdges();
    QCOMPARE(m.rect(Item::VerticalGuide).top, 0.0f);
    QCOMPARE(m.rect(Item::HorizontalGuide).left, 0.0f);
}

void TestChequeLayout::refreshStopsAtNegativeBar_data()
{
    // Each row makes one of the two bars negative, the coordinate the refresh reads from it.
    QTest::addColumn<Item>("bar");
    QTest::newRow("bottom bar above the top") << Item::BottomBar;
    QTest::newRow("right bar left of the edge") << Item::RightBar;
}

void TestChequeLayout::refreshStopsAtNegativeBar()
{
    QFETCH(Item, bar);
    DesignerModel m;
    // A first refresh that succeeds fixes the picture and readout, which a failing refresh must
    // then leave as they are.
    m.refreshCheque();
    const TwipRect picture = m.rect(Item::Picture);
    const QString readout = m.readout();
    m.setLeft(Item::Amount, 5000);
    if (bar == Item::BottomBar)
        m.setTop(bar, -30);
    else
        m.setLeft(bar, -30);
    // The guide is set to an unsnapped 1000, so any snapping step that ran would be visible.
    m.setLeft(Item::VerticalGuide, 1000);

    // The failing refresh runs twice. This shows that a failure leaves the model in a state where
    // the next refresh fails the same way and changes nothing more.
    for (int twice = 0; twice < 2; ++twice) {
        QVERIFY_THROWS_EXCEPTION(Error, m.refreshCheque());
        // The picture keeps the size from the first refresh, because the refresh stops at the
        // bars, before the picture is derived from them.
        QCOMPARE(m.rect(Item::Picture), picture);
        QCOMPARE(m.rect(Item::CurrSign).left, 4545.0f); // steps before the bars are done
        QCOMPARE(m.rect(Item::VerticalGuide).left, 1000.0f); // steps after them are not
        QCOMPARE(m.readout(), readout);
    }
    // Only the right bar's left was made negative; its top is expected to remain 0 after the
    // failures.
    if (bar == Item::RightBar)
        QCOMPARE(m.rect(Item::RightBar).top, 0.0f);
}

// ---- drops ---------------------------------------------------------------------------------

void TestChequeLayout::drop_data()
{
    // source is the dragged item. target is the item under the pointer, or empty for the bare
    // area. pointer is the drop point, relative to the target. grab is the point within the source
    // where it was held. handled is what drop returns.
    QTest::addColumn<Item>("source");
    QTest::addColumn<std::optional<Item>>("target");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QPointF>("grab");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<TwipRect>("expected");

    // An empty optional stands for a drop on the area outside any item.
    const std::optional<Item> area;
    // The bar's left becomes pointer minus grab: 8020 - 20 = 8000. Its top and height follow the
    // picture, so the grab's y of 300 plays no part.
    QTest::newRow("right bar on picture") << Item::RightBar << std::optional(Item::Picture)
                                          << QPointF(8020, 1500) << QPointF(20, 300) << true
                                          << TwipRect{8000, 0, 45, 3430};
    // On itself, the pointer is relative to the bar, so its new top is 3430 + 30 - 15 = 3445. Its
    // left stays 0 and its width stays the picture's 10290.
    QTest::newRow("bottom bar on itself") << Item::BottomBar << std::optional(Item::BottomBar)
                                          << QPointF(4000, 30) << QPointF(2000, 15) << true
                                          << TwipRect{0, 3445, 10290, 45};
    // On the area, the pointer is taken as it is. With grab 0, the bar's left becomes 10700.
    QTest::newRow("right bar on area") << Item::RightBar << area << QPointF(10700, 4000)
                                       << QPointF(0, 0) << true << TwipRect{10700, 0, 45, 3430};
    // Drops onto an element, the readout or a companion are refused. drop returns false, and the
    // bar keeps its default place at 10290.
    QTest::newRow("right bar on element") << Item::RightBar << std::optional(Item::Pay1)
                                          << QPointF(100, 100) << QPointF(0, 0) << false
                                          << TwipRect{10290, 0, 45, 3430};
    QTest::newRow("right bar on readout") << Item::RightBar << std::optional(Item::Readout)
                                          << QPointF(10, 10) << QPointF(0, 0) << false
                                          << TwipRect{10290, 0, 45, 3430};
    QTest::newRow("right bar on companion") << Item::RightBar << std::optional(Item::PayPre)
                                            << QPointF(10, 10) << QPointF(0, 0) << false
                                            << TwipRect{10290, 0, 45, 3430};
    // A dropped guide is snapped: 1010 - 10 = 1000 twips is 20 marks, so it is placed at 20 × 49 =
    // 980.
    QTest::newRow("guide on picture at 1000")
        << Item::VerticalGuide << std::optional(Item::Picture) << QPointF(1010, 500)
        << QPointF(10, 700) << true << TwipRect{980, -2280, 50, 15105};
    // Here 1015 - 10 = 1005 twips rounds to 21 marks, giving 1029. The guide's top and height
    // ignore the pointer's y.
    QTest::newRow("guide on picture at 1005")
        << Item::VerticalGuide << std::optional(Item::Picture) << QPointF(1015, 500)
        << QPointF(10, 700) << true << TwipRect{1029, -2280, 50, 15105};
    // On the other guide the pointer is relative to that guide: its left -660 is added.
    QTest::newRow("guide on the other guide")
        << Item::VerticalGuide << std::optional(Item::HorizontalGuide) << QPointF(2670, 20)
        << QPointF(10, 700) << true << TwipRect{2009, -2280, 50, 15105};
    // 3381 is 69 marks of 49 twips, placed near the picture's bottom of 3430. The pointer's y of
    // 5000 is not used.
    QTest::newRow("horizontal guide on area goes to the bottom edge")
        << Item::HorizontalGuide << area << QPointF(3000, 5000) << QPointF(100, 20) << true
        << TwipRect{-660, 3381, 20655, 50};
    // With this pointer and grab, the guide stays where the refresh placed it, at 10633.
    QTest::newRow("vertical guide on area keeps its left")
        << Item::VerticalGuide << area << QPointF(300, 5000) << QPointF(10, 20) << true
        << TwipRect{10633, -2280, 50, 15105};
}

void TestChequeLayout::drop()
{
    QFETCH(Item, source);
    QFETCH(std::optional<Item>, target);
    QFETCH(QPointF, pointer);
    QFETCH(QPointF, grab);
    QFETCH(bool, handled);
    QFETCH(TwipRect, expected);

    // The model is cleared and then refreshed, so every row starts from the default layout with a
    // 10290 by 3430 picture.
    DesignerModel m;
    LayoutRecord::clear(m);
    m.refreshCheque();
    // A copy of the whole model is kept to compare against after the drop.
    const DesignerModel before = m;
    // drop takes the pointer and the grab as four separate float coordinates.
    QCOMPARE(m.drop(source, target, float(pointer.x()), float(pointer.y()), float(grab.x()),
                    float(grab.y())),
             handled);
    QCOMPARE(m.rect(source), expected);
    // A refused drop must not move the picture either.
    if (!handled)
        QCOMPARE(m.rect(Item::Picture), before.rect(Item::Picture));
}

// ---- sizing handles ------------------------------------------------------------------------

void TestChequeLayout::handlesLoadOnceAndSurroundTheElement()
{
    // A fresh model already counts one loaded handle, index 0, and that handle is hidden.
    DesignerModel m;
    SizingHandles handles;
    QCOMPARE(m.loadedHandles(), 1);
    QVERIFY(!m.isHandleVisible(0));

    // The element is 1000 by 300 at 1000,200. The handles placed around it are 90 twips wide.
    m.move(Item::Payes, {1000, 200, 1000, 300});
    // Attaching loads eight more handles, numbered 1 to 8.
    handles.attach(m, Item::Payes);
    QCOMPARE(m.loadedHandles(), 9);
    // The handles run clockwise from the top centre, then the centre. Left and top handles sit 90
    // outside the edge (910, 110). Right and bottom handles start on the edge (2000, 500). Middle
    // handles are centred, at 1000 + 500 - 45 = 1455 and 200 + 150 - 45 = 305.
    const QList<QPointF> expected{{1455, 110}, {2000, 110}, {2000, 305}, {2000, 500},
                                  {1455, 500}, {910, 500},  {910, 305},  {1455, 305}};
    for (int i = 1; i <= 8; ++i) {
        QVERIFY(m.isHandleVisible(i));
        QCOMPARE(QPointF(m.handle(i).left, m.handle(i).top), expected[i - 1]);
        QCOMPARE(m.handle(i).width, 90.0f);
    }
    // Handle 0 stays hidden while the others show.
    QVERIFY(!m.isHandleVisible(0));

    // Halves are not rounded.
    m.move(Item::Date, {3001, 601, 1001, 31});
    // Attaching to a second element reuses the loaded handles instead of loading more, and makes
    // that element the current one.
    handles.attach(m, Item::Date);
    QCOMPARE(m.loadedHandles(), 9);
    QCOMPARE(handles.currentElement(), std::optional(Item::Date));
    // The centre handle's left is 3001 + 1001 / 2 - 45 = 3456.5 and its top is 601 + 31 / 2 - 45 =
    // 571.5, both kept as fractions.
    QCOMPARE(m.handle(8).left, 3001 + 500.5f - 45);
    QCOMPARE(m.handle(8).top, 601 + 15.5f - 45);
}

void TestChequeLayout::resizeByHandle_data()
{
    // index names the dragged handle, numbered as in the test above.
    QTest::addColumn<int>("index");
    QTest::addColumn<QPointF>("offset"); // pointer minus grab point, in the handle's pixels
    QTest::addColumn<TwipRect>("expected");

    // The element starts at 1000,1000 2000x300.
    QTest::newRow("1 up grows upwards") << 1 << QPointF(7, -40) << TwipRect{1000, 960, 2000, 340};
    // Handle 2 takes both offsets. A dy of -40 raises the top to 960 and adds 40 to the height; a
    // dx of 30 widens the element to 2030.
    QTest::newRow("2") << 2 << QPointF(30, -40) << TwipRect{1000, 960, 2030, 340};
    // Handle 3 takes only the x offset: -50 gives a width of 1950, and the y offset of 9 is
    // ignored.
    QTest::newRow("3 narrower") << 3 << QPointF(-50, 9) << TwipRect{1000, 1000, 1950, 300};
    // Handle 4 widens by dx and grows taller by dy without moving the top-left corner.
    QTest::newRow("4") << 4 << QPointF(30, 40) << TwipRect{1000, 1000, 2030, 340};
    // Handle 5 takes only dy: 300 - 100 gives a height of 200, and the x offset of 6 is ignored.
    QTest::newRow("5") << 5 << QPointF(6, -100) << TwipRect{1000, 1000, 2000, 200};
    // Handle 6 moves the left edge by dx, giving left 970 and width 2030, and grows taller by dy.
    QTest::newRow("6") << 6 << QPointF(-30, 40) << TwipRect{970, 1000, 2030, 340};
    // Handle 7 works like handle 6 but leaves the height alone.
    QTest::newRow("7 left widens") << 7 << QPointF(-30, 40) << TwipRect{970, 1000, 2030, 300};
    // Handle 8 moves the element by both offsets without resizing it.
    QTest::newRow("8 moves only") << 8 << QPointF(-30, 40) << TwipRect{970, 1040, 2000, 300};
    // A height of exactly 0 is accepted.
    QTest::newRow("height to 0") << 5 << QPointF(0, -300) << TwipRect{1000, 1000, 2000, 0};
    // A negative size is refused: whole for one move, alone for a single size.
    QTest::newRow("4 past the top refused whole") << 4 << QPointF(30, -301)
                                                  << TwipRect{1000, 1000, 2000, 300};
    // Dragging the top handle 301 down would leave a height of -1, so nothing changes.
    QTest::newRow("1 past the bottom refused") << 1 << QPointF(0, 301) << TwipRect{1000, 1000, 2000, 300};
    // A dx of -2001 would leave a width of -1, so the width stays 2000.
    QTest::newRow("3 past the left refused") << 3 << QPointF(-2001, 0) << TwipRect{1000, 1000, 2000, 300};
    // The left handle moved by 2001 still moves the left edge to 3001, while the width of -1 that
    // would follow is refused.
    QTest::newRow("7 past the right moves the left edge anyway")
        << 7 << QPointF(2001, 0) << TwipRect{3001, 1000, 2000, 300};
    // Only handles 1 to 8 resize; index 9 changes nothing.
    QTest::newRow("no such handle") << 9 << QPointF(30, 30) << TwipRect{1000, 1000, 2000, 300};
}

void TestChequeLayout::resizeByHandle()
{
    QFETCH(int, index);
    QFETCH(QPointF, offset);
    QFETCH(TwipRect, expected);

    DesignerModel m;
    SizingHandles handles;
    m.move(Item::Pay1, {1000, 1000, 2000, 300});
    handles.attach(m, Item::Pay1);
    // The grab point is where the handle was pressed, 3,3 in its own pixels. The pointer passed
    // below is the grab point plus the row's offset.
    handles.setGrab(3, 3);
    // Only the left button, held on its own, counts as a drag.
    handles.resizeByHandle(m, index, Qt::LeftButton, float(3 + offset.x()), float(3 + offset.y()));
    QCOMPARE(m.rect(Item::Pay1), expected);
    // The handles follow the element as it now is.
    QCOMPARE(m.handle(4).left, expected.right());
    // The bottom-right handle's top sits on the new bottom edge, as its left sits on the new right
    // edge.
    QCOMPARE(m.handle(4).top, expected.bottom());
}

void TestChequeLayout::resizeIgnoresStillPointerAndOtherButtons()
{
    DesignerModel m;
    SizingHandles handles;
    const TwipRect start{1000, 1000, 2000, 300};
    m.move(Item::Pay1, start);
    handles.attach(m, Item::Pay1);
    handles.setGrab(3, 3);

    // The right button on its own, or held together with the left one, resizes nothing.
    handles.resizeByHandle(m, 3, Qt::RightButton, 40, 3);
    handles.resizeByHandle(m, 3, Qt::LeftButton | Qt::RightButton, 40, 3);
    QCOMPARE(m.rect(Item::Pay1), start);

    // The pointer is 40 - 3 = 37 pixels from the grab point, so the width grows by 37 twips.
    handles.resizeByHandle(m, 3, Qt::LeftButton, 40, 3);
    QCOMPARE(m.rect(Item::Pay1).width, 2037.0f);
    // Less than a pixel from the last step: nothing, however far from the grab point.
    handles.resizeByHandle(m, 3, Qt::LeftButton, 40.5f, 3.9f);
    // The width is unchanged because the pointer moved less than a pixel since the last step.
    QCOMPARE(m.rect(Item::Pay1).width, 2037.0f);
    // One pixel further counts, and adds the whole 41 - 3 = 38 on top of 2037, giving 2075. Each
    // step adds the distance from the grab point, not the change since the previous step.
    handles.resizeByHandle(m, 3, Qt::LeftButton, 41, 3);
    QCOMPARE(m.rect(Item::Pay1).width, 2075.0f);
}

void TestChequeLayout::edgeFollowsPointerGradually()
{
    // Each step moves the edge by the pointer's distance from the grab point in twips, one per
    // pixel: a pointer held 40 pixels right of the grab point keeps widening by 40 per move.
    DesignerModel m;
    // The handles are attached to a 2000-wide payee line and grabbed at 3,3.
    SizingHandles handles;
    m.move(Item::Pay1, {1000, 1000, 2000, 300});
    handles.attach(m, Item::Pay1);
    handles.setGrab(3, 3);
    float width = 2000;
    // Even as the pointer moves back from 43 to 41, each step still adds 40, 39 and then 38. The
    // widths grow to 2040, 2079 and 2117.
    for (float x : {43.0f, 42.0f, 41.0f}) {
        handles.resizeByHandle(m, 3, Qt::LeftButton, x, 3);
        width += x - 3;
        QCOMPARE(m.rect(Item::Pay1).width, width);
    }
}

// ---- the layout record ---------------------------------------------------------------------

void TestChequeLayout::newBankStoresDefaults()
{
    DesignerModel m;
    m.setWidth(Item::Pay2, 300); // sizes from before are overwritten for the lines
    // clear writes the default layout into the model, replacing the 300 width set above.
    LayoutRecord::clear(m);
    QCOMPARE(m.rect(Item::Picture).width, 10410.0f); // until the refresh follows the bar
    m.refreshCheque();

    // The defaults are written into the new bank's row from inside addBank, before the row is
    // saved.
    const int id = addBank(QStringLiteral("New"), [&](db::Recordset &rs) { LayoutRecord::store(m, rs); });
    db::Recordset rs;
    rs.open(m_cn, data::Statements::bankById(id));
    // The row is read back through a fresh recordset on the saved row, not the one that wrote it.
    const ChequeLayout stored = ChequeLayout::fromRecord(rs);
    QCOMPARE(stored, ChequeLayout::defaults());
    // 10290 and 3430 are the picture's size after the refresh, not the 10410 width that clear
    // left.
    QCOMPARE(stored.chequeWidth, 10290.0f);
    QCOMPARE(stored.chequeHeight, 3430.0f);
    // Each of the four lines is stored with an end x of 7000.
    for (LayoutItem line : {LayoutItem::Pay1, LayoutItem::Pay2, LayoutItem::Rupees1, LayoutItem::Rupees2})
        QCOMPARE(stored[line].endX, 7000.0f);
    // Items other than lines are compared with only their start x and y.
    QCOMPARE(stored[LayoutItem::NonNegotiable], (ItemPlace{1000, 2050}));
    // A new bank's four printer offset columns are saved as 0.
    for (const char *drift : {"DriftXLandscape", "DriftYLandscape", "DriftXPortrait", "DriftYPortrait"})
        QCOMPARE(rs.value(QLatin1String(drift)), QVariant(0));
}

void TestChequeLayout::loadAndStoreRoundTrip()
{
    // Fractions and numbers that are no multiple of a pixel come back as they were.
    ChequeLayout layout = ChequeLayout::defaults();
    layout.chequeWidth = 9876.5f;
    layout.chequeHeight = 3210.25f;
    // Each item gets distinct fractional coordinates: item 0 at 100.25, 33.75 and item 1 at 200.5,
    // 67.5. Lines also get an end 4321.5 past their start.
    for (int i = 0; i < LayoutItemCount; ++i) {
        ItemPlace &p = layout.items[size_t(i)];
        p.startX = 100.25f * float(i + 1);
        p.startY = 33.75f * float(i + 1);
        if (ChequeLayout::isLine(LayoutItem(i)))
            p.endX = p.startX + 4321.5f;
    }
    const int id = addBank(QStringLiteral("Kept"), [&](db::Recordset &rs) {
        // writeLayout puts 7 into the offsets, as the landscape x check below shows. The portrait
        // y offset is then overwritten with -3, so two offsets differ.
        writeLayout(rs, layout, 7);
        rs.setValue(QStringLiteral("DriftYPortrait"), -3);
    });

    db::Recordset rs;
    rs.open(m_cn, data::Statements::bankById(id));
    DesignerModel m;
    // Clearing gives the model the defaults first; load then overwrites them from the row.
    LayoutRecord::clear(m);
    LayoutRecord::load(rs, m);
    // The refresh derives the picture's width from the loaded right bar, so the stored 9876.5
    // comes back.
    m.refreshCheque();
    QCOMPARE(m.rect(Item::Picture).width, 9876.5f);
    // A line's width in the model is its stored end minus its start, here 4321.5.
    QCOMPARE(m.rect(Item::Pay1).width, layout[LayoutItem::Pay1].endX - layout[LayoutItem::Pay1].startX);
    // The model is stored into the same recordset and saved. The row is then reopened to read what
    // the table now holds.
    LayoutRecord::store(m, rs);
    rs.update();

    rs.open(m_cn, data::Statements::bankById(id));
    QCOMPARE(ChequeLayout::fromRecord(rs), layout);
    // The bank's printer offsets are its own: saving keeps them.
    QCOMPARE(rs.value(QStringLiteral("DriftXLandscape")), QVariant(7));
    QCOMPARE(rs.value(QStringLiteral("DriftYPortrait")), QVariant(-3));
}

void TestChequeLayout::loadStopsAtEmptyColumn()
{
    const int id = addBank(QStringLiteral("Holes"), [&](db::Recordset &rs) {
        DesignerModel moved;
        // Every layout element is moved to left 500, so values that were loaded can be told apart
        // from the defaults.
        for (int i = 0; i < LayoutItemCount; ++i)
            moved.setLeft(DesignerModel::element(LayoutItem(i)), 500);
        moved.refreshCheque();
        LayoutRecord::store(moved, rs);
        // The bearer's top column is emptied after the layout is stored and before the row is
        // saved.
        rs.setValue(QStringLiteral("BarrerStartY"), QVariant());
    });
    db::Recordset rs;
    rs.open(m_cn, data::Statements::bankById(id));
    DesignerModel m;
    LayoutRecord::clear(m);
    // A try block is used instead of QVERIFY_THROWS_EXCEPTION so the test can read the error's
    // description.
    try {
        LayoutRecord::load(rs, m);
        QFAIL("an empty column was loaded");
    } catch (const Error &e) {
        // The description names the empty column.
        QVERIFY2(e.description().contains(QStringLiteral("BarrerStartY")), qPrintable(e.description()));
    }
    // Loaded up to the bearer's left edge; the rest keep their defaults.
    QCOMPARE(m.rect(Item::Pay2).left, 500.0f);
    // The bearer's left was read before its empty top, so it is 500, while its top keeps the
    // default 1150.
    QCOMPARE(m.rect(Item::Barrer).left, 500.0f);
    QCOMPARE(m.rect(Item::Barrer).top, 1150.0f);
    // The amount is read after the bearer, so it keeps its default left of 8000.
    QCOMPARE(m.rect(Item::Amount).left, 8000.0f);
    // Reading the whole layout from the same row fails as well.
    QVERIFY_THROWS_EXCEPTION(Error, ChequeLayout::fromRecord(rs));
}

void TestChequeLayout::loadRefusesEndLeftOfStart()
{
    const int id = addBank(QStringLiteral("Backwards"), [&](db::Recordset &rs) {
        DesignerModel defaults;
        LayoutRecord::clear(defaults);
        // A valid default layout is written, with only the second payee line's end then set one
        // twip left of its start.
        defaults.refreshCheque();
        LayoutRecord::store(defaults, rs);
        rs.setValue(QStringLiteral("Pay2StartX"), 3000);
        rs.setValue(QStringLiteral("Pay2EndX"), 2999);
    });
    db::Recordset rs;
    rs.open(m_cn, data::Statements::bankById(id));
    DesignerModel m;
    LayoutRecord::clear(m);
    // load throws on the backwards line.
    QVERIFY_THROWS_EXCEPTION(Error, LayoutRecord::load(rs, m));
    QCOMPARE(m.rect(Item::Pay2).left, 3000.0f); // the left edge is set before the width
    // The width keeps the default 6000, because the end that would give the new width is refused.
    QCOMPARE(m.rect(Item::Pay2).width, 6000.0f);
    // Items after Pay2, such as the bearer, are not loaded and keep their default left of 8000.
    QCOMPARE(m.rect(Item::Barrer).left, 8000.0f);
}

void TestChequeLayout::readNumberRefusesText()
{
    // A column without a declared type can hold text.
    db::Recordset rs;
    // An in-memory recordset with one untyped column lets a string stand where the layout expects
    // a number.
    rs.openInMemory({{QStringLiteral("ChequeWidth"), db::FieldType::Variant}});
    rs.addNew();
    rs.setValue(QStringLiteral("ChequeWidth"), QStringLiteral("wide"));
    rs.update();
    try {
        ChequeLayout::readNumber(rs, QStringLiteral("ChequeWidth"));
        QFAIL("text was read as a number");
    } catch (const Error &e) {
        // The error names the column that held the text.
        QVERIFY(e.description().contains(QStringLiteral("ChequeWidth")));
    }
    // Text that reads as a number is accepted and converted, here to 8000.5.
    rs.setValue(QStringLiteral("ChequeWidth"), QStringLiteral("8000.5"));
    QCOMPARE(ChequeLayout::readNumber(rs, QStringLiteral("ChequeWidth")), 8000.5f);
}

void TestChequeLayout::loadByBankId()
{
    // The payee line is moved to 2000 and widened to 5500, so its stored end is 7500.
    DesignerModel m;
    LayoutRecord::clear(m);
    m.setLeft(Item::Pay1, 2000);
    m.setWidth(Item::Pay1, 5500);
    m.refreshCheque();
    // A bank with the default layout is stored first, so load has to pick the right row by its id.
    addBank(QStringLiteral("Other"), [&](db::Recordset &rs) {
        DesignerModel d;
        LayoutRecord::clear(d);
        d.refreshCheque();
        LayoutRecord::store(d, rs);
    });
    const int id = addBank(QStringLiteral("Moved"), [&](db::Recordset &rs) { LayoutRecord::store(m, rs); });

    const std::optional<ChequeLayout> layout = ChequeLayout::load(m_cn, id);
    QVERIFY(layout);
    // The place is start 2000, default top 500 and end 2000 + 5500 = 7500.
    QCOMPARE((*layout)[LayoutItem::Pay1], (ItemPlace{2000, 500, 7500}));
    // An id 100 past the newest bank matches no row and gives no layout.
    QVERIFY(!ChequeLayout::load(m_cn, id + 100));
}

// The test works only on the model and the database, so it runs without a widget application.
QTEST_GUILESS_MAIN(TestChequeLayout)
#include "tst_chequelayout.moc"
