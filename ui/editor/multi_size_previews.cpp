/*
 * Draws every size of the model at 1:1 in three rows, one per ground, with each side's label under
 * them and a frame around the selected size, and maps clicks back to sides. Columns run left to
 * right in the model's order, kGap apart, each as wide as the larger of its side and its label.
 * Rows are as tall as the largest side plus kGap. sizeHint, columnOf, sideAt and paintEvent all
 * use this same arithmetic, so a click lands on the column that was drawn there. For sizes 16 and
 * 32 with narrower labels, the width is 8+16+8+32+8 = 72.
 */
#include "ui/editor/multi_size_previews.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace pexor {
namespace {

// The space between columns, half of it above the first row and around each frame.
constexpr int kGap = 8;
constexpr int kFrame = 2;  // the frame of the edited size
enum class Ground { Light, Dark, Checker };
// Rows are painted top to bottom in this order.
constexpr Ground kGrounds[] = {Ground::Light, Ground::Dark, Ground::Checker};

// Gives 0 for a model with no sizes, which leaves each row only kGap tall.
int largestSide(const IconModel& model) {
    int largest = 0;
    for (const IconSize& s : model.sizes) largest = std::max(largest, s.side);
    return largest;
}

QString sideLabel(int side) {
    return QString::number(side);
}

void paintGround(QPainter& painter, const QRect& area, Ground ground) {
    if (ground == Ground::Light) {
        painter.fillRect(area, QColor(240, 240, 240));
    } else if (ground == Ground::Dark) {
        painter.fillRect(area, QColor(32, 32, 32));
    } else {
        // Cells are counted from the area's own corner, so every row's checkerboard starts with a
        // white cell; cells at the right and bottom edges are cut to the area.
        constexpr int kCell = 4;
        for (int y = area.top(); y <= area.bottom(); y += kCell)
            for (int x = area.left(); x <= area.right(); x += kCell)
                painter.fillRect(QRect(x, y, kCell, kCell).intersected(area),
                                 (((x - area.left()) / kCell + (y - area.top()) / kCell) % 2) != 0
                                     ? QColor(204, 204, 204)
                                     : Qt::white);
    }
}

}  // namespace

MultiSizePreviews::MultiSizePreviews(QWidget* parent, const IconModel& model)
    : QWidget(parent), model_(model) {
    setAccessibleName(QStringLiteral("预览"));
    setAccessibleDescription(
        QStringLiteral("每个尺寸按1:1显示在浅色、深色和棋盘格背景上，单击一个尺寸即编辑它"));
    setCursor(Qt::PointingHandCursor);
}

int MultiSizePreviews::columnWidth(int side) const {
    // A label wider than its side widens the column, and the image is then centred in it.
    return std::max(side, fontMetrics().horizontalAdvance(sideLabel(side)));
}

int MultiSizePreviews::labelHeight() const {
    return fontMetrics().height() + kGap / 2;
}

QSize MultiSizePreviews::sizeHint() const {
    int width = kGap;
    for (const IconSize& s : model_.sizes) width += columnWidth(s.side) + kGap;
    // Three rows, the half gap above them, the label, and the half gap under it.
    return {width, 3 * (largestSide(model_) + kGap) + kGap + labelHeight()};
}

QRect MultiSizePreviews::columnOf(int side) const {
    // Unlike sizeHint, this leaves out the outer half gaps: a column starts at kGap/2 and ends
    // under its label.
    const int height = 3 * (largestSide(model_) + kGap) + labelHeight();
    int left = kGap;
    for (const IconSize& s : model_.sizes) {
        // With duplicate sides, the first column of that side is the one returned.
        if (s.side == side) return {left, kGap / 2, columnWidth(s.side), height};
        left += columnWidth(s.side) + kGap;
    }
    // An empty rectangle, which paintEvent takes as "no frame".
    return {};
}

int MultiSizePreviews::sideAt(QPoint at) const {
    for (const IconSize& s : model_.sizes)
        if (columnOf(s.side).adjusted(-kGap / 2, 0, kGap / 2, 0).contains(at)) return s.side;
    return 0;
}

void MultiSizePreviews::setSelectedSide(int side) {
    selected_ = side;
    update();
}

void MultiSizePreviews::mousePressEvent(QMouseEvent* event) {
    const int side = sideAt(event->position().toPoint());
    // Right and middle clicks are ignored, and so is any click while no handler is set.
    if (event->button() == Qt::LeftButton && side != 0 && chosen) chosen(side);
}

void MultiSizePreviews::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int rowHeight = largestSide(model_) + kGap;
    int top = kGap / 2;
    for (Ground ground : kGrounds) {
        paintGround(painter, QRect(0, top, width(), rowHeight), ground);
        for (const IconSize& s : model_.sizes) {
            // An invalid size is not drawn, but it still keeps its column and label.
            if (!s.valid()) continue;
            // The QImage is built on the size's own pixel buffer, 4 bytes per pixel with rows
            // side*4 bytes apart; it only has to last for the drawImage call below.
            const QImage image(reinterpret_cast<const uchar*>(s.pixels.data()), s.side, s.side,
                               s.side * 4, QImage::Format_ARGB32);
            const QRect column = columnOf(s.side);
            // Bottom-aligned, so that the sizes stand on one line.
            painter.drawImage(QPoint(column.left() + (column.width() - s.side) / 2,
                                     top + rowHeight - kGap / 2 - s.side),
                              image);
        }
        top += rowHeight;
    }
    for (const IconSize& s : model_.sizes) {
        const QRect column = columnOf(s.side);
        QFont font = painter.font();
        // Only the selected size's label is bold.
        font.setBold(s.side == selected_);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(column.left() - kGap / 2, top, column.width() + kGap, labelHeight()),
                         Qt::AlignCenter, sideLabel(s.side));
    }
    // When selected_ is 0 or a side the model lacks, the rectangle is empty and no frame is drawn.
    if (const QRect column = columnOf(selected_); !column.isEmpty()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), kFrame));
        painter.setBrush(Qt::NoBrush);
        // The rectangle is inset by half the pen width, so the 2-pixel line stays inside the half
        // gaps around the column: with a column top of 4, the frame's top edge is at 1 and its
        // line covers 0 to 2.
        painter.drawRect(column.adjusted(-kGap / 2 + kFrame / 2, kFrame / 2 - kGap / 2,
                                         kGap / 2 - kFrame / 2, -kFrame / 2));
    }
}

}  // namespace pexor
