// The cheque book form opened from the toolbar and driven with real keys and mouse drags against
// a database file of its own.

#include "DesignerMouse.h"
#include "FormTest.h"

#include "app/MDIForm1.h"
#include "forms/FormResources.h"
#include "chequebook/CalibrationDialog.h"
#include "chequebook/ChequeLayout.h"
#include "chequebook/DateBoxes.h"
#include "chequebook/DesignerModel.h"
#include "chequebook/LayoutDesigner.h"
#include "chequebook/Ruler.h"
#include "chequebook/frmChequeMaster.h"
#include "controls/host/AutoComboHost.h"
#include "controls/host/ZelTextHost.h"
#include "data/Statements.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/GraphicalButton.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRubberBand>
#include <algorithm>
#include <memory>

using namespace pq::chequebook;
using namespace designer_mouse;
using pq::app::MDIForm1;
using pq::db::Connection;
using pq::db::Recordset;
using pq::forms::DataForm;
using pq::ui::MsgAnswer;
using pq::ui::MsgIcon;
using namespace formtest;
using Item = DesignerItem;

namespace {

// Every test reaches the single form instance through this helper. The same object is used again
// after unload and reopen.
frmChequeMaster &form()
{
    return frmChequeMaster::instance();
}

// The layout designer is the form's Frame1 member, and the helpers below drive it with mouse
// events.
LayoutDesigner *designer()
{
    return form().Frame1;
}

// A click into the bank list, on its first row.
void clickList()
{
    // The point 5,5 of the viewport lies in the first row, so clicking it opens that bank in
    // Browse.
    QTest::mouseClick(form().TDBGrid1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
}

bool dragOutlineShown()
{
    // Any visible QRubberBand under the form's top-level window counts as a drag outline still
    // shown.
    const auto outlines = form().form()->window()->findChildren<QRubberBand *>();
    return std::any_of(outlines.begin(), outlines.end(), [](QRubberBand *band) { return band->isVisible(); });
}

// Clicks into the bank name and types over what it held.
void typeBankName(const QString &name)
{
    // editOf gives the line edit inside the host control, which is where the keys go.
    QLineEdit *edit = editOf(form().txtBankName);
    click(edit);
    // The text is selected first so that typing replaces the whole name.
    edit->selectAll();
    // An empty name cannot be typed, so Delete clears the selection instead.
    if (name.isEmpty())
        press(Qt::Key_Delete);
    else
        type(name);
}

// Types the beginning of a currency item into the currency box, which completes and selects it,
// and closes the list that typing opened.
void chooseCurrency(const QString &start)
{
    // The click puts the focus in the box's edit, so the typed letters reach it.
    click(editOf(form().cmbCurrecny));
    type(start);
    press(Qt::Key_Return);
}

QString shownBank(int row)
{
    // Returns the bank name in column 0 of the grid, as it is displayed.
    return form().TDBGrid1->model()->index(row, 0).data().toString();
}

ChequeLayout oddLayout()
{
    // Fractions and numbers that fall between pixels, so nothing is rounded on the way.
    ChequeLayout layout = ChequeLayout::defaults();
    // The width and height are given fractions.
    layout.chequeWidth = 9876.5f;
    layout.chequeHeight = 3210.25f;
    // Item i is shifted 7.25 × i across and 3.5 × i down, so item 0 keeps its default start and
    // item 2 moves by 14.5 and 7. Each line's end is put 5000.75 past its new start.
    for (int i = 0; i < LayoutItemCount; ++i) {
        ItemPlace &place = layout.items[size_t(i)];
        place.startX += 7.25f * float(i);
        place.startY += 3.5f * float(i);
        if (ChequeLayout::isLine(LayoutItem(i)))
            place.endX = place.startX + 5000.75f;
    }
    return layout;
}

} // namespace

// m_cn, m_db and m_dialogs, which the tests use, are not declared here; they come through the
// FormTest base, along with the case set-up.
class TestChequeMaster : public QObject, private FormTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensFromTheToolbarAsDesigned();
    void newBankSavedUntouchedStoresTheDefaults();
    void loadAndSaveWritesBackTheSameNumbers();
    void designerChangesAreStored();
    void dateStyleAndBoxPitchAreStored();
    void designerShowsTheDateInTheBanksStyle_data();
    void designerShowsTheDateInTheBanksStyle();
    void designerShowsLongTextsWhole();
    void calibrateKeepsTheMeasuredOffsets();
    void saveAsLeavesTheShownBankUnchanged();
    void saveChecks_data();
    void saveChecks();
    void deleteAskedAndRefusedForABankInUse();
    void namesDifferingOnlyInCaseAreRefused_data();
    void namesDifferingOnlyInCaseAreRefused();
    void bankListShowsSeveralBanksWithoutAFilterBar();
    void escape_data();
    void escape();
    void escInTheOpenCurrencyListClosesOnlyTheList();
    void leavingTheEntryEndsADrag_data();
    void leavingTheEntryEndsADrag();
    void designerOnlyReactsWhileEntering();
    void emptyDatabase();
    void unreadableLayoutIsReported_data();
    void unreadableLayoutIsReported();
    void missingDatabaseIsReported();
    void acceleratorsFromTheDesignerBoxes();

private:
    // The stored row of a bank, by id.
    std::unique_ptr<Recordset> bankRow(int bankId);
    void open();
    void pressMode(const QString &mode);
};

void TestChequeMaster::initTestCase()
{
    // The main window is shown once for the whole run, and each case opens the form from its
    // toolbar.
    showMainWindow();
}

void TestChequeMaster::init()
{
    startCase();
}

void TestChequeMaster::cleanup()
{
    // endCase receives the form after each case, whatever state the case left it in.
    endCase(form());
}

std::unique_ptr<Recordset> TestChequeMaster::bankRow(int bankId)
{
    // A fresh recordset is made on every call, so it reads the row as it is stored now. Its
    // recordCount is 0 once the bank has been deleted.
    auto rs = std::make_unique<Recordset>();
    rs->open(*m_cn, pq::data::Statements::bankById(bankId));
    return rs;
}

// Opens the form the way the toolbar does.
void TestChequeMaster::open()
{
    // The first bank in the list is then selected, because the tests expect it to be shown.
    openFromToolbar(MDIForm1::instance().cmdBankMaster, form());
    clickList();
}

// Enters a mode by its button: "add", "copy" (Save As) or "edit".
void TestChequeMaster::pressMode(const QString &mode)
{
    // Any other mode, including an empty string, falls through to the Edit button.
    if (mode == QLatin1String("add"))
        click(form().cmdAdd);
    else if (mode == QLatin1String("copy"))
        click(form().cmdSaveAs);
    else
        click(form().cmdEdit);
}

