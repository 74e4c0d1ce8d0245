/*
 * Builds the payment form's widgets in code and records each one's rectangle in twips, so later
 * layout works from designed positions rather than from pixel geometry converted back.
 * createControls makes the two-tab window: a list page holding the data grid and the report,
 * export and print buttons, and a details page filled by createHeading (bank, cheque number,
 * dates, narration, currency) and createPreview (the cheque picture with payee, amount wording and
 * flags laid over it). createButtons then adds the command and navigation buttons directly on the
 * form. place, moveTo, setWidth and setCaption update m_places together with the widget, and
 * twipRect reads it back. Handlers for user edits are wrapped by byUser so that they do nothing
 * while m_writingFields is set.
 */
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

#include "payments/PaymentFormShared.h"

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

using namespace paymentform;

// The form's widgets, built and placed in twips.

void frmPayment::place(QWidget *control, const TwipRect &rect)
{
    // The rectangle is recorded before the widget is positioned, so twipRect later returns these
    // exact float values instead of pixels rounded back to twips.
    m_places.insert(control, rect);
    twips::place(control, rect.left, rect.top, rect.width, rect.height);
}

void frmPayment::moveTo(QWidget *control, float left, float top)
{
    // Starts from the recorded rectangle so that only left and top change; the width and height
    // already stored are kept.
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
    // The new width is converted to pixels, but the current pixel height is reused, so the height
    // in m_places is left as it was.
    control->resize(twips::toPixelsX(width), control->height());
}

void frmPayment::setCaption(QLabel *label, const QString &caption)
{
    label->setText(caption);
    // adjustSize runs before the rectangle is read so that the stored width and height are the
    // label's measured size for the new text; the recorded left and top are kept.
    label->adjustSize();
    TwipRect rect = twipRect(label);
    rect.width = float(twips::fromPixelsX(label->width()));
    rect.height = float(twips::fromPixelsY(label->height()));
    m_places.insert(label, rect);
}

TwipRect frmPayment::twipRect(const QWidget *control) const
{
    // A recorded rectangle always wins; the pixel fallback only covers widgets that never passed
    // through place, and it drops fractional twips.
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
    // The measurer is made on the first call only and reused whenever the controls are built
    // again.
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
    // Each row gives a caption, the recordset field, a width in twips and an optional field that
    // supplies the displayed text; a null shown becomes a null QString for addColumn.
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
        // Widths are kept in twips in the table and converted per column here, e.g. the Pay Name
        // column's 2670 twips.
        TDBGrid1->setColumnWidth(index, twips::toPixelsX(c.width));
    }
    // The columns chosen by PrintColumn and CancelColumn show check boxes rather than text.
    TDBGrid1->setColumnCheckBox(PrintColumn, true);
    TDBGrid1->setColumnCheckBox(CancelColumn, true);
    connect(TDBGrid1, &grid::DataGrid::rowColChanged, this, [this] {
        // While m_movingList is set, a row or column change never reaches listRowChanged; it only
        // makes the Print column editable when it is the current column and read-only otherwise.
        if (m_movingList)
            TDBGrid1->setColumnEditable(PrintColumn, TDBGrid1->col() == PrintColumn);
        else
            listRowChanged();
    });
    // A double-click on a row opens the details tab, inside guarded like the other user actions.
    connect(TDBGrid1, &grid::DataGrid::rowDoubleClicked, this,
            [this] { guarded([this] { sstab1->setCurrentIndex(DetailsTab); }); });
    connect(sstab1, &QTabWidget::currentChanged, this, [this](int index) {
        // Only a return to the list tab calls readSavesFromElsewhere; switching to the details tab
        // does nothing here.
        if (index == ListTab)
            readSavesFromElsewhere();
    });
    // The recordset is fetched through a lambda, so filtering and sorting act on whatever m_rsList
    // holds at that moment, not on the one present when this is wired.
    forms::GridList::filterAndSortOn(*TDBGrid1, [this] { return m_rsList.get(); }, m_strSort);
    // Grid errors are shown in a plain OK box over the form.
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
        // The filter is read from m_rsList at click time, so the export follows the filter
        // currently applied to the list.
        guarded([this] { exchange::exportPaymentList(connection(), m_rsList->filter(), this->form()); });
    });
    Command1 = new QPushButton(QStringLiteral("P&rint Selected"), listPage);
    place(Command1, {9000, 4740, 1815, 315});
    connect(Command1, &QAbstractButton::clicked, this, [this] {
        // Unlike the other buttons this is not wrapped in guarded; showPrinted runs once
        // printSelected has returned.
        printing::printSelected(*this, printer::Printer::current(), this->form());
        showPrinted();
    });
    for (QPushButton *button : {Command2.data(), Command1.data(), cmdReport.data()})
        button->setCursor(resources.pointer);

    // The heading and preview go on the details page, while the command buttons are parented to
    // the form itself and so stay outside both tabs.
    createHeading(detailsPage);
    createPreview(detailsPage);
    createButtons(form);

    // Must come after the three builders above, since every button and frame handed in here is
    // created by them.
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
    // A refusal from the rule cancels validation, and an earlier cancel set by another handler is
    // kept.
    connect(box, &ZelTextHost::validate, this, [rule](const QString &text, bool &cancel) {
        cancel = cancel || rule(text).has_value();
    });
    connect(box, &ZelTextHost::refused, this, [this, rule](const QString &text) {
        // The rule is run again to get its message; if it now finds nothing to refuse, no box is
        // shown.
        if (const std::optional<QString> refusal = rule(text))
            ui::msgBox(*refusal, MsgButtons::Ok, MsgIcon::Critical, form());
    });
}

