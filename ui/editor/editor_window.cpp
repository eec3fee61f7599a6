/*
 * Builds and runs the classic icon editor: a fixed-size window with a grid canvas showing the
 * cells of one icon size, previews for 16x16 and 32x32, a pen choice and OK/Cancel. GridCanvas
 * turns mouse input into pressed/moved/released signals in canvas pixels; EditorWindow turns these
 * into strokes and pushes one undo command per painted cell. Each command, when done or undone,
 * calls back showCellState(), which writes the document and redraws grid and preview. The order is
 * prepareIconEditor() (checks and builds colour grids), then construction, initEditorWindow()
 * (reads the host's format and the edit icons) and loadWindow(); OK hands the edited icons to the
 * host and commits them.
 */
#include "ui/editor/editor_window.h"

#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "picture/decode.h"
#include "ui/editor/editor_window_names.h"
#include "ui/editor/pen_cursor.h"
#include "widgets/controls.h"
#include "widgets/windows.h"

namespace pexor {

GridCanvas::GridCanvas(QWidget* parent) : SurfaceWidget(parent, kGridCanvasSide, kGridCanvasSide) {
    // With tracking on, moves arrive with no button held too; the window, not the canvas, decides
    // whether they paint.
    setMouseTracking(true);
    setCursor(penNibCursor());
}

void GridCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Only the left button starts a stroke, and the position is truncated to whole canvas
        // pixels.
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

// The frame is side + 6 wide, 3 pixels each side, and the surface inside is moved to (3, 3); for
// side 16 the frame is 22x22.
QFrame* makePreviewFrame(QWidget* parent, int x, int y, int side) {
    // A 3-pixel dialog-style frame around a drawing area of exactly side x side.
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(3);
    frame->setGeometry(x, y, side + 6, side + 6);
    return frame;
}

}  // namespace

// CustomizeWindowHint makes only the listed hints apply, so the window has a title, a system menu
// and a close button, and no minimise or maximise buttons.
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
    // Tracking on the window itself lets moves over its own area reach mouseMoveEvent() and lift
    // the pen even with no button held.
    setMouseTracking(true);

    // The grid canvas: a one-pixel edge around a 256 x 256 drawing area.
    auto* edge = new QFrame(this);
    edge->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    edge->setLineWidth(1);
    // One pixel of edge around the canvas, hence side + 2 and the canvas moved to (1, 1).
    edge->setGeometry(2, 3, kGridCanvasSide + 2, kGridCanvasSide + 2);
    gridCanvas_ = named(new GridCanvas(edge), editorWindowNames::gridCanvas);
    gridCanvas_->move(1, 1);
    gridCanvas_->surface().setBackgroundColour(kGridCanvasBackground);
    gridCanvas_->surface().setPen(PenStyle::Dotted, kGridPenColour);
    gridCanvas_->surface().setBrush(rgb(255, 255, 255));
    gridCanvas_->surface().clear();

    previewBox_ = named(new ShapeBox(this, rgb(128, 128, 128)), editorWindowNames::previewBox);
    previewBox_->setGeometry(265, 4, 126, 108);
    previewDivider_ =
        named(new ShapeBox(previewBox_, rgb(0, 0, 0)), editorWindowNames::previewDivider);
    previewDivider_->setGeometry(7, 53, 113, 2);

    previewSmallFrame_ =
        named(makePreviewFrame(previewBox_, 18, 15, 16), editorWindowNames::previewSmallFrame);
    previewSmall_ =
        named(new SurfaceWidget(previewSmallFrame_, 16, 16), editorWindowNames::previewSmall);
    previewSmall_->move(3, 3);
    previewLargeFrame_ =
        named(makePreviewFrame(previewBox_, 12, 62, 32), editorWindowNames::previewLargeFrame);
    previewLarge_ =
        named(new SurfaceWidget(previewLargeFrame_, 32, 32), editorWindowNames::previewLarge);
    previewLarge_->move(3, 3);

    smallSizeLabel_ = named(new ColourLabel(QStringLiteral("16x16 true"), previewBox_),
                            editorWindowNames::smallSizeLabel);
    smallSizeLabel_->setGeometry(60, 15, 46, 24);
    largeSizeLabel_ = named(new ColourLabel(QStringLiteral("32x32 true"), previewBox_),
                            editorWindowNames::largeSizeLabel);
    largeSizeLabel_->setGeometry(60, 70, 46, 24);

    penGroup_ = named(new QGroupBox(QStringLiteral("画笔颜色"), this), editorWindowNames::penGroup);
    penGroup_->setGeometry(265, 122, 126, 36);
    transparentPen_ = named(new QRadioButton(QStringLiteral("透明色"), penGroup_),
                            editorWindowNames::transparentPen);
    transparentPen_->setGeometry(6, 14, 56, 18);
    // Strokes use the transparent pen until the palette pen is chosen.
    transparentPen_->setChecked(true);
    palettePen_ =
        named(new QRadioButton(QStringLiteral("调色板"), penGroup_), editorWindowNames::palettePen);
    palettePen_->setGeometry(66, 14, 56, 18);

    paletteColour_ = named(new ColourPicker(this), editorWindowNames::paletteColour);
    paletteColour_->setGeometry(287, 164, 90, 24);
    // Shown by paletteClicked() once the palette pen is chosen, and never hidden again here.
    paletteColour_->hide();

    okButton_ = named(new QPushButton(QStringLiteral("确定"), this), editorWindowNames::okButton);
    okButton_->setGeometry(274, 234, 50, 24);
    // Neither button becomes the default when it takes focus.
    okButton_->setAutoDefault(false);
    cancelButton_ =
        named(new QPushButton(QStringLiteral("取消"), this), editorWindowNames::cancelButton);
    cancelButton_->setGeometry(340, 234, 50, 24);
    cancelButton_->setAutoDefault(false);
    // The 16x16 preview is drawn from the decoded icon; the 32x32 one uses the icon bytes as its
    // background picture (the last field).
    sizeControls_ = {{16, smallSizeLabel_, previewSmallFrame_, previewSmall_, false},
                     {32, largeSizeLabel_, previewLargeFrame_, previewLarge_, true}};

    connect(gridCanvas_, &GridCanvas::pressed, this, &EditorWindow::gridPressed);
    connect(gridCanvas_, &GridCanvas::moved, this, &EditorWindow::gridMoved);
    connect(gridCanvas_, &GridCanvas::released, this, &EditorWindow::gridReleased);
    for (const SizeControls& c : sizeControls_) {
        const int size = c.size;
        // The size is copied into the lambda, so each label selects its own size.
        connect(c.label, &ColourLabel::leftPressed, this, [this, size] { selectEditSize(size); });
    }
    connect(palettePen_, &QRadioButton::clicked, this, &EditorWindow::paletteClicked);
    connect(okButton_, &QPushButton::clicked, this, &EditorWindow::okClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &EditorWindow::cancelClicked);

    // Centres a 408x300 area on the primary screen's available geometry, offset by (3, 22). With
    // an area of 1920x1040 at (0, 0) the window goes to (759, 392). Without a screen the window is
    // not moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - 408) / 2 + 3, area.y() + (area.height() - 300) / 2 + 22);
    }
}

