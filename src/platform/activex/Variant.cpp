/*
 * Converts a QVariant to a dispatch member's type. numberOf() first reduces Booleans, numbers and
 * numeric text to a double, then each target type checks its range or kind. Failures come through
 * raiseError with the matching dispatch error. Text results are built only from text, Booleans and
 * numbers, and fonts and pictures accept only values that already are objects.
 */
#include "platform/activex/Variant.h"

#include "platform/activex/DispatchError.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <cmath>
#include <limits>
#include <optional>

namespace pq::activex {

namespace {

// Bool is left out on purpose: numberOf() gives it -1 or 0 before this test.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The value as a number, or nothing when it has no numeric form.
std::optional<double> numberOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (isNumber(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        // Text is trimmed and compared without case, so " true " is -1. Numeric text that parses
        // to infinity or NaN is refused by the isfinite test.
        const QString text = v.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return -1.0;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return 0.0;
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

qint64 wholeNumber(const QVariant &v, qint64 low, qint64 high)
{
    const std::optional<double> d = numberOf(v);
    if (!d)
        raiseError(errors::TypeMismatch);
    // std::nearbyint uses the current rounding mode: under the default mode 2.5 gives 2, 3.5 gives
    // 4 and -0.5 gives 0.
    const double rounded = std::nearbyint(*d); // the default rounding mode: half to even
    // The range is tested after rounding: for Int16, 32767.4 gives 32767, but 32767.5 rounds to
    // 32768 and overflows.
    if (rounded < double(low) || rounded > double(high))
        raiseError(errors::Overflow);
    return static_cast<qint64>(rounded);
}

} // namespace

QVariant coerce(const QVariant &value, VarType type)
{
    // Variant accepts anything, including a missing value, before the missing-value check below.
    if (type == VarType::Variant)
        return value;
    if (!value.isValid())
        raiseError(errors::TypeMismatch);

    switch (type) {
    case VarType::Void:
        return {};
    case VarType::Bool: {
        const std::optional<double> d = numberOf(value);
        if (!d)
            raiseError(errors::TypeMismatch);
        // Any non-zero number is true, including 0.5 and the text "-1".
        return *d != 0.0;
    }
    case VarType::Int16:
        return int(wholeNumber(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
    case VarType::Int32:
        return int(wholeNumber(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    case VarType::Color: {
        // A colour may come as a signed number: 0x80000005 does not fit an int.
        const qint64 n = wholeNumber(value, std::numeric_limits<qint32>::min(), std::numeric_limits<quint32>::max());
        return uint(quint32(n));
    }
    case VarType::Float: {
        const std::optional<double> d = numberOf(value);
        if (!d)
            raiseError(errors::TypeMismatch);
        // Only magnitudes above the largest float overflow; smaller values lose precision without
        // an error.
        if (std::fabs(*d) > double(std::numeric_limits<float>::max()))
            raiseError(errors::Overflow);
        return float(*d);
    }
    case VarType::String:
        // Floats are written with 7 significant digits and doubles with 15, so 0.1f gives "0.1".
        // Any other type, such as a date, is a type mismatch.
        if (value.typeId() == QMetaType::QString)
            return value;
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        if (value.typeId() == QMetaType::Float)
            return QString::number(value.toFloat(), 'g', 7);
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble(), 'g', 15);
        if (isNumber(value))
            return value.toString();
        raiseError(errors::TypeMismatch);
    // A font or a picture must already be an object: anything else is ObjectRequired, not
    // TypeMismatch. A QImage is turned into a QPixmap.
    case VarType::Font:
        if (value.typeId() == QMetaType::QFont)
            return value;
        raiseError(errors::ObjectRequired);
    case VarType::Picture:
        if (value.typeId() == QMetaType::QPixmap)
            return value;
        if (value.typeId() == QMetaType::QImage)
            return QPixmap::fromImage(value.value<QImage>());
        raiseError(errors::ObjectRequired);
    case VarType::Variant:
        break;
    }
    return value;
}

} // namespace pq::activex
