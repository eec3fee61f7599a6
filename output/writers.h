#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "output/output_table.h"

// Each output format's writer, its file names and its sides, one file each;
// output_formats.cpp gathers them into the table.
namespace pexor::output {

Result<Output> writeIcoOutput(const OutputRequest& request);
std::vector<std::string> icoNames(const std::string& name, std::span<const int> sides);
Check checkIcoSides(std::span<const int> sides);

Result<Output> writeIcnsOutput(const OutputRequest& request);
std::vector<std::string> icnsNames(const std::string& name, std::span<const int> sides);
Check checkIcnsSides(std::span<const int> sides);

Result<Output> writePngOutput(const OutputRequest& request);
std::vector<std::string> pngNames(const std::string& name, std::span<const int> sides);

Result<Output> writeFaviconOutput(const OutputRequest& request);
std::vector<std::string> faviconNames(const std::string& name, std::span<const int> sides);
// The side of the picture's square in a maskable icon of `side`: the largest
// whose corners lie in the safe circle (the central circle whose diameter is
// 80 % of the side) when it is centred with equal margins. A launcher may
// cut a maskable icon down to that circle.
constexpr int maskableInnerSide(int side) {
    int inner = side;
    // The corners' distance from the centre, inner / sqrt(2), at most
    // 0.4 side: 25 inner^2 <= 8 side^2.
    while (inner > 0 && ((side - inner) % 2 != 0 || 25LL * inner * inner > 8LL * side * side)) {
        --inner;
    }
    return inner;
}

Result<Output> writeHicolorOutput(const OutputRequest& request);
std::vector<std::string> hicolorNames(const std::string& name, std::span<const int> sides);

// An Xcode app icon set: the one universal 1024, or the classic list of
// sizes and idioms when the icon has iosClassicSides.
Result<Output> writeIosOutput(const OutputRequest& request);
std::vector<std::string> iosNames(const std::string& name, std::span<const int> sides);
std::vector<int> iosClassicSides();

// An Android app's launcher icons and adaptive icon; its pictures within
// the foreground layers are androidSides(request.inset).
Result<Output> writeAndroidOutput(const OutputRequest& request);
std::vector<std::string> androidNames(const std::string& name, std::span<const int> sides);
std::vector<int> androidSides(double inset);

// A Windows app package's (MSIX) visual assets.
Result<Output> writeMsixOutput(const OutputRequest& request);
std::vector<std::string> msixNames(const std::string& name, std::span<const int> sides);

// Sides from 1 to kLargestSquareSide: what png and hicolor take.
Check checkSquareSides(std::span<const int> sides);
// Nothing when every side is from 1 to `largest`; else what --sizes is told.
Check checkSidesUpTo(std::span<const int> sides, int largest);

// The PNG file of one square image, for the formats that write PNGs, or the
// encoder's fault.
Result<ByteBuffer> pngFileOf(const IconSize& image);
// A PNG file of each of the icon's sizes, named nameOf(side), in the icon's
// order; the fault when one could not be made.
Result<Output> pngFilesOf(const IconModel& icon,
                          const std::function<std::string(int side)>& nameOf);

// The fault of a writer: the kind of what failed under it, said as the
// writer says it.
Fault writerFault(const Fault& cause, std::string message);

}  // namespace pexor::output