void TestChequeMaster::opensFromTheToolbarAsDesigned()
{
    // Zeta is added before Alpha, yet Alpha is the bank shown after open, since the list is in
    // name order.
    addBank({QStringLiteral("Zeta Bank")});
    addBank({QStringLiteral("Alpha Bank"), 72, oddLayout(), QStringLiteral("AC-9"), QStringLiteral("Alpha Traders"),
             QStringLiteral("Proprietor")});
    // A currency with an empty Currecny column must not be offered in the currency box.
    m_cn->execute({QStringLiteral("INSERT INTO Currency_Master (Country, Currecny, Symbol) VALUES ('Nowhere', '', 'N')"),
                   {}});
    open();

    QCOMPARE(form().form()->windowTitle(), QStringLiteral("Cheque Book"));
    // Sizes and places are given in twips, as in the form's design, and converted to pixels by
    // twipsRect.
    QCOMPARE(form().form()->size(), twipsRect(0, 0, 11190, 9000).size());
    QCOMPARE(form().TDBGrid1->geometry(), twipsRect(60, 60, 5895, 855));
    QCOMPARE(form().cmdSaveAs->geometry(), twipsRect(6960, 60, 795, 795));
    QCOMPARE(form().cmdClose->geometry(), twipsRect(10320, 60, 795, 795));
    QCOMPARE(form().Frame2->geometry(), twipsRect(60, 960, 11115, 1095));
    QCOMPARE(form().txtBankName->geometry(), twipsRect(1260, 180, 3495, 315));
    // Only the currency box's position is checked, not its size.
    QCOMPARE(form().cmbCurrecny->pos(), twipsRect(5640, 180, 5355, 315).topLeft());
    QCOMPARE(form().Picture2->geometry(), twipsRect(360, 1500, 10815, 330));
    QCOMPARE(form().Picture1->geometry(), twipsRect(60, 1790, 300, 5295));
    QCOMPARE(designer()->geometry(), twipsRect(360, 1800, 10815, 5295));
    QCOMPARE(form().TDBGrid1->caption(0), QStringLiteral("BankName"));
    QVERIFY(!form().cmdSaveAs->icon().isNull());

    // Browsing the first bank by name.
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    // In Browse the designer and the entry frame are disabled, while the list and all six buttons
    // stay usable.
    QVERIFY(!designer()->isEnabled());
    QVERIFY(!form().Frame2->isEnabled());
    QVERIFY(form().TDBGrid1->isEnabled());
    for (QWidget *button : {form().cmdAdd.data(), form().cmdSaveAs.data(), form().cmdEdit.data(),
                            form().cmdDelete.data(), form().cmdClear.data(), form().cmdClose.data()})
        QVERIFY(button->isEnabled());
    QCOMPARE(form().txtBankName->text(), QStringLiteral("Alpha Bank"));
    // The box holds the currency id as text: 72 for this bank.
    QCOMPARE(form().cmbCurrecny->id(), QStringLiteral("72"));
    // An entry is shown as country, two spaces, then symbol, the same form that the list check
    // below builds.
    QCOMPARE(form().cmbCurrecny->text(), QStringLiteral("Gibraltar  £"));
    QCOMPARE(designer()->forBox()->text(), QStringLiteral("Alpha Traders"));
    QCOMPARE(designer()->accountNoBox()->text(), QStringLiteral("AC-9"));
    // The designer shows the bank's own layout, 9876.5 wide, not the defaults.
    QCOMPARE(designer()->model().rect(Item::Picture).width, 9876.5f);
    QCOMPARE(designer()->dateLabel()->text(), QStringLiteral("15/03/2024"));
    // The guide lines at their design places on the grid, starting at the area's edges.
    QCOMPARE(designer()->model().rect(Item::VerticalGuide), (TwipRect{10633, 0, 50, 15105}));
    // The vertical guide above starts at 0 rather than at the bare model's -2280, while its
    // snapped marks are the same 217 and 89.
    QCOMPARE(designer()->model().readout(), QStringLiteral("x:217 y:89"));

    // Currencies with a name, by name, as country and symbol.
    Recordset named;
    // Only the count and the first and last entries are compared with this statement's rows.
    named.open(*m_cn, pq::data::Statements::currenciesByName());
    QCOMPARE(form().cmbCurrecny->listCount(), named.recordCount());
    for (int i : {0, named.recordCount() - 1}) {
        named.moveTo(i);
        QCOMPARE(form().cmbCurrecny->list(i), named.value(QStringLiteral("Country")).toString() + QStringLiteral("  ")
                                                  + named.value(QStringLiteral("Symbol")).toString());
    }
    // Every entry is also checked against the currency whose name is empty.
    for (int i = 0; i < form().cmbCurrecny->listCount(); ++i)
        QVERIFY(!form().cmbCurrecny->list(i).startsWith(QStringLiteral("Nowhere")));

    // Asking again brings back the same window.
    QWidget *window = form().frame();
    // A second toolbar click must reuse the open form's frame instead of building another.
    click(MDIForm1::instance().cmdBankMaster);
    QCOMPARE(form().frame(), window);
}

// The keys of the buttons work from the designer's text boxes too, and Alt with a letter that no
// button has types nothing into them.
void TestChequeMaster::acceleratorsFromTheDesignerBoxes()
{
    open();
    click(form().cmdAdd);
    type(QStringLiteral("Cedar Bank"));
    chooseCurrency(QStringLiteral("India"));
    // The signature box belongs to the designer, not to the entry frame, so the keys below are
    // pressed from inside the designer.
    click(designer()->signatureBox());
    designer()->signatureBox()->selectAll();
    type(QStringLiteral("Owner"));
    // While adding, the save button reads "S&ave", so Alt+S matches no button. It must neither act
    // nor type an "s" into the box.
    press(Qt::Key_S, Qt::AltModifier);
    QCOMPARE(designer()->signatureBox()->text(), QStringLiteral("Owner"));
    QCOMPARE(form().mode(), DataForm::Mode::Adding);

    // Alt+A matches "S&ave" and saves the new bank.
    press(Qt::Key_A, Qt::AltModifier);
    // QTRY waits, because a mnemonic presses its button visibly and that takes a moment.
    QTRY_COMPARE(form().mode(), DataForm::Mode::Browse);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT Signature FROM Bank_Master WHERE BankName = 'Cedar Bank'"), {}}).toString(),
             QStringLiteral("Owner"));
}

