#pragma once

#include <QWidget>

namespace pq::chequebook {

// A thin blue measuring line across the designer, drawn as a small blue-and-white pattern.
class GuideLine : public QWidget
{
    Q_OBJECT
public:
    GuideLine(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
};

} // namespace pq::chequebook
