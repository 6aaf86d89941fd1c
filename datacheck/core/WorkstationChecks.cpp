#include "WorkstationChecks.h"

#include "db/Dialect.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <cerrno>
#include <cstring>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace orbalt::datacheck {

namespace {

// Appended to the advice of each finding whose remedy is moving shared books off SQLite.
const QString kToPostgres = QStringLiteral(
    "For books shared by several workstations use the PostgreSQL backend (README: \"An office with several "
    "workstations\"; orbalt migrate --to postgresql moves the books there).");

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The databases under the data root: master, template and every year.
QStringList databaseFiles(QString const& root)
{
    // The search recurses into subfolders and includes hidden files. It sorts the result so the
    // listed paths come out in a stable order.
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.db")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// SQLite keeps the journal mode in the header: bytes 18 and 19 are 2 in WAL mode.
bool inWalMode(QString const& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray head = f.read(20);
    if (head.size() < 20 || !head.startsWith(QByteArrayLiteral("SQLite format 3")))
        return false;
    // A non-empty "-wal" file beside the database also counts as WAL mode. A file that cannot be
    // opened, or that lacks the SQLite header, counts as not in WAL mode.
    return head[18] == 2 || head[19] == 2 || QFileInfo(path + QStringLiteral("-wal")).size() > 0;
}

QString listed(QStringList const& paths, int most = 5)
{
    // Shows at most `most` entries. For example, 7 paths with most 5 give "a, b, c, d, e and 2
    // more".
    QString text = paths.mid(0, most).join(QStringLiteral(", "));
    if (paths.size() > most)
        text += QStringLiteral(" and %1 more").arg(paths.size() - most);
    return text;
}

QString withoutPassword(QString connInfo)
{
    // Matches a quoted value, with backslash escapes, or an unquoted value up to the next
    // whitespace. So "host=x password='a b' user=y" becomes "host=x password=*** user=y". The
    // string is taken by value, so the caller's copy keeps its password.
    static QRegularExpression const password(QStringLiteral("password\\s*=\\s*('([^'\\\\]|\\\\.)*'|\\S+)"));
    return connInfo.replace(password, QStringLiteral("password=***"));
}

} // namespace

Workstation describeWorkstation(QString const& dataRoot, db::Backend backend, QString const& pgConnection)
{
    Workstation ws{dataRoot, backend, pgConnection, {}};
    // A missing data root, or one that is not a folder, leaves the file system unknown. The other
    // checks read that flag to decide what to skip.
    if (QFileInfo(dataRoot).isDir())
        ws.fileSystem = db::fileSystemOf(dataRoot);
    else
        ws.fileSystem.known = false;
    return ws;
}

Finding checkStorage(Workstation const& ws)
{
    Finding f{QStringLiteral("Data root storage")};
    // PostgreSQL is tested first, so the data root's file system does not matter for those books.
    if (ws.backend == db::Backend::Postgres) {
        f.text = QStringLiteral("The books are on the PostgreSQL server; the data root %1 keeps only report files.").arg(ws.dataRoot);
        return f;
    }
    if (!ws.fileSystem.known) {
        f.severity = Severity::Warning;
        f.text = QStringLiteral("The data root %1 does not exist or cannot be examined.").arg(ws.dataRoot);
        f.advice = QStringLiteral("Set DataRoot in orbalt.ini (or ORBALT_DATA_ROOT) to the books' folder, or make a new one with orbalt init.");
        return f;
    }
    if (ws.fileSystem.network) {
        f.severity = Severity::Unsafe;
        f.text = QStringLiteral("The data root %1 is on a network file system (%2) and the books use SQLite: its locks are "
                                "not reliable across machines there, and two workstations writing at once can damage a year.")
                     .arg(ws.dataRoot, ws.fileSystem.name);
        f.advice = kToPostgres + QStringLiteral(" A single workstation keeps its SQLite data root on a local disk.");
        return f;
    }
    f.text = QStringLiteral("The data root %1 is on a local file system (%2); SQLite books there serve this workstation only.")
                 .arg(ws.dataRoot, ws.fileSystem.name);
    return f;
}

#ifndef Q_OS_WIN

QString lockProblem(QString const& dir)
{
    // The process id plus a per-call serial keeps concurrent probes, in this process or in others,
    // from colliding. O_EXCL makes the call fail instead of reusing an existing file.
    static std::atomic<int> serial{0};
    QByteArray path = QFile::encodeName(
        QStringLiteral("%1/.orbalt-lock-probe-%2-%3").arg(dir).arg(getpid()).arg(serial.fetch_add(1)));
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return QStringLiteral("no test file can be made in %1: %2").arg(dir, errnoText(errno));
    // Closes and removes the probe file on every return in this process. The child leaves through
    // _exit, so this destructor never runs there.
    struct Cleanup {
        int fd;
        QByteArray path;
        ~Cleanup()
        {
            ::close(fd);
            ::unlink(path.constData());
        }
    } cleanup{fd, path};

    // Write-locks the first byte; l_start stays 0 from the zero initialisation.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 1;
    if (fcntl(fd, F_SETLK, &lock) != 0)
        return QStringLiteral("a lock cannot be taken: %1").arg(errnoText(errno));

    // A child is another lock owner: fcntl locks are not inherited. It only makes system calls.
    pid_t child = fork();
    if (child < 0)
        return QStringLiteral("no second process can be started: %1").arg(errnoText(errno));
    // Child exit codes: 0 when the lock is seen and respected, 1 when it is not seen, 2 when the
    // child could take it too, and 100 plus the low seven errno bits when a call fails. For
    // example, an open failing with errno 13 exits with 113.
    if (child == 0) {
        int other = ::open(path.constData(), O_RDWR);
        if (other < 0)
            _exit(100 + (errno & 0x7F));
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_len = 1;
        if (fcntl(other, F_GETLK, &probe) != 0)
            _exit(100 + (errno & 0x7F));
        // F_GETLK reports F_UNLCK when nothing would block the child's lock, meaning the parent's
        // lock is invisible here.
        if (probe.l_type == F_UNLCK)
            _exit(1);
        probe.l_type = F_WRLCK;
        if (fcntl(other, F_SETLK, &probe) == 0)
            _exit(2);
        _exit(0);
    }
    int status = 0;
    // Retries the wait when a signal interrupts it, so the child's status is not lost.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status))
        return QStringLiteral("the second process ended abnormally");
    int code = WEXITSTATUS(status);
    if (code == 0)
        return {};
    if (code == 1)
        return QStringLiteral("a second process does not see a lock this one holds");
    if (code == 2)
        return QStringLiteral("a second process took a lock this one holds");
    // Subtracts the 100 offset to recover the errno the child saw.
    return QStringLiteral("a second process cannot test the lock: %1").arg(errnoText(code - 100));
}

Finding checkFileLocks(QString const& dir)
{
    Finding f{QStringLiteral("File locks")};
    QString problem = lockProblem(dir);
    if (problem.isEmpty()) {
        f.text = QStringLiteral("A lock taken in %1 is seen and respected by a second process.").arg(dir);
        return f;
    }
    f.severity = Severity::Unsafe;
    f.text = QStringLiteral("File locks do not work across processes in %1: %2. SQLite relies on them to keep two "
                            "programs from writing a year at once.").arg(dir, problem);
    f.advice = QStringLiteral("Keep the data root on a file system with working POSIX locks (a local disk; an NFS mount "
                              "without \"nolock\"; CIFS without \"nobrl\"). ") + kToPostgres;
    return f;
}

Finding checkDataRootAccess(QString const& dataRoot)
{
    Finding f{QStringLiteral("Data root access")};
    QStringList open;
    auto check = [&](QString const& path) {
        struct stat st {};
        // lstat with the link test skips symlinks themselves and looks only at real entries. Any
        // read, write or execute bit for others marks an entry, which is reported with its mode in
        // four octal digits, such as "/x/books (0755)".
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & S_IRWXO))
            open << QStringLiteral("%1 (%2)").arg(path).arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    };
    check(dataRoot);
    QDirIterator it(dataRoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        check(it.next());
    if (open.isEmpty()) {
        f.text = QStringLiteral("Other users of this machine have no access to %1.").arg(dataRoot);
        return f;
    }
    f.severity = Severity::Unsafe;
    f.text = QStringLiteral("Other users of this machine may reach the books (their passwords' hashes and every "
                            "entry): %1.").arg(listed(open));
    f.advice = QStringLiteral("chmod -R o-rwx '%1'").arg(dataRoot);
    return f;
}

