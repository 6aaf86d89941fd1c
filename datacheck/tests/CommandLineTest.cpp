// datacheck --cli: the report on standard output, its exit status, and bad input.

#include "CheckKit.h"

#include <QDir>
#include <QFileInfo>

using namespace orbalt::datacheck::test;


// Runs the program twice on one tmpfs root. The first run uses the root as makeTmpfsRoot leaves it
// and expects exit 0 with four ok lines. The second run comes after opening the root to other
// users and expects exit 1, the access line marked unsafe, and its chmod advice.
TEST(CommandLine, SafeAndUnsafeDataRoots)
{
    QTemporaryDir shm = tmpfsDir();
    // One fresh folder is passed to every run of this test, so the two runs share it and no other
    // test does.
    QTemporaryDir config;
    QString root = makeTmpfsRoot(shm);
    // No --registry is given, so the report must have no redirector section.
    ProgramRun safe = runDatacheck({QStringLiteral("--cli"), QStringLiteral("--data-root"), root}, config.path());
    // The report and the error output are printed only when the exit code is wrong, to show what
    // lay behind the failure.
    EXPECT_EQ(safe.exitCode, 0) << safe.out.toStdString() << safe.err.toStdString();
    EXPECT_TRUE(safe.out.startsWith(QStringLiteral("Orbalt WS: is this workstation safe for shared books?\n\n")));
    // The SQLite journal line is matched by its prefix only, since the rest of its text is not
    // fixed here. On failure, the missing line and the whole report are printed.
    for (QString const& line : {QStringLiteral("[ok]      Data root storage: The data root %1 is on a local file system (tmpfs)").arg(root),
                                QStringLiteral("[ok]      File locks: A lock taken in %1 is seen and respected by a second process.").arg(root),
                                QStringLiteral("[ok]      SQLite journal:"),
                                QStringLiteral("[ok]      Data root access: Other users of this machine have no access to %1.").arg(root)})
        EXPECT_TRUE(safe.out.contains(line)) << line.toStdString() << "\n" << safe.out.toStdString();
    EXPECT_FALSE(safe.out.contains(QStringLiteral("Network redirector settings")));

    // Mode 0705: the owner has rwx, others have r-x, and the group has nothing. Others can now
    // list the root, which the access check judges unsafe.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    ProgramRun open = runDatacheck({QStringLiteral("--cli"), QStringLiteral("--data-root"), root}, config.path());
    // Exit 1 marks an unsafe finding, apart from 2, which is kept for bad input.
    EXPECT_EQ(open.exitCode, 1);
    EXPECT_TRUE(open.out.contains(QStringLiteral("[UNSAFE]  Data root access: ")));
    // The advice sits ten spaces in, under its finding. The root is single-quoted so the shell
    // command works with spaces in the path.
    EXPECT_TRUE(open.out.contains(QStringLiteral("          Change: chmod -R o-rwx '%1'\n").arg(root))) << open.out.toStdString();
    // The verdict is the report's last line.
    EXPECT_TRUE(open.out.endsWith(QStringLiteral("\nNot safe for shared books: change what is marked above.\n")));
}

// A data root that does not exist is only a warning, so the exit stays 0. The lock check, which
// needs the folder, is left out, and the program must not create the folder.
TEST(CommandLine, MissingDataRootIsAWarning)
{
    QTemporaryDir shm = tmpfsDir();
    QTemporaryDir config;
    QString root = shm.filePath(QStringLiteral("none"));
    ProgramRun run = runDatacheck({QStringLiteral("--cli"), QStringLiteral("--data-root"), root}, config.path());
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("[warning] Data root storage: The data root %1 does not exist").arg(root)));
    EXPECT_FALSE(run.out.contains(QStringLiteral("File locks")));
    // Checking did not create the missing root as a side effect.
    EXPECT_FALSE(QFileInfo::exists(root));
}

