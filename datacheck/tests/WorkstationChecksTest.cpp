// The Linux checks against real folders on tmpfs, real SQLite files, a real PostgreSQL server
// and one that has been stopped.

#include "CheckKit.h"
#include "SetupCheck.h"
#include "WorkstationChecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>

using namespace orbalt;
using namespace orbalt::datacheck;
using namespace orbalt::datacheck::test;

namespace {

// Creates a SQLite file in the given journal mode, with one table and one row, so the file holds
// real pages.
void makeSqlite(QString const& path, char const* journalMode)
{
    // The connection name includes the path, so calls for different files do not collide.
    QString name = QStringLiteral("make#") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=%1").arg(QLatin1String(journalMode))));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (x INT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
        // The query and the connection are released inside the scope, because removeDatabase
        // expects no handle to it to be alive.
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

// Maps file system magic numbers to names and marks the network ones. An unknown magic is named by
// its hex value and counts as local.
TEST(FileSystemKind, NamesAndNetworkFileSystems)
{
    struct Case {
        unsigned long magic;
        char const* name;
        bool network;
    } const cases[] = {
        {0x01021994UL, "tmpfs", false}, {0xEF53UL, "ext2/3/4", false}, {0x58465342UL, "xfs", false},
        {0x6969UL, "NFS", true},        {0xFF534D42UL, "CIFS", true},  {0xFE534D42UL, "SMB2", true},
        {0x517BUL, "SMB", true},        {0x12345678UL, "0x12345678", false},
    };
    for (Case const& c : cases) {
        db::FileSystemKind kind = db::fileSystemKind(c.magic);
        EXPECT_EQ(kind.name.toStdString(), c.name);
        EXPECT_EQ(kind.network, c.network) << c.name;
    }
    QTemporaryDir shm = tmpfsDir();
    db::FileSystemKind onShm = db::fileSystemOf(shm.path());
    EXPECT_EQ(onShm.name, QStringLiteral("tmpfs"));
    EXPECT_FALSE(onShm.network);
    // For a path that does not exist, the kind is not known.
    EXPECT_FALSE(db::fileSystemOf(shm.filePath(QStringLiteral("missing"))).known);
}

// SQLite on a network file system is unsafe. PostgreSQL is ok wherever the data root lies. A kind
// that is not known means the root is missing, which is a warning. Only the unsafe case advises
// the PostgreSQL backend.
TEST(WorkstationChecks, Storage)
{
    QTemporaryDir shm = tmpfsDir();
    QString root = makeTmpfsRoot(shm);
    struct Case {
        char const* name;
        db::Backend backend;
        db::FileSystemKind fs;
        Severity severity;
        char const* says;
    } const cases[] = {
        {"SQLite on tmpfs", db::Backend::Sqlite, db::fileSystemOf(root), Severity::Ok, "on a local file system (tmpfs)"},
        {"SQLite on NFS", db::Backend::Sqlite, {QStringLiteral("NFS"), true}, Severity::Unsafe, "on a network file system (NFS)"},
        {"PostgreSQL, data root on CIFS", db::Backend::Postgres, {QStringLiteral("CIFS"), true}, Severity::Ok, "on the PostgreSQL server"},
        {"no data root", db::Backend::Sqlite, {QStringLiteral("unknown"), false, false}, Severity::Warning, "does not exist"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The third member is left empty, since storage is judged from the backend and the file
        // system kind.
        Finding f = checkStorage({root, c.backend, {}, c.fs});
        EXPECT_EQ(f.severity, c.severity);
        EXPECT_TRUE(f.text.contains(QLatin1String(c.says))) << f.text.toStdString();
        EXPECT_EQ(f.advice.contains(QStringLiteral("PostgreSQL backend")), c.severity == Severity::Unsafe) << f.advice.toStdString();
    }
}

TEST(WorkstationChecks, LocksOnTmpfsReachAnotherProcess)
{
    QTemporaryDir shm = tmpfsDir();
    // An empty string from lockProblem means a second process saw and respected the lock.
    EXPECT_EQ(lockProblem(shm.path()).toStdString(), "");
    Finding f = checkFileLocks(shm.path());
    EXPECT_EQ(f.severity, Severity::Ok) << f.text.toStdString();
    // The probe file must be removed after the check.
    EXPECT_TRUE(QDir(shm.path()).isEmpty()) << "the probe file is left behind";
}

TEST(WorkstationChecks, LocksThatCannotBeTested)
{
    QTemporaryDir shm = tmpfsDir();
    // In a folder that does not exist, no probe can be made. That is judged unsafe, not merely a
    // warning.
    Finding f = checkFileLocks(shm.filePath(QStringLiteral("gone")));
    EXPECT_EQ(f.severity, Severity::Unsafe);
    EXPECT_TRUE(f.text.contains(QStringLiteral("no test file can be made"))) << f.text.toStdString();
}

// The lock step fails for real: the program runs where the kernel refuses record locks.
TEST(WorkstationChecks, LocksThatFailMakeTheProgramReportUnsafe)
{
    QTemporaryDir shm = tmpfsDir();
    QTemporaryDir config;
    QString root = makeTmpfsRoot(shm);
    // The datacheck program runs under without_locks, so every fcntl lock call fails with ENOLCK
    // and its message text ends up in the finding.
    ProgramRun run = runProgram(QStringLiteral(WITHOUT_LOCKS_PROGRAM), {QStringLiteral(DATACHECK_PROGRAM), QStringLiteral("--cli"),
                         QStringLiteral("--data-root"), root}, config.path());
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("[UNSAFE]  File locks: File locks do not work across processes in %1: a lock "
                                                "cannot be taken: No locks available.").arg(root)))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Not safe for shared books")));
}

TEST(WorkstationChecks, WalJournalOnANetworkFileSystem)
{
    QTemporaryDir shm = tmpfsDir();
    QString root = makeTmpfsRoot(shm);
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("1/2004")));
    makeSqlite(root + QStringLiteral("/master.db"), "DELETE");
    // The WAL file sits two folders down, so the search must recurse.
    makeSqlite(root + QStringLiteral("/1/2004/year.db"), "WAL");

    // On tmpfs, WAL is ok.
    Finding local = checkWalJournal({root, db::Backend::Sqlite, {}, db::fileSystemOf(root)});
    EXPECT_EQ(local.severity, Severity::Ok);

    // Claiming NFS for the same folder: only the WAL file is named, and the DELETE-mode master.db
    // is not.
    Finding nfs = checkWalJournal({root, db::Backend::Sqlite, {}, {QStringLiteral("NFS"), true}});
    EXPECT_EQ(nfs.severity, Severity::Unsafe);
    EXPECT_TRUE(nfs.text.contains(root + QStringLiteral("/1/2004/year.db"))) << nfs.text.toStdString();
    EXPECT_FALSE(nfs.text.contains(QStringLiteral("master.db"))) << nfs.text.toStdString();

    // With the WAL file gone, DELETE-mode files remain, including one in a subfolder, and they
    // raise nothing.
    makeSqlite(root + QStringLiteral("/1/2005.db"), "DELETE");
    QFile::remove(root + QStringLiteral("/1/2004/year.db"));
    EXPECT_EQ(checkWalJournal({root, db::Backend::Sqlite, {}, {QStringLiteral("NFS"), true}}).severity, Severity::Ok);
}

