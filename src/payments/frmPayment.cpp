#include "payments/frmPayment.h"

#include "chequebook/ChequeLayout.h"
#include "chequebook/ChequePicture.h"
#include "chequebook/LayoutRecord.h"
#include "controls/host/AutoComboHost.h"
#include "controls/host/ZelTextHost.h"
#include "data/ChequeBooks.h"
#include "data/PrintRegister.h"
#include "data/SchemaVersion.h"
#include "data/Statements.h"
#include "exchange/ExportRecordsetToExcel.h"
#include "forms/FormResources.h"
#include "forms/GridList.h"
#include "payments/ChequeNumberText.h"
#include "payments/PaymentWording.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "platform/printer/Printer.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFont.h"
#include "platform/ui/GraphicalButton.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/Twips.h"
#include "printing/ChequePrinting.h"
#include "reports/PaymentReport.h"
#include "wording/AmountFigures.h"
#include "wording/FitTwoLines.h"
#include "wording/LabelTextMeasurer.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTabWidget>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cmath>

namespace pq::payments {

using chequebook::ChequeLayout;
using chequebook::LayoutItem;
using chequebook::TwipRect;
using controls::AutoComboHost;
using controls::ZelTextHost;
using db::Recordset;
using ui::GraphicalButton;
using ui::MsgAnswer;
using ui::MsgButtons;
using ui::MsgIcon;

namespace {

constexpr int ListTab = 0;
constexpr int DetailsTab = 1;
constexpr int PrintColumn = 0;
constexpr int CancelColumn = 8;
constexpr quint32 ChequeControlColor = 0x00C0E0FF;

// A cheque number as the form shows it: six digits at least, with leading zeros.
QString chequeNoText(const QVariant &chequeNo)
{
    return QStringLiteral("%1").arg(chequeNo.toLongLong(), 6, 10, QLatin1Char('0'));
}

QString column(const char *name)
{
    return QString::fromLatin1(name);
}

bool ticked(const QVariant &value)
{
    return value.isValid() && !value.isNull() && value.toInt() != 0;
}

int flag(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}

void setBackColor(QWidget *widget, quint32 color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ui::colorFromOle(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Twips between "Cheque Date :" and its picker.
constexpr float DateCaptionGap = 120;

// Where "Amount" starts: just right of its box, or just left of it where the leaf ends there.
float amountCaptionLeft(const TwipRect &amount, float captionWidth, float leafWidth)
{
    return amount.right() + captionWidth <= leafWidth ? amount.right() : amount.left - captionWidth;
}

// Pixels an amount box needs to show the largest amount whole.
int widestAmountWidth(const ZelTextHost &box)
{
    const QLineEdit *edit = box.findChild<QLineEdit *>();
    const QMargins margins = edit->textMargins() + edit->contentsMargins();
    // The line edit keeps two pixels either side of its text, inside its frame.
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    return edit->fontMetrics().horizontalAdvance(QStringLiteral("9,99,99,99,99,999.99")) + margins.left()
           + margins.right() + 2 * 2 + 2 * frame;
}

// A fitting limit in whole twips: a measured width (whole pixels times twips per pixel) fits when
// it is at most the control's width.
int limitOf(const TwipRect &rect)
{
    return int(std::floor(rect.width));
}

} // namespace

frmPayment &frmPayment::instance()
{
    static frmPayment form;
    return form;
}

frmPayment::frmPayment()
    : DataForm(QStringLiteral("Payment"), 11145, 6660, 0x8000000E)
{
}

frmPayment::~frmPayment() = default;

void frmPayment::place(QWidget *control, const TwipRect &rect)
{
    m_places.insert(control, rect);
    twips::place(control, rect.left, rect.top, rect.width, rect.height);
}

void frmPayment::moveTo(QWidget *control, float left, float top)
{
    TwipRect rect = twipRect(control);
    rect.left = left;
    rect.top = top;
    m_places.insert(control, rect);
    twips::place(control, left, top);
}

void frmPayment::setWidth(QWidget *control, float width)
{
    TwipRect rect = twipRect(control);
    rect.width = width;
    m_places.insert(control, rect);
    control->resize(twips::toPixelsX(width), control->height());
}

void frmPayment::setCaption(QLabel *label, const QString &caption)
{
    label->setText(caption);
    label->adjustSize();
    TwipRect rect = twipRect(label);
    rect.width = float(twips::fromPixelsX(label->width()));
    rect.height = float(twips::fromPixelsY(label->height()));
    m_places.insert(label, rect);
}

TwipRect frmPayment::twipRect(const QWidget *control) const
{
    if (const auto found = m_places.constFind(control); found != m_places.constEnd())
        return *found;
    const QRect g = control->geometry();
    return {float(twips::fromPixelsX(g.x())), float(twips::fromPixelsY(g.y())),
            float(twips::fromPixelsX(g.width())), float(twips::fromPixelsY(g.height()))};
}

void frmPayment::createControls(QWidget *form)
{
    // Places of the last window's controls mean nothing now.
    m_places.clear();
    if (!m_measurer)
        m_measurer = std::make_unique<wording::LabelTextMeasurer>();

    sstab1 = new QTabWidget(form);
    place(sstab1, {60, 60, 11055, 5715});
    auto *listPage = new QWidget;
    auto *detailsPage = new QWidget;
    sstab1->addTab(listPage, QStringLiteral("  Pa&yment List"));
    sstab1->addTab(detailsPage, QStringLiteral("  Pay&ment Details"));

    TDBGrid1 = new grid::DataGrid(listPage);
    place(TDBGrid1, {120, 105, 10815, 4515});
    const struct
    {
        const char *caption;
        const char *field;
        double width;
        const char *shown = nullptr; // dates and cheque numbers as the details show them
    } columns[] = {
        {"Print", "PrintCheque", 495},
        {"Date", "EntryDate", 1110, "EntryDateShown"},
        {"Cheque No", "ChequeNo", 1005, "ChequeNoShown"},
        {"Cheque Date", "ChequeDate", 1110, "ChequeDateShown"},
        {"Amount", "Amount", 1380},
        {"", "Symbol", 510},
        {"Pay Name", "PayName", 2670},
        {"Bank Name", "BankName", 1830},
        {"Cancle", "CancledFlag", 600},
        {"Printed", "Printed", 1800},
    };
    for (const auto &c : columns) {
        const int index = TDBGrid1->addColumn(QString::fromLatin1(c.caption), QString::fromLatin1(c.field),
                                              QString::fromLatin1(c.shown));
        TDBGrid1->setColumnWidth(index, twips::toPixelsX(c.width));
    }
    TDBGrid1->setColumnCheckBox(PrintColumn, true);
    TDBGrid1->setColumnCheckBox(CancelColumn, true);
    connect(TDBGrid1, &grid::DataGrid::rowColChanged, this, [this] {
        if (m_movingList)
            TDBGrid1->setColumnEditable(PrintColumn, TDBGrid1->col() == PrintColumn);
        else
            listRowChanged();
    });
    connect(TDBGrid1, &grid::DataGrid::rowDoubleClicked, this,
            [this] { guarded([this] { sstab1->setCurrentIndex(DetailsTab); }); });
    connect(sstab1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == ListTab)
            readSavesFromElsewhere();
    });
    forms::GridList::filterAndSortOn(*TDBGrid1, [this] { return m_rsList.get(); }, m_strSort);
    connect(TDBGrid1, &grid::DataGrid::errorOccurred, this, [this](const QString &description) {
        ui::msgBox(description, MsgButtons::Ok, MsgIcon::None, this->form());
    });

