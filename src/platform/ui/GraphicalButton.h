#pragma once

#include <QToolButton>

namespace pq::ui {

// A push button whose face shows a picture with the caption under it; the picture grows with
// the button. Takes the focus when clicked, like any push button.
class GraphicalButton : public QToolButton
{
    Q_OBJECT
public:
    explicit GraphicalButton(QWidget *parent = nullptr);
    GraphicalButton(const QString &caption, QWidget *parent);

    // Face colour (the style's own until set).
    void setBackColor(const QColor &color);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPicture();
};

} // namespace pq::ui
