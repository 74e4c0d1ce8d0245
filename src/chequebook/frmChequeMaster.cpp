/*
 * Runs the bank form: a grid of banks, the record buttons, the bank name and currency fields, the
 * layout designer with its two rulers and date style controls, a calibration button and the bank's
 * cheque books. Browsing shows the grid's current row through InsertValuesIntoFields, and a new
 * entry starts from ClearField. On save, validate checks the fields and AddToDatabase copies them
 * and the designer's layout into the bank row. RefreshCheque follows each change to the layout or
 * date style, so the designer, the date text and the date boxes agree.
 */
#include "chequebook/frmChequeMaster.h"

#include "chequebook/CalibrationDialog.h"
#include "chequebook/ChequeBookList.h"
#include "chequebook/DateBoxes.h"
#include "chequebook/LayoutDesigner.h"
#include "chequebook/LayoutRecord.h"
#include "chequebook/Ruler.h"
#include "controls/host/AutoComboHost.h"
#include "controls/host/ZelTextHost.h"
#include "data/SchemaVersion.h"
#include "data/Statements.h"
#include "forms/FormResources.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFont.h"
#include "platform/ui/GraphicalButton.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace pq::chequebook {

using controls::AutoComboHost;
using controls::ZelTextHost;
using ui::GraphicalButton;
using ui::MsgButtons;
using ui::MsgIcon;

frmChequeMaster &frmChequeMaster::instance()
{
    // A single form for the whole run, built on first use.
    static frmChequeMaster form;
    return form;
}

frmChequeMaster::frmChequeMaster()
    // Taller than the designer alone: the bank's cheque books stand under it. The desktop's window
    // colour, white on a light desktop, so that the form's captions read on a dark one too.
    : DataForm(QStringLiteral("Cheque Book"), 11190, 9000, 0x80000005)
{
}

frmChequeMaster::~frmChequeMaster() = default;