    const forms::FormResources &resources = forms::FormResources::current();
    cmdReport = new QPushButton(QStringLiteral("Rep&ort"), listPage);
    place(cmdReport, {5640, 4740, 1575, 315});
    connect(cmdReport, &QPushButton::clicked, this, [this] { guarded([this] { printReport(); }); });
    Command2 = new QPushButton(QStringLiteral("E&xport To Excel"), listPage);
    place(Command2, {7320, 4740, 1575, 315});
    // The list's filter goes with the export; its sort does not.
    connect(Command2, &QPushButton::clicked, this, [this] {
        guarded([this] { exchange::exportPaymentList(connection(), m_rsList->filter(), this->form()); });
    });
    Command1 = new QPushButton(QStringLiteral("P&rint Selected"), listPage);
    place(Command1, {9000, 4740, 1815, 315});
    connect(Command1, &QAbstractButton::clicked, this, [this] {
        printing::printSelected(*this, printer::Printer::current(), this->form());
        showPrinted();
    });
    for (QPushButton *button : {Command2.data(), Command1.data(), cmdReport.data()})
        button->setCursor(resources.pointer);

    createHeading(detailsPage);
    createPreview(detailsPage);
    createButtons(form);

    setDataControls({cmdAdd,
                     cmdEdit,
                     cmdDelete,
                     cmdClear,
                     cmdClose,
                     // Printing or exporting loads other entries: never over one being typed.
                     {TDBGrid1, Command1, Command2, cmdReport, cmdPrint, cmdFirst, cmdPrevious, cmdNext, cmdLast},
                     {Frame1, Frame2}});
}

void frmPayment::refuseTyped(ZelTextHost *box, std::optional<QString> (*rule)(QStringView))
{
    connect(box, &ZelTextHost::validate, this, [rule](const QString &text, bool &cancel) {
        cancel = cancel || rule(text).has_value();
    });
    connect(box, &ZelTextHost::refused, this, [this, rule](const QString &text) {
        if (const std::optional<QString> refusal = rule(text))
            ui::msgBox(*refusal, MsgButtons::Ok, MsgIcon::Critical, form());
    });
}

std::function<void()> frmPayment::byUser(void (frmPayment::*handler)())
{
    return [this, handler] {
        if (!m_writingFields)
            guarded([this, handler] { (this->*handler)(); });
    };
}

void frmPayment::createHeading(QWidget *page)
{
    Frame2 = new QGroupBox(page);
    place(Frame2, {120, 45, 10815, 915});
    const auto label = [this](const char *caption, float left, float top) {
        auto *l = new QLabel(Frame2);
        place(l, {left, top, 0, 0});
        setCaption(l, QString::fromLatin1(caption));
    };
    const activex::PropertyBag emptyText{{QStringLiteral("Text"), QString()}};
    label("Bank Name :", 60, 240);
    cmbBankName = new AutoComboHost(Frame2, emptyText);
    place(cmbBankName, {1140, 180, 4695, 315});
    label("Cheque No :", 5880, 240);
    txtChequeNo = new ZelTextHost(Frame2, {{QStringLiteral("Text"), QStringLiteral("0")},
                                           {QStringLiteral("IsNumeric"), true},
                                           {QStringLiteral("Alignment"), 1}});
    place(txtChequeNo, {7020, 180, 1695, 315});
    refuseTyped(txtChequeNo, chequeNumberTextRefusal);
    label("Date :", 8760, 240);
    dtpEntryDate = new ui::DatePicker(Frame2);
    place(dtpEntryDate, {9360, 180, 1335, 315});
    label("Narration :", 0, 540);
    txtNarration = new ZelTextHost(Frame2, {{QStringLiteral("Text"), QString()}, {QStringLiteral("IsTrim"), false}});
    place(txtNarration, {1140, 540, 4695, 315});
    label("Currency :", 5880, 540);
    cmbCurrecny = new AutoComboHost(Frame2, emptyText);
    place(cmbCurrecny, {7020, 540, 3675, 315});

    connect(cmbBankName, &AutoComboHost::clicked, this, byUser(&frmPayment::bankChosen));
    connect(cmbBankName, &AutoComboHost::changed, this, byUser(&frmPayment::bankChosen));
    connect(cmbCurrecny, &AutoComboHost::clicked, this, byUser(&frmPayment::currencyChosen));
    connect(cmbCurrecny, &AutoComboHost::keyUp, this, [run = byUser(&frmPayment::currencyChosen)](int &, int &) { run(); });
    connect(cmbCurrecny, &AutoComboHost::changed, this, byUser(&frmPayment::currencyChosen));
}

void frmPayment::createPreview(QWidget *page)
{
    Frame1 = new QFrame(page);
    Frame1->setFrameShape(QFrame::NoFrame);
    place(Frame1, {120, 945, 10875, 4155});
    // The cheque's picture lies under everything else.
    imgCheque = new chequebook::ChequePicture(Frame1);
    place(imgCheque, {0, 60, 10410, 3435});

    const auto checkBox = [this](QPointer<QCheckBox> &box, const char *caption, const TwipRect &rect, bool colored) {
        box = new QCheckBox(QString::fromLatin1(caption), Frame1);
        place(box, rect);
        ui::widenToCaption(box);
        if (colored)
            setBackColor(box, ChequeControlColor);
    };
    const auto label = [this](QPointer<QLabel> &l, const char *caption, const TwipRect &rect, bool autoSize) {
        l = new QLabel(Frame1);
        place(l, rect);
        // Printed on the leaf in black: a dark desktop does not change the cheque's colours.
        QPalette ink = l->palette();
        ink.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(ink);
        if (autoSize)
            setCaption(l, QString::fromLatin1(caption));
        else
            l->setText(QString::fromLatin1(caption));
    };
    const activex::PropertyBag emptyText{{QStringLiteral("Text"), QString()}};

    checkBox(chkPayesAC, "A/c Payee Only", {180, 120, 1635, 195}, true);
    chkPayesAC->setChecked(true);
    label(lblChequeDate, "Cheque Date :", {7560, 240, 0, 0}, true);
    dtpChequeDate = new ui::DatePicker(Frame1, true);
    place(dtpChequeDate, {8700, 180, 1515, 315});
    // The caption as long as it is measured: apart from the picker, as a bank's layout puts it.
    moveTo(lblChequeDate, 8700 - twipRect(lblChequeDate).width - DateCaptionGap, 240);
    label(lblPay1, "Pay1 :", {480, 720, 0, 0}, true);
    cmbPay1 = new AutoComboHost(Frame1, {{QStringLiteral("Text"), QString()}, {QStringLiteral("AutoFillOpt"), true}});
    place(cmbPay1, {1020, 660, 5535, 315});
    cmbPay2 = new AutoComboHost(Frame1, emptyText);
    place(cmbPay2, {1020, 1080, 5535, 315});
    // Filled only by splitting the payee.
    cmbPay2->setEnabled(false);
    checkBox(lblBanner, "***********", {9060, 1140, 975, 195}, true);
    // Its caption is the strike-out itself, which says nothing when read aloud.
    lblBanner->setAccessibleName(QStringLiteral("Strike out Bearer"));

    label(lblRupees1pre, "Currency :", {300, 1560, 675, 195}, false);
    for (QPointer<QLabel> *line : {&lblRupees1, &lblRupees2}) {
        label(*line, "", {1020, line == &lblRupees1 ? 1500.0f : 1860.0f, 5595, 315}, false);
        (*line)->setFont(wording::LabelTextMeasurer::chequeFont());
        (*line)->setFrameShape(QFrame::Box);
        (*line)->setWordWrap(true);
        setBackColor(*line, 0x00FFFFFF);
    }
    txtAmount = new ZelTextHost(Frame1, {{QStringLiteral("Text"), QStringLiteral("0")},
                                         {QStringLiteral("IsNumeric"), true},
                                         {QStringLiteral("DecimalPlaces"), 2},
                                         {QStringLiteral("Alignment"), 1}});
    place(txtAmount, {8520, 1620, 1575, 315});
    refuseTyped(txtAmount, amountTextRefusal);
    // Wide enough for the largest amount in its widest grouping; only its place is printed.
    setWidth(txtAmount, std::max(twipRect(txtAmount).width, float(twips::fromPixelsX(widestAmountWidth(*txtAmount)))));
    // Beside the box, which is wider than designed.
    label(lblAmount, "Amount", {amountCaptionLeft(twipRect(txtAmount), 615, twipRect(imgCheque).width), 1680, 615, 195},
          false);
    lblAmount->setAlignment(Qt::AlignRight | Qt::AlignTop);
    checkBox(ChkAmount, "", {8640, 1650, 255, 195}, false);
    ChkAmount->hide();

    checkBox(ChkNonNegotiable, "Non-Negotiable", {1020, 2340, 1455, 195}, true);
    label(lblNotOver, "Not Over :", {240, 2760, 0, 0}, true);
    txtNotOver = new ZelTextHost(Frame1, {{QStringLiteral("Text"), QString()}, {QStringLiteral("IsTrim"), false}});
    place(txtNotOver, {1020, 2760, 315, 315});
    label(lblAccountNo, "", {2160, 3060, 0, 0}, true);
    label(lblFor, "", {7500, 2460, 0, 0}, true);
    label(lblSignature, "", {7920, 3060, 0, 0}, true);
    checkBox(chkCancel, "Cancel", {10080, 3900, 795, 195}, false);
    txtCancelReason = new QLineEdit(Frame1);
    place(txtCancelReason, {6960, 3840, 3000, 285});
    txtCancelReason->setPlaceholderText(QStringLiteral("Reason for cancelling"));
    txtCancelReason->setAccessibleName(txtCancelReason->placeholderText());
    txtCancelReason->setEnabled(false);
    connect(chkCancel, &QCheckBox::toggled, txtCancelReason, &QWidget::setEnabled);

    connect(txtAmount, &ZelTextHost::changed, this, byUser(&frmPayment::amountChanged));
    connect(cmbPay1, &AutoComboHost::gotFocus, this, [this] { guarded([this] { payeeEntered(); }); });
    connect(cmbPay1, &AutoComboHost::lostFocus, this, [this] { guarded([this] { payeeLeft(); }); });
    connect(txtNotOver, &ZelTextHost::changed, this, [this] { guarded([this] { notOverChanged(); }); });

    // A printed text that changes is measured again (after its own handler has run).
    watchOverruns();
    const auto remeasure = [this] { m_overruns.refresh(); };
    connect(txtAmount, &ZelTextHost::changed, this, remeasure);
    connect(cmbPay1, &AutoComboHost::changed, this, remeasure);
    connect(cmbPay1, &AutoComboHost::lostFocus, this, remeasure);
    connect(cmbCurrecny, &AutoComboHost::changed, this, remeasure);
    connect(txtNotOver, &ZelTextHost::changed, this, remeasure);
}

void frmPayment::createButtons(QWidget *form)
{
    const forms::FormResources &resources = forms::FormResources::current();
    const auto button = [&](QPointer<GraphicalButton> &member, const QString &caption, const TwipRect &rect,
                            const QIcon &picture) {
        member = new GraphicalButton(caption, form);
        place(member, rect);
        member->setIcon(picture);
        member->setCursor(resources.pointer);
    };
    const ui::ImageList &pictures = resources.ImageList2;
    const char *captions[] = {"&Add", "&Edit", "&Delete", "&Print", "C&lear", "&Close"};
    QPointer<GraphicalButton> *members[] = {&cmdAdd, &cmdEdit, &cmdDelete, &cmdPrint, &cmdClear, &cmdClose};
    for (int i = 0; i < 6; ++i)
        button(*members[i], QString::fromLatin1(captions[i]), {2940.0f + 900.0f * float(i), 5820, 795, 795},
               pictures.picture(i + 1));
    connect(cmdPrint, &QAbstractButton::clicked, this, [this] {
        printing::printCheque(*this, printer::Printer::current(), this->form());
        showPrinted();
    });

    const struct
    {
        QPointer<GraphicalButton> &member;
        float left;
        const char *tooltip;
        QStyle::StandardPixmap picture;
        Move move;
    } moves[] = {
        {cmdFirst, 8940, "Move First", QStyle::SP_MediaSkipBackward, Move::First},
        {cmdPrevious, 9300, "Move Previous", QStyle::SP_MediaSeekBackward, Move::Previous},
        {cmdNext, 10080, "Move Next", QStyle::SP_MediaSeekForward, Move::Next},
        {cmdLast, 10440, "Move Last", QStyle::SP_MediaSkipForward, Move::Last},
    };
    for (const auto &m : moves) {
        button(m.member, QString(), {m.left, 5880, 345, 345}, form->style()->standardIcon(m.picture));
        m.member->setToolTip(QString::fromLatin1(m.tooltip));
        const Move move = m.move;
        connect(m.member, &QAbstractButton::clicked, this, [this, move] { guarded([this, move] { navigate(move); }); });
    }

    lblMessage = new QLabel(form);
    lblMessage->setFont(ui::formFont("MS Sans Serif", 9.75));
    lblMessage->setAlignment(Qt::AlignCenter);
    place(lblMessage, {9840, 6300, 0, 0});
    setCaption(lblMessage, QString());

    lblNotoversize = new QLabel(form);
    place(lblNotoversize, {1560, 6180, 0, 0});
    Label2 = new QLabel(form);
    place(Label2, {90, 6240, 0, 0});
    Label3 = new QLabel(form);
    place(Label3, {60, 6435, 0, 0});
    for (QLabel *hidden : {lblNotoversize.data(), Label2.data(), Label3.data()}) {
        if (hidden != lblNotoversize)
            hidden->setFont(wording::LabelTextMeasurer::chequeFont());
        setCaption(hidden, QString());
        hidden->hide();
    }
}

void frmPayment::onLoad()
{
    m_bLoading = 0;
    m_rsTemp = std::make_unique<Recordset>();
    m_rsList = std::make_unique<Recordset>();
    m_rsEntry = std::make_unique<Recordset>();
    m_cn = std::make_unique<db::Connection>(data::openDatabase(forms::FormResources::current().ConnectionString));
    m_register = std::make_unique<data::PrintRegister>(*m_cn);
    m_rsList->open(*m_cn, data::Statements::paymentListRows(),
                   QLatin1String(data::Statements::PaymentListOrder));
    TDBGrid1->setDataSource(m_rsList.get());
    // The shown payment is read by its key as it is shown: no second copy of every entry.
    m_rsEntry->open(*m_cn, data::Statements::newEntries());
    // An entry written is read again into the list, which then shows it in its place.
    const auto written = [this](int row) {
        m_payees.add(PayeeChoices::joined(m_rsEntry->valueAt(row, m_rsEntry->fieldIndex(column("Pay1"))).toString(),
                                          m_rsEntry->valueAt(row, m_rsEntry->fieldIndex(column("Pay2"))).toString()));
        if (m_payeeReplaced)
            m_payees.remove(*m_payeeReplaced);
        m_payeeReplaced.reset();
        guarded([&] { keepSpoiledLeaf(row); });
        refreshListEntry(m_rsEntry->valueAt(row, m_rsEntry->fieldIndex(column("EntryId"))).toInt());
    };
    connect(m_rsEntry.get(), &Recordset::rowInserted, this, written);
    connect(m_rsEntry.get(), &Recordset::rowChanged, this, written);
    readPayees();
    // From here on other desks' saves are noticed (the first call answers false).
    m_cn->changedElsewhere();
    frame()->installEventFilter(this);
    ClearField();
    PopulateCombo();
    listRowChanged();
}

void frmPayment::readPayees()
{
    // From the list's rows, read already: grouping every payment again would double the opening.
    m_payees.reset(m_rsList->textCounts(m_rsList->fieldIndex(column("PayName"))));
}

void frmPayment::onUnload()
{
    if (TDBGrid1)
        TDBGrid1->setDataSource(nullptr);
    m_rsList.reset();
    m_rsEntry.reset();
    m_rsTemp.reset();
    m_batchLookups.reset();
    m_register.reset();
    m_cn.reset();
}

db::Connection &frmPayment::connection() const
{
    // A form whose database did not open reports every later use of it.
    if (!m_cn || !m_rsList || !m_rsList->isOpen() || !m_rsEntry->isOpen())
        throw Error(QStringLiteral("The database is not open."), db::NotOpen);
    return *m_cn;
}

void frmPayment::PopulateCombo()
{
    QScopedValueRollback writing(m_writingFields, true);
    guarded([this] {
        db::Connection &cn = connection();
        cmbBankName->clear();
        m_rsTemp->open(cn, data::Statements::bankList());
        for (; !m_rsTemp->isEOF(); m_rsTemp->moveNext())
            cmbBankName->addItem(m_rsTemp->value(column("BankName")).toString(), m_rsTemp->value(column("BankId")));

        cmbCurrecny->clear();
        m_rsTemp->open(cn, data::Statements::currencyChoice());
        for (; !m_rsTemp->isEOF(); m_rsTemp->moveNext()) {
            cmbCurrecny->addItem(m_rsTemp->value(column("Country")).toString() + QStringLiteral("  ")
                                     + m_rsTemp->value(column("Symbol")).toString(),
                                 m_rsTemp->value(column("CurrencyId")));
        }

        // The payees used before, kept since the form read them: grouping every payment again
        // for each new entry would take seconds in a large register.
        cmbPay1->clear();
        for (const QString &payee : m_payees.texts())
            cmbPay1->addItem(payee, 0);
    });
}

void frmPayment::bankChosen()
{
    if (m_bLoading == -1 || cmbBankName->listIndex() == -1)
        return;
    const int bankId = cmbBankName->id().toInt();
    if (!cmdEdit->isEnabled())
        suggestChequeNo(bankId);
    const Recordset *bank = bankRow(bankId);
    if (!bank)
        return;
    applyLayout(*bank);
    cmbCurrecny->goToItem(bank->value(column("CurrencyId")).toInt());
    currencyChosen();
}

const Recordset *frmPayment::bankRow(int bankId)
{
    Recordset *bank = m_rsTemp.get();
    if (m_batchLookups) {
        std::unique_ptr<Recordset> &kept = m_batchLookups->banks[bankId];
        if (!kept) {
            kept = std::make_unique<Recordset>();
            kept->open(connection(), data::Statements::bankById(bankId));
        }
        bank = kept.get();
    } else {
        bank->open(connection(), data::Statements::bankById(bankId));
    }
    return bank->isEOF() ? nullptr : bank;
}

void frmPayment::suggestChequeNo(int bankId)
{
    m_offeredChequeNo.clear();
    // A bank with cheque books: the lowest leaf no payment uses and none spoiled.
    const data::LeafRules books = data::ChequeBooks(connection()).rulesFor(bankId);
    if (books.hasBooks()) {
        if (const std::optional<qint64> next = books.nextFree())
            txtChequeNo->setText(m_offeredChequeNo = QString::number(*next));
        // Once for each bank chosen while adding, not at each key that selects it again.
        const std::optional<QString> warning = books.fewLeavesWarning(cmbBankName->text());
        if (warning && m_leavesWarnedFor != bankId)
            ui::msgBox(*warning, MsgButtons::Ok, MsgIcon::Exclamation, form());
        m_leavesWarnedFor = bankId;
        return;
    }
    // The bank's latest entry by creation, not its highest number.
    m_rsTemp->open(connection(), data::Statements::latestChequeNo(bankId));
    if (m_rsTemp->isEOF())
        return;
    const QVariant latest = m_rsTemp->value(0);
    if (latest.isValid() && !latest.isNull())
        txtChequeNo->setText(m_offeredChequeNo = QString::number(latest.toLongLong() + 1));
}

void frmPayment::applyLayout(const Recordset &bank)
{
    // Column by column in this order: a column that cannot be read stops here, as the steps
    // before it stay applied. The numbers are Frame1's twips, used unscaled.
    const auto number = [&bank](const QString &name) { return ChequeLayout::readNumber(bank, name); };
    const auto startAt = [&](QWidget *control, LayoutItem item) {
        const float left = number(ChequeLayout::startXColumn(item));
        moveTo(control, left, number(ChequeLayout::startYColumn(item)));
        if (ChequeLayout::isLine(item))
            setWidth(control, number(ChequeLayout::endXColumn(item)) - left);
        return twipRect(control);
    };
    // A caption left of its control, the given distance lower, and apart from it by gap.
    const auto captionBefore = [this](QWidget *caption, const TwipRect &control, float down, float gap = 0) {
        moveTo(caption, control.left - twipRect(caption).width - gap, control.top + down);
    };

    TwipRect picture = twipRect(imgCheque);
    picture.height = number(column("ChequeHeight"));
    picture.width = number(column("ChequeWidth"));
    place(imgCheque, picture);
    startAt(chkPayesAC, LayoutItem::Payes);
    // Clear of the picker's tick and of the boxes printed on the leaf where the date goes.
    captionBefore(lblChequeDate, startAt(dtpChequeDate, LayoutItem::Date), 60, DateCaptionGap);
    captionBefore(lblPay1, startAt(cmbPay1, LayoutItem::Pay1), 60);
    startAt(cmbPay2, LayoutItem::Pay2);
    startAt(lblBanner, LayoutItem::Barrer);
    captionBefore(lblRupees1pre, startAt(lblRupees1, LayoutItem::Rupees1), 60);
    startAt(lblRupees2, LayoutItem::Rupees2);
    const TwipRect amount = startAt(txtAmount, LayoutItem::Amount);
    moveTo(lblAmount, amountCaptionLeft(amount, twipRect(lblAmount).width, picture.width), amount.top + 60);
    moveTo(ChkAmount, amount.left - twipRect(ChkAmount).width, twipRect(lblAmount).top);
    startAt(lblAccountNo, LayoutItem::AccountNo);
    setCaption(lblAccountNo, bank.value(column("AccountNo")).toString());
    captionBefore(lblNotOver, startAt(txtNotOver, LayoutItem::NotOver), 0);
    startAt(ChkNonNegotiable, LayoutItem::NonNegotiable);
    startAt(lblFor, LayoutItem::For);
    setCaption(lblFor, bank.value(column("ForName")).toString());
    startAt(lblSignature, LayoutItem::Signature);
    setCaption(lblSignature, bank.value(column("Signature")).toString());
    // The date as it will print.
    m_printStyle = chequebook::LayoutRecord::printStyle(bank);
    dtpChequeDate->setDisplayFormat(m_printStyle.date.displayFormat());
    m_overruns.refresh();
}

void frmPayment::watchOverruns()
{
    m_overruns.forget();
    const auto lineRoom = [this](QWidget *line) { return [this, line] { return twipRect(line).width; }; };
    // Elements without a width of their own have the room up to the leaf's right edge.
    const auto edgeRoom = [this](QWidget *element) {
        return [this, element] { return twipRect(imgCheque).width - twipRect(element).left; };
    };
    m_overruns.watch(cmbPay1, [this] { return cmbPay1->text(); }, lineRoom(cmbPay1));
    m_overruns.watch(cmbPay2, [this] { return cmbPay2->text(); }, lineRoom(cmbPay2));
    m_overruns.watch(lblRupees1, [this] { return lblRupees1->text(); }, lineRoom(lblRupees1));
    m_overruns.watch(lblRupees2, [this] { return lblRupees2->text(); }, lineRoom(lblRupees2));
    m_overruns.watch(txtNotOver, [this] {
        return txtNotOver->text().isEmpty() ? QString() : QStringLiteral("Not over ") + txtNotOver->text();
    }, edgeRoom(txtNotOver));
    for (QLabel *label : {lblAccountNo.data(), lblFor.data(), lblSignature.data()})
        m_overruns.watch(label, [label] { return label->text(); }, edgeRoom(label));
}

std::optional<frmPayment::Currency> frmPayment::selectedCurrency()
{
    if (m_bLoading == -1 || cmbCurrecny->listIndex() == -1)
        return std::nullopt;
    const int currencyId = cmbCurrecny->id().toInt();
    if (m_batchLookups) {
        if (const auto kept = m_batchLookups->currencies.find(currencyId); kept != m_batchLookups->currencies.end())
            return kept->second;
    }
    std::optional<Currency> currency;
    m_rsTemp->open(connection(), data::Statements::currencyById(currencyId));
    if (!m_rsTemp->isEOF())
        currency = Currency{m_rsTemp->value(column("Currecny")).toString(),
                            m_rsTemp->value(column("SubCurrency")).toString(),
                            qint16(m_rsTemp->value(column("CalcMillion")).toInt())};
    if (m_batchLookups)
        m_batchLookups->currencies.emplace(currencyId, currency);
    return currency;
}

void frmPayment::currencyChosen()
{
    // The currency's numbering system is taken before the words are rebuilt, so they follow the
    // currency chosen now, never the one before it.
    const std::optional<Currency> currency = selectedCurrency();
    if (currency)
        m_bCalcMillion = currency->calcMillion;
    showWords();
    applyCurrency(currency);
}

void frmPayment::amountChanged()
{
    showWords();
    applyCurrency(selectedCurrency());
}

void frmPayment::showWords()
{
    WordLines lines;
    try {
        lines = amountWordLines(txtAmount->text(), m_bCalcMillion != 0, limitOf(twipRect(lblRupees1)), *m_measurer);
    } catch (const Error &) {
        // Words of another amount must not stay beside these figures.
        setWordsLines(QString(), QString());
        throw;
    }
    setCaption(Label2, lines.line1);
    setCaption(Label3, lines.line2);
    setWordsLines(lines.line1, lines.line2);
}

void frmPayment::setWordsLines(const QString &line1, const QString &line2)
{
    // Line 2 takes whatever line 1 leaves, with no width of its own: a long one wraps and the
    // line grows downwards, so that no word is cut off on screen.
    for (auto [label, text] : {std::pair{lblRupees1.data(), line1}, std::pair{lblRupees2.data(), line2}}) {
        label->setText(text);
        const int designHeight = twips::toPixelsY(twipRect(label).height);
        label->resize(label->width(), std::max(designHeight, label->heightForWidth(label->width())));
    }
}

void frmPayment::applyCurrency(const std::optional<Currency> &currency)
{
    if (!currency)
        return;
    lblRupees1pre->setText(currency->name);
    // After the fitting, which measured the words with "Paise".
    setWordsLines(withSubCurrency(lblRupees1->text(), currency->subCurrency),
                  withSubCurrency(lblRupees2->text(), currency->subCurrency));
}

void frmPayment::payeeEntered()
{
    // Back in the box after a payee that could not be fitted: it still holds the whole payee.
    if (m_payeeBefore)
        return;
    const QString line1 = cmbPay1->text();
    const QString line2 = cmbPay2->text();
    // While the box has the focus it holds the whole payee, joined as the list of payees joins
    // it, so an edit anywhere in it loses no word of the second line.
    m_payeeBefore = PayeeLines{line1, line2, line2.isEmpty() ? line1 : line1 + QLatin1Char(' ') + line2};
    if (line2.isEmpty())
        return;
    QScopedValueRollback writing(m_writingFields, true);
    cmbPay1->setText(m_payeeBefore->whole);
    cmbPay2->setText(QString());
}

void frmPayment::payeeLeft()
{
    if (!m_payeeBefore)
        return;
    QScopedValueRollback writing(m_writingFields, true);
    const QString payee = cmbPay1->text();
    if (payee == m_payeeBefore->whole) {
        // Left without a change: both lines stay as they were.
        if (!m_payeeBefore->line2.isEmpty()) {
            cmbPay1->setText(m_payeeBefore->line1);
            cmbPay2->setText(m_payeeBefore->line2);
        }
        m_payeeBefore.reset();
        return;
    }
    // A payee that cannot be fitted stays whole in the first box, still to be fitted.
    const wording::TwoLines lines = wording::FitTwoLines(payee, limitOf(twipRect(cmbPay1)), *m_measurer);
    setCaption(Label2, lines.line1);
    setCaption(Label3, lines.line2);
    cmbPay1->setText(lines.line1);
    cmbPay2->setText(lines.line2);
    m_payeeBefore.reset();
}

bool frmPayment::finishTyping()
{
    for (ui::DatePicker *picker : {dtpEntryDate.data(), dtpChequeDate.data()}) {
        if (!picker->commit())
            return false;
    }
    return guarded([this] { payeeLeft(); });
}

void frmPayment::notOverChanged()
{
    setCaption(lblNotoversize, txtNotOver->text());
    // The box keeps room for a few more digits than it holds: empty, it is still one to type in.
    constexpr float TypingRoom = 900;
    setWidth(txtNotOver, twipRect(lblNotoversize).width + TypingRoom);
}

void frmPayment::ClearField()
{
    QScopedValueRollback writing(m_writingFields, true);
    m_payeeBefore.reset();
    guarded([this] {
        cmbBankName->setText(QString());
        txtChequeNo->setText(QStringLiteral("0"));
        dtpEntryDate->setDate(ui::today());
        txtNarration->setText(QString());
        cmbCurrecny->setText(QString());
        chkPayesAC->setChecked(true);
        dtpChequeDate->setDate(ui::today());
        cmbPay1->setText(QString());
        cmbPay2->setText(QString());
        setWordsLines(QString(), QString());
        ChkAmount->setChecked(false);
        txtAmount->setText(QStringLiteral("0"));
        amountChanged();
        ChkNonNegotiable->setChecked(false);
        txtNotOver->setText(QString());
        setCaption(lblAccountNo, QString());
        setCaption(lblFor, QString());
        setCaption(lblSignature, QString());
        lblRupees1pre->setText(QStringLiteral("Currency"));
        lblBanner->setChecked(false);
        chkCancel->setChecked(false);
        txtCancelReason->clear();
    });
    m_showsEntry = false;
    enablePrint();
    m_overruns.refresh();
}

void frmPayment::EnabledButtnons()
{
    DataForm::EnabledButtnons();
    enablePrint();
}

void frmPayment::enablePrint()
{
    if (cmdPrint)
        cmdPrint->setEnabled(m_showsEntry && mode() == Mode::Browse);
}

void frmPayment::InsertValuesIntoFields()
{
    guarded([this] { insertValues(); });
}

void frmPayment::insertValues()
{
    QScopedValueRollback writing(m_writingFields, true);
    m_payeeBefore.reset();
    const Recordset &rs = *m_rsEntry;
    const auto text = [&rs](const char *name) { return rs.value(column(name)).toString(); };
    const auto value = [&rs](const char *name) { return rs.value(column(name)); };

    const QVariant entryDate = value("EntryDate");
    dtpEntryDate->setDate(entryDate.toDate());
    txtNarration->setText(text("Narration"));
    chkPayesAC->setChecked(ticked(value("PayesAC")));
    const QVariant chequeDate = value("ChequeDate");
    if (chequeDate.isNull() || !chequeDate.isValid())
        dtpChequeDate->setNoDate();
    else
        dtpChequeDate->setDate(chequeDate.toDate());
    cmbPay1->setText(text("Pay1"));
    cmbPay2->setText(text("Pay2"));
    setWordsLines(text("Rupees1"), text("Rupees2"));
    ChkAmount->setChecked(ticked(value("ChkAmount")));
    const QVariant amount = value("Amount");
    const qint64 raw = amount.isNull() ? 0 : amount.value<db::Money>().raw();
    txtAmount->setText(wording::FormatAmountFigures(raw, value("CurrencyId").toInt()));
    amountChanged();
    ChkNonNegotiable->setChecked(ticked(value("ChkNonNegotiable")));
    txtNotOver->setText(text("NotOver"));
    setCaption(lblAccountNo, text("AccountNo"));
    setCaption(lblFor, text("For"));
    setCaption(lblSignature, text("Signature"));
    {
        // The bank is selected without running its handler; it runs next, on purpose.
        QScopedValueRollback loading(m_bLoading, qint16(-1));
        cmbBankName->goToItem(value("BankId").toInt());
    }
    bankChosen();
    txtChequeNo->setText(chequeNoText(value("ChequeNo")));
    cmbCurrecny->goToItem(value("CurrencyId").toInt());
    const QVariant bearer = value("BarrerValue");
    if (bearer.isValid() && !bearer.isNull())
        lblBanner->setChecked(ticked(bearer));
    showRecordCounter();
    currencyChosen();
    chkCancel->setChecked(ticked(value("CancledFlag")));
    const std::optional<data::SpoiledLeaf> spoiled =
        data::ChequeBooks(connection()).spoiledLeafOfEntry(value("EntryId").toInt());
    txtCancelReason->setText(spoiled ? spoiled->reason : QString());
    m_showsEntry = true;
    enablePrint();
    m_overruns.refresh();
}

void frmPayment::showRecordCounter()
{
    setCaption(lblMessage, QStringLiteral("Record  %1   of   %2")
                               .arg(m_rsList->absolutePosition())
                               .arg(m_rsList->recordCount()));
    // From its design place the counter would run past the form's right edge and lose the count.
    const int room = lblMessage->parentWidget()->width() - lblMessage->width();
    lblMessage->move(std::min(twips::toPixelsX(9840), std::max(0, room)), lblMessage->y());
}

void frmPayment::AddToDatabase()
{
    // A failure goes to the caller, which then writes nothing of the row.
    Recordset &rs = *m_rsEntry;
    // The payee an update replaces leaves the payee choices once the update is written.
    m_payeeReplaced.reset();
    if (rs.editMode() == Recordset::EditMode::None)
        m_payeeReplaced = PayeeChoices::joined(rs.value(column("Pay1")).toString(), rs.value(column("Pay2")).toString());
    rs.setValue(column("BankId"), cmbBankName->id());
    rs.setValue(column("ChequeNo"), txtChequeNo->text());
    rs.setValue(column("EntryDate"), dtpEntryDate->date());
    rs.setValue(column("Narration"), txtNarration->text());
    rs.setValue(column("CurrencyId"), cmbCurrecny->id());
    rs.setValue(column("PayesAC"), flag(chkPayesAC));
    rs.setValue(column("ChequeDate"), dtpChequeDate->value());
    rs.setValue(column("Pay1"), cmbPay1->text());
    rs.setValue(column("Pay2"), cmbPay2->text());
    rs.setValue(column("Rupees1"), lblRupees1->text());
    rs.setValue(column("Rupees2"), lblRupees2->text());
    rs.setValue(column("ChkAmount"), flag(ChkAmount));
    rs.setValue(column("Amount"), QVariant::fromValue(amountToSave(txtAmount->text())));
    rs.setValue(column("ChkNonNegotiable"), flag(ChkNonNegotiable));
    rs.setValue(column("NotOver"), txtNotOver->text());
    rs.setValue(column("AccountNo"), lblAccountNo->text());
    rs.setValue(column("For"), lblFor->text());
    rs.setValue(column("Signature"), lblSignature->text());
    rs.setValue(column("BarrerValue"), flag(lblBanner));
    rs.setValue(column("CancledFlag"), flag(chkCancel));
}

bool frmPayment::validate()
{
    if (cmbBankName->listIndex() == -1)
        return refuse(QStringLiteral("Select Bank"), cmbBankName);
    if (cmbCurrecny->listIndex() == -1)
        return refuse(QStringLiteral("Select Currecny"), cmbCurrecny);
    bool isNumber = false;
    const qint64 chequeNo = txtChequeNo->text().toLongLong(&isNumber);
    if (!isNumber)
        return refuse(QStringLiteral("Enter Cheque No"), txtChequeNo);
    // A number the form suggested past the last one a leaf can carry.
    if (const std::optional<QString> refusal = chequeNumberTextRefusal(txtChequeNo->text()))
        return refuse(*refusal, txtChequeNo);
    // The box starts at 0 and may be left there while typing; no leaf carries it.
    if (!data::LeafRules::isChequeNumber(chequeNo))
        return refuse(data::LeafRules::numberRangeText(), txtChequeNo);
    const int bankId = cmbBankName->id().toInt();
    // The entry being edited does not count against itself.
    m_rsTemp->open(connection(), mode() == Mode::Adding
                                     ? data::Statements::entriesWithCheque(bankId, chequeNo)
                                     : data::Statements::entriesWithChequeExcept(bankId, chequeNo, currentEntryId()));
    if (!m_rsTemp->isEOF()) {
        // Another desk saved the number this form offered: offer the next. A typed one stays.
        if (mode() == Mode::Adding && txtChequeNo->text() == m_offeredChequeNo)
            suggestChequeNo(bankId);
        return refuse(QStringLiteral("Cheque No Already Exist"), txtChequeNo);
    }
    if (const std::optional<QString> refusal = leafRefusal(bankId, chequeNo))
        return refuse(*refusal, txtChequeNo);
    try {
        amountToSave(txtAmount->text());
    } catch (const Error &e) {
        return refuse(e.description(), txtAmount);
    }
    return true;
}

int frmPayment::currentEntryId() const
{
    return m_rsEntry->value(column("EntryId")).toInt();
}

db::Recordset *frmPayment::records() const
{
    return m_rsEntry.get();
}

QWidget *frmPayment::firstField() const
{
    return cmbBankName;
}

QString frmPayment::deleteQuestion() const
{
    return QStringLiteral("Delete Entry");
}

QString frmPayment::saveCaption() const
{
    return QStringLiteral("S&ave");
}

QString frmPayment::discardQuestion() const
{
    return QStringLiteral("Discard the payment being typed?");
}

void frmPayment::prepareNewRecord()
{
    m_leavesWarnedFor = 0;
    ClearField();
    PopulateCombo();
    sstab1->setCurrentIndex(DetailsTab);
}

void frmPayment::addClicked()
{
    saveOrOfferNewNumber([this] { DataForm::addClicked(); });
}

void frmPayment::saveOrOfferNewNumber(const std::function<void()> &save)
{
    try {
        save();
    } catch (const Error &e) {
        // Between the form's check and the save another desk took the number: nothing was saved.
        if (e.code() != db::Duplicate)
            throw;
        suggestChequeNo(cmbBankName->id().toInt());
        refuse(QStringLiteral("Cheque No Already Exist"), txtChequeNo);
    }
}

bool frmPayment::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == frame() && sstab1 && sstab1->currentIndex() == ListTab) {
        // A window of its own is told WindowActivate; a sub-window of the main window gains the
        // active state.
        const bool activated = event->type() == QEvent::WindowActivate
                               || (event->type() == QEvent::WindowStateChange
                                   && !(static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowActive)
                                   && (frame()->windowState() & Qt::WindowActive));
        if (activated)
            readSavesFromElsewhere();
    }
    return DataForm::eventFilter(watched, event);
}

