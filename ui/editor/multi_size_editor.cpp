/*
 * A modal dialog for editing every size of a multi-size icon: a list of sizes, a zoomable canvas
 * in a scroll area, a tool column and 1:1 previews. Canvas strokes go through strokePressed,
 * strokeMoved and strokeReleased to the current tool, which changes the model directly. On
 * release, the difference from a copy taken at the press becomes a SizeEdit pushed onto the
 * QUndoStack. Adding, removing, regenerating and importing sizes also become history commands,
 * whose callbacks relist or reselect the side they touch. An application-wide event filter turns
 * Space into panning and a paint at the keyboard cursor, and holding Alt swaps in the picker until
 * it is released.
 */
#include "ui/editor/multi_size_editor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "base/files.h"
#include "icon/picture_icon.h"
#include "ui/editor/accessible_roles.h"
#include "ui/editor/history_limit.h"
#include "ui/editor/multi_size_canvas.h"
#include "ui/editor/multi_size_commands.h"
#include "ui/editor/multi_size_previews.h"
#include "ui/editor/tools/tool_table.h"
#include "widgets/accessible_text.h"
#include "widgets/prompts.h"

namespace pexor {
namespace {

QString sizeName(int side) {
    // For side 16 the list shows "16×16".
    return QStringLiteral("%1×%1").arg(side);
}

}  // namespace

MultiSizeEditor::MultiSizeEditor(EditedIcon icon, Prompts& prompts, QWidget* owner)
    : QDialog(owner), icon_(std::move(icon)), prompts_(prompts) {
    installEditorAccessibleRoles();
    buildLayout();
    buildShortcuts();
    // Installed on the application rather than the dialog, so that Space and the selection keys
    // reach eventFilter whichever child has the focus; the destructor removes it.
    qApp->installEventFilter(this);
    // Both point into icon_, a member, so the pointers stay valid for the dialog's whole life.
    environment_.selection = &icon_.selection;
    canvas_->setSelection(&icon_.selection);
    // A tool is chosen before any side is shown, so the first stroke always finds tool_ set.
    chooseTool(0);
    // buildLayout filled the list without a current row; selecting the first size here shows it
    // through currentRowChanged.
    if (!icon_.model.sizes.empty()) selectSide(icon_.model.sizes.front().side);
}

MultiSizeEditor::~MultiSizeEditor() {
    qApp->removeEventFilter(this);
    // The commands refer to the icon; they go first.
    history_.clear();
}

void MultiSizeEditor::buildLayout() {
    setWindowTitle(QStringLiteral("编辑多尺寸图标"));
    setModal(true);

    sizes_ = new QListWidget(this);
    sizes_->setAccessibleName(QStringLiteral("尺寸"));
    sizes_->setFixedWidth(110);
    connect(sizes_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is also an index into model.sizes, because listSizes fills the list in model
        // order; row -1 arrives when the list has no current item.
        if (row >= 0 && std::size_t(row) < icon_.model.sizes.size())
            showSide(icon_.model.sizes[std::size_t(row)].side);
    });
    auto* sizesLabel = new QLabel(QStringLiteral("尺寸"), this);
    sizesLabel->setBuddy(sizes_);
    newSide_ = new QSpinBox(this);
    newSide_->setRange(kSmallestEditedSide, kLargestEditedSide);
    newSide_->setValue(20);
    newSide_->setAccessibleName(QStringLiteral("新尺寸的边长"));
    newSide_->setObjectName(newSide_->accessibleName());
    addSize_ = namedButton(this, QStringLiteral("添加尺寸"));
    removeSize_ = namedButton(this, QStringLiteral("删除尺寸"));
    connect(addSize_, &QPushButton::clicked, this, [this] { addSize(newSide_->value()); });
    connect(removeSize_, &QPushButton::clicked, this, [this] { removeSelectedSize(); });

