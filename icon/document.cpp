#include "icon/document.h"

#include "icon/edit_icons.h"
#include "runtime/base/fatal.h"

namespace pexor {
namespace {

// The one place that picks a variable by its size. The document has a 16x16
// and a 32x32 of each; any other size is a subscript out of range, never
// quietly the 32x32 one.
template <typename T>
T& ofSize(int size, T& of16, T& of32) {
    switch (size) {
        case 16:
            return of16;
        case 32:
            return of32;
        default:
            fatalError(kSubscriptOutOfRange, kSubscriptOutOfRangeText);
    }
}

}  // namespace

const PixelBlock& IconDocument::pixels(int size) const {
    return ofSize(size, pixels16, pixels32);
}
ColourGrid& IconDocument::grid(int size) {
    return ofSize(size, grid16, grid32);
}
const ColourGrid& IconDocument::grid(int size) const {
    return ofSize(size, grid16, grid32);
}
ByteBuffer& IconDocument::editIcon(int size) {
    return ofSize(size, editIcon16, editIcon32);
}
const ByteBuffer& IconDocument::editIcon(int size) const {
    return ofSize(size, editIcon16, editIcon32);
}

void IconDocument::takeExtraction(Extraction extraction) {
    outputIcon = std::move(extraction.icon);
    if (!extraction.pixels16.empty()) pixels16 = std::move(extraction.pixels16);
    if (!extraction.pixels32.empty()) pixels32 = std::move(extraction.pixels32);
}

bool IconDocument::matchesFormat(IconFormat format) const {
    return iconMatchesFormat(format, outputIcon, pixels16, pixels32);
}

void IconDocument::buildColourGrid(int size) {
    grid(size) = pexor::buildColourGrid(pixels(size), size);
}

void IconDocument::prepareEditIcons(IconFormat format) {
    EditIcons icons = pexor::prepareEditIcons(format, pixels16, pixels32);
    if (icons.icon16) editIcon16 = std::move(*icons.icon16);
    if (icons.icon32) editIcon32 = std::move(*icons.icon32);
}

void IconDocument::commitIconEdits(IconFormat format) {
    outputIcon = pexor::commitIconEdits(format, outputIcon, editIcon16, editIcon32);
}

PaintedCell IconDocument::setCell(int size, Cell cell, const CellPen& pen) {
    ColourValue& element = gridElementForCell(grid(size), size, cell.column, cell.row);
    element = pen.cellColour;
    ByteBuffer& icon = editIcon(size);
    // patchIconCell counts column and row from 1, row 1 the top.
    icon = patchIconCell(icon, size, cell.column + 1, cell.row + 1, pen.pen, pen.pixelColour);
    return {cell, element, pen.pixelColour};
}

void IconDocument::release() {
    outputIcon = {};
    grid16 = {};
    pixels16 = {};
    grid32 = {};
    pixels32 = {};
    editIcon16 = {};
    editIcon32 = {};
}

}  // namespace pexor
