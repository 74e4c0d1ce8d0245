/*
 * Turns a QVariant offered for a field into the value its FieldType keeps, or throws
 * ConversionFailed naming the value's display text, the field and a readable type name.
 * Whole-number fields take their input through the exact Money amount, so typed text and fractions
 * are judged without floating-point rounding. Floating fields go through toReal. typeOfDeclaration
 * maps a column's declared SQL type to a FieldType. displayText gives the text a value is shown
 * as; both Text fields and the refusal message use it.
 */
#include "platform/db/FieldValue.h"

#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>

namespace pq::db {
namespace {

QString typeName(FieldType type)
{
    switch (type) {
    case FieldType::Text: return QStringLiteral("text");
    case FieldType::Long: return QStringLiteral("long integer");
    case FieldType::Integer: return QStringLiteral("integer");
    case FieldType::Money: return QStringLiteral("money");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::YesNo: return QStringLiteral("yes/no");
    case FieldType::Single: return QStringLiteral("single");
    case FieldType::Double: return QStringLiteral("double");
    case FieldType::Variant: break;
    }
    return QStringLiteral("value");
}

[[noreturn]] void refuse(FieldType type, const QVariant &value, const QString &fieldName)
{
    throw Error(QStringLiteral("The value \"%1\" cannot be stored in the field %2 (%3).")
                    .arg(FieldValue::displayText(value), fieldName, typeName(type)),
                ConversionFailed);
}

bool isFloating(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

bool isText(int typeId)
{
    return typeId == QMetaType::QString || typeId == QMetaType::QByteArray;
}

// Any number, or text read as money, as an exact amount.
std::optional<Money> toMoney(const QVariant &value)
{
    const int id = value.typeId();
    if (id == qMetaTypeId<Money>())
        return value.value<Money>();
    // Whole numbers become units times Money::Scale. Values beyond qint64's range divided by Scale
    // are refused so that product cannot overflow.
    if (FieldValue::isWholeNumber(id)) {
        bool ok = false;
        const qlonglong units = value.toLongLong(&ok);
        if (!ok || units > std::numeric_limits<qint64>::max() / Money::Scale
            || units < std::numeric_limits<qint64>::min() / Money::Scale)
            return std::nullopt;
        return Money::fromUnits(units);
    }
    if (isFloating(id))
        return Money::fromDouble(value.toDouble());
    if (isText(id))
        return Money::fromString(value.toString());
    return std::nullopt;
}

std::optional<double> toReal(const QVariant &value)
{
    const int id = value.typeId();
    if (id == qMetaTypeId<Money>())
        return value.value<Money>().toDouble();
    if (FieldValue::isWholeNumber(id) || isFloating(id))
        return value.toDouble();
    if (isText(id)) {
        // Text is trimmed, its commas are dropped and it is read in the C locale, so " 1,234.5 "
        // gives 1234.5. Text that does not parse, and any other type, gives nullopt.
        QString text = value.toString().trimmed();
        text.remove(u',');
        bool ok = false;
        const double d = QLocale::c().toDouble(text, &ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

QVariant toWhole(FieldType type, const QVariant &value, const QString &fieldName)
{
    // The accepted range is -limit-1 to limit: -32768 to 32767 for Integer and the 32-bit range
    // for Long.
    const qint64 limit = type == FieldType::Integer ? 32767 : 2147483647;
    qint64 whole = 0;
    const int id = value.typeId();
    if (id == QMetaType::Bool) {
        // True becomes -1, matching how bindValue stores yes/no.
        whole = value.toBool() ? -1 : 0;
    } else if (isFloating(id)) {
        const double d = value.toDouble();
        // Non-finite values and fractions are refused. The limit+1 bound keeps the qint64 cast
        // safe, and the exact range check comes after. For example, 40000.0 offered to an Integer
        // field exceeds 32768 and is refused here.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > double(limit) + 1)
            refuse(type, value, fieldName);
        whole = qint64(d);
    } else {
        // Integers, money and typed text ("000123", "1,234") all go through the exact amount.
        const std::optional<Money> exact = toMoney(value);
        // A remainder means a fraction: 12.5 becomes a raw amount not divisible by Scale and is
        // refused.
        if (!exact || exact->raw() % Money::Scale != 0)
            refuse(type, value, fieldName);
        whole = exact->raw() / Money::Scale;
    }
    if (whole > limit || whole < -limit - 1)
        refuse(type, value, fieldName);
    return QVariant(int(whole));
}

} // namespace

FieldType FieldValue::typeOfDeclaration(QStringView declared)
{
    // Order matters. "SMALLINT" is tested before "INT", otherwise it would read as Long.
    // "DATETIME" starts with DATE and reads as Date. "VARCHAR(40)" gives Text, and an empty or
    // unknown declaration such as "BLOB" gives Variant.
    const QString type = declared.trimmed().toString().toUpper();
    if (type.isEmpty())
        return FieldType::Variant;
    if (type.contains(u"BOOL") || type.contains(u"YESNO"))
        return FieldType::YesNo;
    if (type.contains(u"MONEY") || type.contains(u"CURRENCY"))
        return FieldType::Money;
    if (type.startsWith(u"DATE"))
        return FieldType::Date;
    if (type.contains(u"SMALLINT"))
        return FieldType::Integer;
    if (type.contains(u"INT"))
        return FieldType::Long;
    if (type.contains(u"CHAR") || type.contains(u"CLOB") || type.contains(u"TEXT"))
        return FieldType::Text;
    if (type.contains(u"DOUB"))
        return FieldType::Double;
    if (type.contains(u"REAL") || type.contains(u"FLOA") || type.contains(u"SINGLE"))
        return FieldType::Single;
    return FieldType::Variant;
}

QVariant FieldValue::convert(FieldType type, const QVariant &value, const QString &fieldName)
{
    // A null or invalid value is stored as NULL whatever the field's type.
    if (!value.isValid() || value.isNull())
        return {};
    const int id = value.typeId();
    switch (type) {
    case FieldType::Variant:
        return value;
    case FieldType::Text:
        // Money, dates and yes/no are stored as the text displayText shows for them, for example
        // "True".
        if (id == qMetaTypeId<Money>() || id == QMetaType::QDate || id == QMetaType::Bool)
            return displayText(value);
        if (!value.canConvert<QString>())
            refuse(type, value, fieldName);
        return value.toString();
    case FieldType::Long:
    case FieldType::Integer:
        return toWhole(type, value, fieldName);
    case FieldType::Money:
        if (const std::optional<Money> money = toMoney(value))
            return QVariant::fromValue(*money);
        // refuse is [[noreturn]], so this case never runs on into the Date case.
        refuse(type, value, fieldName);
    case FieldType::Date: {
        QDate date;
        if (id == QMetaType::QDate)
            date = value.toDate();
        else if (id == QMetaType::QDateTime)
            date = value.toDateTime().date();
        else if (isText(id)) {
            const QString text = value.toString().trimmed();
            // Blank text clears a date field rather than being refused.
            if (text.isEmpty())
                return {};
            // Any other type leaves the date invalid, so the check below refuses it.
            date = QDate::fromString(text, Qt::ISODate);
        }
        // Stored as "YYYY-MM-DD": four-digit years only.
        if (date.isValid() && date.year() >= 1 && date.year() <= 9999)
            return date;
        refuse(type, value, fieldName);
    }
    case FieldType::YesNo: {
        if (id == QMetaType::Bool)
            return value.toBool();
        // Any nonzero number is yes.
        if (FieldValue::isWholeNumber(id) || isFloating(id))
            return value.toDouble() != 0;
        if (isText(id)) {
            const QString text = value.toString().trimmed().toLower();
            // Text is compared in lower case, so "YES" and "True" both count as yes; anything
            // outside these words is refused.
            if (text == u"true" || text == u"yes" || text == u"-1" || text == u"1")
                return true;
            if (text == u"false" || text == u"no" || text == u"0")
                return false;
        }
        refuse(type, value, fieldName);
    }
    case FieldType::Single: {
        const std::optional<double> real = toReal(value);
        // A finite double beyond float's largest value would not survive the conversion to float,
        // so it is refused.
        if (!real || !std::isfinite(*real) || std::fabs(*real) > std::numeric_limits<float>::max())
            refuse(type, value, fieldName);
        return QVariant(float(*real));
    }
    case FieldType::Double: {
        const std::optional<double> real = toReal(value);
        if (!real || !std::isfinite(*real))
            refuse(type, value, fieldName);
        return QVariant(*real);
    }
    }
    // Reached only for a FieldType value outside the enumerators handled above.
    refuse(type, value, fieldName);
}

bool FieldValue::isWholeNumber(int typeId)
{
    // Bool is not listed, so callers test it separately.
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

QString FieldValue::displayText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Float:
        // Seven significant digits keep a float's widening to double from showing noise: 0.1f
        // shows as "0.1".
        return QString::number(double(value.toFloat()), 'g', 7);
    case QMetaType::Double:
        // The shortest text that reads back to the same double.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        if (value.typeId() == qMetaTypeId<Money>())
            return value.value<Money>().toString();
        return value.toString();
    }
}

} // namespace pq::db