    canvas_ = new MultiSizeCanvas(this);
    // The canvas reports whether the right button made the stroke, and that stroke paints with the
    // background colour.
    canvas_->pressed = [this](PixelPoint at) { strokePressed(at, canvas_->secondStroke()); };
    canvas_->moved = [this](PixelPoint at) { strokeMoved(at); };
    canvas_->released = [this](PixelPoint at) { strokeReleased(at); };
    canvas_->zoomAsked = [this](int steps, QPointF at) {
        // The canvas reports a point in its own pixels; adding the canvas's offset in the viewport
        // turns it into the view point that zoomTo keeps fixed.
        zoomTo(steppedZoom(canvas_->zoom(), steps),
               QPointF(canvas_->mapTo(canvasArea_->viewport(), QPoint(0, 0))) + at);
    };
    canvas_->panned = [this](QPoint by) {
        // Any drag clears the tap, so releasing Space after panning does not also paint.
        spaceTap_ = false;
        panBy(by);
    };
    canvas_->cursorMoved = [this](PixelPoint at) {
        const int zoom = canvas_->zoom();
        // The keyboard cursor's pixel centre is kept visible with one zoom of margin. Example: at
        // zoom 8, pixel (3, 5) has its centre at (28, 44) with 8 pixels around it.
        canvasArea_->ensureVisible(at.x * zoom + zoom / 2, at.y * zoom + zoom / 2, zoom, zoom);
    };
    canvasArea_ = new QScrollArea(this);
    canvasArea_->setWidget(canvas_);
    canvasArea_->setAlignment(Qt::AlignCenter);
    canvasArea_->setMinimumSize(240, 240);

