// The layout designer under real mouse events, in a plain window laid out like the cheque book
// form: bars and guide lines dragged and dropped, elements picked and changed by their handles.

#include "DesignerMouse.h"
#include "LayoutFixtures.h"

#include "chequebook/Ruler.h"
#include "chequebook/SizingHandles.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace pq::chequebook;
using namespace designer_mouse;
using Item = DesignerItem;

// Drives the layout designer with simulated mouse presses, moves and releases, then checks the
// twip rectangles in its model against the pixel geometry of its child widgets and the text of its
// readout label. init gives every test a new host window holding a designer, a horizontal and a
// vertical ruler, a SizingHandles object the designer is built on, and a spy on the designer's
// failed signal; cleanup tears these down in dependency order. The data-driven tests feed rows
// from their _data functions, and this metatype declaration is what lets DesignerItem be a QTest
// column type.
Q_DECLARE_METATYPE(pq::chequebook::DesignerItem)

class TestLayoutDesigner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithGuidesOnTheGrid();
    void pictureLiesBehindEverything();
    void rightBarSetsTheChequeWidth();
    void guideSnapsToTheRulerGrid_data();
    void guideSnapsToTheRulerGrid();
    void dropsThatChangeNothing_data();
    void dropsThatChangeNothing();
    void horizontalGuideBelowThePictureGoesToTheBottomEdge();
    void barAtNegativePlaceIsRefused();

    void pressingAnElementAttachesTheHandles();
    void handleDrag_data();
    void handleDrag();
    void companionsCatchUpAtMouseUp();
    void edgeFollowsThePointerGradually();
    void disabledDesignerIgnoresTheMouse();

private:
    // Parent of the designer and both rulers, so deleting it in cleanup destroys all of them.
    QWidget *m_host = nullptr;
    LayoutDesigner *m_designer = nullptr;
    Ruler *m_horizontalRuler = nullptr;
    // The designer is constructed from a reference to this object, so it must be created before
    // the designer and destroyed after it.
    std::unique_ptr<SizingHandles> m_handles;
    // Counts emissions of the designer's failed signal; the tests compare the count before and
    // after each drag.
    std::unique_ptr<QSignalSpy> m_failures;
};

void TestLayoutDesigner::init()
{
    using pq::twips::toPixelsX;
    using pq::twips::toPixelsY;
    // Created before the designer, which is constructed from a reference to it.
    m_handles = std::make_unique<SizingHandles>();
    m_host = new QWidget;
    m_host->resize(toPixelsX(11190), toPixelsY(7140));
    m_designer = new LayoutDesigner(*m_handles, m_host);
    m_designer->setGeometry(toPixelsX(360), toPixelsY(1800), toPixelsX(10815), toPixelsY(5295));
    m_horizontalRuler = new Ruler(Qt::Horizontal, 0, m_host);
    // Starts at the same 360 twips across as the designer, so a ruler mark and a guide line up
    // when their host x values match.
    m_horizontalRuler->setGeometry(toPixelsX(360), toPixelsY(1500), toPixelsX(10815), toPixelsY(330));
    auto *vertical = new Ruler(Qt::Vertical, 10, m_host);
    vertical->setGeometry(toPixelsX(60), toPixelsY(1790), toPixelsX(300), toPixelsY(5295));
    // Made before the loading calls below, so any failure they emit is counted; the tests that
    // expect a count of 0 therefore also show that the load emitted none.
    m_failures = std::make_unique<QSignalSpy>(m_designer, &LayoutDesigner::failed);

    // As the form loads a new bank.
    m_designer->clearLayout();
    m_designer->refreshCheque();
    m_designer->startGuidesAtEdges();
    m_host->show();
    // Tests use childAt, isVisible and mouse events, which need the window actually shown and
    // exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
}

void TestLayoutDesigner::cleanup()
{
    // Dropped while the designer still exists, then the host (and the designer with it), and the
    // handles last because the designer refers to them.
    m_failures.reset();
    delete m_host;
    m_handles.reset();
}

