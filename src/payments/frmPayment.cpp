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

} // namespace pq::payments
