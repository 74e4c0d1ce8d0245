#pragma once

#include "chequebook/TwipRect.h"
#include "forms/DataForm.h"
#include "payments/OverrunMarks.h"
#include "payments/PayeeChoices.h"
#include "printing/BankPrintStyle.h"
#include "printing/ChequeSource.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace pq::chequebook {
class ChequePicture;
}
namespace pq::controls {
class AutoComboHost;
class ZelTextHost;
} // namespace pq::controls
namespace pq::data {
class PrintRegister;
}
namespace pq::db {
class Connection;
class Recordset;
} // namespace pq::db
namespace pq::grid {
class DataGrid;
}
namespace pq::ui {
class DatePicker;
class GraphicalButton;
} // namespace pq::ui
namespace pq::wording {
class LabelTextMeasurer;
}

namespace pq::payments {

// The payments: a list of every payment, and the details of one drawn as the cheque it prints as.
// Choosing a bank moves the entry controls onto the bank's cheque layout, so each one stands where
// it will be printed; the printing reads every printed control's text, state and twips place
// from this form. One object for the whole run; its connection and row sets live while loaded.
class frmPayment final : public forms::DataForm, private printing::ChequeSource
{
    Q_OBJECT

public:
    static frmPayment &instance();
    ~frmPayment() override;

    // The controls while the form is loaded.
    QPointer<QTabWidget> sstab1;
    QPointer<grid::DataGrid> TDBGrid1;
    QPointer<QPushButton> Command2; // "E&xport To Excel"
    QPointer<QPushButton> Command1; // "P&rint Selected"
    QPointer<QPushButton> cmdReport; // the register of the listed entries
    QPointer<ui::GraphicalButton> cmdAdd;
    QPointer<ui::GraphicalButton> cmdEdit;
    QPointer<ui::GraphicalButton> cmdDelete;
    QPointer<ui::GraphicalButton> cmdPrint;
    QPointer<ui::GraphicalButton> cmdClear;
    QPointer<ui::GraphicalButton> cmdClose;
    QPointer<ui::GraphicalButton> cmdFirst;
    QPointer<ui::GraphicalButton> cmdPrevious;
    QPointer<ui::GraphicalButton> cmdNext;
    QPointer<ui::GraphicalButton> cmdLast;
    QPointer<QLabel> lblMessage;     // the record counter
    QPointer<QLabel> lblNotoversize; // hidden: measures the "not over" text
    QPointer<QLabel> Label2;         // hidden: line 1 of the last fitting
    QPointer<QLabel> Label3;         // hidden: line 2 of the last fitting

    // The heading of the entry.
    QPointer<QGroupBox> Frame2;
    QPointer<controls::AutoComboHost> cmbBankName;
    QPointer<controls::ZelTextHost> txtNarration;
    QPointer<controls::ZelTextHost> txtChequeNo;
    QPointer<controls::AutoComboHost> cmbCurrecny;
    QPointer<ui::DatePicker> dtpEntryDate;

    // The cheque preview; these controls are what the printing prints.
    QPointer<QFrame> Frame1;
    QPointer<chequebook::ChequePicture> imgCheque;
    QPointer<QCheckBox> chkPayesAC;
    QPointer<ui::DatePicker> dtpChequeDate;
    QPointer<QLabel> lblChequeDate;
    QPointer<controls::AutoComboHost> cmbPay1;
    QPointer<QLabel> lblPay1;
    QPointer<controls::AutoComboHost> cmbPay2;
    QPointer<QCheckBox> lblBanner; // the bearer strike-out
    QPointer<controls::ZelTextHost> txtAmount;
    QPointer<QLabel> lblAmount;
    QPointer<QCheckBox> ChkAmount;
    QPointer<QLabel> lblRupees1pre;
    QPointer<QLabel> lblRupees1;
    QPointer<QLabel> lblRupees2;
    QPointer<QCheckBox> ChkNonNegotiable;
    QPointer<controls::ZelTextHost> txtNotOver;
    QPointer<QLabel> lblNotOver;
    QPointer<QLabel> lblAccountNo;
    QPointer<QLabel> lblFor;
    QPointer<QLabel> lblSignature;
    QPointer<QCheckBox> chkCancel;
    QPointer<QLineEdit> txtCancelReason; // why the cancelled entry's leaf is spoiled