void frmPayment::readSavesFromElsewhere()
{
    // An entry being typed keeps its rows; the check waits for the next return to the list.
    if (!m_cn || mode() != Mode::Browse)
        return;
    guarded([this] {
        if (!m_cn->changedElsewhere())
            return;
        const bool onEntry = !m_rsList->isBOF() && !m_rsList->isEOF();
        const int entryId = onEntry ? m_rsList->value(column("EntryId")).toInt() : 0;
        m_rsEntry->requery();
        requeryList(entryId);
        listRowChanged();
    });
}

void frmPayment::editClicked()
{
    if (mode() == Mode::Browse) {
        if (!hasCurrentRow() || !editPrintedEntry())
            return;
        // The shown payment again, with the lists read afresh.
        ClearField();
        PopulateCombo();
        InsertValuesIntoFields();
        sstab1->setCurrentIndex(DetailsTab);
    }
    saveOrOfferNewNumber([this] { DataForm::editClicked(); });
}

void frmPayment::deleteRecord()
{
    const int entryId = currentEntryId();
    const QString payee =
        PayeeChoices::joined(m_rsEntry->value(column("Pay1")).toString(), m_rsEntry->value(column("Pay2")).toString());
    m_rsEntry->deleteCurrent();
    m_payees.remove(payee);
    ClearField();
    // The list drops the entry and goes to its first row, as a re-query would.
    refreshListEntry(entryId);
    listRowChanged();
}

