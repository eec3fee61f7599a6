// The multi-size editor's selection: selecting, floating pixels, the
// clipboard, flips and quarter turns. The pixel work is the plain functions
// of icon/pixel_selection.h; these hand it the size being edited and record
// each change as one step of the history.
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>

#include <algorithm>
#include <utility>

#include "ui/editor/multi_size_canvas.h"
#include "ui/editor/multi_size_editor.h"
#include "ui/editor/tools/tool_table.h"
#include "widgets/accessible_text.h"

namespace pexor {
namespace {

// The patch's 32-bit values go straight into ARGB32 scan lines, one value per pixel.
QImage imageOf(const PixelPatch& block) {
    QImage image(block.width, block.height, QImage::Format_ARGB32);
    for (int y = 0; y < block.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < block.width; ++x) row[x] = block.at(x, y);
    }
    return image;
}

// The top-left `width` x `height` of a picture (less where it is smaller).
PixelPatch blockOf(const QImage& picture, int width, int height) {
    // Converting first guarantees 32-bit rows, so each row can be copied as whole pixel values.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // The patch is cut to the smaller of the wanted size and the picture's size on each axis.
    PixelPatch block{std::min(width, image.width()), std::min(height, image.height()), {}};
    for (int y = 0; y < block.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        block.pixels.insert(block.pixels.end(), row, row + block.width);
    }
    return block;
}

struct TurnButton {
    const char* name;
    Turn turn;
    QKeySequence keys;
};

// Shift+H and Shift+V flip as in the painting programs that use them;
// Shift+L and Shift+R turn left and right.
const TurnButton kTurns[] = {
    {"水平翻转", Turn::FlipHorizontal, QKeySequence(Qt::SHIFT | Qt::Key_H)},
    {"垂直翻转", Turn::FlipVertical, QKeySequence(Qt::SHIFT | Qt::Key_V)},
    {"向左旋转", Turn::RotateLeft, QKeySequence(Qt::SHIFT | Qt::Key_L)},
    {"向右旋转", Turn::RotateRight, QKeySequence(Qt::SHIFT | Qt::Key_R)},
};

}  // namespace

// Each button gets the turn's name, and turnSelection looks the button up by that name to label
// its history step.
void MultiSizeEditor::buildSelectionControls(QBoxLayout* column) {
    column->addSpacing(8);
    for (const TurnButton& row : kTurns) {
        QPushButton* button = namedButton(this, QString::fromUtf8(row.name));
        button->setToolTip(row.keys.toString(QKeySequence::NativeText));
        connect(button, &QPushButton::clicked, this,
                [this, turn = row.turn] { turnSelection(turn); });
        column->addWidget(button);
    }
}

void MultiSizeEditor::buildSelectionShortcuts() {
    auto shortcut = [this](const QKeySequence& keys, auto slot) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence::SelectAll, [this] { selectAll(); });
    // Ctrl+Shift+A and Ctrl+D both deselect.
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), [this] { deselect(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { deselect(); });
    shortcut(QKeySequence::Copy, [this] { copySelection(); });
    shortcut(QKeySequence::Cut, [this] { cutSelection(); });
    shortcut(QKeySequence::Paste, [this] { pasteClipboard(); });
    shortcut(QKeySequence(Qt::Key_Delete), [this] { clearSelection(); });
    for (const TurnButton& row : kTurns)
        shortcut(row.keys, [this, turn = row.turn] { turnSelection(turn); });
}

// Only key presses in this window's widgets are taken, and only while a selection is active;
// anything else returns false so the key is handled as usual.
bool MultiSizeEditor::selectionKey(QObject* watched, QKeyEvent* key) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->type() != QEvent::KeyPress || widget == nullptr || widget->window() != this ||
        !icon_.selection.active())
        return false;
    switch (key->key()) {
        case Qt::Key_Escape:
            deselect();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter passes on when nothing floats, so buttons such as the default one still get
            // it.
            if (!icon_.selection.floating) return false;
            putDownSelection();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // On the canvas only: elsewhere the arrows keep their own work.
            if (widget != canvas_ || key->modifiers() != Qt::NoModifier) return false;
            // For example, Left gives dx = -1 and dy = 0, and Down gives dx = 0 and dy = 1.
            const int dx = key->key() == Qt::Key_Left ? -1 : key->key() == Qt::Key_Right ? 1 : 0;
            const int dy = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1 : 0;
            nudgeSelection(dx, dy);
            return true;
        }
        default:
            return false;
    }
}

void MultiSizeEditor::selectAll() {
    const IconSize* size = icon_.model.find(selectedSide());
    if (size == nullptr) return;
    // Any floating pixels are put down as their own step before the selection is replaced.
    putDownSelection();
    // The whole size, selected but not lifted.
    icon_.selection = {size->side, {0, 0, size->side, size->side}, {}};
    refresh();
}

void MultiSizeEditor::deselect() {
    putDownSelection();
    icon_.selection = {};
    refresh();
}

void MultiSizeEditor::putDownSelection() {
    PixelSelection& selection = icon_.selection;
    IconSize* size = icon_.model.find(selection.side);
    // Only floating pixels on a size the model still has have anything to put down.
    if (!selection.floating || size == nullptr) return;
    // Pasted pixels were lifted from nowhere, so their source rectangle is empty; this picks the
    // step's name.
    const bool pasted = selection.floating->from.empty();
    // A copy of the size before the put-down, so diffSize can record only what changed.
    const IconSize before = *size;
    putDown(selection, *size);
    pushEdit(diffSize(icon_, before, *size, HandMark::Painted),
             pasted ? QStringLiteral("粘贴") : QStringLiteral("移动"));
}