// Checks the state left by init: the guides sit on marks 217 and 89, the right bar sits against
// the picture, and no handles are attached yet.
void TestLayoutDesigner::startsWithGuidesOnTheGrid()
{
    const DesignerModel &m = m_designer->model();
    QCOMPARE(m.rect(Item::VerticalGuide), (TwipRect{10633, 0, 50, 15105}));
    QCOMPARE(m.rect(Item::HorizontalGuide), (TwipRect{0, 4361, 20655, 50}));
    auto *readout = m_designer->findChild<QLabel *>(QStringLiteral("lblMessage"));
    QCOMPARE(readout->text(), QStringLiteral("x:217 y:89"));
    QCOMPARE(m_designer->widget(Item::Picture)->geometry(), pixelRect({0, 0, 10290, 3430}));
    QCOMPARE(m_designer->widget(Item::RightBar)->geometry(), pixelRect({10290, 0, 45, 3430}));
    QVERIFY(!m_designer->accountNoBox()->isVisible());
    QVERIFY(!m_designer->widget(Item::CurrSign)->isVisible());
    QVERIFY(!m_designer->handleWidget(0)->isVisible());
    // Only handle 0 exists before an element is pressed; the others are null until then.
    QVERIFY(!m_designer->handleWidget(1));
}

void TestLayoutDesigner::pictureLiesBehindEverything()
{
    // Every element on the cheque is drawn over the picture and is what the pointer finds there.
    for (int i = 0; i < DesignerItemCount; ++i) {
        QWidget *w = m_designer->widget(Item(i));
        // The picture is skipped, as are hidden items such as the currency sign and account box.
        if (Item(i) == Item::Picture || !w->isVisible())
            continue;
        const QPoint centre = w->geometry().center();
        // Only centres that fall on the picture are checked; there, childAt must find the item
        // itself, which proves it is stacked above the picture.
        if (m_designer->widget(Item::Picture)->geometry().contains(centre))
            QCOMPARE(m_designer->childAt(centre), w);
    }
    // The test expects no element over twip (5000, 3200), so the pointer finds the picture there.
    QCOMPARE(m_designer->childAt(pixelAt(5000, 3200)), m_designer->widget(Item::Picture));
}

void TestLayoutDesigner::rightBarSetsTheChequeWidth()
{
    QWidget *bar = m_designer->widget(Item::RightBar);
    // Grabbed 1 pixel (5 twips) right of its edge; dropped so that the edge lands at 8000.
    drag(m_designer, bar, QPoint(1, 100), pixelAt(8005, 2900));
    const DesignerModel &m = m_designer->model();
    // The drop y of 2900 is ignored and the top stays 0.
    QCOMPARE(m.rect(Item::RightBar), (TwipRect{8000, 0, 45, 3430})); // the vertical part is lost
    QCOMPARE(m.rect(Item::Picture), (TwipRect{0, 0, 8000, 3430}));
    // The bottom bar's width follows the right bar's left, as the picture's width does.
    QCOMPARE(m.rect(Item::BottomBar).width, 8000.0f);
    QCOMPARE(m_designer->widget(Item::Picture)->width(), pq::twips::toPixelsX(8000));
    QCOMPARE(bar->geometry(), pixelRect({8000, 0, 45, 3430}));
    QCOMPARE(m_failures->count(), 0);

    // Dropped on itself it moves by the pointer's travel within it: 5 pixels, 25 twips.
    drag(m_designer, bar, QPoint(1, 100), onDesigner(m_designer, bar, QPoint(6, 100)));
    QCOMPARE(m.rect(Item::Picture).width, 8025.0f);
}

void TestLayoutDesigner::guideSnapsToTheRulerGrid_data()
{
    // landing is the twip x where the guide's left would be before snapping; snapped is where the
    // model puts it.
    QTest::addColumn<int>("landing");
    QTest::addColumn<float>("snapped");
    QTest::addColumn<QString>("readout");
    // Each snapped left is the mark times 49: 20 × 49 = 980 and 21 × 49 = 1029. Since 1000 is 20
    // from 980 and 29 from 1029 it goes down to mark 20, while 1005 is 25 from 980 and 24 from
    // 1029, so it goes up to mark 21.
    QTest::newRow("1000") << 1000 << 980.0f << QStringLiteral("x:20 y:89");
    QTest::newRow("1005") << 1005 << 1029.0f << QStringLiteral("x:21 y:89");
}

