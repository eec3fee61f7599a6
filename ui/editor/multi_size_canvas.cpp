#include "ui/editor/multi_size_canvas.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace pexor {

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

int openingZoom(int side) {
    int zoom = kCanvasZooms[0];
    for (int z : kCanvasZooms)
        if (side * z <= 512) zoom = z;
    return zoom;
}

PixelPoint pixelAt(double x, double y, int zoom) {
    return {int(std::floor(x / zoom)), int(std::floor(y / zoom))};
}

MultiSizeCanvas::MultiSizeCanvas(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("画布"));
    setObjectName(QStringLiteral("画布"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void MultiSizeCanvas::setSize(const IconSize* size) {
    size_ = size;
    resizeToSize();
    update();
}

void MultiSizeCanvas::setZoom(int zoom) {
    zoom_ = std::clamp(zoom, kCanvasZooms[0], *(std::end(kCanvasZooms) - 1));
    resizeToSize();
    update();
}

void MultiSizeCanvas::resizeToSize() {
    const int side = size_ != nullptr ? size_->side : 0;
    setFixedSize(side * zoom_, side * zoom_);
}

// The image is made at the display's own resolution: each icon pixel covers
// whole device pixels and every grid line is one device pixel wide.
QImage canvasImage(const IconSize& size, int zoom, double ratio) {
    const int side = size.side;
    const int device = int(std::lround(side * zoom * ratio));
    auto edge = [&](int i) { return int(std::lround(i * zoom * ratio)); };
    QImage image(device, device, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&image);
    const int cell = std::max(1, int(std::lround(8 * ratio)));
    for (int y = 0; y < device; y += cell)
        for (int x = 0; x < device; x += cell)
            canvas.fillRect(x, y, cell, cell,
                            ((x / cell + y / cell) % 2) != 0 ? QColor(204, 204, 204) : Qt::white);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (size.maskAt(x, y) != 0) continue;
            canvas.fillRect(
                QRect(QPoint(edge(x), edge(y)), QPoint(edge(x + 1) - 1, edge(y + 1) - 1)),
                QColor::fromRgba(size.at(x, y)));
        }
    }
    if (zoom >= kGridZoom) {
        canvas.setPen(QPen(QColor(128, 128, 128, 160), 0));
        for (int i = 0; i <= side; ++i) {
            const int at = std::min(edge(i), device - 1);
            canvas.drawLine(at, 0, at, device - 1);
            canvas.drawLine(0, at, device - 1, at);
        }
    }
    canvas.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

void MultiSizeCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (size_ == nullptr || !size_->valid()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.drawImage(QPoint(0, 0), canvasImage(*size_, zoom_, devicePixelRatioF()));
}

void MultiSizeCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    down_ = true;
    if (pressed) pressed(pixelAt(event->position().x(), event->position().y(), zoom_));
}

void MultiSizeCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!down_) return;
    if (moved) moved(pixelAt(event->position().x(), event->position().y(), zoom_));
}

void MultiSizeCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !down_) return;
    down_ = false;
    if (released) released(pixelAt(event->position().x(), event->position().y(), zoom_));
}

void MultiSizeCanvas::wheelEvent(QWheelEvent* event) {
    if ((event->modifiers() & Qt::ControlModifier) == 0) {
        event->ignore();
        return;
    }
    const int steps = event->angleDelta().y() > 0 ? 1 : event->angleDelta().y() < 0 ? -1 : 0;
    if (steps != 0 && zoomAsked) zoomAsked(steps);
    event->accept();
}

}  // namespace pexor
