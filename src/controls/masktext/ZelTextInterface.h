#pragma once

#include "platform/activex/DispatchTypes.h"

// The formatted text box's class, its dispatch numbers and its event numbers: what the program
// needs to bind to the control late.
namespace pq::zeltext {

using activex::DispId;

inline constexpr char ProgId[] = "ZelTextBox1.ZelText";
inline constexpr char ClassName[] = "ZelText";
inline constexpr char TypeLib[] = "ZelTextBox1";
inline constexpr char Clsid[] = "{571bd809-fa25-4143-a809-405aa0b3133e}";
inline constexpr char DefaultInterface[] = "{01249c96-f46c-43b5-afee-4f58cd54f8e2}";
inline constexpr char EventInterface[] = "{e720029d-5e13-41b1-b682-1a5e3c05e845}";

namespace dispid {
constexpr DispId Enabled = 0x6803000F;
constexpr DispId Alignment = 0x6803000E;
constexpr DispId Appearance = 0x6803000D;
constexpr DispId Locked = 0x6803000C;
constexpr DispId MaxLength = 0x6803000B;
constexpr DispId PasswordChar = 0x6803000A;
constexpr DispId ReplaceText = 0x68030009;
constexpr DispId Text = 0x68030008;
constexpr DispId IsNumeric = 0x68030007;
constexpr DispId IsTrim = 0x68030006;
constexpr DispId DecimalPlaces = 0x68030005;
constexpr DispId ChangeCase = 0x68030004;
constexpr DispId AllowNegative = 0x68030003;
constexpr DispId BackColor = 0x68030002;
constexpr DispId Font = 0x68030001;
constexpr DispId ForeColor = 0x68030000;
constexpr DispId UpperCaseFirstLetter = 0x60030017;
} // namespace dispid

namespace event {
constexpr DispId Change = 1;
// Before an edit of the user's stands: NewText (the whole text it would leave), Cancel by
// reference (True when a numeric box's own rule refuses it; the host has the last word).
constexpr DispId Validate = 2;
// After an edit was refused, once the key or paste is done: Text (what it would have left).
constexpr DispId Refused = 3;
} // namespace event

} // namespace pq::zeltext
