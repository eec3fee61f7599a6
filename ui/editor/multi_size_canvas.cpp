/*
 * Shows one IconSize enlarged by a zoom factor from kCanvasZooms, over a checkerboard, with an
 * optional grid, the active selection's outline and, while focused, a keyboard cursor. Mouse input
 * becomes pixel coordinates passed to the pressed, moved and released callbacks; a middle-button
 * drag, or a left-button drag while panning is on, reports pixel offsets through panned instead.
 * Ctrl+wheel asks for a zoom step through zoomAsked, and arrow keys move the cursor, reported
 * through cursorMoved. The zoom helpers use binary searches and take kCanvasZooms to be in
 * ascending order.
 */
#include "ui/editor/multi_size_canvas.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "ui/editor/colour_panel.h"

namespace pexor {

// Only the sign of steps counts: up gives the next zoom above, down the next below, each held at
// the table's ends. For a table of 1, 2, 4, 8, a zoom of 3 steps up to 4 and down to 2.
int steppedZoom(int zoom, int steps) {
    const int* first = std::begin(kCanvasZooms);
    const int* last = std::end(kCanvasZooms);
    if (steps > 0) {
        const int* next = std::upper_bound(first, last, zoom);
        return next == last ? *(last - 1) : *next;
    }
    if (steps < 0) {
        const int* at = std::lower_bound(first, last, zoom);
        return at == first ? *first : *(at - 1);
    }
    return zoom;
}

// The largest zoom that keeps the image within 512 pixels a side, or the smallest zoom if none
// does. With zooms of 8 and 16, side 48 gives 8, since 48 * 16 = 768.
int openingZoom(int side) {
    int zoom = kCanvasZooms[0];
    for (int z : kCanvasZooms)
        if (side * z <= 512) zoom = z;
    return zoom;
}

// As openingZoom, but the limit is the smaller side of the room given.
int fittingZoom(int side, QSize room) {
    int zoom = kCanvasZooms[0];
    for (int z : kCanvasZooms)
        if (side * z <= std::min(room.width(), room.height())) zoom = z;
    return zoom;
}

// floor rather than truncation, so a drag past the left or top edge gives negative pixels: x = -3
// at zoom 8 is -1, not 0.
PixelPoint pixelAt(double x, double y, int zoom) {
    return {int(std::floor(x / zoom)), int(std::floor(y / zoom))};
}

MultiSizeCanvas::MultiSizeCanvas(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("画布"));
    setObjectName(QStringLiteral("画布"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    // A click gives it the focus, so that Space then drags the view rather
    // than pressing the button clicked before; Tab reaches it for the
    // keyboard cursor.
    setFocusPolicy(Qt::StrongFocus);
}

void MultiSizeCanvas::setGridShown(bool shown) {
    grid_ = shown;
    update();
}

void MultiSizeCanvas::setPanning(bool panning) {
    panning_ = panning;
    // Turning panning off ends a view drag in progress; the hand cursor shows while panning is on
    // or a drag goes on.
    if (!panning_ && !down_) panFrom_.reset();
    setCursor(panning_ || panFrom_ ? Qt::OpenHandCursor : Qt::CrossCursor);
}

void MultiSizeCanvas::setSize(const IconSize* size) {
    size_ = size;
    resizeToSize();
    // Clamps the old cursor into the new side: (40, 5) becomes (31, 5) on a 32 size.
    setCursorPixel(cursor_);
    update();
}

void MultiSizeCanvas::setCursorPixel(PixelPoint at) {
    // Without a size the cursor is pinned to (0, 0); the max keeps the upper bound at zero or
    // above for a side of 0.
    const int last = size_ != nullptr ? size_->side - 1 : 0;
    const PixelPoint held{std::clamp(at.x, 0, std::max(0, last)),
                          std::clamp(at.y, 0, std::max(0, last))};
    // Repaint and cursorMoved happen only on a real move, but the description is refreshed on
    // every call, since the pixel under the cursor may have changed.
    const bool movedTo = !(held == cursor_);
    cursor_ = held;
    describeCursor();
    if (movedTo) {
        update();
        if (cursorMoved) cursorMoved(cursor_);
    }
}

void MultiSizeCanvas::describeCursor() {
    QString text;
    if (size_ != nullptr && size_->valid() && cursor_.x < size_->side && cursor_.y < size_->side) {
        // A masked pixel reads as colour 0, as canvasImage treats it.
        const std::uint32_t colour =
            size_->maskAt(cursor_.x, cursor_.y) != 0 ? 0 : size_->at(cursor_.x, cursor_.y);
        text =
            QStringLiteral("x %1, y %2: %3").arg(cursor_.x).arg(cursor_.y).arg(colourName(colour));
    }
    // Set only on change, so unchanged text causes no accessibility update.
    if (accessibleDescription() != text) setAccessibleDescription(text);
}

void MultiSizeCanvas::keyPressEvent(QKeyEvent* event) {
    PixelPoint to = cursor_;
    switch (event->key()) {
        case Qt::Key_Left:
            --to.x;
            break;
        case Qt::Key_Right:
            ++to.x;
            break;
        case Qt::Key_Up:
            --to.y;
            break;
        case Qt::Key_Down:
            ++to.y;
            break;
        default:
            // Keys other than arrows go to QWidget, which lets the parent handle them.
            QWidget::keyPressEvent(event);
            return;
    }
    setCursorPixel(to);
    event->accept();
}

void MultiSizeCanvas::focusInEvent(QFocusEvent* event) {
    // The keyboard cursor is drawn only while focused, so focus changes repaint.
    update();
    QWidget::focusInEvent(event);
}

void MultiSizeCanvas::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void MultiSizeCanvas::setZoom(int zoom) {
    zoom_ = std::clamp(zoom, kCanvasZooms[0], *(std::end(kCanvasZooms) - 1));
    resizeToSize();
    update();
}

void MultiSizeCanvas::resizeToSize() {
    const int side = size_ != nullptr ? size_->side : 0;
    // Widget size in logical pixels; 0 x 0 while no size is set.
    setFixedSize(side * zoom_, side * zoom_);
}

// The image is made at the display's own resolution: each icon pixel covers
// whole device pixels and every grid line is one device pixel wide. Only the
// area asked for is made: at 32x a 256 size is 8192 pixels a side, of which
// a window shows a few hundred.
QImage canvasImage(const IconSize& size, int zoom, double ratio, QRect area, bool grid) {
    // Total device pixels across the image. For side 16, zoom 3, ratio 1.5, it is 72, and edge(i)
    // = lround(4.5 * i) gives edges 0, 5, 9, 14, so pixels are 5 and 4 device pixels wide in turn.
    const int side = size.side;
    const int device = int(std::lround(side * zoom * ratio));
    const QRect whole(0, 0, side * zoom, side * zoom);
    // A null area means the whole image.
    area = area.isNull() ? whole : area.intersected(whole);
    auto edge = [&](int i) { return int(std::lround(i * zoom * ratio)); };
    // The device pixels of the area, and the icon pixels that cover them.
    const int left = int(std::floor(area.left() * ratio));
    const int top = int(std::floor(area.top() * ratio));
    // QRect's right and bottom are inclusive, hence the + 1 before scaling; floor and ceil widen
    // the area to whole device pixels.
    const int right = std::min(device, int(std::ceil((area.right() + 1) * ratio)));
    const int bottom = std::min(device, int(std::ceil((area.bottom() + 1) * ratio)));
    // At least one pixel, so an area outside the image still yields a valid image.
    QImage image(std::max(1, right - left), std::max(1, bottom - top),
                 QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&image);
    // Drawing then uses device coordinates of the whole canvas.
    canvas.translate(-left, -top);
    // The checkerboard in cells of 8 pixels, as one tiled brush.
    const int cell = std::max(1, int(std::lround(8 * ratio)));
    QImage tile(2 * cell, 2 * cell, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::white);
    QPainter(&tile).fillRect(cell, 0, cell, cell, QColor(204, 204, 204));
    QPainter(&tile).fillRect(0, cell, cell, cell, QColor(204, 204, 204));
    // The brush origin at the canvas corner keeps the checkerboard aligned across separately
    // painted areas.
    canvas.setBrushOrigin(0, 0);
    canvas.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), QBrush(tile));

