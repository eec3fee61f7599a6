#pragma once

#include <QString>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace pexor::test {

// A window's control found by its form name, which every window gives its
// controls as object names. A name the window lacks ends the test program:
// the test is wrong, not the window.
template <typename T = QWidget>
T* control(const QWidget& window, const char* formName) {
    T* found = window.findChild<T*>(QString::fromUtf8(formName));
    if (found == nullptr) {
        std::fprintf(stderr, "no control %s\n", formName);
        std::abort();
    }
    return found;
}

}  // namespace pexor::test
