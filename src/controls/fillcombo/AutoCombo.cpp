/*
 * Wraps a Qt combo box (m_box) as a host-scripted control whose typed keys complete the text
 * against the list items, and whose properties, methods and events are registered by name and
 * dispatch id in a table built at construction. Each key goes from the box's keyPress hook to
 * handleKey, which runs autoFill unless the box is locked, lets the host rewrite the key through
 * KeyPress, then turns Enter into a posted Tab and Tab into closing the list. Click and DblClick
 * reach the host only while m_clicksEnabled is set; goToItem, readProperties and writeProperties
 * set it. Saved settings go through a property bag, each read or written with a default, and
 * readProperties applies them in an order that lets later settings override earlier ones.
 */
#include "controls/fillcombo/AutoCombo.h"

#include "controls/fillcombo/AutoComboInterface.h"
#include "controls/fillcombo/ComboBox.h"
#include "controls/fillcombo/ComboMessages.h"
#include "platform/activex/DispatchError.h"
#include "platform/activex/Keys.h"
#include "platform/activex/MousePointer.h"
#include "platform/activex/OleColor.h"
#include "platform/activex/PropertyBag.h"
#include "platform/activex/Strings.h"
#include "platform/activex/Variant.h"
#include "platform/core/Error.h"
#include "platform/ui/Twips.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace pq::fillcombo {

using activex::DispId;
using activex::PropertyBag;
using activex::VarType;
namespace dispid = autocombo::dispid;
namespace event = autocombo::event;
namespace errors = activex::errors;

