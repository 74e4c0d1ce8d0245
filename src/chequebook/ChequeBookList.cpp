/*
 * A group box that manages one bank's cheque books. A table lists each book with its used, spoiled
 * and free leaves, and fields and buttons add, change or delete a book, spoil a blank leaf or
 * print the report. showBank sets the connection and the bank; without a connection every action
 * returns at once, and bank 0 shows an empty list. Each button runs its step through run, writes
 * through data::ChequeBooks straight away, and then rebuilds the list with refresh. Choosing a row
 * copies its leaves and received date into the fields for changing.
 */
#include "chequebook/ChequeBookList.h"

#include "data/ChequeBooks.h"
#include "platform/activex/Strings.h"
#include "platform/core/Error.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "reports/ChequeBookReport.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QValidator>

namespace pq::chequebook {
namespace {

// The order matches the header labels and the texts built in refresh; bookChosen reads the cells
// back by these indexes.
enum Column { FirstLeaf, LastLeaf, Received, Used, Spoiled, Free };

// A leaf box takes digits only, and no number past the highest leaf: the register could not hold
// it. Zero and leading zeros pass while typing ("000101" is how a leaf is shown); the book's own
// check refuses a leaf 0.
class LeafValidator final : public QValidator
{
public:
    using QValidator::QValidator;

    // Invalid makes the line edit refuse the keystroke and emit inputRejected, which leafBox turns
    // into a message. Intermediate lets typing go on, but the text does not count as acceptable
    // input.
    State validate(QString &input, int &) const override
    {
        if (input.isEmpty())
            return Intermediate;
        for (const QChar c : input) {
            // A sign, a space or any other non-digit is refused outright, so toLongLong below only
            // ever sees digits.
            if (c < u'0' || c > u'9')
                return Invalid;
        }
        bool ok = false;
        const qint64 leaf = input.toLongLong(&ok);
        // With digits only, toLongLong fails only on a number too long for qint64; both that and a
        // number above HighestNumber are refused.
        if (!ok || leaf > data::LeafRules::HighestNumber)
            return Invalid;
        // A number in range that isChequeNumber does not accept stays Intermediate, so more digits
        // can still be typed after it.
        return data::LeafRules::isChequeNumber(leaf) ? Acceptable : Intermediate;
    }
};

// What the user puts in a one-line box (a paste above all) stays one line, as in the payee.
class OneLineValidator final : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        // toOneLine edits the text and the cursor position in place, so what remains is always
        // accepted.
        activex::strings::toOneLine(input, pos);
        return Acceptable;
    }
};

// The validator does not stop a button click, so text left Intermediate can arrive here; text that
// does not parse gets a message naming the box.
qint64 leafNumber(const QLineEdit *box, const QString &what)
{
    bool ok = false;
    const qint64 leaf = box->text().toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("Enter the %1 as a number.").arg(what));
    return leaf;
}

} // namespace

