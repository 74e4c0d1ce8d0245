#pragma once

#include "chequebook/DesignerModel.h"

#include <Qt>
#include <optional>

namespace pq::chequebook {

// The sizing handles' behaviour: which element they belong to and how dragging handle 1 to 8
// changes it. One set of state for the whole run (like the program's other modules): the grab
// point and the last pointer position acted on are never reset.
//
// Pointer positions are in the pressed handle's own pixels while the element is in twips, and an
// offset is applied as that many twips: an edge moves one twip per pixel of distance from the
// grab point per mouse move, so it follows the pointer gradually as further moves arrive.
class SizingHandles
{
public:
    // Selects element and puts the handles around it (loading them the first time).
    void attach(DesignerModel &model, DesignerItem element);
    // The pointer's place inside a handle as it is pressed.
    void setGrab(float x, float y);
    // A mouse move over handle index (1 to 8) to x, y with buttons held: only with the left button
    // alone, and only once the pointer has moved by a pixel or more since the last step. A change
    // that would make the element's size negative is refused (whole, when done as one move);
    // handle 7 moves the left edge even when the width that follows is refused. The left and top
    // edges stop at 0.
    void resizeByHandle(DesignerModel &model, int index, Qt::MouseButtons buttons, float x, float y);

    std::optional<DesignerItem> currentElement() const { return m_current; }

private:
    std::optional<DesignerItem> m_current;
    float m_grabX = 0;
    float m_grabY = 0;
    float m_lastX = 0;
    float m_lastY = 0;
};

} // namespace pq::chequebook