void TestChequeMaster::newBankSavedUntouchedStoresTheDefaults()
{
    // Alpha gets a layout that differs from the defaults, so the test can see that Add starts from
    // the defaults.
    addBank({QStringLiteral("Alpha Bank"), 72, oddLayout(), QStringLiteral("AC-9")});
    open();
    click(form().cmdAdd);
    QCOMPARE(form().cmdAdd->text(), QStringLiteral("S&ave"));
    QVERIFY(hasFocus(form().txtBankName));
    QCOMPARE(form().txtBankName->text(), QString());
    // No currency is selected until one is chosen.
    QCOMPARE(form().cmbCurrecny->listIndex(), -1);
    // The designer shows the default width of 10290, not Alpha's 9876.5.
    QCOMPARE(designer()->model().rect(Item::Picture).width, 10290.0f);
    // The focus is already in the name box, so the name is typed straight in.
    type(QStringLiteral("Cedar Bank"));
    chooseCurrency(QStringLiteral("India"));
    // Typing "India" picks currency id 71.
    QCOMPARE(form().cmbCurrecny->id(), QStringLiteral("71"));
    click(designer()->forBox());
    type(QStringLiteral("Cedar Traders"));
    // A second click on the same button saves.
    click(form().cmdAdd);

    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    QCOMPARE(form().cmdAdd->text(), QStringLiteral("&Add"));
    // The new bank is shown, after the others until the list is read again.
    QCOMPARE(form().txtBankName->text(), QStringLiteral("Cedar Bank"));
    QCOMPARE(shownBank(1), QStringLiteral("Cedar Bank"));

    // The new bank's id is looked up by its name.
    const int id = m_cn->scalar({QStringLiteral("SELECT BankId FROM Bank_Master WHERE BankName = 'Cedar Bank'"), {}}).toInt();
    const auto row = bankRow(id);
    // The untouched layout equals the defaults. The picture width and the second words line's end
    // are checked as samples.
    QCOMPARE(ChequeLayout::fromRecord(*row), ChequeLayout::defaults());
    QCOMPARE(row->value(QStringLiteral("ChequeWidth")), QVariant(10290.0f));
    QCOMPARE(row->value(QStringLiteral("Rupees2EndX")), QVariant(7000.0f));
    QCOMPARE(row->value(QStringLiteral("CurrencyId")), QVariant(71));
    // An account number left untouched is stored as an empty string.
    QCOMPARE(row->value(QStringLiteral("AccountNo")), QVariant(QString()));
    QCOMPARE(row->value(QStringLiteral("ForName")), QVariant(QStringLiteral("Cedar Traders")));
    // Printer offsets start at 0.
    QCOMPARE(row->value(QStringLiteral("DriftYPortrait")), QVariant(0));
}

void TestChequeMaster::loadAndSaveWritesBackTheSameNumbers()
{
    // The last argument, 7, fills all four offset columns, as the checks below expect.
    const int id = addBank({QStringLiteral("Alpha Bank"), 72, oddLayout(), QStringLiteral("AC-9"),
                            QStringLiteral("Alpha Traders"), QStringLiteral("Proprietor"), 7});
    open();
    // Edit turns the button into "&Update", and the second click saves without any change.
    click(form().cmdEdit);
    QCOMPARE(form().cmdEdit->text(), QStringLiteral("&Update"));
    click(form().cmdEdit);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(form().mode(), DataForm::Mode::Browse);

    const auto row = bankRow(id);
    // Every fractional value comes back unchanged after passing through the designer.
    QCOMPARE(ChequeLayout::fromRecord(*row), oddLayout());
    // The printer offsets measured for the bank stay.
    for (const char *drift : {"DriftXLandscape", "DriftYLandscape", "DriftXPortrait", "DriftYPortrait"})
        QCOMPARE(row->value(QLatin1String(drift)), QVariant(7));
    QCOMPARE(row->value(QStringLiteral("AccountNo")), QVariant(QStringLiteral("AC-9")));
    QCOMPARE(row->value(QStringLiteral("Signature")), QVariant(QStringLiteral("Proprietor")));
    QCOMPARE(row->value(QStringLiteral("CurrencyId")), QVariant(72));
}

void TestChequeMaster::dateStyleAndBoxPitchAreStored()
{
    const int id = addBank({QStringLiteral("Alpha Bank"), 72, ChequeLayout::defaults(), QStringLiteral("AC-9"),
                            QStringLiteral("Alpha Traders"), QStringLiteral("Proprietor")});
    open();
    // Browse shows the default date style, for which the pitch box is hidden.
    QCOMPARE(form().cmbDateStyle->currentData().toString(), QStringLiteral("dd/MM/yyyy"));
    QVERIFY(form().txtDatePitch->isHidden());
    click(form().cmdEdit);
    // The boxed date, the last of the list, chosen with the keys.
    click(form().cmbDateStyle);
    // End moves to the last style and Return accepts it.
    press(Qt::Key_End);
    press(Qt::Key_Return);
    QCOMPARE(form().cmbDateStyle->currentData().toString(), QStringLiteral("DDMMYYYY"));
    // The pitch box stands beside the eight boxes, which start at the date element.
    QVERIFY(!form().txtDatePitch->isHidden());
    QVERIFY(!form().picDateBoxes->isHidden());
    // The date element's widget is found through its layout item.
    const QRect date = designer()->widget(DesignerModel::element(LayoutItem::Date))->geometry();
    QCOMPARE(form().picDateBoxes->geometry().topLeft(), date.topLeft());
    QVERIFY(form().txtDatePitch->geometry().left() > form().picDateBoxes->geometry().right());
    // A double-click puts the focus in the pitch box's edit. Select-all makes the typed 300
    // replace its value.
    QTest::mouseDClick(form().txtDatePitch->findChild<QLineEdit *>(), Qt::LeftButton);
    form().txtDatePitch->findChild<QLineEdit *>()->selectAll();
    type(QStringLiteral("300"));
    QCOMPARE(form().txtDatePitch->value(), 300);
    // Eight boxes at 300 twips each make the strip 2400 twips wide.
    QCOMPARE(form().picDateBoxes->width(), twipsRect(0, 0, 2400, 10).width());
    // The same button, now Update, saves the style and the pitch.
    click(form().cmdEdit);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());

    const auto row = bankRow(id);
    QCOMPARE(row->value(QStringLiteral("DateFormat")).toString(), QStringLiteral("DDMMYYYY"));
    QCOMPARE(row->value(QStringLiteral("DateBoxPitch")).toDouble(), 300.0);
    // Shown again as stored.
    form().unload();
    // The form is reopened after unload, so the style and pitch are read back from the stored row.
    open();
    QCOMPARE(form().cmbDateStyle->currentData().toString(), QStringLiteral("DDMMYYYY"));
    QCOMPARE(form().txtDatePitch->value(), 300);
}

void TestChequeMaster::designerShowsTheDateInTheBanksStyle_data()
{
    // downs is the number of Down presses from the first style.
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("shown");
    // "boxes", reached with six Downs, is the last style and shows the digits without separators.
    QTest::newRow("dd/MM/yyyy") << 0 << "15/03/2024";
    QTest::newRow("dd MMM yyyy") << 3 << "15 Mar 2024";
    QTest::newRow("MM/dd/yyyy") << 5 << "03/15/2024";
    QTest::newRow("boxes") << 6 << "15032024";
}

