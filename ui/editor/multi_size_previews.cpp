#include "ui/editor/multi_size_previews.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace pexor {
namespace {

constexpr int kGap = 8;
enum class Ground { Light, Dark, Checker };
constexpr Ground kGrounds[] = {Ground::Light, Ground::Dark, Ground::Checker};

int largestSide(const IconModel& model) {
    int largest = 0;
    for (const IconSize& s : model.sizes) largest = std::max(largest, s.side);
    return largest;
}

void paintGround(QPainter& painter, const QRect& area, Ground ground) {
    if (ground == Ground::Light) {
        painter.fillRect(area, QColor(240, 240, 240));
    } else if (ground == Ground::Dark) {
        painter.fillRect(area, QColor(32, 32, 32));
    } else {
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
    setAccessibleDescription(QStringLiteral("每个尺寸按1:1显示在浅色、深色和棋盘格背景上"));
}

QSize MultiSizePreviews::sizeHint() const {
    int width = kGap;
    for (const IconSize& s : model_.sizes) width += s.side + kGap;
    return {width, 3 * (largestSide(model_) + kGap) + kGap};
}

void MultiSizePreviews::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int rowHeight = largestSide(model_) + kGap;
    int top = kGap / 2;
    for (Ground ground : kGrounds) {
        paintGround(painter, QRect(0, top, width(), rowHeight), ground);
        int left = kGap;
        for (const IconSize& s : model_.sizes) {
            if (!s.valid()) continue;
            const QImage image(reinterpret_cast<const uchar*>(s.pixels.data()), s.side, s.side,
                               s.side * 4, QImage::Format_ARGB32);
            // Bottom-aligned, so that the sizes stand on one line.
            painter.drawImage(QPoint(left, top + rowHeight - kGap / 2 - s.side), image);
            left += s.side + kGap;
        }
        top += rowHeight;
    }
}

}  // namespace pexor
