#pragma once

namespace pq::chequebook {

// A control's place in its container, in twips, single precision as the layout stores it.
struct TwipRect
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    float right() const { return left + width; }
    float bottom() const { return top + height; }
    friend bool operator==(const TwipRect &, const TwipRect &) = default;
};

} // namespace pq::chequebook
