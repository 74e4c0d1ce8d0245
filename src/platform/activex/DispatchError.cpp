/*
 * Maps dispatch error numbers to their standard descriptions and moves failures between two forms.
 * raiseError throws a pq::Error built from a number. resultOf catches anything a piece of work
 * throws and returns it as a DispResult, so callers across a library edge see only a code and
 * text.
 */
#include "platform/activex/DispatchError.h"

#include "platform/core/Error.h"

#include <exception>

namespace pq::activex {

QString errorDescription(int number)
{
    // Any number without a case here, including Internal itself and numbers a control chose, gets
    // the Internal description.
    switch (number) {
    case errors::InvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case errors::Overflow: return QStringLiteral("Overflow");
    case errors::TypeMismatch: return QStringLiteral("Type mismatch");
    case errors::InvalidValue: return QStringLiteral("Invalid property value");
    case errors::InvalidIndex: return QStringLiteral("Invalid property array index");
    case errors::ReadOnly: return QStringLiteral("Property is read-only");
    case errors::ObjectRequired: return QStringLiteral("Object required");
    case errors::CannotCreate: return QStringLiteral("The control cannot be created");
    case errors::NoSuchMember: return QStringLiteral("Object doesn't support this property or method");
    case errors::ArgumentNotOptional: return QStringLiteral("Argument not optional");
    case errors::WrongArguments: return QStringLiteral("Wrong number of arguments or invalid property assignment");
    default: return QStringLiteral("Internal error");
    }
}

void raiseError(int number)
{
    throw pq::Error(errorDescription(number), number);
}

DispResult resultOf(const std::function<void()> &work)
{
    try {
        work();
        return {};
    } catch (const pq::Error &e) {
        // A pq::Error with code 0 would read as success in a DispResult, so it is reported as
        // Internal while keeping its own text.
        return {e.code() ? e.code() : errors::Internal, e.description()};
    } catch (const std::exception &e) {
        return {errors::Internal, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {errors::Internal, errorDescription(errors::Internal)};
    }
}

} // namespace pq::activex