void TestLayoutDesigner::guideSnapsToTheRulerGrid()
{
    QFETCH(int, landing);
    QFETCH(float, snapped);
    QFETCH(QString, readout);
    QWidget *guide = m_designer->widget(Item::VerticalGuide);
    // Grabbed 2 pixels (10 twips) inside, at the height of the grey area below the cheque.
    const QPoint grab = guide->mapFrom(m_designer, QPoint(guide->x() + 2, pixelAt(0, 4000).y()));
    // Adding the 10-twip grab offset puts the guide's left edge at landing before it snaps.
    drag(m_designer, guide, grab, pixelAt(landing + 10, 3200));

    QCOMPARE(m_designer->model().rect(Item::VerticalGuide).left, snapped);
    QCOMPARE(m_designer->findChild<QLabel *>(QStringLiteral("lblMessage"))->text(), readout);
    // The line stands on the ruler's numbered mark that the readout names.
    const int mark = readout.section(QLatin1Char(':'), 1).section(QLatin1Char(' '), 0, 0).toInt();
    // The designer and the ruler share an x in the host, so the guide's host x must equal the
    // ruler's x plus the mark's pixel offset.
    QCOMPARE(guide->mapTo(m_host, QPoint(0, 0)).x(), m_horizontalRuler->x() + m_horizontalRuler->markPixel(mark));
}

void TestLayoutDesigner::dropsThatChangeNothing_data()
{
    // where is a child object name found under the designer, or "ruler" for the host's horizontal
    // ruler.
    QTest::addColumn<Item>("dragged");
    QTest::addColumn<QString>("where");
    QTest::newRow("right bar on an element") << Item::RightBar << QStringLiteral("lblPay1");
    QTest::newRow("bottom bar on a companion") << Item::BottomBar << QStringLiteral("lblPayPre");
    QTest::newRow("guide on the readout") << Item::VerticalGuide << QStringLiteral("lblMessage");
    QTest::newRow("right bar on the ruler") << Item::RightBar << QStringLiteral("ruler");
    QTest::newRow("bottom bar on a handle") << Item::BottomBar << QStringLiteral("handle5");
}

void TestLayoutDesigner::dropsThatChangeNothing()
{
    QFETCH(Item, dragged);
    QFETCH(QString, where);
    // Selecting an element first creates the handles, so that the row dropping on handle5 has a
    // target.
    QTest::mouseClick(m_designer, Qt::LeftButton, {}, m_designer->widget(Item::Amount)->geometry().center());
    // The ruler is a child of the host, not of the designer, so findChild on the designer could
    // not reach it.
    QWidget *target = where == QLatin1String("ruler") ? static_cast<QWidget *>(m_horizontalRuler)
                                                     : m_designer->findChild<QWidget *>(where);
    QVERIFY(target);
    const DesignerModel before = m_designer->model();

    QWidget *item = m_designer->widget(dragged);
    // Guides are far larger than the designer (15105 twips tall against 5295), so the grab point
    // is the centre of the part that lies inside the designer, not the centre of the whole widget.
    const QPoint grab = item->mapFrom(m_designer, item->geometry().intersected(m_designer->rect()).center());
    // Mapped through global coordinates because the target may belong to the host, as the ruler
    // does.
    drag(m_designer, item, grab, m_designer->mapFromGlobal(target->mapToGlobal(target->rect().center())));
    QCOMPARE(m_designer->model().rect(dragged), before.rect(dragged));
    QCOMPARE(m_designer->model().rect(Item::Picture), before.rect(Item::Picture));
    QCOMPARE(m_failures->count(), 0);
}

void TestLayoutDesigner::horizontalGuideBelowThePictureGoesToTheBottomEdge()
{
    QWidget *guide = m_designer->widget(Item::HorizontalGuide);
    // Grabbed at twip y 4380, inside the guide's band from 4361 to 4411, and dropped well below
    // the picture's bottom at 3430.
    drag(m_designer, guide, guide->mapFrom(m_designer, pixelAt(3000, 4380)), pixelAt(5000, 4800));
    // 3430 - 50 = 3380 lies nearest to mark 69.
    QCOMPARE(m_designer->model().rect(Item::HorizontalGuide).top, 3381.0f);
    // The vertical guide is untouched, so x stays at mark 217.
    QCOMPARE(m_designer->model().readout(), QStringLiteral("x:217 y:69"));
}

