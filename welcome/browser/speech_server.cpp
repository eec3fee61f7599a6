/*
 * Answers the welcome frame's HTTP requests on a loopback port. Each socket's bytes gather in a
 * dynamic property until the blank line ends the headers. A GET whose target starts with the token
 * then goes to respond, which either calls the done handler, serves or awaits audio, or builds a
 * page with answer(). Audio is made one text at a time on a pool thread and posted back to this
 * object's thread by a queued call, which sends it to every socket waiting on that text. Every
 * answer closes its connection.
 */
#include "welcome/browser/speech_server.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include "welcome/browser/speech_audio.h"
#include "welcome/browser/speech_service.h"

namespace pexor::speech {
namespace {

// A request line and headers larger than this are not from the page.
constexpr qsizetype kMaxRequestBytes = 64 * 1024;
// Audio kept for texts asked for, a handful at most.
constexpr std::size_t kMaxAudioKept = 4;

// Any status other than 200 or 404 is labelled 400.
QByteArray statusLine(int status) {
    return status == 200 ? "200 OK" : status == 404 ? "404 Not Found" : "400 Bad Request";
}

}  // namespace

// The token is a slash and two random 64-bit values in unpadded hex, so its length varies from 3
// to 33 bytes.
SpeechServer::SpeechServer() : server_(new QTcpServer(this)) {
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint64 b = QRandomGenerator::system()->generate64();
    token_ = "/" + QByteArray::number(a, 16) + QByteArray::number(b, 16);
    // The synthesiser speaks one text at a time.
    speaker_.setMaxThreadCount(1);
    connect(server_, &QTcpServer::newConnection, this, &SpeechServer::accept);
}

// Drops queued jobs and waits for a running one, whose queued call captures this, before any
// member goes away.
SpeechServer::~SpeechServer() {
    speaker_.clear();
    speaker_.waitForDone();
}

// Port 0 lets the system choose; localAddress reads the chosen port, so this must succeed first.
bool SpeechServer::listen() {
    return server_->listen(QHostAddress::LocalHost, 0);
}

QUrl SpeechServer::localAddress(const QUrl& serviceUrl) const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(server_->serverPort());
    url.setPath(QString::fromLatin1(token_) + serviceUrl.path(QUrl::FullyEncoded),
                QUrl::TolerantMode);
    url.setQuery(serviceUrl.query(QUrl::FullyEncoded), QUrl::TolerantMode);
    return url;
}

void SpeechServer::accept() {
    // Drains every pending connection per signal; each socket deletes itself once disconnected.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    }
}

void SpeechServer::read(QTcpSocket* socket) {
    // After one answer, any further bytes on the socket are read and discarded.
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    const qsizetype end = request.indexOf("\r\n\r\n");
    // Keeps waiting while the headers are incomplete; past 64 KiB without an end, the request is
    // answered with 404.
    if (end < 0 && request.size() <= kMaxRequestBytes) {
        socket->setProperty("request", request);
        return;
    }
    socket->setProperty("answered", true);
    socket->setProperty("request", QVariant());
    // "GET <target> HTTP/1.1"
    const qsizetype lineEnd = request.indexOf("\r\n");
    const QList<QByteArray> parts = request.left(lineEnd < 0 ? 0 : lineEnd).split(' ');
    // The target must start with the token plus a slash. For example, "GET
    // /ab12/sockets/tts.asp?text=x HTTP/1.1" with token /ab12 leaves "/sockets/tts.asp?text=x".
    if (end < 0 || parts.size() != 3 || parts[0] != "GET" || !parts[1].startsWith(token_ + "/")) {
        respond(socket, std::string());
        return;
    }
    respond(socket, parts[1].mid(token_.size()).toStdString());
}

void SpeechServer::respond(QTcpSocket* socket, const std::string& target) {
    // The empty target stands for any rejected request.
    if (target.empty()) {
        send(socket, 404, "text/plain", QByteArray());
        return;
    }
    if (saysDone(target)) {
        send(socket, 200, "text/plain", QByteArray());
        if (done_) done_();
        return;
    }
    const std::string text = audioText(target);
    // Ready audio is sent from the cache, with an empty WAV as 404. Otherwise the socket waits,
    // and a QPointer skips it if it is deleted meanwhile.
    if (asksForAudio(target) && !text.empty()) {
        prepareAudio(text);
        Audio& audio = audio_[text];
        if (audio.ready)
            send(socket, audio.wav.isEmpty() ? 404 : 200, "audio/wav", audio.wav);
        else
            audio.waiting.emplace_back(socket);
        return;
    }
    // Pages, and audio requests without a text, are answered by answer() on this thread.
    const Answer page = answer(target);
    // The audio is made while the page shows.
    if (!text.empty()) prepareAudio(text);
    send(socket, page.status, QByteArray::fromStdString(page.contentType),
         QByteArray(reinterpret_cast<const char*>(page.body.data()),
                    static_cast<qsizetype>(page.body.size())));
}

void SpeechServer::prepareAudio(const std::string& text) {
    if (audio_.count(text) != 0) return;
    // At four or more entries, every ready entry is dropped and pending ones stay. For example,
    // four ready entries leave none, then the new one makes one.
    if (audio_.size() >= kMaxAudioKept) {
        for (auto it = audio_.begin(); it != audio_.end();)
            it = it->second.ready ? audio_.erase(it) : std::next(it);
    }
    // Creating the pending entry first makes repeat requests wait rather than start a second job.
    audio_[text];
    speaker_.start([this, text] {
        const std::vector<std::uint8_t> spoken = speakAsWav(text);
        const QByteArray wav(reinterpret_cast<const char*>(spoken.data()),
                             static_cast<qsizetype>(spoken.size()));
        // The queued call means audio_ is only ever touched on this object's thread.
        QMetaObject::invokeMethod(
            this, [this, text, wav] { audioReady(text, wav); }, Qt::QueuedConnection);
    });
}

void SpeechServer::audioReady(const std::string& text, const QByteArray& wav) {
    // Marks the entry ready and caches the WAV; each waiting socket gets it, or 404 when synthesis
    // returned nothing.
    Audio& audio = audio_[text];
    audio.ready = true;
    audio.wav = wav;
    for (const QPointer<QTcpSocket>& socket : audio.waiting)
        if (socket) send(socket, wav.isEmpty() ? 404 : 200, "audio/wav", wav);
    audio.waiting.clear();
}

void SpeechServer::send(QTcpSocket* socket, int status, const QByteArray& type,
                        const QByteArray& body) {
    QByteArray head = "HTTP/1.1 " + statusLine(status) + "\r\nContent-Type: " + type +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    socket->write(head + body);
    // Pending data is written before the socket closes, matching the Connection: close header.
    socket->disconnectFromHost();
}

}  // namespace pexor::speech
