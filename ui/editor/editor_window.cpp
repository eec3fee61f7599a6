#include "ui/editor/editor_window.h"

#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "runtime/picture/decode.h"
#include "runtime/widgets/controls.h"
#include "runtime/widgets/windows.h"
#include "ui/editor/pen_cursor.h"

namespace pexor {

GridCanvas::GridCanvas(QWidget* parent) : SurfaceWidget(parent, kGridCanvasSide, kGridCanvasSide) {
    setMouseTracking(true);
    setCursor(penNibCursor());
}

void GridCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        emit pressed(p.x(), p.y());
    }
}

void GridCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit moved(p.x(), p.y());
}

void GridCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit released();
}

namespace {

QFrame* makePreviewFrame(QWidget* parent, int x, int y, int side) {
    // A 3-pixel dialog-style frame around a drawing area of exactly side x side.
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(3);
    frame->setGeometry(x, y, side + 6, side + 6);
    return frame;
}

}  // namespace

EditorWindow::EditorWindow(IconDocument& document, Prompts& prompts, EditorHost& host)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      document_(document),
      prompts_(prompts),
      host_(host) {
    buildLayout();
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::buildLayout() {
    setWindowTitle(QString());
    setFixedSize(kEditorClientWidth, kEditorClientHeight);
    setMouseTracking(true);

    // The grid canvas: a one-pixel edge around a 256 x 256 drawing area.
    auto* edge = new QFrame(this);
    edge->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    edge->setLineWidth(1);
    edge->setGeometry(2, 3, kGridCanvasSide + 2, kGridCanvasSide + 2);
    画板1 = named(new GridCanvas(edge), "画板1");
    画板1->move(1, 1);
    画板1->surface().setBackgroundColour(kGridCanvasBackground);
    画板1->surface().setPen(PenStyle::Dotted, kGridPenColour);
    画板1->surface().setBrush(rgb(255, 255, 255));
    画板1->surface().clear();

    外形框1 = named(new ShapeBox(this, rgb(128, 128, 128)), "外形框1");
    外形框1->setGeometry(265, 4, 126, 108);
    外形框2 = named(new ShapeBox(外形框1, rgb(0, 0, 0)), "外形框2");
    外形框2->setGeometry(7, 53, 113, 2);

    画板2框 = named(makePreviewFrame(外形框1, 18, 15, 16), "画板2框");
    画板2 = named(new SurfaceWidget(画板2框, 16, 16), "画板2");
    画板2->move(3, 3);
    画板3框 = named(makePreviewFrame(外形框1, 12, 62, 32), "画板3框");
    画板3 = named(new SurfaceWidget(画板3框, 32, 32), "画板3");
    画板3->move(3, 3);

    标签1 = named(new ColourLabel(QStringLiteral("16x16 true"), 外形框1), "标签1");
    标签1->setGeometry(60, 15, 46, 24);
    标签2 = named(new ColourLabel(QStringLiteral("32x32 true"), 外形框1), "标签2");
    标签2->setGeometry(60, 70, 46, 24);

    分组框1 = named(new QGroupBox(QStringLiteral("画笔颜色"), this), "分组框1");
    分组框1->setGeometry(265, 122, 126, 36);
    单选框1 = named(new QRadioButton(QStringLiteral("透明色"), 分组框1), "单选框1");
    单选框1->setGeometry(6, 14, 56, 18);
    单选框1->setChecked(true);
    单选框2 = named(new QRadioButton(QStringLiteral("调色板"), 分组框1), "单选框2");
    单选框2->setGeometry(66, 14, 56, 18);

    颜色选择器1 = named(new ColourPicker(this), "颜色选择器1");
    颜色选择器1->setGeometry(287, 164, 90, 24);
    颜色选择器1->hide();

    按钮1 = named(new QPushButton(QStringLiteral("确定"), this), "按钮1");
    按钮1->setGeometry(274, 234, 50, 24);
    按钮1->setAutoDefault(false);
    按钮2 = named(new QPushButton(QStringLiteral("取消"), this), "按钮2");
    按钮2->setGeometry(340, 234, 50, 24);
    按钮2->setAutoDefault(false);
    sizeControls_ = {{16, 标签1, 画板2框, 画板2, false}, {32, 标签2, 画板3框, 画板3, true}};

    connect(画板1, &GridCanvas::pressed, this, &EditorWindow::gridPressed);
    connect(画板1, &GridCanvas::moved, this, &EditorWindow::gridMoved);
    connect(画板1, &GridCanvas::released, this, &EditorWindow::gridReleased);
    for (const SizeControls& c : sizeControls_) {
        const int size = c.size;
        connect(c.label, &ColourLabel::leftPressed, this, [this, size] { selectEditSize(size); });
    }
    connect(单选框2, &QRadioButton::clicked, this, &EditorWindow::paletteClicked);
    connect(按钮1, &QPushButton::clicked, this, &EditorWindow::okClicked);
    connect(按钮2, &QPushButton::clicked, this, &EditorWindow::cancelClicked);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - 408) / 2 + 3, area.y() + (area.height() - 300) / 2 + 22);
    }
}