ChequeBookList::ChequeBookList(QWidget *parent) : QGroupBox(QStringLiteral("Cheque Books"), parent)
{
    lstBooks = new QTableWidget(0, 6, this);
    twips::place(lstBooks, 120, 240, 5280, 1440);
    lstBooks->setHorizontalHeaderLabels({QStringLiteral("First Leaf"), QStringLiteral("Last Leaf"),
                                         QStringLiteral("Received"), QStringLiteral("Used"),
                                         QStringLiteral("Spoiled"), QStringLiteral("Free")});
    lstBooks->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstBooks->setSelectionMode(QAbstractItemView::SingleSelection);
    lstBooks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Arrows move through the books; Tab goes on to the next control.
    lstBooks->setTabKeyNavigation(false);
    lstBooks->verticalHeader()->hide();
    lstBooks->horizontalHeader()->setStretchLastSection(true);
    // The columns up to Received are 1000 twips wide; the three count columns are 700.
    for (int c = 0; c < lstBooks->columnCount(); ++c)
        lstBooks->setColumnWidth(c, twips::toPixelsX(c <= Received ? 1000 : 700));
    connect(lstBooks, &QTableWidget::itemSelectionChanged, this, [this] { run([this] { bookChosen(); }); });

    // Each box is reached by its caption's access key.
    const auto label = [this](const char *text, double left, double top, QWidget *buddy) {
        auto *l = new QLabel(QString::fromLatin1(text), this);
        twips::place(l, left, top, 900, 255);
        l->setBuddy(buddy);
    };
    const auto box = [this](QPointer<QLineEdit> &member, double left, double top, double width) {
        member = new QLineEdit(this);
        twips::place(member, left, top, width, 315);
    };
    // inputRejected fires whenever the validator refuses a keystroke or a paste; the message gives
    // the range of leaf numbers.
    const auto leafBox = [&](QPointer<QLineEdit> &member, double left, double top, double width) {
        box(member, left, top, width);
        member->setValidator(new LeafValidator(member));
        connect(member, &QLineEdit::inputRejected, this, [this] {
            ui::msgBox(data::LeafRules::numberRangeText(), ui::MsgButtons::Ok, ui::MsgIcon::Critical, window());
        });
    };
    const auto button = [this](QPointer<QPushButton> &member, const char *caption, double left, double top,
                               void (ChequeBookList::*step)()) {
        member = new QPushButton(QString::fromLatin1(caption), this);
        twips::place(member, left, top, 1215, 315);
        // step is a member-function pointer, so one helper connects every button to its own
        // handler, called through run.
        connect(member, &QPushButton::clicked, this, [this, step] { run([this, step] { (this->*step)(); }); });
    };
    leafBox(txtFirstLeaf, 6420, 240, 1095);
    label("Fir&st Leaf :", 5520, 300, txtFirstLeaf);
    leafBox(txtLastLeaf, 8520, 240, 1095);
    label("Las&t Leaf :", 7620, 300, txtLastLeaf);
    dtpReceived = new ui::DatePicker(this, true);
    twips::place(dtpReceived, 6420, 600, 1515, 315);
    // The picker starts with no date, so a new book has no received date unless one is ticked.
    dtpReceived->setNoDate();
    // A label gives the focus only to a control that takes it: the picker passes it on.
    label("Rece&ived :", 5520, 660, dtpReceived->focusProxy());
    button(cmdAddBook, "Add Boo&k", 5520, 990, &ChequeBookList::addBook);
    button(cmdChangeBook, "C&hange Book", 6780, 990, &ChequeBookList::changeBook);
    button(cmdDeleteBook, "Delete B&ook", 8040, 990, &ChequeBookList::deleteBook);
    button(cmdReport, "&Report", 9720, 240, &ChequeBookList::printReport);
    leafBox(txtLeaf, 6000, 1350, 900);
    label("Lea&f :", 5520, 1410, txtLeaf);
    box(txtReason, 7740, 1350, 1860);
    txtReason->setValidator(new OneLineValidator(txtReason));
    label("Reaso&n :", 7020, 1410, txtReason);
    button(cmdSpoilLeaf, "S&poil Leaf", 9720, 1350, &ChequeBookList::spoilLeaf);
}

void ChequeBookList::run(const std::function<void()> &step) { ui::runHandler(step, window()); }

void ChequeBookList::showBank(db::Connection *connection, int bankId, const QString &bankName)
{
    m_connection = connection;
    m_bankId = bankId;
    m_bankName = bankName;
    txtFirstLeaf->clear();
    txtLastLeaf->clear();
    // Ticking the box gives today's date.
    dtpReceived->setDate(ui::today());
    dtpReceived->setNoDate();
    txtLeaf->clear();
    txtReason->clear();
    refresh();
}

void ChequeBookList::refresh()
{
    // The blocker keeps itemSelectionChanged quiet while the rows are removed and rebuilt, so
    // bookChosen does not run partway through; it unblocks when quiet goes out of scope.
    const QSignalBlocker quiet(lstBooks);
    lstBooks->setRowCount(0);
    // The list is cleared first, so without a connection, or for bank 0, it stays empty.
    if (!m_connection || m_bankId == 0)
        return;
    const data::LeafRules rules = data::ChequeBooks(*m_connection).rulesFor(m_bankId);
    for (const data::ChequeBook &book : rules.books()) {
        const int row = lstBooks->rowCount();
        lstBooks->insertRow(row);
        const data::LeafCount count = rules.count(book);
        // Leaves are shown through leafText, in the same form the leaf boxes take; the date is
        // shown as dd/MM/yyyy, and a book without one gets no text.
        const QStringList texts{data::LeafRules::leafText(book.firstLeaf), data::LeafRules::leafText(book.lastLeaf),
                                book.received ? book.received->toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                QString::number(count.used), QString::number(count.spoiled),
                                QString::number(count.free)};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            // Every cell of the row carries the book id, so whichever of its items selectedItems
            // returns first gives the book.
            item->setData(Qt::UserRole, book.bookId);
            lstBooks->setItem(row, c, item);
        }
    }
}

