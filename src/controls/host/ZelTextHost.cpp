/*
 * Hosts the formatted text box control, created from its ProgId, and maps each typed accessor onto
 * the control's dispatch interface by dispatch id, using get, put, putRef and call. Events the
 * control raises arrive through ControlHost::eventRaised, which the constructor connects to
 * relayEvent. relayEvent turns them into the changed, validate and refused signals. For Validate,
 * the handler's cancel flag is written back into the same argument list, so the control sees the
 * handler's decision.
 */
#include "controls/host/ZelTextHost.h"

#include "controls/masktext/ZelTextInterface.h"

namespace pq::controls {

namespace dispid = zeltext::dispid;

ZelTextHost::ZelTextHost(QWidget *parent, const activex::PropertyBag &saved)
    : ControlHost(QString::fromLatin1(zeltext::ProgId), parent, saved)
{
    // The argument list is passed by reference so relayEvent can hand results back to the control.
    connect(this, &ControlHost::eventRaised, this, &ZelTextHost::relayEvent);
}

ZelTextHost::ZelTextHost(QWidget *parent, const QRect &twips, const activex::PropertyBag &saved)
    : ZelTextHost(parent, saved)
{
    // Delegates first, so the saved settings are loaded before the geometry is applied.
    setGeometryTwips(twips);
}

void ZelTextHost::relayEvent(activex::DispId id, QVariantList &args)
{
    switch (id) {
    case zeltext::event::Change: emit changed(); break;
    case zeltext::event::Validate: {
        // Index 0 is the text and index 1 the cancel flag; value() yields an empty QVariant for a
        // missing entry, so a short list reads as "" and false.
        bool cancel = args.value(1).toBool();
        emit validate(args.value(0).toString(), cancel);
        // Rebuilds the list so the flag the handler left is at index 1: {"12.345", true} with
        // cancel cleared becomes {"12.345", false}, which ZelText::acceptsEdit then takes as
        // accepting the edit.
        args = {args.value(0), cancel};
        break;
    }
    case zeltext::event::Refused: emit refused(args.value(0).toString()); break;
    // Any other event number is ignored.
    default: break;
    }
}

QString ZelTextHost::text() const { return get(dispid::Text).toString(); }
void ZelTextHost::setText(const QString &text) { put(dispid::Text, text); }
QString ZelTextHost::replaceText() const { return get(dispid::ReplaceText).toString(); }

bool ZelTextHost::isNumeric() const { return get(dispid::IsNumeric).toBool(); }
void ZelTextHost::setNumeric(bool numeric) { put(dispid::IsNumeric, numeric); }
bool ZelTextHost::isTrim() const { return get(dispid::IsTrim).toBool(); }
void ZelTextHost::setTrim(bool trim) { put(dispid::IsTrim, trim); }
int ZelTextHost::decimalPlaces() const { return get(dispid::DecimalPlaces).toInt(); }
void ZelTextHost::setDecimalPlaces(int places) { put(dispid::DecimalPlaces, places); }
int ZelTextHost::changeCase() const { return get(dispid::ChangeCase).toInt(); }
void ZelTextHost::setChangeCase(int value) { put(dispid::ChangeCase, value); }
bool ZelTextHost::allowNegative() const { return get(dispid::AllowNegative).toBool(); }
void ZelTextHost::setAllowNegative(bool allow) { put(dispid::AllowNegative, allow); }

int ZelTextHost::alignment() const { return get(dispid::Alignment).toInt(); }
void ZelTextHost::setAlignment(int alignment) { put(dispid::Alignment, alignment); }
int ZelTextHost::appearance() const { return get(dispid::Appearance).toInt(); }
void ZelTextHost::setAppearance(int appearance) { put(dispid::Appearance, appearance); }
bool ZelTextHost::isLocked() const { return get(dispid::Locked).toBool(); }
void ZelTextHost::setLocked(bool locked) { put(dispid::Locked, locked); }
int ZelTextHost::maxLength() const { return get(dispid::MaxLength).toInt(); }
void ZelTextHost::setMaxLength(int length) { put(dispid::MaxLength, length); }
QString ZelTextHost::passwordChar() const { return get(dispid::PasswordChar).toString(); }
void ZelTextHost::setPasswordChar(const QString &passwordChar) { put(dispid::PasswordChar, passwordChar); }
bool ZelTextHost::isControlEnabled() const { return get(dispid::Enabled).toBool(); }
void ZelTextHost::setControlEnabled(bool enabled) { put(dispid::Enabled, enabled); }
quint32 ZelTextHost::backColor() const { return get(dispid::BackColor).toUInt(); }
// Passed as uint, the type the control's Color properties read back with toUInt.
void ZelTextHost::setBackColor(quint32 color) { put(dispid::BackColor, uint(color)); }
quint32 ZelTextHost::foreColor() const { return get(dispid::ForeColor).toUInt(); }
void ZelTextHost::setForeColor(quint32 color) { put(dispid::ForeColor, uint(color)); }
QFont ZelTextHost::controlFont() const { return get(dispid::Font).value<QFont>(); }
// The font goes through putRef, not put.
void ZelTextHost::setControlFont(const QFont &font) { putRef(dispid::Font, QVariant::fromValue(font)); }

QString ZelTextHost::upperCaseFirstLetter(const QString &oldString)
{
    // ZelText upper-cases the first character (a surrogate pair counts as one) and keeps the rest,
    // so "hello world" gives "Hello world".
    return call(dispid::UpperCaseFirstLetter, {oldString}).toString();
}

} // namespace pq::controls
