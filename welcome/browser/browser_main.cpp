// The browser program: a Qt WebEngine view for the welcome page, run by the
// HTML view with its window inside the view's (see
// widgets/browser_protocol.h), and the speech service the page's
// frame asks for, answered here instead of on the network.
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QApplication>
#include <QColor>
#include <QLoggingCategory>
#include <QOpenGLWidget>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QWindow>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "base/descriptor_io.h"
#include "resources/read_aloud_template.h"
#include "welcome/browser/speech_server.h"
#include "widgets/browser_commands.h"
#include "widgets/browser_protocol.h"

namespace {

using pexor::speech::SpeechServer;

// Every request for the speech service's host, whatever its scheme, goes to
// the service in this process; nothing for that host leaves the machine.
class SpeechRedirect : public QWebEngineUrlRequestInterceptor {
public:
    explicit SpeechRedirect(const SpeechServer& server) : server_(server) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        if (url.host().compare(QLatin1String(pexor::resources::kSpeechServiceHost.data(),
                                             pexor::resources::kSpeechServiceHost.size()),
                               Qt::CaseInsensitive) == 0)
            info.redirect(server_.localAddress(url));
    }

private:
    const SpeechServer& server_;
};

// Reads the view's commands from standard input; the end of the input ends
// the program.
class Commands : public QObject {
public:
    explicit Commands(QWebEnginePage& page) : page_(page), notifier_(0, QSocketNotifier::Read) {
        connect(&notifier_, &QSocketNotifier::activated, this, &Commands::read);
    }

private:
    void read() {
        char chunk[65536];
        ssize_t n;
        do {
            n = ::read(0, chunk, sizeof chunk);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            notifier_.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        reader_.add(std::string_view(chunk, static_cast<std::size_t>(n)));
        runAll();
    }

    void runAll() {
        while (const auto command = reader_.next()) {
            if (command->kind == pexor::browser::Command::Kind::Html) {
                page_.setContent(QByteArray::fromStdString(command->html),
                                 QStringLiteral("text/html"),
                                 QUrl::fromEncoded(QByteArray::fromStdString(command->address)));
            } else {
                page_.load(QUrl::fromEncoded(QByteArray::fromStdString(command->address)));
            }
        }
    }

    QWebEnginePage& page_;
    QSocketNotifier notifier_;
    pexor::browser::CommandReader reader_;
};

// The arguments QApplication gets, and through it Chromium. Playing the
// speech would announce itself on the session bus as a media player; a page
// that speaks once needs no media keys. Chromium's own log stays quiet but
// for fatal errors: the program keeps no log, and where the session lacks a
// bus, Chromium complains about it on every sound. Chromium refuses to run as root with its sandbox
// on and then ends the whole process, so for root the sandbox is turned off.
std::vector<char*> applicationArguments(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char webEngineArgs[] = "--webEngineArgs";
    static char noMediaKeys[] = "--disable-features=HardwareMediaKeyHandling,MediaSessionService";
    static char fatalOnly[] = "--log-level=3";
    static char noSandbox[] = "--no-sandbox";
    args.push_back(webEngineArgs);
    args.push_back(noMediaKeys);
    args.push_back(fatalOnly);
    if (::geteuid() == 0) args.push_back(noSandbox);
    args.push_back(nullptr);
    return args;
}

// Once the page has spoken, the browser hands a picture of it to the view
// and ends (browser_protocol.h): a page that has said its piece changes no
// more, and Chromium's processes would hold their memory until the program
// ends. A page that never says so is handed back after a while all the same.
constexpr int kSettleMs = 250;  // for the last frame to reach the window
constexpr int kLongestSpeechMs = 180000;

class HandBack {
public:
    HandBack(QWidget& shown, int answerFd) : shown_(shown), answerFd_(answerFd) {
        QTimer::singleShot(kLongestSpeechMs, [this] { now(); });
    }
    void soon() {
        QTimer::singleShot(kSettleMs, [this] { now(); });
    }

private:
    void now() {
        if (done_) return;
        done_ = true;
        const QImage shot = shown_.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int width = shot.width();
        const int height = shot.height();
        if (width > 0 && height > 0 && width <= pexor::browser::kMostPictureSide &&
            height <= pexor::browser::kMostPictureSide) {
            const std::string header = pexor::browser::pictureHeader(width, height);
            bool ok = pexor::writeAll(answerFd_, header.data(), header.size());
            for (int y = 0; ok && y < height; ++y)
                ok = pexor::writeAll(answerFd_, shot.constScanLine(y),
                                     static_cast<std::size_t>(width) * 4);
        }
        ::close(answerFd_);
        // exit, not quit: Qt 6's quit() first tries to close the windows,
        // and with this one inside the program's, the loop went on.
        QCoreApplication::exit(0);
    }

