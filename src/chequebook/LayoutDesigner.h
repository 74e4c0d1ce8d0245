#pragma once

#include "chequebook/DesignerModel.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QRubberBand;

namespace pq::db {
class Recordset;
}

namespace pq::chequebook {

class SizingHandles;

// The designer area: a cheque picture with an element for every printed item laid over it, two
// black bars that set the cheque's size, two blue guide lines read out in ruler units, and the
// sizing handles. Bars and guide lines are dragged and dropped with the grab offset kept; elements
// are moved and sized by their handles. Nothing reacts to the mouse while the area is disabled.
//
// Failures of its own handlers (a drop, a handle, a refresh) are reported through failed().
class LayoutDesigner : public QFrame
{
    Q_OBJECT
public:
    // handles: the sizing handles' state, which outlives the designer.
    LayoutDesigner(SizingHandles &handles, QWidget *parent = nullptr);
    ~LayoutDesigner() override;

    const DesignerModel &model() const { return m_model; }
    QWidget *widget(DesignerItem item) const { return m_widgets[size_t(item)]; }
    // Sizing handle 1 to 8 once loaded (0: the hidden template); nullptr before.
    QWidget *handleWidget(int index) const;
    QLabel *dateLabel() const;
    QLineEdit *forBox() const;
    QLineEdit *signatureBox() const;
    QLineEdit *accountNoBox() const;

    // Re-derives companions, cheque size, bars and guides; a failure is reported, not thrown.
    void refreshCheque();
    // A new bank's layout (no refresh).
    void clearLayout();
    // The current row's layout numbers, column by column (no refresh). Throws at the first column
    // that cannot be loaded; what was loaded before it stays shown.
    void loadLayout(const db::Recordset &row);
    // The layout numbers into the current row, which is not written.
    void storeLayout(db::Recordset &row) const;
    // Lets the guide lines start at the area's edges until the next refresh.
    void startGuidesAtEdges();
    // Ends a drag still under way, as if it had never started: a bar or guide line stays where it
    // was, an element held by a handle goes back to where it was pressed. Also done whenever the
    // area is disabled, so no way out of an entry leaves a drag behind.
    void cancelDrag();

signals:
    void failed(const QString &description);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createWidgets();
    QLabel *addLabel(DesignerItem item, const char *name, const QString &caption);
    QLineEdit *addTextBox(DesignerItem item, const char *name, const QString &text, const QString &readName);
    void addWidget(DesignerItem item, QWidget *widget, const char *name);
    void ensureHandleWidgets();
    void fitText(DesignerItem item);
    // Places every widget where the model has it.
    void sync();
    void report(const std::function<void()> &step);

    bool elementPressed(DesignerItem element, QEvent *event);
    bool barOrGuideEvent(DesignerItem item, QWidget *widget, QEvent *event);
    bool handleEvent(int index, QEvent *event);
    void beginDrag(DesignerItem item, QWidget *widget, const QPointF &pointer);
    void dragTo(const QPointF &global);
    void finishDrag(const QPointF &global);

    SizingHandles &m_handles;
    DesignerModel m_model;
    std::array<QWidget *, DesignerItemCount> m_widgets{};
    QHash<QObject *, DesignerItem> m_itemOf;
    std::vector<QWidget *> m_handleWidgets; // 0 is the template

    // The drag of a bar or guide line under way.
    std::optional<DesignerItem> m_dragged;
    float m_dragX = 0; // grab offset in twips
    float m_dragY = 0;
    QPoint m_grabPixels;
    QPointer<QRubberBand> m_outline;
    // The element held by a sizing handle, and where it was when the handle was pressed.
    std::optional<std::pair<DesignerItem, TwipRect>> m_held;
};

} // namespace pq::chequebook