void frmChequeMaster::createControls(QWidget *form)
{
    TDBGrid1 = new grid::DataGrid(form);
    twips::place(TDBGrid1, 60, 60, 5895, 855);
    TDBGrid1->addColumn(QStringLiteral("BankName"), QStringLiteral("BankName"));
    TDBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Only the payment and currency lists filter; in this list's height a filter bar would leave
    // room for one bank.
    TDBGrid1->setFilterBar(false);
    connect(TDBGrid1, &grid::DataGrid::rowColChanged, this, [this] { guarded([this] { showCurrentRow(); }); });
    connect(TDBGrid1, &grid::DataGrid::errorOccurred, this, &frmChequeMaster::showFailure);

    const forms::FormResources &resources = forms::FormResources::current();
    const ui::ImageList &pictures = resources.ImageList2;
    const auto button = [&](QPointer<GraphicalButton> &member, const char *caption, double left, const QIcon &picture) {
        member = new GraphicalButton(QString::fromLatin1(caption), form);
        twips::place(member, left, 60, 795, 795);
        member->setIcon(picture);
        member->setCursor(resources.pointer);
    };
    // The buttons are 795 twips square and 840 apart, leaving 45 twips between them, left to right
    // from 6120.
    button(cmdAdd, "&Add", 6120, pictures.picture(1));
    button(cmdSaveAs, "Sa&ve As", 6960, QIcon(QStringLiteral(":/chequebook/save-as.svg")));
    button(cmdEdit, "&Edit", 7800, pictures.picture(2));
    button(cmdDelete, "&Delete", 8640, pictures.picture(3));
    button(cmdClear, "C&lear", 9480, pictures.picture(5));
    button(cmdClose, "&Close", 10320, pictures.picture(6));
    connect(cmdSaveAs, &QAbstractButton::clicked, this, [this] { guarded([this] { saveAsClicked(); }); });

    Frame2 = new QGroupBox(form);
    twips::place(Frame2, 60, 960, 11115, 1095);
    Label1[0] = new QLabel(QStringLiteral("Bank Name :"), Frame2);
    twips::place(Label1[0], 300, 240, 1035, 195);
    txtBankName = new ZelTextHost(Frame2, QRect(1260, 180, 3495, 315), {{QStringLiteral("Text"), QString()}});
    txtBankName->setControlFont(ui::formFont("MS Sans Serif", 8.25));
    Label1[3] = new QLabel(QStringLiteral("Currency :"), Frame2);
    Label1[3]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    twips::place(Label1[3], 4500, 180, 1035, 195);
    cmbCurrecny = new AutoComboHost(Frame2, QRect(5640, 180, 5355, 315), {{QStringLiteral("Text"), QString()}});

    // The rulers' mark 0 stands at the designer area's left and top edges.
    Picture2 = new Ruler(Qt::Horizontal, 0, form);
    twips::place(Picture2, 360, 1500, 10815, 330);
    // The vertical ruler starts at 1790, 10 twips above the designer's top at 1800, so its mark 0
    // is moved down by those 10 twips to line up; the horizontal ruler starts at the designer's
    // left, 360, and needs no shift.
    Picture1 = new Ruler(Qt::Vertical, 1800 - 1790, form);
    twips::place(Picture1, 60, 1790, 300, 5295);
    Frame1 = new LayoutDesigner(m_handles, form);
    twips::place(Frame1, 360, 1800, 10815, 5295);
    connect(Frame1, &LayoutDesigner::failed, this, &frmChequeMaster::showFailure);

    auto *dateStyleLabel = new QLabel(QStringLiteral("Date Style :"), Frame1);
    twips::place(dateStyleLabel, 60, 4980, 900, 255);
    cmbDateStyle = new QComboBox(Frame1);
    twips::place(cmbDateStyle, 1000, 4920, 2400, 315);
    // Each entry's data is the format itself; only the boxed format shows a different caption, so
    // the format is read back from the data, not the text.
    for (const QString &format : printing::DateStyle::formats())
        cmbDateStyle->addItem(format == printing::DateStyle::boxed() ? QStringLiteral("DDMMYYYY in 8 boxes") : format,
                              format);
    picDateBoxes = new DateBoxes(Frame1);
    txtDatePitch = new QSpinBox(Frame1);
    txtDatePitch->setRange(100, 1000);
    txtDatePitch->setToolTip(QStringLiteral("Box pitch in twips"));
    txtDatePitch->setAccessibleName(txtDatePitch->toolTip());
    twips::place(txtDatePitch, 0, 0, 735, 285);
    // Changing the format or the pitch redraws the cheque, so the date text and boxes follow at
    // once.
    const auto restyle = [this] { guarded([this] { RefreshCheque(); }); };
    connect(cmbDateStyle, &QComboBox::currentIndexChanged, this, restyle);
    connect(txtDatePitch, &QSpinBox::valueChanged, this, restyle);

    // Over the designer's free area, but usable while browsing, when the designer is not.
    cmdCalibrate = new QPushButton(QStringLiteral("Cali&brate..."), form);
    // The designer's own coordinates 3500, 4920 turned into the form's by adding its left and top:
    // 100 twips right of the date style box, which ends at 3400, on the same line.
    twips::place(cmdCalibrate, 360 + 3500, 1800 + 4920, 1335, 315);
    cmdCalibrate->setCursor(resources.pointer);
    // Raised so it stays above the designer it overlaps.
    cmdCalibrate->raise();
    connect(cmdCalibrate, &QAbstractButton::clicked, this, [this] { guarded([this] { calibrateClicked(); }); });

    lstChequeBooks = new ChequeBookList(form);
    twips::place(lstChequeBooks, 60, 7140, 11115, 1800);

    // A bank's books are kept while browsing: a bank being entered has none yet.
    setDataControls({cmdAdd, cmdEdit, cmdDelete, cmdClear, cmdClose, {TDBGrid1, cmdSaveAs, cmdCalibrate, lstChequeBooks},
                     {Frame1, Frame2}});
}

void frmChequeMaster::onLoad()
{
    m_rsTemp = std::make_unique<db::Recordset>();
    m_rsBank = std::make_unique<db::Recordset>();
    // If opening throws, m_cn stays empty and connection() reports every later use of it.
    m_cn = std::make_unique<db::Connection>(data::openDatabase(forms::FormResources::current().ConnectionString));
    m_rsBank->open(*m_cn, data::Statements::bankList());
    TDBGrid1->setDataSource(m_rsBank.get());
    // Cleared, then the currency list filled, before the current bank is shown, since showing a
    // bank looks its currency up in that list.
    ClearField();
    PopulateCombo();
    showCurrentRow();
    // The guide lines start at the area's edges until the next refresh; they cross it either way.
    RefreshCheque();
    // Called after the refresh, since a refresh undoes it.
    Frame1->startGuidesAtEdges();
}

void frmChequeMaster::showFailure(const QString &description)
{
    ui::msgBox(description, MsgButtons::Ok, MsgIcon::None, form());
}