// Today's date on the picture, as the bank's cheques carry it, as soon as the style is chosen and
// again when the bank is shown.
void TestChequeMaster::designerShowsTheDateInTheBanksStyle()
{
    QFETCH(int, downs);
    QFETCH(QString, shown);
    addBank({QStringLiteral("Alpha Bank")});
    open();
    click(form().cmdEdit);
    click(form().cmbDateStyle);
    // Home comes first, so downs counts from the first style whatever the bank had before.
    press(Qt::Key_Home);
    for (int i = 0; i < downs; ++i)
        press(Qt::Key_Down);
    press(Qt::Key_Return);
    // The label changes as soon as the style is accepted, before anything is saved.
    QCOMPARE(designer()->dateLabel()->text(), shown);
    // The bank is saved and the form reopened, so the label is built again from the stored style.
    click(form().cmdEdit);
    form().unload();
    open();
    QCOMPARE(designer()->dateLabel()->text(), shown);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
}

// A "For" line or signature caption longer than its box is shown whole, not its end alone.
void TestChequeMaster::designerShowsLongTextsWhole()
{
    // Both texts are much longer than their boxes on the cheque.
    addBank({QStringLiteral("Alpha Bank"), 72, ChequeLayout::defaults(), QString(),
             QStringLiteral("For Alpha Traders and Exporters Private Limited"), QStringLiteral("Authorised Signatory")});
    open();
    // Shown whole when the caret moves from the end to the start without the text scrolling.
    const auto whole = [](QLineEdit *box) {
        // The caret's x position is read from the centre of the input method's cursor rectangle.
        const auto caret = [box] { return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(); };
        box->end(false);
        const int end = caret();
        box->home(false);
        // If moving the caret from the end to the start covers at least the text's width, less one
        // pixel, the text did not scroll and so was shown whole.
        return end - caret() >= box->fontMetrics().horizontalAdvance(box->text()) - 1;
    };
    QVERIFY(whole(designer()->forBox()));
    QVERIFY(whole(designer()->signatureBox()));

    // Typed longer, it grows with the text.
    click(form().cmdEdit);
    // The caret is put at the end and more text is typed, so the caption grows.
    click(designer()->signatureBox());
    press(Qt::Key_End);
    type(QStringLiteral(" of the Firm"));
    QVERIFY(whole(designer()->signatureBox()));
    // Clear leaves the edit without saving it.
    click(form().cmdClear);
}

void TestChequeMaster::calibrateKeepsTheMeasuredOffsets()
{
    const int id = addBank({QStringLiteral("Alpha Bank"), 72, ChequeLayout::defaults(), QStringLiteral("AC-9"),
                            QStringLiteral("Alpha Traders"), QStringLiteral("Proprietor")});
    open();
    QVERIFY(form().cmdCalibrate->isEnabled());
    // The callback drives the calibration dialog that Calibrate opens.
    m_dialogs->answerDialog(false, [&](QDialog &dialog) {
        auto &calibration = static_cast<CalibrationDialog &>(dialog);
        // Portrait: typed; landscape: nudged with the arrow keys, half a millimetre a step.
        calibration.txtOffsetX->findChild<QLineEdit *>()->selectAll();
        // The portrait values are typed in millimetres, 1.5 and -2, and stored as 15 and -20, ten
        // times the shown value.
        QTest::keyClicks(calibration.txtOffsetX, QStringLiteral("1.5"));
        calibration.txtOffsetY->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(calibration.txtOffsetY, QStringLiteral("-2"));
        // Switching to landscape shows that orientation's own offsets; its x is 0 here.
        QTest::mouseClick(calibration.optLandscape, Qt::LeftButton, {}, QPoint(5, calibration.optLandscape->height() / 2));
        QCOMPARE(calibration.txtOffsetX->value(), 0.0);
        // Three Up presses of half a millimetre each give 1.5, which is stored as 15.
        QTest::keyClick(calibration.txtOffsetY, Qt::Key_Up);
        QTest::keyClick(calibration.txtOffsetY, Qt::Key_Up);
        QTest::keyClick(calibration.txtOffsetY, Qt::Key_Up);
        // Save stores the offsets and closes the dialog.
        QTest::mouseClick(calibration.cmdSave, Qt::LeftButton);
    });
    click(form().cmdCalibrate);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    const auto row = bankRow(id);
    QCOMPARE(row->value(QStringLiteral("DriftXPortrait")).toInt(), 15);
    QCOMPARE(row->value(QStringLiteral("DriftYPortrait")).toInt(), -20);
    // Landscape x was never changed, so it stays 0.
    QCOMPARE(row->value(QStringLiteral("DriftXLandscape")).toInt(), 0);
    QCOMPARE(row->value(QStringLiteral("DriftYLandscape")).toInt(), 15);

    // Editing the bank afterwards keeps them.
    click(form().cmdEdit);
    click(form().cmdEdit);
    QCOMPARE(bankRow(id)->value(QStringLiteral("DriftYPortrait")).toInt(), -20);
}

void TestChequeMaster::designerChangesAreStored()
{
    const int id = addBank({QStringLiteral("Alpha Bank")});
    open();
    click(form().cmdEdit);
    QVERIFY(designer()->isEnabled());

    // The right bar dropped with its edge at 8000; its vertical part is lost.
    drag(designer(), designer()->widget(Item::RightBar), QPoint(1, 100), pixelAt(8005, 2900));
    // The payee line moved to 2000 by its centre handle and narrowed to 5500 by its right one.
    QTest::mouseClick(designer(), Qt::LeftButton, {}, designer()->widget(Item::Pay1)->geometry().center());
    // Handle 8 is dragged until the line's left reads 2000. Handle 3 then narrows it until its
    // width reads 5500.
    dragHandleUntil(designer(), Item::Pay1, 8, Qt::Horizontal, [](const TwipRect &r) { return r.left; }, 2000);
    dragHandleUntil(designer(), Item::Pay1, 3, Qt::Horizontal, [](const TwipRect &r) { return r.width; }, 5500);
    // The amount moved to 5000: its currency sign box follows at mouse-up.
    QTest::mouseClick(designer(), Qt::LeftButton, {}, designer()->widget(Item::Amount)->geometry().center());
    // The amount is moved by its centre handle until its left reads 5000.
    dragHandleUntil(designer(), Item::Amount, 8, Qt::Horizontal, [](const TwipRect &r) { return r.left; }, 5000);
    // The currency sign follows at 5000 - 435 = 4545.
    QCOMPARE(designer()->model().rect(Item::CurrSign).left, 4545.0f);
    // The date resized: only its place is stored.
    QTest::mouseClick(designer(), Qt::LeftButton, {}, designer()->widget(Item::Date)->geometry().center());
    // Handle 4 is dragged 200 right and 40 down.
    dragHandle(designer(), 4, QPoint(200, 40));
    // The model shows the new width of 1310, although it is not stored.
    QCOMPARE(designer()->model().rect(Item::Date).width, 1310.0f);
    click(form().cmdEdit);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());

    const ChequeLayout stored = ChequeLayout::fromRecord(*bankRow(id));
    // The right bar's drop made the cheque 8000 wide, while the height stays 3430.
    QCOMPARE(stored.chequeWidth, 8000.0f);
    QCOMPARE(stored.chequeHeight, 3430.0f);
    // The line's end is 2000 + 5500 = 7500.
    QCOMPARE(stored[LayoutItem::Pay1], (ItemPlace{2000, 500, 7500}));
    // The amount's top stays at its default of 1550.
    QCOMPARE(stored[LayoutItem::Amount], (ItemPlace{5000, 1550}));
    QCOMPARE(stored[LayoutItem::Date], ChequeLayout::defaults()[LayoutItem::Date]);
}

