#pragma once

#include "platform/activex/ControlBase.h"

namespace pq::masktext {

class TextBox;

// The formatted text box: one text box with Enter-to-next, an optional numeric mode, select-all
// on focus, trimmed reading and an apostrophe-doubled copy of the text for queries.
class ZelText : public activex::ControlBase
{
    Q_OBJECT

public:
    explicit ZelText(activex::ControlSite *site);

protected:
    void readProperties(const activex::PropertyBag &bag) override;
    void writeProperties(activex::PropertyBag &bag) override;
    void layoutControl() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildInterface();
    int filterKey(int code);
    bool acceptsEdit(const QString &text);
    void onTextChanged();

    int alignment() const;
    void setAlignment(int value);
    void setMaxLength(int value);
    void setText(const QString &value);
    QString passwordChar() const;
    void setPasswordChar(const QString &value);
    QString text() const;

    TextBox *m_textBox;
    bool m_isNumeric = false;
    bool m_isTrim = false;
    qint16 m_decimalPlaces = 0;
    qint16 m_changeCase = 0;
    bool m_allowNegative = false;
};

} // namespace pq::masktext
