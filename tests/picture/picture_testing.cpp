/*
 * Loads corpus pictures and reference renderings from the test data tree, turns decoded pictures
 * into 32-bit ARGB QImages, and compares them pixel by pixel or by mean channel difference.
 * matchesReference and meanDifference report either as gtest assertion results or as a number, and
 * imageOf bridges a Picture to Qt. expectRefusals runs decodePicture over a table of bad files and
 * checks each fault's kind and, optionally, how its text begins.
 */
#include "tests/picture/picture_testing.h"

#include <cstdlib>
#include <cstring>

#include "picture/decode.h"
#include "tests/support/test_data.h"

namespace pexor::test {

ByteBuffer readPicture(const std::string& relative) {
    return readData("pictures/" + relative);
}

QImage readReference(const std::string& relative) {
    QImage image(QString::fromStdString(dataPath("pictures/" + relative)));
    EXPECT_FALSE(image.isNull()) << "unreadable reference " << relative;
    // Converting to ARGB32 lets callers read every scan line as QRgb words, whatever format the
    // file decoded to.
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage readRgba(const std::string& relative, int width, int height) {
    const ByteBuffer bytes = readPicture(relative);
    QImage image(width, height, QImage::Format_ARGB32);
    // Sizes are multiplied in size_t so large dimensions cannot overflow int; a mismatch records a
    // failure and returns a null image.
    if (bytes.size() != std::size_t(width) * std::size_t(height) * 4) {
        ADD_FAILURE() << relative << " holds " << bytes.size() << " bytes, not " << width << " x "
                      << height << " RGBA";
        return {};
    }
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = bytes.data() + (std::size_t(y) * width + x) * 4;
            // File bytes run R, G, B, A; qRgba packs them into 0xAARRGGBB.
            row[x] = qRgba(p[0], p[1], p[2], p[3]);
        }
    }
    return image;
}

namespace {

std::string hex(std::uint32_t v) {
    char text[16];
    // Eight upper-case hex digits, so 0xFF2080C0 prints as FF2080C0.
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

}  // namespace

testing::AssertionResult matchesReference(const Picture& picture, const QImage& reference,
                                          Match match) {
    if (picture.width != reference.width() || picture.height != reference.height()) {
        return testing::AssertionFailure()
               << "size " << picture.width << " x " << picture.height << ", reference "
               << reference.width() << " x " << reference.height();
    }
    int differing = 0;
    std::string first;
    for (int y = 0; y < picture.height; ++y) {
        const auto* ref = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t got = picture.pixels[std::size_t(y) * picture.width + x];
            const std::uint32_t want = ref[x];
            // When alpha is compared, the decoded pixel must also have alpha 0 to be skipped, so
            // an opaque pixel over a transparent reference still counts as differing.
            if (match.skipTransparent && qAlpha(want) == 0 && (!match.alpha || got >> 24 == 0)) {
                continue;
            }
            bool same = true;
            // Shifts 0, 8 and 16 cover blue, green and red, and 24 adds alpha; with tolerance 1,
            // 0x7F against 0x80 matches but 0x7F against 0x81 does not.
            for (int shift = 0; shift < (match.alpha ? 32 : 24); shift += 8) {
                const int a = int(got >> shift & 0xFF), b = int(want >> shift & 0xFF);
                if (std::abs(a - b) > match.tolerance) same = false;
            }
            if (same) continue;
            // Only the first differing pixel is described; the others just raise the count.
            if (differing++ == 0) {
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + hex(got) +
                        ", reference " + hex(want);
            }
        }
    }
    if (differing == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differing << " pixels differ; first " << first;
}

QImage imageOf(const Picture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y) {
        // The row copy assumes Picture pixels are already 0xAARRGGBB words laid out as
        // Format_ARGB32 stores them.
        std::memcpy(image.scanLine(y), picture.pixels.data() + std::size_t(y) * picture.width,
                    std::size_t(picture.width) * 4);
    }
    return image;
}

double meanDifference(const QImage& image, const QImage& reference) {
    if (image.size() != reference.size()) return -1;
    const QImage a = image.convertToFormat(QImage::Format_ARGB32);
    const QImage b = reference.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            sum += std::abs(qRed(p[x]) - qRed(q[x])) + std::abs(qGreen(p[x]) - qGreen(q[x])) +
                   std::abs(qBlue(p[x]) - qBlue(q[x]));
        }
    }
    // Alpha is ignored, so the divisor counts three channels per pixel: a 2 x 2 image off by 6 in
    // one channel of one pixel gives 6 / 12 = 0.5.
    return sum / (3.0 * a.width() * a.height());
}

void expectRefusals(std::span<const RefusalCase> cases, const char* messageStart) {
    for (const auto& c : cases) {
        const PictureResult result = decodePicture(c.file);
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.fault().kind, c.kind) << c.name << ": " << result.fault();
        if (messageStart != nullptr) {
            // The name comes from the format table, once: the decoder's own
            // message leaves it out.
            EXPECT_TRUE(faultText(result.fault()).starts_with(messageStart)) << result.fault();
            EXPECT_FALSE(result.fault().message.starts_with(messageStart)) << result.fault();
        }
    }
}

}  // namespace pexor::test
