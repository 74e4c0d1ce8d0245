#include "chequebook/DesignerModel.h"

#include "chequebook/RulerGrid.h"
#include "platform/core/Error.h"

namespace pq::chequebook {
namespace {

using Item = DesignerItem;

// A control given a negative width or height refuses it (the code of an invalid property value).
void refuseNegative(float size)
{
    if (size < 0)
        throw Error(QStringLiteral("Invalid property value: a width or height cannot be negative."), 380);
}

// Where the form designer left each control.
constexpr std::array<TwipRect, DesignerItemCount> DesignPlaces{{
    {0, 0, 10410, 3435},          // Picture
    {10380, 0, 45, 3495},         // RightBar
    {0, 3480, 10395, 45},         // BottomBar
    {10620, -6360, 50, 15105},    // VerticalGuide
    {-4980, 4380, 20655, 50},     // HorizontalGuide
    {9120, 4980, 1635, 255},      // Readout
    {1020, 105, 945, 270},        // Payes
    {9120, 120, 1110, 255},       // Date
    {1020, 480, 7695, 255},       // Pay1
    {1020, 840, 9315, 255},       // Pay2
    {9420, 1140, 765, 255},       // Barrer
    {1020, 1380, 7035, 255},      // Rupees1
    {1020, 1740, 6615, 255},      // Rupees2
    {9120, 1560, 1095, 285},      // Amount
    {1020, 2640, 1515, 285},      // AccountNo
    {1020, 2040, 1545, 270},      // NonNegotiable
    {1020, 2340, 1725, 270},      // NotOver
    {7800, 2340, 2175, 285},      // For
    {7800, 2880, 1215, 285},      // Signature
    {600, 480, 435, 255},         // PayPre
    {180, 1440, 795, 195},        // RupeesPre
    {8640, 1560, 435, 285},       // CurrSign
    {7680, 1740, 1095, 285},      // Issue
}};

// The guide lines' far ends after a refresh: each still crosses the whole area.
constexpr float VerticalGuideTop = -2280;
constexpr float HorizontalGuideLeft = -660;
// Gap between the currency sign box and the amount.
constexpr float CurrencySignGap = 20;

} // namespace

DesignerModel::DesignerModel()
    : m_rects(DesignPlaces)
    , m_handles{TwipRect{0, 0, HandleSize, HandleSize}}
    , m_handleVisible{false}
{
}

bool DesignerModel::isElement(DesignerItem item)
{
    return item >= Item::Payes && item <= Item::Signature;
}

bool DesignerModel::isBarOrGuide(DesignerItem item)
{
    return item == Item::RightBar || item == Item::BottomBar || item == Item::VerticalGuide
        || item == Item::HorizontalGuide;
}

DesignerItem DesignerModel::element(LayoutItem item)
{
    return DesignerItem(int(Item::Payes) + int(item));
}

LayoutItem DesignerModel::layoutItem(DesignerItem element)
{
    Q_ASSERT(isElement(element));
    return LayoutItem(int(element) - int(Item::Payes));
}

void DesignerModel::setLeft(DesignerItem item, float left)
{
    at(item).left = left;
}

void DesignerModel::setTop(DesignerItem item, float top)
{
    at(item).top = top;
}

void DesignerModel::setWidth(DesignerItem item, float width)
{
    refuseNegative(width);
    at(item).width = width;
}

void DesignerModel::setHeight(DesignerItem item, float height)
{
    refuseNegative(height);
    at(item).height = height;
}

void DesignerModel::move(DesignerItem item, const TwipRect &rect)
{
    refuseNegative(rect.width);
    refuseNegative(rect.height);
    at(item) = rect;
}

void DesignerModel::refreshCheque()
{
    TwipRect &payPre = at(Item::PayPre);
    payPre.left = rect(Item::Pay1).left - payPre.width;
    payPre.top = rect(Item::Pay1).top;

    TwipRect &rupeesPre = at(Item::RupeesPre);
    rupeesPre.left = rect(Item::Rupees1).left - rupeesPre.width;
    rupeesPre.top = rect(Item::Rupees1).top;

    at(Item::Issue).top = rect(Item::Rupees2).top;

    TwipRect &currSign = at(Item::CurrSign);
    currSign.top = rect(Item::Amount).top;
    currSign.left = rect(Item::Amount).left - currSign.width - CurrencySignGap;

    // The bars give the cheque its size; a bar at a negative place stops the refresh here.
    at(Item::BottomBar).left = 0;
    setHeight(Item::Picture, rect(Item::BottomBar).top);
    at(Item::RightBar).top = 0;
    setWidth(Item::Picture, rect(Item::RightBar).left);
    setHeight(Item::RightBar, rect(Item::Picture).height);
    setWidth(Item::BottomBar, rect(Item::Picture).width);

    at(Item::VerticalGuide).top = VerticalGuideTop;
    at(Item::HorizontalGuide).left = HorizontalGuideLeft;

    const qint16 x = RulerGrid::markAt(rect(Item::VerticalGuide).left);
    at(Item::VerticalGuide).left = float(x * RulerGrid::Step);
    const qint16 y = RulerGrid::markAt(rect(Item::HorizontalGuide).top);
    at(Item::HorizontalGuide).top = float(y * RulerGrid::Step);

    m_readout = RulerGrid::readout(x, y);
}

void DesignerModel::startGuidesAtEdges()
{
    at(Item::VerticalGuide).top = 0;
    at(Item::HorizontalGuide).left = 0;
}

bool DesignerModel::drop(DesignerItem source, std::optional<DesignerItem> target, float x, float y,
                         float dragX, float dragY)
{
    Q_ASSERT(isBarOrGuide(source));
    if (target && *target != Item::Picture && !isBarOrGuide(*target))
        return false;

    if (target) {
        // In designer coordinates: the target's own place plus the pointer within it.
        x += rect(*target).left;
        y += rect(*target).top;
    }
    const bool guide = source == Item::VerticalGuide || source == Item::HorizontalGuide;
    if (!target && guide) {
        // Outside the picture a guide goes to the cheque's bottom edge, keeping its left.
        setTop(source, rect(Item::Picture).height - rect(source).height);
    } else {
        // The point that was grabbed lands under the pointer.
        setLeft(source, x - dragX);
        setTop(source, y - dragY);
    }
    refreshCheque();
    return true;
}

void DesignerModel::initHandles()
{
    m_handleVisible[0] = false;
    for (int i = 1; i <= HandleCount; ++i) {
        if (i == loadedHandles()) {
            m_handles.push_back(m_handles[0]);
            m_handleVisible.push_back(false);
        }
        m_handleVisible[size_t(i)] = false;
    }
}

void DesignerModel::placeHandles(DesignerItem element)
{
    const TwipRect &e = rect(element);
    const float h = m_handles[0].width;
    const float midX = e.left + e.width / 2 - h / 2;
    const float midY = e.top + e.height / 2 - h / 2;
    const std::array<std::pair<float, float>, HandleCount> places{{
        {midX, e.top - h},
        {e.right(), e.top - h},
        {e.right(), midY},
        {e.right(), e.bottom()},
        {midX, e.bottom()},
        {e.left - h, e.bottom()},
        {e.left - h, midY},
        {midX, midY},
    }};
    for (int i = 1; i <= HandleCount && i < loadedHandles(); ++i) {
        m_handleVisible[size_t(i)] = true;
        TwipRect &handle = m_handles[size_t(i)];
        handle.left = places[size_t(i - 1)].first;
        handle.top = places[size_t(i - 1)].second;
    }
}

} // namespace pq::chequebook
