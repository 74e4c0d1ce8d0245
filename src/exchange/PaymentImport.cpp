#include "exchange/PaymentImport.h"

#include "chequebook/ChequeLayout.h"
#include "data/ChequeBooks.h"
#include "data/LeafRules.h"
#include "data/Schema.h"
#include "data/Statements.h"
#include "exchange/SheetAmount.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Money.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Progress.h"
#include "wording/AmountInWords.h"
#include "wording/FitTwoLines.h"
#include "wording/ParsedAmount.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace pq::exchange {
namespace {

enum Field { BankName, ChequeNo, ChequeDate, PayeeName, Amount, BankErr, ChqNoErr, SheetRow };
constexpr int SheetColumns = 5;
const QString ErrorMark = QStringLiteral("Error");
// Dates as every date box of the program shows them; read with or without leading zeros.
const QString DateFormat = QStringLiteral("dd/MM/yyyy");
// The most whole digits a cheque's amount can be worded with.
constexpr int MaxWholeDigits = 12;
// The list keeps a cell of at most this many characters, as the register keeps a name.
constexpr qsizetype MaxCellLength = 255;

// What an entry takes from its bank.
struct Bank
{
    int id = 0;
    QVariant accountNo;
    QVariant forName;
    QVariant signature;
    int payeeWidth = 0; // first payee line, twips
    int wordsWidth = 0; // first words line, twips
    data::LeafRules leaves; // its cheque books, as the payment form checks them
};

int lineWidth(const db::Recordset &bank, const QString &startColumn, const QString &endColumn)
{
    return qRound(chequebook::ChequeLayout::readNumber(bank, endColumn)
                  - chequebook::ChequeLayout::readNumber(bank, startColumn));
}

std::optional<Bank> findBank(db::Connection &cn, const QString &name)
{
    db::Recordset rs;
    rs.open(cn, data::Statements::bankByName(name));
    if (rs.isEOF())
        return std::nullopt;
    Bank bank;
    bank.id = rs.value(QStringLiteral("BankId")).toInt();
    bank.accountNo = rs.value(QStringLiteral("AccountNo"));
    bank.forName = rs.value(QStringLiteral("ForName"));
    bank.signature = rs.value(QStringLiteral("Signature"));
    bank.payeeWidth = lineWidth(rs, QStringLiteral("Pay1StartX"), QStringLiteral("Pay1EndX"));
    bank.wordsWidth = lineWidth(rs, QStringLiteral("Rupees1StartX"), QStringLiteral("Rupees1EndX"));
    bank.leaves = data::ChequeBooks(cn).rulesFor(bank.id);
    return bank;
}

// One row of the list as the import reads it; failures name the cell's row and column in the sheet.
class RowReader
{
public:
    RowReader(const db::Recordset &list, FormulaValues formulas)
        : m_list(list), m_sheetRow(list.value(SheetRow).toInt()), m_formulas(formulas)
    {
    }

    // The cell's text; one longer than the list keeps ends the run before anything is made of it.
    QString text(Field field) const
    {
        const QString t = m_list.value(field).toString();
        if (t.size() > MaxCellLength)
            throw Error(tooLongMessage(m_sheetRow, field, t.size()));
        return t;
    }

    // The cell's text, trimmed; an empty cell ends the run.
    QString required(Field field) const
    {
        const QString t = text(field).trimmed();
        if (t.isEmpty()) {
            QString message = QStringLiteral("Row %1 of the sheet has no %2 in column %3.")
                                  .arg(m_sheetRow)
                                  .arg(nameOf(field), columnOf(field));
            if (m_formulas == FormulaValues::NotRead)
                message += QStringLiteral(" A formula's value cannot be read from an .xls workbook: if that cell "
                                          "holds a formula, save the sheet as .xlsx or .ods and import that file.");
            throw Error(message);
        }
        return t;
    }

    // Ends the run: the cell's value is what it must not be ("not a date", "too large"), then the
    // rule, if more is to be said.
    [[noreturn]] void refuse(Field field, const QString &fault, const QString &rule = QString()) const
    {
        throw Error(QStringLiteral("The %1 \"%2\" in row %3, column %4 of the sheet is %5.%6")
                        .arg(nameOf(field), text(field))
                        .arg(m_sheetRow)
                        .arg(columnOf(field), fault, rule.isEmpty() ? QString() : u' ' + rule));
    }

    // Ends the run with failure, naming where it arose.
    [[noreturn]] void fail(Field field, const Error &failure) const
    {
        throw Error(QStringLiteral("Row %1, column %2 of the sheet: %3")
                        .arg(m_sheetRow)
                        .arg(columnOf(field), failure.description()),
                    failure.code());
    }