    const double perPixel = zoom * ratio;
    // Icon pixels touching the area, padded by one on each side against rounding, held within the
    // size.
    const int firstX = std::max(0, int(left / perPixel) - 1);
    const int lastX = std::min(side - 1, int(right / perPixel) + 1);
    const int firstY = std::max(0, int(top / perPixel) - 1);
    const int lastY = std::min(side - 1, int(bottom / perPixel) + 1);
    // In the 1.5-ratio example above, perPixel is 4.5, so that case takes the rectangle path
    // below.
    if (perPixel == std::floor(perPixel)) {
        // Whole device pixels a pixel: the shown pixels drawn as one image,
        // enlarged without smoothing, which gives the same blocks at a
        // fraction of the cost of a rectangle each.
        QImage shown(lastX - firstX + 1, lastY - firstY + 1, QImage::Format_ARGB32);
        for (int y = firstY; y <= lastY; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(shown.scanLine(y - firstY));
            for (int x = firstX; x <= lastX; ++x)
                row[x - firstX] = size.maskAt(x, y) != 0 ? 0 : size.at(x, y);
        }
        canvas.drawImage(QRect(QPoint(edge(firstX), edge(firstY)),
                               QPoint(edge(lastX + 1) - 1, edge(lastY + 1) - 1)),
                         shown);
    } else {
        for (int y = firstY; y <= lastY; ++y) {
            for (int x = firstX; x <= lastX; ++x) {
                // Masked pixels are skipped, showing the checkerboard.
                if (size.maskAt(x, y) != 0) continue;
                canvas.fillRect(
                    QRect(QPoint(edge(x), edge(y)), QPoint(edge(x + 1) - 1, edge(y + 1) - 1)),
                    QColor::fromRgba(size.at(x, y)));
            }
        }
    }
    // The grid needs both the setting and a zoom of at least kGridZoom.
    if (grid && zoom >= kGridZoom) {
        // Lines as rectangles one device pixel wide: a pen's line of the
        // same colour costs ten times as much.
        const QColor line(128, 128, 128, 160);
        for (int i = firstX; i <= lastX + 1; ++i)
            canvas.fillRect(std::min(edge(i), device - 1), top, 1, bottom - top, line);
        for (int i = firstY; i <= lastY + 1; ++i)
            canvas.fillRect(left, std::min(edge(i), device - 1), right - left, 1, line);
    }
    canvas.end();
    // Lets the painter draw the image at its logical size.
    image.setDevicePixelRatio(ratio);
    return image;
}

void MultiSizeCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (size_ == nullptr || !size_->valid()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    const double ratio = devicePixelRatioF();
    const bool selected =
        selection_ != nullptr && selection_->active() && selection_->side == size_->side;
    const IconSize shown =
        selected && selection_->floating ? withFloating(*size_, *selection_->floating) : IconSize();
    const QImage image =
        canvasImage(shown.valid() ? shown : *size_, zoom_, ratio, event->rect(), grid_);
    const QRect area = event->rect().intersected(rect());
    // The image starts at the device pixel that holds the area's corner.
    const QPointF at(std::floor(area.left() * ratio) / ratio,
                     std::floor(area.top() * ratio) / ratio);
    painter.drawImage(at, image);
    if (selected) {
        // A dashed outline, black on white, that shows on any colour.
        const PixelRect r = selection_->rect;
        // The half-pixel offset centres the 1-pixel pen on the edge pixels inside the selection.
        const QRectF outline(r.x * zoom_ + 0.5, r.y * zoom_ + 0.5, r.width * zoom_ - 1.0,
                             r.height * zoom_ - 1.0);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(outline);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(outline);
    }
    if (hasFocus()) {
        // The keyboard cursor: a dark and a light frame, seen on any colour.
        const QRect cell(cursor_.x * zoom_, cursor_.y * zoom_, zoom_, zoom_);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        // At zoom 2 or less the inner frame would have no room.
        if (zoom_ > 2) {
            painter.setPen(QPen(Qt::white, 1));
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
        }
    }
}

void MultiSizeCanvas::mousePressEvent(QMouseEvent* event) {
    // A pan can start only when no paint stroke is down.
    const bool drag =
        event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && panning_);
    if (drag && !down_) {
        panFrom_ = event->globalPosition();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if ((event->button() != Qt::LeftButton && event->button() != Qt::RightButton) || panFrom_ ||
        down_)
        return;
    down_ = true;
    // Remembers the button, so only its release ends the stroke.
    second_ = event->button() == Qt::RightButton;
    if (pressed) pressed(pixelAt(event->position().x(), event->position().y(), zoom_));
}

void MultiSizeCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (panFrom_) {
        const QPoint by = (event->globalPosition() - *panFrom_).toPoint();
        // Only whole-pixel offsets are reported, and the origin advances by just those, so
        // sub-pixel motion accumulates.
        if (by.isNull()) return;
        *panFrom_ += QPointF(by);
        if (panned) panned(by);
        return;
    }
    if (!down_) return;
    if (moved) moved(pixelAt(event->position().x(), event->position().y(), zoom_));
}

void MultiSizeCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (panFrom_) {
        // Other buttons released during a view drag are ignored.
        if (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton) {
            panFrom_.reset();
            setCursor(panning_ ? Qt::OpenHandCursor : Qt::CrossCursor);
        }
        return;
    }
    if (event->button() != (second_ ? Qt::RightButton : Qt::LeftButton) || !down_) return;
    down_ = false;
    if (released) released(pixelAt(event->position().x(), event->position().y(), zoom_));
}

void MultiSizeCanvas::wheelEvent(QWheelEvent* event) {
    if ((event->modifiers() & Qt::ControlModifier) == 0) {
        // Without Ctrl the event is ignored, so a parent can scroll with it.
        event->ignore();
        return;
    }
    // One step per event, whatever the delta's size.
    const int steps = event->angleDelta().y() > 0 ? 1 : event->angleDelta().y() < 0 ? -1 : 0;
    if (steps != 0 && zoomAsked) zoomAsked(steps, event->position());
    event->accept();
}

}  // namespace pexor
