// The multi-size editor's speed: the time from a mouse move of a pencil
// stroke to the canvas's repaint, on the 256 size at 32x zoom, against a
// frame of 16 ms; and the time the editor takes to open and first paint,
// against 100 ms. Prints each median as a ratio to its budget (below 1 is
// within it). Run with QT_QPA_PLATFORM=offscreen or on a display.
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "base/files.h"
#include "icon/picture_icon.h"
#include "icon/window_formats.h"
#include "ui/editor/multi_size_canvas.h"
#include "ui/editor/multi_size_editor.h"
#include "widgets/prompts.h"

namespace {

using namespace pexor;

// Counts the paints of the widget it watches.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the event loop until the counter has seen a paint more than `before`.
void waitForPaint(const PaintCounter& counter, int before) {
    while (counter.paints <= before) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const Result<ByteBuffer> png = readWholeFileOrFault(PEXOR_PICTURE);
    if (!png.ok()) {
        std::fprintf(stderr, "cannot read %s\n", PEXOR_PICTURE);
        return 1;
    }
    PictureResult picture = iconPictureOf(png->span(), kMultiSizes);
    if (!picture.ok()) return 1;
    IconModel model = iconModelOf(*picture.value(), kMultiSizes);
    const EditedIcon icon = EditedIcon::made(std::move(model), picture.take());
    QtPrompts prompts;

    // Opening: made, shown, and its canvas painted once.
    std::vector<double> opens;
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer timer;
        timer.start();
        MultiSizeEditor editor(icon, prompts, nullptr);
        PaintCounter counter;
        editor.canvas().installEventFilter(&counter);
        editor.show();
        waitForPaint(counter, 0);
        opens.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    // A stroke across the shown part of the 256 size at 32x, a move a pixel.
    MultiSizeEditor editor(icon, prompts, nullptr);
    editor.show();
    editor.selectSide(256);
    MultiSizeCanvas& canvas = editor.canvas();
    editor.zoomTo(32, QPointF(0, 0));
    PaintCounter counter;
    canvas.installEventFilter(&counter);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const QRect shown = canvas.visibleRegion().boundingRect();
    const QPoint start = shown.topLeft() + QPoint(16, 16);
    QMouseEvent press(QEvent::MouseButtonPress, start, canvas.mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &press);
    std::vector<double> moves;
    for (int step = 1; step < 200; ++step) {
        const QPoint at = start + QPoint((step * 32) % std::max(32, shown.width() - 32),
                                         (step / 8 * 32) % std::max(32, shown.height() - 32));
        const int before = counter.paints;
        QElapsedTimer timer;
        timer.start();
        QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &move);
        waitForPaint(counter, before);
        moves.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, start, canvas.mapToGlobal(start),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &release);

    const double move = median(moves);
    const double open = median(opens);
    std::printf("stroke move to repaint, 256 at 32x: %.2f ms, %.3f of a 16 ms frame\n", move,
                move / 16.0);
    std::printf("editor open to first paint:        %.2f ms, %.3f of 100 ms\n", open, open / 100.0);
    return 0;
}