void TestLayoutDesigner::barAtNegativePlaceIsRefused()
{
    QWidget *bar = m_designer->widget(Item::RightBar);
    // Grabbed 8 pixels (40 twips) right of its edge and dropped 2 pixels from the picture's left.
    drag(m_designer, bar, QPoint(8, 100), QPoint(2, pixelAt(0, 2900).y()));
    QCOMPARE(m_failures->count(), 1);
    QVERIFY(!m_failures->at(0).at(0).toString().isEmpty());
    // The model and the widget keep the refused place, but the picture keeps its old width of
    // 10290 and failed carries a non-empty message.
    QCOMPARE(m_designer->model().rect(Item::RightBar).left, -30.0f);
    QCOMPARE(m_designer->model().rect(Item::Picture).width, 10290.0f);
    QCOMPARE(bar->x(), pq::twips::toPixelsX(-30));

    // Every refresh fails the same way until the bar is moved back.
    m_designer->refreshCheque();
    QCOMPARE(m_failures->count(), 2);
    // Grabbed 2 pixels (10 twips) below its top and dropped at 3000, so the height becomes 3000 −
    // 10 = 2990, yet the drop still fails because the right bar is still at −30.
    drag(m_designer, m_designer->widget(Item::BottomBar), QPoint(400, 2), pixelAt(2000, 3000));
    QCOMPARE(m_failures->count(), 3);
    QCOMPARE(m_designer->model().rect(Item::Picture).height, 2990.0f); // the height comes first

    // Dropped at 9040 with the 40-twip offset, the edge lands at 9000; no new failure follows, and
    // the picture takes both the new width and the height set earlier.
    drag(m_designer, bar, QPoint(8, 100), pixelAt(9040, 2900));
    QCOMPARE(m_failures->count(), 3);
    QCOMPARE(m_designer->model().rect(Item::Picture), (TwipRect{0, 0, 9000, 2990}));
}

