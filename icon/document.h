#pragma once

#include <vector>

#include "icon/cell.h"
#include "icon/cell_patch.h"
#include "icon/colour_grid.h"
#include "icon/extraction.h"
#include "icon/icon_edits.h"
#include "icon/icon_format.h"
#include "icon/icon_image.h"
#include "picture/colour.h"
#include "runtime/base/bytes.h"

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

// The icon being made: the icon file that Save writes, and a list of images,
// each with the pixel block of its last extraction, its colour grid for the
// editor and its editable icon file. The windows show it and command it; it
// knows nothing of them. Every variable is replaced, never edited in place.
struct IconDocument {
    // The sizes the main window makes; each keeps its variables while the
    // format changes, so switching formats and back finds them again.
    static constexpr int kWindowSizes[] = {16, 32};

    ByteBuffer outputIcon;  // the icon file that Save writes
    std::vector<IconImage> images;
    // The icon of the multi-size format: its sizes as extracted and edited,
    // which outputIcon is written from.
    EditedIcon multiSize;

    // A document of the window's sizes.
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
    void takeExtraction(Extraction extraction);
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

    // Drops every buffer: the output icon, then each size's grid and pixel
    // block, then the editable icons.
    void release();
};

}  // namespace pexor