const EditorWindow::SizeControls* EditorWindow::sizeControls(int size) const {
    for (const SizeControls& c : sizeControls_)
        if (c.size == size) return &c;
    return nullptr;
}

void EditorWindow::initEditorWindow() {
    labelBaseColour_ = 标签1->backgroundColour();
    canvasBaseColour_ = 画板1->surface().backgroundColour();
    const IconFormat f = host_.format();
    const std::span<const int> sizes = formatSizes(f);
    // The format's first image; with no format, the 16x16 one.
    editSize_ = sizes.empty() ? 16 : sizes.front();
    drawCellGrid(editSize_);
    ColourLabel* chosen = sizeControls(editSize_)->label;
    chosen->setBackgroundColour(kChosenLabelBackground);
    chosen->setTextColour(kChosenLabelText);

    // A size the format doesn't have hides its preview and its label.
    if (!sizes.empty()) {
        for (const SizeControls& c : sizeControls_) {
            if (formatHasSize(f, c.size)) continue;
            c.previewFrame->hide();
            c.label->hide();
        }
    }

    document_.prepareEditIcons(f);
    for (int size : sizes) {
        const SizeControls& c = *sizeControls(size);
        const ByteBuffer& icon = document_.editIcon(size);
        if (c.iconAsBackground) {
            c.preview->setBackgroundPicture(icon);
        } else {
            const PictureResult picture = decodePicture(icon.span());
            c.preview->surface().drawPicture(picture.picture.get(), 0, 0, size, size,
                                             StretchMode::Halftone);
            c.preview->update();
        }
    }
}

void EditorWindow::drawCellGrid(int size) {
    if (!sizeControls(size)) return;
    const int n = size;
    const int k = cellSide(n);
    const ColourGrid& grid = document_.grid(n);
    Surface& canvas = 画板1->surface();
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            canvas.setBrush(gridElementForCell(grid, n, c, r));
            canvas.drawRectangle(k * c, k * r, k * c + k + 1, k * r + k + 1);
        }
    }
    画板1->update();
}

void EditorWindow::paintCell(Cell cell) {
    const int n = editSize_;
    // Grid element and icon bytes change together; the canvas and the
    // preview show what the document now holds.
    const PaintedCell painted = document_.setCell(n, cell, pen_);
    const int k = cellSide(n);
    const int left = k * painted.cell.column;
    const int top = k * painted.cell.row;
    Surface& canvas = 画板1->surface();
    canvas.setBrush(painted.cellColour);
    canvas.drawRectangle(left, top, left + k + 1, top + k + 1);
    画板1->update(left, top, k + 1, k + 1);
    SurfaceWidget* preview = sizeControls(n)->preview;
    preview->surface().drawPoint(painted.cell.column, painted.cell.row, painted.pixelColour);
    preview->update();
}

