#pragma once

#include "platform/activex/ControlBase.h"

#include <QPixmap>

class QComboBox;

namespace pq::fillcombo {

class ComboBox;

// The auto-fill combo box: a drop-down combo box with a numeric id beside every item,
// completion while typing (restricted to the list, or free), Enter-to-next, a list widened to
// its widest item when it opens, and trimmed reading.
class AutoCombo : public activex::ControlBase
{
    Q_OBJECT

public:
    explicit AutoCombo(activex::ControlSite *site);

protected:
    void readProperties(const activex::PropertyBag &bag) override;
    void writeProperties(activex::PropertyBag &bag) override;
    void layoutControl() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildInterface();
    void buildFontInterface();
    void buildListInterface();

    // The completion step on `box`; gives the character code to pass on.
    int autoFill(int ki, QComboBox *box);
    // What a typed character goes through: completion, the host's KeyPress, Enter and Tab.
    int handleKey(int keyAscii);
    void fitDropDownWidth();

    void setDropDown(bool open);
    int mousePointer() const;
    void applyMousePointer(int pointer);
    void setMousePointer(int pointer);
    void setMouseIcon(const QPixmap &icon);
    void setDropDownWidth(int pixels);
    void setComboDropDownWidth(QComboBox *box, int pixels);
    void setListIndex(int index);
    QString id() const;
    void addItem(const QString &item, const QVariant &id);
    void goToItem(int id);
    void removeItem(int index);
    // A program's write of the text (the host's, or the completion step's): raises Change.
    void writeText(const QString &text);
    void raiseMouseEvent(activex::DispId id, QMouseEvent *event);

    ComboBox *m_box;
    bool m_autoFillOpt = false;
    bool m_clicksEnabled = false;
    bool m_fontTransparent = true;
    int m_backStyle = 1;
    int m_borderStyle = 0;
    QPixmap m_mouseIcon;
};

} // namespace pq::fillcombo