    tools_ = new QButtonGroup(this);
    tools_->setExclusive(true);
    auto* toolColumn = new QVBoxLayout;
    int index = 0;
    for (const ToolRow& row : toolTable()) {
        QPushButton* button = namedButton(this, QString::fromUtf8(row.name));
        button->setCheckable(true);
        // Each button's id is its index in toolTable, the same index chooseTool and toolForKey
        // use.
        tools_->addButton(button, index++);
        toolColumn->addWidget(button);
    }
    // Toggled, not clicked: a button checked from the keyboard or by an
    // assistive tool chooses its tool too.
    connect(tools_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // chooseTool checks the button itself and sets toolIndex_ first, so the toggle it causes
        // returns here instead of choosing again.
        if (!checked || id == toolIndex_) return;
        toolBeforePicker_ = -1;  // a tool chosen while Alt is held stays
        chooseTool(id);
    });
    colours_ = new ColourPanel(environment_, this);
    undo_ = namedButton(this, QStringLiteral("撤销"));
    redo_ = namedButton(this, QStringLiteral("重做"));
    regenerate_ = namedButton(this, QStringLiteral("从图片重新生成"));
    import_ = namedButton(this, QStringLiteral("导入此尺寸…"));
    ok_ = namedButton(this, QStringLiteral("确定"));
    cancel_ = namedButton(this, QStringLiteral("取消"));
    // Regeneration needs the picture the icon was made from.
    regenerate_->setEnabled(icon_.picture != nullptr);
    toolColumn->addSpacing(8);
    toolColumn->addWidget(colours_);
    toolColumn->addSpacing(8);
    toolColumn->addWidget(undo_);
    toolColumn->addWidget(redo_);
    buildSelectionControls(toolColumn);
    toolColumn->addSpacing(8);
    toolColumn->addWidget(regenerate_);
    toolColumn->addWidget(import_);
    toolColumn->addStretch(1);
    toolColumn->addWidget(ok_);
    toolColumn->addWidget(cancel_);

    connect(undo_, &QPushButton::clicked, this, &MultiSizeEditor::undoStep);
    connect(redo_, &QPushButton::clicked, this, &MultiSizeEditor::redoStep);
    connect(&history_, &QUndoStack::indexChanged, undo_,
            [this](int index) { undo_->setEnabled(index > historyFloor_); });
    connect(&history_, &QUndoStack::canRedoChanged, redo_, &QPushButton::setEnabled);
    undo_->setEnabled(false);
    redo_->setEnabled(false);
    connect(regenerate_, &QPushButton::clicked, this, [this] { regenerateSelected(); });
    connect(import_, &QPushButton::clicked, this, [this] { importSelected(); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    // Cancel goes through the overridden reject, which asks before losing changes.
    connect(cancel_, &QPushButton::clicked, this, &MultiSizeEditor::reject);

    previews_ = new MultiSizePreviews(this, icon_.model);
    previews_->chosen = [this](int side) { selectSide(side); };
    // The previews sit in a scroll area that does not resize them, so they get their own hint as
    // size; listSizes repeats this when the sizes change.
    previews_->setMinimumSize(previews_->sizeHint());
    auto* previewLabel = new QLabel(QStringLiteral("预览"), this);

    auto* sizesColumn = new QVBoxLayout;
    sizesColumn->addWidget(sizesLabel);
    sizesColumn->addWidget(sizes_);
    sizesColumn->addWidget(newSide_);
    sizesColumn->addWidget(addSize_);
    sizesColumn->addWidget(removeSize_);
    // Beside the tools, the previews: three rows of every size at 1:1,
    // scrolled where the window is smaller.
    auto* previewArea = new QScrollArea(this);
    previewArea->setWidget(previews_);
    previewArea->setAccessibleName(QStringLiteral("预览"));
    previewArea->setAccessibleDescription(QStringLiteral("可滚动的预览区域"));
    previewArea->setMinimumSize(200, 200);
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(previewLabel);
    previewColumn->addWidget(previewArea, 1);

    // Under the canvas, its view: zoom, fit, 1:1 and the grid.
    auto* zoomOut = namedButton(this, QStringLiteral("缩小"));
    auto* zoomIn = namedButton(this, QStringLiteral("放大"));
    auto* fit = namedButton(this, QStringLiteral("适合"));
    auto* actual = namedButton(this, QStringLiteral("1:1"));
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setMinimumWidth(
        zoomLabel_->fontMetrics().horizontalAdvance(QStringLiteral("3200%")));
    grid_ = new QCheckBox(QStringLiteral("网格"), this);
    grid_->setObjectName(grid_->text());
    grid_->setChecked(true);
    connect(zoomOut, &QPushButton::clicked, this, [this] { zoomBy(-1); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { zoomBy(1); });
    connect(fit, &QPushButton::clicked, this, [this] { zoomToFit(); });
    // The 1:1 button and Ctrl+1 go to zoom 1 about the view's centre.
    connect(actual, &QPushButton::clicked, this, [this] { zoomTo(1, viewCentre()); });
    connect(grid_, &QCheckBox::toggled, canvas_, &MultiSizeCanvas::setGridShown);
    auto* viewRow = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{zoomOut, zoomIn, fit, actual, zoomLabel_, grid_})
        viewRow->addWidget(w);
    viewRow->addStretch(1);
    auto* canvasColumn = new QVBoxLayout;
    canvasColumn->addWidget(canvasArea_, 1);
    canvasColumn->addLayout(viewRow);

    // Everything on a page that scrolls where the window is too small for
    // it, so that every control stays reachable on a small screen.
    auto* content = new QWidget(this);
    auto* whole = new QHBoxLayout(content);
    whole->addLayout(sizesColumn);
    whole->addLayout(canvasColumn, 3);
    whole->addLayout(toolColumn);
    whole->addLayout(previewColumn, 2);
    page_ = new QScrollArea(this);
    page_->setObjectName(QStringLiteral("页面"));
    page_->setFrameShape(QFrame::NoFrame);
    // The content follows the window's size and shows scroll bars only below its minimum.
    page_->setWidgetResizable(true);
    page_->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page_);
    // Opens as large as the previews and a 512-pixel canvas want, within
    // the screen.
    QSize wanted(1440, 900);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() - QSize(40, 80));
    resize(wanted);
    // Side 0 fills the list without selecting anything; the constructor then selects the first
    // size.
    listSizes(0);
}