#else

// On Windows the probe is not run, and no problem is ever reported.
QString lockProblem(QString const&)
{
    return {};
}

Finding checkFileLocks(QString const& dir)
{
    return {QStringLiteral("File locks"), Severity::Ok, QStringLiteral("Windows locks files in %1 for every process.").arg(dir)};
}

Finding checkDataRootAccess(QString const& dataRoot)
{
    return {QStringLiteral("Data root access"), Severity::Ok,
            QStringLiteral("Access to %1 follows its Windows permissions.").arg(dataRoot)};
}

#endif

Finding checkWalJournal(Workstation const& ws)
{
    Finding f{QStringLiteral("SQLite journal")};
    // A local data root gets an Ok finding without scanning any databases.
    if (!ws.fileSystem.network) {
        f.text = QStringLiteral("The data root is on a local file system: the WAL journal is safe there.");
        return f;
    }
    QStringList wal;
    for (QString const& db : databaseFiles(ws.dataRoot))
        if (inWalMode(db))
            wal << db;
    if (wal.isEmpty()) {
        f.text = QStringLiteral("No database on the network file system uses the WAL journal.");
        return f;
    }
    f.severity = Severity::Unsafe;
    f.text = QStringLiteral("Databases on the network file system (%1) use the WAL journal, whose shared-memory index "
                            "other machines do not see: %2.").arg(ws.fileSystem.name, listed(wal));
    f.advice = QStringLiteral("Close the programs on every workstation and open the books once from this one: on a "
                              "network file system Orbalt switches a database to the rollback journal. ") + kToPostgres;
    return f;
}

