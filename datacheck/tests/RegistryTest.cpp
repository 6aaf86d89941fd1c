// The network settings of both Windows families applied to a registry file.

#include "CheckKit.h"
#include "RegistrySettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace orbalt::datacheck;

using namespace orbalt::datacheck::test;

// The tables, written out whole from an empty registry: names, kinds and byte lengths.
TEST(RegistrySettings, EmptyRegistryReceivesEveryWantedValue)
{
    // Pairs each family with the whole file expected after its table is applied to a registry file
    // that does not exist yet. The file holds the header, then one blank-line-separated section
    // per key in table order, with binaries written as hex byte lists.
    struct Case {
        Family family;
        char const* expected;
    } const cases[] = {
        {Family::Win9x, "REGEDIT4\n"
                        "\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VxD\\VREDIR]\n"
                        "\"DiscardCacheOnOpen\"=hex:01\n"
                        "\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VxD\\NWREDIR]\n"
                        "\"ReadCaching\"=hex:00\n"
                        "\n[HKEY_LOCAL_MACHINE\\Network\\Novell\\System Config\\Netware Dos Requester]\n"
                        "\"Cache Writes\"=\"No\"\n"
                        "\"Opportunistic Locking\"=\"No\"\n"
                        "\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\FileSystem]\n"
                        "\"DriveWriteBehind\"=hex:00,00,00,00\n"
                        "\"SoftCompatMode\"=hex:00,00,00,00\n"
                        "\"AsyncFileCommit\"=hex:01\n"},
        {Family::WinNT, "REGEDIT4\n"
                        "\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\LanmanServer\\Parameters]\n"
                        "\"EnableOpLocks\"=dword:00000000\n"
                        "\"CachedOpenLimit\"=dword:00000000\n"
                        "\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\LanmanWorkStation\\Parameters]\n"
                        "\"UseOpportunisticLocking\"=dword:00000000\n"
                        "\"UtilizeNtCaching\"=dword:00000000\n"
                        "\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\NWCWorkstation\\Parameters]\n"
                        "\"DisablePopup\"=dword:00000000\n"},
    };
    // Each case gets its own temporary folder, so the file always starts absent.
    for (Case const& c : cases) {
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("machine.reg"));
        FileRegistry registry(path);
        RegistryOutcome outcome = applyRegistrySettings(registry, registrySettings(c.family));
        // Every value was missing, so the outcome counts a change, and no write failed.
        EXPECT_TRUE(outcome.changed());
        EXPECT_FALSE(outcome.failed());
        // The texts are compared as std::string so a mismatch prints both files.
        EXPECT_EQ(readFile(path).toStdString(), c.expected);
    }
}

// Missing and wrong values are written; the wanted one and any third value stay, for every row.
TEST(RegistrySettings, EachRowWritesOnlyWhatIsMissingOrWrong)
{
    // The state of the one value before applying: absent, the row's listed wrong value, its wanted
    // value, or a value of the same kind that is neither.
    enum class Before { Missing, Wrong, Wanted, Third };
    struct Case {
        char const* name;
        Before before;
        bool written;
    } const cases[] = {
        {"missing", Before::Missing, true},
        {"wrong", Before::Wrong, true},
        {"wanted", Before::Wanted, false},
        {"third value", Before::Third, false},
    };
    // Builds a value of the wanted kind, of the same byte length for binaries. Because this case
    // expects the value kept, a row replaces only a missing value or its listed wrong one, not any
    // other content.
    auto third = [](RegValue const& wanted) {
        switch (wanted.kind) {
        case RegValue::Kind::Binary:
            return RegValue::binary(7, int(wanted.bytes.size()));
        case RegValue::Kind::Text:
            return RegValue::string(QStringLiteral("Maybe"));
        // A DWord row falls through to number(2) after the switch, so every enum path returns.
        case RegValue::Kind::DWord:
            break;
        }
        return RegValue::number(2);
    };
    // Every row of both tables is crossed with the four cases, each case in a fresh file.
    for (Family family : {Family::Win9x, Family::WinNT}) {
        for (RegistrySetting const& setting : registrySettings(family)) {
            for (Case const& c : cases) {
                SCOPED_TRACE(QStringLiteral("%1 %2").arg(setting.name, QLatin1String(c.name)).toStdString());
                QTemporaryDir dir;
                FileRegistry registry(dir.filePath(QStringLiteral("machine.reg")));
                // before stays empty for the Missing case, so nothing is preset.
                std::optional<RegValue> before;
                if (c.before == Before::Wrong)
                    before = setting.wrong;
                else if (c.before == Before::Wanted)
                    before = setting.wanted;
                else if (c.before == Before::Third)
                    before = third(setting.wanted);
                if (before) {
                    // The preset goes straight through the key. ASSERT ends the case if it could
                    // not be written, since the rest would then test nothing.
                    ASSERT_TRUE(registry.openKey(setting.key)->setValue(setting.name, *before));
                }

                // A one-element span applies just this row, so steps holds exactly one entry.
                RegistryOutcome outcome = applyRegistrySettings(registry, std::span(&setting, 1));
                ASSERT_EQ(outcome.steps.size(), 1);
                EXPECT_EQ(outcome.changed(), c.written);
                // The step records the value read before any write, and it is empty when the value
                // was missing.
                EXPECT_EQ(outcome.steps[0].before, before);
                RegValue after = registry.values(setting.key).value(setting.name);
                // describe gives the value in readable form when the comparison fails.
                EXPECT_EQ(after, c.written ? setting.wanted : *before) << after.describe().toStdString();
            }
        }
    }
}