void MultiSizeEditor::listSizes(int side) {
    // A size added or taken out may have moved the others in memory: the
    // canvas is given the one to show before anything (a put-down
    // selection, its cursor's description) reads the one it held.
    canvas_->setSize(icon_.model.find(side));
    {
        const QSignalBlocker quiet(sizes_);
        // The blocker keeps clear and refill from sending currentRowChanged with rows that no
        // longer match the model.
        sizes_->clear();
        for (const IconSize& s : icon_.model.sizes) {
            auto* item = new QListWidgetItem(sizeName(s.side), sizes_);
            item->setData(Qt::UserRole, s.side);
        }
    }
    // An icon with one size cannot lose it, the same rule removeSizeCommand keeps.
    removeSize_->setEnabled(icon_.model.sizes.size() > 1);
    previews_->setMinimumSize(previews_->sizeHint());
    previews_->resize(previews_->sizeHint());
    // After clear the list has no current row, so selecting the side always sends
    // currentRowChanged and shows it afresh.
    if (side != 0) selectSide(side);
}

QPointF MultiSizeEditor::viewCentre() const {
    return QRectF(canvasArea_->viewport()->rect()).center();
}

void MultiSizeEditor::zoomTo(int zoom, QPointF anchor) {
    // The point of the canvas under the anchor (a point of the view), kept
    // there: the canvas's position in the view is where it is scrolled to,
    // or where it is centred when smaller than the view.
    QWidget* view = canvasArea_->viewport();
    const int before = canvas_->zoom();
    // The canvas's top-left in the view is negative when it is scrolled and positive when it is
    // centred, so subtracting it gives the canvas point under the anchor in either case.
    const QPointF onCanvas = anchor - QPointF(canvas_->mapTo(view, QPoint(0, 0)));
    canvas_->setZoom(zoom);
    // The ratio uses the zoom the canvas actually took, which setZoom may have held to its range.
    const double scale = double(canvas_->zoom()) / before;
    // Example: anchor (100, 100) with the canvas scrolled by 50 gives onCanvas (150, 150); going
    // from 4x to 8x doubles it to 300, so the view scrolls to 200 and that point stays under the
    // anchor. A canvas smaller than the view clamps the bars to 0 and is centred instead.
    const QPointF wanted = onCanvas * scale - anchor;
    canvasArea_->horizontalScrollBar()->setValue(int(std::lround(wanted.x())));
    canvasArea_->verticalScrollBar()->setValue(int(std::lround(wanted.y())));
    showZoom();
}

void MultiSizeEditor::zoomToFit() {
    const IconSize* size = icon_.model.find(selectedSide());
    if (size == nullptr) return;
    // maximumViewportSize is the room without scroll bars, so the fitted size need not scroll at
    // all.
    zoomTo(fittingZoom(size->side, canvasArea_->maximumViewportSize()), viewCentre());
}

void MultiSizeEditor::panBy(QPoint by) {
    // Subtracting the drag makes the picture follow the pointer: a drag to the right scrolls left.
    canvasArea_->horizontalScrollBar()->setValue(canvasArea_->horizontalScrollBar()->value() -
                                                 by.x());
    canvasArea_->verticalScrollBar()->setValue(canvasArea_->verticalScrollBar()->value() - by.y());
}

void MultiSizeEditor::setPanKeyHeld(bool held) {
    canvas_->setPanning(held);
}

void MultiSizeEditor::showZoom() {
    zoomLabel_->setText(QStringLiteral("%1%").arg(canvas_->zoom() * 100));
}

