// The payment form opened from the toolbar and driven with real keys and clicks against a
// database file of its own.

#include "FormTest.h"
#include "app/MDIForm1.h"
#include "chequebook/ChequeLayout.h"
#include "chequebook/ChequePicture.h"
#include "controls/host/AutoComboHost.h"
#include "controls/host/ZelTextHost.h"
#include "data/ChequeBooks.h"
#include "data/Statements.h"
#include "forms/FormResources.h"
#include "payments/frmPayment.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "currency/frmCurrencyMaster.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/GraphicalButton.h"
#include "platform/ui/Twips.h"
#include "wording/FitTwoLines.h"
#include "wording/LabelTextMeasurer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <thread>

using namespace pq::chequebook;
using pq::app::MDIForm1;
using pq::db::Connection;
using pq::forms::DataForm;
using pq::payments::frmPayment;
using pq::ui::Message;
using pq::ui::MsgAnswer;
using pq::ui::MsgButtons;
using pq::ui::MsgIcon;
using namespace formtest;

namespace {

// Every helper and test reaches the one instance of the form through here, so what a case leaves
// in it stays until endCase unloads it.
frmPayment &form()
{
    return frmPayment::instance();
}

pq::grid::DataGrid *grid()
{
    return form().TDBGrid1;
}

// The text the grid shows in a cell, read through its model: cheque numbers padded, dates as the
// list writes them.
QString cell(int row, int column)
{
    return grid()->model()->index(row, column).data().toString();
}

void clickTab(int index)
{
    // The tab widget's own bar is found as its QTabBar child, and the tab is clicked at its centre
    // as a user would.
    QTabBar *tabs = form().sstab1->findChild<QTabBar *>();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

void clickCell(int row, int column)
{
    // Clicks the centre of the cell's rectangle in the viewport, so the cell must be scrolled into
    // view.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                      grid()->visualRect(grid()->model()->index(row, column)).center());
}

void clickHeader(int column)
{
    QHeaderView *header = grid()->horizontalHeader();
    // Clicks 10 pixels into the section and 5 down, clear of the section's left edge.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + 10, 5));
}

QPoint checkBoxCentre(int row, int column)
{
    // Builds the style option the view would use for a checkable cell, so that the style returns
    // the rectangle of the tick itself. A click there toggles the tick, not just the selection.
    QAbstractItemView &view = *grid();
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(view.model()->index(row, column));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view).center();
}

QString words()
{
    // The words lie on two labels; joined and simplified, they read as one sentence wherever the
    // form split them.
    return (form().lblRupees1->text() + form().lblRupees2->text()).simplified();
}

Message critical(const QString &text)
{
    // The refusal the form shows: program title, critical icon and OK only. Tests compare whole
    // Message values, so each part must match.
    return {text, pq::ui::applicationTitle(), MsgIcon::Critical, MsgButtons::Ok};
}

// A layout whose numbers fall between pixels, so any rounding on the way shows.
ChequeLayout oddLayout()
{
    ChequeLayout layout = ChequeLayout::defaults();
    // Width and height with fractions of a twip, so a rounding anywhere between layout and control
    // shows as a difference.
    layout.chequeWidth = 9876.5f;
    layout.chequeHeight = 3210.25f;
    for (int i = 0; i < LayoutItemCount; ++i) {
        ItemPlace &place = layout.items[size_t(i)];
        // Item i moves by 7.25·(i+1) across and 3.5·(i+1) down: item 0 by 7.25 and 3.5, item 1 by
        // 14.5 and 7. Each line item ends 4000.75 twips past its start.
        place.startX += 7.25f * float(i + 1);
        place.startY += 3.5f * float(i + 1);
        if (ChequeLayout::isLine(LayoutItem(i)))
            place.endX = place.startX + 4000.75f;
    }
    return layout;
}

// Narrow payee and words lines: long texts take both lines.
ChequeLayout narrowLayout()
{
    ChequeLayout layout = ChequeLayout::defaults();
    layout[LayoutItem::Pay1].endX = 2500;
    layout[LayoutItem::Rupees1].endX = 4000;
    return layout;
}

// Puts text on the clipboard and pastes it into the focused box with its keys: Ctrl+V, or
// Shift+Insert, the paste key that a numeric box's key rule does not see.
void paste(const QString &text, bool shiftInsert = false)
{
    QGuiApplication::clipboard()->setText(text);
    // Shift+Insert is the way past the box's key rule, so both routes of a paste are tested.
    if (shiftInsert)
        press(Qt::Key_Insert, Qt::ShiftModifier);
    else
        press(Qt::Key_V, Qt::ControlModifier);
}

// A label shows its whole text: on one line within its width, or wrapped within its height.
bool showsWhole(const QLabel *label)
{
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect();
    if (!label->wordWrap())
        return metrics.horizontalAdvance(label->text()) <= room.width();
    // The wrapped text is measured in a rectangle 100000 pixels tall, so its height is not cut by
    // the measuring rectangle itself.
    return metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text()).height()
           <= room.height();
}

// A click into the date box of a picker, as a clerk clicks into it.
void clickDate(pq::ui::DatePicker *picker)
{
    click(editOf(picker));
}

// The refusals that the amount tests expect, compared word for word.
const QString NotANumber = QStringLiteral("The amount is not a number.");

const QString TooLarge = QStringLiteral("The amount is too large to write in words: a cheque amount can have at "
                                        "most 12 whole digits (999,999,999,999.99).");

} // namespace

// FormTest gives each case its own database, connection and scripted dialogs. These are made in
// init and dropped in cleanup.
class TestPayment : public QObject, private FormTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensFromTheToolbarAsDesigned();
    void bankChoiceAppliesItsLayout();
    void nextChequeNumber_data();
    void nextChequeNumber();
    void amountInWords_data();
    void amountInWords();
    void currencyChosenByOneClickWordsAtOnce();
    void entryInAnotherCurrencyThanItsBank();
    void amountThatCannotBeWorded();
    void payeeSplit_data();
    void payeeSplit();
    void savesANewPayment();
    void tabWalksTheChequeInOrder();
    void saveChecks_data();
    void saveChecks();
    void chequeNumberTakenOnlyWithinItsBank();
    void editClearAndUpdate();
    void updateRefusedWhenChangedMeanwhile();
    void deleteAsksAndShowsTheNext();
    void listAfterAChangeEqualsAFreshOpen_data();
    void listAfterAChangeEqualsAFreshOpen();
    void navigation_data();
    void navigation();
    void printTickedOnlyInItsColumn();
    void filterBarNarrowsTheList();
    void entryDeletedElsewhereIsReported();
    void chequeNumberSavedMeanwhileElsewhere();
    void chequeNumberOfferedIsTakenElsewhere_data();
    void chequeNumberOfferedIsTakenElsewhere();
    void saveWhileTheServerIsDown();
    void listReadsSavesFromElsewhereOnReturn();
    void missingDatabaseIsReported();
    void saveByItsKeyFitsThePayee_data();
    void saveByItsKeyFitsThePayee();
    void payeeEditedLosesNoWord();
    void typedDates_data();
    void typedDates();
    void dateThatIsNoneIsRefused();
    void clickIntoANumberBoxSelectsItsText();
    void numberBoxesTakeTheEditKeys_data();
    void numberBoxesTakeTheEditKeys();
    void clickIntoAFocusedNumberBox_data();
    void clickIntoAFocusedNumberBox();
    void amountTakenOrRefusedAsTyped_data();
    void amountTakenOrRefusedAsTyped();
    void chequeNumberRefusedPastTheLastLeaf_data();
    void chequeNumberRefusedPastTheLastLeaf();
    void chequeDateInTheBanksOrder_data();
    void chequeDateInTheBanksOrder();
    void badDateToldOnce_data();
    void badDateToldOnce();
    void closingAsksBeforeDroppingTheEntry_data();
    void closingAsksBeforeDroppingTheEntry();
    void pastedLineBreaksBecomeSpaces();
    void focusAfterSaveIsOnAdd_data();
    void focusAfterSaveIsOnAdd();
    void listShowsAndFiltersAsTheDetails();
    void largestAmountShowsWhole();
    void screenshotOfTheDetails();

private:
    // Reads a column of a Bank_Entry row through the test's own connection, so it shows what was
    // written, not what the form shows.
    QVariant stored(int entryId, const char *column);
    // Opens the form by its toolbar button with the main window active, as the other form tests
    // do.
    void open() { openFromToolbar(MDIForm1::instance().cmdPayment, form()); }
};

void TestPayment::initTestCase()
{
    showMainWindow();
}

void TestPayment::init()
{
    // A new database and new dialogs for each case, with today fixed at 15 March 2024.
    startCase();
}

void TestPayment::cleanup()
{
    // Unloads the form and fails the case if any scripted answer was left unused.
    endCase(form());
}

QVariant TestPayment::stored(int entryId, const char *column)
{
    return TempDatabase::storedEntryValue(*m_cn, entryId, QLatin1String(column));
}

void TestPayment::opensFromTheToolbarAsDesigned()
{
    // Bank fields in order: name, currency id, layout, account number; later tests add the "For"
    // name and the signature.
    const int a = addBank({QStringLiteral("Alpha Bank"), 71, ChequeLayout::defaults(), QStringLiteral("AC-1")});
    // Cheque 8 has the latest entry date, so the list opens on it, and cheque 7, the earliest, is
    // the last row.
    addEntry({.bankId = a, .chequeNo = 7, .entryDate = QDate(2024, 1, 5), .pay1 = QStringLiteral("Ram"),
              .pay2 = QStringLiteral("Kumar")});
    addEntry({.bankId = a, .chequeNo = 8, .entryDate = QDate(2024, 2, 1), .amount = QStringLiteral("100000"),
              .pay1 = QStringLiteral("Sita Devi")});
    addEntry({.bankId = a, .chequeNo = 9, .entryDate = QDate(2024, 1, 20), .pay1 = QStringLiteral("Sita Devi")});
    open();

    QCOMPARE(form().form()->windowTitle(), QStringLiteral("Payment"));
    // Twip sizes are turned into pixels the way the form does, so the form's size is compared
    // exactly.
    QCOMPARE(form().form()->size(), twipsRect(0, 0, 11145, 6660).size());
    QCOMPARE(form().sstab1->tabText(0), QStringLiteral("  Pa&yment List"));
    QCOMPARE(form().sstab1->tabText(1), QStringLiteral("  Pay&ment Details"));
    QCOMPARE(form().sstab1->currentIndex(), 0);
    QCOMPARE(form().cmdPrint->text(), QStringLiteral("&Print"));
    QCOMPARE(form().cmdPrint->geometry(), twipsRect(5640, 5820, 795, 795));
    QVERIFY(!form().cmdPrint->icon().isNull());
    QCOMPARE(form().Command1->text(), QStringLiteral("P&rint Selected"));
    QCOMPARE(form().Command2->text(), QStringLiteral("E&xport To Excel"));
    QCOMPARE(form().cmdLast->toolTip(), QStringLiteral("Move Last"));
    QCOMPARE(form().cmdNext->geometry(), twipsRect(10080, 5880, 345, 345));
    // The caption texts are compared as the list shows them, the sixth column's being empty.
    const QStringList captions{"Print",  "Date",     "Cheque No", "Cheque Date", "Amount",
                               "",       "Pay Name", "Bank Name", "Cancle"};
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(grid()->caption(i), captions[i]);
    // Label2 and ChkAmount are on the form but hidden. amountInWords still reads Label2's text.
    QVERIFY(!form().Label2->isVisible());
    QVERIFY(!form().ChkAmount->isVisible());

    // The newest entry is shown, read-only.
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    QVERIFY(!form().Frame1->isEnabled());
    QVERIFY(!form().Frame2->isEnabled());
    // The browsed number is padded to six digits, and the amount is grouped in lakhs for this
    // bank's currency.
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("000008"));
    QCOMPARE(form().txtAmount->text(), QStringLiteral("1,00,000.00"));
    QCOMPARE(words(), QStringLiteral("One Lakh Only"));
    QCOMPARE(form().lblRupees1pre->text(), QStringLiteral("Rupees"));
    QCOMPARE(form().lblMessage->text(), QStringLiteral("Record  1   of   3"));
    // Row 2 is cheque 7. Its two payee lines are joined with a space in the list.
    QCOMPARE(cell(2, 6), QStringLiteral("Ram Kumar"));

    // Payees used before, a two-line one joined as the list shows it.
    QStringList payees;
    // Sorted here, so the check does not depend on the order the form lists the payees in.
    for (int i = 0; i < form().cmbPay1->listCount(); ++i)
        payees << form().cmbPay1->list(i);
    payees.sort();
    QCOMPARE(payees, QStringList({"Ram Kumar", "Sita Devi"}));

    // Asking again brings back the same window.
    QWidget *window = form().frame();
    // A second click on the button must not make a new window.
    click(MDIForm1::instance().cmdPayment);
    QCOMPARE(form().frame(), window);
}