void frmChequeMaster::onUnload()
{
    // The grid and the book list let go of the recordset and connection before these are destroyed
    // below.
    if (TDBGrid1)
        TDBGrid1->setDataSource(nullptr);
    if (lstChequeBooks)
        lstChequeBooks->showBank(nullptr, 0, QString());
    // The recordsets go before the connection they were opened on.
    m_rsBank.reset();
    m_rsTemp.reset();
    m_cn.reset();
}

void frmChequeMaster::PopulateCombo()
{
    cmbCurrecny->clear();
    // Goes through connection(), so this throws when the database did not open.
    m_rsTemp->open(connection(), data::Statements::currenciesByName());
    for (; !m_rsTemp->isEOF(); m_rsTemp->moveNext()) {
        // Each item shows the country and symbol two spaces apart and keeps CurrencyId as its
        // data.
        cmbCurrecny->addItem(m_rsTemp->value(QStringLiteral("Country")).toString() + QStringLiteral("  ")
                                 + m_rsTemp->value(QStringLiteral("Symbol")).toString(),
                             m_rsTemp->value(QStringLiteral("CurrencyId")));
    }
}

db::Connection &frmChequeMaster::connection() const
{
    // A form whose database did not open reports every later use of it.
    if (!m_cn)
        throw Error(QStringLiteral("The database is not open."), db::NotOpen);
    return *m_cn;
}

void frmChequeMaster::RefreshCheque()
{
    // The designer refreshes first, so the date element's place read below is the refreshed one.
    Frame1->refreshCheque();
    // The boxes of a boxed date from the date element's place, the pitch box after them.
    const TwipRect date = Frame1->model().rect(DesignerModel::element(LayoutItem::Date));
    const printing::DateStyle style = dateStyle();
    // Today's date as this bank's cheques carry it.
    Frame1->dateLabel()->setText(style.text(ui::today()));
    picDateBoxes->setVisible(style.isBoxed());
    txtDatePitch->setVisible(style.isBoxed());
    if (style.isBoxed()) {
        // Eight boxes, one per digit of DDMMYYYY: with a pitch of 300 they span 2400 twips, and
        // the pitch box stands 60 twips past the wider of that and the date element; e.g. left
        // 7000 and width 1500 put it at 9460.
        const float boxes = 8 * style.boxPitch;
        twips::place(picDateBoxes, date.left, date.top, boxes, date.height);
        picDateBoxes->raise();
        twips::place(txtDatePitch, date.left + std::max(boxes, date.width) + 60, date.top, 735, 285);
        txtDatePitch->raise();
    }
}

printing::DateStyle frmChequeMaster::dateStyle() const
{
    printing::DateStyle style;
    style.format = cmbDateStyle->currentData().toString();
    style.boxPitch = float(txtDatePitch->value());
    return style;
}

void frmChequeMaster::showDateStyle(const printing::DateStyle &style)
{
    const QSignalBlocker quietFormat(cmbDateStyle);
    const QSignalBlocker quietPitch(txtDatePitch);
    // Blocked signals keep these settings from refreshing the cheque halfway through a load; an
    // unknown format finds -1 and falls back to the first entry, and the pitch is rounded to whole
    // twips and held to the box's 100 to 1000 range.
    cmbDateStyle->setCurrentIndex(std::max(0, cmbDateStyle->findData(style.format)));
    txtDatePitch->setValue(qRound(style.boxPitch));
}

void frmChequeMaster::calibrateClicked()
{
    if (!hasCurrentRow())
        return;
    // The dialog works on the saved row, not on the fields, so unsaved edits do not reach it.
    CalibrationDialog dialog(m_rsBank->value(QStringLiteral("BankName")).toString(), ChequeLayout::fromRecord(*m_rsBank),
                             LayoutRecord::printStyle(*m_rsBank), form());
    if (!ui::Dialogs::current().execDialog(dialog, form()))
        return;
    // Only the four offsets are set, and the row is written at once, outside any entry.
    LayoutRecord::storeCalibration(dialog.calibration(), *m_rsBank);
    m_rsBank->update();
}

void frmChequeMaster::ClearField()
{
    guarded([this] {
        txtBankName->setText(QString());
        cmbCurrecny->setText(QString());
        // No currency is chosen, whatever the list held before.
        if (cmbCurrecny->listIndex() != -1)
            cmbCurrecny->setListIndex(-1);
        Frame1->forBox()->clear();
        Frame1->accountNoBox()->clear();
        Frame1->signatureBox()->clear();
        // clearLayout does not refresh, so the RefreshCheque below redraws the new layout and date
        // style.
        Frame1->clearLayout();
        showDateStyle(printing::DateStyle());
        RefreshCheque();
        lstChequeBooks->showBank(nullptr, 0, QString());
    });
}

