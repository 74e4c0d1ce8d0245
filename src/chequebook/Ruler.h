#pragma once

#include <QWidget>

namespace pq::chequebook {

// A ruler beside the layout designer: a mark every RulerGrid::Step twips and a longer, numbered
// mark every RulerGrid::NumberedEvery marks, mark 0 at zeroAt twips from the ruler's start (the
// designer area's edge).
class Ruler : public QWidget
{
    Q_OBJECT
public:
    Ruler(Qt::Orientation orientation, double zeroAt, QWidget *parent = nullptr);

    // Pixel offset of mark n along the ruler.
    int markPixel(int mark) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    double m_zeroAt;
};

} // namespace pq::chequebook
