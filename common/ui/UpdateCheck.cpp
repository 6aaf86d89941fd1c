/*
 * Sends one GET for the version file at the server URL resolved against the path, and answers
 * through a single finished signal: Failed with the reply's error text, NewVersion when the first
 * non-empty line is greater as text than the current version, otherwise Latest.
 */
#include "UpdateCheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

namespace orbalt::ui {

QStringList versionFileLines(QByteArray const& body)
{
    return QString::fromUtf8(body).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
}

bool isNewerVersion(QString const& published, QString const& current)
{
    return !published.isEmpty() && published.compare(current) > 0;
}

UpdateCheck::UpdateCheck(QUrl server, QString path, QString currentVersion, QObject* parent)
    : QObject(parent), m_url(server.resolved(QUrl(path))), m_current(std::move(currentVersion)),
      m_net(new QNetworkAccessManager(this))
{
}

void UpdateCheck::start()
{
    QNetworkRequest request(m_url);
    // A server that stops sending for 15 seconds ends the reply with an error, so finished still
    // arrives, as Failed.
    request.setTransferTimeout(15000);
    QNetworkReply* reply = m_net->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // The reply is deleted later rather than now because it is still read below.
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            emit finished(Result::Failed, reply->errorString());
            return;
        }
        QStringList lines = versionFileLines(reply->readAll());
        // An empty body gives no lines and counts as Latest, not Failed.
        bool newer = !lines.isEmpty() && isNewerVersion(lines.first(), m_current);
        emit finished(newer ? Result::NewVersion : Result::Latest, {});
    });
}

} // namespace orbalt::ui