TEST(WorkstationChecks, DataRootReadableByOthers)
{
    QTemporaryDir shm = tmpfsDir();
    QString root = makeTmpfsRoot(shm);
    // The subfolders and the file start closed to others (0700 and 0600), so only the mode changed
    // below can make the root unsafe.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("1/2004")));
    for (QString const& d : {QStringLiteral("/1"), QStringLiteral("/1/2004")})
        QFile::setPermissions(root + d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString year = root + QStringLiteral("/1/2004/year.db");
    makeSqlite(year, "DELETE");
    QFile::setPermissions(year, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(checkDataRootAccess(root).severity, Severity::Ok) << checkDataRootAccess(root).text.toStdString();

    QFile::setPermissions(year, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    Finding file = checkDataRootAccess(root);
    EXPECT_EQ(file.severity, Severity::Unsafe);
    // The finding names the path with its octal mode, 0604 meaning others can read the file.
    EXPECT_TRUE(file.text.contains(year + QStringLiteral(" (0604)"))) << file.text.toStdString();
    // The advice always targets the whole root recursively, not the single file.
    EXPECT_EQ(file.advice, QStringLiteral("chmod -R o-rwx '%1'").arg(root));

    QFile::setPermissions(year, QFile::ReadOwner | QFile::WriteOwner);
    // The file is closed again and the root opened to 0705, so now the folder itself is named.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    Finding folder = checkDataRootAccess(root);
    EXPECT_EQ(folder.severity, Severity::Unsafe);
    EXPECT_TRUE(folder.text.contains(root + QStringLiteral(" (0705)"))) << folder.text.toStdString();
}

TEST(WorkstationChecks, ArabicFonts)
{
    if (QStandardPaths::findExecutable(QStringLiteral("fc-list")).isEmpty())
        GTEST_SKIP() << "fontconfig is not installed";
    // fontconfig reads no font folder from an empty configuration: a machine without fonts.
    QTemporaryDir dir;
    QString conf = dir.filePath(QStringLiteral("fonts.conf"));
    // A configuration with only a cache folder names no font folder, so fontconfig finds no fonts.
    writeFile(conf, "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" + QFile::encodeName(dir.path()) + "</cachedir></fontconfig>\n");
    QByteArray saved = qgetenv("FONTCONFIG_FILE");
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf));
    // The variable is restored right after this call, so the later check sees this machine's own
    // fonts.
    Finding none = checkArabicFonts();
    if (saved.isEmpty())
        qunsetenv("FONTCONFIG_FILE");
    else
        qputenv("FONTCONFIG_FILE", saved);
    EXPECT_EQ(none.severity, Severity::Warning);
    // The advice names a package that provides the missing fonts.
    EXPECT_TRUE(none.advice.contains(QStringLiteral("fonts-noto-core")));

    // This machine's own fonts, as the README's install-deps gives them.
    Finding here = checkArabicFonts();
    EXPECT_EQ(here.severity, Severity::Ok) << here.text.toStdString();
    EXPECT_TRUE(here.text.contains(QStringLiteral("Arabic"))) << here.text.toStdString();
}

TEST(WorkstationChecks, PostgresNotNamed)
{
    // A connection string of only spaces counts as not named, which is unsafe, and the advice
    // names the PgConnection setting.
    Finding f = checkPostgres(QStringLiteral("  "));
    EXPECT_EQ(f.severity, Severity::Unsafe);
    EXPECT_TRUE(f.advice.contains(QStringLiteral("PgConnection")));
}

TEST(WorkstationChecks, PostgresReachedAndItsClock)
{
    QString conn = qEnvironmentVariable("ORBALT_TEST_PG");
    if (conn.isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server (ORBALT_TEST_PG)";
    Finding same = checkPostgres(conn);
    EXPECT_EQ(same.severity, Severity::Ok) << same.text.toStdString();

    // This workstation an hour ahead of the server.
    Finding ahead = checkPostgres(conn, [] { return QDateTime::currentDateTimeUtc().addSecs(3600); });
    EXPECT_EQ(ahead.severity, Severity::Unsafe);
    EXPECT_TRUE(ahead.text.startsWith(QStringLiteral("The server's clock is 3600 s behind this workstation's")))
        << ahead.text.toStdString();
    // Five seconds inside the tolerance, in the other direction, is still ok.
    Finding within = checkPostgres(conn, [] { return QDateTime::currentDateTimeUtc().addSecs(-kClockToleranceSeconds + 5); });
    EXPECT_EQ(within.severity, Severity::Ok) << within.text.toStdString();
}

// A private cluster, started and then stopped: the server the settings name is down.
TEST(WorkstationChecks, StoppedPostgresServer)
{
    if (!QFile::exists(QStringLiteral("/usr/lib/postgresql")))
        GTEST_SKIP() << "no PostgreSQL server binaries";
    QString dir = QStringLiteral("/tmp/datacheck-pg-%1").arg(QCoreApplication::applicationPid());
    // The port falls between 56000 and 56999 and is chosen from the pid, so test processes running
    // at once usually differ.
    int port = 56000 + int(QCoreApplication::applicationPid() % 1000);
    // The script's start command prints the new cluster's connection string on standard output.
    ProgramRun started = runProgram(QStringLiteral(PG_CLUSTER_SCRIPT), {QStringLiteral("start"), dir, QString::number(port)}, dir);
    ASSERT_EQ(started.exitCode, 0) << started.err.toStdString();
    QString conn = started.out.trimmed();
    EXPECT_EQ(checkPostgres(conn).severity, Severity::Ok);
    // The stop result is not checked. The next finding shows whether the server went down.
    runProgram(QStringLiteral(PG_CLUSTER_SCRIPT), {QStringLiteral("stop"), dir}, dir);

    Finding down = checkPostgres(conn);
    EXPECT_EQ(down.severity, Severity::Unsafe);
    EXPECT_TRUE(down.text.startsWith(QStringLiteral("The server (%1) cannot be reached: ").arg(conn))) << down.text.toStdString();

    // The program with these settings: the data-root checks of SQLite do not apply.
    QTemporaryDir shm = tmpfsDir();
    QTemporaryDir config;
    QProcessEnvironment env;
    env.insert(QStringLiteral("ORBALT_BACKEND"), QStringLiteral("postgresql"));
    // A password is added so the report can be checked for masking.
    env.insert(QStringLiteral("ORBALT_PG"), conn + QStringLiteral(" password=secret"));
    ProgramRun run = runDatacheck({QStringLiteral("--cli"), QStringLiteral("--data-root"), makeTmpfsRoot(shm)}, config.path(), env);
    EXPECT_EQ(run.exitCode, 1);
    // The connection string is shown with the password replaced by ***.
    EXPECT_TRUE(run.out.contains(QStringLiteral("[UNSAFE]  PostgreSQL server: The server (%1 password=***) cannot be reached")
                                     .arg(conn)))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("secret")));
    // With the PostgreSQL backend, the SQLite data-root checks are not run.
    EXPECT_FALSE(run.out.contains(QStringLiteral("File locks")));
    EXPECT_FALSE(run.out.contains(QStringLiteral("SQLite journal")));
    // The cluster folder lies outside any QTemporaryDir, so it is removed by hand.
    QDir(dir).removeRecursively();
}
