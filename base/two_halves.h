#pragma once

#include <functional>

namespace pexor {

// Runs `second` on a helper thread while `first` runs on this one, and
// returns once both are done; when no thread can be had, `second` runs here
// after `first`. An exception either throws is thrown again here after both
// have finished (the first's when both throw), so neither half is left
// running; with no helper, a `first` that throws leaves `second` unrun.
void runTwoHalves(const std::function<void()>& first, const std::function<void()>& second);

}  // namespace pexor
