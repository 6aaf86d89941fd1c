#pragma once
// bench_office: several workstation processes doing a clerk's work through the data modules on
// one set of books, then an independent check of the books. What the workstations and the
// check share: the books' shape, the log each workstation keeps, and how it is read back.
//
// A workstation's log has one record a line, written before and after every step (one engine
// transaction) so that a workstation killed at any moment leaves a log that says what was in
// flight:
//   B <entity>            a step that changes the entity begins
//   S <entity> <state>    the step ended; the entity's state as the books must show it now
//                         (a step that failed with certainty leaves the state it had before)
//   I <counter>           one increment of a shared counter was committed
//   N <counter>           one increment was not (locked, refused, rolled back)
//   O <kind> <result> <microseconds>   one operation of the kind ended with the result
//   W <kind> <text>       why the operation that follows was not done
//   R                     the workstation has opened the books and waits for the start
// An entity or counter whose last B has no S (or I or N) after it has an uncertain step: the
// workstation died, or the connection dropped while the step was being saved.

#include "db/Money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace orbalt::bench::office {

inline QString const Company = QStringLiteral("1");
inline QString const Year = QStringLiteral("2004");
inline QString const Password = QStringLiteral("7593");

// The books every run starts from.
constexpr int Stores = 3;
constexpr int ItemCount = 12;        // P1..P12
constexpr int HotItems = 3;          // P1..P3: every workstation's lines meet on these rows
constexpr int SharedVouchers = 3;    // general vouchers 1..3, open, their two lines edited by all
constexpr double OpeningQty = 100000;
// An item's cost and price: three decimals at most, so that every amount is exact.
inline db::Money itemCost(int item) { return db::Money::fromRaw((1 + item % 5) * 10000 + 2500); }
inline db::Money itemPrice(int item) { return db::Money::fromRaw((3 + item % 7) * 10000 + 5000); }
inline QString partNo(int item) { return QStringLiteral("P%1").arg(item); }

// The accounts the workstations post to.
namespace acc {
inline QString const Cash = QStringLiteral("1101");
inline QString const Bank = QStringLiteral("1102");
inline QString const Stock = QStringLiteral("1201");
inline QString const Payables = QStringLiteral("2101");
inline QString const Sales = QStringLiteral("4101");
inline QString const Purchases = QStringLiteral("5101");
inline QString const CostOfSales = QStringLiteral("5201");
inline QString const Expenses = QStringLiteral("5301");
}

// One workstation's log, read back.
struct Log {
    struct Entity {
        QString state;        // last state written
        bool pending = false; // a step began and did not end
    };
    struct Counter {
        qint64 committed = 0;
        qint64 pending = 0;
    };
    struct Op {
        QString kind, result;
        qint64 micros = 0;
    };
    std::map<QString, Entity> entities;
    std::map<QString, Counter> counters;
    std::vector<Op> ops;
    std::map<QString, int> reasons;   // "kind: why" of the operations not done
    bool endsInsideAStep = false;   // the last record is a B: the workstation stopped mid-step
    bool ready = false;
};
Log readLog(QString const& path);

// What each shared counter starts from, and where the books keep it.
QString partCounter(int store, int item);
QString sharedLineCounter(int voucher, bool debit);

// Runs one workstation: it opens the books, writes R to its log, waits for `goFile` to name the
// end of the run (milliseconds since the epoch) and works until then. Returns its exit status.
int runWorkstation(int number, QString const& root, QString const& logPath, QString const& goFile, quint32 seed);

// The independent check of the books against themselves and the workstations' logs: every
// finding is one line; none means the books are sound.
struct Findings {
    QStringList problems;
    QStringList notes;       // what was checked, for the report
};
Findings checkBooks(QString const& root, std::vector<Log> const& logs);

} // namespace orbalt::bench::office
