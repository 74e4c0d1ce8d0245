#include "exchange/PaymentImport.h"

#include "chequebook/ChequeLayout.h"
#include "data/Schema.h"
#include "data/Statements.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Money.h"
#include "platform/db/Transaction.h"
#include "wording/AmountInWords.h"
#include "wording/FitTwoLines.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QTime>
#include <optional>
#include <vector>

namespace pq::exchange {
namespace {

enum Field { BankName, ChequeNo, ChequeDate, PayeeName, Amount, BankErr, ChqNoErr };
constexpr int SheetColumns = 5;
const QString ErrorMark = QStringLiteral("Error");

// What an entry takes from its bank.
struct Bank
{
    int id = 0;
    QVariant accountNo;
    QVariant forName;
    QVariant signature;
    int payeeWidth = 0; // first payee line, twips
    int wordsWidth = 0; // first words line, twips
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
    return bank;
}

[[noreturn]] void unreadable(int row, const QString &what, const QString &text, const QString &expected)
{
    if (text.trimmed().isEmpty())
        throw Error(QStringLiteral("Row %1 has no %2.").arg(row).arg(what));
    throw Error(QStringLiteral("The %1 \"%2\" in row %3 is not %4.").arg(what, text).arg(row).arg(expected));
}

qint64 readChequeNo(int row, const QString &text)
{
    QVariant number;
    try {
        number = db::FieldValue::convert(db::FieldType::Long, text.trimmed(), QStringLiteral("ChequeNo"));
    } catch (const Error &) {
    }
    if (number.isNull())
        unreadable(row, QStringLiteral("cheque number"), text, QStringLiteral("a whole number"));
    return number.toLongLong();
}

// A date as the sheet gives it: a date cell (with or without a time), or a date cell in the
// General format, which reads as its day count.
QDate readDate(int row, const QString &text)
{
    const QString t = text.trimmed();
    QDate date = QDate::fromString(t, Qt::ISODate);
    if (!date.isValid())
        date = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss")).date();
    bool whole = false;
    const qlonglong serial = t.toLongLong(&whole);
    constexpr qlonglong LastSerial = 2958465; // 31 December 9999
    if (!date.isValid() && whole && serial >= 1 && serial <= LastSerial)
        // The spreadsheet counts a 29 February 1900 that never was.
        date = QDate(1899, 12, serial >= 61 ? 30 : 31).addDays(serial);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        unreadable(row, QStringLiteral("cheque date"), text, QStringLiteral("a date"));
    return date;
}

// The amount to the cent, rounded half away from zero: a sheet's number never reaches the
// database as a binary fraction.
db::Money readAmount(int row, const QString &text)
{
    QVariant amount;
    try {
        amount = db::FieldValue::convert(db::FieldType::Money, text.trimmed(), QStringLiteral("Amount"));
    } catch (const Error &) {
    }
    if (amount.isNull())
        unreadable(row, QStringLiteral("amount"), text, QStringLiteral("an amount"));
    const qint64 raw = amount.value<db::Money>().raw();
    constexpr qint64 Cent = db::Money::Scale / 100;
    const qint64 cents = (raw < 0 ? raw - Cent / 2 : raw + Cent / 2) / Cent;
    return db::Money::fromRaw(cents * Cent);
}

// Fills and writes one new entry from the list's current row; false when the row was marked.
bool importRow(db::Connection &cn, db::Recordset &entries, db::Recordset &list, int row,
               const wording::TextMeasurer &measurer, QHash<QString, std::optional<Bank>> &banks,
               ImportMarks &marks)
{
    const QString bankName = list.value(BankName).toString();
    auto known = banks.find(bankName);
    if (known == banks.end())
        known = banks.insert(bankName, findBank(cn, bankName));
    if (!*known) {
        list.setValue(BankErr, ErrorMark);
        list.update();
        marks.unknownBank = true;
        return false;
    }
    const Bank &bank = **known;
    const qint64 chequeNo = readChequeNo(row, list.value(ChequeNo).toString());
    if (!cn.scalar(data::Statements::entriesWithCheque(bank.id, chequeNo)).isNull()) {
        list.setValue(ChqNoErr, ErrorMark);
        list.update();
        marks.usedCheque = true;
        return false;
    }

    const QDate date = readDate(row, list.value(ChequeDate).toString());
    const db::Money amount = readAmount(row, list.value(Amount).toString());
    const wording::TwoLines payee = wording::FitTwoLines(list.value(PayeeName).toString(), bank.payeeWidth, measurer);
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
    return true;
}

} // namespace

QList<db::Recordset::FieldDefinition> importFields()
{
    QList<db::Recordset::FieldDefinition> fields;
    for (const char *name : {"BankName", "ChequeNo", "ChequeDate", "PayeeName", "Amount", "BankErr", "ChqNoErr"})
        fields.append({QString::fromLatin1(name), db::FieldType::Text});
    return fields;
}

QString cellText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QLocale::c().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime: return value.toTime().toString(Qt::ISODate);
    default: return value.toString();
    }
}

void fillImportList(db::Recordset &list, const QList<QVariantList> &sheetRows)
{
    for (qsizetype r = 1; r < sheetRows.size(); ++r) {
        const QVariantList &cells = sheetRows[r];
        QStringList texts;
        for (int c = 0; c < SheetColumns; ++c)
            texts << (c < cells.size() ? cellText(cells[c]) : QString());
        if (texts.join(QString()).trimmed().isEmpty())
            continue;
        list.addNew();
        for (int c = 0; c < SheetColumns; ++c)
            list.setValue(c, texts[c]);
        list.update();
    }
    if (list.recordCount() > 0)
        list.moveFirst();
}

void importPayments(db::Connection &cn, db::Recordset &entries, db::Recordset &list,
                    const wording::TextMeasurer &measurer, ImportMarks &marks)
{
    QHash<QString, std::optional<Bank>> banks;
    std::vector<int> imported;
    std::optional<Error> failure;
    // One transaction for the whole run: a commit per entry would spend seconds syncing the disk.
    // The rows imported before a failure are kept all the same.
    db::Transaction transaction(cn);
    try {
        for (int row = 0; row < list.recordCount(); ++row) {
            list.moveTo(row);
            if (importRow(cn, entries, list, row + 1, measurer, banks, marks))
                imported.push_back(row);
        }
    } catch (const Error &e) {
        if (entries.editMode() != db::Recordset::EditMode::None)
            entries.cancelUpdate();
        failure = e;
    }
    try {
        transaction.commit();
    } catch (const Error &) {
        // Nothing was kept: every row stays in the list, and the entries read back go too.
        try {
            entries.requery();
        } catch (const Error &) {
        }
        throw;
    }
    // Only rows that are stored for certain leave the list.
    for (auto row = imported.rbegin(); row != imported.rend(); ++row) {
        list.moveTo(*row);
        list.deleteCurrent();
    }
    if (list.recordCount() > 0)
        list.moveFirst();
    if (failure)
        throw *failure;
}

} // namespace pq::exchange