void frmPayment::clearClicked()
{
    if (mode() == Mode::Browse)
        return;
    DataForm::clearClicked();
    if (!hasCurrentRow()) {
        sstab1->setCurrentIndex(ListTab);
        listRowChanged();
    }
}

void frmPayment::requeryList(int entryId)
{
    guarded([&] {
        QScopedValueRollback moving(m_movingList, true);
        m_rsList->requery();
        m_rsList->find(QStringLiteral("EntryId=%1").arg(entryId));
        // Hidden by the list's filter.
        if (m_rsList->isEOF())
            m_rsList->moveFirst();
    });
}

void frmPayment::refreshListEntry(int entryId)
{
    // The entry is written whatever happens here: a failure is reported and the save goes on.
    guarded([&] {
        QScopedValueRollback moving(m_movingList, true);
        // Only this entry is read again; the list's current row is then the entry, or its first
        // row when the filter hides it.
        m_rsList->refreshKey(entryId, data::Statements::paymentListEntry(entryId));
    });
}

void frmPayment::navigate(Move move)
{
    Recordset &list = *m_rsList;
    const bool backwards = move == Move::First || move == Move::Previous;
    if (backwards ? list.isBOF() : list.isEOF())
        return;
    ClearField();
    {
        QScopedValueRollback moving(m_movingList, true);
        switch (move) {
        case Move::First: list.moveFirst(); break;
        case Move::Previous:
            list.movePrevious();
            if (list.isBOF())
                list.moveFirst();
            break;
        case Move::Next:
            list.moveNext();
            if (list.isEOF())
                list.moveLast();
            break;
        case Move::Last: list.moveLast(); break;
        }
    }
    if (list.recordCount() > 0)
        showListEntry();
}

