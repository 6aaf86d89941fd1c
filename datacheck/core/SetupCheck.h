#pragma once
// The whole check of "Start": the system files (older Windows family), the registry
// settings of the running family, the restart offer when anything was written, then what
// makes shared books unsafe on this workstation. Plain data out; the window and the command
// line only show it.

#include "RegistrySettings.h"
#include "WorkstationChecks.h"

#include <optional>

namespace orbalt::datacheck {

// The family this program runs on (Qt 6 runs on no older Windows than the NT family).
Family runningFamily();

struct SetupOptions {
    Family family = runningFamily();
    Registry* registry = nullptr;    // the family's settings are applied here; none: not applied
    QString systemDir;               // older family: the folder of the system files
    std::optional<Workstation> workstation;
    Clock clock = systemClock;
};

struct SetupReport {
    QStringList versionMessages;
    std::optional<RegistryOutcome> registry;
    QString registryName;
    QList<Finding> findings;

    bool offerRestart() const { return registry && registry->changed(); }
    // An old system file, a setting that could not be written, or an unsafe finding.
    bool unsafe() const;
    QString text() const;
};

SetupReport runSetupCheck(SetupOptions const& options);

QString severityTag(Severity severity);

} // namespace orbalt::datacheck
