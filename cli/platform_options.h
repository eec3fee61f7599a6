#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "output/output_table.h"

namespace pexor::cli {

// A picture for another layer or appearance of a platform's icon set
// (--dark-file FILE and the like).
struct OtherFile {
    output::OtherPicture picture = output::OtherPicture::Dark;
    std::string file;
    bool operator==(const OtherFile&) const = default;
};

// The options of the platforms' icon sets (--format ios, android, msix).
struct PlatformOptions {
    bool iosAllSizes = false;       // --ios-all-sizes
    std::vector<OtherFile> others;  // each picture once
    std::optional<double> inset;    // --inset, a share of the layer's side
    bool operator==(const PlatformOptions&) const = default;
};

// The option that gives the picture, as spelled ("--dark-file").
const char* otherPictureOption(output::OtherPicture picture);
// The format whose icon set takes the picture.
output::OutputFormat otherPictureFormat(output::OtherPicture picture);

// --inset's value: a share of the side from 0 to below one half, as a
// number ("0.25") or a percentage ("25%"); nothing when it is neither.
std::optional<double> parseInset(const std::string& text);

// Refuses an option none of `formats` takes (its message a usage error's,
// naming `asked`, "--format png").
Check checkPlatformOptions(const PlatformOptions& options,
                           std::span<const output::OutputFormat> formats, const std::string& asked);
// Sets `sides` to the sizes the options make `format` need, where they
// differ from its defaults.
void applyPlatformSides(const PlatformOptions& options, output::OutputFormat format,
                        std::vector<int>* sides);

}  // namespace pexor::cli