void TestPayment::bankChoiceAppliesItsLayout()
{
    const ChequeLayout layout = oddLayout();
    // A second bank listed before Alpha by name, so "al" must choose by the typed start, not by
    // position.
    addBank({QStringLiteral("Zeta Bank")});
    addBank({QStringLiteral("Alpha Bank"), 193, layout, QStringLiteral("AC-9"), QStringLiteral("Alpha Traders"),
             QStringLiteral("Proprietor")});
    open();
    // Taken before any bank is chosen; compared at the end to show that choosing a bank leaves the
    // cancel tick where it was.
    const TwipRect cancel = form().twipRect(form().chkCancel);
    click(form().cmdAdd);
    QCOMPARE(form().sstab1->currentIndex(), 1);
    QVERIFY(hasFocus(form().cmbBankName));
    // Typed "al" is completed to "Alpha Bank", and Enter takes it.
    type(QStringLiteral("al"));
    press(Qt::Key_Return);
    QCOMPARE(form().cmbBankName->text(), QStringLiteral("Alpha Bank"));

    const auto at = [](QWidget *control) { return form().twipRect(control); };
    const auto startOf = [&](LayoutItem item) { return layout[item]; };
    // The cheque picture sits 60 twips down, with the layout's own width and height, fractions
    // kept.
    QCOMPARE(at(form().imgCheque), (TwipRect{0, 60, 9876.5f, 3210.25f}));
    const struct
    {
        QWidget *control;
        LayoutItem item;
    } placed[] = {
        {form().chkPayesAC, LayoutItem::Payes},    {form().dtpChequeDate, LayoutItem::Date},
        {form().cmbPay1, LayoutItem::Pay1},        {form().cmbPay2, LayoutItem::Pay2},
        {form().lblBanner, LayoutItem::Barrer},    {form().lblRupees1, LayoutItem::Rupees1},
        {form().lblRupees2, LayoutItem::Rupees2},  {form().txtAmount, LayoutItem::Amount},
        {form().lblAccountNo, LayoutItem::AccountNo}, {form().txtNotOver, LayoutItem::NotOver},
        {form().ChkNonNegotiable, LayoutItem::NonNegotiable}, {form().lblFor, LayoutItem::For},
        {form().lblSignature, LayoutItem::Signature},
    };
    // Each control must stand at its layout start to the fraction, and a line item must also span
    // endX − startX (4000.75 here). The pixel position is then checked against the same twips
    // turned into pixels.
    for (const auto &p : placed) {
        QCOMPARE(at(p.control).left, startOf(p.item).startX);
        QCOMPARE(at(p.control).top, startOf(p.item).startY);
        if (ChequeLayout::isLine(p.item))
            QCOMPARE(at(p.control).width, startOf(p.item).endX - startOf(p.item).startX);
        QCOMPARE(p.control->pos(), twipsRect(startOf(p.item).startX, startOf(p.item).startY, 0, 0).topLeft());
    }
    // Captions stand left of their controls.
    QCOMPARE(at(form().lblPay1).right(), at(form().cmbPay1).left);
    QCOMPARE(at(form().lblPay1).top, at(form().cmbPay1).top + 60);
    // The date's caption clear of the picker's tick.
    QCOMPARE(at(form().lblChequeDate).right() + 120, at(form().dtpChequeDate).left);
    QCOMPARE(at(form().lblRupees1pre).right(), at(form().lblRupees1).left);
    QCOMPARE(at(form().lblNotOver).top, at(form().txtNotOver).top);
    // "Amount" just right of its box, or just left of it where the leaf ends.
    const TwipRect amountCaption = at(form().lblAmount);
    QVERIFY(amountCaption.left == at(form().txtAmount).right() || amountCaption.right() == at(form().txtAmount).left);
    QVERIFY(amountCaption.right() <= at(form().imgCheque).width);
    QCOMPARE(at(form().ChkAmount).right(), at(form().txtAmount).left);
    QCOMPARE(at(form().chkCancel), cancel);

    QCOMPARE(form().lblAccountNo->text(), QStringLiteral("AC-9"));
    QCOMPARE(form().lblFor->text(), QStringLiteral("Alpha Traders"));
    QCOMPARE(form().cmbCurrecny->id(), QStringLiteral("193"));
    QCOMPARE(form().lblRupees1pre->text(), QStringLiteral("Dollars"));

    // Text that matches no bank moves nothing.
    click(form().cmdClear);
    addBank({QStringLiteral("Beta Bank")});
    click(form().cmdAdd);
    type(QStringLiteral("x"));
    QCOMPARE(at(form().cmbPay1).left, layout[LayoutItem::Pay1].startX);
}

void TestPayment::nextChequeNumber_data()
{
    QTest::addColumn<QList<int>>("chequesOfA"); // in the order they were entered
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("shown");

    // Entered 200 then 150: the offer is 151, following the latest entry, not the highest number.
    QTest::newRow("latest entered, not highest") << QList<int>{200, 150} << false << "151";
    // A bank with no entries is offered 0.
    QTest::newRow("bank without entries") << QList<int>{} << false << "0";
    QTest::newRow("only its own bank counts") << QList<int>{7} << false << "8";
    // Editing keeps the entry's own number, padded as it is browsed, though the bank is changed to
    // Alpha.
    QTest::newRow("editing keeps the number") << QList<int>{200, 150} << true << "000042";
}

void TestPayment::nextChequeNumber()
{
    QFETCH(QList<int>, chequesOfA);
    QFETCH(bool, editing);
    const int a = addBank({QStringLiteral("Alpha Bank")});
    const int b = addBank({QStringLiteral("Beta Bank")});
    // Entries of A dated later than B's, so the list opens on B's.
    for (int cheque : chequesOfA)
        addEntry({.bankId = a, .chequeNo = cheque, .entryDate = QDate(2023, 1, 1)});
    // Beta's 42 has the latest date, so the list opens on it, and Edit edits it.
    addEntry({.bankId = b, .chequeNo = 42, .entryDate = QDate(2024, 1, 1)});
    addEntry({.bankId = b, .chequeNo = 500, .entryDate = QDate(2022, 1, 1)});
    // Beta's cheque 500 gets the highest EntryId, becoming the latest entry of all. Offering 8,
    // not 501, for Alpha then shows that only Alpha's entries count.
    m_cn->execute({QStringLiteral("UPDATE Bank_Entry SET EntryId = EntryId + 100 WHERE ChequeNo = 500"), {}});
    open();

    click(editing ? form().cmdEdit : form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    QCOMPARE(form().cmbBankName->text(), QStringLiteral("Alpha Bank"));
    QTEST(form().txtChequeNo->text(), "shown");
}

void TestPayment::amountInWords_data()
{
    QTest::addColumn<int>("currencyId");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("twoLines");

    // 1234567.05 in a currency worded in lakhs; five paise as "Paise Five".
    QTest::newRow("rupees") << 71 << "1234567.05"
                            << "Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven and Paise Five Only" << true;
    QTest::newRow("dollars") << 193 << "1234567.05"
                             << "One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven and Cents Five Only"
                             << true;
    // Below one unit only the fraction is worded.
    QTest::newRow("pounds, below one unit") << 192 << "0.5" << "Pence Fifty Only" << false;
    // Zero gives no words at all.
    QTest::newRow("zero") << 193 << "0" << "" << false;
}

void TestPayment::amountInWords()
{
    QFETCH(int, currencyId);
    QFETCH(QString, amount);
    QFETCH(bool, twoLines);
    // The narrow layout makes the long wordings take two lines.
    addBank({QStringLiteral("Alpha Bank"), currencyId, narrowLayout()});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    fill(form().txtAmount, amount);

    QTEST(words(), "words");
    // Line 1 fits the bank's first words line, 3000 twips, as measured before "Paise" was replaced.
    QCOMPARE(!form().lblRupees2->text().trimmed().isEmpty(), twoLines);
    // Label2 holds the first line as it was measured, so its width is checked rather than that of
    // the shown label.
    QVERIFY(pq::wording::LabelTextMeasurer().widthTwips(form().Label2->text()) <= 3000);
}

void TestPayment::currencyChosenByOneClickWordsAtOnce()
{
    addBank({QStringLiteral("Alpha Bank")});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    fill(form().txtAmount, QStringLiteral("1234567"));
    QCOMPARE(words(), QStringLiteral("Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven Only"));

    // Dollars picked from the open list with one click of the mouse.
    auto *combo = form().cmbCurrecny->findChild<QComboBox *>();
    // Clicked 5 pixels from the right end, on the arrow, to open the list.
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 5, combo->height() / 2));
    QTRY_VERIFY(combo->view()->isVisible());
    // The list ignores a release that comes sooner, taking it for the end of the opening click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The currency's text in the list is matched as the list holds it, with two spaces.
    const QModelIndex dollars = combo->model()->index(combo->findText(QStringLiteral("United States  $")), 0);
    // Scrolled first, so that visualRect gives a point inside the viewport.
    combo->view()->scrollTo(dollars);
    QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {}, combo->view()->visualRect(dollars).center());
    // One release on the item chooses the currency and rewords the amount at once, with no Enter.
    QCOMPARE(form().cmbCurrecny->id(), QStringLiteral("193"));
    QCOMPARE(words(), QStringLiteral("One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven Only"));
    QCOMPARE(form().lblRupees1pre->text(), QStringLiteral("Dollars"));
}

void TestPayment::entryInAnotherCurrencyThanItsBank()
{
    const int a = addBank({QStringLiteral("Alpha Bank")});
    // The entry carries currency 193 while its bank carries the default 71. The form shows the
    // entry's own currency: grouped in threes and worded in millions.
    addEntry({.bankId = a, .chequeNo = 1, .amount = QStringLiteral("1234567.10"), .currencyId = 193});
    open();
    QCOMPARE(form().txtAmount->text(), QStringLiteral("1,234,567.10"));
    QCOMPARE(form().cmbCurrecny->id(), QStringLiteral("193"));
    QCOMPARE(words(), QStringLiteral("One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven "
                                     "and Cents Ten Only"));
}

void TestPayment::amountThatCannotBeWorded()
{
    addBank({QStringLiteral("Alpha Bank")});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    // Twelve whole digits, the most an amount may have, are still worded.
    fill(form().txtAmount, QStringLiteral("123456789012"));
    QVERIFY(!words().isEmpty());

    // The thirteenth digit is refused as it is typed: the twelve digits stay with their words.
    const QString twelve = words();
    // The answer is given before the key that raises the message. endCase fails a case that leaves
    // an answer unused.
    m_dialogs->answer(MsgAnswer::Ok);
    type(QStringLiteral("3"));
    QCOMPARE(m_dialogs->messages(), QList<Message>{critical(TooLarge)});
    QCOMPARE(form().txtAmount->text(), QStringLiteral("123456789012"));
    QCOMPARE(words(), twelve);

    // Clearing writes the boxes afresh, which raises no message of the amount that was there.
    click(form().cmdClear);
    // Still one message after Clear.
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
}

void TestPayment::payeeSplit_data()
{
    QTest::addColumn<QString>("payee");
    QTest::addColumn<bool>("fits");

    QTest::newRow("fits on line 1") << "John Smith" << true;
    QTest::newRow("two lines") << "Ramachandran Venkataraman Iyer" << true;
    QTest::newRow("one word wider than line 1") << "Supercalifragilisticexpialidocious" << false;
}

void TestPayment::payeeSplit()
{
    QFETCH(QString, payee);
    QFETCH(bool, fits);
    addBank({QStringLiteral("Alpha Bank"), 71, narrowLayout()});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    fill(form().cmbPay1, payee);
    // Answered only when a message is expected, since an unused answer fails the case.
    if (!fits)
        m_dialogs->answer(MsgAnswer::Ok);
    // Leaving the payee box by Tab is what splits the payee over the two lines.
    press(Qt::Key_Tab);

    const QString line1 = editOf(form().cmbPay1)->text();
    const QString line2 = editOf(form().cmbPay2)->text();
    if (!fits) {
        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(line1, payee);
        QCOMPARE(line2, QString());
        return;
    }
    // Fitted into the bank's first payee line, 1500 twips.
    const pq::wording::TwoLines expected = pq::wording::FitTwoLines(payee, 1500, pq::wording::LabelTextMeasurer());
    QCOMPARE(line1, expected.line1);
    QCOMPARE(line2, expected.line2);
    QVERIFY(line1.endsWith(QLatin1Char(' ')));
    QCOMPARE((line1 + line2).simplified(), payee);
}

