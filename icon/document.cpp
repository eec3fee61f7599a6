#include "icon/document.h"

#include "icon/edit_icons.h"
#include "runtime/base/fatal.h"

namespace pexor {

IconDocument::IconDocument() : IconDocument(kWindowSizes) {}

IconDocument::IconDocument(std::span<const int> sizes) {
    for (int size : sizes) images.push_back({size, {}, {}, {}});
}

IconImage& IconDocument::image(int size) {
    for (IconImage& i : images)
        if (i.size == size) return i;
    fatalError(FatalCode::SubscriptOutOfRange, kSubscriptOutOfRangeText);
}

const IconImage& IconDocument::image(int size) const {
    return const_cast<IconDocument*>(this)->image(size);
}

void IconDocument::takeExtraction(Extraction extraction) {
    outputIcon = std::move(extraction.icon);
    for (ExtractedImage& made : extraction.images) pixels(made.size) = std::move(made.pixels);
}

void IconDocument::dropPixelBlocks() {
    for (IconImage& i : images) i.pixels = {};
}

bool IconDocument::matchesFormat(IconFormat format) const {
    return iconMatchesFormat(format, outputIcon, images);
}

void IconDocument::buildColourGrid(int size) {
    grid(size) = pexor::buildColourGrid(pixels(size), size);
}

void IconDocument::prepareEditIcons(IconFormat format) {
    std::vector<ByteBuffer> icons = pexor::prepareEditIcons(format, images);
    for (std::size_t i = 0; i < icons.size(); ++i)
        editIcon(formatSizes(format)[i]) = std::move(icons[i]);
}

void IconDocument::commitIconEdits(IconFormat format) {
    outputIcon = pexor::commitIconEdits(format, outputIcon, images);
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
    for (IconImage& i : images) {
        i.grid = {};
        i.pixels = {};
    }
    for (IconImage& i : images) i.editIcon = {};
    multiSize = {};
}

}  // namespace pexor
