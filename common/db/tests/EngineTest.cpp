// Engine layer: error codes, rights, transactions and record locks, on real SQLite files.
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/PasswordHash.h"
#include "db/RecordLock.h"
#include "db/SystemTables.h"

#include "TestEngines.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace orbalt::db;

namespace {

// Head is the master table, keyed on HNo. The tests below show three rules: inserting only HNo
// fails as RequiredMissing, so HName is required; a Qty of 0.5 is refused as below the minimum;
// and an insert without Qty stores 1.0.
TableDef const head{
    QStringLiteral("Head"),
    {{QStringLiteral("HNo"), FieldType::Integer}, {QStringLiteral("HName"), FieldType::Text, 10, true},
     {QStringLiteral("Qty"), FieldType::Number, 0, false, 1.0, 1.0}},
    {QStringLiteral("HNo")},
    {},
    std::nullopt,
};
// Line is the detail table, keyed on HNo and LNo and linked to Head by HNo. This link gives the
// MasterMissing, DetailsExist and key-cascade cases the tests check.
TableDef const line{
    QStringLiteral("Line"),
    {{QStringLiteral("HNo"), FieldType::Integer}, {QStringLiteral("LNo"), FieldType::Integer},
     {QStringLiteral("Amount"), FieldType::Money}},
    {QStringLiteral("HNo"), QStringLiteral("LNo")},
    {{QStringLiteral("HNo"), {QStringLiteral("HNo")}, false}},
    LinkDef{QStringLiteral("hl"), {QStringLiteral("HNo")}, QStringLiteral("Head"), {QStringLiteral("HNo")}},
};

// Each test runs once for each engine name that the suite is instantiated with. GetParam() is that
// name, and sqlite() tells the SQLite run from the server run.
struct Fixture : ::testing::TestWithParam<QString> {
    std::unique_ptr<orbalt::test::TestPlace> place;
    DbLocation location() const { return place->location(QStringLiteral("t")); }
    bool sqlite() const { return GetParam() == u"sqlite"; }

    void SetUp() override
    {
        // A fresh TestPlace is made for each test, so every test starts from the same two heads,
        // one line and two passwords, whatever an earlier test changed.
        place = std::make_unique<orbalt::test::TestPlace>(GetParam());
        Session owner;
        owner.addPassword(QStringLiteral("owner"));
        Database db(QStringLiteral("Setup"), owner);
        db.setLocation(location());
        db.create();
        db.createTables({line, head});   // dependant first: the order must not matter
        // Adds a second password, "ro", stored hashed with ReadOnly rights, next to the owner
        // password that create() set up.
        db.exec(QStringLiteral("INSERT INTO Passwords VALUES (2, ?, ?, 'readonly')"),
                {hashPassword(QStringLiteral("ro")), int(Rights::ReadOnly)});
        // Head count is 2 and Line count is 1 after setup. Later tests count from these numbers,
        // for example 2 + 1234 + 1 for held rows.
        db.exec(QStringLiteral("INSERT INTO Head VALUES (1, 'one', 1), (2, 'two', 1)"));
        db.exec(QStringLiteral("INSERT INTO Line VALUES (1, 1, 15000)"));
    }

    // The password is added to the caller's Session, so a Session that already holds another
    // password presents both. A wrong password makes open() throw an EngineError, which reaches
    // the caller.
    std::unique_ptr<Database> openAs(QString const& password, Session& s)
    {
        s.addPassword(password);
        auto db = std::make_unique<Database>(QStringLiteral("Db"), s);
        db->setLocation(location());
        db->open();
        return db;
    }
};

} // namespace