void frmChequeMaster::InsertValuesIntoFields()
{
    guarded([this] {
        const auto text = [this](const char *column) { return m_rsBank->value(QLatin1String(column)).toString(); };
        txtBankName->setText(text("BankName"));
        cmbCurrecny->goToItem(m_rsBank->value(QStringLiteral("CurrencyId")).toInt());
        Frame1->accountNoBox()->setText(text("AccountNo"));
        Frame1->forBox()->setText(text("ForName"));
        Frame1->signatureBox()->setText(text("Signature"));
        // A column that cannot be loaded throws here and ends this step, so the date style, the
        // refresh and the book list below are not updated.
        Frame1->loadLayout(*m_rsBank);
        showDateStyle(LayoutRecord::printStyle(*m_rsBank).date);
        RefreshCheque();
        lstChequeBooks->showBank(&connection(), m_rsBank->value(QStringLiteral("BankId")).toInt(), text("BankName"));
    });
}

void frmChequeMaster::AddToDatabase()
{
    // Saved with the mouse still held on a bar or handle: the drag is dropped, not stored.
    Frame1->cancelDrag();
    // A failure goes to the caller, which then writes nothing of the row.
    m_rsBank->setValue(QStringLiteral("BankName"), txtBankName->text());
    m_rsBank->setValue(QStringLiteral("CurrencyId"), cmbCurrecny->id());
    m_rsBank->setValue(QStringLiteral("AccountNo"), Frame1->accountNoBox()->text());
    m_rsBank->setValue(QStringLiteral("ForName"), Frame1->forBox()->text());
    m_rsBank->setValue(QStringLiteral("Signature"), Frame1->signatureBox()->text());
    // Layout numbers and date style go last; the drift columns keep their values, with 0 for a new
    // bank.
    Frame1->storeLayout(*m_rsBank);
    LayoutRecord::storeDateStyle(dateStyle(), *m_rsBank);
}

bool frmChequeMaster::validate()
{
    if (txtBankName->text().isEmpty())
        return refuse(QStringLiteral("Enter Bank Name"), txtBankName);
    // -1 means no currency was picked, as ClearField leaves it.
    if (cmbCurrecny->listIndex() == -1)
        return refuse(QStringLiteral("Select Currency"), cmbCurrecny);
    // Only a new bank's name is checked for a duplicate; an edit keeps its own name without a
    // check.
    if (mode() == Mode::Adding) {
        // Names compare without regard to case; the name is a bound value.
        m_rsTemp->open(connection(), data::Statements::bankByName(txtBankName->text()));
        // Any row found means a bank of that name already exists.
        if (!m_rsTemp->isEOF()) {
            ui::msgBox(QStringLiteral("Bank Already Added (Please Add Account No. with the Bank Name)"),
                       MsgButtons::Ok, MsgIcon::Critical, form());
            return false;
        }
    }
    return true;
}

db::Recordset *frmChequeMaster::records() const
{
    return m_rsBank.get();
}

QWidget *frmChequeMaster::firstField() const
{
    return txtBankName;
}

QString frmChequeMaster::deleteQuestion() const
{
    return QStringLiteral("Delete Bank");
}

QString frmChequeMaster::saveCaption() const
{
    return QStringLiteral("S&ave");
}

void frmChequeMaster::prepareNewRecord()
{
    ClearField();
    // Currencies added meanwhile appear.
    PopulateCombo();
}

void frmChequeMaster::saveAsClicked()
{
    // Nothing to copy without a current bank.
    if (!hasCurrentRow())
        return;
    // The shown bank stays in the controls as the starting point of a new one.
    beginEntry(cmdAdd, QStringLiteral("Sa&ve"));
    txtBankName->setFocus();
}

void frmChequeMaster::deleteRecord()
{
    try {
        m_rsBank->deleteCurrent();
    } catch (const Error &) {
        // The database refuses to delete a bank that payments use. The list is read afresh.
        ui::msgBox(QStringLiteral("Cannot Delete bank"), MsgButtons::Ok, MsgIcon::Critical, form());
        // cancelUpdate drops the refused deletion before the requery.
        m_rsBank->cancelUpdate();
        m_rsBank->requery();
    }
    // Whether or not the delete succeeded, the form moves to the first bank.
    showFirstBank();
}

void frmChequeMaster::showFirstBank()
{
    // Cleared first, so that an empty list leaves a blank new-bank form.
    ClearField();
    if (m_rsBank->recordCount() > 0) {
        m_rsBank->moveFirst();
        InsertValuesIntoFields();
    }
}

} // namespace pq::chequebook