    // A control's Left, Top, Width and Height in twips as last set: a bank's layout numbers as
    // they stand in its row, unrounded (the screen shows them to the nearest pixel).
    chequebook::TwipRect twipRect(const QWidget *control) const;

    // The payment list bound to the grid; nullptr while the form is not loaded.
    db::Recordset *rsList() const { return m_rsList.get(); }

    // The list's row change: the list's current entry into the details. Reports its own failures;
    // true when an entry was loaded.
    bool listRowChanged();

    // The cheque lines marked as running past their place in print.
    const OverrunMarks &overrunMarks() const { return m_overruns; }

    // The list's sort text; kept while the form is closed.
    const QString &sortText() const { return m_strSort; }

protected:
    void createControls(QWidget *form) override;
    void onLoad() override;
    void onUnload() override;

    void ClearField() override;
    void InsertValuesIntoFields() override;
    void AddToDatabase() override;
    bool validate() override;
    db::Recordset *records() const override;
    QWidget *firstField() const override;
    QString deleteQuestion() const override;
    QString saveCaption() const override;
    QString discardQuestion() const override;
    void prepareNewRecord() override;
    void EnabledButtnons() override;
    void addClicked() override;
    void editClicked() override;
    void deleteRecord() override;
    void clearClicked() override;
    bool finishTyping() override;
    // The form's window activated: back on the list, the list reads other desks' saves.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmPayment();

    void createHeading(QWidget *page);
    void createPreview(QWidget *page);
    void createButtons(QWidget *form);

    // What rule refuses is refused as it is typed or pasted into box, with the rule's message.
    void refuseTyped(controls::ZelTextHost *box, std::optional<QString> (*rule)(QStringView));
    // Places a control and remembers its twips.
    void place(QWidget *control, const chequebook::TwipRect &rect);
    void moveTo(QWidget *control, float left, float top);
    void setWidth(QWidget *control, float width);
    // A label that sizes itself to its text: its width follows the caption, its place stays.
    void setCaption(QLabel *label, const QString &caption);

    db::Connection &connection() const;
    void PopulateCombo();
    // The payees used before, taken once the list is read.
    void readPayees();

    struct Currency
    {
        QString name;
        QString subCurrency;
        qint16 calcMillion = 0;
    };
    enum class Move { First, Previous, Next, Last };

    // The handlers of the user's choices and typing. Each throws its failure: the event reports
    // it, and so does an operation that runs the handler as one of its steps.
    void bankChosen();
    void currencyChosen();
    void amountChanged();
    void payeeEntered();
    void payeeLeft();
    void notOverChanged();
    // Steps of the bank choice.
    void suggestChequeNo(int bankId);
    // The bank's row, or nullptr when it is not in the database.
    const db::Recordset *bankRow(int bankId);
    // A cheque book's refusal of the typed number, or nothing.
    std::optional<QString> leafRefusal(int bankId, qint64 chequeNo);
    // The written entry's leaf is spoiled while it is cancelled, with the reason typed.
    void keepSpoiledLeaf(int row);
    // Whether to go on editing the shown entry when it was printed before.
    bool editPrintedEntry();
    // The register of the listed entries, through the printer.
    void printReport();
    // Re-reads the list after printing, for its Printed column.
    void showPrinted();
    void applyLayout(const db::Recordset &bank);
    void watchOverruns();
    // The chosen currency's row; nothing while a payment's bank is being selected, with no
    // currency chosen, or when it is not in the database.
    std::optional<Currency> selectedCurrency();
    // The amount in words into the two lines; both are emptied when the words cannot be built.
    void showWords();
    void setWordsLines(const QString &line1, const QString &line2);
    // A handler of the user's choosing or typing: passed over while the form writes its boxes
    // itself, which raises the same events.
    std::function<void()> byUser(void (frmPayment::*handler)());
    // The currency's name before the words and its sub-unit name in them.
    void applyCurrency(const std::optional<Currency> &currency);

