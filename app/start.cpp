#include "app/start.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>

#include <functional>
#include <memory>

#include <xcb/xcb.h>

#include "base/files.h"
#include "base/process.h"
#include "skin/skin.h"
#include "ui/main/main_window.h"
#include "welcome/welcome_page.h"
#include "widgets/html_view.h"
#include "widgets/qt_translations.h"
#include "widgets/surface_widget.h"
#include "widgets/windows.h"

namespace pexor {
namespace {

// Runs `work` once, queued after the first paint of `window`: start-up work
// the window's first map need not wait for.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget& window, std::function<void()> work)
        : QObject(&window), window_(window), work_(std::move(work)) {
        window_.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint) {
            window_.removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    work_();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget& window_;
    std::function<void()> work_;
};

}  // namespace

int startProgram(ProgramState& state, Prompts& prompts, bool startBrowser) {
    // Files the program writes are named from the run directory; it is also
    // the current directory at start, which a file dialog may change later.
    enterRunDirectory();
    installPaletteFaceColour();
    // The standard dialogs' buttons in the window's language, not English.
    installQtTranslations();
    // The layout is measured for the classic 9-point GUI font, 12 pixels high.
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);

    for (IconImage& image : state.document.images) image.grid = ColourGrid();
    registerExitRoutine([&state] { releaseProgramState(state); });

    auto window = std::make_unique<MainWindow>(state.document, prompts);
    // --- Creation handler steps: the read-aloud page, then the skin ---
    window->showWelcomePageStep = [](MainWindow& main) {
        showWelcomePage(main.welcomeText(), main.htmlView());
    };
    window->applySkinStep = [] { applySkin(kStartSkin); };
    // --- end of creation handler steps ---
    window->runCreationHandler();
    loadWindow(*window, false);
    // On X11 the map request waits in Qt's output buffer until the event
    // loop flushes it, after the posted polish and layout events of every
    // widget; sent now, the window maps before that work, and its first
    // paint comes when it would have anyway.
    // (Qt's offscreen platform answers for X11 too, without a connection.)
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t* connection = x11->connection()) xcb_flush(connection);
    // The browser behind the HTML view starts once the window is on screen,
    // so the window appears as fast as without it.
    if (startBrowser) window->htmlView().startBrowserAfterFirstPaint();
    // Files written at start (the skin engine) reach the disk once the window
    // is on screen.
    new AfterFirstPaint(*window, [] { syncDeferredWrites(); });

    const int result = runMessageLoop();
    window.reset();
    return result;
}

}  // namespace pexor
