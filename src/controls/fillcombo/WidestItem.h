#pragma once

#include <QFont>

class QComboBox;

namespace pq::fillcombo {

// The width in pixels of a combo box's widest item text, kept as items are added so that
// opening a long list does not measure every item again. Removing or renaming items, or a
// new font, has the whole list measured afresh at the next call.
class WidestItem
{
public:
    explicit WidestItem(QComboBox *box);

    int width();

private:
    void measure(int first, int last);

    QComboBox *m_box;
    QFont m_font; // the font the width was measured in
    int m_width = 0;
    bool m_valid = true; // an empty list is measured
};

} // namespace pq::fillcombo