void MultiSizeEditor::nudgeSelection(int dx, int dy) {
    const IconSize* size = icon_.model.find(icon_.selection.side);
    if (size == nullptr || !icon_.selection.active()) return;
    // This only moves the floating pixels; it adds no history step until they are put down.
    moveSelection(icon_.selection, *size, dx, dy);
    refresh();
}

void MultiSizeEditor::copySelection() {
    const PixelSelection& selection = icon_.selection;
    const IconSize* size = icon_.model.find(selection.side);
    if (size == nullptr || !selection.active()) return;
    const PixelPatch block =
        selection.floating ? selection.floating->block : copyBlock(*size, selection.rect);
    copied_ = imageOf(block);
    // Remembered so that a paste of this same picture goes back to the place it came from.
    copiedAt_ = {selection.rect.x, selection.rect.y};
    QGuiApplication::clipboard()->setImage(copied_);
}

void MultiSizeEditor::cutSelection() {
    // The copy adds no history step, so cutting is the single 删除 step that clearSelection pushes.
    copySelection();
    clearSelection();
}

void MultiSizeEditor::clearSelection() {
    PixelSelection& selection = icon_.selection;
    IconSize* size = icon_.model.find(selection.side);
    if (size == nullptr || !selection.active()) return;
    const IconSize before = *size;
    // Floating pixels are dropped by clearing their source rectangle and ending the float, not by
    // clearing the selected rectangle.
    if (selection.floating) {
        // The floating pixels go; the place they were lifted from stays
        // transparent.
        clearRect(*size, selection.floating->from);
        selection.floating.reset();
    } else {
        clearRect(*size, selection.rect);
    }
    pushEdit(diffSize(icon_, before, *size, HandMark::Painted), QStringLiteral("删除"));
}

void MultiSizeEditor::pasteClipboard() {
    const QImage picture = QGuiApplication::clipboard()->image();
    const IconSize* size = icon_.model.find(selectedSide());
    if (picture.isNull() || size == nullptr) return;
    // Any floating pixels are put down and the selection is dropped before the paste takes its
    // place.
    deselect();
    // With the select tool chosen, the pasted pixels can be dragged straight away.
    chooseTool(toolForKey(kSelectKey));
    PixelPoint at;
    // The clipboard still holds what this editor copied when the converted picture equals copied_.
    if (!copied_.isNull() && picture.convertToFormat(QImage::Format_ARGB32) == copied_) {
        at = copiedAt_;
    } else {
        // The top left pixel shown in the view.
        const QPoint corner = canvas_->visibleRegion().boundingRect().topLeft();
        at = pixelAt(corner.x(), corner.y(), canvas_->zoom());
    }
    // The clamping keeps at least one pixel of room: on a 16-pixel size an x of 20 becomes 15,
    // which leaves a block at most 1 pixel wide.
    at.x = std::clamp(at.x, 0, size->side - 1);
    at.y = std::clamp(at.y, 0, size->side - 1);
    // The picture is cut to what fits between `at` and the size's right and bottom edges.
    PixelPatch block = blockOf(picture, size->side - at.x, size->side - at.y);
    // A null-sized picture gives an empty block, and the paste is then dropped.
    if (block.width <= 0 || block.height <= 0) return;
    const PixelRect rect{at.x, at.y, block.width, block.height};
    // The floating pixels are given an empty source, which is what later names the put-down step
    // 粘贴.
    icon_.selection = {size->side, rect, FloatingPixels{std::move(block), at.x, at.y, {}}};
    refresh();
}

void MultiSizeEditor::turnSelection(Turn turn) {
    IconSize* size = icon_.model.find(selectedSide());
    if (size == nullptr) return;
    // Floating pixels are put down first, so the turn works on pixels that lie in the size.
    putDownSelection();
    PixelSelection& selection = icon_.selection;
    // A selection on another size does not count, and then the whole size is turned.
    const bool selected = selection.active() && selection.side == size->side;
    const IconSize before = *size;
    const PixelRect rect = turnInPlace(
        *size, selected ? selection.rect : PixelRect{0, 0, size->side, size->side}, turn);
    // The selection follows the turned rectangle that turnInPlace returns.
    if (selected) selection.rect = rect;
    // kTurns is indexed by the turn's value, and the step takes its button's text as its name.
    const auto* button = findChild<QPushButton*>(QString::fromUtf8(kTurns[std::size_t(turn)].name));
    pushEdit(diffSize(icon_, before, *size, HandMark::Painted),
             button != nullptr ? button->text() : QString());
}

void MultiSizeEditor::undoStep() {
    putDownSelection();
    // Undo goes no further back than historyFloor_, the oldest step still kept.
    if (history_.index() > historyFloor_) history_.undo();
}

void MultiSizeEditor::redoStep() {
    putDownSelection();
    history_.redo();
}

void MultiSizeEditor::accept() {
    // Floating pixels are put down as a step before the dialog closes, so icon() includes them.
    putDownSelection();
    QDialog::accept();
}

}  // namespace pexor
