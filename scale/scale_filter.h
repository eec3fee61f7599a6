#pragma once

#include <optional>
#include <string_view>

namespace pexor {

// How a picture is resampled onto an icon's sizes.
enum class ScaleFilter {
    Lanczos,  // windowed sinc, three lobes
    Cubic,    // Mitchell-Netravali cubic (B = C = 1/3)
    Box,      // the area average of the part of the picture a pixel covers
    Nearest,  // the one picture pixel under each pixel's centre: pixel art
};

struct ScaleOptions {
    ScaleFilter filter = ScaleFilter::Lanczos;
    // Average in linear light instead of on the stored sRGB values.
    bool linear = false;
    // The threads the scaler may use, the caller's included: the pixels are
    // the same on any number.
    int threads = 1;
    // A transparent margin on each edge of every square, as a share of its
    // side (0 up to below 0.5): the picture is placed on the square's inner
    // part instead of the whole.
    double padding = 0;
};

// The filter a command line names ("lanczos", "cubic", "box", "nearest").
std::optional<ScaleFilter> scaleFilterNamed(std::string_view name);
const char* scaleFilterName(ScaleFilter filter);

}  // namespace pexor
