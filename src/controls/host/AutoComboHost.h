#pragma once

#include "platform/activex/ControlHost.h"

namespace pq::controls {

// An auto-fill combo box ("ZelAutoCombo1.AutoCombo") on a form. Every call goes through the
// control's dispatch interface and throws pq::Error when the control refuses it.
//
//   auto *cmbBankName = new AutoComboHost(this, QRect(1140, 180, 4695, 315), {{"Text", ""}});
//   connect(cmbBankName, &AutoComboHost::clicked, this, &frmPayment::bankChosen);
//   cmbBankName->clear();
//   cmbBankName->addItem(name, bankId);
//   cmbBankName->goToItem(bankId);
//
// `saved` holds the box's settings as a saved form keeps them ("Text", "AutoFillOpt", ...); keys
// left out take the control's defaults, among them "Text" = "AutoXCombo". Loading them is also
// what lets the box pass clicks on to the host.
class AutoComboHost : public activex::ControlHost
{
    Q_OBJECT

public:
    explicit AutoComboHost(QWidget *parent = nullptr, const activex::PropertyBag &saved = {});
    // Placed at `twips` (left, top, width, height); the height always becomes 315 twips.
    AutoComboHost(QWidget *parent, const QRect &twips, const activex::PropertyBag &saved = {});

    void clear();
    // Appends the item with `id` (a number, or text that converts to one). A missing or
    // non-numeric id throws "Type mismatch" after the item was added, with id 0.
    void addItem(const QString &item, const QVariant &id);
    // Selects the item carrying `id` without raising any event; with no such item the last one
    // stays selected.
    void goToItem(int id);
    // Removing the selected item leaves no item selected and the text as it was.
    void removeItem(int index);
    // The id of the selected item as decimal text; throws when no item is selected. An item
    // counts as selected only while the text shown is exactly its text.
    QString id() const;
    int listIndex() const;
    void setListIndex(int index);
    int listCount() const;
    QString list(int index) const;
    void setList(int index, const QString &text);

    QString text() const; // without surrounding spaces
    void setText(const QString &text);
    QString replaceText() const;
    int selStart() const;
    void setSelStart(int start);
    int selLength() const;
    void setSelLength(int length);
    QString selText() const;
    void setSelText(const QString &text);

    // False: typing is restricted to the list, which opens at every key; true: free typing.
    bool autoFillOpt() const;
    void setAutoFillOpt(bool free);
    bool isDroppedDown() const;
    void setDroppedDown(bool open);
    // Width of the open list in pixels; never less than the box's own width.
    int dropDownWidth() const;
    void setDropDownWidth(int pixels);
    bool isLocked() const;
    void setLocked(bool locked);
    // The control's own Enabled property (QWidget::setEnabled works on the whole widget as ever).
    bool isControlEnabled() const;
    void setControlEnabled(bool enabled);
    int mousePointer() const;
    void setMousePointer(int pointer);
    // Colours as 0x00BBGGRR or system colours 0x800000nn.
    quint32 backColor() const;
    void setBackColor(quint32 color);
    quint32 foreColor() const;
    void setForeColor(quint32 color);
    QFont controlFont() const;
    void setControlFont(const QFont &font);
    void refresh();

    // Runs the key handling for a character code as if typed; gives the code that results.
    int autoComboKeyPress(int keyAscii);

signals:
    void clicked();
    void doubleClicked();
    // By-reference arguments: a handler may change them (connect directly).
    void keyDown(int &keyCode, int &shift);
    void keyPress(int &keyAscii);
    void keyUp(int &keyCode, int &shift);
    void mouseDown(int &button, int &shift, float &x, float &y);
    void mouseMove(int &button, int &shift, float &x, float &y);
    void mouseUp(int &button, int &shift, float &x, float &y);
    // The user edited the text, or the program wrote it (the completion included); choosing an
    // item by the arrows, the list or setListIndex() raises clicked() alone.
    void changed();

private:
    // Turns an event by number into the typed signal; runs inside ControlHost's guard.
    void relayEvent(activex::DispId id, QVariantList &args);
};

} // namespace pq::controls