    static QString tooLongMessage(int sheetRow, Field field, qsizetype length)
    {
        return QStringLiteral("The %1 in row %2, column %3 of the sheet is %4 characters long: at most %5 are kept.")
            .arg(nameOf(field))
            .arg(sheetRow)
            .arg(columnOf(field))
            .arg(length)
            .arg(MaxCellLength);
    }

private:
    static QString nameOf(Field field)
    {
        switch (field) {
        case ChequeNo: return QStringLiteral("cheque number");
        case ChequeDate: return QStringLiteral("cheque date");
        case PayeeName: return QStringLiteral("payee");
        case Amount: return QStringLiteral("amount");
        default: return QStringLiteral("bank name");
        }
    }
    // The sheet's columns are taken by position from A.
    static QString columnOf(Field field) { return QString(QChar(u'A' + int(field))); }

    const db::Recordset &m_list;
    int m_sheetRow;
    FormulaValues m_formulas;
};

// A cheque number is digits, with a sign if any; a whole number cell reads so. Refused, as the
// payment form refuses it, outside the leaves' numbers.
qint64 readChequeNo(const RowReader &row)
{
    const QString text = row.required(ChequeNo);
    const bool minus = text.front() == u'-';
    const QStringView digits = QStringView(text).sliced(minus || text.front() == u'+' ? 1 : 0);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        row.refuse(ChequeNo, QStringLiteral("not a whole number"));
    bool fits = false;
    const qint64 number = digits.toLongLong(&fits);
    if (minus || (fits && number < data::LeafRules::LowestNumber))
        row.refuse(ChequeNo, QStringLiteral("too small"), data::LeafRules::numberRangeText());
    if (!fits || !data::LeafRules::isChequeNumber(number))
        row.refuse(ChequeNo, QStringLiteral("too large"), data::LeafRules::numberRangeText());
    return number;
}

// The spreadsheet's day count: a date cell left in the General format reads as one.
std::optional<QDate> dateOfSerial(qlonglong serial)
{
    constexpr qlonglong LastSerial = 2958465; // 31 December 9999
    if (serial < 1 || serial > LastSerial)
        return std::nullopt;
    // The spreadsheet counts a 29 February 1900 that never was.
    return QDate(1899, 12, serial >= 61 ? 30 : 31).addDays(serial);
}

// A date as the program writes dates (15/03/2024), as a date cell gives it (2024-03-15), or a day
// count.
QDate readDate(const RowReader &row)
{
    const QString t = row.required(ChequeDate);
    QDate date = TextDateOrder::read(t, TextDateOrder::Order::DayFirst);
    if (!date.isValid())
        date = QDate::fromString(t, Qt::ISODate);
    bool whole = false;
    const qlonglong serial = t.toLongLong(&whole);
    if (!date.isValid() && whole)
        date = dateOfSerial(serial).value_or(QDate());
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        row.refuse(ChequeDate, QStringLiteral("not a date"));
    return date;
}

// The amount to the cent, rounded once, half away from zero, from its decimal text: no binary
// fraction and no earlier rounding comes between the sheet and the database. Refused as the
// payment form refuses it: not above zero, or more whole digits than a cheque can word.
db::Money readAmount(const RowReader &row)
{
    const QString text = row.required(Amount);
    const std::optional<wording::ParsedAmount> amount = SheetAmount::read(text);
    if (!amount)
        row.refuse(Amount, QStringLiteral("not an amount"),
                   text.contains(u',') ? QStringLiteral("The decimal mark must be a point, and a comma may only "
                                                        "group digits: 1,234.50 or 12,34,567.00.")
                                       : QString());
    // Checked before any arithmetic: a longer number would not fit the count of cents.
    if (amount->wholeDigits.size() > MaxWholeDigits)
        row.refuse(Amount, QStringLiteral("not an amount of at most %1 whole digits").arg(MaxWholeDigits));
    if (amount->negative || amount->isZero())
        row.refuse(Amount, QStringLiteral("not more than zero"));
    constexpr qint64 Cent = db::Money::Scale / 100;
    return db::Money::fromRaw(qint64(amount->wholeValue()) * db::Money::Scale + amount->cents * Cent);
}

// An amount cell shows as the amount that will be stored; a number cell as the spreadsheet shows it.
QString amountCellText(const QVariant &value)
{
    const QString text = cellText(value);
    if (const std::optional<wording::ParsedAmount> amount = SheetAmount::read(text))
        return SheetAmount::storedText(*amount);
    return text;
}

// A date cell, a day count or a text date shows as every date box of the program shows a date;
// anything else as it stands.
QString dateCellText(const QVariant &value, TextDateOrder::Order textDates)
{
    if (db::FieldValue::isWholeNumber(value.typeId())) {
        if (const std::optional<QDate> date = dateOfSerial(value.toLongLong()))
            return date->toString(DateFormat);
    }
    const QString text = cellText(value);
    if (value.typeId() == QMetaType::QString) {
        const QDate date = TextDateOrder::read(text, textDates);
        if (date.isValid())
            return date.toString(DateFormat);
    }
    return text;
}

// The row of the sheet's headings: the first that holds anything.
qsizetype headingRow(const QList<QVariantList> &sheetRows)
{
    const auto holdsNothing = [](const QVariantList &cells) {
        return std::all_of(cells.begin(), cells.end(), [](const QVariant &v) { return cellText(v).trimmed().isEmpty(); });
    };
    qsizetype heading = 0;
    while (heading < sheetRows.size() && holdsNothing(sheetRows[heading]))
        ++heading;
    return heading;
}

// What became of one row of the list; why, for a cheque number its bank's books refuse.
struct Outcome
{
    enum Kind { Imported, UnknownBank, UsedCheque, RefusedLeaf } kind = Imported;
    QString reason;
};

// Fills and writes one new entry from the list's current row, unless the row is to be marked.
Outcome importRow(db::Connection &cn, db::Recordset &entries, db::Recordset &list, FormulaValues formulas,
                  const wording::TextMeasurer &measurer, QHash<QString, std::optional<Bank>> &banks)
{
    const RowReader row(list, formulas);
    const QString bankName = row.text(BankName);
    auto known = banks.find(bankName);
    if (known == banks.end())
        known = banks.insert(bankName, bankName.trimmed().isEmpty() ? std::nullopt : findBank(cn, bankName));
    if (!*known)
        return {Outcome::UnknownBank};
    const Bank &bank = **known;
    const qint64 chequeNo = readChequeNo(row);
    if (!cn.scalar(data::Statements::entriesWithCheque(bank.id, chequeNo)).isNull())
        return {Outcome::UsedCheque};
    // The books say what the payment form says of the number.
    if (std::optional<QString> refusal = bank.leaves.refusal(chequeNo, bankName))
        return {Outcome::RefusedLeaf, *refusal};
    if (bank.leaves.state(chequeNo) == data::LeafState::Spoiled)
        return {Outcome::RefusedLeaf, QStringLiteral("Cheque No %1 is a spoiled leaf of %2.")
                                          .arg(data::LeafRules::leafText(chequeNo), bankName)};

    const QDate date = readDate(row);
    const QString payeeName = row.required(PayeeName);
    const db::Money amount = readAmount(row);
    wording::TwoLines payee;
    try {
        payee = wording::FitTwoLines(payeeName, bank.payeeWidth, measurer);
    } catch (const Error &e) {
        row.fail(PayeeName, e);
    }
    const QString words = wording::AmountInWords(amount.toString(), wording::NumberingSystem::Indian, u"", u"Paise");
    const wording::TwoLines wordLines = wording::FitTwoLines(words, bank.wordsWidth, measurer);

    entries.addNew();
    entries.setValue(QStringLiteral("BankId"), bank.id);
    entries.setValue(QStringLiteral("ChequeNo"), qlonglong(chequeNo));
    entries.setValue(QStringLiteral("EntryDate"), date);
    entries.setValue(QStringLiteral("CurrencyId"), data::HomeCurrencyId);
    entries.setValue(QStringLiteral("PayesAC"), 1);
    entries.setValue(QStringLiteral("ChequeDate"), date);
    entries.setValue(QStringLiteral("Pay1"), payee.line1);
    entries.setValue(QStringLiteral("Pay2"), payee.line2);
    entries.setValue(QStringLiteral("Rupees1"), wordLines.line1);
    entries.setValue(QStringLiteral("Rupees2"), wordLines.line2);
    entries.setValue(QStringLiteral("Amount"), QVariant::fromValue(amount));
    entries.setValue(QStringLiteral("AccountNo"), bank.accountNo.toString());
    entries.setValue(QStringLiteral("For"), bank.forName.toString());
    entries.setValue(QStringLiteral("Signature"), bank.signature.toString());
    entries.update();
    return {Outcome::Imported};
}

} // namespace

