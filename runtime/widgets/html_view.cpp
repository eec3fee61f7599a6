#include "runtime/widgets/html_view.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

#include "runtime/base/library.h"
#include "runtime/widgets/browser_protocol.h"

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

}  // namespace

HtmlView::HtmlView(QWidget* parent) : QWidget(parent) {}

HtmlView::~HtmlView() {
    if (browser_ == nullptr) return;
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

    browser_ = new QProcess(this);
    browser_->setProcessChannelMode(QProcess::ForwardedChannels);
    browser_->setInputChannelMode(QProcess::ManagedInputChannel);
    // The browser ends with this process, however this process ends.
    browser_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    browser_->start(QString::fromStdString(descriptorPath(image)),
                    {parentWindow, QString::number(width()), QString::number(height())});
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

void HtmlView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (startOnPaint_) {
        startOnPaint_ = false;
        // Queued: the window's first frame reaches the screen before the
        // browser starts.
        QMetaObject::invokeMethod(this, &HtmlView::startBrowser, Qt::QueuedConnection);
    }
}

}  // namespace pexor
