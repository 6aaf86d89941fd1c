/*
 * Derives one local-socket name per program key, user and computer. claim first tries to connect
 * to that name. If a copy answers, it sends "raise" and reports false. Otherwise it listens, and
 * each later "raise" message becomes activationRequested.
 */
#include "SingleInstance.h"

#include "db/RecordLock.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace orbalt::ui {

SingleInstance::SingleInstance(QString const& key, QObject* parent) : QObject(parent)
{
    // USER is tried first; USERNAME is the fallback.
    QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    QByteArray id = (key + u'|' + user + u'|' + db::computerName()).toUtf8();
    // Hashing keeps the name short and free of whatever characters the user or computer names
    // contain. Only the first 16 hex digits are kept.
    m_name = QStringLiteral("orbalt-%1-%2").arg(key, QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(16)));
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    {
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(500)) {
            probe.write("raise\n");
            probe.waitForBytesWritten(500);
            probe.disconnectFromServer();
            return false;
        }
    }
    m_server = new QLocalServer(this);
    // UserAccessOption limits connections to the same user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A copy that died left its socket behind.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return true;   // no guard this time, but the program still runs
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            // Each accepted socket deletes itself once the second copy disconnects.
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // Only the start of the received bytes is checked.
                if (s->readAll().startsWith("raise"))
                    emit activationRequested();
            });
        }
    });
    return true;
}

} // namespace orbalt::ui
