/*
 * Works out this workstation's settings from orbalt.ini, the environment and the command line.
 * Each value starts from the ini file, and the environment, then the override, replace it when
 * set. The computer name and timeouts are also handed to the db layer, where they hold for the
 * whole process.
 */
#include "Settings.h"

#include "db/RecordLock.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace orbalt::store {

QString Settings::configDir()
{
    // ORBALT_CONFIG_DIR wins; otherwise $XDG_CONFIG_HOME/orbalt, and ~/.config/orbalt when that is
    // unset too. The folder is not created here.
    QString dir = qEnvironmentVariable("ORBALT_CONFIG_DIR");
    if (dir.isEmpty()) {
        QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (xdg.isEmpty())
            xdg = QDir::homePath() + QStringLiteral("/.config");
        dir = xdg + QStringLiteral("/orbalt");
    }
    return dir;
}

QString Settings::iniPath() const
{
    return configDir() + QStringLiteral("/orbalt.ini");
}

Settings::Settings(QString const& dataRootOverride)
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    m_dataRoot = ini.value(QStringLiteral("DataRoot")).toString();
    // Precedence for the data root, lowest first: DataRoot in the ini, ORBALT_DATA_ROOT, then
    // dataRootOverride.
    if (QString env = qEnvironmentVariable("ORBALT_DATA_ROOT"); !env.isEmpty())
        m_dataRoot = env;
    if (!dataRootOverride.isEmpty())
        m_dataRoot = dataRootOverride;
    if (m_dataRoot.isEmpty())
        m_dataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orbalt/Data");
    // Made absolute against the working directory and cleaned, so "Data/" and "./x/../Data" give
    // the same string. The alias registry keys its sections by this string.
    m_dataRoot = QDir::cleanPath(QDir(m_dataRoot).absolutePath());

    m_computerName = ini.value(QStringLiteral("ComputerName")).toString();
    if (!m_computerName.isEmpty())
        db::setComputerName(m_computerName);
    // Read back from the db layer, so m_computerName holds the name actually in use, including
    // that layer's own value when the ini gives none.
    m_computerName = db::computerName();

    QString backend = ini.value(QStringLiteral("Backend"), QStringLiteral("sqlite")).toString();
    if (QString env = qEnvironmentVariable("ORBALT_BACKEND"); !env.isEmpty())
        backend = env;
    // Only "postgresql", in any case, selects PostgreSQL; any other value, a misspelling included,
    // means SQLite.
    m_backend = backend.compare(u"postgresql", Qt::CaseInsensitive) == 0 ? db::Backend::Postgres : db::Backend::Sqlite;
    m_pgConnection = ini.value(QStringLiteral("PgConnection")).toString();
    if (QString env = qEnvironmentVariable("ORBALT_PG"); !env.isEmpty())
        m_pgConnection = env;

    // A value that is not a number, or is negative, keeps the fallback: "abc" or "-5" leave the
    // built-in default of m_timeouts. 0 is accepted and means no limit.
    auto seconds = [&](QString const& key, int fallback) {
        bool ok = false;
        int const value = ini.value(key, fallback).toInt(&ok);
        return ok && value >= 0 ? value : fallback;
    };
    m_timeouts.lockSeconds = seconds(QStringLiteral("LockTimeout"), m_timeouts.lockSeconds);
    m_timeouts.statementSeconds = seconds(QStringLiteral("StatementTimeout"), m_timeouts.statementSeconds);
    db::setTimeouts(m_timeouts);

    // Each built-in key falls back to a fixed text when the ini lacks it.
    m_ownerPassword = ini.value(QStringLiteral("OwnerPassword"), QStringLiteral("k4.72")).toString();
    m_readOnlyPassword = ini.value(QStringLiteral("ReadOnlyPassword"), QStringLiteral("quirk")).toString();
    m_supervisorPassword = ini.value(QStringLiteral("SupervisorPassword"), QStringLiteral("brim")).toString();
    m_firstUserPassword = ini.value(QStringLiteral("FirstUserPassword"), QStringLiteral("7593")).toString();
}

} // namespace orbalt::store
