#pragma once

#include <span>
#include <string>
#include <vector>

#include "output/output_table.h"

// Each output format's writer, its file names and its sides, one file each;
// output_formats.cpp gathers them into the table.
namespace pexor::output {

Output writeIcoOutput(const OutputRequest& request);
std::vector<std::string> icoNames(const std::string& name, std::span<const int> sides);
std::string checkIcoSides(std::span<const int> sides);

Output writeIcnsOutput(const OutputRequest& request);
std::vector<std::string> icnsNames(const std::string& name, std::span<const int> sides);
std::string checkIcnsSides(std::span<const int> sides);

Output writePngOutput(const OutputRequest& request);
std::vector<std::string> pngNames(const std::string& name, std::span<const int> sides);

Output writeFaviconOutput(const OutputRequest& request);
std::vector<std::string> faviconNames(const std::string& name, std::span<const int> sides);

Output writeHicolorOutput(const OutputRequest& request);
std::vector<std::string> hicolorNames(const std::string& name, std::span<const int> sides);

// Sides from 1 to kLargestSquareSide: what png and hicolor take.
std::string checkSquareSides(std::span<const int> sides);

// The PNG file of one square image, for the formats that write PNGs; empty
// on failure.
ByteBuffer pngFileOf(const IconSize& image);

}  // namespace pexor::output