// Each case runs one statement that the engine must refuse, with the Op kind passed to exec. The
// test expects the engine's own ErrorCode, not just any failure.
TEST_P(Fixture, StatementsFailWithTheEngineCodes)
{
    struct Case { const char* what; QString sql; Op op; int code; };
    const Case cases[] = {
        {"duplicate key", QStringLiteral("INSERT INTO Head VALUES (1, 'again', 1)"), Op::Insert, ErrorCode::KeyViolation},
        {"required missing", QStringLiteral("INSERT INTO Head (HNo) VALUES (3)"), Op::Insert, ErrorCode::RequiredMissing},
        {"key field missing", QStringLiteral("INSERT INTO Head (HName) VALUES ('x')"), Op::Insert, ErrorCode::RequiredMissing},
        {"below minimum", QStringLiteral("INSERT INTO Head VALUES (4, 'x', 0.5)"), Op::Insert, ErrorCode::MinimumViolation},
        {"detail without master", QStringLiteral("INSERT INTO Line VALUES (9, 1, 0)"), Op::Insert, ErrorCode::MasterMissing},
        {"master with details", QStringLiteral("DELETE FROM Head WHERE HNo = 1"), Op::Delete, ErrorCode::DetailsExist},
    };
    Session s;
    auto db = openAs(QStringLiteral("owner"), s);
    // A statement that returns normally is recorded as a failure for that case, and the loop goes
    // on to the next case.
    for (auto const& c : cases) {
        try {
            db->exec(c.sql, {}, c.op);
            ADD_FAILURE() << c.what << ": no error";
        } catch (EngineError const& e) {
            EXPECT_EQ(e.code(), c.code) << c.what << ": " << e.message().toStdString();
        }
    }
}

