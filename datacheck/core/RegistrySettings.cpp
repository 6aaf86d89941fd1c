/*
 * Holds, for each Windows family, a table of registry settings, each with a key, a value name, a
 * wrong value and a wanted value. applyRegistrySettings walks a table in order: it opens each key,
 * reads the value, and writes the wanted value only when the value is missing or equal to the
 * wrong one. Every setting gives one RegistryStep that records what was found and done, and text()
 * turns it into a report line. RegistryOutcome then answers whether anything was written or
 * failed.
 */
#include "RegistrySettings.h"

namespace orbalt::datacheck {

namespace {

const QString kVRedir = QStringLiteral("System\\CurrentControlSet\\Services\\VxD\\VREDIR");
const QString kNwRedir = QStringLiteral("System\\CurrentControlSet\\Services\\VxD\\NWREDIR");
const QString kNetware = QStringLiteral("Network\\Novell\\System Config\\Netware Dos Requester");
const QString kFileSystem = QStringLiteral("System\\CurrentControlSet\\Control\\FileSystem");
const QString kServer = QStringLiteral("System\\CurrentControlSet\\Services\\LanmanServer\\Parameters");
const QString kWorkstation = QStringLiteral("System\\CurrentControlSet\\Services\\LanmanWorkStation\\Parameters");
const QString kNwcWorkstation = QStringLiteral("System\\CurrentControlSet\\Services\\NWCWorkstation\\Parameters");

// Win9x values are binary, sized as each entry gives. DriveWriteBehind counts as wrong at FF FF FF
// FF and is set to 00 00 00 00.
RegistrySetting const kWin9x[] = {
    {kVRedir, QStringLiteral("DiscardCacheOnOpen"), RegValue::binary(0, 1), RegValue::binary(1, 1)},
    {kNwRedir, QStringLiteral("ReadCaching"), RegValue::binary(1, 1), RegValue::binary(0, 1)},
    {kNetware, QStringLiteral("Cache Writes"), RegValue::string(QStringLiteral("Yes")), RegValue::string(QStringLiteral("No"))},
    {kNetware, QStringLiteral("Opportunistic Locking"), RegValue::string(QStringLiteral("Yes")), RegValue::string(QStringLiteral("No"))},
    {kFileSystem, QStringLiteral("DriveWriteBehind"), RegValue::binary(-1, 4), RegValue::binary(0, 4)},
    {kFileSystem, QStringLiteral("SoftCompatMode"), RegValue::binary(1, 4), RegValue::binary(0, 4)},
    {kFileSystem, QStringLiteral("AsyncFileCommit"), RegValue::binary(0, 1), RegValue::binary(1, 1)},
};

RegistrySetting const kWinNT[] = {
    {kServer, QStringLiteral("EnableOpLocks"), RegValue::number(1), RegValue::number(0)},
    {kServer, QStringLiteral("CachedOpenLimit"), RegValue::number(1), RegValue::number(0)},
    {kWorkstation, QStringLiteral("UseOpportunisticLocking"), RegValue::number(1), RegValue::number(0)},
    {kWorkstation, QStringLiteral("UtilizeNtCaching"), RegValue::number(1), RegValue::number(0)},
    {kNwcWorkstation, QStringLiteral("DisablePopup"), RegValue::number(1), RegValue::number(0)},
};

} // namespace

// Linux gives an empty span, so applying it does nothing.
std::span<RegistrySetting const> registrySettings(Family family)
{
    switch (family) {
    case Family::Win9x:
        return kWin9x;
    case Family::WinNT:
        return kWinNT;
    case Family::Linux:
        break;
    }
    return {};
}

// For example, a missing EnableOpLocks that was written gives
// "HKEY_LOCAL_MACHINE\System\...\Parameters\EnableOpLocks = missing: set to dword:00000000".
QString RegistryStep::text() const
{
    QString where = QStringLiteral("HKEY_LOCAL_MACHINE\\%1\\%2").arg(setting->key, setting->name);
    QString was = before ? before->describe() : QStringLiteral("missing");
    switch (result) {
    case Result::KeyNotOpened:
        return QStringLiteral("%1: the key cannot be opened; skipped").arg(where);
    case Result::Kept:
        return QStringLiteral("%1 = %2: kept").arg(where, was);
    case Result::Written:
        return QStringLiteral("%1 = %2: set to %3").arg(where, was, setting->wanted.describe());
    case Result::WriteFailed:
        return QStringLiteral("%1 = %2: could not be set to %3").arg(where, was, setting->wanted.describe());
    }
    return {};
}

bool RegistryOutcome::changed() const
{
    return std::any_of(steps.begin(), steps.end(), [](RegistryStep const& s) { return s.result == RegistryStep::Result::Written; });
}

bool RegistryOutcome::failed() const
{
    return std::any_of(steps.begin(), steps.end(), [](RegistryStep const& s) { return s.result == RegistryStep::Result::WriteFailed; });
}

// Each key is opened for its own setting and closed when `key` goes out of scope at the end of the
// iteration. A step keeps the default Kept when the value is present and differs from the wrong
// one, whether it already holds the wanted value or any other.
RegistryOutcome applyRegistrySettings(Registry& registry, std::span<RegistrySetting const> settings)
{
    RegistryOutcome outcome;
    for (RegistrySetting const& setting : settings) {
        RegistryStep step{&setting};
        std::unique_ptr<RegistryKey> key = registry.openKey(setting.key);
        if (!key) {
            step.result = RegistryStep::Result::KeyNotOpened;
        } else {
            step.before = key->value(setting.name);
            if (!step.before || *step.before == setting.wrong)
                step.result = key->setValue(setting.name, setting.wanted) ? RegistryStep::Result::Written
                                                                          : RegistryStep::Result::WriteFailed;
        }
        outcome.steps.append(step);
    }
    return outcome;
}

} // namespace orbalt::datacheck
