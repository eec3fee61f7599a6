// The real executable on a virtual X display of its own, watched from
// outside: its windows through the X server, its welcome page through the
// browser's DevTools port (QTWEBENGINE_REMOTE_DEBUGGING), which the program
// passes on to the browser it runs.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/read_only_folder.h"
#include "tests/welcome/x_windows.h"

namespace pexor {
namespace {

const std::string kTitle = "Pexor图标提取";

#ifdef PEXOR_HAVE_WEBENGINE

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// One DevTools session over a WebSocket: commands and their results.
class DevTools {
public:
    bool connectTo(const QUrl& url) {
        QObject::connect(&socket_, &QWebSocket::textMessageReceived,
                         [this](const QString& m) { messages_.append(m); });
        socket_.open(url);
        return QTest::qWaitFor([&] { return socket_.state() == QAbstractSocket::ConnectedState; },
                               10000);
    }
    std::optional<QJsonObject> call(const QString& method, const QJsonObject& params = {}) {
        const int id = ++lastId_;
        socket_.sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{"id", id}, {"method", method}, {"params", params}})
                .toJson(QJsonDocument::Compact)));
        std::optional<QJsonObject> result;
        (void)QTest::qWaitFor(
            [&] {
                for (const QString& m : messages_) {
                    const QJsonObject o = QJsonDocument::fromJson(m.toUtf8()).object();
                    if (o.value("id").toInt() == id) result = o.value("result").toObject();
                }
                return result.has_value();
            },
            10000);
        return result;
    }

private:
    QWebSocket socket_;
    QStringList messages_;
    int lastId_ = 0;
};

QJsonArray targets(int port) {
    QNetworkAccessManager network;
    QNetworkReply* reply =
        network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json").arg(port))));
    (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 5000);
    const QJsonArray list = QJsonDocument::fromJson(reply->readAll()).array();
    delete reply;
    return list;
}

// What the speech frame shows, read inside the frame.
constexpr const char* kFrameState = R"js(JSON.stringify({
  url: location.href,
  text: document.body ? document.body.innerText : '',
  audio: !!document.querySelector('audio'),
  buffered: (() => { const a = document.querySelector('audio');
                     return a && a.buffered.length ? a.buffered.end(0) : 0; })()
}))js";

// The speech frame's state through DevTools, or an empty object while there
// is none yet. The frame may run in a process of its own (a target of its
// own) or in the page's (then it is reached through an isolated world).
QJsonObject frameState(int port) {
    QUrl pageSocket;
    QUrl frameSocket;
    for (const QJsonValue& t : targets(port)) {
        const QJsonObject target = t.toObject();
        const QString url = target.value("url").toString();
        const QUrl socket(target.value("webSocketDebuggerUrl").toString());
        if (url.endsWith(QStringLiteral("woxl.htm"))) pageSocket = socket;
        if (url.contains(QStringLiteral("/sockets/tts.asp"))) frameSocket = socket;
    }
    DevTools tools;
    QJsonObject evaluate{{"expression", kFrameState}, {"returnByValue", true}};
    if (!frameSocket.isEmpty()) {
        if (!tools.connectTo(frameSocket)) return {};
    } else {
        if (pageSocket.isEmpty() || !tools.connectTo(pageSocket)) return {};
        const auto tree = tools.call("Page.getFrameTree");
        const QJsonArray children =
            tree ? tree->value("frameTree").toObject().value("childFrames").toArray()
                 : QJsonArray();
        if (children.isEmpty()) return {};
        const QString frameId =
            children.first().toObject().value("frame").toObject().value("id").toString();
        const auto world = tools.call("Page.createIsolatedWorld", {{"frameId", frameId}});
        if (!world) return {};
        evaluate.insert("contextId", world->value("executionContextId"));
    }
    const auto answer = tools.call("Runtime.evaluate", evaluate);
    if (!answer) return {};
    return QJsonDocument::fromJson(
               answer->value("result").toObject().value("value").toString().toUtf8())
        .object();
}

