/*
 * Implements the formatted text box control. It owns a TextBox child, the focus proxy, and wires
 * the box's callbacks back to this control: typed keys go through filterKey, each user edit goes
 * through acceptsEdit, which raises Validate, refused edits raise Refused, and every text change
 * raises Change through onTextChanged. buildInterface registers the dispatch properties and the
 * one method, as lambdas over either the box's own state or the fields m_isNumeric, m_isTrim,
 * m_decimalPlaces, m_changeCase and m_allowNegative. readProperties and writeProperties use the
 * same keys and defaults, so a loaded form saves back what it read.
 */
#include "controls/masktext/ZelText.h"

#include "controls/masktext/NumericText.h"
#include "controls/masktext/TextBox.h"
#include "controls/masktext/ZelTextInterface.h"
#include "platform/activex/DispatchError.h"
#include "platform/activex/Keys.h"
#include "platform/activex/MousePointer.h"
#include "platform/activex/OleColor.h"
#include "platform/activex/PropertyBag.h"
#include "platform/activex/Strings.h"
#include "platform/activex/Variant.h"
#include "platform/ui/Twips.h"

#include <algorithm>

namespace pq::masktext {

using activex::DispId;
using activex::PropertyBag;
using activex::VarType;
namespace dispid = zeltext::dispid;

ZelText::ZelText(activex::ControlSite *site) : ControlBase(site), m_textBox(new TextBox(this))
{
    setObjectName(QString::fromLatin1(zeltext::ClassName));
    // Default size comes from twips; the box starts smaller than the control until layoutControl
    // runs on show.
    resize(twips::toPixelsX(1995), twips::toPixelsY(1065));
    m_textBox->setGeometry(0, 0, twips::toPixelsX(1215), twips::toPixelsY(315));
    setCursor(activex::pointer::customPointer());
    // Focusing the control focuses the box, whose focusInEvent then selects the whole text.
    setFocusProxy(m_textBox);

    m_textBox->keyFilter = [this](int code) { return filterKey(code); };
    m_textBox->acceptsEdit = [this](const QString &text) { return acceptsEdit(text); };
    m_textBox->editRefused = [this](const QString &text) {
        QVariantList args{text};
        raiseEvent(zeltext::event::Refused, args);
    };
    m_textBox->holdsNumber = [this] { return m_isNumeric; };
    m_textBox->fontChanged = [this] { layoutControl(); };
    // textChanged fires for user edits and for program writes alike, so both raise Change.
    connect(m_textBox, &QLineEdit::textChanged, this, &ZelText::onTextChanged);
    // Last, because the getters it registers read the box created above.
    buildInterface();
}

QString ZelText::text() const
{
    // IsTrim only affects the value read back; the box itself keeps the spaces, and
    // writeProperties saves the untrimmed text.
    return m_isTrim ? activex::strings::trimSpaces(m_textBox->text()) : m_textBox->text();
}

int ZelText::alignment() const
{
    // The vertical flag that setAlignment adds is masked off; right maps to 1, centre to 2,
    // anything else to 0.
    const Qt::Alignment a = m_textBox->alignment() & Qt::AlignHorizontal_Mask;
    return a & Qt::AlignRight ? 1 : (a & Qt::AlignHCenter ? 2 : 0);
}

void ZelText::setAlignment(int value)
{
    // Indexed by property value (0 left, 1 right, 2 centre), not in Qt's flag order.
    static const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    if (value < 0 || value > 2)
        activex::raiseError(activex::errors::InvalidValue);
    m_textBox->setAlignment(alignments[value] | Qt::AlignVCenter);
}

// 0 is allowed and means no limit, since the box checks its limit only when it is above 0.
void ZelText::setMaxLength(int value)
{
    if (value < 0)
        activex::raiseError(activex::errors::InvalidValue);
    m_textBox->setLengthLimit(value);
}

void ZelText::setText(const QString &value)
{
    // The box reports no change for the text it already holds; a write raises Change all the same.
    const bool same = m_textBox->text() == value;
    m_textBox->setProgramText(value);
    // QLineEdit emits no textChanged for an identical text, so Change is raised here by hand, e.g.
    // writing "0" into a box already showing "0".
    if (same)
        onTextChanged();
}

QString ZelText::passwordChar() const
{
    // The character is kept as a dynamic property on the box, since QLineEdit itself only stores
    // an echo mode.
    return m_textBox->property("passwordChar").toString();
}

void ZelText::setPasswordChar(const QString &value)
{
    // Only the first UTF-16 unit is kept; an empty value turns masking off. The style sheet takes
    // the character as its numeric code.
    const QString shown = value.left(1);
    m_textBox->setProperty("passwordChar", shown);
    if (shown.isEmpty()) {
        m_textBox->setEchoMode(QLineEdit::Normal);
        m_textBox->setStyleSheet(QString());
    } else {
        m_textBox->setEchoMode(QLineEdit::Password);
        m_textBox->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(shown.at(0).unicode()));
    }
}

