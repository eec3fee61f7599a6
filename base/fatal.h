#pragma once

#include <string>

namespace pexor {

// The run time's own fatal errors, by the code the box shows.
enum class FatalCode {
    None = 0,                 // the box then has no code line
    SubscriptOutOfRange = 1,  // an array subscript past its dimension
    SubscriptBelowOne = 4,    // an array subscript below 1
};
inline constexpr const char* kSubscriptOutOfRangeText = "数组成员引用下标超出定义范围";
inline constexpr const char* kSubscriptBelowOneText = "数组成员引用下标必须大于等于1";

// The box text: "运行时出错!", the code (when there is one) and the message.
std::string fatalErrorText(FatalCode code, const std::string& message);

// Shows the fatal box (caption "错误", error icon), skips the exit routine and
// ends the process with 255, the byte an exit code of -1 becomes.
[[noreturn]] void fatalError(FatalCode code, const std::string& message);

// Who shows the box. The window layer installs a message box (see
// installFatalBox); without one, and in tests, the text only goes to stderr,
// where it always goes.
using FatalPresenter = void (*)(const std::string& text);
void setFatalPresenter(FatalPresenter presenter);

}  // namespace pexor