void frmPayment::showListEntry()
{
    const int entryId = m_rsList->value(column("EntryId")).toInt();
    m_rsEntry->open(connection(), data::Statements::entryById(entryId));
    if (m_rsEntry->isEOF())
        throw Error(QStringLiteral("This payment was deleted elsewhere after the list was read: close "
                                   "the form and open it again to see the payments as they are now."),
                    db::NoCurrentRow);
    insertValues();
}

bool frmPayment::listRowChanged()
{
    bool loaded = false;
    guarded([&] {
        // Only the "Print" column can be ticked in the list.
        TDBGrid1->setColumnEditable(PrintColumn, TDBGrid1->col() == PrintColumn);
        if (m_bLoading == -1)
            return;
        ClearField();
        if (!m_rsList || m_rsList->isBOF() || m_rsList->isEOF())
            return;
        showListEntry();
        loaded = true;
    });
    return loaded;
}

bool frmPayment::showsEntry()
{
    connection(); // reports a database that did not open
    return m_showsEntry;
}

printing::ChequeFace frmPayment::face()
{
    const auto control = [this](const QWidget *c, const QString &text, bool ticked = false) {
        const TwipRect place = twipRect(c);
        return printing::FaceControl{text, place.left, place.top, ticked};
    };
    const auto box = [&control](const QCheckBox *c) { return control(c, c->text(), c->isChecked()); };
    printing::ChequeFace f;
    f.chkPayesAC = box(chkPayesAC);
    f.dtpChequeDate = control(dtpChequeDate, QString());
    if (dtpChequeDate->hasDate())
        f.chequeDate = dtpChequeDate->date();
    const auto line = [&control, this](const QWidget *c, const QString &text) {
        printing::FaceControl l = control(c, text);
        l.width = twipRect(c).width;
        return l;
    };
    f.cmbPay1 = line(cmbPay1, cmbPay1->text());
    f.cmbPay2 = line(cmbPay2, cmbPay2->text());
    f.lblBanner = box(lblBanner);
    f.lblRupees1 = line(lblRupees1, lblRupees1->text());
    f.lblRupees2 = line(lblRupees2, lblRupees2->text());
    f.txtAmount = control(txtAmount, txtAmount->text());
    f.txtNotOver = control(txtNotOver, txtNotOver->text());
    f.ChkNonNegotiable = box(ChkNonNegotiable);
    f.lblAccountNo = control(lblAccountNo, lblAccountNo->text());
    f.lblFor = control(lblFor, lblFor->text());
    f.lblSignature = control(lblSignature, lblSignature->text());
    f.imgChequeWidth = twipRect(imgCheque).width;
    f.imgChequeHeight = twipRect(imgCheque).height;
    f.bankName = cmbBankName->text();
    f.chequeNo = txtChequeNo->text();
    f.style = m_printStyle;
    return f;
}