void TestChequeMaster::saveAsLeavesTheShownBankUnchanged()
{
    // The original bank's offsets are 3, so the copy can be told apart from it.
    const int a = addBank({QStringLiteral("Alpha Bank"), 72, oddLayout(), QStringLiteral("AC-9"),
                           QStringLiteral("Alpha Traders"), QStringLiteral("Proprietor"), 3});
    open();
    click(form().cmdSaveAs);
    // The Save As caption is "Sa&ve", with V as its key, unlike Add's "S&ave".
    QCOMPARE(form().cmdAdd->text(), QStringLiteral("Sa&ve"));
    QCOMPARE(form().mode(), DataForm::Mode::Adding);
    QVERIFY(hasFocus(form().txtBankName));
    // Save As cannot be pressed again while a copy is being made.
    QVERIFY(!form().cmdSaveAs->isEnabled());
    // Nothing was cleared: the shown bank is the starting point.
    QCOMPARE(form().txtBankName->text(), QStringLiteral("Alpha Bank"));
    typeBankName(QStringLiteral("Beta Bank"));
    QTest::mouseClick(designer(), Qt::LeftButton, {}, designer()->widget(Item::Payes)->geometry().center());
    // The centre handle dragged 50 right moves the payee 50 twips, which the copy's expected
    // layout repeats.
    dragHandle(designer(), 8, QPoint(50, 0));
    click(form().cmdAdd);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(form().cmdAdd->text(), QStringLiteral("&Add"));

    // The original row keeps its layout, name and offsets.
    const auto original = bankRow(a);
    QCOMPARE(ChequeLayout::fromRecord(*original), oddLayout());
    QCOMPARE(original->value(QStringLiteral("BankName")), QVariant(QStringLiteral("Alpha Bank")));
    QCOMPARE(original->value(QStringLiteral("DriftXLandscape")), QVariant(3));

    const int b = m_cn->scalar({QStringLiteral("SELECT BankId FROM Bank_Master WHERE BankName = 'Beta Bank'"), {}}).toInt();
    const auto copy = bankRow(b);
    ChequeLayout expected = oddLayout();
    expected[LayoutItem::Payes].startX += 50;
    QCOMPARE(ChequeLayout::fromRecord(*copy), expected);
    // The copy takes the currency, account number, "For" name and signature from the shown bank.
    QCOMPARE(copy->value(QStringLiteral("CurrencyId")), QVariant(72));
    QCOMPARE(copy->value(QStringLiteral("AccountNo")), QVariant(QStringLiteral("AC-9")));
    QCOMPARE(copy->value(QStringLiteral("ForName")), QVariant(QStringLiteral("Alpha Traders")));
    QCOMPARE(copy->value(QStringLiteral("Signature")), QVariant(QStringLiteral("Proprietor")));
    // Its landscape x offset is 0, not the original's 3.
    QCOMPARE(copy->value(QStringLiteral("DriftXLandscape")), QVariant(0));
}

void TestChequeMaster::saveChecks_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("currency");      // a currency is chosen after typing the name
    QTest::addColumn<QString>("message");    // empty: saved
    QTest::addColumn<QString>("focus");      // after a refusal: "name", "currency" or "kept" (the button)

    // The same duplicate-name message serves both Add and Save As.
    const QString taken = QStringLiteral("Bank Already Added (Please Add Account No. with the Bank Name)");
    QTest::newRow("add, no name") << "add" << "" << true << "Enter Bank Name" << "name";
    // A name made only of spaces counts as no name.
    QTest::newRow("add, spaces only") << "add" << "   " << true << "Enter Bank Name" << "name";
    QTest::newRow("add, no currency") << "add" << "New Bank" << false << "Select Currency" << "currency";
    // The comparison ignores case, so "alpha BANK" clashes with Alpha Bank and the focus stays on
    // the button.
    QTest::newRow("add, name in other case") << "add" << "alpha BANK" << true << taken << "kept";
    // A name with apostrophes is saved as typed.
    QTest::newRow("add, apostrophe") << "add" << "O'Neil's Bank" << true << "" << "";
    // Save As starts from Alpha Bank and keeps its currency, so the unchanged name clashes with
    // the bank it was copied from.
    QTest::newRow("save as, same name") << "copy" << "Alpha Bank" << false << taken << "kept";
    QTest::newRow("save as, spaces only") << "copy" << "  " << false << "Enter Bank Name" << "name";
    QTest::newRow("edit, no name") << "edit" << "" << false << "Enter Bank Name" << "name";
    // Edit may take another bank's name, leaving two rows named "Zeta Bank".
    QTest::newRow("edit, another bank's name") << "edit" << "Zeta Bank" << false << "" << "";
}

void TestChequeMaster::saveChecks()
{
    QFETCH(QString, mode);
    QFETCH(QString, name);
    QFETCH(bool, currency);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    // Alpha has currency 72; Zeta is given none.
    addBank({QStringLiteral("Alpha Bank"), 72});
    addBank({QStringLiteral("Zeta Bank")});
    open();
    pressMode(mode);
    typeBankName(name);
    if (currency)
        chooseCurrency(QStringLiteral("India"));
    // Edit finishes with the Edit button, which reads "&Update" by then. Add and Save As finish
    // with the Add button.
    QAbstractButton *finish = mode == QLatin1String("edit") ? static_cast<QAbstractButton *>(form().cmdEdit)
                                                            : form().cmdAdd;
    // The caption and the row count are taken before the click, to compare with after a refusal.
    const QString caption = finish->text();
    const int banks = m_cn->scalar({QStringLiteral("SELECT count(*) FROM Bank_Master"), {}}).toInt();
    // A refusal raises one message box, so its Ok answer is queued before the click.
    if (!message.isEmpty())
        m_dialogs->answer(MsgAnswer::Ok);
    click(finish);

    if (message.isEmpty()) {
        QCOMPARE(m_dialogs->messageTexts(), QStringList());
        QCOMPARE(form().mode(), DataForm::Mode::Browse);
        QCOMPARE(form().txtBankName->text(), name);
        // Stored as typed; an edited bank may take another bank's name.
        const int named = mode == QLatin1String("edit") ? 2 : 1;
        // The name is passed as a bound parameter, so the apostrophe needs no quoting.
        QCOMPARE(m_cn->scalar({QStringLiteral("SELECT count(*) FROM Bank_Master WHERE BankName = ?"), {name}}).toInt(),
                 named);
        return;
    }
    QCOMPARE(m_dialogs->messageTexts(), QStringList{message});
    // A refusal uses the critical icon.
    QCOMPARE(m_dialogs->messages().at(0).icon, MsgIcon::Critical);
    // Nothing written; the mode, captions and typed values stay.
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT count(*) FROM Bank_Master"), {}}).toInt(), banks);
    // After a refusal the form is still entering a bank.
    QVERIFY(form().mode() != DataForm::Mode::Browse);
    QCOMPARE(finish->text(), caption);
    QCOMPARE(editOf(form().txtBankName)->text(), name);
    // After a duplicate name the focus stays on the button. After a missing value it goes to the
    // box that needs filling.
    if (focus == QLatin1String("kept"))
        QCOMPARE(QApplication::focusWidget(), finish);
    else
        QVERIFY(hasFocus(focus == QLatin1String("currency") ? static_cast<QWidget *>(form().cmbCurrecny)
                                                            : form().txtBankName));
}

