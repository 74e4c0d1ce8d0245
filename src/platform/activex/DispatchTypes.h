#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The vocabulary shared by the program and the control libraries: members are reached by number,
// values travel as QVariant in the types below, and a failed call comes back as a number and text.
namespace pq::activex {

using DispId = qint32;

// How a member is reached. A property may allow several kinds; an object property is assigned
// with PropertyPutRef (a plain PropertyPut is taken the same way).
enum class InvokeKind { Method = 1, PropertyGet = 2, PropertyPut = 4, PropertyPutRef = 8 };

// Value types. Booleans travel as bool, 16- and 32-bit integers as int, 32-bit floats as float,
// colours as uint (RGB 0x00BBGGRR or a system colour 0x800000nn), fonts as QFont, pictures as
// QPixmap. Variant is passed as it comes.
enum class VarType { Void, Bool, Int16, Int32, Float, String, Color, Font, Picture, Variant };

struct ParamInfo
{
    QString name;
    VarType type = VarType::Variant;
    bool byRef = false;
    bool optional = false;
};

struct MemberInfo
{
    QString name;
    DispId id = 0;
    int kinds = 0; // InvokeKind bits
    VarType type = VarType::Void;
    QList<ParamInfo> params; // arguments of a method, or the index arguments of a property
};

// The outcome of a call that crosses into a control library: code 0 is success, otherwise one
// of the error numbers below (or a number the control chose) with its description.
struct DispResult
{
    int code = 0;
    QString description;
    bool ok() const { return code == 0; }
};

// Error numbers of dispatch calls (DispatchError.h gives their descriptions).
namespace errors {
constexpr int InvalidCall = 5;          // "Invalid procedure call or argument"
constexpr int Overflow = 6;             // "Overflow"
constexpr int TypeMismatch = 13;        // "Type mismatch"
constexpr int InvalidValue = 380;       // "Invalid property value"
constexpr int InvalidIndex = 381;       // "Invalid property array index"
constexpr int ReadOnly = 383;           // "Property is read-only"
constexpr int ObjectRequired = 424;     // "Object required"
constexpr int CannotCreate = 429;       // creating a control by its ProgID failed
constexpr int NoSuchMember = 438;       // "Object doesn't support this property or method"
constexpr int ArgumentNotOptional = 449; // "Argument not optional"
constexpr int WrongArguments = 450;     // "Wrong number of arguments or invalid property assignment"
constexpr int Internal = 51;            // "Internal error"
} // namespace errors

} // namespace pq::activex
