#include "chequebook/SizingHandles.h"

#include "platform/core/Error.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace pq::chequebook {
namespace {

// A step that fails is skipped and the next one runs.
void attempt(const std::function<void()> &step)
{
    try {
        step();
    } catch (const Error &) {
    }
}

} // namespace

void SizingHandles::attach(DesignerModel &model, DesignerItem element)
{
    model.initHandles();
    m_current = element;
    model.placeHandles(element);
}

void SizingHandles::setGrab(float x, float y)
{
    m_grabX = x;
    m_grabY = y;
}

void SizingHandles::resizeByHandle(DesignerModel &model, int index, Qt::MouseButtons buttons, float x,
                                   float y)
{
    if (buttons != Qt::LeftButton)
        return;
    // Also skips the moves a handle causes by moving under a still pointer.
    if (std::fabs(x - m_lastX) < 1 && std::fabs(y - m_lastY) < 1)
        return;
    m_lastY = y;
    m_lastX = x;
    if (!m_current)
        return;

    const DesignerItem e = *m_current;
    const TwipRect r = model.rect(e);
    // A left or top edge stops at the picture's edge: past it the element, handles and all, would
    // leave the designer and could not be pressed again (and would print off the page).
    const bool movesLeft = index == 6 || index == 7 || index == 8;
    const bool movesTop = index == 1 || index == 2 || index == 8;
    const float dX = movesLeft ? std::max(x - m_grabX, -r.left) : x - m_grabX;
    const float dY = movesTop ? std::max(y - m_grabY, -r.top) : y - m_grabY;
    switch (index) {
    case 1: attempt([&] { model.move(e, {r.left, r.top + dY, r.width, r.height - dY}); }); break;
    case 2: attempt([&] { model.move(e, {r.left, r.top + dY, r.width + dX, r.height - dY}); }); break;
    case 3: attempt([&] { model.setWidth(e, r.width + dX); }); break;
    case 4: attempt([&] { model.move(e, {r.left, r.top, r.width + dX, r.height + dY}); }); break;
    case 5: attempt([&] { model.setHeight(e, r.height + dY); }); break;
    case 6: attempt([&] { model.move(e, {r.left + dX, r.top, r.width - dX, r.height + dY}); }); break;
    case 7:
        attempt([&] { model.setLeft(e, r.left + dX); });
        attempt([&] { model.setWidth(e, r.width - dX); });
        break;
    case 8: attempt([&] { model.move(e, {r.left + dX, r.top + dY, r.width, r.height}); }); break;
    default: break;
    }
    model.placeHandles(e);
}

} // namespace pq::chequebook
