#pragma once
// Per-workstation settings: `orbalt.ini` in the config folder ($ORBALT_CONFIG_DIR, else the
// XDG config folder). Environment variables override the file for the data root.

#include "db/Database.h"

#include <QString>

namespace orbalt::store {

class Settings {
public:
    // Reads the settings of this workstation; dataRootOverride (from --data-root) wins over all.
    explicit Settings(QString const& dataRootOverride = {});

    static QString configDir();
    QString iniPath() const;

    QString dataRoot() const { return m_dataRoot; }
    QString computerName() const { return m_computerName; }
    // Backend=sqlite|postgresql and PgConnection (a libpq connection string without the
    // password: PGPASSWORD or ~/.pgpass supply it); ORBALT_BACKEND and ORBALT_PG override.
    db::Backend backend() const { return m_backend; }
    QString pgConnection() const { return m_pgConnection; }

    // LockTimeout and StatementTimeout, in seconds (0: no limit), for every connection this
    // process opens; reading the settings puts them in force.
    db::Timeouts timeouts() const { return m_timeouts; }

    // Built-in passwords are settings; what the databases keep is their hash.
    QString ownerPassword() const { return m_ownerPassword; }
    QString readOnlyPassword() const { return m_readOnlyPassword; }
    QString supervisorPassword() const { return m_supervisorPassword; }
    QString firstUserPassword() const { return m_firstUserPassword; }

    // The same settings on another backend (migration).
    Settings onBackend(db::Backend backend, QString const& pgConnection) const
    {
        Settings s = *this;
        s.m_backend = backend;
        s.m_pgConnection = pgConnection;
        return s;
    }

private:
    QString m_dataRoot;
    QString m_computerName;
    db::Backend m_backend = db::Backend::Sqlite;
    QString m_pgConnection;
    db::Timeouts m_timeouts;
    QString m_ownerPassword;
    QString m_readOnlyPassword;
    QString m_supervisorPassword;
    QString m_firstUserPassword;
};

} // namespace orbalt::store