// The preset CachedOpenLimit of 5 is neither listed value, so it survives the first run, as a
// third value does. A second apply then finds nothing to write.
TEST(RegistrySettings, SecondRunWritesNothing)
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("machine.reg"));
    writeFile(path, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\LanmanServer\\Parameters]\n"
                    "\"EnableOpLocks\"=dword:00000001\n\"CachedOpenLimit\"=dword:00000005\n");
    {
        FileRegistry registry(path);
        RegistryOutcome first = applyRegistrySettings(registry, registrySettings(Family::WinNT));
        EXPECT_TRUE(first.changed());
        EXPECT_EQ(registry.values(QStringLiteral("System\\CurrentControlSet\\Services\\LanmanServer\\Parameters"))
                      .value(QStringLiteral("CachedOpenLimit")),
                  RegValue::number(5));
    }
    QByteArray afterFirst = readFile(path);
    FileRegistry again(path);
    RegistryOutcome second = applyRegistrySettings(again, registrySettings(Family::WinNT));
    EXPECT_FALSE(second.changed());
    // On the second run every step must be Kept. Each step's text is printed when it is not.
    for (RegistryStep const& step : second.steps)
        EXPECT_EQ(step.result, RegistryStep::Result::Kept) << step.text().toStdString();
    EXPECT_EQ(readFile(path), afterFirst);
}

// A registry whose keys can be refused: the Windows registry refuses keys this machine cannot.
class RefusingRegistry : public Registry {
public:
    // Wraps another registry and refuses exactly one key path.
    RefusingRegistry(Registry& inner, QString refused) : m_inner(inner), m_refused(std::move(refused)) {}
    std::unique_ptr<RegistryKey> openKey(QString const& path) override
    {
        // An exact, case-sensitive string comparison. The refused path yields nullptr, which is
        // what a key that cannot be opened returns.
        return path == m_refused ? nullptr : m_inner.openKey(path);
    }
    QString describe() const override { return m_inner.describe(); }

private:
    // Held by reference, so the wrapped registry must outlive this object.
    Registry& m_inner;
    QString m_refused;
};

// The refused LanmanServer key holds the first two NT rows. Their steps report KeyNotOpened, the
// later rows are still written, and a refused key does not count as a failure.
TEST(RegistrySettings, KeyThatCannotBeOpenedIsSkipped)
{
    QTemporaryDir dir;
    FileRegistry file(dir.filePath(QStringLiteral("machine.reg")));
    QString server = QStringLiteral("System\\CurrentControlSet\\Services\\LanmanServer\\Parameters");
    RefusingRegistry registry(file, server);
    RegistryOutcome outcome = applyRegistrySettings(registry, registrySettings(Family::WinNT));
    // There is one step per row even when its key was refused.
    ASSERT_EQ(outcome.steps.size(), 5);
    EXPECT_EQ(outcome.steps[0].result, RegistryStep::Result::KeyNotOpened);
    EXPECT_EQ(outcome.steps[1].result, RegistryStep::Result::KeyNotOpened);
    EXPECT_EQ(outcome.steps[2].result, RegistryStep::Result::Written);
    EXPECT_FALSE(outcome.failed());
    // Nothing reached the refused key in the file underneath.
    EXPECT_TRUE(file.values(server).isEmpty());
    // The NWCWorkstation key received its single value, DisablePopup.
    EXPECT_EQ(file.values(QStringLiteral("System\\CurrentControlSet\\Services\\NWCWorkstation\\Parameters")).size(), 1);
}

