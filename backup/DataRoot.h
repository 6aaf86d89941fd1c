#pragma once
// The data root of this workstation, as every Orbalt program finds it.

#include <QString>

namespace orbalt::backup {

// $ORBALT_DATA_ROOT, else `DataRoot` of orbalt.ini in the config folder ($ORBALT_CONFIG_DIR,
// else $XDG_CONFIG_HOME/orbalt, else ~/.config/orbalt), else the default under the user's
// data folder. Always an absolute, clean path.
QString dataRoot();

// `ComputerName` of orbalt.ini: the name record locks give this machine instead of its host
// name; empty when not set.
QString computerName();

} // namespace orbalt::backup
