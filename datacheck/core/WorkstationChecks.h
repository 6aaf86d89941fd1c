#pragma once
// What makes shared books unsafe on this workstation: where the data root lives, whether
// file locks reach other processes there, SQLite's journal on a network share, the
// PostgreSQL server, Arabic fonts and who else may read the data root.

#include "db/Database.h"
#include "db/FileSystemKind.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace orbalt::datacheck {

enum class Severity { Ok, Warning, Unsafe };

struct Finding {
    QString check;    // the check's title
    Severity severity = Severity::Ok;
    QString text;     // what was found
    QString advice;   // what to change; empty when nothing needs changing
};

struct Workstation {
    QString dataRoot;
    db::Backend backend = db::Backend::Sqlite;
    QString pgConnection;
    db::FileSystemKind fileSystem;   // of the data root
};

// The workstation as its settings describe it, with the data root's file system examined.
Workstation describeWorkstation(QString const& dataRoot, db::Backend backend, QString const& pgConnection);

using Clock = std::function<QDateTime()>;
inline QDateTime systemClock() { return QDateTime::currentDateTimeUtc(); }

// A clock further than this from the server's dates entries on other days than the office's.
inline constexpr int kClockToleranceSeconds = 60;

Finding checkStorage(Workstation const& ws);
Finding checkFileLocks(QString const& dir);
Finding checkWalJournal(Workstation const& ws);
Finding checkPostgres(QString const& connInfo, Clock const& clock = systemClock);
Finding checkArabicFonts();
Finding checkDataRootAccess(QString const& dataRoot);

// Every check that applies to the workstation, in the order above.
QList<Finding> checkWorkstation(Workstation const& ws, Clock const& clock = systemClock);

// The reason file locks do not work across processes in `dir`; empty when a second process
// sees and respects a lock this one holds.
QString lockProblem(QString const& dir);

} // namespace orbalt::datacheck