void TestChequeMaster::deleteAskedAndRefusedForABankInUse()
{
    const int used = addBank({QStringLiteral("Alpha Bank")});
    const int unused = addBank({QStringLiteral("Beta Bank")});
    addBank({QStringLiteral("Gamma Bank")});
    // A payment entry with cheque 101 ties Alpha Bank to the payments, so the database refuses to
    // delete it.
    TempDatabase::addEntry(*m_cn, {.bankId = used, .chequeNo = 101});
    // Alpha comes first by name, so it is the bank shown and the one Delete acts on.
    open();

    // No: nothing happens.
    m_dialogs->answer(MsgAnswer::No);
    // Delete asks first in a Yes/No box titled "Delete Bank"; answering No leaves all three rows.
    click(form().cmdDelete);
    QCOMPARE(m_dialogs->messages().last().text, QStringLiteral("Delete Bank"));
    QCOMPARE(m_dialogs->messages().last().buttons, pq::ui::MsgButtons::YesNo);
    QCOMPARE(form().TDBGrid1->model()->rowCount(), 3);

    // A bank that a payment uses: refused by the database, and the list is read afresh.
    addBank({QStringLiteral("Aardvark Bank")});
    // Aardvark is added behind the form's back, so the list shows it only once it is read again.
    m_dialogs->clearMessages();
    // Yes answers the question and Ok answers the refusal that follows.
    m_dialogs->answer(MsgAnswer::Yes);
    m_dialogs->answer(MsgAnswer::Ok);
    click(form().cmdDelete);
    QCOMPARE(m_dialogs->messageTexts(), (QStringList{QStringLiteral("Delete Bank"), QStringLiteral("Cannot Delete bank")}));
    QCOMPARE(m_dialogs->messages().at(1).icon, MsgIcon::Critical);
    // After the refusal the list is read again: four rows, with Aardvark first and shown.
    QCOMPARE(form().TDBGrid1->model()->rowCount(), 4);
    QCOMPARE(shownBank(0), QStringLiteral("Aardvark Bank"));
    QCOMPARE(form().txtBankName->text(), QStringLiteral("Aardvark Bank"));
    // The used bank still exists.
    QCOMPARE(bankRow(used)->recordCount(), 1);

    // An unused bank goes; the first bank is shown.
    clickList();
    // From Aardvark in the first row, two Downs pass Alpha and reach Beta.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QCOMPARE(form().txtBankName->text(), QStringLiteral("Beta Bank"));
    m_dialogs->answer(MsgAnswer::Yes);
    click(form().cmdDelete);
    QCOMPARE(bankRow(unused)->recordCount(), 0);
    // After the delete the first bank, Aardvark, is shown.
    QCOMPARE(form().txtBankName->text(), QStringLiteral("Aardvark Bank"));
}

void TestChequeMaster::namesDifferingOnlyInCaseAreRefused_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    // Case is folded for letters beyond ASCII as well. Accented, Cyrillic and Greek names typed in
    // capitals clash with the stored ones.
    QTest::newRow("accented Latin") << "Société Générale" << "SOCIÉTÉ GÉNÉRALE" << true;
    QTest::newRow("Cyrillic") << "Сбербанк" << "СБЕРБАНК" << true;
    QTest::newRow("Greek") << "Τράπεζα Πειραιώς" << "ΤΡΆΠΕΖΑ ΠΕΙΡΑΙΏΣ" << true;
    // Removing the accents makes different letters, so that name is accepted as a new bank.
    QTest::newRow("other letters are another name") << "Société Générale" << "Societe Generale" << false;
}

void TestChequeMaster::namesDifferingOnlyInCaseAreRefused()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    addBank({stored});
    open();
    click(form().cmdAdd);
    type(typed);
    chooseCurrency(QStringLiteral("India"));
    // Only a refusal shows a box, so Ok is queued only in that case.
    if (refused)
        m_dialogs->answer(MsgAnswer::Ok);
    click(form().cmdAdd);
    // The rows are counted after the save attempt: 2 if the bank was saved, 1 if it was refused.
    const int banks = m_cn->scalar({QStringLiteral("SELECT count(*) FROM Bank_Master"), {}}).toInt();
    if (!refused) {
        QCOMPARE(m_dialogs->messageTexts(), QStringList());
        QCOMPARE(banks, 2);
        return;
    }
    QCOMPARE(m_dialogs->messageTexts(),
             QStringList{QStringLiteral("Bank Already Added (Please Add Account No. with the Bank Name)")});
    QCOMPARE(banks, 1);
    QCOMPARE(form().mode(), DataForm::Mode::Adding);
    // The typed name stays in the box so it can be corrected.
    QCOMPARE(editOf(form().txtBankName)->text(), typed);
}

void TestChequeMaster::bankListShowsSeveralBanksWithoutAFilterBar()
{
    addBank({QStringLiteral("Alpha Bank")});
    addBank({QStringLiteral("Beta Bank"), 72});
    addBank({QStringLiteral("Zeta Bank")});
    open();
    pq::grid::DataGrid *grid = form().TDBGrid1;
    // The filter cell may be absent, which gives null, or present but hidden; either way passes.
    QLineEdit *filter = grid->filterCell(0);
    QVERIFY(!filter || !filter->isVisibleTo(form().form()));
    // The first two banks show whole in the list's height; the second is picked by a click.
    const QRect second = grid->visualRect(grid->model()->index(1, 0));
    QVERIFY2(second.isValid() && grid->viewport()->rect().contains(second),
             qPrintable(QStringLiteral("row 2 at %1, list %2").arg(second.bottom()).arg(grid->viewport()->height())));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(form().txtBankName->text(), QStringLiteral("Beta Bank"));
    // The clicked bank's currency is shown along with its name.
    QCOMPARE(form().cmbCurrecny->id(), QStringLiteral("72"));
}

void TestChequeMaster::escape_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("finishKey"); // Esc, or Alt with this key
    // With no mode, Esc pressed in Browse closes the form.
    QTest::newRow("browse closes") << "" << 0;
    QTest::newRow("adding") << "add" << int(Qt::Key_Escape);
    QTest::newRow("copying") << "copy" << int(Qt::Key_Escape);
    QTest::newRow("editing") << "edit" << int(Qt::Key_Escape);
    // Alt+U presses the Edit button while it reads "&Update", so it saves instead of cancelling.
    QTest::newRow("editing, Alt+U") << "edit" << int(Qt::Key_U);
}

