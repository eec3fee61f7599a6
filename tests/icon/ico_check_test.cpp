/*
 * Checks checkIconFile, which reads an ICO file back and compares it with the icon model it should
 * hold, reporting a difference as a fault. One test writes models with writeIco and expects no
 * fault; the other flips single bytes, swaps the model or the file, and expects the fault's
 * message to name what differs.
 */
#include "icon/ico_check.h"

#include <gtest/gtest.h>

#include <string>

#include "icon/cell_patch.h"

namespace pexor {
namespace {

// A size of varied colours and alpha, with a few cells painted transparent
// and one painted over again with the palette (its mask bit stays set).
IconSize sizeOf(int side) {
    std::vector<std::uint32_t> pixels(std::size_t(side) * std::size_t(side));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint32_t(60 + i % 190) << 24 | std::uint32_t(i * 2654435761u) >> 8;
    IconSize size = IconSize::fromPixels(side, std::move(pixels));
    paintCell(size, {1, 2}, Pen::Transparent, 0);
    paintCell(size, {side - 1, side - 1}, Pen::Transparent, 0);
    paintCell(size, {1, 2}, Pen::Palette, rgb(9, 99, 199));
    return size;
}

ByteBuffer fileOf(const IconModel& icon, const IcoOptions& options) {
    return writeIco(icon, options).value();
}

TEST(IcoCheck, WhatTheWriterWritesReadsBackAsTheIcon) {
    const struct {
        const char* name;
        IconModel icon;
        IcoOptions options;
    } cases[] = {
        {"classic 16", {{sizeOf(16)}}, kClassicIco},
        {"classic 16 and 32", {{sizeOf(16), sizeOf(32)}}, kClassicIco},
        {"modern with 256 as a PNG", {{sizeOf(16), sizeOf(48), sizeOf(256)}}, kModernIco},
    };
    for (const auto& c : cases) {
        const std::optional<Fault> fault =
            checkIconFile(fileOf(c.icon, c.options).span(), c.icon, c.options);
        EXPECT_FALSE(fault) << c.name << ": " << fault->message;
    }
}

TEST(IcoCheck, SaysWhatDiffers) {
    const IconModel pair{{sizeOf(16), sizeOf(32)}};
    const ByteBuffer file = fileOf(pair, kClassicIco);
    const auto flipped = [&](std::size_t position) {
        // Flips bit 0x10 of the byte at a 1-based position, leaving the length and every other
        // byte as written.
        return file.replaced(position, 1, ByteBuffer{std::uint8_t(file.at(position) ^ 0x10)});
    };
    IconModel other = pair;
    // Changes one green bit of pixel (5, 6) in the 32x32 size, so the unchanged file no longer
    // matches the model.
    other.sizes[1].at(5, 6) ^= 0x000100u;
    const struct {
        const char* name;
        ByteBuffer file;
        IconModel icon;
        const char* says;
    } cases[] = {
        // The 16x16 pixels start at offset 78, bottom row first.
        {"a colour byte", flipped(79), pair, "size 16 differs at pixel (0, 15)"},
        // The 32x32 mask's last row is its top row; the byte holds pixels 24 to 31.
        {"a mask bit", flipped(4150), pair, "size 32 differs at pixel (27, 0)"},
        {"another icon", file, other, "size 32 differs at pixel (5, 6)"},
        {"a size short", fileOf({{sizeOf(16)}}, kClassicIco), pair, "1 images, the icon 2"},
        {"a size of another side", fileOf({{sizeOf(16), sizeOf(24)}}, kClassicIco), pair,
         "size 32 is missing"},
        {"cut short", file.first(30), pair, "cut short"},
        {"no icon at all", ByteBuffer::fromString("GIF89a"), pair, "neither icon nor cursor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is checked with the classic options, the ones its file was written with.
        const std::optional<Fault> fault = checkIconFile(c.file.span(), c.icon, kClassicIco);
        ASSERT_TRUE(fault);
        EXPECT_NE(fault->message.find(c.says), std::string::npos) << fault->message;
        // Each fault, whatever its cause, is labelled as an ICO fault.
        EXPECT_EQ(fault->format, PictureFormat::Ico);
    }
}

}  // namespace
}  // namespace pexor