    // InsertValuesIntoFields with its failure thrown.
    void insertValues();
    // The list's current entry into the details, failures thrown.
    void showListEntry();
    void showRecordCounter();
    // Print works on a shown payment, and only while browsing.
    void enablePrint();
    // Moves the list as the navigation buttons do, then shows its entry.
    void navigate(Move move);
    // Re-reads the whole list (saves made elsewhere), keeping that entry current in it.
    void requeryList(int entryId);
    // Reads one entry into the list again after it was written or deleted here: it stands in its
    // place under the list's filter and sort and is current, or the first row is when it is not
    // shown.
    void refreshListEntry(int entryId);
    // Runs a save (Save or Update); a cheque number another desk saved meanwhile, refused by the
    // server's unique rule, is told as the form's own check tells it, with a new number offered.
    void saveOrOfferNewNumber(const std::function<void()> &save);
    // While browsing the list: when another desk (or form) saved since the list was read, reads
    // the list and the entries again, keeping the shown entry.
    void readSavesFromElsewhere();
    int currentEntryId() const;

    // What the printing reads of the form, and how it walks the ticked entries of the list.
    bool showsEntry() override;
    printing::ChequeFace face() override;
    void selectTicked() override;
    bool atEnd() override;
    bool loadCurrent() override;
    QString currentChequeNo() override;
    void next() override;
    void clearSelection() override;
    data::PrintRegister *printRegister() override;
    printing::ChequeIdentity shownCheque() override;
    int listEntryId() override;

    std::unique_ptr<db::Connection> m_cn;
    std::unique_ptr<db::Recordset> m_rsList;
    std::unique_ptr<db::Recordset> m_rsEntry;
    std::unique_ptr<db::Recordset> m_rsTemp;
    PayeeChoices m_payees;
    // The payee of the entry an update is writing over.
    std::optional<QString> m_payeeReplaced;
    // While a batch prints: each bank and currency as first read in it.
    struct BatchLookups
    {
        std::unordered_map<int, std::unique_ptr<db::Recordset>> banks;
        std::unordered_map<int, std::optional<Currency>> currencies;
    };
    std::unique_ptr<BatchLookups> m_batchLookups;
    // The entries of the last batch, read again into the list once it has printed.
    QVariantList m_batchKeys;
    std::unique_ptr<data::PrintRegister> m_register;
    int m_leavesWarnedFor = 0; // the bank whose few leaves were told of while adding
    QString m_offeredChequeNo; // the number suggestChequeNo last put in the box
    QString m_strSort;
    qint16 m_bLoading = 0;
    qint16 m_bCalcMillion = 0;
    // While the form moves the list itself, the grid's row reports are its own doing.
    bool m_movingList = false;
    // The details show a payment loaded from the list.
    bool m_showsEntry = false;
    // While the form writes its boxes itself (clearing, loading a payment, fitting the payee).
    bool m_writingFields = false;
    // The payee lines as they were when the payee box was entered, and the whole payee it then
    // held; nothing while the box is not being edited.
    struct PayeeLines
    {
        QString line1;
        QString line2;
        QString whole;
    };
    std::optional<PayeeLines> m_payeeBefore;
    // The chosen bank's printer offsets and date style.
    printing::BankPrintStyle m_printStyle;
    OverrunMarks m_overruns;
    QHash<const QWidget *, chequebook::TwipRect> m_places;
    std::unique_ptr<wording::LabelTextMeasurer> m_measurer;
};

} // namespace pq::payments
