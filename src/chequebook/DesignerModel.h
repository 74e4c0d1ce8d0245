#pragma once

#include "chequebook/ChequeLayout.h"
#include "chequebook/TwipRect.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace pq::chequebook {

// The controls of the layout designer area, in twips from its top-left corner (where the cheque
// picture starts).
enum class DesignerItem {
    Picture,         // the cheque leaf; its size is the cheque's size
    RightBar,        // right-hand boundary bar: its left edge is the cheque's width
    BottomBar,       // bottom boundary bar: its top edge is the cheque's height
    VerticalGuide,   // blue guide lines, read out in ruler units
    HorizontalGuide,
    Readout,
    // Elements, one per printed item, in LayoutItem order.
    Payes,
    Date,
    Pay1,
    Pay2,
    Barrer,
    Rupees1,
    Rupees2,
    Amount,
    AccountNo, // hidden
    NonNegotiable,
    NotOver,
    For,
    Signature,
    // Companions: they follow an element at each refresh.
    PayPre,
    RupeesPre,
    CurrSign, // hidden
    Issue,    // hidden
};
inline constexpr int DesignerItemCount = int(DesignerItem::Issue) + 1;

// Geometry and rules of the layout designer, without widgets: what a refresh derives, where a
// dragged bar or guide lands, where the sizing handles stand. Sizes refuse to go negative, the
// way a control refuses such a value: the setter throws and the control keeps its size.
class DesignerModel
{
public:
    static constexpr float HandleSize = 90;
    static constexpr int HandleCount = 8; // handles 1 to 8; 0 is the hidden template

    // Every control at its design place; no handles loaded.
    DesignerModel();

    static bool isElement(DesignerItem item);
    static bool isBarOrGuide(DesignerItem item);
    static DesignerItem element(LayoutItem item);
    // For an element only.
    static LayoutItem layoutItem(DesignerItem element);

    const TwipRect &rect(DesignerItem item) const { return m_rects[size_t(item)]; }
    void setLeft(DesignerItem item, float left);
    void setTop(DesignerItem item, float top);
    void setWidth(DesignerItem item, float width);
    void setHeight(DesignerItem item, float height);
    // Moves and sizes in one step: a negative size refuses the whole change.
    void move(DesignerItem item, const TwipRect &rect);

    // The guide lines' readout, "x:n y:m".
    const QString &readout() const { return m_readout; }

    // Re-derives what follows from the elements and the bars: the companions' places, the cheque
    // picture's size from the bars, the bars' lengths, the guide lines' far ends and their snap to
    // the ruler grid, and the readout. Throws at the step that fails (a bar at a negative place),
    // the steps before it staying done.
    void refreshCheque();
    // Lets the guide lines start at the area's top and left edges until the next refresh.
    void startGuidesAtEdges();

    // A bar or guide line dragged with the grab offset (dragX, dragY) and dropped at (x, y)
    // relative to target, or relative to the designer area itself when there is no target. Moves
    // the item and refreshes when the target takes the drop (the picture, a bar or guide line, the
    // area); returns false and changes nothing when it does not.
    bool drop(DesignerItem source, std::optional<DesignerItem> target, float x, float y, float dragX,
              float dragY);

    // Sizing handles: members 1 to HandleCount are loaded the first time, then reused.
    int loadedHandles() const { return int(m_handles.size()); }
    const TwipRect &handle(int index) const { return m_handles[size_t(index)]; }
    bool isHandleVisible(int index) const { return m_handleVisible[size_t(index)]; }
    // Loads the handles not loaded yet and hides them all.
    void initHandles();
    // Shows the handles around element: 1 above the top edge's middle, then clockwise to 7 left of
    // the left edge's middle, 8 in the centre.
    void placeHandles(DesignerItem element);

private:
    TwipRect &at(DesignerItem item) { return m_rects[size_t(item)]; }

    std::array<TwipRect, DesignerItemCount> m_rects;
    QString m_readout;
    std::vector<TwipRect> m_handles;
    std::vector<bool> m_handleVisible;
};

} // namespace pq::chequebook
