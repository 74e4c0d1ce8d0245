#pragma once

#include "platform/activex/DispatchTypes.h"

// The auto-fill combo box's class, its dispatch numbers and its event numbers: what the program
// needs to bind to the control late.
namespace pq::autocombo {

using activex::DispId;

inline constexpr char ProgId[] = "ZelAutoCombo1.AutoCombo";
inline constexpr char ClassName[] = "AutoCombo";
inline constexpr char TypeLib[] = "ZelAutoCombo1";
inline constexpr char Clsid[] = "{1a79c6eb-21bb-478e-9b0c-c97023c0e90e}";
inline constexpr char DefaultInterface[] = "{627110d2-7b05-4c92-b5dd-1b0010e78256}";
inline constexpr char EventInterface[] = "{374ac233-ea18-4559-a5d7-afeec8d1dcd8}";

namespace dispid {
constexpr DispId AutoFillOpt = 0x6803001E;
constexpr DispId BackColor = 0x6803001D;
constexpr DispId ForeColor = 0x6803001C;
constexpr DispId Enabled = 0x6803001B;
constexpr DispId Sorted = 0x6803001A;
constexpr DispId MousePointer = 0x68030019;
constexpr DispId FontName = 0x68030018;
constexpr DispId FontSize = 0x68030017;
constexpr DispId FontBold = 0x68030016;
constexpr DispId FontItalic = 0x68030015;
constexpr DispId FontStrikethru = 0x68030014;
constexpr DispId FontUnderline = 0x68030013;
constexpr DispId FontTransparent = 0x68030012;
constexpr DispId MouseIcon = 0x68030011;
constexpr DispId Font = -512; // 0xFFFFFE00, the standard font property
constexpr DispId BackStyle = 0x68030010;
constexpr DispId BorderStyle = 0x6803000F;
constexpr DispId Refresh = 0x60030022;
constexpr DispId Text = 0x6803000E;
constexpr DispId ReplaceText = 0x6803000D;
constexpr DispId Id = 0x6803000C;
constexpr DispId ListCount = 0x6803000B;
constexpr DispId ListIndex = 0x6803000A;
constexpr DispId List = 0x68030009;
constexpr DispId SelStart = 0x68030008;
constexpr DispId SelLength = 0x68030007;
constexpr DispId SelText = 0x68030006;
constexpr DispId Locked = 0x68030005;
constexpr DispId CausesValidation = 0x68030004;
constexpr DispId Clear = 0x6003002A;
constexpr DispId AddItem = 0x6003002B;
constexpr DispId GoToItem = 0x6003002C;
constexpr DispId RemoveItem = 0x6003002D;
constexpr DispId AutoComboKeyPress = 0x60030030; // AutoCombo_KeyPress
constexpr DispId AutoFill = 0x60030032;          // Auto_Fill
constexpr DispId DropDown = 0x68030003;
constexpr DispId DropDownWidth = 0x68030002;
constexpr DispId ComboDropDown = 0x68030001;
constexpr DispId ComboDropDownWidth = 0x68030000;
} // namespace dispid

namespace event {
constexpr DispId Click = 1;
constexpr DispId DblClick = 2;
constexpr DispId KeyDown = 3;  // KeyCode, Shift by reference
constexpr DispId KeyPress = 4; // KeyAscii by reference
constexpr DispId KeyUp = 5;    // KeyCode, Shift by reference
constexpr DispId MouseDown = 6; // Button, Shift, X, Y by reference (X, Y in twips)
constexpr DispId MouseMove = 7;
constexpr DispId MouseUp = 8;
constexpr DispId Change = 9;
constexpr DispId DropDown = 10; // declared only: never raised
} // namespace event

} // namespace pq::autocombo
