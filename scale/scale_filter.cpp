/*
 * Maps each filter to and from its command-line name through one table, read both ways.
 */
#include "scale/scale_filter.h"

#include <array>
#include <utility>

namespace pexor {
namespace {

constexpr std::array<std::pair<ScaleFilter, const char*>, 4> kNames{{
    {ScaleFilter::Lanczos, "lanczos"},
    {ScaleFilter::Cubic, "cubic"},
    {ScaleFilter::Box, "box"},
    {ScaleFilter::Nearest, "nearest"},
}};

}  // namespace

std::optional<ScaleFilter> scaleFilterNamed(std::string_view name) {
    for (const auto& [filter, text] : kNames) {
        // Exact, case-sensitive match; an unknown name gives nullopt.
        if (name == text) return filter;
    }
    return std::nullopt;
}

const char* scaleFilterName(ScaleFilter filter) {
    for (const auto& [f, text] : kNames) {
        if (f == filter) return text;
    }
    // Used only for a value missing from the table.
    return "lanczos";
}

}  // namespace pexor
