#pragma once

#include <vector>

#include "base/bytes.h"
#include "icon/cell.h"
#include "icon/cell_patch.h"
#include "icon/colour_grid.h"
#include "icon/edited_icon.h"
#include "icon/extraction.h"
#include "icon/icon_image.h"
#include "icon/icon_model.h"
#include "icon/window_formats.h"
#include "picture/colour.h"

namespace pexor {

// The pen the editor chose at a press, and what it gives a cell.
struct CellPen {
    Pen pen = Pen::Transparent;   // decides the icon bytes and the mask bit
    ColourValue cellColour = 0;   // the cell's square on the grid and its grid element
    ColourValue pixelColour = 0;  // the preview pixel; the palette pen's icon colour
};

// Everything the document holds of one cell of a size under edit: its grid
// element and its pixel and mask bit in the editable size. An undo step
// keeps a cell's state before and after.
struct CellState {
    ColourValue gridColour = 0;
    std::uint32_t pixel = 0;
    std::uint8_t mask = 0;
    friend bool operator==(const CellState&, const CellState&) = default;
};

// The state a pen gives a cell: the pen's grid colour; the palette pen's
// colour with the mask bit left as it was, or the transparent pen's pixel 0
// with the mask bit set (paintCell's rule).
CellState paintedState(const CellState& before, const CellPen& pen);

// What a painted cell now shows; the editor draws it from this.
struct PaintedCell {
    Cell cell;
    ColourValue cellColour = 0;
    ColourValue pixelColour = 0;
};

// The icon being made: the icon model and the icon file that Save writes,
// which is always the model written with the classic options, and a list of
// images, each with the pixel block of its last extraction, its colour grid
// for the editor and its editable size with its icon file. The windows show
// it and command it; it knows nothing of them. Every variable is replaced,
// never edited in place.
struct IconDocument {
    IconModel icon;                    // the icon as made: its sizes, pixels and masks
    IcoOptions options = kClassicIco;  // how its file is written
    ByteBuffer outputIcon;             // the icon file that Save writes: `icon`, written
    std::vector<IconImage> images;
    // The icon of the multi-size format: its sizes as extracted and edited,
    // which outputIcon is written from.
    EditedIcon multiSize;

    // A document of the sizes the classic formats make (classicFormatSides);
    // each keeps its variables while the format changes, so switching
    // formats and back finds them again.
    IconDocument();
    // A document of these sizes, smallest first.
    explicit IconDocument(std::span<const int> sizes);

    // The image of a size. A size the document doesn't keep is a subscript
    // out of range, never quietly another size.
    IconImage& image(int size);
    const IconImage& image(int size) const;

    // The variables of one size.
    PixelBlock& pixels(int size) { return image(size).pixels; }
    const PixelBlock& pixels(int size) const { return image(size).pixels; }
    ColourGrid& grid(int size) { return image(size).grid; }
    const ColourGrid& grid(int size) const { return image(size).grid; }
    ByteBuffer& editIcon(int size) { return image(size).editIcon; }
    const ByteBuffer& editIcon(int size) const { return image(size).editIcon; }

    // The window's variables by their names.
    PixelBlock& pixels16() { return pixels(16); }
    PixelBlock& pixels32() { return pixels(32); }
    ColourGrid& grid16() { return grid(16); }
    ColourGrid& grid32() { return grid(32); }
    ByteBuffer& editIcon16() { return editIcon(16); }
    ByteBuffer& editIcon32() { return editIcon(32); }

    // Takes what an extraction made: its icon, and the block of each size it
    // made; the other sizes keep their blocks.
    void takeExtraction(IconModel extracted, const IcoOptions& written = kClassicIco);
    // Makes this the icon, and its file written so the output icon.
    void setIcon(IconModel made, const IcoOptions& written = kClassicIco);
    // No icon: the model and the output icon empty.
    void dropIcon();
    // Forgets the pixel blocks of every size.
    void dropPixelBlocks();

    // Whether the editor may open on the output icon in this format (see
    // iconMatchesFormat).
    bool matchesFormat(IconFormat format) const;
    // Rebuilds the grid of a size from its pixel block.
    void buildColourGrid(int size);
    // Rebuilds the editable icon of each size of the format; the others keep
    // what they held.
    void prepareEditIcons(IconFormat format);
    // The editor's OK: the output icon from the edited icons.
    void commitIconEdits(IconFormat format);

    // Paints one cell of a size with a pen: its grid element and its bytes in
    // the editable icon change together. Gives what the cell now shows.
    PaintedCell setCell(int size, Cell cell, const CellPen& pen);
    // A cell's state, and the cell set to a state (its editable icon file
    // written again), for undoing and redoing a painting.
    CellState cellState(int size, Cell cell) const;
    void setCellState(int size, Cell cell, const CellState& state);

    // Drops every buffer: the icon and output icon, then each size's grid
    // and pixel block, then the editable sizes and icons.
    void release();
};

}  // namespace pexor
