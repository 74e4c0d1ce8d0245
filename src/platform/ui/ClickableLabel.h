#pragma once

#include <QLabel>

namespace pq::ui {

// A label that reports a click of the left mouse button on it.
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace pq::ui
