/*
 * Maps each extra picture kind to its option's spelling and to the format whose icon set takes it,
 * parses --inset, refuses platform options that none of the chosen formats take, and replaces a
 * format's sides where platform options call for other sizes. applyPlatformSides overwrites the
 * vector it is given, so sides that --sizes set are replaced too.
 */
#include "cli/platform_options.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <system_error>

#include "output/writers.h"

namespace pexor::cli {

const char* otherPictureOption(output::OtherPicture picture) {
    switch (picture) {
        case output::OtherPicture::Dark:
            return "--dark-file";
        case output::OtherPicture::Tinted:
            return "--tinted-file";
        case output::OtherPicture::AndroidBackground:
            return "--android-background-file";
        case output::OtherPicture::Monochrome:
            return "--monochrome-file";
    }
    // The switch has no default, so a value outside the enum falls through to these returns.
    return "?";
}

output::OutputFormat otherPictureFormat(output::OtherPicture picture) {
    switch (picture) {
        case output::OtherPicture::Dark:
        case output::OtherPicture::Tinted:
            return output::OutputFormat::Ios;
        case output::OtherPicture::AndroidBackground:
        case output::OtherPicture::Monochrome:
            return output::OutputFormat::Android;
    }
    return output::OutputFormat::Ios;
}

// Example: "25%" loses its '%', parses to 25, becomes 0.25 and is accepted; "50%" gives 0.5 and is
// refused; "%" alone leaves an empty number and is refused.
std::optional<double> parseInset(const std::string& text) {
    std::string number = text;
    const bool percent = !number.empty() && number.back() == '%';
    if (percent) number.pop_back();
    double value = 0;
    const char* end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    // ptr != end refuses trailing text such as "0.2x"; isfinite refuses infinities and NaN.
    if (number.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    if (percent) value /= 100;
    if (value < 0 || value >= 0.5) return std::nullopt;
    return value;
}

Check checkPlatformOptions(const PlatformOptions& options,
                           std::span<const output::OutputFormat> formats,
                           const std::string& asked) {
    const auto takes = [&](output::OutputFormat format) {
        return std::find(formats.begin(), formats.end(), format) != formats.end();
    };
    const auto refuse = [&](const std::string& option, const char* takes) {
        // Example message: "--inset is for --format android; --format png takes none".
        return Fault{FaultKind::Usage, option + " is for " + takes + "; " + asked + " takes none"};
    };
    // Only the first extra picture whose format is missing is reported; later ones go unchecked.
    for (const OtherFile& other : options.others) {
        const output::OutputFormat wanted = otherPictureFormat(other.picture);
        if (!takes(wanted)) {
            return refuse(otherPictureOption(other.picture), wanted == output::OutputFormat::Ios
                                                                 ? "--format ios"
                                                                 : "--format android");
        }
    }
    if (options.iosAllSizes && !takes(output::OutputFormat::Ios))
        return refuse("--ios-all-sizes", "--format ios");
    if (options.inset && !takes(output::OutputFormat::Android))
        return refuse("--inset", "--format android");
    return {};
}

void applyPlatformSides(const PlatformOptions& options, output::OutputFormat format,
                        std::vector<int>* sides) {
    if (options.iosAllSizes && format == output::OutputFormat::Ios)
        *sides = output::iosClassicSides();
    // The inset value decides the Android sides, so a different inset gives a different list.
    if (options.inset && format == output::OutputFormat::Android)
        *sides = output::androidSides(*options.inset);
}

}  // namespace pexor::cli