// Null for any size other than 16 and 32; callers that dereference the result rely on the size
// being one of these.
const EditorWindow::SizeControls* EditorWindow::sizeControls(int size) const {
    for (const SizeControls& c : sizeControls_)
        if (c.size == size) return &c;
    return nullptr;
}

void EditorWindow::initEditorWindow() {
    labelBaseColour_ = smallSizeLabel_->backgroundColour();
    canvasBaseColour_ = gridCanvas_->surface().backgroundColour();
    const IconFormat f = host_.format();
    const std::span<const int> sizes = formatSizes(f);
    // The format's first image; with no format, the 16x16 one.
    editSize_ = sizes.empty() ? 16 : sizes.front();
    drawCellGrid(editSize_);
    // Relies on the format's first size being 16 or 32, the only sizes with controls.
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

    // Must come before the editIcon() reads below.
    document_.prepareEditIcons(f);
    for (int size : sizes) {
        const SizeControls& c = *sizeControls(size);
        const ByteBuffer& icon = document_.editIcon(size);
        if (c.iconAsBackground) {
            c.preview->setBackgroundPicture(icon);
        } else {
            const PictureResult picture = decodePicture(icon.span());
            // A picture that fails to decode is drawn as null rather than stopping the setup.
            c.preview->surface().drawPicture(picture.ok() ? picture.value().get() : nullptr, 0, 0,
                                             size, size, StretchMode::Halftone);
            c.preview->update();
        }
    }
}

void EditorWindow::drawCellGrid(int size) {
    // Any size without controls draws nothing.
    if (!sizeControls(size)) return;
    const int n = size;
    const int k = cellSide(n);
    const ColourGrid& grid = document_.grid(n);
    Surface& canvas = gridCanvas_->surface();
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            // gridElementForCell takes the column before the row.
            canvas.setBrush(gridElementForCell(grid, n, c, r));
            // Each rectangle ends one pixel past the next cell's start, so neighbours share an
            // edge line. With k = 16, column 2 is drawn from x 32 to 49.
            canvas.drawRectangle(k * c, k * r, k * c + k + 1, k * r + k + 1);
        }
    }
    gridCanvas_->update();
}

void EditorWindow::paintCell(Cell cell) {
    const int n = editSize_;
    CellChange change;
    change.cell = cell;
    // `before` and the preview pixel are taken before the push paints anything, so undo can
    // restore both exactly.
    change.before = document_.cellState(n, cell);
    change.after = paintedState(change.before, pen_);
    change.previewBefore =
        colourOfArgb(sizeControls(n)->preview->surface().pixel(cell.column, cell.row));
    change.previewAfter = pen_.pixelColour;
    // Pushing the command paints the cell (its redo); the cells of one
    // stroke merge into one step.
    undoStack_.push(cellEditCommand(*this, n, stroke_, change));
}