int ChequeBookList::chosenBookId()
{
    const QList<QTableWidgetItem *> chosen = lstBooks->selectedItems();
    // The message comes before 0 is returned, so callers only have to return on 0.
    if (chosen.isEmpty())
        ui::msgBox(QStringLiteral("Select Cheque Book"), ui::MsgButtons::Ok, ui::MsgIcon::Critical, window());
    return chosen.isEmpty() ? 0 : chosen.first()->data(Qt::UserRole).toInt();
}

void ChequeBookList::bookChosen()
{
    const QList<QTableWidgetItem *> chosen = lstBooks->selectedItems();
    if (chosen.isEmpty())
        return;
    const int row = chosen.first()->row();
    txtFirstLeaf->setText(lstBooks->item(row, FirstLeaf)->text());
    txtLastLeaf->setText(lstBooks->item(row, LastLeaf)->text());
    // The date is read back from the shown text; a book without a date has text that does not
    // parse, and the picker is set to no date.
    const QDate received = QDate::fromString(lstBooks->item(row, Received)->text(), QStringLiteral("dd/MM/yyyy"));
    if (received.isValid())
        dtpReceived->setDate(received);
    else
        dtpReceived->setNoDate();
}

void ChequeBookList::addBook()
{
    if (!m_connection || m_bankId == 0)
        return;
    // An unticked picker saves the book without a received date.
    const std::optional<QDate> received =
        dtpReceived->hasDate() ? std::optional<QDate>(dtpReceived->date()) : std::nullopt;
    // Both leaves are parsed before addBook is called, so a box that does not parse throws and
    // nothing is written.
    data::ChequeBooks(*m_connection)
        .addBook(m_bankId, leafNumber(txtFirstLeaf, QStringLiteral("first leaf")),
                 leafNumber(txtLastLeaf, QStringLiteral("last leaf")), received);
    refresh();
}

void ChequeBookList::changeBook()
{
    if (!m_connection)
        return;
    const int bookId = chosenBookId();
    if (bookId == 0)
        return;
    // The book is built afresh from the fields; the chosen row gives only its id, and anything
    // else in ChequeBook keeps its default value.
    data::ChequeBook book;
    book.bookId = bookId;
    book.firstLeaf = leafNumber(txtFirstLeaf, QStringLiteral("first leaf"));
    book.lastLeaf = leafNumber(txtLastLeaf, QStringLiteral("last leaf"));
    if (dtpReceived->hasDate())
        book.received = dtpReceived->date();
    data::ChequeBooks(*m_connection).updateBook(book);
    refresh();
}

void ChequeBookList::deleteBook()
{
    if (!m_connection)
        return;
    const int bookId = chosenBookId();
    if (bookId == 0)
        return;
    // Only a Yes answer goes on to the delete.
    if (ui::msgBox(QStringLiteral("Delete Cheque Book"), ui::MsgButtons::YesNo, ui::MsgIcon::None, window())
        != ui::MsgAnswer::Yes)
        return;
    data::ChequeBooks(*m_connection).deleteBook(bookId);
    refresh();
}

void ChequeBookList::spoilLeaf()
{
    if (!m_connection || m_bankId == 0)
        return;
    // The reason is trimmed, and today's date is recorded as the day the leaf was spoiled.
    data::ChequeBooks(*m_connection)
        .spoilBlankLeaf(m_bankId, leafNumber(txtLeaf, QStringLiteral("leaf")), txtReason->text().trimmed(),
                        ui::today());
    // The leaf and reason are cleared only after the write succeeds; a throw leaves them in the
    // boxes to be corrected.
    txtLeaf->clear();
    txtReason->clear();
    refresh();
}

void ChequeBookList::printReport()
{
    if (!m_connection)
        return;
    // The report is given only the connection, not m_bankId, and is printed through a print dialog
    // owned by the window.
    reports::chequeBookReport(reports::bankBooks(*m_connection), ui::now()).printWithDialog(window());
}

} // namespace pq::chequebook
