#include "widgets/html_view.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QUrl>

#include <cstring>
#include <memory>
#include <vector>

#include "base/library.h"
#include "widgets/browser_protocol.h"

namespace pexor {
namespace {

std::span<const std::uint8_t>& browserImage() {
    static std::span<const std::uint8_t> image;
    return image;
}

// Addresses come as the original platform wrote them: "file://" followed by
// a plain path, blanks and Chinese characters unescaped. The browser wants
// them escaped, so local files go through fromLocalFile.
QByteArray urlOf(const std::string& address) {
    constexpr std::string_view kFileScheme = "file://";
    if (address.starts_with(kFileScheme))
        return QUrl::fromLocalFile(QString::fromUtf8(address.substr(kFileScheme.size())))
            .toEncoded();
    return QUrl(QString::fromUtf8(address), QUrl::TolerantMode).toEncoded();
}

// A window of another program can be put inside ours only on X11.
bool canHostForeignWindows() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// What the child runs, made before the fork: after it, in the child, nothing
// may be allocated.
struct Launch {
    std::string path;
    std::vector<std::string> arguments;  // argv[0] first
    std::vector<char*> argv;

    Launch(std::string program, std::vector<std::string> args)
        : path(std::move(program)), arguments(std::move(args)) {
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
    }
};

}  // namespace

HtmlView::HtmlView(QWidget* parent) : QWidget(parent) {}

HtmlView::~HtmlView() {
    if (browser_ == nullptr) return;
    browser_->disconnect(this);
    // Closing its input ends the browser; it is told once more if it lingers.
    browser_->closeWriteChannel();
    if (!browser_->waitForFinished(1000)) browser_->kill();
    browser_->waitForFinished(1000);
}

void HtmlView::setBrowserModule(std::span<const std::uint8_t> image) {
    browserImage() = image;
}

bool HtmlView::hasBrowserComponent() {
    return !browserImage().empty();
}

void HtmlView::navigate(const std::string& address) {
    address_ = address;
    html_.clear();
    sendPage();
}

void HtmlView::showHtml(const std::string& html, const std::string& baseAddress) {
    address_ = baseAddress;
    html_ = html;
    sendPage();
}

bool HtmlView::browserRunning() const {
    return browser_ != nullptr && browser_->state() != QProcess::NotRunning;
}

void HtmlView::startBrowser() {
    startOnPaint_ = false;
    if (browser_ != nullptr || !hasBrowserComponent() || !canHostForeignWindows()) return;
    const int image = memoryFile("pexor-browser", browserImage());
    if (image < 0) return;
    // Only this view gets a window of its own, not its siblings.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    const QString parentWindow = QString::number(winId());

    const std::string program = descriptorPath(image);
    const QStringList arguments = {parentWindow, QString::number(width()),
                                   QString::number(height())};
    std::vector<std::string> argv = {browser::kProcessName};
    for (const QString& a : arguments) argv.push_back(a.toStdString());
    const auto launch = std::make_shared<const Launch>(program, std::move(argv));

    browser_ = new QProcess(this);
    // Its answer comes on its standard output; its errors go where ours go.
    browser_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    browser_->setInputChannelMode(QProcess::ManagedInputChannel);
    connect(browser_, &QProcess::readyReadStandardOutput, this, &HtmlView::readAnswer);
    connect(browser_, &QProcess::finished, this, &HtmlView::browserEnded);
    browser_->setChildProcessModifier([launch] {
        // The browser ends with this process, however this process ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Run under its own name rather than the descriptor's path, so that
        // process lists show it as Pexor's browser. Should this fail,
        // QProcess runs the same file under the path.
        ::execv(launch->path.c_str(), launch->argv.data());
    });
    answer_.clear();
    answerDone_ = false;
    browser_->start(QString::fromStdString(program), arguments);
    const bool started = browser_->waitForStarted(10000);
    ::close(image);
    if (!started) {
        delete browser_;
        browser_ = nullptr;
        return;
    }
    sendPage();
}

void HtmlView::startBrowserAfterFirstPaint() {
    if (hasBrowserComponent() && browser_ == nullptr) {
        startOnPaint_ = true;
        update();
    }
}

void HtmlView::sendPage() {
    if (!browserRunning() || address_.empty()) return;
    const std::string command = html_.empty()
                                    ? browser::loadCommand(urlOf(address_).toStdString())
                                    : browser::htmlCommand(urlOf(address_).toStdString(), html_);
    browser_->write(command.data(), static_cast<qint64>(command.size()));
}

void HtmlView::readAnswer() {
    if (browser_ == nullptr) return;
    const QByteArray chunk = browser_->readAllStandardOutput();
    if (answerDone_) return;
    answer_.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    const std::size_t lineEnd = answer_.find('\n');
    if (lineEnd == std::string::npos) {
        if (answer_.size() > browser::kMostHeaderBytes) answerDone_ = true;
        return;
    }
    const std::optional<browser::PictureHeader> header =
        browser::parsePictureHeader(std::string_view(answer_).substr(0, lineEnd));
    if (!header) {
        answerDone_ = true;
        answer_.clear();
        return;
    }
    const std::size_t start = lineEnd + 1;
    if (answer_.size() - start < header->bytes) return;
    QImage picture(header->width, header->height, QImage::Format_RGB32);
    if (!picture.isNull()) {
        const std::size_t rowBytes = static_cast<std::size_t>(header->width) * 4;
        for (int y = 0; y < header->height; ++y)
            std::memcpy(picture.scanLine(y),
                        answer_.data() + start + static_cast<std::size_t>(y) * rowBytes, rowBytes);
        // Drawn under the browser's window, it is there when that window goes.
        picture_ = std::move(picture);
        update();
    }
    answerDone_ = true;
    answer_.clear();
    answer_.shrink_to_fit();
}

void HtmlView::browserEnded() {
    readAnswer();
    browser_->deleteLater();
    browser_ = nullptr;
    answer_.clear();
    answer_.shrink_to_fit();
}

void HtmlView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!picture_.isNull()) {
        QPainter painter(this);
        painter.drawImage(rect(), picture_);
    }
    if (startOnPaint_) {
        startOnPaint_ = false;
        // Queued: the window's first frame reaches the screen before the
        // browser starts.
        QMetaObject::invokeMethod(this, &HtmlView::startBrowser, Qt::QueuedConnection);
    }
}

}  // namespace pexor