void TestPayment::savesANewPayment()
{
    const int a = addBank({QStringLiteral("Alpha Bank"), 71, narrowLayout(), QStringLiteral("AC-1"),
                           QStringLiteral("Alpha Traders"), QStringLiteral("Proprietor")});
    const int older = addEntry({.bankId = a, .chequeNo = 11, .entryDate = QDate(2024, 1, 1)});
    open();
    click(form().cmdAdd);
    // While adding, Add reads Save, and Edit, the move buttons and the list are disabled until the
    // save or a clear.
    QCOMPARE(form().cmdAdd->text(), QStringLiteral("S&ave"));
    QVERIFY(!form().cmdEdit->isEnabled());
    QVERIFY(!form().cmdFirst->isEnabled());
    QVERIFY(!grid()->isEnabled());
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    // The offer after cheque 11 is shown unpadded while adding.
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("12"));
    // The narration's spaces at both ends are stored as typed.
    fill(form().txtNarration, QStringLiteral(" office rent "));
    fill(form().cmbPay1, QStringLiteral("Ramachandran Venkataraman Iyer"));
    press(Qt::Key_Tab);
    const QString pay2 = editOf(form().cmbPay2)->text();
    QVERIFY(!pay2.trimmed().isEmpty());
    fill(form().txtAmount, QStringLiteral("1500.5"));
    // Unticking the cheque date leaves no date, and NULL is stored.
    click(form().dtpChequeDate->checkBox());
    QVERIFY(!form().dtpChequeDate->hasDate());
    // Each click toggles its tick: Non-negotiable ends at 1 and Payee's account at 0, so a new
    // payment starts with only the latter ticked.
    click(form().ChkNonNegotiable);
    click(form().chkPayesAC);
    const float narrow = form().twipRect(form().txtNotOver).width;
    // The box widens by more than 300 twips, and its pixel width follows its twip width.
    fill(form().txtNotOver, QStringLiteral("2,000"));
    // The box grows with its text.
    QVERIFY(form().twipRect(form().txtNotOver).width > narrow + 300);
    QCOMPARE(form().txtNotOver->width(), pq::twips::toPixelsX(form().twipRect(form().txtNotOver).width));
    click(form().cmdAdd);

    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    QCOMPARE(form().cmdAdd->text(), QStringLiteral("&Add"));
    // The highest EntryId is taken as the row just written.
    const int id = m_cn->scalar({QStringLiteral("SELECT max(EntryId) FROM Bank_Entry"), {}}).toInt();
    QVERIFY(id != older);
    QCOMPARE(stored(id, "ChequeNo").toInt(), 12);
    // A new payment's entry date is today, fixed by the test at 15 March 2024.
    QCOMPARE(stored(id, "EntryDate").toString(), QStringLiteral("2024-03-15"));
    QVERIFY(stored(id, "ChequeDate").isNull());
    QCOMPARE(stored(id, "Narration").toString(), QStringLiteral(" office rent "));
    QCOMPARE(stored(id, "CurrencyId").toInt(), 71);
    // Each payee line is stored trimmed, so the two stored lines joined by one space give back the
    // whole payee.
    QCOMPARE(stored(id, "Pay2").toString(), pay2.trimmed());
    QCOMPARE(stored(id, "Pay1").toString() + QLatin1Char(' ') + stored(id, "Pay2").toString(),
             QStringLiteral("Ramachandran Venkataraman Iyer"));
    // Amounts are stored in ten-thousandths: 1500.5 × 10000 = 15005000.
    QCOMPARE(stored(id, "Amount").toLongLong(), 15005000);
    QCOMPARE((stored(id, "Rupees1").toString() + stored(id, "Rupees2").toString()).simplified(),
             QStringLiteral("One Thousand Five Hundred and Paise Fifty Only"));
    QCOMPARE(stored(id, "PayesAC").toInt(), 0);
    QCOMPARE(stored(id, "ChkNonNegotiable").toInt(), 1);
    // "Not over" is stored as typed, grouping comma and all.
    QCOMPARE(stored(id, "NotOver").toString(), QStringLiteral("2,000"));
    // Account number, "For" name and signature are copied from the bank.
    QCOMPARE(stored(id, "AccountNo").toString(), QStringLiteral("AC-1"));
    QCOMPARE(stored(id, "For").toString(), QStringLiteral("Alpha Traders"));
    QCOMPARE(stored(id, "Signature").toString(), QStringLiteral("Proprietor"));
    QCOMPARE(stored(id, "BarrerValue").toInt(), 0);
    QCOMPARE(stored(id, "CancledFlag").toInt(), 0);
    QCOMPARE(stored(id, "PrintCheque").toInt(), 0);

    // The list is read again and shows the new payment, newest first; so do the details.
    QCOMPARE(grid()->model()->rowCount(), 2);
    // Dated today, the new payment is newer than the entry of 1 January, so it is row 0, and the
    // list stands on it.
    QCOMPARE(cell(0, 2), QStringLiteral("000012"));
    QCOMPARE(grid()->row(), 0);
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("000012"));
    QCOMPARE(form().txtAmount->text(), QStringLiteral("1,500.50"));
    QVERIFY(!form().dtpChequeDate->hasDate());
    QCOMPARE(form().lblMessage->text(), QStringLiteral("Record  1   of   2"));
    // The new payee is offered next time.
    click(form().cmdAdd);
    // The new payee is the last one offered.
    QCOMPARE(form().cmbPay1->list(form().cmbPay1->listCount() - 1), QStringLiteral("Ramachandran Venkataraman Iyer"));
}

// A clerk types a payment without the mouse: every entry control is one Tab stop (the cheque date's
// tick box and its date two), in the order they stand on the cheque.
void TestPayment::tabWalksTheChequeInOrder()
{
    addBank({QStringLiteral("Alpha Bank"), 71, narrowLayout()});
    open();
    // An accelerator clicks its button a moment later, as a click would look.
    press(Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(form().mode(), DataForm::Mode::Adding);
    QVERIFY(hasFocus(form().cmbBankName));
    // A composite control may keep the focus on a child of it, such as its line edit, so either
    // counts.
    const auto focusIn = [](QWidget *control) {
        QWidget *focused = QApplication::focusWidget();
        return focused && (focused == control || control->isAncestorOf(focused));
    };
    // The cheque date's tick box and its date are two stops.
    const QList<QPair<const char *, QWidget *>> stops = {
        {"cheque number", form().txtChequeNo},   {"entry date", form().dtpEntryDate},
        {"narration", form().txtNarration},      {"currency", form().cmbCurrecny},
        {"account payee", form().chkPayesAC},    {"cheque date's tick", form().dtpChequeDate->checkBox()},
        {"cheque date", form().dtpChequeDate},   {"payee", form().cmbPay1},
        {"bearer", form().lblBanner},            {"amount", form().txtAmount},
        {"non-negotiable", form().ChkNonNegotiable}, {"not over", form().txtNotOver},
        {"cancel", form().chkCancel},
    };
    for (const auto &[name, control] : stops) {
        // Each Tab moves one stop on from the one before, starting from the bank box.
        press(Qt::Key_Tab);
        QVERIFY2(focusIn(control), name);
    }
}

void TestPayment::saveChecks_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");

    // Nothing chosen: the bank is asked for first.
    QTest::newRow("no bank, no currency") << "" << false << "Select Bank" << "cmbBankName";
    // Every currency name is blanked, so a bank can be chosen but no currency.
    QTest::newRow("bank without a listed currency")
        << "unnamed currency" << false << "Select Currecny" << "cmbCurrecny";
    // Cheque 11 is already used in Alpha Bank.
    QTest::newRow("number used in the bank") << "cheque 11" << false << "Cheque No Already Exist" << "txtChequeNo";
    // Editing the entry shown (cheque 12, the newest) to 11 collides just as adding does.
    QTest::newRow("update to a number used") << "cheque 11" << true << "Cheque No Already Exist" << "txtChequeNo";
}

void TestPayment::saveChecks()
{
    QFETCH(QString, setUp);
    QFETCH(bool, editing);
    QFETCH(QString, field);
    const int a = addBank({QStringLiteral("Alpha Bank")});
    addEntry({.bankId = a, .chequeNo = 11, .entryDate = QDate(2024, 1, 1)});
    addEntry({.bankId = a, .chequeNo = 12, .entryDate = QDate(2024, 2, 1)});
    if (setUp == QLatin1String("unnamed currency")) {
        // No currency is offered, so none can be chosen.
        m_cn->execute({QStringLiteral("UPDATE Currency_Master SET Currecny = ''"), {}});
    }
    open();
    click(editing ? form().cmdEdit : form().cmdAdd);
    if (!setUp.isEmpty())
        choose(form().cmbBankName, QStringLiteral("Alpha"));
    if (setUp == QLatin1String("cheque 11"))
        fill(form().txtChequeNo, QStringLiteral("11"));
    // Every cheque number before the refused save, to show afterwards that nothing was written.
    const auto before = m_cn->scalar({QStringLiteral("SELECT group_concat(ChequeNo) FROM Bank_Entry"), {}});

    m_dialogs->answer(MsgAnswer::Ok);
    click(editing ? form().cmdEdit : form().cmdAdd);
    QFETCH(QString, message);
    QCOMPARE(m_dialogs->messages(), QList<Message>{critical(message)});
    const QHash<QString, QWidget *> fields{{QStringLiteral("cmbBankName"), form().cmbBankName},
                                           {QStringLiteral("cmbCurrecny"), form().cmbCurrecny},
                                           {QStringLiteral("txtChequeNo"), form().txtChequeNo}};
    // The focus goes to the control the refusal names.
    QVERIFY(hasFocus(fields.value(field)));
    // The form stays in its mode, with the typed payment kept.
    QCOMPARE(form().mode(), editing ? DataForm::Mode::Editing : DataForm::Mode::Adding);
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT group_concat(ChequeNo) FROM Bank_Entry"), {}}), before);
}

void TestPayment::chequeNumberTakenOnlyWithinItsBank()
{
    const int a = addBank({QStringLiteral("Alpha Bank")});
    addBank({QStringLiteral("Beta Bank")});
    const int first = addEntry({.bankId = a, .chequeNo = 11, .entryDate = QDate(2024, 1, 1)});
    open();
    // The same number under another bank.
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Beta"));
    fill(form().txtChequeNo, QStringLiteral("11"));
    click(form().cmdAdd);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    // The same number is free under another bank, so both rows hold cheque 11.
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT count(*) FROM Bank_Entry WHERE ChequeNo = 11"), {}}).toInt(), 2);

    // An entry updated without changing its number.
    clickCell(1, 2);
    QCOMPARE(form().lblMessage->text(), QStringLiteral("Record  2   of   2"));
    click(form().cmdEdit);
    QCOMPARE(form().cmbBankName->text(), QStringLiteral("Alpha Bank"));
    fill(form().txtNarration, QStringLiteral("checked"));
    // An update keeping its own number does not collide with itself.
    click(form().cmdEdit);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(stored(first, "Narration").toString(), QStringLiteral("checked"));
}

