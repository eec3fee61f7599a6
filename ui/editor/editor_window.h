#pragma once

#include <QUndoStack>
#include <QWidget>

#include <vector>

#include "icon/document.h"
#include "icon/window_formats.h"
#include "ui/editor/cell_edit_command.h"
#include "ui/editor/editor_host.h"
#include "widgets/prompts.h"
#include "widgets/surface_widget.h"

class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace pexor {

class ColourLabel;
class ColourPicker;
class ShapeBox;

// Client area of the editor's 408 x 300 outer size with the frame the main
// window assumes (3-pixel border, 19-pixel caption).
inline constexpr int kEditorClientWidth = 408 - 2 * 3;
inline constexpr int kEditorClientHeight = 300 - 2 * 3 - 19;

inline constexpr ColourValue kGridCanvasBackground = rgb(80, 84, 167);
inline constexpr ColourValue kGridPenColour = rgb(128, 160, 128);
inline constexpr ColourValue kChosenLabelBackground = rgb(0, 0, 255);
inline constexpr ColourValue kChosenLabelText = rgb(255, 255, 255);

// The grid canvas: paints on left-button presses and drags.
class GridCanvas : public SurfaceWidget {
    Q_OBJECT
public:
    explicit GridCanvas(QWidget* parent);

signals:
    void pressed(int x, int y);
    void moved(int x, int y);
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The modal editor that shows one image of the icon as an enlarged grid. It
// works on the document's grids and editable icons; its pointer, size and
// label state are its own and end with it, so every opening starts with the
// pen up. Controls carry their form names as object names.
class EditorWindow : public QWidget, public CellEditView {
    Q_OBJECT
public:
    EditorWindow(IconDocument& document, Prompts& prompts, EditorHost& host);
    ~EditorWindow() override;

    // The creation handler.
    void initEditorWindow();
    // Draws every cell of the image of a size on the grid canvas; a size the
    // editor doesn't show draws nothing.
    void drawCellGrid(int size);
    // A size label's press: that size becomes the one shown and painted.
    void selectEditSize(int size);

    // Handlers of the grid canvas.
    void gridPressed(int x, int y);
    void gridMoved(int x, int y);
    void gridReleased();

    void paletteClicked();
    void okClicked();
    void cancelClicked();

    // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z): a stroke of the pen at a time.
    void undo() { undoStack_.undo(); }
    void redo() { undoStack_.redo(); }
    const QUndoStack& undoStack() const { return undoStack_; }

    // Sets a cell of a size to a state in the document and shows it: on the
    // grid when that size is shown, and on the size's preview.
    void showCellState(int size, Cell cell, const CellState& state,
                       ColourValue previewColour) override;

    // The size of the image that is shown and painted (16 or 32).
    int editSize() const { return editSize_; }
    // Whether a press on the grid is being dragged.
    bool penDown() const { return penDown_; }
    ColourValue labelBaseColour() const { return labelBaseColour_; }
    ColourValue canvasBaseColour() const { return canvasBaseColour_; }
    ColourValue previewPenColour() const { return previewPenColour_; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    // Paints the cells from the last pointer position of the stroke to (x, y).
    void paintStrokeTo(int x, int y);
    // Paints one cell with the pen of the press, as a step of the stroke's
    // undo command.
    void paintCell(Cell cell);
    // Draws a cell of the shown size in a colour.
    void drawCell(Cell cell, ColourValue colour);
    // The controls that belong to one image size: its label, which chooses
    // it, and its framed preview.
    struct SizeControls {
        int size = 0;
        ColourLabel* label = nullptr;
        QFrame* previewFrame = nullptr;
        SurfaceWidget* preview = nullptr;
        // How the preview is given the editable icon when the editor opens:
        // kept as its background picture, or painted onto it.
        bool iconAsBackground = false;
    };
    const SizeControls* sizeControls(int size) const;

    IconDocument& document_;
    Prompts& prompts_;
    EditorHost& host_;

    int editSize_ = 0;
    bool penDown_ = false;
    ColourValue labelBaseColour_ = 0;   // the size labels' background at creation
    ColourValue canvasBaseColour_ = 0;  // the grid canvas's background
    ColourValue previewPenColour_ = 0;  // the pen's colour in the preview
    CellPen pen_;                       // chosen at the press, kept for its drag
    Cell strokeCell_;                   // where the stroke's last position lay
    int stroke_ = 0;                    // counts the presses: one undo step each
    QUndoStack undoStack_;

    GridCanvas* gridCanvas_;
    ShapeBox* previewBox_;
    ShapeBox* previewDivider_;
    QFrame* previewSmallFrame_;
    SurfaceWidget* previewSmall_;
    QFrame* previewLargeFrame_;
    SurfaceWidget* previewLarge_;
    ColourLabel* smallSizeLabel_;
    ColourLabel* largeSizeLabel_;
    QGroupBox* penGroup_;
    QRadioButton* transparentPen_;
    QRadioButton* palettePen_;
    ColourPicker* paletteColour_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    std::vector<SizeControls> sizeControls_;
};

// The Edit command, in two steps. Preparing refuses, with its message, an
// icon that is empty or was made in another format than the host's, and
// otherwise rebuilds the grids of the format's sizes; it says whether the
// editor may open. Showing opens the editor modally on the prepared document
// and returns once it has closed.
bool prepareIconEditor(IconDocument& document, Prompts& prompts, IconFormat format);
void showIconEditor(IconDocument& document, Prompts& prompts, EditorHost& host);
void openIconEditor(IconDocument& document, Prompts& prompts, EditorHost& host);

}  // namespace pexor
