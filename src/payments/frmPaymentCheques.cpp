/*
 * Implements the side of the payment form that the cheque printing reads. The printing asks
 * whether an entry is shown and takes its face, built from each preview control's text, tick and
 * remembered twips place. To print a batch it walks the ticked list rows: selectTicked filters the
 * list and rewinds it, then atEnd, loadCurrent, currentChequeNo and next step along it, and
 * clearSelection restores the list. The batch lookups live from selectTicked until clearSelection,
 * and the batch keys until showPrinted consumes them. The file also checks a typed number against
 * the cheque books, keeps a cancelled entry's spoiled leaf, warns before a printed entry is
 * edited, and prints the register of the listed entries.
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

// What printing reads from the form: the shown or ticked entries, the register and the report.

bool frmPayment::showsEntry()
{
    connection(); // reports a database that did not open
    return m_showsEntry;
}

printing::ChequeFace frmPayment::face()
{
    // Each face control takes its left and top from twipRect, the layout numbers as last placed,
    // so the printing uses the bank's unrounded twips rather than the on-screen pixel positions.
    const auto control = [this](const QWidget *c, const QString &text, bool ticked = false) {
        const TwipRect place = twipRect(c);
        return printing::FaceControl{text, place.left, place.top, ticked};
    };
    const auto box = [&control](const QCheckBox *c) { return control(c, c->text(), c->isChecked()); };
    printing::ChequeFace f;
    f.chkPayesAC = box(chkPayesAC);
    // The date picker goes with no text; the date itself is set only when the picker holds one, so
    // an empty picker leaves chequeDate unset.
    f.dtpChequeDate = control(dtpChequeDate, QString());
    if (dtpChequeDate->hasDate())
        f.chequeDate = dtpChequeDate->date();
    // The payee and words lines also carry their width, which plain controls do not.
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
    // The picture's twips size gives the printing the cheque's full extent.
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
    // Only ticked rows, whose PrintCheque holds -1, stay in the list for the walk.
    m_rsList->setFilter(QStringLiteral("PrintCheque=-1"));
    // Their rows are read again after the batch, for the Printed column.
    m_batchKeys.clear();
    // The keys are read after the filter, so they are exactly the ticked entries in list order.
    const int entryId = m_rsList->fieldIndex(column("EntryId"));
    for (int row = 0; row < m_rsList->recordCount(); ++row)
        m_batchKeys << m_rsList->valueAt(row, entryId);
    // With nothing ticked the list is not moved.
    if (m_rsList->recordCount() > 0)
        m_rsList->moveFirst();
}

bool frmPayment::atEnd()
{
    return m_rsList->isEOF();
}

bool frmPayment::loadCurrent()
{
    // The details are loaded through the same path as a grid row change, which reports its own
    // failures; false tells the printing that no entry loaded.
    return listRowChanged();
}

QString frmPayment::currentChequeNo()
{
    // The number comes from the list row, so it is known before the details are loaded.
    return chequeNoText(m_rsList->value(column("ChequeNo")));
}

void frmPayment::next()
{
    // The grid's row report raised by moveNext is marked as the form's own doing; the rollback
    // clears the flag on return.
    QScopedValueRollback moving(m_movingList, true);
    m_rsList->moveNext();
}

void frmPayment::clearSelection()
{
    // Dropping the lookups makes the next batch read banks and currencies afresh.
    m_batchLookups.reset();
    {
        // The flag covers only the filter clearing; the details are reloaded explicitly once it is
        // lifted.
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
    // The book's own rules are asked first; the spoiled-leaf check runs only when they accept the
    // number.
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
    // Values are read from the given row of the entry set, not from its current row.
    const auto at = [&](const char *name) { return m_rsEntry->valueAt(row, m_rsEntry->fieldIndex(column(name))); };
    const int entryId = at("EntryId").toInt();
    data::ChequeBooks books(connection());
    // An entry that is not cancelled gives back any leaf kept as spoiled for it.
    if (!ticked(at("CancledFlag"))) {
        books.releaseEntryLeaf(entryId);
        return;
    }
    const int bankId = at("BankId").toInt();
    const qint64 chequeNo = at("ChequeNo").toLongLong();
    const QString reason = txtCancelReason->text().trimmed();
    const std::optional<data::SpoiledLeaf> kept = books.spoiledLeafOfEntry(entryId);
    // A different bank or number counts as a new spoiling, dated today; the same leaf keeps its
    // first date.
    const bool sameLeaf = kept && kept->bankId == bankId && kept->chequeNo == chequeNo;
    // The same leaf with the same reason needs no write.
    if (sameLeaf && kept->reason == reason)
        return;
    // The leaf was spoiled when the entry was first cancelled.
    books.spoilEntryLeaf(entryId, bankId, chequeNo, reason, sameLeaf && kept->date ? *kept->date : ui::today());
}

bool frmPayment::editPrintedEntry()
{
    // With no register there are no prints, so editing goes on without a question.
    const QList<data::LastPrint> prints = m_register ? m_register->lastPrints({currentEntryId()})
                                                     : QList<data::LastPrint>();
    if (prints.isEmpty())
        return true;
    // The question's default answer is No.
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
        // With no batch, only the shown entry is read again.
        refreshListEntry(currentEntryId());
    }
}

void frmPayment::printReport()
{
    connection(); // reports a database that did not open
    // The filter as the clerk typed it, under each column's caption.
    QList<reports::ColumnFilter> filter;
    // Only columns with a non-blank filter are listed; a column with an empty caption is named by
    // its data field instead.
    for (int column = 0; column < TDBGrid1->columnCount(); ++column) {
        const QString text = TDBGrid1->filterText(column);
        if (!text.trimmed().isEmpty()) {
            const QString caption = TDBGrid1->caption(column);
            filter << reports::ColumnFilter{caption.isEmpty() ? TDBGrid1->dataField(column) : caption, text};
        }
    }
    // The report lists the entries as currently filtered, stamped with the current time.
    reports::paymentRegister(reports::listedEntries(*m_rsList), filter, ui::now()).printWithDialog(form());
}

data::PrintRegister *frmPayment::printRegister()
{
    return m_register.get();
}

printing::ChequeIdentity frmPayment::shownCheque()
{
    // With no current row the identity is left empty.
    if (!hasCurrentRow())
        return {};
    // The bank and number come from the loaded entry's row, while listEntryId reads the list's
    // current row.
    return {currentEntryId(), m_rsEntry->value(column("BankId")).toInt(),
            m_rsEntry->value(column("ChequeNo")).toLongLong()};
}

int frmPayment::listEntryId()
{
    return m_rsList->value(column("EntryId")).toInt();
}

} // namespace pq::payments