void TestPayment::editClearAndUpdate()
{
    const int a = addBank({QStringLiteral("Alpha Bank"), 71, ChequeLayout::defaults(), QStringLiteral("AC-NEW")});
    const int id = addEntry({.bankId = a, .chequeNo = 11, .amount = QStringLiteral("500"),
                             .pay1 = QStringLiteral("Ram"), .pay2 = QStringLiteral("Kumar")});
    // The entry's stored account number differs from the bank's current one.
    m_cn->execute({QStringLiteral("UPDATE Bank_Entry SET AccountNo = 'AC-OLD' WHERE EntryId = ?"), {id}});
    open();
    // The bank's current account number is shown.
    QCOMPARE(form().lblAccountNo->text(), QStringLiteral("AC-NEW"));

    click(form().cmdEdit);
    QCOMPARE(form().cmdEdit->text(), QStringLiteral("&Update"));
    QVERIFY(!form().cmdAdd->isEnabled());
    QVERIFY(hasFocus(form().cmbBankName));
    fill(form().txtAmount, QStringLiteral("750"));
    QCOMPARE(words(), QStringLiteral("Seven Hundred Fifty Only"));
    // Clear drops the edit: the stored 500 comes back (500 × 10000 in the row), and nothing is
    // written.
    click(form().cmdClear);
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    QCOMPARE(form().txtAmount->text(), QStringLiteral("500.00"));
    QCOMPARE(words(), QStringLiteral("Five Hundred Only"));
    QCOMPARE(stored(id, "Amount").toLongLong(), 5000000);

    // Into the payee box and out again without typing: both lines stay.
    click(form().cmdEdit);
    // Entering the payee box and leaving it without typing must not join or move the two lines.
    click(editOf(form().cmbPay1));
    press(Qt::Key_Tab);
    QCOMPARE(form().cmbPay1->text(), QStringLiteral("Ram"));
    QCOMPARE(form().cmbPay2->text(), QStringLiteral("Kumar"));
    fill(form().txtAmount, QStringLiteral("750"));
    click(form().cmdEdit);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(form().cmdEdit->text(), QStringLiteral("&Edit"));
    QCOMPARE(stored(id, "Amount").toLongLong(), 7500000);
    QCOMPARE(stored(id, "Pay1").toString(), QStringLiteral("Ram"));
    QCOMPARE(stored(id, "Pay2").toString(), QStringLiteral("Kumar"));
    // An update writes the bank's current account number over the entry's old one.
    QCOMPARE(stored(id, "AccountNo").toString(), QStringLiteral("AC-NEW"));
    QCOMPARE(form().txtAmount->text(), QStringLiteral("750.00"));
}

void TestPayment::updateRefusedWhenChangedMeanwhile()
{
    const int a = addBank({QStringLiteral("Alpha Bank")});
    const int id = addEntry({.bankId = a, .chequeNo = 11, .pay1 = QStringLiteral("Ram")});
    open();
    click(form().cmdEdit);
    fill(form().cmbPay1, QStringLiteral("Shyam"));
    // Another form changes the same entry meanwhile.
    Connection other = m_db->connect();
    other.execute({QStringLiteral("UPDATE Bank_Entry SET Pay1 = 'Mohan' WHERE EntryId = ?"), {id}});

    m_dialogs->answer(MsgAnswer::Ok);
    click(form().cmdEdit);
    // One message with no icon; the form stays editing, the other desk's name stays stored, and
    // the clerk's text stays in the box.
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages().first().icon, MsgIcon::None);
    QCOMPARE(form().mode(), DataForm::Mode::Editing);
    QCOMPARE(stored(id, "Pay1").toString(), QStringLiteral("Mohan"));
    QCOMPARE(form().cmbPay1->text(), QStringLiteral("Shyam"));
}

void TestPayment::deleteAsksAndShowsTheNext()
{
    const int a = addBank({QStringLiteral("Alpha Bank")});
    addEntry({.bankId = a, .chequeNo = 11, .entryDate = QDate(2024, 1, 1)});
    addEntry({.bankId = a, .chequeNo = 12, .entryDate = QDate(2024, 2, 1)});
    open();

    // Answering No deletes nothing; both entries stay, and the same one is shown.
    m_dialogs->answer(MsgAnswer::No);
    click(form().cmdDelete);
    QCOMPARE(m_dialogs->messages(), QList<Message>{(Message{QStringLiteral("Delete Entry"), pq::ui::applicationTitle(),
                                                            MsgIcon::None, MsgButtons::YesNo})});
    QCOMPARE(grid()->model()->rowCount(), 2);
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("000012"));

    m_dialogs->answer(MsgAnswer::Yes);
    click(form().cmdDelete);
    QCOMPARE(grid()->model()->rowCount(), 1);
    // After the newest entry (cheque 12) is deleted, the next one down, cheque 11, is shown.
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("000011"));
    QCOMPARE(form().lblMessage->text(), QStringLiteral("Record  1   of   1"));

    // The last one: the details empty, the counter keeps its text.
    m_dialogs->answer(MsgAnswer::Yes);
    click(form().cmdDelete);
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT count(*) FROM Bank_Entry"), {}}).toInt(), 0);
    // With nothing left the details are emptied, the number box shows 0, and the counter keeps its
    // last text.
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("0"));
    QCOMPARE(form().cmbBankName->text(), QString());
    QCOMPARE(form().lblMessage->text(), QStringLiteral("Record  1   of   1"));
    // Nothing left to edit or delete; an addition cleared goes back to the empty list.
    click(form().cmdEdit);
    click(form().cmdDelete);
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    click(form().cmdAdd);
    click(form().cmdClear);
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    QCOMPARE(form().sstab1->currentIndex(), 0);
}

void TestPayment::listAfterAChangeEqualsAFreshOpen_data()
{
    // A filter typed in the list's filter bar under column 6, and a header clicked once to sort.
    QTest::addColumn<QString>("filter"); // typed under "Pay Name"
    QTest::addColumn<int>("sortColumn"); // header clicked; -1: none
    QTest::addColumn<QString>("change");

    QTest::newRow("add") << "" << -1 << "add";
    QTest::newRow("add, hidden by the filter") << "R" << -1 << "add";
    QTest::newRow("add, sorted by amount") << "" << 4 << "add";
    QTest::newRow("amount, sorted by amount") << "" << 4 << "amount";
    QTest::newRow("cheque number, sorted by it") << "R" << 2 << "cheque";
    QTest::newRow("payee, sorted by payee") << "" << 6 << "payee";
    QTest::newRow("payee, hidden by the filter") << "R" << 4 << "payee";
    QTest::newRow("delete") << "" << -1 << "delete";
    QTest::newRow("delete, filtered and sorted") << "R" << 6 << "delete";
}

// After a save or a delete the list holds what opening it afresh under the same filter and sort
// gives, standing on the entry written, or on its first row when that is hidden or deleted.
void TestPayment::listAfterAChangeEqualsAFreshOpen()
{
    QFETCH(QString, filter);
    QFETCH(int, sortColumn);
    QFETCH(QString, change);
    const int alpha = addBank({QStringLiteral("Alpha Bank")});
    const int beta = addBank({QStringLiteral("Beta Bank")});
    const char *payees[] = {"Ram", "Rekha", "Sita", "Ram", "Mohan", "Ravi"};
    // Entries alternate Beta (even i) and Alpha (odd i), dated 1 to 3 January in turn, with
    // amounts 100·(i%4)+5: 5, 105, 205, 305, 5, 105, and cheques 100 to 105.
    for (int i = 0; i < 6; ++i)
        addEntry({.bankId = i % 2 ? alpha : beta, .chequeNo = 100 + i, .entryDate = QDate(2024, 1, 1 + i % 3),
                  .amount = QString::number(100 * (i % 4) + 5), .pay1 = QLatin1String(payees[i])});
    open();
    if (!filter.isEmpty()) {
        click(grid()->filterCell(6));
        type(filter);
    }
    if (sortColumn >= 0)
        clickHeader(sortColumn);
    // The form's own list recordset; its filter and sort are copied below into a fresh open.
    const pq::db::Recordset &list = *form().rsList();
    // For an edit or a delete, this is the entry about to be written or deleted.
    const int shownBefore = list.value(QStringLiteral("EntryId")).toInt();

    if (change == QLatin1String("add")) {
        click(form().cmdAdd);
        choose(form().cmbBankName, QStringLiteral("Alpha"));
        fill(form().cmbPay1, QStringLiteral("Zoe"));
        fill(form().txtAmount, QStringLiteral("250"));
        click(form().cmdAdd);
    } else if (change == QLatin1String("delete")) {
        m_dialogs->answer(MsgAnswer::Yes);
        click(form().cmdDelete);
    } else {
        click(form().cmdEdit);
        if (change == QLatin1String("amount"))
            fill(form().txtAmount, QStringLiteral("99999"));
        else if (change == QLatin1String("cheque"))
            fill(form().txtChequeNo, QStringLiteral("1"));
        else
            fill(form().cmbPay1, QStringLiteral("Zoe"));
        click(form().cmdEdit);
    }
    // Only a delete asks, with one question.
    QCOMPARE(m_dialogs->messageTexts(), change == QLatin1String("delete") ? QStringList{"Delete Entry"} : QStringList());
    QCOMPARE(form().mode(), DataForm::Mode::Browse);

    pq::db::Recordset fresh;
    fresh.open(*m_cn, pq::data::Statements::paymentList());
    fresh.setFilter(list.filter());
    fresh.setSort(list.sort());
    // The list must hold the same rows, in the same order, showing the same text as a fresh open
    // under the same filter and sort.
    QCOMPARE(grid()->model()->rowCount(), fresh.recordCount());
    for (int row = 0; row < fresh.recordCount(); ++row) {
        for (int field = 0; field < fresh.fieldCount(); ++field)
            QCOMPARE(list.displayText(row, field), fresh.displayText(row, field));
    }
    // An added entry is the one with the highest EntryId; an edit writes the entry shown before.
    const int written = change == QLatin1String("add")
        ? m_cn->scalar({QStringLiteral("SELECT max(EntryId) FROM Bank_Entry"), {}}).toInt()
        : shownBefore;
    QList<int> ids;
    for (int row = 0; row < fresh.recordCount(); ++row)
        ids << fresh.valueAt(row, 0).toInt();
    // The list stands on the written entry if it is still listed, else on its first row;
    // ids.value(0) gives 0 when no row is left.
    const int expected = change != QLatin1String("delete") && ids.contains(written) ? written : ids.value(0);
    QCOMPARE(list.value(QStringLiteral("EntryId")).toInt(), expected);
    QCOMPARE(grid()->row(), int(ids.indexOf(expected)));
    // The details keep the payment just written, even when the filter hides it in the list.
    const int shown = change == QLatin1String("delete") ? expected : written;
    QCOMPARE(form().txtChequeNo->text().toLongLong(), stored(shown, "ChequeNo").toLongLong());
    QCOMPARE(form().cmbPay1->text().trimmed(), stored(shown, "Pay1").toString());
    QCOMPARE(form().lblMessage->text(),
             QStringLiteral("Record  %1   of   %2").arg(ids.indexOf(expected) + 1).arg(ids.size()));

    // The payees offered next are those the payments now use.
    pq::db::Recordset pairs;
    pairs.open(*m_cn, pq::data::Statements::distinctPayees());
    QStringList used;
    for (; !pairs.isEOF(); pairs.moveNext())
        used << pairs.value(0).toString();
    // Offered in text order; a server's grouping gives its own order.
    used.sort();
    click(form().cmdAdd);
    QStringList offered;
    for (int i = 0; i < form().cmbPay1->listCount(); ++i)
        offered << form().cmbPay1->list(i);
    QCOMPARE(offered, used);
    // The addition is cleared so the case ends browsing.
    click(form().cmdClear);
}

void TestPayment::navigation_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("cheque");
    QTest::addColumn<QString>("counter");

    // Dated 1 to 3 January and listed newest first: row 1 holds cheque 3, and the last row holds
    // cheque 1.
    QTest::newRow("next") << QStringList{"next"} << "000002" << "Record  2   of   3";
    QTest::newRow("last") << QStringList{"last"} << "000001" << "Record  3   of   3";
    QTest::newRow("next from the last stays") << QStringList{"last", "next"} << "000001" << "Record  3   of   3";
    QTest::newRow("previous from the first stays") << QStringList{"previous"} << "000003" << "Record  1   of   3";
    QTest::newRow("first after last") << QStringList{"last", "previous", "first"} << "000003" << "Record  1   of   3";
}

void TestPayment::navigation()
{
    QFETCH(QStringList, buttons);
    const int a = addBank({QStringLiteral("Alpha Bank")});
    for (int i = 1; i <= 3; ++i)
        addEntry({.bankId = a, .chequeNo = i, .entryDate = QDate(2024, 1, i)});
    open();
    for (const QString &button : buttons) {
        // Any name other than first, previous or next clicks Last.
        click(button == QLatin1String("first")      ? form().cmdFirst
              : button == QLatin1String("previous") ? form().cmdPrevious
              : button == QLatin1String("next")     ? form().cmdNext
                                                    : form().cmdLast);
    }
    QTEST(form().txtChequeNo->text(), "cheque");
    QTEST(form().lblMessage->text(), "counter");
    // The whole counter stays readable inside the form.
    QVERIFY(form().lblMessage->geometry().right() < form().form()->width());
    // The list follows.
    QCOMPARE(cell(grid()->row(), 2).toInt(), form().txtChequeNo->text().toInt());
}