// The file's folder does not exist, so every write fails. The steps report the failure, and
// changed() stays false because nothing was written.
TEST(RegistrySettings, WriteThatFailsIsReportedNotCounted)
{
    QTemporaryDir dir;
    FileRegistry registry(dir.filePath(QStringLiteral("no-such-folder/machine.reg")));
    RegistryOutcome outcome = applyRegistrySettings(registry, registrySettings(Family::WinNT));
    EXPECT_FALSE(outcome.changed());
    EXPECT_TRUE(outcome.failed());
    // The step text gives the full key path under HKEY_LOCAL_MACHINE, the value name, the state
    // before, and the value that could not be set.
    EXPECT_EQ(outcome.steps[0].text().toStdString(),
              "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\LanmanServer\\Parameters\\EnableOpLocks = missing: "
              "could not be set to dword:00000000");
    // A failed write leaves no value behind, even in memory.
    EXPECT_TRUE(registry.values(QStringLiteral("System\\CurrentControlSet\\Services\\LanmanServer\\Parameters")).isEmpty());
}

// Reads the version 5.00 export format. It handles a UTF-8 BOM, CRLF endings, comment lines, a hex
// list continued over two lines with a backslash, escaped quotes and backslashes in names and
// strings, the @ default value, and a second hive.
TEST(FileRegistry, ReadsWhatRegeditWrites)
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("export.reg"));
    writeFile(path, "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                    "; exported\r\n"
                    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\FileSystem]\r\n"
                    "\"DriveWriteBehind\"=hex:ff,ff,\\\r\n  ff,ff\r\n"
                    "\"Path \\\"quoted\\\"\"=\"C:\\\\Data\"\r\n"
                    "@=\"default\"\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                    "\"Kept\"=dword:0000000a\r\n");
    FileRegistry registry(path);
    // Keys and value names are found without regard to case, as Windows finds them.
    auto key = registry.openKey(QStringLiteral("System\\CurrentControlSet\\Control\\FileSystem"));
    // The four 0xff bytes read across the continuation compare equal to binary(-1, 4).
    EXPECT_EQ(key->value(QStringLiteral("drivewritebehind")), RegValue::binary(-1, 4));
    EXPECT_EQ(key->value(QStringLiteral("Path \"quoted\"")), RegValue::string(QStringLiteral("C:\\Data")));
    // An empty name addresses the @ default value.
    EXPECT_EQ(key->value(QString()), RegValue::string(QStringLiteral("default")));
    // Writing keeps the other keys of the file.
    ASSERT_TRUE(key->setValue(QStringLiteral("DriveWriteBehind"), RegValue::binary(0, 4)));
    // A fresh instance reads what the write left on disk.
    FileRegistry reread(path);
    EXPECT_EQ(reread.openKey(QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\FileSystem"))->value(QStringLiteral("DriveWriteBehind")),
              RegValue::binary(0, 4));
    // The other hive's section is kept as it was, with lines now ending in LF.
    EXPECT_TRUE(readFile(path).contains("[HKEY_CURRENT_USER\\Software\\Other]\n\"Kept\"=dword:0000000a\n"));
}

// Each input the parser cannot represent makes the constructor throw std::runtime_error naming the
// line. The error is matched as a substring.
TEST(FileRegistry, RefusesWhatItCannotKeep)
{
    struct Case {
        char const* text;
        char const* error;
    } const cases[] = {
        {"[HKEY_LOCAL_MACHINE\\X]\n", "line 1: not a registry file"},
        {"REGEDIT4\n\"A\"=dword:1\n", "line 2: value outside a key"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\X]\n\"A\"=dword:1\n", "line 3: unsupported value"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\X]\n\"A\"=hex(2):41,00\n", "line 3: unsupported value"},
        {"REGEDIT4\n[-HKEY_LOCAL_MACHINE\\X]\n", "line 2: unsupported key line"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\X]\n\"A=\"x\"\n", "line 3: '=' expected"},
        {"", "line 1: not a registry file"},
    };
    for (Case const& c : cases) {
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("bad.reg"));
        writeFile(path, c.text);
        try {
            FileRegistry registry(path);
            // Reached only if construction did not throw, which means the bad file was accepted.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (std::runtime_error const& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}
