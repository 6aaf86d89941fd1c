/*
 * Resolves the shared data folder and builds the picture, skin and help paths under it. Every call
 * re-reads the ini file, because nothing is cached.
 */
#include "SharePaths.h"

#include "store/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace orbalt::ui {

QString iniValue(QString const& key, QString const& fallback)
{
    QSettings ini(store::Settings::configDir() + QStringLiteral("/orbalt.ini"), QSettings::IniFormat);
    return ini.value(key, fallback).toString();
}

QString shareDir()
{
    QString dir = iniValue(QStringLiteral("ShareDir"));
    if (dir.isEmpty())
        dir = qEnvironmentVariable("ORBALT_SHARE_DIR");
    // Beside the executable, e.g. "bin/../share/…", which cleanPath below collapses to "share/…".
    if (dir.isEmpty()) {
        QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/orbalt");
        // The build tree's copy is used only when the installed folder does not exist.
        dir = QFileInfo::exists(installed) ? installed : QStringLiteral(ORBALT_BUILD_SHARE_DIR);
    }
    return QDir::cleanPath(dir);
}

QString picturePath(QString const& fileName)
{
    return shareDir() + QStringLiteral("/pictures/") + fileName;
}

QString skinsDir()
{
    return shareDir() + QStringLiteral("/skins");
}

QString skinPath(QString const& skinName)
{
    return skinsDir() + u'/' + skinName + QStringLiteral(".qss");
}

QString helpContentsPath(QString const& program, i18n::Language lang)
{
    // Every language other than Arabic gets the "en" pages.
    QString const folder = lang == i18n::Language::Arabic ? QStringLiteral("ar") : QStringLiteral("en");
    return shareDir() + QStringLiteral("/help/") + program + u'/' + folder + QStringLiteral("/index.html");
}

} // namespace orbalt::ui