TEST_P(Fixture, MasterKeyChangeCascadesAndDefaultsApply)
{
    Session s;
    auto db = openAs(QStringLiteral("owner"), s);
    // Changing Head's key from 1 to 10 must carry the single Line row with it, so it is then found
    // under HNo 10 and not orphaned.
    db->exec(QStringLiteral("UPDATE Head SET HNo = 10 WHERE HNo = 1"), {}, Op::Update);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Line WHERE HNo = 10")).toInt(), 1);
    // Qty is left out here, so the default from Head's definition must fill it.
    db->exec(QStringLiteral("INSERT INTO Head (HNo, HName) VALUES (5, 'five')"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Qty FROM Head WHERE HNo = 5")).toDouble(), 1.0);
}

TEST_P(Fixture, PasswordsDecideRights)
{
    {
        Session s;
        EXPECT_EQ(openAs(QStringLiteral("owner"), s)->rights(), Rights::Full);
    }
    {
        Session s;
        auto db = openAs(QStringLiteral("ro"), s);
        EXPECT_EQ(db->rights(), Rights::ReadOnly);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Head")).toInt(), 2);
        // Each write is sent as Op::Other, so the read-only refusal cannot depend on the caller
        // naming the statement as an insert, update or delete.
        for (QString sql : {QStringLiteral("INSERT INTO Head VALUES (7, 'x', 1)"), QStringLiteral("UPDATE Head SET HName = 'y'"),
                            QStringLiteral("DELETE FROM Line"), QStringLiteral("DROP TABLE Line")}) {
            try {
                db->exec(sql, {}, Op::Other);
                ADD_FAILURE() << "read-only connection accepted " << sql.toStdString();
            } catch (EngineError const& e) {
                EXPECT_EQ(e.code(), ErrorCode::ReadOnly) << sql.toStdString();
            }
        }
    }
    {
        // Both presented: the stronger right wins.
        Session s;
        // The Session holds "ro" before openAs adds "owner", so both passwords are presented on
        // one open.
        s.addPassword(QStringLiteral("ro"));
        EXPECT_EQ(openAs(QStringLiteral("owner"), s)->rights(), Rights::Full);
    }
    // Only an exact match opens the database. A change of case, an empty text and a trailing space
    // are each refused with InvalidPassword.
    for (QString wrong : {QStringLiteral("Owner"), QStringLiteral(""), QStringLiteral("owner ")}) {
        Session s;
        try {
            openAs(wrong, s);
            ADD_FAILURE() << "opened with '" << wrong.toStdString() << "'";
        } catch (EngineError const& e) {
            EXPECT_EQ(e.code(), ErrorCode::InvalidPassword);
        }
    }
}

TEST_P(Fixture, ReadingAResultSurvivesOtherStatementsOnTheConnection)
{
    Session s;
    auto db = openAs(QStringLiteral("owner"), s);
    // Ten more heads, 30 to 39, added to the 2 from setup give the 12 rows the loop must see.
    for (int no = 30; no < 40; ++no)
        db->exec(QStringLiteral("INSERT INTO Head VALUES (?, 'x', 1)"), {no});
    QSqlQuery heads = db->exec(QStringLiteral("SELECT HNo FROM Head ORDER BY HNo"));
    int seen = 0;
    while (heads.next()) {
        ++seen;
        // A second statement runs on the same connection while the outer result is still being
        // read. The outer loop must still reach all 12 rows.
        db->scalar(QStringLiteral("SELECT count(*) FROM Line WHERE HNo = ?"), {heads.value(0)});
    }
    EXPECT_EQ(seen, 12);
}

// Three ways of reading rows, over a statement that fails on its second row: each is an
// error with the engine's reason, never the first row alone.
TEST_P(Fixture, AReadThatFailsMidwayIsAnErrorNotAnEnd)
{
    Session s;
    auto db = openAs(QStringLiteral("owner"), s);
    // The row with HNo 1 yields NULL, so it reads fine. The row with HNo 2 makes the engine fail:
    // on SQLite because the text is not valid JSON, and elsewhere by dividing by zero.
    QString const sql = sqlite() ? QStringLiteral("SELECT HNo, CASE WHEN HNo = 1 THEN NULL ELSE json(HName || '{') END FROM Head")
                                 : QStringLiteral("SELECT HNo, CASE WHEN HNo = 1 THEN NULL ELSE 1 / (HNo - HNo) END FROM Head");
    QString const reason = sqlite() ? QStringLiteral("malformed JSON") : QStringLiteral("division by zero");
    struct Reader {
        const char* what;
        std::function<int()> read;   // rows read before the end
    };
    const Reader readers[] = {
        {"query loop", [&] {
             QSqlQuery q = db->exec(sql, {}, Op::Read);
             int n = 0;
             // The loop relies on nextRow throwing when the engine fails midway. If it returned
             // false instead, the loop would end quietly with n = 1.
             while (nextRow(q))
                 ++n;
             return n;
         }},
        {"stream", [&] {
             RowStream rows = db->stream(sql);
             int n = 0;
             while (rows.next())
                 ++n;
             return n;
         }},
        {"dataset", [&] {
             Dataset ds(*db, sql);
             ds.open();
             return ds.recordCount();
         }},
    };
    // Every reader must throw General, carrying the engine's reason in a single-line message.
    // Returning a row count at all counts as a failure.
    for (auto const& r : readers) {
        try {
            int n = r.read();
            ADD_FAILURE() << r.what << " ended after " << n << " rows";
        } catch (EngineError const& e) {
            EXPECT_EQ(e.code(), ErrorCode::General) << r.what;
            EXPECT_TRUE(e.message().contains(reason)) << r.what << ": " << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(u'\n')) << r.what;
        }
    }
}

// A stream gives the rows a whole read gives, whatever its page size, with values that need
// quoting among its parameters.
TEST_P(Fixture, AStreamReadsWhatAWholeReadReads)
{
    Session s;
    auto db = openAs(QStringLiteral("owner"), s);
    // The names hold question marks, a backslash, double quotes, "$1" and Arabic text. These are
    // characters that placeholder handling or quoting could take as syntax.
    QStringList const names{QStringLiteral("it's ?"), QStringLiteral("x\\y"), QStringLiteral("\"q\""), QStringLiteral("اسم؟"),
                            QStringLiteral("why?"), QStringLiteral("$1")};
    // HNo 3 to 59 take names[no % 6], and Qty is 1.5 + no.
    for (int no = 3; no < 60; ++no)
        db->exec(QStringLiteral("INSERT INTO Head VALUES (?, ?, ?)"), {no, names[no % names.size()], 1.5 + no});
    QString const sql = QStringLiteral("SELECT HNo, HName, Qty FROM Head WHERE HNo >= ? AND HName <> ? AND HName <> 'why?' "
                                       "AND (HName = ? OR HName <> ?) ORDER BY HNo");
    // The parameters are 2, "it's ?", "x\y" and "$1". With them, the WHERE clause keeps HNo ≥ 2
    // and drops the names "it's ?", "why?" and "$1". The last is dropped because "$1" is neither
    // "x\y" nor different from "$1".
    QVariantList const params{2, QStringLiteral("it's ?"), QStringLiteral("x\\y"), QStringLiteral("$1")};
    auto rowsOf = [](auto&& step, auto&& value) {
        QStringList out;
        while (step())
            out << QStringLiteral("%1|%2|%3").arg(value(0).toString(), value(1).toString(), value(2).toString());
        return out;
    };
    QSqlQuery whole = db->exec(sql, params, Op::Read);
    QStringList const expected = rowsOf([&] { return nextRow(whole); }, [&](int i) { return whole.value(i); });
    // Rows 2 to 59 but those named "it's ?", "why?" and "$1".
    ASSERT_EQ(expected.size(), 29) << expected.join(u' ').toStdString();
    // The page sizes are one row, a size that does not divide 29, a size just above 29, and one
    // far larger than the result. Each must give exactly the whole read's rows in order.
    for (int page : {1, 7, 31, 2000}) {
        RowStream rows = db->stream(sql, params, page);
        EXPECT_EQ(rowsOf([&] { return rows.next(); }, [&](int i) { return rows.value(i); }), expected) << "page " << page;
    }
}

// The server ends a long read's connection while its rows are being fetched (an administrator,
// a restart): the rest of the rows is an error, not a short result.
TEST_P(Fixture, AStreamCutByTheServerIsAnError)
{
    if (sqlite())
        GTEST_SKIP() << "a server-side cut";
    Session s;
    auto db = openAs(QStringLiteral("owner"), s);
    // The row count is large enough that the stream cannot have fetched everything before the cut.
    constexpr int total = 3000000;
    RowStream rows = db->stream(QStringLiteral("SELECT g FROM generate_series(1, %1) g").arg(total));
    int n = 0;
    for (; n < 100; ++n)
        ASSERT_TRUE(rows.next());
    // This test's own database: no other run's connection is touched.
    QVariant cut = db->scalar(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                             "WHERE datname = current_database() AND pid <> pg_backend_pid() "
                                             "AND query LIKE 'FETCH %'"));
    // Exactly one backend must have been ended. With none, the test would pass without any cut.
    ASSERT_EQ(cut.toInt(), 1);
    try {
        while (rows.next())
            ++n;
        ADD_FAILURE() << "the stream ended after " << n << " of " << total << " rows";
    } catch (EngineError const& e) {
        // The server says why when it can still send; a backend cut while sending just closes.
        EXPECT_TRUE(e.message().contains(QStringLiteral("terminating connection"))
                    || e.message().contains(QStringLiteral("server closed the connection")))
            << e.message().toStdString();
        // The message must stay on one line whichever of the two server wordings it carries.
        EXPECT_FALSE(e.message().contains(u'\n'));
    }
    // The database's own connection is untouched.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Head")).toInt(), 2);
}

