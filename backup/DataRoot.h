#pragma once
// The data root of this workstation, as every Orbalt program finds it.

#include <QString>

namespace orbalt::backup {

// $ORBALT_DATA_ROOT, else `DataRoot` of orbalt.ini in the config folder ($ORBALT_CONFIG_DIR,
// else $XDG_CONFIG_HOME/orbalt, else ~/.config/orbalt), else the default under the user's
// data folder. Always an absolute, clean path.
QString dataRoot();

} // namespace orbalt::backup
