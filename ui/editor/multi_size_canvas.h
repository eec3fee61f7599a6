#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

#include "icon/icon_model.h"
#include "ui/editor/tools/tool.h"

namespace pexor {

// The zooms the canvas steps through, nearest neighbour from 1x to 32x.
inline constexpr int kCanvasZooms[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};
// The next zoom in or out from `zoom` (steps > 0 in, < 0 out), held to the list.
int steppedZoom(int zoom, int steps);
// The zoom a size opens at: the largest that keeps it within about 512 pixels.
int openingZoom(int side);
// The pixel under a point of the canvas at a zoom (may lie outside the size).
PixelPoint pixelAt(double x, double y, int zoom);
// The largest zoom of the list that shows all of a size in `room` (at least 1x).
int fittingZoom(int side, QSize room);
// The zoom from which a grid is drawn between the pixels.
inline constexpr int kGridZoom = 4;
// What the canvas shows of a size at a zoom on a display of `ratio` device
// pixels to a pixel: an image of device pixels (its device pixel ratio set),
// each icon pixel a block of whole device pixels over a checkerboard, grid
// lines one device pixel wide (unless `grid` is false). `area` (in the
// canvas's own pixels; null: all of it) limits the image to the part that
// is shown.
QImage canvasImage(const IconSize& size, int zoom, double ratio, QRect area = {}, bool grid = true);

// The canvas ("画布"): one size at a zoom over a checkerboard, with a grid
// between the pixels from 4x on, drawn in device pixels so that it stays
// sharp on a display that scales. It reads the size it is given at each
// paint and reports the pointer in pixels of the size; it changes nothing.
// A stroke is of the left button or the right one (secondStroke). Tab
// reaches it; it then shows a keyboard cursor on the pixel grid, which the
// arrows move and its accessible description tells ("x 3, y 5: #rrggbb").
class MultiSizeCanvas : public QWidget {
    Q_OBJECT
public:
    explicit MultiSizeCanvas(QWidget* parent);

    void setSize(const IconSize* size);
    // The selection it outlines and whose floating pixels it shows over the
    // size, read at each paint.
    void setSelection(const PixelSelection* selection) { selection_ = selection; }
    int zoom() const { return zoom_; }
    void setZoom(int zoom);
    bool gridShown() const { return grid_; }
    void setGridShown(bool shown);
    // While set (Space held), the left button drags the view instead of
    // painting.
    void setPanning(bool panning);
    // Whether the stroke under way is the right button's.
    bool secondStroke() const { return second_; }
    PixelPoint cursorPixel() const { return cursor_; }
    // Puts the keyboard cursor on a pixel, held to the size.
    void setCursorPixel(PixelPoint at);
    // Tells the cursor's pixel as it is (after a paint changes it).
    void describeCursor();

    std::function<void(PixelPoint)> pressed;
    std::function<void(PixelPoint)> moved;
    std::function<void(PixelPoint)> released;
    // Ctrl + wheel, at a point of the canvas.
    std::function<void(int steps, QPointF at)> zoomAsked;
    // A drag of the view by the middle button, or the left one while
    // panning: how far the pointer went on the screen since the last report.
    std::function<void(QPoint by)> panned;
    // The keyboard cursor moved.
    std::function<void(PixelPoint)> cursorMoved;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void resizeToSize();
    const IconSize* size_ = nullptr;
    const PixelSelection* selection_ = nullptr;
    int zoom_ = 1;
    bool grid_ = true;
    bool down_ = false;
    bool panning_ = false;
    bool second_ = false;
    PixelPoint cursor_;
    // The pointer on the screen during a drag of the view; none otherwise.
    std::optional<QPointF> panFrom_;
};

}  // namespace pexor
