/*
 * Shows a Surface's 32-bit pixel buffer in a widget of fixed size and repaints after the
 * background changes. It also offers two display helpers: a face colour read from the Qt palette,
 * and a stretch mode chosen from the primary screen's depth.
 */
#include "widgets/surface_widget.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

namespace pexor {

SurfaceWidget::SurfaceWidget(QWidget* parent, int width, int height)
    : QWidget(parent), surface_(width, height) {
    setFixedSize(width, height);
    // Opaque painting is allowed because each paint covers its whole dirty rectangle from the
    // surface image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceWidget::setBackgroundPicture(ByteBuffer bytes) {
    surface_.setBackgroundPicture(std::move(bytes));
    update();
}

void SurfaceWidget::clear() {
    surface_.clear();
    update();
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    if (dropsNonPictures_ && !surface_.backgroundPicture().empty() &&
        !surface_.backgroundIsPicture())
        surface_.setBackgroundPicture({});
    // The QImage reads the surface's buffer in place, at four bytes a pixel, with each row
    // starting width * 4 bytes after the last.
    const QImage image(reinterpret_cast<const uchar*>(surface_.pixels().data()), surface_.width(),
                       surface_.height(), surface_.width() * 4, QImage::Format_RGB32);
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.drawImage(dirty.topLeft(), image, dirty);
}

void installPaletteFaceColour() {
    setFaceColourProvider([]() -> ColourValue {
        const QColor c = QApplication::palette().color(QPalette::Button);
        return rgb(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                   static_cast<std::uint8_t>(c.blue()));
    });
}

StretchMode displayStretchMode() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // When there is no primary screen, halftone is chosen.
    return (screen == nullptr || screen->depth() > 16) ? StretchMode::Halftone
                                                       : StretchMode::ColourOnColour;
}

}  // namespace pexor