void ZelText::buildInterface()
{
    activex::DispatchTable &t = table();
    // The inner lambdas capture this and the member pointer by value, so they stay valid after
    // buildInterface returns; only t is captured by reference, and only while registering.
    auto boolProperty = [&](const char *name, DispId id, bool ZelText::*field) {
        t.addProperty(QString::fromLatin1(name), id, VarType::Bool, [this, field](auto &) { return this->*field; },
                      [this, field](auto &, const QVariant &v) {
                          this->*field = v.toBool();
                          propertyChanged();
                      });
    };
    auto shortProperty = [&](const char *name, DispId id, qint16 ZelText::*field) {
        t.addProperty(QString::fromLatin1(name), id, VarType::Int16, [this, field](auto &) { return int(this->*field); },
                      [this, field](auto &, const QVariant &v) {
                          // Narrowed without a range check: 70000 is stored as 4464.
                          this->*field = qint16(v.toInt());
                          propertyChanged();
                      });
    };

    t.addProperty(QStringLiteral("Enabled"), dispid::Enabled, VarType::Bool,
                  [this](auto &) { return m_textBox->isEnabledTo(this); },
                  [this](auto &, const QVariant &v) {
                      m_textBox->setEnabled(v.toBool());
                      setEnabled(v.toBool());
                      propertyChanged();
                  });
    t.addProperty(QStringLiteral("Alignment"), dispid::Alignment, VarType::Int16,
                  [this](auto &) { return alignment(); },
                  [this](auto &, const QVariant &v) {
                      setAlignment(v.toInt());
                      propertyChanged();
                  });
    t.addProperty(QStringLiteral("Appearance"), dispid::Appearance, VarType::Int16,
                  [this](auto &) { return m_textBox->hasFrame() ? 1 : 0; },
                  [this](auto &, const QVariant &v) {
                      // Only 0 and 1 are accepted; 1 means the box has a frame.
                      if (v.toInt() != 0 && v.toInt() != 1)
                          activex::raiseError(activex::errors::InvalidValue);
                      m_textBox->setFrame(v.toInt() == 1);
                      propertyChanged();
                  });
    t.addProperty(QStringLiteral("Locked"), dispid::Locked, VarType::Bool,
                  [this](auto &) { return m_textBox->isReadOnly(); },
                  [this](auto &, const QVariant &v) {
                      m_textBox->setReadOnly(v.toBool());
                      propertyChanged();
                  });
    t.addProperty(QStringLiteral("MaxLength"), dispid::MaxLength, VarType::Int32,
                  [this](auto &) { return m_textBox->lengthLimit(); },
                  [this](auto &, const QVariant &v) {
                      setMaxLength(v.toInt());
                      propertyChanged();
                  });
    t.addProperty(QStringLiteral("PasswordChar"), dispid::PasswordChar, VarType::String,
                  [this](auto &) { return passwordChar(); },
                  [this](auto &, const QVariant &v) {
                      setPasswordChar(v.toString());
                      propertyChanged();
                  });
    // Read-only: the untrimmed box text passed through strings::forQuery.
    t.addProperty(QStringLiteral("ReplaceText"), dispid::ReplaceText, VarType::String, 
                  [this](auto &) { return activex::strings::forQuery(m_textBox->text()); });
    t.addProperty(QStringLiteral("Text"), dispid::Text, VarType::String, [this](auto &) { return text(); },
                  [this](auto &, const QVariant &v) {
                      setText(v.toString());
                      propertyChanged();
                  });
    t.addProperty(QStringLiteral("IsNumeric"), dispid::IsNumeric, VarType::Bool, [this](auto &) { return m_isNumeric; },
                  [this](auto &, const QVariant &v) {
                      m_isNumeric = v.toBool();
                      // Turning IsNumeric on right-aligns the box and writes "0", which raises
                      // Change; turning it off leaves alignment and text as they are.
                      if (m_isNumeric) {
                          setAlignment(1);
                          setText(QStringLiteral("0"));
                      }
                      propertyChanged();
                  });
    boolProperty("IsTrim", dispid::IsTrim, &ZelText::m_isTrim);
    shortProperty("DecimalPlaces", dispid::DecimalPlaces, &ZelText::m_decimalPlaces);
    shortProperty("ChangeCase", dispid::ChangeCase, &ZelText::m_changeCase);
    boolProperty("AllowNegative", dispid::AllowNegative, &ZelText::m_allowNegative);
    t.addProperty(QStringLiteral("BackColor"), dispid::BackColor, VarType::Color,
                  [this](auto &) { return uint(activex::olecolor::storedOleColor(m_textBox, QPalette::Base, activex::olecolor::WindowBackground)); },
                  [this](auto &, const QVariant &v) {
                      activex::olecolor::setOleColor(m_textBox, QPalette::Base, v.toUInt());
                      // Unlike most setters, the colour and font setters pass the property name to
                      // propertyChanged.
                      propertyChanged(QStringLiteral("BackColor"));
                  });
    t.addProperty(QStringLiteral("Font"), dispid::Font, VarType::Font, [this](auto &) { return QVariant::fromValue(m_textBox->font()); },
                  [this](auto &, const QVariant &v) {
                      m_textBox->setFont(v.value<QFont>());
                      propertyChanged(QStringLiteral("Font"));
                  });
    t.addProperty(QStringLiteral("ForeColor"), dispid::ForeColor, VarType::Color,
                  [this](auto &) { return uint(activex::olecolor::storedOleColor(m_textBox, QPalette::Text, activex::olecolor::WindowText)); },
                  [this](auto &, const QVariant &v) {
                      activex::olecolor::setOleColor(m_textBox, QPalette::Text, v.toUInt());
                      propertyChanged(QStringLiteral("ForeColor"));
                  });
    t.addMethod(QStringLiteral("UpperCaseFirstLetter"), dispid::UpperCaseFirstLetter, VarType::String,
                {{QStringLiteral("OldString"), VarType::String}}, [](auto &args) {
                    const QString old = args.at(0).toString();
                    // Measures the first character in UTF-16 units, so a surrogate pair is
                    // upper-cased as a whole.
                    const qsizetype first = activex::strings::characterLength(old, 0);
                    return QVariant(old.left(first).toUpper() + old.mid(first));
                });
}

