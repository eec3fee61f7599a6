#include "base/two_halves.h"

#include <exception>
#include <system_error>
#include <thread>

namespace pexor {

void runTwoHalves(const std::function<void()>& first, const std::function<void()>& second) {
    std::exception_ptr secondFailure;  // what the helper threw, thrown again here
    const auto runSecond = [&] {
        try {
            second();
        } catch (...) {
            secondFailure = std::current_exception();
        }
    };
    std::thread helper;
    try {
        helper = std::thread(runSecond);
    } catch (const std::system_error&) {
        // No thread to be had: the same work, one half after the other.
    }
    std::exception_ptr firstFailure;
    try {
        first();
    } catch (...) {
        firstFailure = std::current_exception();
    }
    if (helper.joinable()) {
        helper.join();
    } else if (!firstFailure) {
        runSecond();
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
    if (secondFailure) std::rethrow_exception(secondFailure);
}

}  // namespace pexor