void frmPayment::selectTicked()
{
    connection(); // reports a database that did not open
    // Banks and currencies are read once for the whole batch, not once per cheque.
    m_batchLookups = std::make_unique<BatchLookups>();
    // The form loads each entry itself as the batch moves along the list.
    QScopedValueRollback moving(m_movingList, true);
    m_rsList->setFilter(QStringLiteral("PrintCheque=-1"));
    // Their rows are read again after the batch, for the Printed column.
    m_batchKeys.clear();
    const int entryId = m_rsList->fieldIndex(column("EntryId"));
    for (int row = 0; row < m_rsList->recordCount(); ++row)
        m_batchKeys << m_rsList->valueAt(row, entryId);
    if (m_rsList->recordCount() > 0)
        m_rsList->moveFirst();
}

bool frmPayment::atEnd()
{
    return m_rsList->isEOF();
}

bool frmPayment::loadCurrent()
{
    return listRowChanged();
}

QString frmPayment::currentChequeNo()
{
    return chequeNoText(m_rsList->value(column("ChequeNo")));
}

void frmPayment::next()
{
    QScopedValueRollback moving(m_movingList, true);
    m_rsList->moveNext();
}

void frmPayment::clearSelection()
{
    m_batchLookups.reset();
    {
        QScopedValueRollback moving(m_movingList, true);
        // The filter bar shows no filter that no longer holds.
        for (int i = 0; i < TDBGrid1->columnCount(); ++i)
            TDBGrid1->setFilterText(i, QString());
        m_rsList->setFilter(QString());
    }
    // The details show the list's current entry again.
    listRowChanged();
}

