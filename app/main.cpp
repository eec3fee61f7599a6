#include <QApplication>

#include "app/display_platform.h"
#include "app/font_warm_up.h"
#include "app/program_state.h"
#include "app/session_bus.h"
#include "app/start.h"
#include "base/process.h"
#include "widgets/fatal_box.h"
#include "widgets/prompts.h"

int main(int argc, char** argv) {
    // X11 where there is an X display, so that the welcome view works on a
    // Wayland desktop too (display_platform.h).
    pexor::choosePlatformFromEnvironment();
    // No session bus started for nobody (session_bus.h).
    pexor::disableMissingSessionBus();
    // The session bus an autolaunch would find is looked up, and fontconfig
    // gets ready, while the application object connects to the display
    // (session_bus.h, font_warm_up.h).
    pexor::SessionBusLookUp bus;
    pexor::FontWarmUp fonts;
    QApplication app(argc, argv);
    fonts.wait();
    bus.apply();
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