std::function<void()> frmPayment::byUser(void (frmPayment::*handler)())
{
    // The returned function skips the handler entirely while m_writingFields is set; otherwise it
    // runs it inside guarded.
    return [this, handler] {
        if (!m_writingFields)
            guarded([this, handler] { (this->*handler)(); });
    };
}

void frmPayment::createHeading(QWidget *page)
{
    Frame2 = new QGroupBox(page);
    place(Frame2, {120, 45, 10815, 915});
    // Labels are placed with zero size, and setCaption then records the size measured from their
    // text.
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
    // The cheque number starts as "0", takes numbers only and uses Alignment 1.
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

    // The bank handler runs on both a click and a change of the combo.
    connect(cmbBankName, &AutoComboHost::clicked, this, byUser(&frmPayment::bankChosen));
    connect(cmbBankName, &AutoComboHost::changed, this, byUser(&frmPayment::bankChosen));
    connect(cmbCurrecny, &AutoComboHost::clicked, this, byUser(&frmPayment::currencyChosen));
    // The currency combo also reacts to key release; the two int references the signal passes are
    // ignored.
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

    // Each check box is widened to fit its caption after placing, and only the ones marked colored
    // get ChequeControlColor as background.
    const auto checkBox = [this](QPointer<QCheckBox> &box, const char *caption, const TwipRect &rect, bool colored) {
        box = new QCheckBox(QString::fromLatin1(caption), Frame1);
        place(box, rect);
        ui::widenToCaption(box);
        if (colored)
            setBackColor(box, ChequeControlColor);
    };
    // With autoSize the given width and height are replaced by the measured caption size;
    // otherwise the rectangle stays as given and the text is just set.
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
    // A/c Payee Only starts checked.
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
    // Two amount-in-words lines share one setup: the first at top 1500, the second at 1860, both
    // in the cheque font, boxed and word-wrapped.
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
    // Typed amounts are refused by amountTextRefusal, the same way the cheque number is checked by
    // its own rule.
    refuseTyped(txtAmount, amountTextRefusal);
    // Wide enough for the largest amount in its widest grouping; only its place is printed.
    setWidth(txtAmount, std::max(twipRect(txtAmount).width, float(twips::fromPixelsX(widestAmountWidth(*txtAmount)))));
    // Beside the box, which is wider than designed.
    label(lblAmount, "Amount", {amountCaptionLeft(twipRect(txtAmount), 615, twipRect(imgCheque).width), 1680, 615, 195},
          false);
    lblAmount->setAlignment(Qt::AlignRight | Qt::AlignTop);
    checkBox(ChkAmount, "", {8640, 1650, 255, 195}, false);
    // ChkAmount is created and placed, but stays hidden.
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
    // Starts disabled to match the unchecked Cancel box, then follows each toggle of it.
    txtCancelReason->setEnabled(false);
    connect(chkCancel, &QCheckBox::toggled, txtCancelReason, &QWidget::setEnabled);

    // Only amount edits pass through byUser; the payee focus handlers and the not-over handler are
    // guarded but also run while fields are being written.
    connect(txtAmount, &ZelTextHost::changed, this, byUser(&frmPayment::amountChanged));
    connect(cmbPay1, &AutoComboHost::gotFocus, this, [this] { guarded([this] { payeeEntered(); }); });
    connect(cmbPay1, &AutoComboHost::lostFocus, this, [this] { guarded([this] { payeeLeft(); }); });
    connect(txtNotOver, &ZelTextHost::changed, this, [this] { guarded([this] { notOverChanged(); }); });

    // A printed text that changes is measured again (after its own handler has run).
    watchOverruns();
    // These connections are made after the handlers above, and Qt calls a signal's slots in
    // connection order, so m_overruns.refresh measures the text after the handler has changed it.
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
    // Six buttons 900 twips apart from 2940: for example Close, at i = 5, has its left at 2940 +
    // 4500 = 7440. Each one takes picture i + 1 from ImageList2.
    for (int i = 0; i < 6; ++i)
        button(*members[i], QString::fromLatin1(captions[i]), {2940.0f + 900.0f * float(i), 5820, 795, 795},
               pictures.picture(i + 1));
    // Printing the cheque runs outside guarded, and showPrinted follows it.
    connect(cmdPrint, &QAbstractButton::clicked, this, [this] {
        printing::printCheque(*this, printer::Printer::current(), this->form());
        showPrinted();
    });

    // The table holds references to the member pointers, so the button helper assigns the new
    // buttons straight into cmdFirst and the others.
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
        // The move is copied out of the row so that the click lambda captures a value rather than
        // the local table.
        const Move move = m.move;
        connect(m.member, &QAbstractButton::clicked, this, [this, move] { guarded([this, move] { navigate(move); }); });
    }

    // The message label gets its own font and centred text and starts empty; setCaption records
    // the size of that empty caption.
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
    // The three labels start hidden and empty; only Label2 and Label3 take the cheque font.
    for (QLabel *hidden : {lblNotoversize.data(), Label2.data(), Label3.data()}) {
        if (hidden != lblNotoversize)
            hidden->setFont(wording::LabelTextMeasurer::chequeFont());
        setCaption(hidden, QString());
        hidden->hide();
    }
}

} // namespace pq::payments