void TestPayment::printTickedOnlyInItsColumn()
{
    const int a = addBank({QStringLiteral("Alpha Bank")});
    const int older = addEntry({.bankId = a, .chequeNo = 11, .entryDate = QDate(2024, 1, 1)});
    const int newer = addEntry({.bankId = a, .chequeNo = 12, .entryDate = QDate(2024, 2, 1)});
    open();

    // The tick is written at once, and the row's payment is shown.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, checkBoxCentre(1, 0));
    QCOMPARE(stored(older, "PrintCheque").toInt(), -1);
    QCOMPARE(stored(newer, "PrintCheque").toInt(), 0);
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("000011"));

    // Elsewhere nothing is edited: not the "Cancle" tick, not a cheque number.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, checkBoxCentre(0, 8));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, checkBoxCentre(0, 8));
    QCOMPARE(stored(newer, "CancledFlag").toInt(), 0);
    // Typing into a cheque number cell and pressing Enter writes nothing.
    clickCell(0, 2);
    type(QStringLiteral("99"));
    press(Qt::Key_Return);
    QCOMPARE(stored(newer, "ChequeNo").toInt(), 12);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());

    // Back in the first column the tick can be taken off again.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, checkBoxCentre(1, 0));
    QCOMPARE(stored(older, "PrintCheque").toInt(), 0);
}

void TestPayment::filterBarNarrowsTheList()
{
    const int a = addBank({QStringLiteral("Alpha Bank")});
    addEntry({.bankId = a, .chequeNo = 11, .entryDate = QDate(2024, 1, 1), .pay1 = QStringLiteral("Sita Devi")});
    addEntry({.bankId = a, .chequeNo = 12, .entryDate = QDate(2024, 2, 1), .pay1 = QStringLiteral("Ram")});
    open();
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("000012"));

    // The details follow the list to its first row left.
    click(grid()->filterCell(6));
    // "Sit" leaves only Sita Devi's payment, cheque 11.
    type(QStringLiteral("Sit"));
    QCOMPARE(grid()->model()->rowCount(), 1);
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("000011"));
    QCOMPARE(form().lblMessage->text(), QStringLiteral("Record  1   of   1"));

    // Nothing left: the details are empty.
    type(QStringLiteral("x"));
    QCOMPARE(grid()->model()->rowCount(), 0);
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("0"));
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
}

void TestPayment::entryDeletedElsewhereIsReported()
{
    const int a = addBank({QStringLiteral("Alpha Bank")});
    const int older = addEntry({.bankId = a, .chequeNo = 11, .entryDate = QDate(2024, 1, 1)});
    addEntry({.bankId = a, .chequeNo = 12, .entryDate = QDate(2024, 2, 1)});
    open();
    // Another form deletes the older payment; the list still holds it until read again, and a
    // payment added elsewhere does not show either.
    Connection other = m_db->connect();
    other.execute({QStringLiteral("DELETE FROM Bank_Entry WHERE EntryId = ?"), {older}});
    // Written through the test's own connection, after the form read its list.
    addEntry({.bankId = a, .chequeNo = 13, .entryDate = QDate(2024, 3, 1)});

    m_dialogs->answer(MsgAnswer::Ok);
    // Next moves onto the deleted row. The form reports it, empties the details, and keeps the
    // list as it was read.
    click(form().cmdNext);
    QCOMPARE(m_dialogs->messageTexts(),
             QStringList{QStringLiteral("This payment was deleted elsewhere after the list was read: close the form "
                                        "and open it again to see the payments as they are now.")});
    QCOMPARE(grid()->model()->rowCount(), 2);
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("0"));
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    // The rest of the list still shows.
    click(form().cmdFirst);
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("000012"));
}

// Two desks save the same cheque number of a bank at once: the other desk's row is written but not
// committed while this form checks the number (free) and saves, so the save waits on the server's
// unique rule and is refused once the other commits.
void TestPayment::chequeNumberSavedMeanwhileElsewhere()
{
    // Only a server database is tested here; see the skip text.
    if (!TempDatabase::onServer())
        QSKIP("a file serves one desk; on a server the unique rule stands behind the form's check");
    const int a = addBank({QStringLiteral("Alpha Bank")});
    addEntry({.bankId = a, .chequeNo = 11, .entryDate = QDate(2024, 1, 1)});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("12"));
    fill(form().txtAmount, QStringLiteral("250"));

    Connection otherDesk = m_db->connect();
    Connection watcher = m_db->connect();
    // The other desk's transaction is held open, and committed later by the thread.
    std::optional<pq::db::Transaction> saving(std::in_place, otherDesk);
    // Inside that transaction: Alpha's cheque 12 at 999, written but not yet committed.
    TempDatabase::addEntry(otherDesk, {.bankId = a, .chequeNo = 12, .amount = QStringLiteral("999")});
    // Every 10 ms, for at most 6000 tries (a minute), counts the sessions of this database waiting
    // on a lock. The first one seen is the form's insert waiting on the uncommitted row, and the
    // thread then commits.
    std::thread commitWhenWaitedOn([&] {
        // The other desk commits once the form's insert waits for it (or gives up after a minute).
        for (int i = 0; i < 6000; ++i) {
            if (watcher.scalar({QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                               "wait_event_type = 'Lock' AND datname = current_database()"),
                                {}})
                    .toInt()
                > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        saving->commit();
    });
    m_dialogs->answer(MsgAnswer::Ok);
    // The click returns only after the insert has been refused, which needs the commit, so the
    // thread is joined after it.
    click(form().cmdAdd);
    commitWhenWaitedOn.join();

    QCOMPARE(m_dialogs->messages(), QList<Message>{critical(QStringLiteral("Cheque No Already Exist"))});
    QCOMPARE(form().mode(), DataForm::Mode::Adding);
    QVERIFY(hasFocus(form().txtChequeNo));
    // The form offers the next free number, 13.
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("13"));
    // Nothing of this desk's payment was written.
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT count(*) FROM Bank_Entry"), {}}).toInt(), 2);
    // The other desk's row: 999 × 10000.
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT Amount FROM Bank_Entry WHERE ChequeNo = 12"), {}}).toLongLong(),
             9990000);

    // Saved under the number offered.
    click(form().cmdAdd);
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT Amount FROM Bank_Entry WHERE ChequeNo = 13"), {}}).toLongLong(),
             2500000);
}

// Another desk saves the number this form offered while the clerk types the payment: the form's
// check refuses it and offers the next free number, under which the payment saves. A number the
// clerk typed stays as typed.
void TestPayment::chequeNumberOfferedIsTakenElsewhere_data()
{
    QTest::addColumn<bool>("withBook");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("takenElsewhere");
    QTest::addColumn<QString>("offeredAfter");
    QTest::newRow("offered after the latest entry") << false << QString() << qint64(12) << QStringLiteral("13");
    // A cheque book from 101 to 150: the form offers its first leaf, 101; with 101 taken, it
    // offers 102.
    QTest::newRow("offered from a cheque book") << true << QString() << qint64(101) << QStringLiteral("102");
    // A number the clerk typed stays as typed after the refusal, and the case ends there.
    QTest::newRow("typed by the clerk") << false << QStringLiteral("20") << qint64(20) << QStringLiteral("20");
}

void TestPayment::chequeNumberOfferedIsTakenElsewhere()
{
    QFETCH(bool, withBook);
    QFETCH(QString, typed);
    QFETCH(qint64, takenElsewhere);
    QFETCH(QString, offeredAfter);
    const int a = addBank({QStringLiteral("Alpha Bank")});
    addEntry({.bankId = a, .chequeNo = 11, .entryDate = QDate(2024, 1, 1)});
    if (withBook)
        pq::data::ChequeBooks(*m_cn).addBook(a, 101, 150, QDate(2024, 1, 1));
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    if (!typed.isEmpty())
        fill(form().txtChequeNo, typed);
    fill(form().txtAmount, QStringLiteral("250"));

    Connection otherDesk = m_db->connect();
    // Committed at once, so the form's own check finds the number before saving.
    TempDatabase::addEntry(otherDesk, {.bankId = a, .chequeNo = takenElsewhere, .amount = QStringLiteral("999")});
    m_dialogs->answer(MsgAnswer::Ok);
    click(form().cmdAdd);
    QCOMPARE(m_dialogs->messages(), QList<Message>{critical(QStringLiteral("Cheque No Already Exist"))});
    QCOMPARE(form().mode(), DataForm::Mode::Adding);
    QVERIFY(hasFocus(form().txtChequeNo));
    QCOMPARE(form().txtChequeNo->text(), offeredAfter);
    if (!typed.isEmpty())
        return;

    click(form().cmdAdd);
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT Amount FROM Bank_Entry WHERE BankId = ? AND ChequeNo = ?"),
                           {a, offeredAfter.toLongLong()}})
                 .toLongLong(),
             2500000);
}

// The server stops while a clerk types a payment: Save says that the server cannot be reached and
// keeps the payment typed; once the server runs again, the next Save stores it.
void TestPayment::saveWhileTheServerIsDown()
{
    if (!TempDatabase::canStopServer())
        QSKIP("needs a test server that can be stopped (PAYQUILL_PG_CTL)");
    const int a = addBank({QStringLiteral("Alpha Bank")});
    addEntry({.bankId = a, .chequeNo = 11, .entryDate = QDate(2024, 1, 1)});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    fill(form().txtAmount, QStringLiteral("250"));

    // Stops the test server while the payment waits, typed, in the form.
    QVERIFY(TempDatabase::runServer(false));
    TempDatabase::RestartServer restart;
    m_dialogs->answer(MsgAnswer::Ok);
    click(form().cmdAdd);
    QCOMPARE(m_dialogs->messages().size(), 1);
    const Message refused = m_dialogs->messages().first();
    QVERIFY2(refused.text.startsWith(QStringLiteral("The database server cannot be reached, so nothing of this "
                                                    "step was saved: ")),
             qPrintable(refused.text));
    QCOMPARE(form().mode(), DataForm::Mode::Adding);
    // The offered number 12 stays, with the rest of the payment.
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("12"));

    // Marked as no longer stopped before the server is run again here.
    restart.stopped = false;
    QVERIFY(TempDatabase::runServer(true));
    // The same payment, saved again once the server runs, is stored under 12 with no new message.
    click(form().cmdAdd);
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT Amount FROM Bank_Entry WHERE ChequeNo = 12"), {}}).toLongLong(),
             2500000);
}

void TestPayment::listReadsSavesFromElsewhereOnReturn()
{
    const int a = addBank({QStringLiteral("Alpha Bank")});
    addEntry({.bankId = a, .chequeNo = 11, .entryDate = QDate(2024, 1, 1)});
    const int changed = addEntry({.bankId = a, .chequeNo = 12, .entryDate = QDate(2024, 2, 1)});
    open();
    QCOMPARE(grid()->model()->rowCount(), 2);

    // Another desk adds the newest payment and renames a payee while this clerk reads the details.
    clickTab(1);
    addEntry({.bankId = a, .chequeNo = 13, .entryDate = QDate(2024, 3, 1), .pay1 = QStringLiteral("Newcomer")});
    m_cn->execute({QStringLiteral("UPDATE Bank_Entry SET Pay1 = 'Renamed' WHERE EntryId = ?"), {changed}});
    // Coming back to the list tab reads the list again.
    clickTab(0);
    QCOMPARE(grid()->model()->rowCount(), 3);
    QCOMPARE(cell(0, 2), QStringLiteral("000013"));
    QCOMPARE(cell(1, 6), QStringLiteral("Renamed"));
    // The payment shown before stays shown, as it now reads.
    QCOMPARE(form().lblMessage->text(), QStringLiteral("Record  2   of   3"));
    QCOMPARE(editOf(form().cmbPay1)->text(), QStringLiteral("Renamed"));
    // The new payment opens like any other.
    clickCell(0, 2);
    QCOMPARE(editOf(form().cmbPay1)->text(), QStringLiteral("Newcomer"));

    // The form comes back to the front when the clerk closes another form over it.
    openFromToolbar(MDIForm1::instance().cmdCurrency, pq::currency::frmCurrencyMaster::instance());
    addEntry({.bankId = a, .chequeNo = 14, .entryDate = QDate(2024, 4, 1)});
    click(pq::currency::frmCurrencyMaster::instance().cmdClose);
    QCOMPARE(grid()->model()->rowCount(), 4);
    QCOMPARE(cell(0, 2), QStringLiteral("000014"));
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
}

