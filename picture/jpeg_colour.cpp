#include <array>
#include <cstring>

#include "picture/colour_description.h"
#include "picture/reader.h"

namespace pexor {
namespace {

constexpr std::uint8_t kMarkerApp2 = 0xE2;
constexpr std::uint8_t kMarkerStartOfScan = 0xDA;
constexpr std::uint8_t kMarkerEndOfImage = 0xD9;
constexpr char kIccSignature[] = "ICC_PROFILE";  // with its zero, 12 bytes
constexpr std::size_t kIccHeaderBytes = sizeof kIccSignature + 2;

// Markers that stand alone, without a length: TEM and the restarts.
bool standsAlone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

}  // namespace

// A profile too large for one segment is split over APP2 segments, each
// "ICC_PROFILE\0", its number (from 1) and the count, then its part. The
// parts are put together by number; a count that differs between segments,
// a number out of range or given twice, or one missing makes the profile
// unusable. Only the segments before the first scan are read.
std::shared_ptr<const ColourDescription> findJpegColour(std::span<const std::uint8_t> bytes) {
    std::array<std::span<const std::uint8_t>, 256> parts{};
    int count = 0;
    bool any = false;
    ByteReader in(bytes, 2);
    while (in.ok() && in.remaining() >= 2) {
        if (in.u8() != 0xFF) continue;  // bytes between segments, as libjpeg skips them
        std::uint8_t marker = in.u8();
        while (marker == 0xFF && in.ok()) marker = in.u8();  // fill bytes
        if (!in.ok() || marker == kMarkerStartOfScan || marker == kMarkerEndOfImage) break;
        if (standsAlone(marker) || marker == 0xD8) continue;
        const std::uint16_t length = in.be16();
        if (length < 2) break;
        const std::span<const std::uint8_t> data = in.take(length - 2u);
        if (!in.ok()) {
            if (any) return unusableColour("colour profile segments cut short", true);
            break;
        }
        if (marker != kMarkerApp2 || data.size() < kIccHeaderBytes ||
            std::memcmp(data.data(), kIccSignature, sizeof kIccSignature) != 0) {
            continue;
        }
        any = true;
        const int number = data[sizeof kIccSignature];
        const int total = data[sizeof kIccSignature + 1];
        if (count == 0) count = total;
        if (total != count || number == 0 || number > count || !parts[number].empty() ||
            data.size() == kIccHeaderBytes) {
            return unusableColour("colour profile segments inconsistent");
        }
        parts[number] = data.subspan(kIccHeaderBytes);
    }
    if (!any) return nullptr;
    std::size_t size = 0;
    for (int number = 1; number <= count; ++number) {
        if (parts[number].empty()) return unusableColour("colour profile segments incomplete");
        size += parts[number].size();
    }
    if (size > kLargestColourProfile) return tooLargeColour();
    std::vector<std::uint8_t> profile;
    profile.reserve(size);
    for (int number = 1; number <= count; ++number)
        profile.insert(profile.end(), parts[number].begin(), parts[number].end());
    return profileColour(std::move(profile));
}

}  // namespace pexor
