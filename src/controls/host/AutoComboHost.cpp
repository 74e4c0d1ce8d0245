/*
 * Exposes the auto-fill combo box to the program as typed methods and signals. Each method passes
 * its dispatch number to the ControlHost's get, put or call. Events arrive through eventRaised,
 * and relayEvent copies their arguments into locals and emits the matching signal with them by
 * reference. It then writes the locals back into the list, so values a slot changes go back to the
 * control.
 */
#include "controls/host/AutoComboHost.h"

#include "controls/fillcombo/AutoComboInterface.h"

namespace pq::controls {

namespace dispid = autocombo::dispid;
namespace event = autocombo::event;

AutoComboHost::AutoComboHost(QWidget *parent, const activex::PropertyBag &saved)
    : ControlHost(QString::fromLatin1(autocombo::ProgId), parent, saved)
{
    // Without this connection no event from the control reaches the typed signals.
    connect(this, &ControlHost::eventRaised, this, &AutoComboHost::relayEvent);
}

AutoComboHost::AutoComboHost(QWidget *parent, const QRect &twips, const activex::PropertyBag &saved)
    : AutoComboHost(parent, saved)
{
    setGeometryTwips(twips);
}

void AutoComboHost::relayEvent(activex::DispId id, QVariantList &args)
{
    auto keyEvent = [&](void (AutoComboHost::*signal)(int &, int &)) {
        // Missing arguments read as 0 through value(), so a short list still emits; afterwards
        // args holds exactly the two values, whatever length it came with.
        int keyCode = args.value(0).toInt();
        int shift = args.value(1).toInt();
        // The member-function pointer picks keyDown or keyUp; the values are read back as soon as
        // emit returns, so only slots that have run by then can change them.
        emit(this->*signal)(keyCode, shift);
        args = {keyCode, shift};
    };
    auto mouseEvent = [&](void (AutoComboHost::*signal)(int &, int &, float &, float &)) {
        int button = args.value(0).toInt();
        int shift = args.value(1).toInt();
        // X and Y stay floats; the interface gives them in twips, not pixels.
        float x = args.value(2).toFloat();
        float y = args.value(3).toFloat();
        emit(this->*signal)(button, shift, x, y);
        args = {button, shift, x, y};
    };
    switch (id) {
    case event::Click: emit clicked(); break;
    case event::DblClick: emit doubleClicked(); break;
    case event::KeyDown: keyEvent(&AutoComboHost::keyDown); break;
    case event::KeyPress: {
        int keyAscii = args.value(0).toInt();
        emit keyPress(keyAscii);
        // The slot's code replaces the whole list as its only argument.
        args = {keyAscii};
        break;
    }
    case event::KeyUp: keyEvent(&AutoComboHost::keyUp); break;
    case event::MouseDown: mouseEvent(&AutoComboHost::mouseDown); break;
    case event::MouseMove: mouseEvent(&AutoComboHost::mouseMove); break;
    case event::MouseUp: mouseEvent(&AutoComboHost::mouseUp); break;
    // Change carries no arguments, so nothing is written back.
    case event::Change: emit changed(); break;
    // The declared DropDown event and any unknown number end here and raise no signal.
    default: break;
    }
}

void AutoComboHost::clear() { call(dispid::Clear); }
void AutoComboHost::addItem(const QString &item, const QVariant &id) { call(dispid::AddItem, {item, id}); }
void AutoComboHost::goToItem(int id) { call(dispid::GoToItem, {id}); }
void AutoComboHost::removeItem(int index) { call(dispid::RemoveItem, {index}); }
QString AutoComboHost::id() const { return get(dispid::Id).toString(); }
int AutoComboHost::listIndex() const { return get(dispid::ListIndex).toInt(); }
void AutoComboHost::setListIndex(int index) { put(dispid::ListIndex, index); }
int AutoComboHost::listCount() const { return get(dispid::ListCount).toInt(); }
// List is an indexed property: the index goes as an extra argument, placed after the value when
// writing.
QString AutoComboHost::list(int index) const { return get(dispid::List, {index}).toString(); }
void AutoComboHost::setList(int index, const QString &text) { put(dispid::List, text, {index}); }

QString AutoComboHost::text() const { return get(dispid::Text).toString(); }
void AutoComboHost::setText(const QString &text) { put(dispid::Text, text); }
QString AutoComboHost::replaceText() const { return get(dispid::ReplaceText).toString(); }
int AutoComboHost::selStart() const { return get(dispid::SelStart).toInt(); }
void AutoComboHost::setSelStart(int start) { put(dispid::SelStart, start); }
int AutoComboHost::selLength() const { return get(dispid::SelLength).toInt(); }
void AutoComboHost::setSelLength(int length) { put(dispid::SelLength, length); }
QString AutoComboHost::selText() const { return get(dispid::SelText).toString(); }
void AutoComboHost::setSelText(const QString &text) { put(dispid::SelText, text); }

bool AutoComboHost::autoFillOpt() const { return get(dispid::AutoFillOpt).toBool(); }
void AutoComboHost::setAutoFillOpt(bool free) { put(dispid::AutoFillOpt, free); }
bool AutoComboHost::isDroppedDown() const { return get(dispid::DropDown).toBool(); }
void AutoComboHost::setDroppedDown(bool open) { put(dispid::DropDown, open); }
int AutoComboHost::dropDownWidth() const { return get(dispid::DropDownWidth).toInt(); }
void AutoComboHost::setDropDownWidth(int pixels) { put(dispid::DropDownWidth, pixels); }
bool AutoComboHost::isLocked() const { return get(dispid::Locked).toBool(); }
void AutoComboHost::setLocked(bool locked) { put(dispid::Locked, locked); }
bool AutoComboHost::isControlEnabled() const { return get(dispid::Enabled).toBool(); }
void AutoComboHost::setControlEnabled(bool enabled) { put(dispid::Enabled, enabled); }
int AutoComboHost::mousePointer() const { return get(dispid::MousePointer).toInt(); }
void AutoComboHost::setMousePointer(int pointer) { put(dispid::MousePointer, pointer); }
quint32 AutoComboHost::backColor() const { return get(dispid::BackColor).toUInt(); }
// Colours travel as unsigned int variants and are read back with toUInt, so system colours of the
// form 0x800000nn keep their high bit.
void AutoComboHost::setBackColor(quint32 color) { put(dispid::BackColor, uint(color)); }
quint32 AutoComboHost::foreColor() const { return get(dispid::ForeColor).toUInt(); }
void AutoComboHost::setForeColor(quint32 color) { put(dispid::ForeColor, uint(color)); }
QFont AutoComboHost::controlFont() const { return get(dispid::Font).value<QFont>(); }
// The font goes by reference through putRef, unlike the plain put used for the other properties.
void AutoComboHost::setControlFont(const QFont &font) { putRef(dispid::Font, QVariant::fromValue(font)); }
void AutoComboHost::refresh() { call(dispid::Refresh); }

int AutoComboHost::autoComboKeyPress(int keyAscii)
{
    QVariantList args{keyAscii};
    // The character code goes in an argument list that call may change; element 0 is read back
    // afterwards, so a list left unchanged returns keyAscii itself.
    call(dispid::AutoComboKeyPress, args);
    return args.at(0).toInt();
}

} // namespace pq::controls