// Space drags the view while the canvas has the focus or the pointer is over
// it; elsewhere Space stays the key that presses a button.
bool MultiSizeEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The selection keys come first and end the event when they use it.
    if (selectionKey(watched, key)) return true;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only Space in this dialog's window is taken; other keys and windows go on as usual.
    if (key->key() != Qt::Key_Space || widget == nullptr || widget->window() != this)
        return QDialog::eventFilter(watched, event);
    const bool overCanvas = canvas_->hasFocus() || canvasArea_->underMouse();
    // A press away from the canvas is left to the focused button. A release is still handled, so a
    // pan started over the canvas ends wherever the pointer is.
    if (event->type() == QEvent::KeyPress && !overCanvas) return false;
    // Auto-repeats are swallowed, so holding Space neither restarts the tap nor reaches a button.
    if (key->isAutoRepeat()) return true;
    const bool press = event->type() == QEvent::KeyPress;
    setPanKeyHeld(press);
    // A tap of Space, with no drag of the view, paints at the keyboard cursor.
    if (press) {
        // A tap paints only when it begins with the canvas focused.
        spaceTap_ = canvas_->hasFocus();
    } else if (std::exchange(spaceTap_, false) && canvas_->hasFocus()) {
        paintAtCursor();
    }
    return true;
}