int ZelText::filterKey(int code)
{
    // Enter posts a Tab to move the focus on, and still passes the code to the box.
    if (code == 13) {
        activex::keys::postTab();
        return code;
    }
    if (!m_isNumeric)
        return code;

    // Control characters other than Backspace put nothing in, and a grouping comma is left out
    // (the figures are grouped when shown); every other character meets the rule of the whole
    // text, which refuses it out loud rather than dropping it unseen.
    if ((code < 32 && code != 8) || code == ',')
        return 0;

    // A full fraction: typing inside it overwrites.
    const QString text = m_textBox->text();
    if (m_decimalPlaces != 0 && code != 8 && text.contains(QLatin1Char('.'))) {
        const qsizetype point = text.indexOf(QLatin1Char('.')) + 1;
        const qsizetype length = text.size();
        const int caret = m_textBox->selStart();
        // With 2 places and "12.34", point is 3 and length 5, so the fraction is full. A caret at
        // 3 or 4 selects one digit for the typed one to replace. A caret at 5 appends, and
        // isNumericText then refuses "12.345", which raises Refused.
        if (point == length - m_decimalPlaces && caret >= point && caret < length)
            m_textBox->setSelLength(1);
    }
    return code;
}

bool ZelText::acceptsEdit(const QString &text)
{
    // The flag starts as the numeric rule's verdict (always false in a non-numeric box), and the
    // Validate handler may change it in place.
    QVariantList args{text, m_isNumeric && !isNumericText(text, m_decimalPlaces)};
    raiseEvent(zeltext::event::Validate, args);
    return !args.value(1).toBool();
}

void ZelText::onTextChanged()
{
    // A numeric box is never empty: an emptied box shows "0", selected so the next digit replaces it.
    if (m_isNumeric && m_textBox->text().isEmpty()) {
        // setProgramText emits textChanged again, so this slot re-enters with "0" before the outer
        // call raises Change.
        m_textBox->setProgramText(QStringLiteral("0"));
        // Selected so the next digit replaces the 0.
        m_textBox->setSelection(0, int(m_textBox->text().size()));
    }
    raiseEvent(zeltext::event::Change);
}

void ZelText::layoutControl()
{
    // A control under 20 twips high or wide is not laid out.
    if (height() * twips::perPixelY() < 20 || width() * twips::perPixelX() < 20)
        return;
    // The box fills the control but for a two-pixel strip at the bottom.
    const int wanted = std::max(0, height() - 2);
    // Resizing first reveals the box's minimum height: asking 13 pixels of a box needing 21 leaves
    // it at 21.
    m_textBox->resize(m_textBox->width(), wanted);
    if (wanted < m_textBox->height()) {
        // The box keeps a least height for its font; the control grows to hold it.
        setOwnSize(QSize(width(), m_textBox->height() + 2));
        layoutControl();
    }
    // The box always takes the control's full width.
    m_textBox->resize(width(), m_textBox->height());
}

