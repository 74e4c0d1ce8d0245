#pragma once

#include "platform/activex/DispatchTypes.h"

#include <QVariant>

namespace pq::activex {

// Converts a value to a member's type the way a dispatch call does: numbers, numeric text and
// Booleans convert among each other (True is -1 as a number, "True"/"False" as text), fractions
// round half to even, and an out-of-range number is an overflow. Throws pq::Error with
// errors::TypeMismatch, errors::Overflow or errors::ObjectRequired. A missing value (an invalid
// QVariant) has no conversion: it stays missing for Variant and is a type mismatch otherwise.
QVariant coerce(const QVariant &value, VarType type);

} // namespace pq::activex
