/*
 * Holds one IconImage per size and runs the editor's work through it. takeExtraction stores each
 * extracted size's pixel block and sets the icon. buildColourGrid and prepareEditIcons derive a
 * grid and an editable size from that block. Cell painting changes the grid element and the
 * editable size together, and commitIconEdits rebuilds the icon from the edited sizes. setIcon
 * rewrites outputIcon from the icon and options each time it is called.
 */
#include "icon/document.h"

#include "base/fatal.h"
#include "icon/classic_edits.h"
#include "icon/extraction.h"
#include "icon/ico_writer.h"

namespace pexor {

IconDocument::IconDocument() : IconDocument(classicFormatSides()) {}

IconDocument::IconDocument(std::span<const int> sizes) {
    for (int size : sizes) images.push_back({size, {}, {}, {}, {}});
}

IconImage& IconDocument::image(int size) {
    for (IconImage& i : images)
        if (i.size == size) return i;
    fatalError(FatalCode::SubscriptOutOfRange, kSubscriptOutOfRangeText);
}

const IconImage& IconDocument::image(int size) const {
    // Shares the search of the non-const lookup; nothing is changed through the cast.
    return const_cast<IconDocument*>(this)->image(size);
}

void IconDocument::takeExtraction(IconModel extracted, const IcoOptions& written) {
    // The blocks are read before `extracted` is moved into setIcon, after which its sizes can't be
    // relied on.
    for (const IconSize& made : extracted.sizes) pixels(made.side) = pixelBlockOf(made);
    setIcon(std::move(extracted), written);
}

void IconDocument::setIcon(IconModel made, const IcoOptions& written) {
    icon = std::move(made);
    options = written;
    // An empty model gives an empty file without calling the writer, and a write fault also leaves
    // outputIcon empty.
    Result<ByteBuffer> file =
        icon.sizes.empty() ? Result<ByteBuffer>(ByteBuffer()) : writeIco(icon, options);
    outputIcon = file.ok() ? file.take() : ByteBuffer();
}

void IconDocument::dropIcon() {
    icon = {};
    outputIcon = {};
}

void IconDocument::dropPixelBlocks() {
    for (IconImage& i : images) i.pixels = {};
}

bool IconDocument::matchesFormat(IconFormat format) const {
    return iconMatchesFormat(format, icon, images);
}

void IconDocument::buildColourGrid(int size) {
    grid(size) = pexor::buildColourGrid(pixels(size), size);
}

void IconDocument::prepareEditIcons(IconFormat format) {
    std::vector<IconSize> sizes = pexor::prepareEditIcons(format, images);
    for (IconSize& size : sizes) {
        IconImage& i = image(size.side);
        i.editIcon = classicIconFile(IconModel{{size}});
        i.edit = std::move(size);
    }
}

void IconDocument::commitIconEdits(IconFormat format) {
    setIcon(pexor::commitIconEdits(format, icon, images), options);
}

CellState paintedState(const CellState& before, const CellPen& pen) {
    // Runs the pen through paintCell on a one-pixel size, so the pixel and mask rule is kept in
    // one place. For example, a transparent pen on a pixel with mask 0 gives pixel 0 and mask 1.
    IconSize one = IconSize::transparent(1);
    one.pixels[0] = before.pixel;
    one.mask[0] = before.mask;
    paintCell(one, {0, 0}, pen.pen, pen.pixelColour);
    return {pen.cellColour, one.pixels[0], one.mask[0]};
}

PaintedCell IconDocument::setCell(int size, Cell cell, const CellPen& pen) {
    setCellState(size, cell, paintedState(cellState(size, cell), pen));
    return {cell, pen.cellColour, pen.pixelColour};
}

CellState IconDocument::cellState(int size, Cell cell) const {
    const ColourValue element = gridElementForCell(grid(size), size, cell.column, cell.row);
    const IconSize& edit = image(size).edit;
    // Without an editable size of this side only the grid colour is real; pixel and mask read as
    // 0.
    if (!edit.valid() || edit.side != size) return {element, 0, 0};
    return {element, edit.at(cell.column, cell.row), edit.maskAt(cell.column, cell.row)};
}

void IconDocument::setCellState(int size, Cell cell, const CellState& state) {
    gridElementForCell(grid(size), size, cell.column, cell.row) = state.gridColour;
    IconImage& i = image(size);
    // The grid element is set even when no matching editable size exists; that size is then left
    // alone.
    if (!i.edit.valid() || i.edit.side != size) return;
    i.edit.at(cell.column, cell.row) = state.pixel;
    i.edit.maskAt(cell.column, cell.row) = state.mask;
    // The one-image preview file is written again after every cell change, so it shows each edit.
    i.editIcon = classicIconFile(IconModel{{i.edit}});
}

void IconDocument::release() {
    dropIcon();
    for (IconImage& i : images) {
        i.grid = {};
        i.pixels = {};
    }
    for (IconImage& i : images) {
        i.editIcon = {};
        i.edit = {};
    }
    multiSize = {};
}

}  // namespace pexor
