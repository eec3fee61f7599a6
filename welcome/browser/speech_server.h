#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace pexor::speech {

// Serves the speech service (speech_service.h) over HTTP on the loopback
// interface only, on a port the system picks. Every path starts with a
// random token, so only the addresses this program hands out are answered.
// Pages are answered at once; audio is made on a worker thread and sent
// when ready, so a page shows before its audio.
class SpeechServer : public QObject {
public:
    SpeechServer();
    ~SpeechServer() override;

    bool listen();
    // Where a request for the service goes instead: the same path and
    // query on this server.
    QUrl localAddress(const QUrl& serviceUrl) const;
    // Called when a page this server made says it has spoken (kDonePath).
    void setDoneHandler(std::function<void()> handler) { done_ = std::move(handler); }

private:
    struct Audio {
        bool ready = false;
        QByteArray wav;
        std::vector<QPointer<QTcpSocket>> waiting;
    };

    void accept();
    void read(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const std::string& target);
    void prepareAudio(const std::string& text);
    void audioReady(const std::string& text, const QByteArray& wav);
    static void send(QTcpSocket* socket, int status, const QByteArray& type,
                     const QByteArray& body);

    QTcpServer* server_;
    QByteArray token_;
    QThreadPool speaker_;
    std::map<std::string, Audio> audio_;
    std::function<void()> done_;
};

}  // namespace pexor::speech
