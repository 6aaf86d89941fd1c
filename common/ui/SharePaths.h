#pragma once
// Installed files the programs read: help pages, pictures and skins. The folder is the
// `ShareDir` setting, else $ORBALT_SHARE_DIR, else share/orbalt beside the program's folder,
// else the build tree's copy.

#include "i18n/Language.h"

#include <QString>

namespace orbalt::ui {

QString shareDir();
QString picturePath(QString const& fileName);
QString skinsDir();
// The skin file of a skin name (a Qt style sheet).
QString skinPath(QString const& skinName);
// The help contents page of a program ("accounts", "stock") in a language.
QString helpContentsPath(QString const& program, i18n::Language lang);

// A value of orbalt.ini that only the windows read (UpdateServer, WebPage, ShareDir).
QString iniValue(QString const& key, QString const& fallback = {});

} // namespace orbalt::ui