namespace {

// The height in twips that layoutControl forces on the control and that the box gets at
// construction.
constexpr int FixedHeightTwips = 315;
// The mouse pointer and CausesValidation settings are kept as dynamic properties on the box, so a
// box that never had them set reads 0 and false.
constexpr char PointerProperty[] = "mousePointer";
constexpr char ValidationProperty[] = "causesValidation";

// Caret and selection of a combo box's text, as its SelStart and SelLength give them.
int selStart(const QComboBox *box)
{
    // A box with no editable text reports 0; with a selection the caret is its start, otherwise
    // the cursor position.
    const QLineEdit *edit = box->lineEdit();
    if (!edit)
        return 0;
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void setSelStart(QComboBox *box, int start)
{
    // A negative start raises InvalidValue; a start past the text is clamped, so 10 on "abc" puts
    // the caret at 3.
    if (start < 0)
        activex::raiseError(errors::InvalidValue);
    if (QLineEdit *edit = box->lineEdit())
        edit->setCursorPosition(std::min(start, int(edit->text().size())));
}

void setSelLength(QComboBox *box, int length)
{
    // The selection always begins at the current SelStart, so setting SelStart first and SelLength
    // second selects a span of the text.
    if (length < 0)
        activex::raiseError(errors::InvalidValue);
    if (QLineEdit *edit = box->lineEdit())
        edit->setSelection(selStart(box), length); // the box stops the selection at the end of the text
}

QComboBox *comboOf(const QVariant &value)
{
    // The host passes the box as an object; anything that is not a combo box raises
    // ObjectRequired.
    auto *box = qobject_cast<QComboBox *>(value.value<QObject *>());
    if (!box)
        activex::raiseError(errors::ObjectRequired);
    return box;
}

// Reads a saved setting in the type of its property.
QVariant readSetting(const PropertyBag &bag, const char *key, const QVariant &defaultValue, VarType type)
{
    // Coercing makes a stored value of another type come back as the property's own type; coerce
    // may raise when it cannot convert.
    return activex::coerce(bag.read(QString::fromLatin1(key), defaultValue), type);
}

} // namespace

// The control starts 2670 by 825 twips with the box inset 240 twips at 2175 by 315; layoutControl
// later stretches the box to full width and shrinks the control to the box's height.
AutoCombo::AutoCombo(activex::ControlSite *site)
    : ControlBase(site), m_box(new ComboBox(this)), m_widestItem(m_box)
{
    setObjectName(QString::fromLatin1(autocombo::ClassName));
    m_box->setObjectName(QString::fromLatin1(autocombo::ClassName));
    resize(twips::toPixelsX(2670), twips::toPixelsY(825));
    m_box->setGeometry(twips::toPixelsX(240), twips::toPixelsY(240), twips::toPixelsX(2175),
                       twips::toPixelsY(FixedHeightTwips));
    setCursor(activex::pointer::customPointer());
    setAutoFillBackground(true);
    setFocusProxy(m_box);
    combo::handleOf(m_box);

    // The code handleKey returns goes back to the box as the key to use.
    m_box->keyPress = [this](int code) { return handleKey(code); };
    // Builds one handler per event id; the host's KeyDown or KeyUp may change KeyCode and Shift,
    // so both are read back from the argument list after the event.
    auto keyEvent = [this](DispId id) {
        return [this, id](int &keyCode, int &shift) {
            QVariantList args{keyCode, shift};
            raiseEvent(id, args);
            keyCode = args.at(0).toInt();
            shift = args.at(1).toInt();
        };
    };
    m_box->keyDown = keyEvent(event::KeyDown);
    m_box->keyUp = keyEvent(event::KeyUp);
    // Just before the list opens it is widened to fit the widest item.
    m_box->aboutToOpen = [this] { fitDropDownWidth(); };
    connect(m_box, &ComboBox::clicked, this, [this] {
        if (m_clicksEnabled)
            raiseEvent(event::Click);
    });
    connect(m_box, &ComboBox::doubleClicked, this, [this] {
        if (m_clicksEnabled)
            raiseEvent(event::DblClick);
    });
    // Change is the user's editing and the program's writing of the text; choosing an item
    // (arrows, the list, ListIndex, GoToItem) raises Click alone.
    connect(m_box->lineEdit(), &QLineEdit::textEdited, this, [this] {
        m_box->dropStaleSelection();
        raiseEvent(event::Change);
    });
    // The dispatch table is built last, once the box and its hooks exist.
    buildInterface();
}

// ---- the completion step and the key handling ----

int AutoCombo::autoFill(int ki, QComboBox *box)
{
    // With AutoFillOpt off every key, Enter included, first opens the list.
    if (!m_autoFillOpt)
        setDropDown(true);
    // Enter completes nothing: focus returns to the box and 13 goes back so handleKey can turn it
    // into a Tab.
    if (ki == 13) {
        box->setFocus();
        return 13;
    }
    // The search is the text left of the caret (or of the selection) plus the typed character;
    // with "Lo" and the caret at 2, typing n searches "Lon".
    const QString search = box->currentText().left(selStart(box)) + QChar(char16_t(ki));
    const int found = combo::findString(box, search);
    // With no match and AutoFillOpt off, any key but backspace becomes 0, so only text that begins
    // an item can be typed; with it on, the key goes through.
    if (found < 0) {
        if (!m_autoFillOpt && ki != 8)
            ki = 0;
        return ki;
    }
    // On its own box the choice goes through setListIndex and writeText, so the host hears Change;
    // another box is set directly and raises nothing here.
    if (box == m_box) {
        m_box->setListIndex(found);
        writeText(m_box->itemText(found));
    } else {
        box->setCurrentIndex(found);
        box->setEditText(box->itemText(found));
    }
    // Selects from the end of the typed part to the end of the item: "Lon" finding "London" shows
    // "London" with "don" selected, and 0 is returned because the text already holds the key.
    setSelStart(box, int(search.size()));
    setSelLength(box, int(box->currentText().size()));
    return 0;
}

int AutoCombo::handleKey(int keyAscii)
{
    // A locked box completes nothing but still tells the host of every key.
    int code = m_box->isLocked() ? keyAscii : autoFill(keyAscii, m_box);
    // The host's KeyPress handler gets the code and may replace it.
    QVariantList args{code};
    raiseEvent(event::KeyPress, args);
    try {
        // The host's value is cut down to a 16-bit integer; when it cannot be, the code from
        // before the event stays.
        code = activex::coerce(args.at(0), VarType::Int16).toInt();
    } catch (const pq::Error &) {
        // A handler that left no number in the code changes nothing.
    }
    // Enter, after the host has had it, moves focus on by a posted Tab; Tab closes the list.
    if (code == 13)
        activex::keys::postTab();
    else if (code == 9)
        setDropDown(false);
    return code;
}

void AutoCombo::fitDropDownWidth()
{
    // An empty list keeps whatever width it has.
    if (m_box->count() == 0)
        return;
    // The widest item plus 20 pixels; a list already wider than that is not narrowed.
    const int widest = m_widestItem.width() + 20;
    if (combo::droppedWidth(m_box) > widest)
        return;
    const QScreen *screen = m_box->screen();
    // The width is capped at the screen width less 20; a widest item of 300 gives 320, which a
    // 1024-pixel screen leaves as is. With no screen the cap is the widened width itself.
    const int screenWidth = screen ? screen->geometry().width() : widest + 20;
    combo::setDroppedWidth(m_box, std::min(widest, screenWidth - 20));
}

// ---- members with some work of their own ----

void AutoCombo::setDropDown(bool open)
{
    // The pointer read before opening or closing is set again afterwards, which also reports
    // MousePointer as changed.
    const int pointer = mousePointer();
    combo::showDropDown(m_box, open);
    setMousePointer(pointer);
}

int AutoCombo::mousePointer() const
{
    return m_box->property(PointerProperty).toInt();
}

void AutoCombo::applyMousePointer(int pointer)
{
    // The pointer goes on both the box and its text field; the default pointer leaves the text
    // field with an I-beam, and the value is kept for mousePointer to read.
    activex::pointer::apply(m_box, pointer, m_mouseIcon);
    activex::pointer::apply(m_box->lineEdit(), pointer, m_mouseIcon);
    if (pointer == activex::pointer::Default)
        m_box->lineEdit()->setCursor(Qt::IBeamCursor);
    m_box->setProperty(PointerProperty, pointer);
}

void AutoCombo::setMousePointer(int pointer)
{
    // applyMousePointer alone sets the pointer without a change notice; this adds the notice.
    applyMousePointer(pointer);
    propertyChanged(QStringLiteral("MousePointer"));
}

void AutoCombo::setMouseIcon(const QPixmap &icon)
{
    m_mouseIcon = icon;
    // A new icon takes effect at once only when the custom pointer is in use.
    if (mousePointer() == activex::pointer::Custom)
        setMousePointer(activex::pointer::Custom);
    propertyChanged(QStringLiteral("MouseIcon"));
}

void AutoCombo::setDropDownWidth(int pixels)
{
    // The open list is never narrower than the box.
    const int boxWidth = m_box->width();
    // Asking 50 pixels of a 120-pixel box gives 120.
    setComboDropDownWidth(m_box, pixels >= boxWidth ? pixels : boxWidth);
}

void AutoCombo::setComboDropDownWidth(QComboBox *box, int pixels)
{
    // A missing box or a width of zero or less changes nothing.
    if (box && pixels > 0)
        combo::setDroppedWidth(box, pixels);
}

void AutoCombo::setListIndex(int index)
{
    // -1 is allowed and leaves no item chosen; any other index outside the list raises
    // InvalidValue.
    if (index < -1 || index >= m_box->count())
        activex::raiseError(errors::InvalidValue);
    m_box->setListIndex(index);
}

QString AutoCombo::id() const
{
    const int index = m_box->currentIndex();
    // With no item chosen, Id raises InvalidIndex rather than returning text.
    if (index < 0)
        activex::raiseError(errors::InvalidIndex);
    // The item's data read as a whole number and given back as text.
    return QString::number(m_box->itemData(index).toInt());
}

void AutoCombo::addItem(const QString &item, const QVariant &id)
{
    // The item is added with id 0 first, so it exists even when coercing the id then raises.
    m_box->addItem(item, 0);
    // The item stays (with id 0) when the id has no whole-number form.
    m_box->setItemData(m_box->count() - 1, activex::coerce(id, VarType::Int32).toInt());
}

void AutoCombo::goToItem(int id)
{
    const int count = m_box->count();
    if (count > 0) {
        // The item with the id, else the last; selected once, and the host hears nothing of it.
        int index = count - 1;
        // The loop stops short of the last item so that the last is the fallback: ids 5, 7, 9 and
        // a search for 4 choose index 2.
        for (int i = 0; i < count - 1; ++i) {
            if (m_box->itemData(i).toInt() == id) {
                index = i;
                break;
            }
        }
        m_box->setCurrentIndex(index);
    }
    // Click and DblClick from the box reach the host from here on.
    m_clicksEnabled = true;
}

void AutoCombo::removeItem(int index)
{
    // An index outside the list raises InvalidCall.
    if (index < 0 || index >= m_box->count())
        activex::raiseError(errors::InvalidCall);
    // Removing the chosen item leaves nothing chosen; the text stays as it was.
    const bool chosen = index == m_box->currentIndex();
    m_box->keepingText([&] {
        m_box->removeItem(index);
        if (chosen)
            m_box->setCurrentIndex(-1);
    });
}

void AutoCombo::writeText(const QString &text)
{
    // Program writes raise Change just as user editing does, so the Text property and
    // autocompletion both notify the host.
    m_box->setProgramText(text);
    m_box->dropStaleSelection();
    raiseEvent(event::Change);
}

// ---- the dispatch interface ----

void AutoCombo::buildInterface()
{
    // Each property has a name, dispatch id, type, getter and usually a setter; setters apply the
    // value, then report the change by name.
    activex::DispatchTable &t = table();
    t.addProperty(QStringLiteral("AutoFillOpt"), dispid::AutoFillOpt, VarType::Bool,
                  [this](auto &) { return m_autoFillOpt; },
                  [this](auto &, const QVariant &v) {
                      m_autoFillOpt = v.toBool();
                      propertyChanged();
                  });
    // A box with no stored color reads as the window background color; ForeColor likewise falls
    // back to the window text color.
    t.addProperty(QStringLiteral("BackColor"), dispid::BackColor, VarType::Color,
                  [this](auto &) { return uint(activex::olecolor::storedOleColor(m_box, QPalette::Base, activex::olecolor::WindowBackground)); },
                  [this](auto &, const QVariant &v) {
                      activex::olecolor::setOleColor(m_box, QPalette::Base, v.toUInt());
                      propertyChanged(QStringLiteral("BackColor"));
                  });
    t.addProperty(QStringLiteral("ForeColor"), dispid::ForeColor, VarType::Color,
                  [this](auto &) { return uint(activex::olecolor::storedOleColor(m_box, QPalette::Text, activex::olecolor::WindowText)); },
                  [this](auto &, const QVariant &v) {
                      activex::olecolor::setOleColor(m_box, QPalette::Text, v.toUInt());
                      propertyChanged(QStringLiteral("ForeColor"));
                  });
    t.addProperty(QStringLiteral("Enabled"), dispid::Enabled, VarType::Bool,
                  [this](auto &) { return m_box->isEnabledTo(this); },
                  [this](auto &, const QVariant &v) {
                      m_box->setEnabled(v.toBool());
                      propertyChanged(QStringLiteral("Enabled"));
                  });
    // The list keeps the order of adding; the setting is there for forms that name it.
    t.addProperty(QStringLiteral("Sorted"), dispid::Sorted, VarType::Bool, [](auto &) { return false; },
                  [this](auto &, const QVariant &) { propertyChanged(QStringLiteral("Sorted")); });
    t.addProperty(QStringLiteral("MousePointer"), dispid::MousePointer, VarType::Int16,
                  [this](auto &) { return mousePointer(); },
                  [this](auto &, const QVariant &v) { setMousePointer(v.toInt()); });
    buildFontInterface();
    t.addProperty(QStringLiteral("MouseIcon"), dispid::MouseIcon, VarType::Picture,
                  [this](auto &) { return QVariant::fromValue(m_mouseIcon); },
                  [this](auto &, const QVariant &v) { setMouseIcon(v.value<QPixmap>()); });
    t.addProperty(QStringLiteral("BackStyle"), dispid::BackStyle, VarType::Int16, [this](auto &) { return m_backStyle; },
                  [this](auto &, const QVariant &v) {
                      // Only 0 and 1 are accepted; 1 fills the control's background and 0 leaves
                      // it unfilled.
                      if (v.toInt() != 0 && v.toInt() != 1)
                          activex::raiseError(errors::InvalidValue);
                      m_backStyle = v.toInt();
                      setAutoFillBackground(m_backStyle == 1);
                      propertyChanged(QStringLiteral("BackStyle"));
                  });
    t.addProperty(QStringLiteral("BorderStyle"), dispid::BorderStyle, VarType::Int16,
                  [this](auto &) { return m_borderStyle; },
                  [this](auto &, const QVariant &v) {
                      // Only 0 and 1 are accepted; 1 makes paintEvent draw a frame, and update
                      // repaints to show or hide it.
                      if (v.toInt() != 0 && v.toInt() != 1)
                          activex::raiseError(errors::InvalidValue);
                      m_borderStyle = v.toInt();
                      update();
                      propertyChanged(QStringLiteral("BorderStyle"));
                  });
    t.addMethod(QStringLiteral("Refresh"), dispid::Refresh, VarType::Void, {}, [this](auto &) {
        m_box->repaint();
        return QVariant();
    });
    t.addProperty(QStringLiteral("Text"), dispid::Text, VarType::String,
                  [this](auto &) { return activex::strings::trimSpaces(m_box->currentText()); },
                  [this](auto &, const QVariant &v) {
                      writeText(v.toString());
                      propertyChanged(QStringLiteral("Text"));
                  });
    t.addProperty(QStringLiteral("ReplaceText"), dispid::ReplaceText, VarType::String, 
                  [this](auto &) { return activex::strings::forQuery(m_box->currentText()); });
    buildListInterface();
    t.addProperty(QStringLiteral("SelStart"), dispid::SelStart, VarType::Int32, [this](auto &) { return selStart(m_box); },
                  [this](auto &, const QVariant &v) {
                      setSelStart(m_box, v.toInt());
                      propertyChanged(QStringLiteral("SelStart"));
                  });
    t.addProperty(QStringLiteral("SelLength"), dispid::SelLength, VarType::Int32,
                  [this](auto &) { return int(m_box->lineEdit()->selectedText().size()); },
                  [this](auto &, const QVariant &v) {
                      setSelLength(m_box, v.toInt());
                      propertyChanged(QStringLiteral("SelLength"));
                  });
    t.addProperty(QStringLiteral("SelText"), dispid::SelText, VarType::String,
                  [this](auto &) { return m_box->lineEdit()->selectedText(); },
                  [this](auto &, const QVariant &v) {
                      // Inserting replaces the selected text, or goes in at the caret when nothing
                      // is selected.
                      m_box->lineEdit()->insert(v.toString());
                      propertyChanged(QStringLiteral("SelText"));
                  });
    t.addProperty(QStringLiteral("Locked"), dispid::Locked, VarType::Bool, [this](auto &) { return m_box->isLocked(); },
                  [this](auto &, const QVariant &v) {
                      m_box->setLocked(v.toBool());
                      propertyChanged(QStringLiteral("Locked"));
                  });
    t.addProperty(QStringLiteral("CausesValidation"), dispid::CausesValidation, VarType::Bool,
                  [this](auto &) { return m_box->property(ValidationProperty).toBool(); },
                  [this](auto &, const QVariant &v) {
                      m_box->setProperty(ValidationProperty, v.toBool());
                      propertyChanged(QStringLiteral("CausesValidation"));
                  });
    // CausesValidation starts true before any saved setting is read.
    m_box->setProperty(ValidationProperty, true);

    const activex::ParamInfo keyAscii{QStringLiteral("KeyAscii"), VarType::Int16, true};
    // The host hands in a key code and gets back, in the same argument, the code handleKey settles
    // on.
    t.addMethod(QStringLiteral("AutoCombo_KeyPress"), dispid::AutoComboKeyPress, VarType::Void, {keyAscii},
                [this](auto &args) {
                    args[0] = handleKey(args.at(0).toInt());
                    return QVariant();
                });
    // Runs completion for any combo box the host names, not only this one; the resulting key is
    // both written back into Ki and returned.
    t.addMethod(QStringLiteral("Auto_Fill"), dispid::AutoFill, VarType::Variant,
                {{QStringLiteral("Ki"), VarType::Variant, true}, {QStringLiteral("BoxName"), VarType::Variant, true}},
                [this](auto &args) {
                    QComboBox *box = comboOf(args.at(1));
                    const int ki = autoFill(activex::coerce(args.at(0), VarType::Int16).toInt(), box);
                    args[0] = ki;
                    return QVariant(ki);
                });
    t.addProperty(QStringLiteral("DropDown"), dispid::DropDown, VarType::Bool,
                  [this](auto &) { return combo::droppedState(m_box); },
                  [this](auto &, const QVariant &v) { setDropDown(v.toBool()); });
    t.addProperty(QStringLiteral("DropDownWidth"), dispid::DropDownWidth, VarType::Int16,
                  [this](auto &) { return combo::droppedWidth(m_box); },
                  [this](auto &, const QVariant &v) { setDropDownWidth(v.toInt()); });
    const activex::ParamInfo hWnd{QStringLiteral("hWnd"), VarType::Int32, true};
    // Indexed by a window handle that combo::boxOf turns into a box; an unknown handle reads as
    // closed and setting it does nothing.
    t.addProperty(
        QStringLiteral("ComboDropDown"), dispid::ComboDropDown, VarType::Bool,
        [](auto &index) {
            const QComboBox *box = combo::boxOf(index.at(0).toInt());
            return box && combo::droppedState(box);
        },
        [](auto &index, const QVariant &v) {
            if (QComboBox *box = combo::boxOf(index.at(0).toInt()))
                combo::showDropDown(box, v.toBool());
        },
        {hWnd});
    // Unlike DropDownWidth this applies no box-width minimum; an unknown handle reads 0 and is
    // ignored when set.
    t.addProperty(
        QStringLiteral("ComboDropDownWidth"), dispid::ComboDropDownWidth, VarType::Int16,
        [](auto &index) {
            const QComboBox *box = combo::boxOf(index.at(0).toInt());
            return box ? combo::droppedWidth(box) : 0;
        },
        [this](auto &index, const QVariant &v) { setComboDropDownWidth(combo::boxOf(index.at(0).toInt()), v.toInt()); },
        {hWnd});
}

void AutoCombo::buildFontInterface()
{
    activex::DispatchTable &t = table();
    // Registers a bool font property from a QFont getter and setter: the setter changes a copy of
    // the box's font and puts it back, reporting the change under the captured name.
    auto fontFlag = [&](const char *name, DispId id, bool (QFont::*get)() const, void (QFont::*set)(bool)) {
        const QString key = QString::fromLatin1(name);
        t.addProperty(key, id, VarType::Bool, [this, get](auto &) { return (m_box->font().*get)(); },
                      [this, set, key](auto &, const QVariant &v) {
                          QFont font = m_box->font();
                          (font.*set)(v.toBool());
                          m_box->setFont(font);
                          propertyChanged(key);
                      });
    };
    t.addProperty(QStringLiteral("FontName"), dispid::FontName, VarType::String,
                  [this](auto &) { return m_box->font().family(); },
                  [this](auto &, const QVariant &v) {
                      QFont font = m_box->font();
                      font.setFamily(v.toString());
                      m_box->setFont(font);
                      propertyChanged(QStringLiteral("FontName"));
                  });
    t.addProperty(QStringLiteral("FontSize"), dispid::FontSize, VarType::Float,
                  [this](auto &) { return float(m_box->font().pointSizeF()); },
                  [this](auto &, const QVariant &v) {
                      // A size of zero or less raises InvalidValue before the font is touched.
                      if (v.toFloat() <= 0)
                          activex::raiseError(errors::InvalidValue);
                      QFont font = m_box->font();
                      font.setPointSizeF(v.toFloat());
                      m_box->setFont(font);
                      propertyChanged(QStringLiteral("FontSize"));
                  });
    fontFlag("FontBold", dispid::FontBold, &QFont::bold, &QFont::setBold);
    fontFlag("FontItalic", dispid::FontItalic, &QFont::italic, &QFont::setItalic);
    fontFlag("FontStrikethru", dispid::FontStrikethru, &QFont::strikeOut, &QFont::setStrikeOut);
    fontFlag("FontUnderline", dispid::FontUnderline, &QFont::underline, &QFont::setUnderline);
    t.addProperty(QStringLiteral("FontTransparent"), dispid::FontTransparent, VarType::Bool,
                  [this](auto &) { return m_fontTransparent; },
                  [this](auto &, const QVariant &v) {
                      m_fontTransparent = v.toBool();
                      propertyChanged(QStringLiteral("FontTransparent"));
                  });
    t.addProperty(QStringLiteral("Font"), dispid::Font, VarType::Font,
                  [this](auto &) { return QVariant::fromValue(m_box->font()); },
                  [this](auto &, const QVariant &v) {
                      // The whole font is replaced, flags and size included.
                      m_box->setFont(v.value<QFont>());
                      propertyChanged(QStringLiteral("Font"));
                  });
}

void AutoCombo::buildListInterface()
{
    activex::DispatchTable &t = table();
    // Id, read-only, raises when no item is chosen.
    t.addProperty(QStringLiteral("Id"), dispid::Id, VarType::String, [this](auto &) { return id(); });
    t.addProperty(QStringLiteral("ListCount"), dispid::ListCount, VarType::Int16, [this](auto &) { return m_box->count(); });
    t.addProperty(QStringLiteral("ListIndex"), dispid::ListIndex, VarType::Int16,
                  [this](auto &) { return m_box->currentIndex(); },
                  [this](auto &, const QVariant &v) {
                      setListIndex(v.toInt());
                      propertyChanged(QStringLiteral("ListIndex"));
                  });
    t.addProperty(
        QStringLiteral("List"), dispid::List, VarType::String,
        // An index past the list reads as empty text, as the list box's own List does.
        [this](auto &index) { return m_box->itemText(index.at(0).toInt()); },
        [this](auto &index, const QVariant &v) {
            const int i = index.at(0).toInt();
            // Writing an index outside the list raises InvalidIndex, whereas reading one gives
            // empty text.
            if (i < 0 || i >= m_box->count())
                activex::raiseError(errors::InvalidIndex);
            m_box->setItemText(i, v.toString());
            propertyChanged(QStringLiteral("List"));
        },
        {{QStringLiteral("Index"), VarType::Int16}});
    t.addMethod(QStringLiteral("Clear"), dispid::Clear, VarType::Void, {}, [this](auto &) {
        m_box->clear();
        return QVariant();
    });
    t.addMethod(QStringLiteral("AddItem"), dispid::AddItem, VarType::Void,
                {{QStringLiteral("Item"), VarType::String}, {QStringLiteral("Id"), VarType::Variant, false, true}},
                [this](auto &args) {
                    addItem(args.at(0).toString(), args.at(1));
                    return QVariant();
                });
    t.addMethod(QStringLiteral("GoToItem"), dispid::GoToItem, VarType::Void,
                {{QStringLiteral("Id"), VarType::Int16, true}}, [this](auto &args) {
                    goToItem(args.at(0).toInt());
                    return QVariant();
                });
    t.addMethod(QStringLiteral("RemoveItem"), dispid::RemoveItem, VarType::Void,
                {{QStringLiteral("Index"), VarType::Int16}}, [this](auto &args) {
                    removeItem(args.at(0).toInt());
                    return QVariant();
                });
}

// ---- size, surface, saving ----

void AutoCombo::layoutControl()
{
    // The box fills the control's width at its own height.
    m_box->setGeometry(0, 0, width(), m_box->height());
    const int fixedHeight = twips::toPixelsY(FixedHeightTwips);
    // A control of any other height is resized to the fixed one, then laid out again for the new
    // size; the second pass finds the height right and stops.
    if (height() != fixedHeight) {
        setOwnSize(QSize(width(), fixedHeight));
        layoutControl();
    }
}

void AutoCombo::raiseMouseEvent(DispId id, QMouseEvent *event)
{
    // The button that went down or up; for a move, every button held (1 left, 2 right, 4 middle).
    const Qt::MouseButtons buttons = id == event::MouseMove ? event->buttons() : Qt::MouseButtons(event->button());
    const int button = (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
                       | (buttons & Qt::MiddleButton ? 4 : 0);
    // The host gets the buttons, the shift state and the position converted to twips.
    QVariantList args{button, activex::keys::shiftOf(event->modifiers()),
                      float(twips::fromPixelsX(int(event->position().x()))),
                      float(twips::fromPixelsY(int(event->position().y())))};
    raiseEvent(id, args);
}

void AutoCombo::mousePressEvent(QMouseEvent *event) { raiseMouseEvent(event::MouseDown, event); }
void AutoCombo::mouseMoveEvent(QMouseEvent *event) { raiseMouseEvent(event::MouseMove, event); }
void AutoCombo::mouseReleaseEvent(QMouseEvent *event) { raiseMouseEvent(event::MouseUp, event); }

void AutoCombo::paintEvent(QPaintEvent *event)
{
    ControlBase::paintEvent(event);
    if (m_borderStyle == 1) {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        // The rectangle is pulled in one pixel at right and bottom so the frame's last lines fall
        // inside the control.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void AutoCombo::readProperties(const PropertyBag &bag)
{
    // The defaults here match those writeProperties saves against.
    activex::olecolor::setOleColor(m_box, QPalette::Base,
                                   readSetting(bag, "BackColor", uint(activex::olecolor::WindowBackground), VarType::Color).toUInt());
    activex::olecolor::setOleColor(m_box, QPalette::Text,
                                   readSetting(bag, "ForeColor", uint(activex::olecolor::WindowText), VarType::Color).toUInt());
    m_box->setEnabled(readSetting(bag, "Enabled", true, VarType::Bool).toBool());
    // The pointer is applied without a change notice; the icon read after it then shows when the
    // pointer is custom.
    applyMousePointer(readSetting(bag, "MousePointer", 0, VarType::Int16).toInt());
    QFont flags = m_box->font();
    flags.setBold(readSetting(bag, "FontBold", false, VarType::Bool).toBool());
    flags.setItalic(readSetting(bag, "FontItalic", false, VarType::Bool).toBool());
    flags.setStrikeOut(readSetting(bag, "FontStrikethru", false, VarType::Bool).toBool());
    flags.setUnderline(readSetting(bag, "FontUnderline", false, VarType::Bool).toBool());
    m_box->setFont(flags);
    m_fontTransparent = readSetting(bag, "FontTransparent", true, VarType::Bool).toBool();
    setMouseIcon(readSetting(bag, "MouseIcon", QVariant::fromValue(QPixmap()), VarType::Picture).value<QPixmap>());
    // The font object replaces the flags read before it.
    m_box->setFont(readSetting(bag, "Font", QVariant::fromValue(site()->ambientFont()), VarType::Font).value<QFont>());
    m_backStyle = readSetting(bag, "BackStyle", 1, VarType::Int16).toInt();
    setAutoFillBackground(m_backStyle == 1);
    m_borderStyle = readSetting(bag, "BorderStyle", 0, VarType::Int16).toInt();
    // The text is set before the selection settings, so SelStart and SelLength apply to the loaded
    // text and SelText goes in over that selection.
    m_box->setProgramText(readSetting(bag, "Text", QStringLiteral("AutoXCombo"), VarType::String).toString());
    // A list that is still empty has no first item to name.
    const QString first = readSetting(bag, "List0", QString(), VarType::String).toString();
    if (m_box->count() > 0)
        m_box->setItemText(0, first);
    setSelStart(m_box, readSetting(bag, "SelStart", 0, VarType::Int32).toInt());
    setSelLength(m_box, readSetting(bag, "SelLength", 0, VarType::Int32).toInt());
    m_box->lineEdit()->insert(readSetting(bag, "SelText", QString(), VarType::String).toString());
    m_box->setLocked(readSetting(bag, "Locked", false, VarType::Bool).toBool());
    m_box->setProperty(ValidationProperty, readSetting(bag, "CausesValidation", true, VarType::Bool).toBool());
    // Loading ends with Click and DblClick enabled.
    m_autoFillOpt = readSetting(bag, "AutoFillOpt", false, VarType::Bool).toBool();
    m_clicksEnabled = true;
}

void AutoCombo::writeProperties(PropertyBag &bag)
{
    const QFont font = m_box->font();
    // Each setting is written together with its default, the same default readProperties uses.
    bag.write(QStringLiteral("BackColor"), uint(activex::olecolor::storedOleColor(m_box, QPalette::Base, activex::olecolor::WindowBackground)),
              uint(activex::olecolor::WindowBackground));
    bag.write(QStringLiteral("ForeColor"), uint(activex::olecolor::storedOleColor(m_box, QPalette::Text, activex::olecolor::WindowText)),
              uint(activex::olecolor::WindowText));
    bag.write(QStringLiteral("Enabled"), m_box->isEnabledTo(this), true);
    bag.write(QStringLiteral("Sorted"), false, true);
    bag.write(QStringLiteral("MousePointer"), mousePointer(), 0);
    bag.write(QStringLiteral("FontName"), font.family(), QString());
    bag.write(QStringLiteral("FontSize"), float(font.pointSizeF()), 0.0f);
    bag.write(QStringLiteral("FontBold"), font.bold(), false);
    bag.write(QStringLiteral("FontItalic"), font.italic(), false);
    bag.write(QStringLiteral("FontStrikethru"), font.strikeOut(), false);
    bag.write(QStringLiteral("FontUnderline"), font.underline(), false);
    bag.write(QStringLiteral("FontTransparent"), m_fontTransparent, true);
    // A picture has no equality; "none" is its default.
    if (m_mouseIcon.isNull())
        bag.remove(QStringLiteral("MouseIcon"));
    else
        bag.set(QStringLiteral("MouseIcon"), QVariant::fromValue(m_mouseIcon));
    bag.write(QStringLiteral("Font"), QVariant::fromValue(font), QVariant::fromValue(site()->ambientFont()));
    bag.write(QStringLiteral("BackStyle"), m_backStyle, 1);
    bag.write(QStringLiteral("BorderStyle"), m_borderStyle, 0);
    bag.write(QStringLiteral("Text"), m_box->currentText(), QStringLiteral("AutoXCombo"));
    bag.write(QStringLiteral("ListIndex"), m_box->currentIndex(), 0);
    // With an empty list the first item reads as empty text.
    bag.write(QStringLiteral("List") + QString::number(0), m_box->itemText(0), QString());
    bag.write(QStringLiteral("SelStart"), selStart(m_box), 0);
    bag.write(QStringLiteral("SelLength"), int(m_box->lineEdit()->selectedText().size()), 0);
    bag.write(QStringLiteral("SelText"), m_box->lineEdit()->selectedText(), QString());
    bag.write(QStringLiteral("Locked"), m_box->isLocked(), false);
    bag.write(QStringLiteral("AutoFillOpt"), m_autoFillOpt, false);
    bag.write(QStringLiteral("CausesValidation"), m_box->property(ValidationProperty).toBool(), true);
    // Saving also enables Click and DblClick.
    m_clicksEnabled = true;
}

} // namespace pq::fillcombo