    QWidget& shown_;
    int answerFd_;
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    // The view reads nothing of ours but the picture on standard output;
    // an end for any reason but the input closing says why on standard error.
    if (argc != 4) {
        std::fputs("pexor-browser: expects the parent window id, a width and a height\n", stderr);
        return 2;
    }
    // The name process lists show (comm): the program runs from a descriptor,
    // whose name is a number.
    ::prctl(PR_SET_NAME, pexor::browser::kProcessName);
    // The answer to the view goes to the standard output it gave us, and to
    // nothing else: whatever else would write there (Chromium's processes,
    // libraries) writes to the standard error instead.
    const int answerFd = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    ::dup2(2, 1);
    const WId parentWindow = std::stoull(argv[1]);
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);

    // Qt WebEngine shares OpenGL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    std::vector<char*> args = applicationArguments(argc, argv);
    int count = static_cast<int>(args.size()) - 1;
    // WebEngine passes the application's name to its helper processes
    // (--application-name), where process lists show it.
    QCoreApplication::setApplicationName(QString::fromLatin1(pexor::browser::kProcessName));
    QApplication app(count, args.data());
    // Qt WebEngine describes its OpenGL set-up at every start; that is no
    // news for the program's user.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));

    SpeechServer speech;
    if (!speech.listen()) {
        std::fputs("pexor-browser: the speech service can't listen on the loopback address\n",
                   stderr);
        return 1;
    }
    SpeechRedirect redirect(speech);

    // An off-the-record profile: nothing is kept on disk (cache, cookies,
    // history), so the program writes no files besides its own.
    QWebEngineProfile profile;
    profile.setUrlRequestInterceptor(&redirect);

    QWidget host;
    host.setWindowFlags(Qt::FramelessWindowHint);
    host.setFixedSize(width, height);
    // The view draws through OpenGL, but makes its drawing widget only when
    // its first page loads. A window that gets such a widget later is made
    // again, and the new one would no longer sit inside the program's view.
    // An OpenGL widget that is never shown gives the window the surface the
    // view needs from the start.
    auto* surfaceHint = new QOpenGLWidget(&host);
    surfaceHint->hide();
    auto* view = new QWebEngineView(&host);
    auto* page = new QWebEnginePage(&profile, view);
    view->setPage(page);
    // Where a page paints no background of its own (the welcome page
    // doesn't), the view shows the skin's window colour, not white.
    page->setBackgroundColor(QColor(0xed, 0xf1, 0xf6));
    QWebEngineSettings* settings = page->settings();
    // The page is a local file whose frame is the speech service: a local
    // document may only embed a remote one with this set. The service
    // speaks at once, without waiting for a click; the frame is wider than
    // the view, which shows its corner without scroll bars.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->setFocusPolicy(Qt::NoFocus);
    // The view takes no mouse or keyboard input, like the control it is in.
    view->setEnabled(false);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    // The window is made inside the program's view and never on its own.
    host.winId();
    host.windowHandle()->setParent(QWindow::fromWinId(parentWindow));
    host.move(0, 0);
    host.show();

    Commands commands(*page);
    HandBack handBack(host, answerFd);
    speech.setDoneHandler([&handBack] { handBack.soon(); });
    const int code = QApplication::exec();
    delete view;  // the page goes before the profile
    return code;
}
