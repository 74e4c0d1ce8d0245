#pragma once

#include <QPixmap>
#include <QWidget>

namespace pq::chequebook {

// The picture of a blank cheque leaf, stretched to the widget's size, with a single border.
class ChequePicture : public QWidget
{
    Q_OBJECT
public:
    explicit ChequePicture(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_cache; // the artwork at the last painted size
};

} // namespace pq::chequebook
