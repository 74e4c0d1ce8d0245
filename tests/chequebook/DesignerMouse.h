#pragma once

// The pointer as a user moves it over the layout designer: presses, moves and releases go through
// the window system, so the widget under the pointer receives the press and keeps the mouse until
// the release, as on a real screen. Include before anything that includes QtTest.

#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "chequebook/LayoutDesigner.h"
#include "platform/ui/Twips.h"

namespace designer_mouse {

using pq::chequebook::DesignerItem;
using pq::chequebook::LayoutDesigner;
using pq::chequebook::TwipRect;

// Tests run at 288 DPI: 5 twips a pixel, so a drop can land on any multiple of 5 twips. The
// offscreen screen is made large enough for the whole form at that scale. Call before the
// application object exists.
inline void useFinePixelGrid()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return;
    static QTemporaryDir folder;
    QFile config(folder.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly))
        qFatal("cannot write the screen settings");
    config.write(R"({"screens": [{"name": "fine", "x": 0, "y": 0, "width": 4000, "height": 3000,
                                 "logicalDpi": 288}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

// A point of the designer area given in twips, as a pixel of the designer widget.
inline QPoint pixelAt(double x, double y)
{
    return {pq::twips::toPixelsX(x), pq::twips::toPixelsY(y)};
}

inline QRect pixelRect(const TwipRect &r)
{
    return {pq::twips::toPixelsX(r.left), pq::twips::toPixelsY(r.top), pq::twips::toPixelsX(r.width),
            pq::twips::toPixelsY(r.height)};
}

// Where a point inside widget lies on the designer.
inline QPoint onDesigner(const LayoutDesigner *designer, const QWidget *widget, QPoint local)
{
    return widget->mapTo(designer, local);
}

// Presses button on widget at local, moves the pointer in a few steps to target (a pixel of the
// designer) and releases it there.
inline void drag(LayoutDesigner *designer, QWidget *widget, QPoint local, QPoint target,
                 Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint start = onDesigner(designer, widget, local);
    QTest::mousePress(designer, button, {}, start);
    for (int step = 1; step <= 3; ++step)
        QTest::mouseMove(designer, start + (target - start) * step / 3);
    QTest::mouseRelease(designer, button, {}, target);
}

// Drags sizing handle index, grabbed at its centre, by delta pixels and releases it: one mouse
// move, so the element changes once by delta in twips.
inline void dragHandle(LayoutDesigner *designer, int index, QPoint delta, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget *handle = designer->handleWidget(index);
    QVERIFY(handle && handle->isVisible());
    const QPoint start = onDesigner(designer, handle, handle->rect().center());
    QTest::mousePress(designer, button, {}, start);
    QTest::mouseMove(designer, start + delta);
    QTest::mouseRelease(designer, button, {}, start + delta);
}

// Drags handle index until the element's edge given by edge(rect) reaches target twips, the way a
// user keeps moving the pointer while the edge follows: every move acts on the pointer's distance
// from the grab point inside the handle as it now stands, one twip per pixel, at most limit pixels
// at a time.
template<typename Edge>
void dragHandleUntil(LayoutDesigner *designer, DesignerItem element, int index, Qt::Orientation axis, Edge edge,
                     float target, int limit = 300)
{
    QWidget *handle = designer->handleWidget(index);
    QVERIFY(handle && handle->isVisible());
    const QPoint grab = handle->rect().center();
    QPoint pointer = onDesigner(designer, handle, grab);
    QTest::mousePress(designer, Qt::LeftButton, {}, pointer);
    int last = 0;
    for (int step = 0; step < 100 && edge(designer->model().rect(element)) != target; ++step) {
        const float remaining = target - edge(designer->model().rect(element));
        int pixels = int(std::clamp(remaining, float(-limit), float(limit)));
        // The same place inside the handle as last time is not acted on: the hand wavers by one.
        if (pixels == last)
            pixels -= pixels > 0 ? 1 : -1;
        last = pixels;
        // From the grab point as the handle now stands.
        const QPoint offset = axis == Qt::Horizontal ? QPoint(pixels, 0) : QPoint(0, pixels);
        pointer = onDesigner(designer, handle, grab + offset);
        QTest::mouseMove(designer, pointer);
    }
    QTest::mouseRelease(designer, Qt::LeftButton, {}, pointer);
    QCOMPARE(edge(designer->model().rect(element)), target);
}

} // namespace designer_mouse
