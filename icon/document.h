#pragma once

#include "icon/cell.h"
#include "icon/cell_patch.h"
#include "icon/colour_grid.h"
#include "icon/extraction.h"
#include "icon/icon_format.h"
#include "runtime/base/bytes.h"
#include "runtime/picture/colour.h"

namespace pexor {

// The pen the editor chose at a press, and what it gives a cell.
struct CellPen {
    Pen pen = Pen::Transparent;   // decides the icon bytes and the mask bit
    ColourValue cellColour = 0;   // the cell's square on the grid and its grid element
    ColourValue pixelColour = 0;  // the preview pixel; the palette pen's icon colour
};

// What a painted cell now shows; the editor draws it from this.
struct PaintedCell {
    Cell cell;
    ColourValue cellColour = 0;
    ColourValue pixelColour = 0;
};

// The icon being made: the icon file that Save writes, the pixel blocks of
// the last extraction, the editor's colour grids and the editable icon files.
// The windows show it and command it; it knows nothing of them. Every
// variable is replaced, never edited in place.
struct IconDocument {
    ByteBuffer outputIcon;  // the icon file that Save writes
    ColourGrid grid16;      // the editor's colours of the 16x16 image
    PixelBlock pixels16;    // pixels of the last 16x16 extraction
    ColourGrid grid32;
    PixelBlock pixels32;
    ByteBuffer editIcon16;  // the 16x16 icon file under edit
    ByteBuffer editIcon32;

    // The variables of one size (16 or 32).
    const PixelBlock& pixels(int size) const;
    ColourGrid& grid(int size);
    const ColourGrid& grid(int size) const;
    ByteBuffer& editIcon(int size);
    const ByteBuffer& editIcon(int size) const;

    // Takes what an extraction made: its icon, and the block of each size it
    // made; the other size keeps its block.
    void takeExtraction(Extraction extraction);

    // Whether the editor may open on the output icon in this format (see
    // iconMatchesFormat).
    bool matchesFormat(IconFormat format) const;
    // Rebuilds the grid of a size from its pixel block.
    void buildColourGrid(int size);
    // Rebuilds the editable icon of each size of the format; the other keeps
    // what it held.
    void prepareEditIcons(IconFormat format);
    // The editor's OK: the output icon from the edited icons.
    void commitIconEdits(IconFormat format);

    // Paints one cell of a size with a pen: its grid element and its bytes in
    // the editable icon change together. Gives what the cell now shows.
    PaintedCell setCell(int size, Cell cell, const CellPen& pen);

    // Drops every buffer, in the order the exit routine documents.
    void release();
};

}  // namespace pexor
