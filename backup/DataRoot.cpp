/*
 * Finds the workstation's data root and machine name from environment variables first, then from
 * orbalt.ini in the config folder, and for the data root finally a default below the user's data
 * location.
 */
#include "DataRoot.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace orbalt::backup {

namespace {

// Each lookup opens the settings file anew; a missing file or key gives an invalid QVariant, which
// toString turns into an empty string.
QVariant setting(QString const& key)
{
    QString config = qEnvironmentVariable("ORBALT_CONFIG_DIR");
    if (config.isEmpty()) {
        QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
        config = (xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg) + QStringLiteral("/orbalt");
    }
    return QSettings(config + QStringLiteral("/orbalt.ini"), QSettings::IniFormat).value(key);
}

} // namespace

QString dataRoot()
{
    QString root = qEnvironmentVariable("ORBALT_DATA_ROOT");
    if (root.isEmpty())
        root = setting(QStringLiteral("DataRoot")).toString();
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orbalt/Data");
    // A relative root is resolved against the current working directory, and "." and ".." parts
    // are removed.
    return QDir::cleanPath(QDir(root).absolutePath());
}

QString computerName()
{
    return setting(QStringLiteral("ComputerName")).toString();
}

} // namespace orbalt::backup