std::optional<QString> frmPayment::leafRefusal(int bankId, qint64 chequeNo)
{
    data::ChequeBooks books(connection());
    if (std::optional<QString> refusal = books.rulesFor(bankId).refusal(chequeNo, cmbBankName->text()))
        return refusal;
    // A leaf spoiled blank, or by another entry's cancelling, is gone.
    if (books.isSpoiledBlank(bankId, chequeNo, mode() == Mode::Adding ? 0 : currentEntryId()))
        return QStringLiteral("Cheque No %1 is a spoiled leaf of %2.")
            .arg(data::LeafRules::leafText(chequeNo), cmbBankName->text());
    return std::nullopt;
}

void frmPayment::keepSpoiledLeaf(int row)
{
    const auto at = [&](const char *name) { return m_rsEntry->valueAt(row, m_rsEntry->fieldIndex(column(name))); };
    const int entryId = at("EntryId").toInt();
    data::ChequeBooks books(connection());
    if (!ticked(at("CancledFlag"))) {
        books.releaseEntryLeaf(entryId);
        return;
    }
    const int bankId = at("BankId").toInt();
    const qint64 chequeNo = at("ChequeNo").toLongLong();
    const QString reason = txtCancelReason->text().trimmed();
    const std::optional<data::SpoiledLeaf> kept = books.spoiledLeafOfEntry(entryId);
    const bool sameLeaf = kept && kept->bankId == bankId && kept->chequeNo == chequeNo;
    if (sameLeaf && kept->reason == reason)
        return;
    // The leaf was spoiled when the entry was first cancelled.
    books.spoilEntryLeaf(entryId, bankId, chequeNo, reason, sameLeaf && kept->date ? *kept->date : ui::today());
}