void TestPayment::missingDatabaseIsReported()
{
    QTemporaryDir empty;
    // A connection string to an empty folder, carrying the real test password.
    const QString nowhere = pq::data::buildConnectionString(empty.path(), TempDatabase::Password);
    pq::forms::FormResources::setConnectionString(nowhere);
    m_dialogs->answer(MsgAnswer::Ok);
    open();
    QCOMPARE(m_dialogs->messages().size(), 1);
    // The message about the missing database must not show the password.
    QVERIFY(!m_dialogs->messages().first().text.contains(TempDatabase::Password));

    // The form stays open and says so at the next use of the database.
    m_dialogs->answer(MsgAnswer::Ok);
    click(form().cmdAdd);
    QCOMPARE(m_dialogs->messageTexts().last(), QStringLiteral("The database is not open."));
    click(form().cmdClear);
    click(form().cmdNext);
    // After Clear, Next raises nothing more: the open's message and Add's message make two in all.
    QCOMPARE(m_dialogs->messages().size(), 2);
}

void TestPayment::saveByItsKeyFitsThePayee_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("Alt+A") << false;
    QTest::newRow("Alt+U") << true;
}

// The payee box still has the focus when Save or Update is pressed by its key.
void TestPayment::saveByItsKeyFitsThePayee()
{
    QFETCH(bool, editing);
    const int a = addBank({QStringLiteral("Alpha Bank"), 71, narrowLayout()});
    const int existing = addEntry({.bankId = a, .chequeNo = 11});
    open();
    const QString payee = QStringLiteral("Ramachandran Venkataraman Iyer");
    click(editing ? form().cmdEdit : form().cmdAdd);
    if (!editing)
        choose(form().cmbBankName, QStringLiteral("Alpha"));
    fill(form().cmbPay1, payee);
    // Alt+A saves and Alt+U updates while the payee box still has the focus, so the payee is
    // fitted at save time, not when the box is left.
    press(editing ? Qt::Key_U : Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(form().mode(), DataForm::Mode::Browse);

    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    const int id = editing ? existing : m_cn->scalar({QStringLiteral("SELECT max(EntryId) FROM Bank_Entry"), {}}).toInt();
    const pq::wording::TwoLines expected = pq::wording::FitTwoLines(payee, 1500, pq::wording::LabelTextMeasurer());
    QCOMPARE(stored(id, "Pay1").toString(), expected.line1.trimmed());
    QCOMPARE(stored(id, "Pay2").toString(), expected.line2.trimmed());
    QVERIFY(!expected.line2.trimmed().isEmpty());
}

// A payee split over two lines, edited in its first box: the box holds the whole payee while it
// is edited, so no word of the second line is lost.
void TestPayment::payeeEditedLosesNoWord()
{
    const int a = addBank({QStringLiteral("Alpha Bank"), 71, narrowLayout()});
    const int id = addEntry({.bankId = a, .chequeNo = 11, .pay1 = QStringLiteral("Ramachandran Venkataraman"),
                             .pay2 = QStringLiteral("Iyer")});
    open();
    click(form().cmdEdit);
    click(editOf(form().cmbPay1));
    // Once entered, the first box holds both lines joined.
    QCOMPARE(form().cmbPay1->text(), QStringLiteral("Ramachandran Venkataraman Iyer"));
    press(Qt::Key_End);
    type(QStringLiteral(" and Sons"));
    // Leaving splits the longer payee again over both lines, and no word is dropped.
    press(Qt::Key_Tab);
    QCOMPARE((editOf(form().cmbPay1)->text() + editOf(form().cmbPay2)->text()).simplified(),
             QStringLiteral("Ramachandran Venkataraman Iyer and Sons"));
    QVERIFY(!form().cmbPay2->text().isEmpty());

    click(form().cmdEdit);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(stored(id, "Pay1").toString() + QLatin1Char(' ') + stored(id, "Pay2").toString(),
             QStringLiteral("Ramachandran Venkataraman Iyer and Sons"));
}

void TestPayment::typedDates_data()
{
    QTest::addColumn<QString>("box");   // "entry" or "cheque"
    QTest::addColumn<QString>("enter"); // "tab", "backtab" or "click"
    QTest::addColumn<QString>("first"); // typed and left before, when not empty
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leave"); // "tab" or "enter"
    QTest::addColumn<QDate>("date");

    QTest::newRow("slashes after Tab") << "entry" << "tab" << "" << "20/01/2027" << "tab" << QDate(2027, 1, 20);
    QTest::newRow("dashes after Shift+Tab") << "entry" << "backtab" << "" << "20-01-2027" << "tab" << QDate(2027, 1, 20);
    // Eight digits read as day, month and year.
    QTest::newRow("eight digits after a click") << "entry" << "click" << "" << "20012027" << "tab" << QDate(2027, 1, 20);
    QTest::newRow("one-digit day and month") << "entry" << "tab" << "" << "5/1/2027" << "enter" << QDate(2027, 1, 5);
    QTest::newRow("Shift+Tab, eight digits") << "entry" << "backtab" << "" << "10012027" << "tab" << QDate(2027, 1, 10);
    // Six digits read with a two-digit year: 27 is 2027.
    QTest::newRow("two-digit year") << "entry" << "click" << "" << "050127" << "enter" << QDate(2027, 1, 5);
    QTest::newRow("two-digit year with slashes") << "entry" << "tab" << "" << "5/1/27" << "tab" << QDate(2027, 1, 5);
    // The box holds 15/02/2023 before, and day 29 must still be taken, though February 2023 has 28
    // days.
    QTest::newRow("29th over a February") << "entry" << "click" << "15/02/2023" << "29121999" << "tab" << QDate(1999, 12, 29);
    QTest::newRow("cheque date, slashes after Shift+Tab")
        << "cheque" << "backtab" << "" << "20/01/2027" << "tab" << QDate(2027, 1, 20);
    // Dots, with a one-digit day and month.
    QTest::newRow("cheque date, dots after a click") << "cheque" << "click" << "" << "1.2.2027" << "enter" << QDate(2027, 2, 1);
}

void TestPayment::typedDates()
{
    QFETCH(QString, box);
    QFETCH(QString, enter);
    QFETCH(QString, first);
    QFETCH(QString, typed);
    QFETCH(QString, leave);
    QFETCH(QDate, date);
    // An entry before: the form offers the next cheque number (a leaf is never 0).
    addEntry({.bankId = addBank({QStringLiteral("Alpha Bank")}), .chequeNo = 11});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    const bool entry = box == QLatin1String("entry");
    pq::ui::DatePicker *picker = entry ? form().dtpEntryDate : form().dtpChequeDate;
    // The stops before and after the date box in the Tab order (the cheque date is entered by
    // Shift+Tab or a click only: a click on the tick box before it would untick it).
    QWidget *before = form().txtChequeNo;
    // The stops around the date: cheque number before it, and after it narration for the entry
    // date, payee for the cheque date.
    QWidget *after = entry ? static_cast<QWidget *>(form().txtNarration) : form().cmbPay1;
    if (!first.isEmpty()) {
        clickDate(picker);
        type(first);
        press(Qt::Key_Tab);
    }
    // The date box is entered by Tab from the stop before it, by Shift+Tab from the stop after it,
    // or by a click.
    if (enter == QLatin1String("tab")) {
        click(editOf(before));
        press(Qt::Key_Tab);
    } else if (enter == QLatin1String("backtab")) {
        click(editOf(after));
        press(Qt::Key_Backtab, Qt::ShiftModifier);
    } else {
        clickDate(picker);
    }
    QVERIFY(hasFocus(picker));

    type(typed);
    // Every character stays in the date box.
    QVERIFY(hasFocus(picker));
    press(leave == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Tab);
    // Tab or Enter alike move on to the next stop.
    QVERIFY(hasFocus(after));
    QCOMPARE(picker->date(), date);

    click(form().cmdAdd);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    const int id = m_cn->scalar({QStringLiteral("SELECT max(EntryId) FROM Bank_Entry"), {}}).toInt();
    QCOMPARE(stored(id, entry ? "EntryDate" : "ChequeDate").toString(), date.toString(Qt::ISODate));
    // The other date keeps today's date, 15 March 2024.
    QCOMPARE(stored(id, entry ? "ChequeDate" : "EntryDate").toString(), QStringLiteral("2024-03-15"));
}

// A text that is no date is refused, and Save pressed by its key reads what was typed.
void TestPayment::dateThatIsNoneIsRefused()
{
    // An entry before: the form offers the next cheque number (a leaf is never 0).
    addEntry({.bankId = addBank({QStringLiteral("Alpha Bank")}), .chequeNo = 11});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    const Message notADate = critical(QStringLiteral("Enter the date as day/month/year, such as 20/01/2027."));
    clickDate(form().dtpEntryDate);
    // 31 February is no date.
    type(QStringLiteral("31/02/2027"));
    m_dialogs->answer(MsgAnswer::Ok);
    press(Qt::Key_Tab);
    QCOMPARE(m_dialogs->messages(), QList<Message>{notADate});
    QVERIFY(hasFocus(form().dtpEntryDate));
    // The box keeps today's date and the focus, so the next text types over it.
    QCOMPARE(editOf(form().dtpEntryDate)->text(), QStringLiteral("15/03/2024"));

    // Typed and saved at once: the typed date is stored.
    type(QStringLiteral("7/4/2027"));
    press(Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(form().mode(), DataForm::Mode::Browse);
    const int id = m_cn->scalar({QStringLiteral("SELECT max(EntryId) FROM Bank_Entry"), {}}).toInt();
    QCOMPARE(stored(id, "EntryDate").toString(), QStringLiteral("2027-04-07"));
    QCOMPARE(m_dialogs->messages().size(), 1);
}

void TestPayment::clickIntoANumberBoxSelectsItsText()
{
    const int a = addBank({QStringLiteral("Alpha Bank")});
    addEntry({.bankId = a, .chequeNo = 11});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    // The offer after cheque 11.
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("12"));
    // A click into the amount box selects its text, so what is typed replaces it.
    click(editOf(form().txtAmount));
    type(QStringLiteral("500"));
    QCOMPARE(form().txtAmount->text(), QStringLiteral("500"));
    QCOMPARE(words(), QStringLiteral("Five Hundred Only"));
    click(editOf(form().txtChequeNo));
    // The offered "12" is replaced, not added to.
    type(QStringLiteral("345"));
    QCOMPARE(form().txtChequeNo->text(), QStringLiteral("345"));
}

void TestPayment::numberBoxesTakeTheEditKeys_data()
{
    QTest::addColumn<bool>("amount"); // else the cheque number
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("then");
    QTest::addColumn<qint64>("stored"); // the cheque number, or the amount in ten-thousandths
    QTest::addColumn<QString>("words");

    // Ctrl+A then 2000: 2000 × 10000 = 20000000.
    QTest::newRow("amount: select all, type over") << true << "1500" << QKeySequence(QKeySequence::SelectAll) << "2000"
                                                   << qint64(20000000) << "Two Thousand Only";
    // The clipboard holds 2500 (set in the test), which replaces all of 1500.
    QTest::newRow("amount: paste over all") << true << "1500" << QKeySequence("Ctrl+A, Ctrl+V") << "" << qint64(25000000)
                                            << "Two Thousand Five Hundred Only";
    // Ctrl+A, Ctrl+X, then 75: 750000.
    QTest::newRow("amount: cut, then type") << true << "1500" << QKeySequence("Ctrl+A, Ctrl+X") << "75"
                                            << qint64(750000) << "Seventy Five Only";
    // Ctrl+Z undoes the 9 that replaced 1500.
    QTest::newRow("amount: undo") << true << "1500" << QKeySequence("Ctrl+A, 9, Ctrl+Z") << "" << qint64(15000000)
                                  << "One Thousand Five Hundred Only";
    QTest::newRow("cheque number: select all, type over") << false << "5678" << QKeySequence(QKeySequence::SelectAll)
                                                          << "9999" << qint64(9999) << "";
    QTest::newRow("cheque number: paste over all") << false << "5678" << QKeySequence("Ctrl+A, Ctrl+V") << ""
                                                   << qint64(2500) << "";
}

// Ctrl+A, Ctrl+V, Ctrl+X and Ctrl+Z in the number boxes as in every text box: digits typed after
// Ctrl+A replace the number.
void TestPayment::numberBoxesTakeTheEditKeys()
{
    QFETCH(bool, amount);
    QFETCH(QString, typed);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, then);
    addBank({QStringLiteral("Alpha Bank")});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    // A cheque number is typed, since with no entry the offer is 0 and a save would be refused.
    if (amount)
        fill(form().txtChequeNo, QStringLiteral("7"));
    QGuiApplication::clipboard()->setText(QStringLiteral("2500"));
    fill(amount ? form().txtAmount : form().txtChequeNo, typed);
    // The sequence goes through the main window to the focused box, one chord after another.
    QTest::keySequence(mainWindow(), keys);
    type(then);
    if (amount)
        QTEST(words(), "words");
    press(Qt::Key_A, Qt::AltModifier);

    QTRY_COMPARE(form().mode(), DataForm::Mode::Browse);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    const int id = m_cn->scalar({QStringLiteral("SELECT max(EntryId) FROM Bank_Entry"), {}}).toInt();
    QTEST(stored(id, amount ? "Amount" : "ChequeNo").toLongLong(), "stored");
}

