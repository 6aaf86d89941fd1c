#pragma once
// Icons from the desktop's icon theme (Breeze, where installed) for the commands of the
// programs, with the arrows turned round for right-to-left windows.

#include <QIcon>
#include <QString>

namespace orbalt::ui {

// Makes the Breeze theme the icon theme when the platform names none (a bare X session, the
// offscreen platform) and it is installed. Safe to call more than once.
void useIconTheme();

// The theme's name of the icon for a command, by its English caption; empty when it has none.
QString commandIconName(QString const& caption);

// The theme's icon for `name` in that direction: right to left, "x-rtl" where the theme has
// one, and the arrows' pairs swapped (go-next shows go-previous). Null without a theme icon.
QIcon themeIcon(QString const& name, Qt::LayoutDirection direction);

} // namespace orbalt::ui