// A registry file in place of Windows' registry: the restart is asked for once.
TEST(CommandLine, RegistryFileFirstAndSecondRun)
{
    QTemporaryDir shm = tmpfsDir();
    QTemporaryDir config;
    // The file does not exist before the first run, so every value starts out missing.
    QString reg = config.filePath(QStringLiteral("machine.reg"));
    // Both runs get the same arguments, so the second run reads the file the first one wrote.
    QStringList args{QStringLiteral("--cli"), QStringLiteral("--data-root"), makeTmpfsRoot(shm), QStringLiteral("--registry"), reg};
    ProgramRun first = runDatacheck(args, config.path());
    EXPECT_TRUE(first.out.contains(QStringLiteral("Network redirector settings (%1):\n").arg(reg))) << first.out.toStdString();
    // A missing value is reported with the value it was given, in REGEDIT4 notation.
    EXPECT_TRUE(first.out.contains(
        QStringLiteral("  HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\LanmanServer\\Parameters\\EnableOpLocks = "
                       "missing: set to dword:00000000\n")));
    EXPECT_TRUE(first.out.contains(QStringLiteral("Settings were changed: restart the computer for them to take effect.")));
    QByteArray written = readFile(reg);
    // With no --family on this system, the NT table is applied, down to DisablePopup.
    EXPECT_TRUE(written.contains("\"DisablePopup\"=dword:00000000"));

    // The second run finds every value as wanted, so nothing is written and no restart is asked
    // for.
    ProgramRun second = runDatacheck(args, config.path());
    EXPECT_TRUE(second.out.contains(QStringLiteral("No setting needed a change."))) << second.out.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("EnableOpLocks = dword:00000000: kept")));
    // The file is byte for byte unchanged, so a run that changes nothing does not rewrite it.
    EXPECT_EQ(readFile(reg), written);
    // The exit code does not depend on whether the registry was changed.
    EXPECT_EQ(first.exitCode, second.exitCode);
}

// Every bad command line exits 2 with exactly one error line on standard error and nothing on
// standard output. The input files are left as they were.
TEST(CommandLine, BadInput)
{
    QTemporaryDir config;
    QString reg = config.filePath(QStringLiteral("bad.reg"));
    writeFile(reg, "not a registry\n");
    // good.reg is never created. Its path only fills --registry in cases that must fail on another
    // option first. The last check confirms no run wrote it.
    QString good = config.filePath(QStringLiteral("good.reg"));
    struct Case {
        QStringList args;
        QString error;
    } const cases[] = {
        {{QStringLiteral("--cli"), QStringLiteral("--bogus")}, QStringLiteral("datacheck: Unknown option 'bogus'.\n")},
        {{QStringLiteral("--cli"), QStringLiteral("extra")}, QStringLiteral("datacheck: unexpected argument: extra\n")},
        {{QStringLiteral("--cli"), QStringLiteral("--registry"), good, QStringLiteral("--family"), QStringLiteral("xp")},
         QStringLiteral("datacheck: --family must be 9x or nt\n")},
        {{QStringLiteral("--cli"), QStringLiteral("--family"), QStringLiteral("nt")},
         QStringLiteral("datacheck: --family needs --registry FILE on this system\n")},
        {{QStringLiteral("--cli"), QStringLiteral("--registry"), good, QStringLiteral("--family"), QStringLiteral("9x")},
         QStringLiteral("datacheck: --family 9x needs --system-dir DIR\n")},
        {{QStringLiteral("--cli"), QStringLiteral("--registry"), reg},
         QStringLiteral("datacheck: %1 line 1: not a registry file (REGEDIT4 expected)\n").arg(reg)},
    };
    for (Case const& c : cases) {
        ProgramRun run = runDatacheck(c.args, config.path());
        EXPECT_EQ(run.exitCode, 2) << c.args.join(u' ').toStdString();
        // The whole error text is compared, trailing newline included.
        EXPECT_EQ(run.err.toStdString(), c.error.toStdString());
        EXPECT_TRUE(run.out.isEmpty());
    }
    // A file the parser refuses is not rewritten.
    EXPECT_EQ(readFile(reg), QByteArray("not a registry\n"));
    EXPECT_FALSE(QFileInfo::exists(good));
}

// The older family on a file registry: the system files first, in the program's report.
TEST(CommandLine, OlderFamilySystemFiles)
{
    QTemporaryDir shm = tmpfsDir();
    QTemporaryDir config;
    // The system folder is empty, so VREDIR.VXD is missing and its version reads as 0.0.0.
    QTemporaryDir system;
    ProgramRun run = runDatacheck({QStringLiteral("--cli"), QStringLiteral("--data-root"), makeTmpfsRoot(shm), QStringLiteral("--registry"),
                            config.filePath(QStringLiteral("machine.reg")), QStringLiteral("--family"), QStringLiteral("9x"),
                            QStringLiteral("--system-dir"), system.path()},
                           config.path());
    // An outdated system file alone makes the run unsafe.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains(QStringLiteral("You need a newer system file. %1/VREDIR.VXD is version 0.0.0.").arg(system.path())))
        << run.out.toStdString();
    // The 9x table is still applied to the file registry next to the version message.
    EXPECT_TRUE(run.out.contains(QStringLiteral("FileSystem\\DriveWriteBehind = missing: set to hex:00,00,00,00")));
}