void TestPayment::clickIntoAFocusedNumberBox_data()
{
    QTest::addColumn<bool>("amount");
    QTest::addColumn<int>("latest"); // the bank's latest cheque number; 0: none
    QTest::addColumn<QString>("shown");
    QTest::newRow("cheque number over 0") << false << 0 << "0";
    // With 1001 the latest, 1002 is offered; typing 1002 must give "1002", not "10021002".
    QTest::newRow("cheque number over a suggestion") << false << 1001 << "1002";
    QTest::newRow("amount over 0") << true << 0 << "0";
}

// A click into a number box that has the focus, beside its right-aligned number: what is typed
// next replaces the number, never stands before it.
void TestPayment::clickIntoAFocusedNumberBox()
{
    QFETCH(bool, amount);
    QFETCH(int, latest);
    const int a = addBank({QStringLiteral("Alpha Bank")});
    if (latest)
        addEntry({.bankId = a, .chequeNo = latest});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    pq::controls::ZelTextHost *box = amount ? form().txtAmount : form().txtChequeNo;
    QTEST(box->text(), "shown");
    // The first click gives the box the focus; the second lands in the box that already has it.
    click(editOf(box));
    QVERIFY(hasFocus(box));
    click(editOf(box));
    type(QStringLiteral("1002"));
    QCOMPARE(box->text(), QStringLiteral("1002"));
}

void TestPayment::amountTakenOrRefusedAsTyped_data()
{
    QTest::addColumn<QString>("how"); // "Ctrl+V", "Shift+Insert" or "typed"
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("refusal"); // empty: taken, and saved
    QTest::addColumn<qint64>("stored");   // ten-thousandths

    const QString negative = QStringLiteral("The amount cannot be negative.");
    const QString decimals = QStringLiteral("An amount has at most two decimals.");
    // A grouped paste is taken as pasted, "1,500.5", and stored as 15005000.
    QTest::newRow("pasted grouped") << "Shift+Insert" << "1,500.5" << "1,500.5"
                                    << "One Thousand Five Hundred and Paise Fifty Only" << "" << qint64(15005000);
    // A refused paste leaves the box at the 0 it held.
    QTest::newRow("pasted minus") << "Ctrl+V" << "-50" << "0" << "" << negative << qint64(0);
    QTest::newRow("pasted minus, Shift+Insert") << "Shift+Insert" << "-5" << "0" << "" << negative << qint64(0);
    QTest::newRow("pasted exponent") << "Ctrl+V" << "1e5" << "0" << "" << NotANumber << qint64(0);
    QTest::newRow("pasted two points") << "Ctrl+V" << "12..5" << "0" << "" << NotANumber << qint64(0);
    QTest::newRow("pasted three decimals") << "Shift+Insert" << "10.999" << "0" << "" << decimals << qint64(0);
    QTest::newRow("pasted trailing comma") << "Shift+Insert" << "5," << "0" << "" << NotANumber << qint64(0);
    QTest::newRow("pasted leading comma") << "Ctrl+V" << ",5" << "0" << "" << NotANumber << qint64(0);
    QTest::newRow("pasted two commas") << "Ctrl+V" << "12,,3" << "0" << "" << NotANumber << qint64(0);
    // Typed "1e": the "e" is refused, and "1" stays worded.
    QTest::newRow("typed exponent") << "typed" << "1e" << "1" << "One Only" << NotANumber << qint64(0);
    QTest::newRow("typed two points") << "typed" << "12.." << "12." << "Twelve Only" << NotANumber << qint64(0);
    QTest::newRow("typed minus") << "typed" << "-" << "0" << "" << negative << qint64(0);
    // The third decimal is refused as it is typed, leaving 12.34.
    QTest::newRow("typed third decimal") << "typed" << "12.345" << "12.34" << "Twelve and Paise Thirty Four Only"
                                         << decimals << qint64(0);
}

// What is no amount is refused as it is typed or pasted, with the reason, and never worded.
void TestPayment::amountTakenOrRefusedAsTyped()
{
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, refusal);
    addBank({QStringLiteral("Alpha Bank")});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    // A cheque number is typed first, so a save is not refused for the 0 offer.
    fill(form().txtChequeNo, QStringLiteral("7"));
    click(editOf(form().txtAmount));
    // Answered only when a refusal is expected, since an unused answer fails the case.
    if (!refusal.isEmpty())
        m_dialogs->answer(MsgAnswer::Ok);
    if (how == QLatin1String("typed"))
        type(input);
    else
        paste(input, how == QLatin1String("Shift+Insert"));

    QTEST(form().txtAmount->text(), "shown");
    QTEST(words(), "words");
    QCOMPARE(m_dialogs->messages(), refusal.isEmpty() ? QList<Message>{} : QList<Message>{critical(refusal)});
    QVERIFY(hasFocus(form().txtAmount));
    if (!refusal.isEmpty())
        return;
    click(form().cmdAdd);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    const int id = m_cn->scalar({QStringLiteral("SELECT max(EntryId) FROM Bank_Entry"), {}}).toInt();
    QTEST(stored(id, "Amount").toLongLong(), "stored");
    // After the save, the box shows the amount with two decimals and grouping.
    QCOMPARE(form().txtAmount->text(), QStringLiteral("1,500.50"));
    QCOMPARE((stored(id, "Rupees1").toString() + stored(id, "Rupees2").toString()).simplified(), words());
}

void TestPayment::chequeNumberRefusedPastTheLastLeaf_data()
{
    QTest::addColumn<QString>("how"); // "typed", "pasted", "suggested" (from the bank's latest entry) or "left" as it was
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("saved");

    // 2147483647 is the last number the range message names, and it is taken.
    QTest::newRow("typed: the last number") << "typed" << "2147483647" << "2147483647" << true;
    // The tenth digit would pass the last number, so it is refused, leaving 214748364.
    QTest::newRow("typed: one past it") << "typed" << "2147483648" << "214748364" << false;
    QTest::newRow("typed: eleven digits") << "typed" << "10011003100" << "1001100310" << false;
    // A pasted number past the range is refused whole, and the box keeps its 0.
    QTest::newRow("pasted: thirteen digits") << "pasted" << "1001100310022" << "0" << false;
    QTest::newRow("pasted: with a minus") << "pasted" << "-5" << "0" << false;
    // The bank's latest entry is 2147483647, so the offer, one more, passes the range and is
    // refused only at Save.
    QTest::newRow("suggested past the last") << "suggested" << "" << "2147483648" << false;
    QTest::newRow("left at 0 (no entry, no book)") << "left" << "" << "0" << false;
}

// A cheque number past what a leaf can carry is refused as it is typed, with the cheque books'
// range, and a suggestion past it is refused at Save.
void TestPayment::chequeNumberRefusedPastTheLastLeaf()
{
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(bool, saved);
    const int a = addBank({QStringLiteral("Alpha Bank")});
    const bool suggested = how == QLatin1String("suggested");
    if (suggested)
        addEntry({.bankId = a, .chequeNo = 2147483647});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    const QList<Message> range{critical(QStringLiteral("Cheque numbers run from 1 to 2147483647."))};
    if (!saved)
        m_dialogs->answer(MsgAnswer::Ok);
    click(editOf(form().txtChequeNo));
    if (how == QLatin1String("typed"))
        type(input);
    else if (how == QLatin1String("pasted"))
        paste(input);
    QTEST(form().txtChequeNo->text(), "shown");
    if (suggested || how == QLatin1String("left")) {
        // Told at Save, before the database could refuse it.
        press(Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(m_dialogs->messages(), range);
        QVERIFY(hasFocus(form().txtChequeNo));
        QCOMPARE(form().mode(), DataForm::Mode::Adding);
        // Nothing new is written: the one earlier entry when there was one, else none.
        QCOMPARE(m_cn->scalar({QStringLiteral("SELECT count(*) FROM Bank_Entry"), {}}).toInt(), suggested ? 1 : 0);
        return;
    }
    QCOMPARE(m_dialogs->messages(), saved ? QList<Message>{} : range);
    QVERIFY(hasFocus(form().txtChequeNo));
    if (!saved)
        return;
    press(Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(form().mode(), DataForm::Mode::Browse);
    const int id = m_cn->scalar({QStringLiteral("SELECT max(EntryId) FROM Bank_Entry"), {}}).toInt();
    QCOMPARE(stored(id, "ChequeNo").toLongLong(), 2147483647);
}

void TestPayment::chequeDateInTheBanksOrder_data()
{
    QTest::addColumn<QString>("format");
    // While typed in, the box shows today in its typing order, not the bank's display style.
    QTest::addColumn<QString>("typing"); // the date box's text while it is typed in (today 15/03/2024)
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");

    QTest::newRow("month first") << "MM/dd/yyyy" << "03/15/2024" << "03/05/2027" << QDate(2027, 3, 5);
    QTest::newRow("month first, eight digits") << "MM/dd/yyyy" << "03/15/2024" << "12172026" << QDate(2026, 12, 17);
    QTest::newRow("year first") << "yyyy-MM-dd" << "2024-03-15" << "2027-03-05" << QDate(2027, 3, 5);
    // A month name is only shown; the date is typed day first.
    QTest::newRow("month name shown") << "dd MMM yyyy" << "15/03/2024" << "05/03/2027" << QDate(2027, 3, 5);
    QTest::newRow("day first") << "dd/MM/yyyy" << "15/03/2024" << "03/05/2027" << QDate(2027, 5, 3);
}

// A typed cheque date is read in the order the bank's date style shows it.
void TestPayment::chequeDateInTheBanksOrder()
{
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    const int a = addBank({QStringLiteral("Alpha Bank")});
    // The bank's date style is set straight in its row.
    m_cn->execute({QStringLiteral("UPDATE Bank_Master SET DateFormat = ? WHERE BankId = ?"), {format, a}});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    fill(form().txtChequeNo, QStringLiteral("7"));
    clickDate(form().dtpChequeDate);
    QTEST(editOf(form().dtpChequeDate)->text(), "typing");
    type(typed);
    press(Qt::Key_Tab);
    QCOMPARE(form().dtpChequeDate->date(), date);
    // Once left, the box shows the date in the bank's style, in the C locale.
    QCOMPARE(editOf(form().dtpChequeDate)->text(), QLocale::c().toString(date, format));

    click(form().cmdAdd);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    const int id = m_cn->scalar({QStringLiteral("SELECT max(EntryId) FROM Bank_Entry"), {}}).toInt();
    QCOMPARE(stored(id, "ChequeDate").toString(), date.toString(Qt::ISODate));
}

void TestPayment::badDateToldOnce_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leave"); // "Tab", "Enter" or "Save" (Alt+A)
    QTest::addColumn<QString>("message");

    const QString dayFirst = QStringLiteral("Enter the date as day/month/year, such as 20/01/2027.");
    const QString years = QStringLiteral("Enter a year from 1900 to 2099.");
    QTest::newRow("30 February, Tab") << "dd/MM/yyyy" << "31/02/2027" << "Tab" << dayFirst;
    QTest::newRow("day 32, Enter") << "dd/MM/yyyy" << "32/01/2027" << "Enter" << dayFirst;
    // A five-digit year is refused with the message of the box's order.
    QTest::newRow("five-digit year, Save") << "dd/MM/yyyy" << "1/1/10000" << "Save" << dayFirst;
    // 17 cannot be a month, so a month-first box refuses it with a month-first example.
    QTest::newRow("day past 12 in a month-first box")
        << "MM/dd/yyyy" << "17/12/2026" << "Tab" << "Enter the date as month/day/year, such as 01/20/2027.";
    // Years outside 1900 to 2099 get their own message.
    QTest::newRow("year 1, Tab") << "dd/MM/yyyy" << "01/01/0001" << "Tab" << years;
    QTest::newRow("year 99, Save") << "dd/MM/yyyy" << "01/01/0099" << "Save" << years;
    QTest::newRow("1899, Enter") << "dd/MM/yyyy" << "31/12/1899" << "Enter" << years;
    QTest::newRow("2100, Tab") << "MM/dd/yyyy" << "01/01/2100" << "Tab" << years;
}

// A date that is none, or of a year no cheque carries, is refused with one message, while the
// message box takes the keyboard as a real one does; the date stays as it was, to be typed over.
void TestPayment::badDateToldOnce()
{
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QString, leave);
    QFETCH(QString, message);
    const int a = addBank({QStringLiteral("Alpha Bank")});
    m_cn->execute({QStringLiteral("UPDATE Bank_Master SET DateFormat = ? WHERE BankId = ?"), {format, a}});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    fill(form().txtChequeNo, QStringLiteral("7"));
    clickDate(form().dtpChequeDate);
    type(typed);
    {
        // For this block every message box takes the keyboard away and gives it back, so a focus
        // change during the message must not raise a second message.
        MessagesTakeTheFocus realBoxes(*m_dialogs);
        m_dialogs->answer(MsgAnswer::Ok);
        if (leave == QLatin1String("Tab"))
            press(Qt::Key_Tab);
        else if (leave == QLatin1String("Enter"))
            press(Qt::Key_Return);
        else
            press(Qt::Key_A, Qt::AltModifier);
        // The accelerator clicks its button a moment later.
        QTRY_VERIFY(!m_dialogs->messages().isEmpty());
    }
    QCOMPARE(m_dialogs->messages(), QList<Message>{critical(message)});
    QVERIFY(hasFocus(form().dtpChequeDate));
    // The date goes back to today, with all of its text selected to be typed over.
    QCOMPARE(form().dtpChequeDate->date(), QDate(2024, 3, 15));
    QCOMPARE(editOf(form().dtpChequeDate)->selectedText(), QLocale::c().toString(QDate(2024, 3, 15), format));
    QCOMPARE(form().mode(), DataForm::Mode::Adding);
    // No entry was written.
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT count(*) FROM Bank_Entry"), {}}).toInt(), 0);
}