QList<db::Recordset::FieldDefinition> importFields()
{
    QList<db::Recordset::FieldDefinition> fields;
    for (const char *name : {"BankName", "ChequeNo", "ChequeDate", "PayeeName", "Amount", "BankErr", "ChqNoErr"})
        fields.append({QString::fromLatin1(name), db::FieldType::Text});
    fields.append({QStringLiteral("SheetRow"), db::FieldType::Long});
    return fields;
}

QString cellText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return SheetAmount::numberText(value.toDouble());
    case QMetaType::QDate: return value.toDate().toString(DateFormat);
    case QMetaType::QDateTime: return value.toDateTime().date().toString(DateFormat);
    case QMetaType::QTime: return value.toTime().toString(Qt::ISODate);
    default: return value.toString();
    }
}

QList<TextDateOrder::Cell> textDates(const QList<QVariantList> &sheetRows)
{
    QList<TextDateOrder::Cell> cells;
    for (qsizetype r = headingRow(sheetRows) + 1; r < sheetRows.size(); ++r) {
        const QVariant cell = sheetRows[r].value(ChequeDate);
        if (cell.typeId() == QMetaType::QString && TextDateOrder::isTextDate(cell.toString()))
            cells.append({int(r + 1), cell.toString()});
    }
    return cells;
}