void TestLayoutDesigner::pressingAnElementAttachesTheHandles()
{
    QWidget *payes = m_designer->widget(Item::Payes);
    // A right-button press selects nothing and leaves handle 1 null.
    QTest::mouseClick(m_designer, Qt::RightButton, {}, payes->geometry().center());
    QVERIFY(!m_designer->handleWidget(1));

    QTest::mouseClick(m_designer, Qt::LeftButton, {}, payes->geometry().center());
    const QList<QWidget *> handles = m_designer->findChildren<QWidget *>(
        QRegularExpression(QStringLiteral("^handle\\d$")));
    // Names handle0 to handle8 match the pattern, so the 9 handles exist as children of the
    // designer.
    QCOMPARE(handles.size(), 9);
    const TwipRect r = m_designer->model().rect(Item::Payes);
    // Handles are 90 twips square; handle 4 has its top-left on the element's bottom-right corner.
    QCOMPARE(m_designer->handleWidget(4)->geometry(), pixelRect({r.right(), r.bottom(), 90, 90}));
    for (int i = 1; i <= 8; ++i)
        QVERIFY(m_designer->handleWidget(i)->isVisible());
    QCOMPARE(m_designer->handleWidget(8)->cursor().shape(), Qt::SizeAllCursor);
    QCOMPARE(m_designer->handleWidget(2)->cursor().shape(), Qt::SizeBDiagCursor);

    // In a text box the press also places the caret.
    QLineEdit *forBox = m_designer->forBox();
    // Pressed 2 pixels inside the box's left edge, at half its height.
    QTest::mouseClick(m_designer, Qt::LeftButton, {}, forBox->mapTo(m_designer, QPoint(2, forBox->height() / 2)));
    QCOMPARE(forBox->cursorPosition(), 0);
    const TwipRect f = m_designer->model().rect(Item::For);
    QCOMPARE(m_designer->handleWidget(7)->geometry(), pixelRect({f.left - 90, f.top + f.height / 2 - 45, 90, 90}));
    // Selecting another element moves the existing handles instead of adding more.
    QCOMPARE(m_designer->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^handle\\d$"))).size(), 9);
}

void TestLayoutDesigner::handleDrag_data()
{
    QTest::addColumn<Item>("element");
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPoint>("delta"); // pixels
    QTest::addColumn<Qt::MouseButton>("button");
    // change is added field by field to the rectangle the element had before the drag.
    QTest::addColumn<TwipRect>("change"); // in twips: left, top, width, height

    // One pixel of pointer travel moves the element by one twip, so a delta of (30, 20) gives a
    // change of {30, 20}.
    QTest::newRow("8 moves, size kept") << Item::Pay1 << 8 << QPoint(30, 20) << Qt::LeftButton
                                        << TwipRect{30, 20, 0, 0};
    // Handle 1 acts only vertically, so the 4-pixel sideways part is dropped; handle 7 below
    // ignores the vertical part in the same way.
    QTest::newRow("1 upwards grows upwards") << Item::Pay1 << 1 << QPoint(4, -40) << Qt::LeftButton
                                             << TwipRect{0, -40, 0, 40};
    QTest::newRow("7 to the left widens to the left") << Item::Pay1 << 7 << QPoint(-30, 6) << Qt::LeftButton
                                                      << TwipRect{-30, 0, 30, 0};
    QTest::newRow("6 left and down") << Item::Payes << 6 << QPoint(-30, 25) << Qt::LeftButton
                                     << TwipRect{-30, 0, 30, 25};
    // A drag by handle 4 that would cross the top changes nothing at all, while the rows after it
    // clamp at the edge instead.
    QTest::newRow("4 past the top refused whole") << Item::Payes << 4 << QPoint(10, -300) << Qt::LeftButton
                                                  << TwipRect{0, 0, 0, 0};
    // An element stops at the picture's top and left edges, where it can still be pressed.
    QTest::newRow("8 past the top left corner") << Item::Payes << 8 << QPoint(-1200, -300) << Qt::LeftButton
                                                << TwipRect{-1000, -100, 0, 0};
    QTest::newRow("1 past the top") << Item::Payes << 1 << QPoint(0, -300) << Qt::LeftButton
                                    << TwipRect{0, -100, 0, 100};
    QTest::newRow("2 past the top") << Item::Payes << 2 << QPoint(20, -300) << Qt::LeftButton
                                    << TwipRect{0, -100, 20, 100};
    QTest::newRow("7 past the left edge") << Item::Pay1 << 7 << QPoint(-1200, 0) << Qt::LeftButton
                                          << TwipRect{-1000, 0, 1000, 0};
    QTest::newRow("6 past the left edge") << Item::Payes << 6 << QPoint(-1200, 25) << Qt::LeftButton
                                          << TwipRect{-1000, 0, 1000, 25};
    QTest::newRow("3 with the right button") << Item::Pay1 << 3 << QPoint(40, 0) << Qt::RightButton
                                             << TwipRect{0, 0, 0, 0};
}

void TestLayoutDesigner::handleDrag()
{
    QFETCH(Item, element);
    QFETCH(int, handle);
    QFETCH(QPoint, delta);
    QFETCH(Qt::MouseButton, button);
    QFETCH(TwipRect, change);

    // Pressing the element attaches the handles before the drag.
    QTest::mouseClick(m_designer, Qt::LeftButton, {}, m_designer->widget(element)->geometry().center());
    const TwipRect before = m_designer->model().rect(element);
    dragHandle(m_designer, handle, delta, button);

    const TwipRect after = m_designer->model().rect(element);
    QCOMPARE(after, (TwipRect{before.left + change.left, before.top + change.top, before.width + change.width,
                              before.height + change.height}));
    QCOMPARE(m_designer->widget(element)->geometry(), pixelRect(after));
    // All handles moved with it.
    QCOMPARE(m_designer->handleWidget(5)->geometry(),
             pixelRect({after.left + after.width / 2 - 45, after.bottom(), 90, 90}));
    QCOMPARE(m_failures->count(), 0);
    // It can be pressed again.
    QTest::mouseClick(m_designer, Qt::LeftButton, {}, m_designer->widget(element)->geometry().topLeft() + QPoint(2, 2));
    QVERIFY((m_designer->handleWidget(8)->geometry().center() - m_designer->widget(element)->geometry().center())
                .manhattanLength() <= 2);
}

void TestLayoutDesigner::companionsCatchUpAtMouseUp()
{
    QTest::mouseClick(m_designer, Qt::LeftButton, {}, m_designer->widget(Item::Pay1)->geometry().center());
    QWidget *handle = m_designer->handleWidget(8);
    const QPoint start = onDesigner(m_designer, handle, handle->rect().center());
    QTest::mousePress(m_designer, Qt::LeftButton, {}, start);
    QTest::mouseMove(m_designer, start + QPoint(100, 0));
    // A 100-pixel move is 100 twips, taking Pay1 from 1000 to 1100.
    QCOMPARE(m_designer->model().rect(Item::Pay1).left, 1100.0f);
    QCOMPARE(m_designer->model().rect(Item::PayPre).left, 1000.0f - 435); // lags while dragging
    QTest::mouseRelease(m_designer, Qt::LeftButton, {}, start + QPoint(100, 0));
    // At release PayPre moves to keep its 435-twip offset to the left of Pay1: 1100 − 435 = 665.
    QCOMPARE(m_designer->model().rect(Item::PayPre).left, 1100.0f - 435);
    QCOMPARE(m_designer->widget(Item::PayPre)->geometry(), pixelRect(m_designer->model().rect(Item::PayPre)));
}

void TestLayoutDesigner::edgeFollowsThePointerGradually()
{
    // The amount moved left to 5000 by its centre handle takes many moves: each moves it by the
    // pointer's distance in pixels as twips. Its currency sign box follows at mouse-up.
    QTest::mouseClick(m_designer, Qt::LeftButton, {}, m_designer->widget(Item::Amount)->geometry().center());
    // dragHandleUntil keeps moving handle 8 across until the rectangle's left reads 5000.
    dragHandleUntil(m_designer, Item::Amount, 8, Qt::Horizontal, [](const TwipRect &r) { return r.left; }, 5000);
    // A horizontal drag keeps the top at 1550.
    QCOMPARE(m_designer->model().rect(Item::Amount).top, 1550.0f);
    // The sign box keeps a 455-twip offset left of the amount: 5000 − 455 = 4545.
    QCOMPARE(m_designer->model().rect(Item::CurrSign).left, 4545.0f);

    // Widened by handle 3 from 6000 to 5500.
    QTest::mouseClick(m_designer, Qt::LeftButton, {}, m_designer->widget(Item::Pay1)->geometry().center());
    dragHandleUntil(m_designer, Item::Pay1, 3, Qt::Horizontal, [](const TwipRect &r) { return r.width; }, 5500);
    // The left stays at 1000, so handle 3 changes only the width.
    QCOMPARE(m_designer->model().rect(Item::Pay1).left, 1000.0f);
}

void TestLayoutDesigner::disabledDesignerIgnoresTheMouse()
{
    // Handles are attached to Payes before the designer is disabled.
    QTest::mouseClick(m_designer, Qt::LeftButton, {}, m_designer->widget(Item::Payes)->geometry().center());
    m_designer->setEnabled(false);
    const DesignerModel before = m_designer->model();
    const QRect handles = m_designer->handleWidget(1)->geometry();

    QTest::mouseClick(m_designer, Qt::LeftButton, {}, m_designer->widget(Item::Pay1)->geometry().center());
    // The click on Pay1 did not move the handles away from Payes.
    QCOMPARE(m_designer->handleWidget(1)->geometry(), handles);
    drag(m_designer, m_designer->widget(Item::RightBar), QPoint(1, 100), pixelAt(8005, 2900));
    drag(m_designer, m_designer->widget(Item::VerticalGuide), QPoint(2, 700), pixelAt(1010, 2900));
    // No drag by a bar, a guide or a handle changes the model while the designer is disabled.
    dragHandle(m_designer, 8, QPoint(30, 20));
    QCOMPARE(m_designer->model().rect(Item::RightBar), before.rect(Item::RightBar));
    QCOMPARE(m_designer->model().rect(Item::VerticalGuide), before.rect(Item::VerticalGuide));
    QCOMPARE(m_designer->model().rect(Item::Payes), before.rect(Item::Payes));
    QCOMPARE(m_designer->handleWidget(1)->geometry(), handles);
}

int main(int argc, char **argv)
{
    // Called before the QApplication is constructed and before any test converts between twips and
    // pixels.
    useFinePixelGrid();
    QApplication app(argc, argv);
    TestLayoutDesigner test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_layoutdesigner.moc"