void TestPayment::closingAsksBeforeDroppingTheEntry_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("closeBy"); // "Close", "close box", "Exit", "Esc", "Clear"
    QTest::addColumn<bool>("discard");    // the answer, when asked

    QTest::newRow("adding, Close, No") << false << true << "Close" << false;
    QTest::newRow("adding, Close, Yes") << false << true << "Close" << true;
    QTest::newRow("adding, close box, No") << false << true << "close box" << false;
    QTest::newRow("editing, close box, Yes") << true << true << "close box" << true;
    QTest::newRow("editing, Exit, No") << true << true << "Exit" << false;
    QTest::newRow("adding, Exit, Yes") << false << true << "Exit" << true;
    QTest::newRow("adding, nothing typed, Close") << false << false << "Close" << true;
    QTest::newRow("editing, nothing typed, close box") << true << false << "close box" << true;
    QTest::newRow("adding, Esc") << false << true << "Esc" << true;
    QTest::newRow("editing, Clear") << true << true << "Clear" << true;
}

// Closing the form, the main window or the program while a payment is typed asks first, No being
// the default; Esc and Clear drop it at the clerk's own word.
void TestPayment::closingAsksBeforeDroppingTheEntry()
{
    QFETCH(bool, editing);
    QFETCH(bool, typed);
    QFETCH(QString, closeBy);
    QFETCH(bool, discard);
    const int a = addBank({QStringLiteral("Alpha Bank")});
    const int id = addEntry({.bankId = a, .chequeNo = 11});
    open();
    click(editing ? form().cmdEdit : form().cmdAdd);
    if (typed)
        fill(form().txtNarration, QStringLiteral("rent for May"));
    const DataForm::Mode mode = form().mode();
    // The form asks only when something was typed and the form or the program is being closed. Esc
    // and Clear drop the payment without asking.
    const bool asked = typed && closeBy != QLatin1String("Esc") && closeBy != QLatin1String("Clear");
    if (asked)
        m_dialogs->answer(discard ? MsgAnswer::Yes : MsgAnswer::No);

    if (closeBy == QLatin1String("Close"))
        click(form().cmdClose);
    else if (closeBy == QLatin1String("close box")) // the sub-window's own key for it
        press(Qt::Key_F4, Qt::ControlModifier);
    else if (closeBy == QLatin1String("Exit"))
        click(MDIForm1::instance().cmdExit);
    else if (closeBy == QLatin1String("Esc"))
        press(Qt::Key_Escape);
    else
        click(form().cmdClear);

    // The last field, 1, names the default button of the Yes/No pair.
    const Message question{QStringLiteral("Discard the payment being typed?"), pq::ui::applicationTitle(),
                           MsgIcon::Exclamation, MsgButtons::YesNo, 1};
    QCOMPARE(m_dialogs->messages(), asked ? QList<Message>{question} : QList<Message>{});
    const bool kept = asked && !discard;
    // The form closes unless the payment was kept or the way out was Esc or Clear; Exit closes the
    // main window too.
    const bool closes = !kept && closeBy != QLatin1String("Esc") && closeBy != QLatin1String("Clear");
    QCOMPARE(form().isLoaded(), !closes);
    QCOMPARE(MDIForm1::instance().isLoaded(), !(closes && closeBy == QLatin1String("Exit")));
    if (kept) {
        QCOMPARE(form().mode(), mode);
        QCOMPARE(form().txtNarration->text(), QStringLiteral("rent for May"));
    } else if (!closes) {
        QCOMPARE(form().mode(), DataForm::Mode::Browse);
    }
    // Nothing was saved by any way of leaving.
    QCOMPARE(stored(id, "Narration").toString(), QString());
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT count(*) FROM Bank_Entry"), {}}).toInt(), 1);
    // Exit unloads the main window, so it is shown again for the cases after this one.
    if (!MDIForm1::instance().isLoaded())
        showMainWindow();
}

void TestPayment::pastedLineBreaksBecomeSpaces()
{
    // An entry before: the form offers the next cheque number (a leaf is never 0).
    addEntry({.bankId = addBank({QStringLiteral("Alpha Bank")}), .chequeNo = 11});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    click(editOf(form().txtNarration));
    // CR LF and Tab each become one space: "rent for January".
    paste(QStringLiteral("rent\r\nfor\tJanuary"));
    click(editOf(form().cmbPay1));
    paste(QStringLiteral("Ram\nKumar"));
    press(Qt::Key_Tab);
    click(form().cmdAdd);

    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    const int id = m_cn->scalar({QStringLiteral("SELECT max(EntryId) FROM Bank_Entry"), {}}).toInt();
    QCOMPARE(stored(id, "Narration").toString(), QStringLiteral("rent for January"));
    QCOMPARE(stored(id, "Pay1").toString(), QStringLiteral("Ram Kumar"));
    QCOMPARE(cell(0, 6), QStringLiteral("Ram Kumar"));
}

void TestPayment::focusAfterSaveIsOnAdd_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("after Save") << false;
    QTest::newRow("after Update") << true;
}

// Saved with its key from the last box: a stray Space then starts the next entry, never a print.
void TestPayment::focusAfterSaveIsOnAdd()
{
    QFETCH(bool, editing);
    const int a = addBank({QStringLiteral("Alpha Bank")});
    addEntry({.bankId = a, .chequeNo = 11});
    open();
    click(editing ? form().cmdEdit : form().cmdAdd);
    if (!editing)
        choose(form().cmbBankName, QStringLiteral("Alpha"));
    // Clicked twice, so the tick is unchanged and the focus rests in the last box.
    click(form().chkCancel);
    click(form().chkCancel);
    press(editing ? Qt::Key_U : Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(form().mode(), DataForm::Mode::Browse);
    // After a save or an update by its key the focus is on Add, so Space starts a new payment.
    QCOMPARE(QApplication::focusWidget(), form().cmdAdd.data());
    press(Qt::Key_Space);
    QCOMPARE(form().mode(), DataForm::Mode::Adding);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
}

void TestPayment::listShowsAndFiltersAsTheDetails()
{
    const int a = addBank({QStringLiteral("Alpha Bank")});
    // A payment without a cheque date shows an empty cell.
    addEntry({.bankId = a, .chequeNo = 123, .entryDate = QDate(2027, 1, 5), .chequeDate = QVariant()});
    addEntry({.bankId = a, .chequeNo = 1234, .entryDate = QDate(2026, 12, 16), .chequeDate = QDate(2026, 12, 20)});
    addEntry({.bankId = a, .chequeNo = 7, .entryDate = QDate(2025, 12, 16)});
    open();
    QCOMPARE(cell(0, 1), QStringLiteral("05/01/2027"));
    QCOMPARE(cell(0, 2), QStringLiteral("000123"));
    QCOMPARE(cell(0, 3), QString());
    QCOMPARE(cell(1, 3), QStringLiteral("20/12/2026"));
    QCOMPARE(form().txtChequeNo->text(), cell(0, 2));

    // Sorted by the dates themselves, not by their text.
    QHeaderView *header = grid()->horizontalHeader();
    // A click on the date column's header sorts oldest first: 16/12/2025 leads and 05/01/2027
    // ends. By text, 05/01/2027 would lead.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 10, 5));
    QCOMPARE(cell(0, 1), QStringLiteral("16/12/2025"));
    QCOMPARE(cell(2, 1), QStringLiteral("05/01/2027"));

    click(grid()->filterCell(1));
    // "16/12" matches the entry dates of 2025 and 2026.
    type(QStringLiteral("16/12"));
    QCOMPARE(grid()->model()->rowCount(), 2);
    // Five Backspaces clear the five characters, and all three rows come back.
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    QCOMPARE(grid()->model()->rowCount(), 3);
    click(grid()->filterCell(2));
    // The filter reads the padded cheque numbers: "0001" matches only "000123".
    type(QStringLiteral("0001"));
    QCOMPARE(grid()->model()->rowCount(), 1);
    QCOMPARE(cell(0, 2), QStringLiteral("000123"));
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
}

// Nothing the form shows of a cheque is cut: the largest amount in figures, and every word of the
// amount in words however narrow its lines.
void TestPayment::largestAmountShowsWhole()
{
    const int a = addBank({QStringLiteral("Alpha Bank"), 71, narrowLayout()});
    addEntry({.bankId = a, .chequeNo = 1, .amount = QStringLiteral("999999999999.99")});
    open();
    // Alt+M is the accelerator of the details tab ("Pay&ment Details").
    press(Qt::Key_M, Qt::AltModifier);
    QCOMPARE(form().sstab1->currentIndex(), 1);
    // The largest amount, grouped in lakhs, must fit inside the box.
    QCOMPARE(form().txtAmount->text(), QStringLiteral("9,99,99,99,99,999.99"));
    QLineEdit *amount = editOf(form().txtAmount);
    // Two pixels either side of the text, inside the frame.
    QVERIFY(amount->fontMetrics().horizontalAdvance(amount->text()) + 4 <= amount->contentsRect().width());
    // The words take both lines, and each line must show whole.
    QVERIFY(!form().lblRupees2->text().trimmed().isEmpty());
    QVERIFY(showsWhole(form().lblRupees1));
    QVERIFY(showsWhole(form().lblRupees2));
}

void TestPayment::screenshotOfTheDetails()
{
    ChequeLayout layout = ChequeLayout::defaults();
    // Wider lines than the default, for a picture with both payee lines and both words lines
    // filled.
    layout[LayoutItem::Pay1].endX = 3500;
    layout[LayoutItem::Rupees1].endX = 5000;
    addBank({QStringLiteral("Alpha Bank"), 71, layout, QStringLiteral("0123456789"), QStringLiteral("For Alpha Traders"),
             QStringLiteral("Authorised Signatory")});
    open();
    click(form().cmdAdd);
    choose(form().cmbBankName, QStringLiteral("Alpha"));
    fill(form().cmbPay1, QStringLiteral("Ramachandran Venkataraman Iyer and Sons"));
    press(Qt::Key_Tab);
    fill(form().txtAmount, QStringLiteral("98765432.10"));
    fill(form().txtNotOver, QStringLiteral("99,000,000.00"));
    QVERIFY(!editOf(form().cmbPay2)->text().trimmed().isEmpty());
    QVERIFY(!form().lblRupees2->text().trimmed().isEmpty());

    // Into the build folder, beside bin/.
    const QString path =
        QDir(qEnvironmentVariable("PAYQUILL_BIN_DIR")).filePath(QStringLiteral("../payment-details.png"));
    // The form's picture is saved; nothing of its content is compared.
    QVERIFY(form().form()->grab().save(path));
    qInfo("Screenshot: %s", qPrintable(QDir::cleanPath(path)));
}

QTEST_MAIN(TestPayment)
#include "tst_payment.moc"