bool frmPayment::editPrintedEntry()
{
    const QList<data::LastPrint> prints = m_register ? m_register->lastPrints({currentEntryId()})
                                                     : QList<data::LastPrint>();
    if (prints.isEmpty())
        return true;
    return ui::msgBox(data::PrintRegister::printedStatement(prints)
                          + QStringLiteral(". The printed cheque will no longer match. Edit it all the same?"),
                      MsgButtons::YesNo, MsgIcon::Exclamation, MsgAnswer::No, form())
           == MsgAnswer::Yes;
}

void frmPayment::showPrinted()
{
    // The list's Printed column shows the cheques just printed: the batch's, or the shown one.
    const QVariantList batch = std::exchange(m_batchKeys, {});
    if (!m_rsList || !m_rsList->isOpen())
        return;
    if (!batch.isEmpty()) {
        guarded([&] {
            QScopedValueRollback moving(m_movingList, true);
            m_rsList->refreshKeys(batch, [](const QVariant &key) {
                return data::Statements::paymentListEntry(key.toInt());
            });
        });
    } else if (hasCurrentRow()) {
        refreshListEntry(currentEntryId());
    }
}

void frmPayment::printReport()
{
    connection(); // reports a database that did not open
    // The filter as the clerk typed it, under each column's caption.
    QList<reports::ColumnFilter> filter;
    for (int column = 0; column < TDBGrid1->columnCount(); ++column) {
        const QString text = TDBGrid1->filterText(column);
        if (!text.trimmed().isEmpty()) {
            const QString caption = TDBGrid1->caption(column);
            filter << reports::ColumnFilter{caption.isEmpty() ? TDBGrid1->dataField(column) : caption, text};
        }
    }
    reports::paymentRegister(reports::listedEntries(*m_rsList), filter, ui::now()).printWithDialog(form());
}

data::PrintRegister *frmPayment::printRegister()
{
    return m_register.get();
}

printing::ChequeIdentity frmPayment::shownCheque()
{
    if (!hasCurrentRow())
        return {};
    return {currentEntryId(), m_rsEntry->value(column("BankId")).toInt(),
            m_rsEntry->value(column("ChequeNo")).toLongLong()};
}

int frmPayment::listEntryId()
{
    return m_rsList->value(column("EntryId")).toInt();
}

} // namespace pq::payments