bool fillImportList(db::Recordset &list, QList<QVariantList> sheetRows, TextDateOrder::Order textDateOrder,
                    ui::Progress *progress)
{
    for (qsizetype r = headingRow(sheetRows) + 1; r < sheetRows.size(); ++r) {
        if (progress && !progress->advance(int(r)))
            return false;
        const QVariantList cells = std::exchange(sheetRows[r], {});
        const auto cell = [&](int c) { return c < cells.size() ? cells[c] : QVariant(); };
        const QStringList texts = {cellText(cell(BankName)), cellText(cell(ChequeNo)),
                                   dateCellText(cell(ChequeDate), textDateOrder), cellText(cell(PayeeName)),
                                   amountCellText(cell(Amount))};
        if (texts.join(QString()).trimmed().isEmpty())
            continue;
        for (int c = 0; c < SheetColumns; ++c) {
            if (texts[c].size() > MaxCellLength)
                throw Error(RowReader::tooLongMessage(int(r + 1), Field(c), texts[c].size()));
        }
        list.addNew();
        for (int c = 0; c < SheetColumns; ++c)
            list.setValue(c, texts[c]);
        list.setValue(SheetRow, int(r + 1));
        list.update();
    }
    if (list.recordCount() > 0)
        list.moveFirst();
    return true;
}

bool importPayments(db::Connection &cn, db::Recordset &entries, db::Recordset &list,
                    const wording::TextMeasurer &measurer, FormulaValues formulas, ImportMarks &marks,
                    ui::Progress *progress)
{
    QHash<QString, std::optional<Bank>> banks;
    std::vector<Outcome> outcomes; // one a row of the list, from the first
    std::optional<Error> failure;
    bool cancelled = false;
    const int shownRow = list.absolutePosition();
    // The entries read back are dropped with what they came from.
    const auto forgetEntries = [&entries] {
        try {
            entries.requery();
        } catch (const Error &) {
        }
    };
    // One transaction for the whole run: a commit per entry would spend seconds syncing the disk,
    // and a cancelled run takes back every entry. The rows imported before a failure are kept.
    db::Transaction transaction(cn);
    try {
        for (int row = 0; row < list.recordCount(); ++row) {
            if (progress && !progress->advance(row)) {
                cancelled = true;
                break;
            }
            list.moveTo(row);
            outcomes.push_back(importRow(cn, entries, list, formulas, measurer, banks));
        }
    } catch (const Error &e) {
        if (entries.editMode() != db::Recordset::EditMode::None)
            entries.cancelUpdate();
        failure = e;
    }
    if (cancelled) {
        // Nothing is written, and the list is left as it was: no marks, no rows gone.
        forgetEntries();
        if (shownRow > 0)
            list.setAbsolutePosition(shownRow);
        transaction.rollback();
        return false;
    }
    try {
        transaction.commit();
    } catch (const Error &) {
        // Nothing was kept: every row stays in the list, and the entries read back go too.
        forgetEntries();
        throw;
    }
    // Only rows that are stored for certain leave the list; the marks are set once the run is kept.
    for (int row = int(outcomes.size()) - 1; row >= 0; --row) {
        list.moveTo(row);
        switch (outcomes[row].kind) {
        case Outcome::Imported: list.deleteCurrent(); continue;
        case Outcome::UnknownBank:
            list.setValue(BankErr, ErrorMark);
            marks.unknownBank = true;
            break;
        case Outcome::UsedCheque:
            list.setValue(ChqNoErr, ErrorMark);
            marks.usedCheque = true;
            break;
        case Outcome::RefusedLeaf:
            list.setValue(ChqNoErr, outcomes[row].reason);
            break;
        }
        list.update();
    }
    if (list.recordCount() > 0)
        list.moveFirst();
    if (failure)
        throw *failure;
    return true;
}

} // namespace pq::exchange
