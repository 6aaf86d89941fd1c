#include "DataRoot.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace orbalt::backup {

QString dataRoot()
{
    QString root = qEnvironmentVariable("ORBALT_DATA_ROOT");
    if (root.isEmpty()) {
        QString config = qEnvironmentVariable("ORBALT_CONFIG_DIR");
        if (config.isEmpty()) {
            QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
            config = (xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg) + QStringLiteral("/orbalt");
        }
        root = QSettings(config + QStringLiteral("/orbalt.ini"), QSettings::IniFormat).value(QStringLiteral("DataRoot")).toString();
    }
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orbalt/Data");
    return QDir::cleanPath(QDir(root).absolutePath());
}

} // namespace orbalt::backup