TEST_P(Fixture, NestedTransactionsAreAllOrNothing)
{
    Session s;
    auto db = openAs(QStringLiteral("owner"), s);
    {
        // The outer transaction owns the unit of work. The inner one, destroyed without commit,
        // marks the whole unit as failed.
        Transaction outer(*db);
        db->exec(QStringLiteral("INSERT INTO Head VALUES (20, 'a', 1)"));
        {
            Transaction inner(*db);
            db->exec(QStringLiteral("INSERT INTO Head VALUES (21, 'b', 1)"));
            // left without commit: the whole unit must fail
        }
        // The outer commit must throw, and the outer scope then ends without a commit, so rows 20
        // and 21 are both gone.
        EXPECT_THROW(outer.commit(), EngineError);
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Head WHERE HNo >= 20")).toInt(), 0);
    {
        // A plain transaction on the same connection works after the failed unit, so the failure
        // does not linger.
        Transaction tx(*db);
        db->exec(QStringLiteral("INSERT INTO Head VALUES (22, 'c', 1)"));
        tx.commit();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Head WHERE HNo = 22")).toInt(), 1);
}

TEST_P(Fixture, HeldRowsAreWrittenBeforeAnyReadAtTheCommitAndNeverAfterARollback)
{
    Session s;
    auto db = openAs(QStringLiteral("owner"), s);
    auto headRow = [](int no, QString const& name) { return QVariantList{no, name, 1.5}; };
    auto count = [&](QString const& table) { return db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(); };
    // queueInsert checks its preconditions at once: it needs an open transaction, and a value for
    // each of Head's three fields.
    EXPECT_THROW(db->queueInsert(head, headRow(100, QStringLiteral("x"))), EngineError) << "outside a transaction";
    EXPECT_THROW(db->queueInsert(head, {100}), EngineError) << "fewer values than fields";

    // More rows than one statement takes, of two tables in turn, texts that need quoting: a
    // read in the transaction sees them all, as written.
    {
        Transaction tx(*db);
        // 1234 heads and 1234 lines are queued in turn. HNo runs from 100 to 1333, and each line's
        // Amount is HNo × 10000, so HNo 1333 gives 13330000.
        for (int no = 100; no < 1334; ++no) {
            db->queueInsert(head, headRow(no, no == 200 ? QStringLiteral("o'k; --") : QStringLiteral("h%1").arg(no)));
            db->queueInsert(line, {no, 1, qlonglong(no) * 10000});
        }
        // Queued rows are still held here. The count that follows must write them first, which is
        // why the queue is empty afterwards.
        EXPECT_TRUE(db->hasQueuedInserts());
        EXPECT_EQ(count(QStringLiteral("Head")), 2 + 1234);
        EXPECT_FALSE(db->hasQueuedInserts());
        EXPECT_EQ(count(QStringLiteral("Line")), 1 + 1234);
        // Queued after the last read, so only the commit writes this row. That makes the total 2 +
        // 1234 + 1 = 1237.
        db->queueInsert(head, headRow(5000, QStringLiteral("last")));
        tx.commit();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT HName FROM Head WHERE HNo = 200")).toString(), QStringLiteral("o'k; --"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Amount FROM Line WHERE HNo = 1333")).toLongLong(), 13330000);
    EXPECT_EQ(count(QStringLiteral("Head")), 2 + 1234 + 1) << "held at the commit";

    struct Case {
        const char* what;
        std::function<void(Transaction&)> end;
        int code;                   // of the EngineError the end throws; 0: none
    };
    // Each case queues 100 rows (HNo 6000 to 6099) and then ends the transaction its own way. None
    // of them may reach the table, and the queue must be empty afterwards.
    const Case cases[] = {
        {"rolled back", [](Transaction&) {}, 0},
        {"a nested unit failed", [&](Transaction& tx) {
             { Transaction inner(*db); }
             tx.commit();
         }, ErrorCode::General},
        {"a held row breaks a key", [&](Transaction& tx) {
             db->queueInsert(head, headRow(1, QStringLiteral("again")));
             tx.commit();
         }, ErrorCode::KeyViolation},
        {"a refused batch was caught and the work went on", [&](Transaction& tx) {
             db->queueInsert(head, headRow(1, QStringLiteral("again")));
             // The count writes the queue first, and the duplicate HNo 1 makes that write fail, so
             // the read throws. The later commit must still refuse, with General, instead of
             // keeping work done after the refusal.
             EXPECT_THROW(count(QStringLiteral("Head")), EngineError);
             db->queueInsert(head, headRow(7000, QStringLiteral("later")));
             tx.commit();
         }, ErrorCode::General},
    };
    // After every case the head count stays at 1237 and nothing is left queued, whether the end
    // threw or not.
    for (auto const& c : cases) {
        {
            Transaction tx(*db);
            for (int no = 6000; no < 6100; ++no)
                db->queueInsert(head, headRow(no, QStringLiteral("gone")));
            try {
                c.end(tx);
                EXPECT_EQ(c.code, 0) << c.what;
            } catch (EngineError const& e) {
                EXPECT_EQ(e.code(), c.code) << c.what << ": " << e.message().toStdString();
            }
        }
        EXPECT_FALSE(db->hasQueuedInserts()) << c.what;
        EXPECT_EQ(count(QStringLiteral("Head")), 2 + 1234 + 1) << c.what;
    }
}

// Held rows reach the table with every value as given, whatever the text holds: on the server
// they travel in COPY's text form, where tabs, line breaks and backslashes are special.
TEST_P(Fixture, HeldRowsKeepEveryValueAsGiven)
{
    // A table with one field of each type, so that each kind of value goes through queueInsert and
    // back.
    TableDef const kinds{
        QStringLiteral("Kinds"),
        {{QStringLiteral("KNo"), FieldType::Integer}, {QStringLiteral("KText"), FieldType::Text, 200},
         {QStringLiteral("KNum"), FieldType::Number}, {QStringLiteral("KMoney"), FieldType::Money},
         {QStringLiteral("KDate"), FieldType::Date}, {QStringLiteral("KFlag"), FieldType::Logical}},
        {QStringLiteral("KNo")},
        {},
        std::nullopt,
    };
    Session s;
    auto db = openAs(QStringLiteral("owner"), s);
    db->createTables({kinds});
    struct Case {
        QString text;
        QVariant number;
        qint64 money;
        QVariant date;
        bool flag;
    };
    // The cases cover COPY's special characters, the literal text \N, the largest and smallest
    // money values used, null next to given text, number and date values, and statement-like text.
    const Case cases[] = {
        {QStringLiteral("tab\there, line\nbreak, return\r, back\\slash"), 0.1, 1, QDate(2004, 2, 29), true},
        {QStringLiteral("\\N"), 1e300, 9999999999999999, QDate(1900, 1, 1), false},
        {QString(), -2.5, -9999999999999999, QVariant(), true},
        {QString::fromUtf8("قيد يومية ١٢٣ \\t"), QVariant(), 0, QDate(2100, 12, 31), false},
        {QStringLiteral("'); DROP TABLE Kinds; --"), 3.0, -1, QDate(2004, 1, 1), true},
    };
    auto stored = [&](int i, Case const& c) {
        // Each value is turned into its stored form by the dialect for its field type, and Money
        // is built from its raw integer. The queue then gets what a normal write would store.
        QVariantList row{i, c.text.isNull() ? QVariant() : QVariant(c.text), c.number, QVariant::fromValue(Money::fromRaw(c.money)), c.date, c.flag};
        for (int f = 0; f < row.size(); ++f)
            row[f] = db->dialect().toDb(kinds.fields[f].type, row[f]);
        return row;
    };
    {
        Transaction tx(*db);
        for (int i = 0; i < int(std::size(cases)); ++i)
            db->queueInsert(kinds, stored(i, cases[i]));
        tx.commit();
    }
    QSqlQuery q = db->exec(QStringLiteral("SELECT KNo, KText, KNum, KMoney, KDate, KFlag FROM Kinds ORDER BY KNo"));
    int i = 0;
    for (; nextRow(q); ++i) {
        ASSERT_LT(i, int(std::size(cases)));
        Case const& c = cases[i];
        // Reads each field back through the dialect's reverse conversion, so the comparisons are
        // made on the values as given, not on their stored form.
        auto read = [&](int f) { return db->dialect().fromDb(kinds.fields[f].type, q.value(f)); };
        EXPECT_EQ(read(1).toString().toStdString(), c.text.toStdString()) << i;
        // A null text and an empty text must come back different from each other.
        EXPECT_EQ(read(1).isNull(), c.text.isNull()) << i << ": null and empty text stay apart";
        EXPECT_EQ(read(2).isNull(), c.number.isNull()) << i;
        if (!c.number.isNull())
            EXPECT_EQ(read(2).toDouble(), c.number.toDouble()) << i;
        EXPECT_EQ(read(3).value<Money>().raw(), c.money) << i;
        EXPECT_EQ(read(4).toDate(), c.date.toDate()) << i;
        EXPECT_EQ(read(5).toBool(), c.flag) << i;
    }
    // The table must hold exactly one row per case, no more and no fewer.
    EXPECT_EQ(i, int(std::size(cases)));
}

// A lock held by another connection, or a statement that runs on, ends in one error within the
// timeouts instead of a wait without end.
TEST_P(Fixture, WaitsEndWithTheTimeouts)
{
    Timeouts const before = timeouts();
    // The second value, 3, is the statement timeout that the later message quotes in seconds.
    setTimeouts({1, 3});
    struct Restore {
        Timeouts t;
        // The destructor puts the earlier timeouts back even when an ASSERT leaves the test early,
        // so later tests keep the normal limits.
        ~Restore() { setTimeouts(t); }
    } restore{before};
    Session s1, s2;
    auto holder = openAs(QStringLiteral("owner"), s1);
    auto waiter = openAs(QStringLiteral("owner"), s2);
    Transaction tx(*holder);
    // The holder's open transaction keeps row 1 locked until it commits.
    holder->exec(QStringLiteral("UPDATE Head SET HName = 'held' WHERE HNo = 1"));
    QElapsedTimer clock;
    clock.start();
    try {
        waiter->exec(QStringLiteral("UPDATE Head SET HName = 'waited' WHERE HNo = 1"));
        ADD_FAILURE() << "the second writer did not wait for the first";
    } catch (EngineError const& e) {
        EXPECT_EQ(e.code(), ErrorCode::TableBusy) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(u'\n'));
    }
    // With the limits set above, the refusal must come within 8 seconds.
    EXPECT_LT(clock.elapsed(), 8000);
    tx.commit();
    // The waiter's update never took effect: after the holder commits, row 1 reads "held".
    EXPECT_EQ(waiter->scalar(QStringLiteral("SELECT HName FROM Head WHERE HNo = 1")).toString(), QStringLiteral("held"));
    if (sqlite())
        return;   // SQLite has no limit on a statement's run
    try {
        // Five seconds of sleep is longer than the 3 s statement timeout, so the statement must be
        // cancelled.
        waiter->exec(QStringLiteral("SELECT pg_sleep(5)"));
        ADD_FAILURE() << "a statement ran past the statement timeout";
    } catch (EngineError const& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The statement took longer than StatementTimeout allows (3 s)")))
            << e.message().toStdString();
    }
    // The connection stays usable after a timed-out statement.
    EXPECT_EQ(waiter->scalar(QStringLiteral("SELECT count(*) FROM Head")).toInt(), 2);
}

// The server drops a workstation's connection (a restart, a terminated session): the next
// statement fails with one line, inside a transaction every further one does too (nothing runs
// outside the transaction it belonged to), and once the transaction ends the connection is made
// again with the record locks it held.
TEST_P(Fixture, ALostConnectionIsOneErrorThenAReconnect)
{
    if (sqlite())
        GTEST_SKIP() << "a SQLite connection is a file: nothing to lose";
    Session s1, s2;
    auto db = openAs(QStringLiteral("owner"), s1);
    auto other = openAs(QStringLiteral("owner"), s2);
    // Ends db's server session from the other connection. It then polls up to 100 times, 20 ms
    // apart, until the session is gone, so the next statement on db meets a closed connection.
    auto dropConnection = [&] {
        qint64 const pid = db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        ASSERT_TRUE(other->scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
        // The server has ended it once the session is gone from its list.
        for (int i = 0; i < 100 && other->scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"), {pid}).toInt(); ++i)
            QThread::msleep(20);
    };
    auto expectLost = [&](std::function<void()> const& statement) {
        try {
            statement();
            ADD_FAILURE() << "a statement ran on a dropped connection";
        } catch (EngineError const& e) {
            EXPECT_EQ(e.code(), ErrorCode::ConnectionLost) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(u'\n'));
        }
    };

    // The record lock is taken before the drop, so the reconnect has a lock to take again.
    db->locks().lock(QStringLiteral("Head"), {1});
    dropConnection();
    expectLost([&] { db->exec(QStringLiteral("UPDATE Head SET HName = 'x' WHERE HNo = 2")); });
    EXPECT_TRUE(db->connectionLost());
    // Outside a transaction, the next statement reconnects and succeeds, and connectionLost() goes
    // back to false.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Head")).toInt(), 2);
    EXPECT_FALSE(db->connectionLost());
    // The reconnect took the record lock again, so the other connection is still refused it.
    EXPECT_THROW(other->locks().lock(QStringLiteral("Head"), {1}), EngineError) << "the lock went with the old connection";

    {
        // Inside a transaction, after the drop, every statement and the commit fail with
        // ConnectionLost. None of them reconnects, so nothing runs outside the transaction it
        // belonged to.
        Transaction tx(*db);
        db->exec(QStringLiteral("INSERT INTO Head VALUES (30, 'a', 1)"));
        dropConnection();
        expectLost([&] { db->exec(QStringLiteral("INSERT INTO Head VALUES (31, 'b', 1)")); });
        expectLost([&] { db->exec(QStringLiteral("INSERT INTO Head VALUES (32, 'c', 1)")); });
        expectLost([&] { tx.commit(); });
    }
    {
        // The commit alone also fails when the drop comes right after the transaction's last
        // statement.
        Transaction tx(*db);
        db->exec(QStringLiteral("INSERT INTO Head VALUES (33, 'd', 1)"));
        dropConnection();
        expectLost([&] { tx.commit(); });
    }
    // Neither transaction left a row. The insert that follows runs on a new connection, and the
    // other connection sees its row.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Head WHERE HNo >= 30")).toInt(), 0);
    db->exec(QStringLiteral("INSERT INTO Head VALUES (34, 'e', 1)"));
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM Head WHERE HNo >= 30")).toInt(), 1);
}

TEST_P(Fixture, OneLockPerRowAcrossConnections)
{
    Session s1, s2;
    auto a = openAs(QStringLiteral("owner"), s1);
    auto b = openAs(QStringLiteral("owner"), s2);
    a->locks().lock(QStringLiteral("Head"), {1});
    // The holder may lock the same row again.
    a->locks().lock(QStringLiteral("Head"), {1});   // again by the holder: fine
    try {
        // "HEAD" is refused while "Head" is held, so record locks match table names without regard
        // to case.
        b->locks().lock(QStringLiteral("HEAD"), {1});
        ADD_FAILURE() << "second editor got the lock";
    } catch (EngineError const& e) {
        EXPECT_EQ(e.code(), ErrorCode::RecordLocked);
    }
    b->locks().lock(QStringLiteral("Head"), {2});   // another row is free
    // Closing the holder's database frees its locks, so b can then take row 1.
    a->close();                                      // closing releases
    b->locks().lock(QStringLiteral("Head"), {1});
    EXPECT_TRUE(b->locks().isLockedByMe(QStringLiteral("Head"), {1}));
}

TEST_P(Fixture, LocksOfOtherWorkstationsExpireWithTheirHeartbeat)
{
    // On SQLite, locks live as rows of RecordLocks with a heartbeat. A lock whose heartbeat is
    // older than RecordLock::expirySeconds() is taken over.
    if (!sqlite())
        GTEST_SKIP() << "the server frees the locks of a dropped connection itself";
    Session s;
    auto db = openAs(QStringLiteral("owner"), s);
    qint64 now = QDateTime::currentSecsSinceEpoch();
    struct Case { const char* what; qint64 heartbeat; bool free; };
    const Case cases[] = {
        {"live workstation", now, false},
        {"expired heartbeat", now - RecordLock::expirySeconds() - 5, true},
    };
    int key = 100;
    for (auto const& c : cases) {
        ++key;
        // The lock row is written by hand for another workstation, under keys 101 and 102 in turn.
        // Its table name is in lower case, yet the live case is still refused, so the lookup
        // matches it against "Head".
        db->exec(QStringLiteral("INSERT INTO RecordLocks VALUES ('head', ?, 'someone', 'other-ws', 1, 1, ?)"),
                 {RecordLock::keyText({key}), c.heartbeat});
        bool locked = true;
        try {
            db->locks().lock(QStringLiteral("Head"), {key});
        } catch (EngineError const& e) {
            EXPECT_EQ(e.code(), ErrorCode::RecordLocked);
            locked = false;
        }
        EXPECT_EQ(locked, c.free) << c.what;
    }
}

// A separate process takes the lock, so the lock is held by a process that the test can kill
// without any cleanup.
TEST_P(Fixture, SecondProcessMeetsTheLockUntilTheHolderDies)
{
    QProcess holder;
    DbLocation loc = location();
    // The arguments are the engine name, the file path or connection info, the schema, the
    // password, the table and the key. The helper prints "locked" once it holds the lock, and the
    // test waits up to 60 s for that line.
    holder.start(QStringLiteral(LOCK_HOLDER_PATH),
                 {GetParam(), sqlite() ? loc.path : loc.connInfo, loc.schema, QStringLiteral("owner"),
                  QStringLiteral("Head"), QStringLiteral("1")});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(60000));
    ASSERT_EQ(holder.readLine().trimmed(), "locked");

    Session s;
    auto db = openAs(QStringLiteral("owner"), s);
    try {
        db->locks().lock(QStringLiteral("Head"), {QStringLiteral("1")});
        ADD_FAILURE() << "lock held by a live process was taken";
    } catch (EngineError const& e) {
        EXPECT_EQ(e.code(), ErrorCode::RecordLocked);
    }

    holder.kill();   // no chance to clean up
    ASSERT_TRUE(holder.waitForFinished(10000));
    // A server notices the dropped connection a moment later.
    bool taken = false;
    // The test retries up to 50 times, 100 ms apart, about 5 s in all. Any error other than
    // RecordLocked ends the test.
    for (int i = 0; i < 50 && !taken; ++i) {
        try {
            db->locks().lock(QStringLiteral("Head"), {QStringLiteral("1")});
            taken = true;
        } catch (EngineError const& e) {
            ASSERT_EQ(e.code(), ErrorCode::RecordLocked);
            QThread::msleep(100);
        }
    }
    EXPECT_TRUE(taken);
}

// Runs every test above once for each engine that orbalt::test::engines() gives, named by
// orbalt::test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Fixture, orbalt::test::engines(), orbalt::test::engineName);