// Processes as ps and top see them, from /proc.
// A process may end while it is read: what was read by then, or empty.
std::string procFile(qint64 pid, const char* name) {
    const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char chunk[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

std::vector<qint64> childrenOf(qint64 pid) {
    std::vector<qint64> found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 candidate = entry.toLongLong(&number);
        if (!number) continue;
        // "pid (comm) state ppid ...": the name may hold blanks, so after the last ')'.
        const std::string stat = procFile(candidate, "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        qint64 parent = -1;
        if (std::sscanf(stat.c_str() + close + 1, " %*c %lld", &parent) == 1 && parent == pid)
            found.push_back(candidate);
    }
    return found;
}

// The program's browser as process lists show it: its name (comm), the
// first word of its command line, and whether a process below it carries
// the name as WebEngine's application name. Empty names when none runs.
struct BrowserSeen {
    std::string comm;
    std::string argv0;
    bool helpersNamed = false;
    std::string helpers;  // their command lines, for a failure's message
};

std::optional<qint64> browserOf(qint64 program) {
    const std::vector<qint64> children = childrenOf(program);
    if (children.empty()) return std::nullopt;
    return children.front();
}

BrowserSeen lookAtBrowser(qint64 program) {
    BrowserSeen seen;
    const std::optional<qint64> browser = browserOf(program);
    if (!browser) return seen;
    seen.comm = procFile(*browser, "comm");
    if (!seen.comm.empty() && seen.comm.back() == '\n') seen.comm.pop_back();
    const std::string cmdline = procFile(*browser, "cmdline");
    seen.argv0 = cmdline.substr(0, cmdline.find('\0'));
    // Chromium may rewrite a helper's command line as one string, its
    // arguments parted by blanks rather than by NULs.
    const std::string named = "--application-name=pexor-browser";
    for (const qint64 helper : childrenOf(*browser)) {
        const std::string line = procFile(helper, "cmdline");
        seen.helpers += line.substr(0, 200) + "\n";
        const std::size_t at = line.find(named);
        const std::size_t end = at + named.size();
        if (at != std::string::npos &&
            (end == line.size() || line[end] == '\0' || line[end] == ' '))
            seen.helpersNamed = true;
    }
    return seen;
}

struct Observed {
    double firstMapMs = -1;               // after start
    std::set<std::uint32_t> windows;      // titled top-level windows seen
    bool alwaysOne = true;                // exactly one at every look after the first map
    QJsonObject frame;                    // the speech frame at the end
    BrowserSeen browser;                  // while the frame speaks
    std::vector<std::uint32_t> speaking;  // the main window while the frame speaks
    double browserEndedMs = -1;           // after start; -1 while it runs
    std::vector<std::uint32_t> spoken;    // the main window once the browser has ended
    QString errors;                       // the program's stderr
};

// The window's pixels once two looks 300 ms apart agree, so that a frame
// still being drawn is not taken; empty when they never do within 10 s.
std::vector<std::uint32_t> settledPixels(xwatch::Display& x, std::uint32_t window) {
    std::vector<std::uint32_t> last = x.pixels(window);
    for (int i = 0; i < 33; ++i) {
        QTest::qWait(300);
        std::vector<std::uint32_t> now = x.pixels(window);
        if (!now.empty() && now == last) return now;
        last = std::move(now);
    }
    return {};
}

// Starts `folder`/pexor on a fresh virtual display, looks at its titled
// top-level windows every 10 ms from start until 4 s after the first map,
// then waits up to 30 s for the frame to hold 5 s of speech, takes the
// window's picture and looks at the browser's process, then waits up to 90 s
// from start for the browser to end, and takes the window's picture again.
Observed runAndWatch(const QString& folder) {
    Observed seen;
    xwatch::VirtualDisplay display;
    if (!display.ok()) return seen;
    xwatch::Display x(display.name());
    const int port = freePort();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", QString::fromStdString(display.name()));
    env.insert("QTWEBENGINE_REMOTE_DEBUGGING", QStringLiteral("127.0.0.1:%1").arg(port));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QDir::tempPath());
    const double start = xwatch::nowMs();
    program.start(folder + "/pexor", {});
    if (!program.waitForStarted(10000)) return seen;

    while (xwatch::nowMs() - start < 20000) {
        const std::vector<std::uint32_t> now = x.titledWindows(kTitle);
        if (seen.firstMapMs < 0 && !now.empty()) seen.firstMapMs = xwatch::nowMs() - start;
        if (seen.firstMapMs >= 0) {
            seen.windows.insert(now.begin(), now.end());
            if (now.size() != 1) seen.alwaysOne = false;
            if (xwatch::nowMs() - start > seen.firstMapMs + 4000) break;
        }
        QTest::qWait(10);
    }
    // The outcome is judged from the frame's state afterwards.
    (void)QTest::qWaitFor(
        [&] {
            seen.frame = frameState(port);
            return seen.frame.value("buffered").toDouble() >= 5.0;
        },
        30000);
    const std::vector<std::uint32_t> titled = x.titledWindows(kTitle);
    if (!titled.empty() && x.viewableDepth(titled.front()) >= 2) {
        seen.speaking = settledPixels(x, titled.front());
        seen.browser = lookAtBrowser(program.processId());
        if (QTest::qWaitFor([&] { return !browserOf(program.processId()); },
                            static_cast<int>(90000 - (xwatch::nowMs() - start)))) {
            seen.browserEndedMs = xwatch::nowMs() - start;
            seen.spoken = settledPixels(x, titled.front());
        }
    }
    program.terminate();
    if (!program.waitForFinished(10000)) program.kill();
    program.waitForFinished(10000);
    seen.errors = QString::fromUtf8(program.readAllStandardError());
    return seen;
}

std::size_t differentPixels(const Observed& seen) {
    if (seen.spoken.size() != seen.speaking.size()) return seen.speaking.size();
    std::size_t count = 0;
    for (std::size_t i = 0; i < seen.spoken.size(); ++i)
        if (seen.spoken[i] != seen.speaking[i]) ++count;
    return count;
}

void expectOneWindowAndSpeech(const Observed& seen) {
    ASSERT_GE(seen.firstMapMs, 0) << "the main window never appeared";
    EXPECT_EQ(seen.windows.size(), 1u) << "the main window was made again";
    EXPECT_TRUE(seen.alwaysOne) << "the main window went away after its first map";
    const QString url = seen.frame.value("url").toString();
    EXPECT_TRUE(url.startsWith("http://")) << url.toStdString();  // an error page is chrome-error:
    EXPECT_TRUE(seen.frame.value("audio").toBool());
    EXPECT_TRUE(seen.frame.value("text").toString().contains(QStringLiteral("欢迎使用Pexor")))
        << seen.frame.value("text").toString().toStdString();
    EXPECT_GE(seen.frame.value("buffered").toDouble(), 5.0);
    // ps and top name the browser, and WebEngine's processes carry its name.
    EXPECT_EQ(seen.browser.comm, "pexor-browser");
    EXPECT_EQ(seen.browser.argv0, "pexor-browser");
    EXPECT_TRUE(seen.browser.helpersNamed) << seen.browser.helpers;
    // Once the welcome has spoken, the browser ends and the window looks the
    // same but for the "朗读中" badge, which has gone: the view shows the
    // picture the browser handed back, the text where it was. The badge is
    // one line of the 132-pixel-wide panel.
    EXPECT_GE(seen.browserEndedMs, 0) << "the browser still ran 90 s after the start";
    ASSERT_FALSE(seen.speaking.empty());
    ASSERT_EQ(seen.spoken.size(), seen.speaking.size());
    const std::size_t changed = differentPixels(seen);
    EXPECT_GT(changed, 0u) << "the badge stayed after the speech";
    EXPECT_LE(changed, std::size_t(132 * 21))
        << "the window changed beyond the badge when the browser ended: " << changed << " of "
        << seen.speaking.size() << " pixels";
}

QString copyProgram(const QTemporaryDir& dir) {
    QFile::copy(QStringLiteral(PEXOR_BINARY_DIR "/pexor"), dir.filePath("pexor"));
    return dir.path();
}

TEST(WelcomeOnScreen, OneWindowFromItsFirstMapAndTheFrameSpeaks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Observed seen = runAndWatch(copyProgram(dir));
    expectOneWindowAndSpeech(seen);
    EXPECT_TRUE(QFile::exists(dir.filePath("woxl.htm")));
}

TEST(WelcomeOnScreen, AFolderTheProgramCantWriteShowsTheSamePage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    copyProgram(dir);
    // The engine as an installation puts it there; the page is not.
    ASSERT_TRUE(QFile::copy(QStringLiteral(PEXOR_SKIN_ENGINE), dir.filePath("pexor_skin.dll")));
    test::ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.holds()) GTEST_SKIP() << "this user can write into any folder";
    const Observed seen = runAndWatch(dir.path());
    expectOneWindowAndSpeech(seen);
    EXPECT_FALSE(QFile::exists(dir.filePath("woxl.htm")));
    EXPECT_FALSE(seen.errors.contains(QStringLiteral("运行时出错"))) << seen.errors.toStdString();
}