void TestChequeMaster::escape()
{
    QFETCH(QString, mode);
    QFETCH(int, finishKey);
    addBank({QStringLiteral("Alpha Bank"), 72});
    open();
    if (mode.isEmpty()) {
        press(Qt::Key_Escape);
        QVERIFY(!form().isLoaded());
        return;
    }
    pressMode(mode);
    typeBankName(QStringLiteral("Changed"));
    // A name change and a payee move are made before finishing, so both cancelling and saving can
    // be seen.
    QTest::mouseClick(designer(), Qt::LeftButton, {}, designer()->widget(Item::Payes)->geometry().center());
    dragHandle(designer(), 8, QPoint(50, 0));
    // This is the payee's left after the drag, which a save keeps.
    const float moved = designer()->model().rect(Item::Payes).left;
    const bool cancels = finishKey == Qt::Key_Escape;
    press(Qt::Key(finishKey), cancels ? Qt::NoModifier : Qt::AltModifier);

    // A mnemonic presses its button visibly, which takes a moment.
    QTRY_COMPARE(form().mode(), DataForm::Mode::Browse);
    QVERIFY(form().isLoaded());
    QCOMPARE(form().cmdAdd->text(), QStringLiteral("&Add"));
    QCOMPARE(form().cmdEdit->text(), QStringLiteral("&Edit"));
    // Esc brings back Alpha Bank and the payee's 1000; Alt+U keeps both changes.
    QCOMPARE(form().txtBankName->text(), cancels ? QStringLiteral("Alpha Bank") : QStringLiteral("Changed"));
    QCOMPARE(form().cmbCurrecny->id(), QStringLiteral("72"));
    QCOMPARE(designer()->model().rect(Item::Payes).left, cancels ? 1000.0f : moved);
    // In Add and Save As, Esc stores nothing, so every row of the table ends with one bank.
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT count(*) FROM Bank_Master"), {}}).toInt(), 1);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());

    // The keyboard still works: the list has the focus, and Esc closes.
    QCOMPARE(QApplication::focusWidget(), form().TDBGrid1.data());
    // Esc now closes the form, because the form is back in Browse with the focus in the list.
    press(Qt::Key_Escape);
    QVERIFY(!form().isLoaded());
}

void TestChequeMaster::escInTheOpenCurrencyListClosesOnlyTheList()
{
    addBank({QStringLiteral("Alpha Bank"), 72});
    open();
    click(form().cmdAdd);
    type(QStringLiteral("Cedar Bank"));
    // Typing into the currency box opens its list.
    click(editOf(form().cmbCurrecny));
    type(QStringLiteral("Ind"));
    // QTRY waits for the popup, which typing opens.
    QTRY_VERIFY(QApplication::activePopupWidget());
    // The first Esc goes to the popup and closes only it; the form stays in Adding and keeps the
    // typed name.
    press(Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(form().mode(), DataForm::Mode::Adding);
    QCOMPARE(form().txtBankName->text(), QStringLiteral("Cedar Bank"));

    // The next Esc clears.
    press(Qt::Key_Escape);
    // The second Esc cancels the add and shows the first bank again.
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    QCOMPARE(form().txtBankName->text(), QStringLiteral("Alpha Bank"));
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
}

void TestChequeMaster::leavingTheEntryEndsADrag_data()
{
    QTest::addColumn<bool>("handle"); // a sizing handle held, or the right bar
    QTest::addColumn<int>("finishKey");
    // Each row combines what is held, the bar or a handle, with the key that ends the edit.
    QTest::newRow("bar held, Esc") << false << int(Qt::Key_Escape);
    QTest::newRow("bar held, Alt+U") << false << int(Qt::Key_U);
    QTest::newRow("handle held, Esc") << true << int(Qt::Key_Escape);
    QTest::newRow("handle held, Alt+U") << true << int(Qt::Key_U);
}

void TestChequeMaster::leavingTheEntryEndsADrag()
{
    QFETCH(bool, handle);
    QFETCH(int, finishKey);
    const int id = addBank({QStringLiteral("Alpha Bank")});
    open();
    click(form().cmdEdit);

    // The right bar or the payee line's centre handle is pressed and moved, and the edit ends
    // by the keyboard while the button is still down.
    QPoint start;
    // to is where the pointer ends while the button is still down.
    QPoint to;
    if (handle) {
        // Clicking the line's centre selects it and shows handle 8, which is then pressed.
        QTest::mouseClick(designer(), Qt::LeftButton, {}, designer()->widget(Item::Pay1)->geometry().center());
        QWidget *centre = designer()->handleWidget(8);
        // onDesigner gives the press point in the designer's coordinates, from a point inside the
        // child widget.
        start = onDesigner(designer(), centre, centre->rect().center());
        to = start + QPoint(300, 40);
    } else {
        // The right bar is pressed one pixel inside it, at 100 down, and drawn toward the same
        // place as the earlier bar drop.
        start = onDesigner(designer(), designer()->widget(Item::RightBar), QPoint(1, 100));
        to = pixelAt(8005, 2900);
    }
    // The button is pressed and the pointer moved in two steps without a release, so a drag is in
    // progress.
    QTest::mousePress(designer(), Qt::LeftButton, {}, start);
    QTest::mouseMove(designer(), (start + to) / 2);
    QTest::mouseMove(designer(), to);
    const bool cancels = finishKey == Qt::Key_Escape;
    // The edit is ended by the key while the button is still held.
    press(Qt::Key(finishKey), cancels ? Qt::NoModifier : Qt::AltModifier);
    QTRY_COMPARE(form().mode(), DataForm::Mode::Browse);
    // The button is released only after the form is back in Browse.
    QTest::mouseRelease(designer(), Qt::LeftButton, {}, to);

    // The drag ended with the edit: no outline, the item back where it was, nothing of it stored.
    QVERIFY(!dragOutlineShown());
    // The payee line is back at its default place.
    QCOMPARE(designer()->model().rect(Item::Pay1), (TwipRect{1000, 500, 6000, 255}));
    QCOMPARE(designer()->model().rect(Item::Picture).width, 10290.0f);
    // Even when Alt+U saves, the stored layout is still the defaults.
    QCOMPARE(ChequeLayout::fromRecord(*bankRow(id)), ChequeLayout::defaults());
    QCOMPARE(m_dialogs->messageTexts(), QStringList());

    // The next drag moves what it presses, and only that.
    click(form().cmdEdit);
    // A fresh drag of the bottom bar to 3000 changes only the picture's height.
    drag(designer(), designer()->widget(Item::BottomBar), QPoint(100, 1), pixelAt(2000, 3005));
    QCOMPARE(designer()->model().rect(Item::Picture), (TwipRect{0, 0, 10290, 3000}));
    // The payee line is left alone, so nothing of the abandoned drag carried over.
    QCOMPARE(designer()->model().rect(Item::Pay1), (TwipRect{1000, 500, 6000, 255}));
}

void TestChequeMaster::designerOnlyReactsWhileEntering()
{
    addBank({QStringLiteral("Alpha Bank")});
    open();
    // A copy of the model is kept to compare against after the clicks and drags in Browse.
    const DesignerModel before = designer()->model();
    QTest::mouseClick(designer(), Qt::LeftButton, {}, designer()->widget(Item::Pay1)->geometry().center());
    // In Browse a click selects nothing and loads no handles, so handle 1 does not exist.
    QVERIFY(!designer()->handleWidget(1));
    // Dragging the bar in Browse is ignored.
    drag(designer(), designer()->widget(Item::RightBar), QPoint(1, 100), pixelAt(8005, 2900));
    QCOMPARE(designer()->model().rect(Item::Picture), before.rect(Item::Picture));

    click(form().cmdEdit);
    QTest::mouseClick(designer(), Qt::LeftButton, {}, designer()->widget(Item::Pay1)->geometry().center());
    // In Edit the same click shows the centre handle.
    QVERIFY(designer()->handleWidget(8)->isVisible());
    // Clear returns to Browse while the handles are still showing.
    click(form().cmdClear);
    // The handles stay where they were, and do not react in Browse.
    dragHandle(designer(), 8, QPoint(30, 0));
    // The handle drag in Browse leaves the payee line unchanged.
    QCOMPARE(designer()->model().rect(Item::Pay1), before.rect(Item::Pay1));

    // A form opened again loads its handles afresh.
    form().unload();
    // After reopening, no element is chosen, so handle 1 does not exist yet.
    open();
    QVERIFY(!designer()->handleWidget(1));
}

void TestChequeMaster::emptyDatabase()
{
    open();
    QCOMPARE(form().txtBankName->text(), QString());
    QCOMPARE(form().cmbCurrecny->listIndex(), -1);
    // With no bank, the designer shows the default layout.
    QCOMPARE(designer()->model().rect(Item::Picture), (TwipRect{0, 0, 10290, 3430}));
    QCOMPARE(designer()->model().rect(Item::Rupees1), (TwipRect{1000, 1400, 6000, 255}));
    // Save As, Edit and Delete with no bank stay in Browse and show no message.
    for (QAbstractButton *nothing : {static_cast<QAbstractButton *>(form().cmdSaveAs), static_cast<QAbstractButton *>(form().cmdEdit),
                                     static_cast<QAbstractButton *>(form().cmdDelete)}) {
        click(nothing);
        QCOMPARE(form().mode(), DataForm::Mode::Browse);
    }
    QCOMPARE(m_dialogs->messageTexts(), QStringList());

    // Add still works on an empty table.
    click(form().cmdAdd);
    type(QStringLiteral("First Bank"));
    chooseCurrency(QStringLiteral("India"));
    click(form().cmdAdd);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(form().TDBGrid1->model()->rowCount(), 1);
    QCOMPARE(form().txtBankName->text(), QStringLiteral("First Bank"));
}

void TestChequeMaster::unreadableLayoutIsReported_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("description");
    // The two rows put a null and then text into the bearer's top column.
    QTest::newRow("empty") << QVariant() << "The layout column BarrerStartY is empty.";
    // Typed into the file by hand.
    QTest::newRow("not a number") << QVariant(QStringLiteral("far left"))
                                  << "The layout column BarrerStartY does not hold a number.";
}

