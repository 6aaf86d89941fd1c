#pragma once
// A small HTTP server on this machine for the update check: answers every GET with one body
// and remembers the paths asked for.

#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace orbalt::test {

class VersionServer : public QTcpServer {
public:
    explicit VersionServer(QByteArray body) : m_body(std::move(body))
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                QByteArray request = s->readAll();
                paths << QString::fromLatin1(request.split(' ').value(1));
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                         + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                s->disconnectFromHost();
            });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }
    QStringList paths;

private:
    QByteArray m_body;
};

} // namespace orbalt::test