// Draws the same rectangle as drawCellGrid() and repaints only that (k + 1)-pixel square.
void EditorWindow::drawCell(Cell cell, ColourValue colour) {
    const int k = cellSide(editSize_);
    const int left = k * cell.column;
    const int top = k * cell.row;
    Surface& canvas = gridCanvas_->surface();
    canvas.setBrush(colour);
    canvas.drawRectangle(left, top, left + k + 1, top + k + 1);
    gridCanvas_->update(left, top, k + 1, k + 1);
}

void EditorWindow::showCellState(int size, Cell cell, const CellState& state,
                                 ColourValue previewColour) {
    // Grid element and icon bytes change together; the canvas and the
    // preview show what the document now holds.
    document_.setCellState(size, cell, state);
    // The grid shows only the size being edited. A step done or undone for another size updates
    // the document and its preview, and its grid is redrawn from the document when that size is
    // selected.
    if (size == editSize_) drawCell(cell, state.gridColour);
    SurfaceWidget* preview = sizeControls(size)->preview;
    preview->surface().drawPoint(cell.column, cell.row, previewColour);
    preview->update();
}

void EditorWindow::paintStrokeTo(int x, int y) {
    const int n = editSize_;
    const Cell to = cellAtPointer(x, y, n);
    // A quick drag delivers positions far apart; every cell on the line
    // between them is passed, so every one is painted, each once.
    for (const Cell cell : cellsOnSegment(strokeCell_, to)) paintCell(cell);
    // The next move's segment starts where this one ended.
    strokeCell_ = to;
}

void EditorWindow::gridPressed(int x, int y) {
    penDown_ = true;
    // A new stroke number for each press keeps two strokes from merging into one undo step.
    ++stroke_;
    if (transparentPen_->isChecked()) {
        // The transparent pen gets the canvas's base colour and the bitwise complement of the
        // label's base colour; the last of these is the colour written to the preview.
        pen_ = {Pen::Transparent, canvasBaseColour_, ~labelBaseColour_};
    } else {
        // The palette pen uses the picker's colour for both the grid and the preview.
        pen_ = {Pen::Palette, paletteColour_->colour(), paletteColour_->colour()};
    }
    previewPenColour_ = pen_.pixelColour;
    // Qt keeps sending a held button's moves to the canvas; points off the
    // cells have no grid element and are never painted.
    if (!pointOnCells(x, y)) return;
    // Start and end are the same cell, so a press paints the cell under the pointer.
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
    // Escape closes at once, without the question Cancel asks.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // No control of the editor takes these keys, so they arrive here from
    // any of them. The pen is up again: a step is never half a stroke.
    const bool control = event->modifiers() == Qt::ControlModifier;
    if (event->matches(QKeySequence::Undo) || (control && event->key() == Qt::Key_Z)) {
        penDown_ = false;
        undo();
        return;
    }
    if (event->matches(QKeySequence::Redo) || (control && event->key() == Qt::Key_Y)) {
        penDown_ = false;
        redo();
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
    // Only the Pair format clears the canvas first; otherwise the new grid is drawn over the old
    // one.
    if (host_.format() == IconFormat::Pair) gridCanvas_->clear();
    drawCellGrid(size);
    // Set after drawing, so cells painted from now on use the new size's cell side.
    editSize_ = size;
}

void EditorWindow::paletteClicked() {
    if (palettePen_->isChecked()) paletteColour_->show();
}

void EditorWindow::okClicked() {
    const IconFormat f = host_.format();
    // Every size of the format is handed to the host before the edits are committed to the
    // document.
    for (int size : formatSizes(f)) host_.showEditedIcon(size, document_.editIcon(size));
    document_.commitIconEdits(f);
    close();
}

void EditorWindow::cancelClicked() {
    // Closes only on Yes; No keeps the editor open with its edits.
    if (prompts_.messageBox("确定您要放弃吗？", box::kYesNo | box::kIconInformation, "Pexor") ==
        box::kResultYes)
        close();
}

// False, after telling the user why, when nothing has been extracted or the format no longer
// matches. Otherwise builds the colour grid of each size, which drawCellGrid() reads through
// document.grid().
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
    // The editor lives only for the length of this call.
    EditorWindow editor(document, prompts, host);
    editor.initEditorWindow();
    loadWindow(editor, true);
}

void openIconEditor(IconDocument& document, Prompts& prompts, EditorHost& host) {
    // The host's format is read once for the checks, and again by the editor itself.
    if (prepareIconEditor(document, prompts, host.format()))
        showIconEditor(document, prompts, host);
}

}  // namespace pexor