void TestChequeMaster::unreadableLayoutIsReported()
{
    QFETCH(QVariant, value);
    QFETCH(QString, description);
    // The bank gets the odd layout, so loaded values can be told apart from the defaults.
    const int id = addBank({QStringLiteral("Alpha Bank"), 72, oddLayout()});
    // The bad value is written with a parameterised UPDATE, not through the form.
    m_cn->execute({QStringLiteral("UPDATE Bank_Master SET BarrerStartY = ? WHERE BankId = ?"), {value, id}});
    // Ok is queued for the report raised while the form opens.
    m_dialogs->answer(MsgAnswer::Ok);
    open();
    QCOMPARE(m_dialogs->messageTexts(), QStringList{description});
    // Loaded up to the failing column; the rest keep the defaults. The form stays usable.
    QCOMPARE(designer()->model().rect(Item::Pay2).left, oddLayout()[LayoutItem::Pay2].startX);
    // The amount comes after the failing column, so it keeps its default left of 8000.
    QCOMPARE(designer()->model().rect(Item::Amount).left, 8000.0f);
    QCOMPARE(form().txtBankName->text(), QStringLiteral("Alpha Bank"));
    QCOMPARE(form().mode(), DataForm::Mode::Browse);

    // The bank can be mended: Update stores the layout as shown, in numbers.
    click(form().cmdEdit);
    // The second click saves. No further message follows, so the one report stays the only one.
    click(form().cmdEdit);
    QCOMPARE(m_dialogs->messageTexts(), QStringList{description});
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    // Only what was loaded before the failing column comes from the odd layout: the width and
    // height, Payes, Date, Pay1, Pay2 and the bearer's x. Everything else is stored at its
    // default.
    ChequeLayout expected = ChequeLayout::defaults();
    for (LayoutItem item : {LayoutItem::Payes, LayoutItem::Date, LayoutItem::Pay1, LayoutItem::Pay2})
        expected[item] = oddLayout()[item];
    expected.chequeWidth = oddLayout().chequeWidth;
    expected.chequeHeight = oddLayout().chequeHeight;
    expected[LayoutItem::Barrer].startX = oddLayout()[LayoutItem::Barrer].startX;
    QCOMPARE(ChequeLayout::fromRecord(*bankRow(id)), expected);
}

void TestChequeMaster::missingDatabaseIsReported()
{
    // The connection string points at a file that does not exist in the database's folder, with
    // the usual password.
    pq::forms::FormResources::setConnectionString(pq::data::buildConnectionString(m_db->dir() + QStringLiteral("/nowhere"),
                                                                 TempDatabase::Password));
    // Ok is queued for the report raised when the form opens.
    m_dialogs->answer(MsgAnswer::Ok);
    open();
    // One message is shown and the list stays empty.
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(form().TDBGrid1->model()->rowCount(), 0);

    // Every later use of the database is reported the same way.
    m_dialogs->answer(MsgAnswer::Ok);
    // Add reports "The database is not open." again, and the form stays loaded.
    click(form().cmdAdd);
    QCOMPARE(m_dialogs->messages().size(), 2);
    QCOMPARE(m_dialogs->messages().at(1).text, QStringLiteral("The database is not open."));
    QVERIFY(form().isLoaded());
}

int main(int argc, char **argv)
{
    // This runs before the QApplication is constructed.
    useFinePixelGrid();
    // The form needs widgets, so a full QApplication is built here and the test is run through
    // qExec.
    QApplication app(argc, argv);
    TestChequeMaster test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chequemaster.moc"