void EditorWindow::paintStrokeTo(int x, int y) {
    const int n = editSize_;
    const Cell to = cellAtPointer(x, y, n);
    // A quick drag delivers positions far apart; every cell on the line
    // between them is passed, so every one is painted, each once.
    for (const Cell cell : cellsOnSegment(strokeCell_, to)) paintCell(cell);
    strokeCell_ = to;
}

void EditorWindow::gridPressed(int x, int y) {
    penDown_ = true;
    if (单选框1->isChecked()) {
        pen_ = {Pen::Transparent, canvasBaseColour_, ~labelBaseColour_};
    } else {
        pen_ = {Pen::Palette, 颜色选择器1->colour(), 颜色选择器1->colour()};
    }
    previewPenColour_ = pen_.pixelColour;
    // Qt keeps sending a held button's moves to the canvas; points off the
    // cells have no grid element and are never painted.
    if (!pointOnCells(x, y)) return;
    strokeCell_ = cellAtPointer(x, y, editSize_);
    paintStrokeTo(x, y);
}

void EditorWindow::gridMoved(int x, int y) {
    // Leaving the canvas with the button held ends the drag, as moving over
    // the window's own area does; coming back paints nothing until a press.
    if (!pointOnCells(x, y)) {
        penDown_ = false;
        return;
    }
    if (penDown_) paintStrokeTo(x, y);
}

void EditorWindow::gridReleased() {
    penDown_ = false;
}

void EditorWindow::mouseMoveEvent(QMouseEvent* event) {
    penDown_ = false;
    QWidget::mouseMoveEvent(event);
}

void EditorWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EditorWindow::selectEditSize(int size) {
    if (!sizeControls(size)) return;
    for (const SizeControls& c : sizeControls_) {
        const bool chosen = c.size == size;
        c.label->setBackgroundColour(chosen ? kChosenLabelBackground : labelBaseColour_);
        c.label->setTextColour(chosen ? kChosenLabelText : rgb(0, 0, 0));
    }
    if (host_.format() == IconFormat::Pair) 画板1->clear();
    drawCellGrid(size);
    editSize_ = size;
}

void EditorWindow::paletteClicked() {
    if (单选框2->isChecked()) 颜色选择器1->show();
}

void EditorWindow::okClicked() {
    const IconFormat f = host_.format();
    for (int size : formatSizes(f)) host_.showEditedIcon(size, document_.editIcon(size));
    document_.commitIconEdits(f);
    close();
}

void EditorWindow::cancelClicked() {
    if (prompts_.messageBox("确定您要放弃吗？", box::kYesNo | box::kIconInformation, "Pexor") ==
        box::kResultYes)
        close();
}

bool prepareIconEditor(IconDocument& document, Prompts& prompts, IconFormat format) {
    if (document.outputIcon.empty()) {
        prompts.messageBox("您还未进行提取！", box::kIconExclamation, "Pexor");
        return false;
    }
    // The format buttons may have changed since the extraction: a missing
    // pixel block, or two images committed behind a one-image header, would
    // end the program or spoil the icon.
    if (!document.matchesFormat(format)) {
        prompts.messageBox("图标格式已更改，请先重新提取再编辑。", box::kIconExclamation, "Pexor");
        return false;
    }
    for (int size : formatSizes(format)) document.buildColourGrid(size);
    return true;
}

void showIconEditor(IconDocument& document, Prompts& prompts, EditorHost& host) {
    EditorWindow editor(document, prompts, host);
    editor.initEditorWindow();
    loadWindow(editor, true);
}

void openIconEditor(IconDocument& document, Prompts& prompts, EditorHost& host) {
    if (prepareIconEditor(document, prompts, host.format()))
        showIconEditor(document, prompts, host);
}

}  // namespace pexor