TEST(WelcomeOnScreen, OnAWaylandDesktopWithXWaylandTheProgramUsesX) {
    // A Wayland display that takes connections and never answers: a program
    // that chose Qt's Wayland platform would wait on it and never map a
    // window on the X display. (Without Qt's Wayland plugin installed, Qt
    // picks X11 by itself.)
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QLocalServer wayland;
    ASSERT_TRUE(wayland.listen(runtime.filePath("wayland-0")));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    copyProgram(dir);
    xwatch::VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    xwatch::Display x(display.name());

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.insert("DISPLAY", QString::fromStdString(display.name()));
    env.insert("WAYLAND_DISPLAY", "wayland-0");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_SESSION_TYPE", "wayland");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QDir::tempPath());
    program.start(dir.filePath("pexor"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The main window maps on X, with the browser's window inside it.
    const bool embedded = QTest::qWaitFor(
        [&] {
            const std::vector<std::uint32_t> titled = x.titledWindows(kTitle);
            return !titled.empty() && x.viewableDepth(titled.front()) >= 2;
        },
        30000);
    program.terminate();
    if (!program.waitForFinished(10000)) program.kill();
    program.waitForFinished(10000);
    EXPECT_TRUE(embedded);
}

#endif

}  // namespace
}  // namespace pexor
