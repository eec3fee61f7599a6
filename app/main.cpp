#include <QApplication>

#include "app/program_state.h"
#include "app/start.h"
#include "runtime/base/process.h"
#include "runtime/widgets/fatal_box.h"
#include "runtime/widgets/prompts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The desktop entry's name, so that the desktop matches the running
    // window to its menu entry and icon (the Wayland app id; on X11 the
    // entry names the window's class, see StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral(PEXOR_APP_ID));
    // A fatal run-time error shows its message box before the process ends.
    pexor::installFatalBox();
    pexor::ProgramState state;
    pexor::QtPrompts prompts;
    const int code = pexor::startProgram(state, prompts);
    pexor::endProgram(code);
}
