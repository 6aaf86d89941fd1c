#pragma once
// One running copy per user and workstation: a second start tells the first to come to the
// front and ends.

#include <QObject>
#include <QString>

class QLocalServer;

namespace orbalt::ui {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // key names the program ("accounts"); the user and computer name are added.
    explicit SingleInstance(QString const& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy (it then listens); false when another copy runs and was
    // told to come to the front.
    bool claim();
    QString serverName() const { return m_name; }

signals:
    void activationRequested();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace orbalt::ui