void MultiSizeEditor::buildShortcuts() {
    auto shortcut = [this](const QKeySequence& keys, auto slot) {
        // Each shortcut is owned by the dialog and lives as long as it does.
        connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence::Undo, [this] { undoStep(); });
    // Both Ctrl+Shift+Z and Ctrl+Y redo.
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { redoStep(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { redoStep(); });
    // Ctrl+Plus and Ctrl+Equal both zoom in, so zooming in works whether or not Shift is held.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { zoomBy(1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoomBy(1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomBy(-1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { zoomToFit(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_1), [this] { zoomTo(1, viewCentre()); });
    shortcut(QKeySequence(Qt::Key_X), [this] { swapColours(); });
    for (const ToolRow& row : toolTable())
        shortcut(QKeySequence(QChar(row.key)), [this, key = row.key] { chooseToolByKey(key); });
    buildSelectionShortcuts();
}

void MultiSizeEditor::chooseToolByKey(char key) {
    const int index = toolForKey(key);
    if (index < 0) return;
    // A tool chosen by key replaces the held picker, so releasing Alt later does not switch back.
    toolBeforePicker_ = -1;
    chooseTool(index);
}

void MultiSizeEditor::holdPicker(bool held) {
    // toolBeforePicker_ at -1 means the picker is not held; a second press while holding changes
    // nothing.
    if (held && toolBeforePicker_ < 0) {
        const int before = toolIndex_;
        chooseTool(toolForKey(kPickerKey));
        // Recorded only after chooseTool, so nothing that call reaches can clear it.
        toolBeforePicker_ = before;
    } else if (!held && toolBeforePicker_ >= 0) {
        const int before = toolBeforePicker_;
        // Cleared before switching back, so the switch is not taken for a new hold.
        toolBeforePicker_ = -1;
        chooseTool(before);
    }
}

void MultiSizeEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Alt) {
        // Auto-repeated Alt presses are ignored, so a long hold records the earlier tool once.
        if (!event->isAutoRepeat()) holdPicker(true);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MultiSizeEditor::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Alt) {
        if (!event->isAutoRepeat()) holdPicker(false);
        event->accept();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// Alt released in another window never arrives here.
void MultiSizeEditor::changeEvent(QEvent* event) {
    // Losing activation ends the hold, since the release may go to another window.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) holdPicker(false);
    QDialog::changeEvent(event);
}

int MultiSizeEditor::selectedSide() const {
    const QListWidgetItem* item = sizes_->currentItem();
    // Gives 0 when no row is current.
    return item != nullptr ? item->data(Qt::UserRole).toInt() : 0;
}

void MultiSizeEditor::selectSide(int side) {
    for (int row = 0; row < sizes_->count(); ++row) {
        if (sizes_->item(row)->data(Qt::UserRole).toInt() != side) continue;
        if (sizes_->currentRow() != row) {
            sizes_->setCurrentRow(row);  // shows the side through currentRowChanged
        } else {
            // The row is already current, so currentRowChanged will not fire; the canvas and
            // previews are just redrawn.
            refresh();
        }
        return;
    }
}

void MultiSizeEditor::showSide(int side) {
    // A selection belongs to one side and is dropped on leaving it.
    if (icon_.selection.side != side) deselect();
    const IconSize* size = icon_.model.find(side);
    // A stroke under way is dropped, so its release cannot diff the new side against the old
    // side's copy.
    strokeStart_.reset();
    // Each side shown opens at its own opening zoom, or 1x when no size matches.
    canvas_->setZoom(size != nullptr ? openingZoom(size->side) : 1);
    canvas_->setSize(size);
    showZoom();
    previews_->setSelectedSide(size != nullptr ? size->side : 0);
}

void MultiSizeEditor::refresh() {
    // The cursor's description is refreshed first, so it tells the pixel's colour after the
    // change.
    canvas_->describeCursor();
    canvas_->update();
    previews_->update();
}

void MultiSizeEditor::zoomBy(int steps) {
    zoomTo(steppedZoom(canvas_->zoom(), steps), viewCentre());
}

void MultiSizeEditor::chooseTool(int index) {
    const std::span<const ToolRow> table = toolTable();
    if (index < 0 || std::size_t(index) >= table.size()) return;
    // A floating selection is put down before the tool that made it goes.
    putDownSelection();
    toolIndex_ = index;
    // A new tool object is made each time, so no state carries over from an earlier use.
    tool_ = table[std::size_t(index)].make();
    // Checking the button keeps the column in step when the tool is chosen by key or by Alt.
    if (QAbstractButton* button = tools_->button(index)) button->setChecked(true);
}

void MultiSizeEditor::chooseColour() {
    colours_->chooseColour(false);
}

void MultiSizeEditor::swapColours() {
    colours_->swapColours();
}

void MultiSizeEditor::keepStrokeColour() {
    (strokeSecond_ ? environment_.background : environment_.colour) = strokeEnvironment_.colour;
    colours_->showColours();
}

void MultiSizeEditor::strokePressed(PixelPoint at, bool second) {
    IconSize* size = icon_.model.find(selectedSide());
    if (size == nullptr || tool_ == nullptr) return;
    // A copy of the size before the stroke, which strokeReleased diffs against; while it is set, a
    // stroke is under way.
    strokeStart_ = std::make_unique<IconSize>(*size);
    strokeSecond_ = second;
    strokeEnvironment_ = environment_;
    // The right button paints with the background, put into the stroke's own copy of the
    // environment as its colour.
    if (second) strokeEnvironment_.colour = environment_.background;
    tool_->press(*size, at, strokeEnvironment_);
    keepStrokeColour();
    refresh();
}

void MultiSizeEditor::strokeMoved(PixelPoint at) {
    IconSize* size = icon_.model.find(selectedSide());
    // Without a stroke start there is no stroke under way, for example after the side changed
    // mid-stroke.
    if (size == nullptr || strokeStart_ == nullptr) return;
    tool_->move(*size, at, strokeEnvironment_);
    keepStrokeColour();
    refresh();
}

// The stroke is already on the model; the step records it, and doing it
// the first time changes nothing more.
void MultiSizeEditor::strokeReleased(PixelPoint at) {
    IconSize* size = icon_.model.find(selectedSide());
    if (size == nullptr || strokeStart_ == nullptr) return;
    tool_->release(*size, at, strokeEnvironment_);
    keepStrokeColour();
    SizeEdit edit = diffSize(icon_, *strokeStart_, *size, HandMark::Painted);
    // diffSize reads the marks before the stroke: the stroke has not set them.
    strokeStart_.reset();
    const ToolRow& row = toolTable()[std::size_t(toolIndex_)];
    // The eraser paints no colour of its own.
    if (!edit.empty() && row.key != 'E') colours_->used(strokeEnvironment_.colour);
    // The step takes the tool's name; an empty edit only redraws.
    pushEdit(std::move(edit), QString::fromUtf8(row.name));
}

void MultiSizeEditor::paintAtCursor() {
    // A tap never interrupts a pointer stroke under way.
    if (strokeStart_ != nullptr) return;
    const PixelPoint at = canvas_->cursorPixel();
    // A tap is a press and release on one pixel with the foreground colour.
    strokePressed(at, false);
    strokeReleased(at);
}

void MultiSizeEditor::pushEdit(SizeEdit edit, const QString& name) {
    if (edit.empty()) {
        refresh();
        return;
    }
    // Undoing or redoing an edit of another side selects that side; otherwise the canvas is just
    // redrawn.
    history_.push(sizeEditCommand(icon_, std::move(edit), name, [this](int side) {
        if (selectedSide() != side) {
            selectSide(side);
        } else {
            refresh();
        }
    }));
    // Trimming by bytes may raise the floor without moving the index, so undo's state is set here
    // too.
    boundHistory(history_, kHistoryBytes, &historyFloor_);
    undo_->setEnabled(history_.index() > historyFloor_);
}

void MultiSizeEditor::regenerateSelected() {
    putDownSelection();
    const int side = selectedSide();
    bool keepHand = true;
    // Asks only when the size has hand-painted or imported pixels; with none, keeping them changes
    // nothing.
    if (const std::size_t painted = handPaintedCount(icon_, side); painted > 0) {
        const int answer =
            prompts_.messageBox("这个尺寸有 " + std::to_string(painted) +
                                    " 个手绘或导入的像素。\n"
                                    "是：保留它们，只从图片重新生成其余的像素；\n"
                                    "否：丢弃它们（包括导入的图片），整个尺寸从图片重新生成；\n"
                                    "取消：不做改变。",
                                box::kYesNoCancel | box::kIconQuestion, "Pexor");
        // Any answer but Yes or No, such as Cancel or closing the box, leaves the size unchanged.
        if (answer != box::kResultYes && answer != box::kResultNo) return;
        keepHand = answer == box::kResultYes;
    }
    pushEdit(regenerateEdit(icon_, side, keepHand), regenerate_->text());
}

void MultiSizeEditor::addSize(int side) {
    putDownSelection();
    std::optional<SizeEntry> entry = newSizeEntry(icon_, side);
    // With no entry, nothing is pushed.
    if (!entry) return;
    history_.push(addSizeCommand(icon_, std::move(*entry), addSize_->text(),
                                 [this](int shown) { listSizes(shown); }));
}

void MultiSizeEditor::removeSelectedSize() {
    putDownSelection();
    EditCommand* command = removeSizeCommand(icon_, selectedSide(), removeSize_->text(),
                                             [this](int shown) { listSizes(shown); });
    // No command comes back for a lone size or a missing side, and then nothing is pushed.
    if (command != nullptr) history_.push(command);
}

void MultiSizeEditor::importSelected() {
    const int side = selectedSide();
    if (icon_.model.find(side) == nullptr) return;
    putDownSelection();
    // The settings are a member reused across imports, so type, filter and extension are set
    // afresh each time.
    importDialog_.type = FileDialogSettings::Open;
    importDialog_.filter = pictureFileFilter();
    importDialog_.defaultExtension.clear();
    if (!prompts_.runFileDialog(importDialog_, this)) return;
    const Result<ByteBuffer> read = readWholeFileOrFault(importDialog_.fileName);
    if (!read.ok()) {
        prompts_.messageBox("无法读取文件：" + read.fault().message, box::kIconExclamation,
                            "Pexor");
        return;
    }
    // The picture is made into a size of the selected side.
    Result<IconSize> made = handMadeSize(read->span(), side);
    if (!made.ok()) {
        prompts_.messageBox("这个文件不是可用的图片：" + faultText(made.fault()),
                            box::kIconExclamation, "Pexor");
        return;
    }
    // The imported size replaces the side's pixels as one undoable step.
    pushEdit(replaceEdit(icon_, made.take()), import_->text());
}

void MultiSizeEditor::reject() {
    // A clean history closes at once; otherwise only Yes closes the dialog.
    if (history_.isClean() ||
        prompts_.messageBox("确定您要放弃吗？", box::kYesNo | box::kIconInformation, "Pexor") ==
            box::kResultYes)
        QDialog::reject();
}

}  // namespace pexor
