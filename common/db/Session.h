#pragma once
// The passwords a program presents; each database it opens checks them against its own
// `Passwords` rows and grants full or read-only rights.

#include <QString>
#include <QStringList>

namespace orbalt::db {

enum class Rights { None = 0, ReadOnly = 1, Full = 2 };

class Session {
public:
    explicit Session(QString name = QStringLiteral("Session1_1")) : m_name(std::move(name)) {}
    QString name() const { return m_name; }

    void addPassword(QString const& password);
    void removeAllPasswords() { m_passwords.clear(); }
    QStringList const& passwords() const { return m_passwords; }

private:
    QString m_name;
    QStringList m_passwords;
};

} // namespace orbalt::db
