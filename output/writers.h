#pragma once

#include <functional>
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
// Empty when every side is from 1 to `largest`; else what --sizes is told.
std::string checkSidesUpTo(std::span<const int> sides, int largest);

// The PNG file of one square image, for the formats that write PNGs; empty
// on failure.
ByteBuffer pngFileOf(const IconSize& image);
// A PNG file of each of the icon's sizes, named nameOf(side), in the icon's
// order; the reason when one could not be made.
Output pngFilesOf(const IconModel& icon, const std::function<std::string(int side)>& nameOf);

}  // namespace pexor::output
