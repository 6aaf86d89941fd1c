#pragma once
// "Check Update": one GET of the version file from the update server; the first line is the
// published version, compared with the program's version as plain text.

#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace orbalt::ui {

// The lines of a version file: line ends CR or LF, empty lines skipped.
QStringList versionFileLines(QByteArray const& body);
// Plain text comparison: "1.10.0.0" is not newer than "1.9.0.0". An empty text is not newer.
bool isNewerVersion(QString const& published, QString const& current);

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    enum class Result { NewVersion, Latest, Failed };

    UpdateCheck(QUrl server, QString path, QString currentVersion, QObject* parent = nullptr);
    void start();

signals:
    // error: the communication error's own message when Failed.
    void finished(orbalt::ui::UpdateCheck::Result result, QString const& error);

private:
    QUrl m_url;
    QString m_current;
    QNetworkAccessManager* m_net;
};

} // namespace orbalt::ui
