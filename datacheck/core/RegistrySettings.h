#pragma once
// The network-redirector settings that make shared files unsafe, per Windows family, and
// their correction: a value is written when it is missing or holds the wrong value; any
// other value is left as the administrator set it.

#include "Registry.h"

#include <QList>
#include <span>

namespace orbalt::datacheck {

enum class Family { Win9x, WinNT, Linux };

struct RegistrySetting {
    QString key;     // under HKEY_LOCAL_MACHINE
    QString name;
    RegValue wrong;
    RegValue wanted;
};

std::span<RegistrySetting const> registrySettings(Family family);

struct RegistryStep {
    RegistrySetting const* setting = nullptr;
    enum class Result { KeyNotOpened, Kept, Written, WriteFailed } result = Result::Kept;
    std::optional<RegValue> before;
    QString text() const;   // one line for the report
};

struct RegistryOutcome {
    QList<RegistryStep> steps;
    // Something was written: the machine needs a restart to use it.
    bool changed() const;
    bool failed() const;
};

// Applies the table in its order. A key that cannot be opened is skipped.
RegistryOutcome applyRegistrySettings(Registry& registry, std::span<RegistrySetting const> settings);

} // namespace orbalt::datacheck
