#pragma once

#include <QDialog>
#include <QImage>
#include <QUndoStack>

#include <cstdint>
#include <memory>
#include <vector>

#include "icon/edited_icon.h"
#include "ui/editor/colour_panel.h"
#include "ui/editor/tools/tool.h"
#include "widgets/prompts.h"

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace pexor {

class MultiSizeCanvas;
class MultiSizePreviews;

// The editor of every size of a multi-size icon. It edits its own copy of
// the icon: 确定 accepts the dialog and icon() gives the edits; 取消, Esc and
// the title bar's close drop them, after asking when there are any. Each stroke, remake, import,
// added and removed size is one step of its history, whatever size it was in.
class MultiSizeEditor : public QDialog {
    Q_OBJECT
public:
    MultiSizeEditor(EditedIcon icon, Prompts& prompts, QWidget* owner);
    ~MultiSizeEditor() override;

    const EditedIcon& icon() const { return icon_; }
    int selectedSide() const;
    void selectSide(int side);
    QUndoStack& history() { return history_; }
    ToolEnvironment& toolEnvironment() { return environment_; }
    MultiSizeCanvas& canvas() { return *canvas_; }
    MultiSizePreviews& previews() { return *previews_; }
    ColourPanel& colours() { return *colours_; }

    // The commands of the buttons, for the window and its tests.
    void chooseTool(int index);
    int toolIndex() const { return toolIndex_; }
    // The tool of a key of the tool table; other keys do nothing.
    void chooseToolByKey(char key);
    // Alt held: the eyedropper for a moment, the tool before it back on
    // release.
    void holdPicker(bool held);
    void chooseColour();
    // X: the first and second colours change places.
    void swapColours();
    // Makes the selected size from the picture again; where it has pixels
    // painted or imported by hand, asks whether to keep them.
    void regenerateSelected();
    // A size of `side` made from the picture, in order of side; a side the
    // icon has or outside 1 to 256 does nothing.
    void addSize(int side);
    // Takes the selected size out, unless it is the last one.
    void removeSelectedSize();
    // Space on the canvas: the current tool pressed and released on the
    // keyboard cursor's pixel, with the first colour.
    void paintAtCursor();
    void importSelected();
    void zoomBy(int steps);
    // Zooms keeping the point of the canvas under `anchor` (a point of the
    // canvas's view) where it is.
    void zoomTo(int zoom, QPointF anchor);
    // The largest zoom that shows all of the size (Ctrl+0).
    void zoomToFit();
    // Drags the view: the canvas follows the pointer.
    void panBy(QPoint by);
    // Space held: the left button drags the view.
    void setPanKeyHeld(bool held);
    // Closes the editor without its edits; with edits, only once the user
    // agrees to lose them. 取消, Esc and the title bar's close all come here.
    void reject() override;
    // Puts floating pixels down first.
    void accept() override;

    // The selection (multi_size_selection.cpp). Floating pixels are put down
    // as one step (lifting, moving and putting down together) on Enter, a
    // change of tool or size, a deselect, an undo or 确定.
    void selectAll();
    void deselect();
    void putDownSelection();
    // Moves the selected pixels by whole pixels (the arrow keys), lifting
    // them first.
    void nudgeSelection(int dx, int dy);
    // The system clipboard, as an image: the selected or floating pixels.
    void copySelection();
    void cutSelection();
    // The clipboard's picture as floating pixels at its own pixel size,
    // cropped to the size: where it was copied from when it is what the
    // editor copied, else at the top left of the view.
    void pasteClipboard();
    // Makes the selected pixels transparent.
    void clearSelection();
    // Flips or turns the selection, or the whole size when nothing is
    // selected: one step.
    void turnSelection(Turn turn);
    void undoStep();
    void redoStep();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void buildShortcuts();
    void showSide(int side);
    void refresh();
    void strokePressed(PixelPoint at, bool second);
    // The stroke's colour back to the colour it came from (the picker
    // changes it).
    void keepStrokeColour();
    // The list of sizes as the icon has them, `side` selected.
    void listSizes(int side);
    void strokeMoved(PixelPoint at);
    void strokeReleased(PixelPoint at);
    void pushEdit(SizeEdit edit, const QString& name);
    void showZoom();
    QPointF viewCentre() const;
    void buildSelectionControls(QBoxLayout* column);
    void buildSelectionShortcuts();
    // Esc, Enter and the arrows while something is selected; true when taken.
    bool selectionKey(QObject* watched, QKeyEvent* key);

    EditedIcon icon_;
    Prompts& prompts_;
    FileDialogSettings importDialog_;
    QUndoStack history_;
    ToolEnvironment environment_;
    std::unique_ptr<Tool> tool_;
    int toolIndex_ = 0;
    // The tool to go back to once Alt is released; -1 while Alt isn't held.
    int toolBeforePicker_ = -1;
    // The size as it was at the press of the stroke under way.
    std::unique_ptr<IconSize> strokeStart_;
    // The environment of the stroke under way: the right button's strokes
    // paint with the second colour.
    ToolEnvironment strokeEnvironment_;
    bool strokeSecond_ = false;
    // Space went down on the canvas and no drag of the view followed yet.
    bool spaceTap_ = false;

    QScrollArea* page_;
    QLabel* zoomLabel_;
    QCheckBox* grid_;
    QListWidget* sizes_;
    QScrollArea* canvasArea_;
    MultiSizeCanvas* canvas_;
    MultiSizePreviews* previews_;
    QButtonGroup* tools_;
    ColourPanel* colours_;
    QSpinBox* newSide_;
    QPushButton* addSize_;
    QPushButton* removeSize_;
    QPushButton* undo_;
    QPushButton* redo_;
    QPushButton* regenerate_;
    QPushButton* import_;
    QPushButton* ok_;
    QPushButton* cancel_;
    // What the editor last put on the clipboard, and where it came from.
    QImage copied_;
    PixelPoint copiedAt_;
    // The oldest step undo still reaches: those before it were dropped to
    // keep the history within its memory bound.
    int historyFloor_ = 0;
};

}  // namespace pexor
