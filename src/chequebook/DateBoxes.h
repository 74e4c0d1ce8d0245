#pragma once

#include <QWidget>

namespace pq::chequebook {

// The eight boxes of a boxed date, drawn over the designer's date element; the mouse passes
// through to the element.
class DateBoxes final : public QWidget
{
public:
    explicit DateBoxes(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pq::chequebook