void ZelText::showEvent(QShowEvent *event)
{
    ControlBase::showEvent(event);
    // Laid out on show, when the control has its size; font changes reach layoutControl through
    // the fontChanged callback.
    layoutControl();
}

void ZelText::readProperties(const PropertyBag &bag)
{
    auto read = [&](const char *key, const QVariant &defaultValue, VarType type) {
        return activex::coerce(bag.read(QString::fromLatin1(key), defaultValue), type);
    };
    // Only the box is set here, while the Enabled setter also enables the control itself.
    m_textBox->setEnabled(read("Enabled", true, VarType::Bool).toBool());
    setAlignment(read("Alignment", 0, VarType::Int16).toInt());
    // Any nonzero saved Appearance gives a frame, though the property setter refuses values other
    // than 0 and 1.
    m_textBox->setFrame(read("Appearance", 1, VarType::Int16).toInt() != 0);
    activex::olecolor::setOleColor(m_textBox, QPalette::Base,
                                   read("BackColor", uint(activex::olecolor::WindowBackground), VarType::Color).toUInt());
    // The default font is the site's ambient font, the same default writeProperties compares
    // against.
    m_textBox->setFont(read("Font", QVariant::fromValue(site()->ambientFont()), VarType::Font).value<QFont>());
    activex::olecolor::setOleColor(m_textBox, QPalette::Text,
                                   read("ForeColor", uint(activex::olecolor::WindowText), VarType::Color).toUInt());
    m_textBox->setReadOnly(read("Locked", false, VarType::Bool).toBool());
    setMaxLength(read("MaxLength", 0, VarType::Int32).toInt());
    setPasswordChar(read("PasswordChar", QString(), VarType::String).toString());
    // Loaded before IsNumeric is read, so onTextChanged here sees the previous IsNumeric and does
    // not turn an empty text into "0".
    m_textBox->setProgramText(read("Text", QStringLiteral("Text1"), VarType::String).toString());
    // The fields are loaded as they are: a saved numeric box keeps its own alignment and text.
    m_isNumeric = read("IsNumeric", false, VarType::Bool).toBool();
    m_isTrim = read("IsTrim", true, VarType::Bool).toBool();
    m_decimalPlaces = qint16(read("DecimalPlaces", 0, VarType::Int16).toInt());
    m_changeCase = qint16(read("ChangeCase", 0, VarType::Int16).toInt());
    m_allowNegative = read("AllowNegative", false, VarType::Bool).toBool();
}

void ZelText::writeProperties(PropertyBag &bag)
{
    // Each third argument is the default readProperties uses for that key.
    bag.write(QStringLiteral("Enabled"), m_textBox->isEnabledTo(this), true);
    bag.write(QStringLiteral("Alignment"), alignment(), 0);
    bag.write(QStringLiteral("Appearance"), m_textBox->hasFrame() ? 1 : 0, 1);
    bag.write(QStringLiteral("BackColor"), uint(activex::olecolor::storedOleColor(m_textBox, QPalette::Base, activex::olecolor::WindowBackground)),
              uint(activex::olecolor::WindowBackground));
    bag.write(QStringLiteral("Font"), QVariant::fromValue(m_textBox->font()), QVariant::fromValue(site()->ambientFont()));
    bag.write(QStringLiteral("ForeColor"), uint(activex::olecolor::storedOleColor(m_textBox, QPalette::Text, activex::olecolor::WindowText)),
              uint(activex::olecolor::WindowText));
    bag.write(QStringLiteral("Locked"), m_textBox->isReadOnly(), false);
    bag.write(QStringLiteral("MaxLength"), m_textBox->lengthLimit(), 0);
    bag.write(QStringLiteral("PasswordChar"), passwordChar(), QString());
    // The raw box text is saved, spaces included, whatever IsTrim says.
    bag.write(QStringLiteral("Text"), m_textBox->text(), QStringLiteral("Text1"));
    bag.write(QStringLiteral("IsNumeric"), m_isNumeric, false);
    bag.write(QStringLiteral("IsTrim"), m_isTrim, true);
    bag.write(QStringLiteral("DecimalPlaces"), int(m_decimalPlaces), 0);
    bag.write(QStringLiteral("ChangeCase"), int(m_changeCase), 0);
    bag.write(QStringLiteral("AllowNegative"), m_allowNegative, false);
}

} // namespace pq::masktext
