/*
 * Builds a GIF whose every pixel is colour 0, so a test can have a huge picture from a small file.
 * lzwOfOneColour makes the LZW code stream, with CodeWriter packing each code into bytes at the
 * current width, and oneColourGif wraps that stream in a header, a four-entry colour table, an
 * interlaced image descriptor, 255-byte sub-blocks and the trailer.
 */
#include "tests/cli/one_colour_gif.h"

#include <algorithm>

#include "base/little_endian.h"

namespace pexor::test {
namespace {

// Packs codes least significant bit first, the order in which GIF's LZW data is read. After each
// put fewer than 8 bits wait in bits_, so flush must follow the last code.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void put(unsigned code, int bits) {
        bits_ |= std::uint64_t(code) << count_;
        count_ += bits;
        while (count_ >= 8) {
            out_.push_back(std::uint8_t(bits_));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    void flush() {
        if (count_ > 0) out_.push_back(std::uint8_t(bits_));
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
};

// Each code stands for a run of colour 0 one longer than the one before.
std::vector<std::uint8_t> lzwOfOneColour(std::uint64_t pixels) {
    // With 2-bit pixels the clear code is 4 and the end code 5. From the start the codes are
    // clear, 0 (one pixel), 6 (two), 7 (three), all at 3 bits; after 7 the width grows to 4, so 8
    // (four pixels) is written at 4 bits.
    constexpr int kMinBits = 2;
    constexpr unsigned kClear = 1u << kMinBits, kEnd = kClear + 1, kFull = 4095;
    std::vector<std::uint8_t> data;
    CodeWriter writer(data);
    int bits = kMinBits + 1;
    unsigned next = kEnd + 1;
    std::uint64_t longest = 1;
    const auto put = [&](unsigned code) {
        writer.put(code, bits);
        if (next >= (1u << bits) && code <= kFull) ++bits;
    };
    put(kClear);
    for (std::uint64_t left = pixels; left > 0;) {
        const std::uint64_t run = std::min(longest, left);
        put(run == 1 ? 0 : kClear + unsigned(run));
        left -= run;
        if (left == 0) break;
        // Once the table reaches 4095, a clear code resets the width, the next code and the run
        // length, and the next run starts again from one pixel.
        if (next >= kFull) {
            put(kClear);
            bits = kMinBits + 1;
            next = kEnd + 1;
            longest = 1;
        } else {
            ++next;
            longest = run + 1;
        }
    }
    put(kEnd);
    writer.flush();
    return data;
}

}  // namespace

std::vector<std::uint8_t> oneColourGif(int width, int height) {
    std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    appendLe16(gif, std::uint32_t(width));
    appendLe16(gif, std::uint32_t(height));
    gif.insert(gif.end(), {0x81, 0, 0});  // four colours, all black
    gif.resize(gif.size() + 12);
    gif.push_back(0x2C);
    appendLe16(gif, 0);
    appendLe16(gif, 0);
    appendLe16(gif, std::uint32_t(width));
    appendLe16(gif, std::uint32_t(height));
    gif.insert(gif.end(), {0x40, 2});  // interlaced; 2-bit codes
    // The product is taken in 64 bits so that a large width times height doesn't overflow int.
    const std::vector<std::uint8_t> data = lzwOfOneColour(std::uint64_t(width) * height);
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        gif.push_back(std::uint8_t(n));
        gif.insert(gif.end(), data.begin() + std::ptrdiff_t(at),
                   data.begin() + std::ptrdiff_t(at + n));
    }
    gif.insert(gif.end(), {0, 0x3B});
    return gif;
}

}  // namespace pexor::test
