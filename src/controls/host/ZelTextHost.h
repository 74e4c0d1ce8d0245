#pragma once

#include "platform/activex/ControlHost.h"

namespace pq::controls {

// A formatted text box ("ZelTextBox1.ZelText") on a form. Every call goes through the control's
// dispatch interface and throws pq::Error when the control refuses it.
//
//   auto *txtAmount = new ZelTextHost(this, QRect(8520, 1620, 1575, 315),
//                                     {{"IsNumeric", true}, {"Alignment", 1}, {"DecimalPlaces", 2}, {"Text", "0"}});
//   connect(txtAmount, &ZelTextHost::changed, this, &frmPayment::txtAmount_Change);
//
// `saved` holds the box's settings as a saved form keeps them (keys "Text", "IsTrim", ...);
// keys left out take the control's defaults, among them "Text" = "Text1" and "IsTrim" = True.
class ZelTextHost : public activex::ControlHost
{
    Q_OBJECT

public:
    explicit ZelTextHost(QWidget *parent = nullptr, const activex::PropertyBag &saved = {});
    // Placed at `twips` (left, top, width, height).
    ZelTextHost(QWidget *parent, const QRect &twips, const activex::PropertyBag &saved = {});

    QString text() const;
    void setText(const QString &text);
    QString replaceText() const;

    bool isNumeric() const;
    void setNumeric(bool numeric);
    bool isTrim() const;
    void setTrim(bool trim);
    int decimalPlaces() const;
    void setDecimalPlaces(int places);
    int changeCase() const;
    void setChangeCase(int value);
    bool allowNegative() const;
    void setAllowNegative(bool allow);

    // 0 left, 1 right, 2 centre.
    int alignment() const;
    void setAlignment(int alignment);
    // 0 flat, 1 three-dimensional.
    int appearance() const;
    void setAppearance(int appearance);
    bool isLocked() const;
    void setLocked(bool locked);
    // 0 means no limit.
    int maxLength() const;
    void setMaxLength(int length);
    QString passwordChar() const;
    void setPasswordChar(const QString &passwordChar);
    // The control's own Enabled property (QWidget::setEnabled works on the whole widget as ever).
    bool isControlEnabled() const;
    void setControlEnabled(bool enabled);
    // Colours as 0x00BBGGRR or system colours 0x800000nn.
    quint32 backColor() const;
    void setBackColor(quint32 color);
    quint32 foreColor() const;
    void setForeColor(quint32 color);
    QFont controlFont() const;
    void setControlFont(const QFont &font);

    QString upperCaseFirstLetter(const QString &oldString);

signals:
    // The text changed (typed, deleted, pasted), or the program wrote it, even unchanged.
    void changed();
    // Before an edit of the user's stands: text is the whole text it would leave. cancel comes in
    // true when a numeric box's own rule refuses it; as the handler leaves it, it refuses the edit.
    void validate(const QString &text, bool &cancel);
    // An edit of the user's was refused, once the key or paste is done: to say why.
    void refused(const QString &text);

private:
    // Turns an event by number into the typed signal; runs inside ControlHost's guard.
    void relayEvent(activex::DispId id, QVariantList &args);
};

} // namespace pq::controls