Finding checkPostgres(QString const& connInfo, Clock const& clock)
{
    Finding f{QStringLiteral("PostgreSQL server")};
    // Starts as Unsafe; only the final success path lowers it to Ok, so every early return stays
    // Unsafe.
    f.severity = Severity::Unsafe;
    if (connInfo.trimmed().isEmpty()) {
        f.text = QStringLiteral("Backend=postgresql, but no server is named (PgConnection).");
        f.advice = QStringLiteral("Set PgConnection in orbalt.ini, as the README shows.");
        return f;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        f.text = QStringLiteral("Qt's PostgreSQL driver (QPSQL) is not installed.");
        f.advice = QStringLiteral("Install it: apt-get install libqt6sql6-psql");
        return f;
    }
    static std::atomic<int> serial{0};
    // Each call gets its own connection name, so repeated checks never reuse or clash with a
    // registered connection.
    QString name = QStringLiteral("datacheck#%1").arg(serial.fetch_add(1));
    QString problem;
    double skew = 0;
    {
        QSqlDatabase conn = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db::makeDialect(db::Backend::Postgres)->setConnectionParameters(conn, db::DbLocation{db::Backend::Postgres, {}, connInfo, {}});
        // Adds a 5-second connect timeout unless the connection string already sets one, so an
        // unreachable server does not stall the check.
        if (!connInfo.contains(QStringLiteral("connect_timeout")))
            conn.setConnectOptions(conn.connectOptions() + QStringLiteral(";connect_timeout=5"));
        if (!conn.open()) {
            problem = conn.lastError().text();
        } else {
            QDateTime before = clock();
            QSqlQuery q(conn);
            if (!q.exec(QStringLiteral("SELECT EXTRACT(EPOCH FROM clock_timestamp())")) || !q.next()) {
                problem = q.lastError().text();
            } else {
                QDateTime after = clock();
                // The local time is taken as the midpoint of the readings around the query, in
                // seconds. For example, 1000.000 s before and 1000.200 s after give 1000.100. A
                // server reading of 1000.900 then gives a skew of 0.8, which rounds to 1 s ahead,
                // within tolerance.
                double local = (before.toMSecsSinceEpoch() + after.toMSecsSinceEpoch()) / 2000.0;
                skew = q.value(0).toDouble() - local;
            }
            q = QSqlQuery();
            conn.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    QString server = withoutPassword(connInfo);
    if (!problem.isEmpty()) {
        f.text = QStringLiteral("The server (%1) cannot be reached: %2").arg(server, problem.trimmed());
        f.advice = QStringLiteral("Check PgConnection in orbalt.ini, that the server runs, that its pg_hba.conf admits "
                                  "this workstation, and the password in ~/.pgpass or PGPASSWORD.");
        return f;
    }
    qint64 seconds = qRound64(skew);
    if (qAbs(seconds) > kClockToleranceSeconds) {
        f.text = QStringLiteral("The server's clock is %1 s %2 this workstation's: entries made here are dated by "
                                "this clock, the other workstations' by theirs.")
                     .arg(qAbs(seconds))
                     .arg(seconds > 0 ? QStringLiteral("ahead of") : QStringLiteral("behind"));
        f.advice = QStringLiteral("Synchronise the clocks of this workstation and the server (systemd-timesyncd or chrony).");
        return f;
    }
    f.severity = Severity::Ok;
    f.text = QStringLiteral("The server (%1) answers; its clock and this one differ by %2 s.").arg(server).arg(qAbs(seconds));
    return f;
}

Finding checkArabicFonts()
{
    Finding f{QStringLiteral("Arabic fonts")};
    QProcess fcList;
    fcList.start(QStringLiteral("fc-list"), {QStringLiteral(":lang=ar"), QStringLiteral("family")});
    // Waits up to 5 s for fc-list to start and 20 s for it to finish. Any failure, or a nonzero
    // exit, becomes a warning instead of a font list.
    if (!fcList.waitForStarted(5000) || !fcList.waitForFinished(20000) || fcList.exitCode() != 0) {
        f.severity = Severity::Warning;
        f.text = QStringLiteral("The fonts cannot be listed (fontconfig's fc-list did not run).");
        f.advice = QStringLiteral("apt-get install fontconfig fonts-noto-core");
        return f;
    }
    QStringList families;
    // A line may name several family names separated by commas; only the first is kept, then
    // duplicates are dropped and the list is sorted.
    for (QString const& line : QString::fromUtf8(fcList.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        families << line.section(u',', 0, 0).trimmed();
    families.removeDuplicates();
    families.sort();
    if (families.isEmpty()) {
        f.severity = Severity::Warning;
        f.text = QStringLiteral("No installed font has Arabic letters: Arabic windows and reports show empty boxes.");
        f.advice = QStringLiteral("apt-get install fonts-noto-core (Noto Naskh Arabic, Noto Sans Arabic)");
        return f;
    }
    f.text = QStringLiteral("Arabic letters are available in %1.").arg(listed(families, 3));
    return f;
}

QList<Finding> checkWorkstation(Workstation const& ws, Clock const& clock)
{
    // Storage always comes first and fonts are always checked. The remaining checks depend on the
    // backend and on whether the data root could be examined.
    QList<Finding> findings{checkStorage(ws)};
    if (ws.fileSystem.known) {
        if (ws.backend == db::Backend::Sqlite) {
            findings << checkFileLocks(ws.dataRoot);
            findings << checkWalJournal(ws);
        }
    }
    if (ws.backend == db::Backend::Postgres)
        findings << checkPostgres(ws.pgConnection, clock);
    findings << checkArabicFonts();
    if (ws.fileSystem.known)
        findings << checkDataRootAccess(ws.dataRoot);
    return findings;
}

} // namespace orbalt::datacheck
