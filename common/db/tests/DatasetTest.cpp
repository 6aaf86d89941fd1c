/*
 * Drives Dataset against each engine the test support lists, from a freshly created database
 * holding four tables: accounts, headers, lines linked to their header, and vouchers numbered per
 * kind. The tests cover navigation, editing, events, master-detail, row locks, numbering, search,
 * computed fields and SQL filters. The fixture's helpers write and count rows with plain SQL, so
 * each check compares what the dataset shows with what storage holds. Several tests open a second
 * Database on the same location, some on another thread, to see how a second connection meets row
 * locks and open transactions. Money appears as raw integers of ten-thousandths of a unit.
 */
#include "db/Dataset.h"

#include "TestEngines.h"
#include "db/RecordLock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QThread>
#include <chrono>
#include <thread>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace orbalt::db;

namespace {

// Fills a FieldDef from positional arguments; callers pass size 0 for every non-text type, and def
// stays an invalid QVariant when no default is given.
FieldDef field(QString name, FieldType type, int size = 0, bool required = false, QVariant def = {})
{
    FieldDef f;
    f.name = std::move(name);
    f.type = type;
    f.size = size;
    f.required = required;
    f.defaultValue = std::move(def);
    return f;
}

// Account table keyed by Acc_No, with an index Na over Acc_Na; later tests expect Na to order and
// match names regardless of case.
TableDef const& accTable()
{
    static const TableDef def{
        QStringLiteral("Acc"),
        {field("Acc_No", FieldType::Text, 10, true), field("Acc_Na", FieldType::Text, 40),
         field("Acc_Kind", FieldType::Text, 1)},
        {QStringLiteral("Acc_No")},
        {IndexDef{QStringLiteral("Na"), {QStringLiteral("Acc_Na")}, true}},
        std::nullopt,
    };
    return def;
}

// Header table: H_Name keeps at most 5 characters, H_Total defaults to raw 12500, which
// MoneyIsStoredExactly reads as 1.25, and H_Post defaults to false.
TableDef const& hdrTable()
{
    static const TableDef def{
        QStringLiteral("Hdr"),
        {field("H_No", FieldType::Text, 10, true), field("H_Name", FieldType::Text, 5),
         field("H_Total", FieldType::Money, 0, false, qlonglong(12500)), field("H_Date", FieldType::Date),
         field("H_Post", FieldType::Logical, 0, false, false)},
        {QStringLiteral("H_No")},
        {IndexDef{QStringLiteral("Name"), {QStringLiteral("H_Name")}, true}},
        std::nullopt,
    };
    return def;
}

// Line table keyed by header number plus the AutoInc L_Count; the LinkDef ties H_No to Hdr, and
// DetailFollowsItsMaster expects a header key change to reach the lines through it.
TableDef const& linTable()
{
    static const TableDef def{
        QStringLiteral("Lin"),
        {field("H_No", FieldType::Text, 10, true), field("L_Count", FieldType::AutoInc, 0, true),
         field("L_Acc", FieldType::Text, 10), field("L_Amount", FieldType::Money)},
        {QStringLiteral("H_No"), QStringLiteral("L_Count")},
        {},
        LinkDef{QStringLiteral("Hdr"), {QStringLiteral("H_No")}, QStringLiteral("Hdr"), {QStringLiteral("H_No")}},
    };
    return def;
}

// Vouchers numbered per kind, as receipts and payments are.
TableDef const& vchTable()
{
    // The key is the pair (V_No, V_Kind), so one number can appear once per kind, as the rows
    // (1,'R') and (7,'P') show later.
    static const TableDef def{
        QStringLiteral("Vch"),
        {field("V_No", FieldType::Integer, 0, true), field("V_Kind", FieldType::Text, 5, true), field("V_Rem", FieldType::Text, 20)},
        {QStringLiteral("V_No"), QStringLiteral("V_Kind")},
        {},
        std::nullopt,
    };
    return def;
}

// Converts to std::string so gtest prints readable values when a comparison fails.
std::string str(QString const& text) { return text.toStdString(); }

// Runs once per engine name given as the parameter; SetUp gives every test its own new database.
class DatasetTest : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override
    {
        // location() asks the same place again for the name t, which lets a second Database open
        // the same data.
        m_place = std::make_unique<orbalt::test::TestPlace>(GetParam());
        m_session.addPassword(QStringLiteral("pw"));
        m_db = std::make_unique<Database>(QStringLiteral("t"), m_session);
        m_db->setLocation(location());
        // create() comes before any exec so the DDL below has a database to run in; the dialect
        // writes table and index SQL in each engine's own syntax.
        m_db->create();
        for (TableDef const* t : {&accTable(), &hdrTable(), &linTable(), &vchTable()}) {
            m_db->exec(m_db->dialect().createTableSql(*t));
            for (auto const& sql : m_db->dialect().createIndexSql(*t))
                m_db->exec(sql);
        }
    }

    DbLocation location() const { return m_place->location(QStringLiteral("t")); }
    Database& db() { return *m_db; }

    // Inserts by column position, so the values must follow accTable's field order.
    void addAcc(QString no, QString name, QString kind = {})
    {
        m_db->exec(QStringLiteral("INSERT INTO Acc VALUES (?, ?, ?)"), {no, name, kind});
    }
    // totalRaw is in raw Money units, 10000 per unit (12500 is 1.25); an empty date is stored as
    // NULL rather than an empty string, and H_Post is always false.
    void addHdr(QString no, QString name = {}, qlonglong totalRaw = 0, QString date = {})
    {
        m_db->exec(QStringLiteral("INSERT INTO Hdr VALUES (?, ?, ?, ?, ?)"),
                   {no, name, totalRaw, date.isEmpty() ? QVariant() : QVariant(date), false});
    }
    // count is written directly, outside the AutoInc numbering a Dataset applies on post.
    void addLin(QString hdr, int count, QString acc = {}, qlonglong amountRaw = 0)
    {
        m_db->exec(QStringLiteral("INSERT INTO Lin VALUES (?, ?, ?, ?)"), {hdr, count, acc, amountRaw});
    }
    // where is pasted into the SQL text, so it must be a literal condition; values that need
    // binding go in params. The default condition counts every row.
    int rows(QString const& table, QString const& where = QStringLiteral("1 = 1"), QVariantList params = {})
    {
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), params).toInt();
    }

    // The given field of every row, in dataset order; leaves the cursor on the last row.
    static std::vector<std::string> column(Dataset& ds, QString const& name)
    {
        std::vector<std::string> out;
        // first() and next() return false when there is no row, so an empty dataset yields an
        // empty vector.
        for (bool ok = ds.first(); ok; ok = ds.next())
            out.push_back(str(ds.asString(name)));
        return out;
    }

    // Members are destroyed in reverse order, so m_db goes first, then the session, then the place
    // that holds the files.
    std::unique_ptr<orbalt::test::TestPlace> m_place;
    Session m_session;
    std::unique_ptr<Database> m_db;
};

using Log = std::vector<std::string>;

// Logs by name each event fired from now on; handlers a test added earlier stay and still run
// before these.
void record(Dataset& ds, Log& log)
{
    // The log is captured by reference, so it must outlive every later call on ds that fires an
    // event.
    auto add = [&log](Event<Dataset&>& ev, char const* name) { ev.add([&log, name](Dataset&) { log.push_back(name); }); };
    auto& e = ds.events;
    add(e.beforeInsert, "beforeInsert");
    add(e.afterInsert, "afterInsert");
    add(e.onNewRecord, "onNewRecord");
    add(e.beforeEdit, "beforeEdit");
    add(e.afterEdit, "afterEdit");
    add(e.beforePost, "beforePost");
    add(e.afterPost, "afterPost");
    add(e.beforeCancel, "beforeCancel");
    add(e.afterCancel, "afterCancel");
    add(e.beforeDelete, "beforeDelete");
    add(e.afterDelete, "afterDelete");
    add(e.beforeScroll, "beforeScroll");
    add(e.afterScroll, "afterScroll");
    e.onStateChange.add([&log](Dataset& d) {
        // Indexed by int(state()), so this order has to match DsState's enumerator order.
        static char const* const names[] = {"Inactive", "Browse", "Edit", "Insert"};
        log.push_back(std::string("state:") + names[int(d.state())]);
    });
    e.onDataChange.add([&log](Dataset&, QString const& f) {
        // A data change with an empty field name is dropped, so only per-field changes appear, as
        // change:<field>.
        if (!f.isEmpty())
            log.push_back("change:" + str(f));
    });
}

} // namespace

// Each case starts from a fresh two-row Hdr and a new dataset; prepare runs before record() so its
// own events stay out of the log, and only act's events are compared.
TEST_P(DatasetTest, EventsFireInEngineOrder)
{
    using Step = std::function<void(Dataset&)>;
    struct Case {
        char const* name;
        Step prepare;
        Step act;
        Log expected;
    };
    Step none = [](Dataset&) {};
    // Leaves a touched edit pending, which later cases post, cancel, delete or scroll away from.
    Step startEdit = [](Dataset& d) { d.edit(); d.setValue(u"H_Name", QStringLiteral("x")); };
    // The set value case writes h_name in lower case yet expects change:H_Name, so names match
    // regardless of case and events report the declared name. Scrolling away from an untouched
    // insert expects a cancel that moves the cursor, then the requested move, hence two scroll
    // pairs.
    const Case cases[] = {
        {"insert", none, [](Dataset& d) { d.insert(); },
         {"beforeInsert", "beforeScroll", "state:Insert", "onNewRecord", "afterInsert", "afterScroll"}},
        {"post insert", [](Dataset& d) { d.insert(); d.setValue(u"H_No", QStringLiteral("N")); },
         [](Dataset& d) { d.post(); }, {"beforePost", "state:Browse", "afterPost"}},
        {"edit", none, [](Dataset& d) { d.edit(); }, {"beforeEdit", "state:Edit", "afterEdit"}},
        {"set value", [](Dataset& d) { d.edit(); }, [](Dataset& d) { d.setValue(u"h_name", QStringLiteral("q")); },
         {"change:H_Name"}},
        {"post edit", startEdit, [](Dataset& d) { d.post(); }, {"beforePost", "state:Browse", "afterPost"}},
        {"cancel edit", startEdit, [](Dataset& d) { d.cancel(); }, {"beforeCancel", "state:Browse", "afterCancel"}},
        {"cancel insert", [](Dataset& d) { d.insert(); }, [](Dataset& d) { d.cancel(); },
         {"beforeCancel", "beforeScroll", "state:Browse", "afterCancel", "afterScroll"}},
        {"delete", none, [](Dataset& d) { d.remove(); }, {"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}},
        {"delete while editing", startEdit, [](Dataset& d) { d.remove(); },
         {"beforeDelete", "beforeScroll", "state:Browse", "afterDelete", "afterScroll"}},
        {"scroll posts a pending edit", startEdit, [](Dataset& d) { d.next(); },
         {"beforePost", "state:Browse", "afterPost", "beforeScroll", "afterScroll"}},
        {"scroll cancels an untouched insert", [](Dataset& d) { d.insert(); }, [](Dataset& d) { d.next(); },
         {"beforeCancel", "beforeScroll", "state:Browse", "afterCancel", "afterScroll", "beforeScroll", "afterScroll"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears rows earlier cases added, such as N from the post insert case, so each case sees
        // exactly A and B.
        db().exec(QStringLiteral("DELETE FROM Hdr"));
        addHdr(QStringLiteral("A"));
        addHdr(QStringLiteral("B"));
        Dataset ds(db(), hdrTable());
        ds.open();
        c.prepare(ds);
        Log log;
        record(ds, log);
        c.act(ds);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_P(DatasetTest, AbortAndEngineErrorsLeaveTheRecordAsItWas)
{
    using Step = std::function<void(Dataset&)>;
    struct Case {
        char const* name;
        Step prepare;
        Step act;
        bool handlerAborts;         // the error/event handler throws Abort; else the EngineError surfaces
        int errorCode;              // code the error handler must see; 0: no error expected
        DsState state;
        char const* hName;          // H_Name of the current record afterwards
        int hdrRows;                // rows in the table afterwards
    };
    // Takes a pointer to a DatasetEvents member so one helper can arm any event with a handler
    // that throws Abort.
    auto abortIn = [](Event<Dataset&> DatasetEvents::*ev) {
        return [ev](Dataset& d) { (d.events.*ev).add([](Dataset&) { throw Abort{}; }); };
    };
    // Starts an insert with key no and name new; no "A" collides with the stored header and an
    // empty no leaves the required H_No blank.
    auto newRow = [](char const* no) {
        return [no](Dataset& d) {
            d.insert();
            d.setValue(u"H_No", QString::fromUtf8(no));
            d.setValue(u"H_Name", QStringLiteral("new"));
        };
    };
    // Runs a and then b; the cases use it to arm the abort before the insert or edit begins.
    auto then = [](Step a, Step b) { return [a, b](Dataset& d) { a(d); b(d); }; };
    Step post = [](Dataset& d) { d.post(); };
    Step editName = [](Dataset& d) { d.edit(); d.setValue(u"H_Name", QStringLiteral("chg")); };
    // Every case expects 2 stored rows and H_Name as it stood just before act: new or chg while a
    // write is pending, one when the cursor stays on A.
    const Case cases[] = {
        {"beforePost on insert", then(abortIn(&DatasetEvents::beforePost), newRow("N")), post, true, 0, DsState::Insert, "new", 2},
        {"beforePost on edit", then(abortIn(&DatasetEvents::beforePost), editName), post, true, 0, DsState::Edit, "chg", 2},
        {"beforeDelete", abortIn(&DatasetEvents::beforeDelete), [](Dataset& d) { d.remove(); }, true, 0, DsState::Browse, "one", 2},
        {"beforeEdit", abortIn(&DatasetEvents::beforeEdit), [](Dataset& d) { d.edit(); }, true, 0, DsState::Browse, "one", 2},
        {"duplicate key, handler aborts", newRow("A"), post, true, ErrorCode::KeyViolation, DsState::Insert, "new", 2},
        {"duplicate key, no abort", newRow("A"), post, false, ErrorCode::KeyViolation, DsState::Insert, "new", 2},
        {"required field blank", newRow(""), post, true, ErrorCode::RequiredMissing, DsState::Insert, "new", 2},
        {"delete of a header with lines", [](Dataset&) {}, [](Dataset& d) { d.remove(); }, true, ErrorCode::DetailsExist,
         DsState::Browse, "one", 2},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Lin is emptied before Hdr, and one line is added back on A, so the delete case always
        // finds details.
        db().exec(QStringLiteral("DELETE FROM Lin"));
        db().exec(QStringLiteral("DELETE FROM Hdr"));
        addHdr(QStringLiteral("A"), QStringLiteral("one"));
        addHdr(QStringLiteral("B"), QStringLiteral("two"));
        addLin(QStringLiteral("A"), 1);
        Dataset ds(db(), hdrTable());
        // seen stays 0 when no error handler runs, which the cases aborted by an event expect.
        int seen = 0;
        // Shared by post and delete errors; throwing Abort here replaces the EngineError that act
        // would otherwise throw, as the no-abort case shows.
        auto onError = [&seen, &c](Dataset&, EngineError const& e) {
            seen = e.code();
            if (c.handlerAborts)
                throw Abort{};
        };
        ds.events.onPostError.add(onError);
        ds.events.onDeleteError.add(onError);
        ds.open();
        c.prepare(ds);
        if (c.handlerAborts)
            EXPECT_THROW(c.act(ds), Abort);
        else
            EXPECT_THROW(c.act(ds), EngineError);
        EXPECT_EQ(seen, c.errorCode);
        EXPECT_EQ(ds.state(), c.state);
        EXPECT_EQ(str(ds.asString(u"H_Name")), c.hName);
        EXPECT_EQ(rows(QStringLiteral("Hdr")), c.hdrRows);
        EXPECT_EQ(rows(QStringLiteral("Hdr"), QStringLiteral("H_Name = 'one'")), 1) << "stored row untouched";
        // A is the current row after open, so it is the row an edit locks; only the aborted post
        // of an edit leaves that lock held.
        bool locked = db().locks().isLockedByMe(QStringLiteral("Hdr"), {QStringLiteral("A")});
        EXPECT_EQ(locked, c.state == DsState::Edit) << "only an edit still in progress holds its lock";
    }
}

TEST_P(DatasetTest, SecondConnectionMeetsTheRecordLock)
{
    addHdr(QStringLiteral("A"), QStringLiteral("one"));
    // A second Database on the same location sees the same rows, so theirs meets the lock that
    // mine takes on A.
    Database other(QStringLiteral("t2"), m_session);
    other.setLocation(location());
    other.open();
    Dataset mine(db(), hdrTable()), theirs(other, hdrTable());
    int seen = 0;
    // onEditError receives the code before the exception reaches the caller; the state check then
    // shows the refused edit left theirs in Browse.
    theirs.events.onEditError.add([&seen](Dataset&, EngineError const& e) { seen = e.code(); });
    mine.open();
    theirs.open();

    mine.edit();
    try {
        theirs.edit();
        ADD_FAILURE() << "edit of a locked row succeeded";
    } catch (EngineError const& e) {
        EXPECT_EQ(e.code(), ErrorCode::RecordLocked);
    }
    EXPECT_EQ(seen, ErrorCode::RecordLocked);
    EXPECT_EQ(theirs.state(), DsState::Browse);

    mine.setValue(u"H_Name", QStringLiteral("mine"));
    mine.post();   // releases the lock
    // The edit rereads the stored row, so theirs sees mine's posted name although it opened before
    // the change.
    theirs.edit();
    EXPECT_EQ(str(theirs.asString(u"H_Name")), "mine") << "an edit starts from the stored row";
    theirs.cancel();
}

// A row the dataset inserted in the open transaction is invisible to other connections, so its
// edit takes no row lock; every other row still does, and so does the same row once committed.
// The edit still starts from the stored row, as a rule after the insert left it.
TEST_P(DatasetTest, EditOfARowInsertedInTheOpenTransactionNeedsNoLock)
{
    addHdr(QStringLiteral("A"), QStringLiteral("old"));
    Dataset ds(db(), hdrTable());
    // The rule fires only on the post that stores B with name new, so later edits of B, whose name
    // is then rule, do not run it again.
    ds.events.afterPost.add([this](Dataset& d) {
        if (d.asString(u"H_No") == u"B" && d.asString(u"H_Name") == u"new")
            db().exec(QStringLiteral("UPDATE Hdr SET H_Name = 'rule' WHERE H_No = 'B'"), {}, Op::Update);
    });
    ds.open();
    // Returns whether the row was locked during its edit; every call also sets H_Total to 7 units
    // and expects the post to release the lock.
    auto lockedWhileEditing = [&](QString const& no) {
        EXPECT_TRUE(ds.locate({QStringLiteral("H_No")}, {no}));
        ds.edit();
        bool const locked = db().locks().isLockedByMe(QStringLiteral("Hdr"), {no});
        ds.setValue(u"H_Total", Money::fromUnits(7));
        ds.post();
        EXPECT_FALSE(db().locks().isLockedByMe(QStringLiteral("Hdr"), {no})) << str(no) << ": released by the post";
        return locked;
    };
    {
        // B exists only inside this transaction, so its first edit expects no lock, while A,
        // stored before the transaction began, still expects one.
        Transaction tx(db());
        ds.insert();
        ds.setValue(u"H_No", QStringLiteral("B"));
        ds.setValue(u"H_Name", QStringLiteral("new"));
        ds.post();
        EXPECT_FALSE(lockedWhileEditing(QStringLiteral("B")));
        EXPECT_EQ(str(ds.asString(u"H_Name")), "rule") << "the edit re-read what the rule wrote";
        EXPECT_TRUE(lockedWhileEditing(QStringLiteral("A"))) << "a row stored before the transaction";
        tx.commit();
    }
    {
        // Once committed, B expects a lock again, inside a new transaction and, below, outside any
        // transaction.
        Transaction tx(db());
        EXPECT_TRUE(lockedWhileEditing(QStringLiteral("B"))) << "committed, others can see it";
        tx.commit();
    }
    EXPECT_TRUE(lockedWhileEditing(QStringLiteral("B"))) << "outside a transaction";
    // Only B has both name rule and total 7: A also got total 7 but kept name old. The Money value
    // goes through the dialect so the comparison matches each engine's stored form.
    EXPECT_EQ(rows(QStringLiteral("Hdr"), QStringLiteral("H_Name = 'rule' AND H_Total = ?"),
                   {db().dialect().toDb(FieldType::Money, QVariant::fromValue(Money::fromUnits(7)))}),
              1);
}

TEST_P(DatasetTest, DetailFollowsItsMaster)
{
    addHdr(QStringLiteral("H1"));
    addHdr(QStringLiteral("H2"));
    addHdr(QStringLiteral("H3"));
    addLin(QStringLiteral("H1"), 1);
    addLin(QStringLiteral("H1"), 2);
    addLin(QStringLiteral("H2"), 3);

    Dataset hdr(db(), hdrTable()), lin(db(), linTable());
    // Set before open; the detail's H_No is matched to the master's H_No, and with the master
    // closed the detail shows nothing.
    lin.setMaster(&hdr, {QStringLiteral("H_No")}, {QStringLiteral("H_No")});
    lin.open();
    EXPECT_EQ(lin.recordCount(), 0) << "master closed";
    hdr.open();
    // Counts follow the lines added above: H1 has 2, H2 has 1, H3 has none.
    EXPECT_EQ(lin.recordCount(), 2);
    hdr.next();
    EXPECT_EQ(lin.recordCount(), 1);
    hdr.next();
    EXPECT_EQ(lin.recordCount(), 0);
    hdr.first();
    EXPECT_EQ(lin.recordCount(), 2);

    // A new line belongs to the master's row before any rule sees it.
    hdr.next();
    // The second next() above left H3; this moves back to H2, so the new line should carry H2
    // already inside onNewRecord.
    QString seenInNewRecord;
    lin.events.onNewRecord.add([&](Dataset& d) { seenInNewRecord = d.asString(u"H_No"); });
    lin.insert();
    EXPECT_EQ(str(seenInNewRecord), "H2");
    lin.post();
    EXPECT_EQ(lin.recordCount(), 2);
    EXPECT_EQ(rows(QStringLiteral("Lin"), QStringLiteral("H_No = 'H2'")), 2);

    hdr.insert();
    EXPECT_EQ(lin.recordCount(), 0) << "a header being inserted has no lines";
    // Cancelling the insert returns the master to H2, whose two lines come back.
    hdr.cancel();
    EXPECT_EQ(lin.recordCount(), 2);

    // A key change goes through the stored link to the lines, and the detail follows.
    hdr.first();
    // H1 becomes H9; the detail, reread through the link, shows both former H1 lines now under H9.
    hdr.edit();
    hdr.setValue(u"H_No", QStringLiteral("H9"));
    hdr.post();
    EXPECT_EQ(str(hdr.asString(u"H_No")), "H9");
    EXPECT_EQ(column(lin, QStringLiteral("H_No")), (std::vector<std::string>{"H9", "H9"}));

    // A line edit that first posts its header stays on the line it started on.
    lin.events.beforeEdit.add([&hdr](Dataset&) {
        if (hdr.state() != DsState::Browse)
            hdr.post();
    });
    // The last line is recNo 1 of H9's two; the handler posts the header first, and the test
    // expects the line edit to stay on that same line.
    lin.last();
    qint64 count = lin.asInt(u"L_Count");
    hdr.edit();
    hdr.setValue(u"H_Name", QStringLiteral("hdr"));
    lin.edit();
    EXPECT_EQ(hdr.state(), DsState::Browse);
    EXPECT_EQ(lin.recNo(), 1);
    EXPECT_EQ(lin.asInt(u"L_Count"), count);
    lin.cancel();

    hdr.close();
    EXPECT_EQ(lin.recordCount(), 0);
}

// A detail re-reads only the row it wrote and puts it where the index orders it; a row that
// leaves the master goes; a refresh reads the same rows in the same order.
TEST_P(DatasetTest, DetailPostPlacesTheWrittenRowInIndexOrder)
{
    addHdr(QStringLiteral("H1"));
    addHdr(QStringLiteral("H2"));
    addLin(QStringLiteral("H1"), 1, QStringLiteral("b"));
    addLin(QStringLiteral("H1"), 2, QStringLiteral("d"));
    Dataset hdr(db(), hdrTable()), lin(db(), linTable());
    // Lines are ordered by L_Acc instead of the key, so each post must place the written row by
    // that field.
    lin.setIndexFields({QStringLiteral("L_Acc")});
    lin.setMaster(&hdr, {QStringLiteral("H_No")}, {QStringLiteral("H_No")});
    hdr.open();
    lin.open();

    struct Step {
        char const* name;
        std::function<void()> write;
        std::string current;   // the written row's L_Acc, where the cursor stays
        int recNo;
        std::vector<std::string> order;
    } const steps[] = {
        {"insert between", [&] { lin.insert(); lin.setValue(u"L_Acc", QStringLiteral("c")); }, "c", 1, {"b", "c", "d"}},
        {"edit moves it last", [&] { lin.first(); lin.edit(); lin.setValue(u"L_Acc", QStringLiteral("e")); }, "e", 2, {"c", "d", "e"}},
        {"insert first", [&] { lin.insert(); lin.setValue(u"L_Acc", QStringLiteral("a")); }, "a", 0, {"a", "c", "d", "e"}},
        {"moved to another header", [&] { lin.last(); lin.edit(); lin.setValue(u"H_No", QStringLiteral("H2")); }, "d", 2, {"a", "c", "d"}},
    };
    // Each step: b edited to e moves from recNo 0 to 2; moving e to H2 takes it out of H1's lines
    // and leaves the cursor on d at recNo 2. refresh() must read the same order, so placing the
    // row after a post agrees with a full reread.
    for (auto const& step : steps) {
        SCOPED_TRACE(step.name);
        step.write();
        lin.post();
        EXPECT_EQ(lin.recNo(), step.recNo);
        EXPECT_EQ(str(lin.asString(u"L_Acc")), step.current);
        EXPECT_EQ(column(lin, QStringLiteral("L_Acc")), step.order);
        lin.refresh();
        EXPECT_EQ(column(lin, QStringLiteral("L_Acc")), step.order);
    }
    // Only the moved row belongs to H2.
    EXPECT_EQ(rows(QStringLiteral("Lin"), QStringLiteral("H_No = 'H2'")), 1);
}

TEST_P(DatasetTest, LocateMatchesCaseInsensitivelyAndByPrefix)
{
    addAcc(QStringLiteral("1"), QStringLiteral("Cash"), QStringLiteral("A"));
    addAcc(QStringLiteral("2"), QStringLiteral("cashier"), QStringLiteral("B"));
    addAcc(QStringLiteral("3"), QStringLiteral("حساب الصندوق"), QStringLiteral("A"));
    addAcc(QStringLiteral("4"), QStringLiteral("حساب البنك"), QStringLiteral("B"));
    addAcc(QStringLiteral("5"), QStringLiteral("Bank"), QStringLiteral("A"));
    Dataset ds(db(), accTable());
    ds.open();

    struct Case {
        QStringList fields;
        QVariantList values;
        // The cases show the two flags as case-insensitive and prefix: cash finds Cash only with
        // the first set, and Cas finds nothing with neither set.
        LocateOptions options;
        char const* found;   // Acc_No, or nullptr: not found and the cursor stays
    };
    // Field names match regardless of case, as acc_na and ACC_KIND show.
    const QStringList na{QStringLiteral("Acc_Na")}, naKind{QStringLiteral("acc_na"), QStringLiteral("ACC_KIND")};
    const Case cases[] = {
        {na, {QStringLiteral("cash")}, {}, nullptr},
        {na, {QStringLiteral("cash")}, {true, false}, "1"},
        {na, {QStringLiteral("CASH")}, {true, true}, "1"},
        {na, {QStringLiteral("Cas")}, {false, false}, nullptr},
        {na, {QStringLiteral("حساب")}, {false, true}, "3"},
        {na, {QStringLiteral("حساب")}, {}, nullptr},
        {naKind, {QStringLiteral("حساب"), QStringLiteral("B")}, {false, true}, "4"},
        {naKind, {QStringLiteral("cash"), QStringLiteral("B")}, {true, true}, "2"},
        {naKind, {QStringLiteral("cash"), QStringLiteral("C")}, {true, true}, nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(str(c.values.first().toString()));
        // Each case starts on recNo 4 (Acc_No 5, Bank), so a failed locate must leave the cursor
        // there; a match is the first in key order, so the prefix shared by 3 and 4 finds 3.
        ds.setRecNo(4);
        bool found = ds.locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.found != nullptr);
        EXPECT_EQ(str(ds.asString(u"Acc_No")), c.found ? c.found : "5");
    }

    // Searches on the case-insensitive name index; lookup does not move.
    ds.setIndexName(QStringLiteral("Na"));
    // findKey needs the whole key but ignores case on Na: BANK finds Bank, Ban finds nothing.
    EXPECT_TRUE(ds.findKey({QStringLiteral("BANK")}));
    EXPECT_EQ(str(ds.asString(u"Acc_No")), "5");
    EXPECT_FALSE(ds.findKey({QStringLiteral("Ban")}));
    // findNearest lands on the first key not below the value; no Latin name sorts after cashiers,
    // so the second call lands on the first Arabic name in Na order.
    ds.findNearest({QStringLiteral("cash")});
    EXPECT_EQ(str(ds.asString(u"Acc_No")), "1");
    ds.findNearest({QStringLiteral("cashiers")});
    EXPECT_EQ(str(ds.asString(u"Acc_No")), "4");   // "حساب البنك" sorts before "حساب الصندوق"
    // lookup returns the field of the matching row, or an invalid QVariant for no match, without
    // moving the cursor.
    int at = ds.recNo();
    EXPECT_EQ(ds.lookup({QStringLiteral("Acc_No")}, {QStringLiteral("4")}, QStringLiteral("Acc_Na")).toString(),
              QStringLiteral("حساب البنك"));
    EXPECT_FALSE(ds.lookup({QStringLiteral("Acc_No")}, {QStringLiteral("9")}, QStringLiteral("Acc_Na")).isValid());
    EXPECT_EQ(ds.recNo(), at);
}

TEST_P(DatasetTest, CalculatedAndLookupFields)
{
    addAcc(QStringLiteral("100"), QStringLiteral("Cash"));
    addAcc(QStringLiteral("200"), QStringLiteral("Bank"));
    addHdr(QStringLiteral("H1"));
    addLin(QStringLiteral("H1"), 1, QStringLiteral("100"), 15000);
    addLin(QStringLiteral("H1"), 2, QStringLiteral("999"), 20000);

    Dataset acc(db(), accTable()), lin(db(), linTable());
    // AccName takes Acc_Na from the acc row whose Acc_No equals this row's L_Acc; acc is opened
    // before lin.
    lin.addLookupField(QStringLiteral("AccName"), acc, QStringLiteral("Acc_No"), QStringLiteral("Acc_Na"),
                       QStringLiteral("L_Acc"));
    // Raw 15000 is 1.5 units, so Twice gives 3; 20000 gives 4, and the edited 0.25 gives 0.5.
    lin.addCalcField(QStringLiteral("Twice"), [](Dataset const& d) {
        Money m = d.asMoney(u"L_Amount");
        return QVariant::fromValue(m + m);
    });
    acc.open();
    lin.open();

    EXPECT_TRUE(lin.hasField(u"accname"));
    // The four stored fields come first, then the computed ones in the order they were added.
    EXPECT_EQ(lin.fieldNames().mid(4), (QStringList{QStringLiteral("AccName"), QStringLiteral("Twice")}));
    EXPECT_EQ(lin.asString(u"AccName"), QStringLiteral("Cash"));
    EXPECT_EQ(lin.asMoney(u"Twice"), Money::fromUnits(3));
    lin.next();
    // L_Acc 999 matches no account, so the lookup is null rather than an empty string.
    EXPECT_TRUE(lin.isNull(u"AccName")) << "no such account";
    EXPECT_EQ(lin.asMoney(u"Twice"), Money::fromUnits(4));

    lin.edit();
    lin.setValue(u"L_Acc", QStringLiteral("200"));
    lin.setValue(u"L_Amount", QStringLiteral("0.25"));
    EXPECT_EQ(lin.asString(u"AccName"), QStringLiteral("Bank")) << "computed from the row being edited";
    EXPECT_EQ(lin.asMoney(u"Twice"), *Money::parse(u"0.5"));
    // Writing either computed field is refused with the General code.
    for (auto f : {u"AccName", u"Twice"}) {
        try {
            lin.setValue(f, 1);
            ADD_FAILURE() << "a computed field accepted a value";
        } catch (EngineError const& e) {
            EXPECT_EQ(e.code(), ErrorCode::General);
        }
    }
    lin.cancel();
    // A calculated field can be searched like a stored one.
    EXPECT_TRUE(lin.locate({QStringLiteral("AccName")}, {QStringLiteral("cash")}, {true, false}));
    EXPECT_EQ(lin.asInt(u"L_Count"), 1);
}

TEST_P(DatasetTest, TextIsCutToItsDeclaredSize)
{
    struct Case { char const* in; char const* kept; };
    const Case cases[] = {
        {"الصندوق", "الصند"},
        {"Cashbox", "Cashb"},
        {"abc", "abc"},
    };
    // H_Name is declared with size 5; the value is cut as soon as it is set, and the Arabic case
    // keeps 5 characters, not 5 bytes; the stored copy matches.
    Dataset ds(db(), hdrTable());
    ds.open();
    int n = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.in);
        // Each case inserts under its own number, since H_No is the key.
        QString no = QString::number(++n);
        ds.insert();
        ds.setValue(u"H_No", no);
        ds.setValue(u"H_Name", QString::fromUtf8(c.in));
        EXPECT_EQ(str(ds.asString(u"H_Name")), c.kept);
        ds.post();
        EXPECT_EQ(str(db().scalar(QStringLiteral("SELECT H_Name FROM Hdr WHERE H_No = ?"), {no}).toString()), c.kept);
    }
}

TEST_P(DatasetTest, AutoIncNumbersAcrossTheWholeTable)
{
    addHdr(QStringLiteral("H1"));
    addHdr(QStringLiteral("H2"));
    Dataset hdr(db(), hdrTable()), lin(db(), linTable());
    lin.setMaster(&hdr, {QStringLiteral("H_No")}, {QStringLiteral("H_No")});
    hdr.open();
    lin.open();

    // An invalid count leaves L_Count to the dataset; a given one is kept.
    auto addLine = [&](QVariant count) {
        lin.append();
        if (count.isValid())
            lin.setValue(u"L_Count", count);
        lin.post();
        return lin.asInt(u"L_Count");
    };
    EXPECT_EQ(addLine({}), 1);
    EXPECT_EQ(addLine({}), 2);
    hdr.next();
    EXPECT_EQ(addLine({}), 3) << "numbered over every header, not per header";
    EXPECT_EQ(addLine(10), 10);
    EXPECT_EQ(addLine({}), 11);
    EXPECT_EQ(lin.recordCount(), 3);
}

// Bulk work: the rules still run on every row, numbers count on from the table's highest
// (read once per transaction), and the rows reach the table as they were posted.
TEST_P(DatasetTest, BatchedInsertsRunTheRulesAndNumberOn)
{
    addHdr(QStringLiteral("H1"));
    addLin(QStringLiteral("H1"), 5);
    Dataset hdr(db(), hdrTable()), lin(db(), linTable());
    lin.setMaster(&hdr, {QStringLiteral("H_No")}, {QStringLiteral("H_No")});
    // The rule refuses negative amounts with Abort and otherwise overwrites L_Acc, so every stored
    // line must carry ruled.
    lin.events.beforePost.add([](Dataset& l) {
        if (l.asMoney(u"L_Amount") < Money())
            throw Abort{};
        l.setValue(u"L_Acc", QStringLiteral("ruled"));
    });
    for (Dataset* ds : {&hdr, &lin}) {
        // Filter 1 = 0 opens both datasets with no rows, before batching is turned on.
        ds->setFilter(QStringLiteral("1 = 0"));
        ds->open();
        ds->setBatchedInserts(true);
    }
    auto addLine = [&](qlonglong amountRaw) {
        lin.append();
        lin.setValue(u"L_Amount", Money::fromRaw(amountRaw));
        lin.post();
        return lin.asInt(u"L_Count");
    };
    {
        Transaction tx(db());
        hdr.append();
        hdr.setValue(u"H_No", QStringLiteral("H9"));
        hdr.post();
        EXPECT_EQ(str(hdr.asString(u"H_No")), "H9") << "the written row is the current one";
        EXPECT_EQ(addLine(100), 6);
        EXPECT_EQ(addLine(200), 7);
        // Raw -1 is below zero, so the rule aborts; cancel drops the refused row and the next line
        // still gets 8.
        EXPECT_THROW(addLine(-1), Abort);
        lin.cancel();
        EXPECT_EQ(addLine(300), 8) << "a refused row takes no number";
        // Checked before the commit, while the inserts are still queued and the dataset is
        // expected to show a single row.
        EXPECT_EQ(lin.recordCount(), 1);
        EXPECT_TRUE(db().hasQueuedInserts());
        tx.commit();
    }
    // Three lines of 100, 200 and 300 raw reach H9, summing to 600, each with the rule's L_Acc.
    EXPECT_EQ(rows(QStringLiteral("Lin"), QStringLiteral("H_No = 'H9' AND L_Acc = 'ruled'")), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(L_Amount) FROM Lin WHERE H_No = 'H9'")).toLongLong(), 600);
    {
        Transaction tx(db());
        EXPECT_EQ(addLine(1), 9) << "the next transaction reads the highest number again";
        tx.commit();
    }
    // One original line, three from the first transaction and one from the second.
    EXPECT_EQ(rows(QStringLiteral("Lin")), 5);
}

// Two workstations numbering lines at once: the second waits for the first's transaction
// instead of reading the same highest number (on the server both rows would be accepted, the
// key being the header and the number).
TEST_P(DatasetTest, ConcurrentInsertsNeverShareANumber)
{
    addHdr(QStringLiteral("H1"));
    addHdr(QStringLiteral("H2"));
    // Opens its own Dataset per call on the given connection, filtered to one header by a named
    // parameter, and returns the number the post gave.
    auto addLine = [](Database& on, QString const& hdrNo) {
        Dataset lin(on, linTable());
        lin.setFilter(QStringLiteral("H_No = :h"), {{QStringLiteral("h"), hdrNo}});
        lin.open();
        lin.append();
        lin.setValue(u"H_No", hdrNo);
        lin.post();
        return lin.asInt(u"L_Count");
    };
    int theirs = 0;
    std::string theirError;
    std::unique_ptr<QThread> other;
    {
        Transaction tx(db());
        int const mine = addLine(db(), QStringLiteral("H1"));
        // The worker builds its own connection and catches exceptions into theirError, so the main
        // thread can check them after wait().
        other.reset(QThread::create([&] {
            try {
                Database second(QStringLiteral("t2"), m_session);
                second.setLocation(location());
                second.open();
                theirs = addLine(second, QStringLiteral("H2"));
            } catch (std::exception const& e) {
                theirError = e.what();
            }
        }));
        other->start();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));   // the other reads while this is open
        EXPECT_EQ(mine, 1);
        tx.commit();
    }
    other->wait();
    ASSERT_EQ(theirError, "");
    // The other connection waited for this commit and then read 1 as the highest, so it took 2
    // even under another header.
    EXPECT_EQ(theirs, 2);
    // Only one row carries number 1.
    EXPECT_EQ(rows(QStringLiteral("Lin"), QStringLiteral("L_Count = 1")), 1);
}

// A new voucher shows the next number of its kind; saved unchanged it takes the next number at
// that moment, since another workstation may have saved the one shown meanwhile. A number typed
// over it is the user's: kept, and refused when taken.
TEST_P(DatasetTest, ProposedNumberIsTakenAgainWhenSaved)
{
    m_db->exec(QStringLiteral("INSERT INTO Vch VALUES (1, 'R', 'first'), (7, 'P', 'other kind')"));
    Dataset vch(db(), vchTable());
    // V_No is numbered within each V_Kind value.
    vch.setNumberedField(QStringLiteral("V_No"), {QStringLiteral("V_Kind")});
    vch.open();
    auto startNew = [&](char const* kind) {
        vch.insert();
        vch.setValue(u"V_Kind", QString::fromLatin1(kind));
        return vch.proposeNumber();
    };

    // A proposal is the kind's highest plus one: R holds 1, so 2; later P holds 7, so 8.
    EXPECT_EQ(startNew("R"), 2) << "numbered within its kind";
    // Another writer takes 2 and 3 before the post; the unchanged proposal is taken again, as 4.
    m_db->exec(QStringLiteral("INSERT INTO Vch VALUES (2, 'R', 'elsewhere'), (3, 'R', 'elsewhere')"));
    vch.post();
    EXPECT_EQ(vch.asInt(u"V_No"), 4) << "the shown number was taken meanwhile";
    EXPECT_EQ(rows(QStringLiteral("Vch"), QStringLiteral("V_Kind = 'R'")), 4);

    EXPECT_EQ(startNew("P"), 8);
    vch.setValue(u"V_No", 20);
    vch.post();
    EXPECT_EQ(vch.asInt(u"V_No"), 20) << "a typed number is kept";

    EXPECT_EQ(startNew("R"), 5);
    // Typing 3, already taken, makes it the user's number, so the post fails with a key violation
    // instead of renumbering.
    vch.setValue(u"V_No", 3);
    try {
        vch.post();
        ADD_FAILURE() << "a typed number that is taken went through";
    } catch (EngineError const& e) {
        EXPECT_EQ(e.code(), ErrorCode::KeyViolation) << str(e.message());
    }
    vch.cancel();

    EXPECT_THROW(vch.proposeNumber(), EngineError) << "no new row";
    Dataset plain(db(), hdrTable());
    plain.open();
    plain.insert();
    EXPECT_THROW(plain.proposeNumber(), EngineError) << "no numbered field";
}

// Two workstations saving a proposed number at once: the second waits for the first's
// transaction (a posting holds it while it writes) and takes the number after it.
TEST_P(DatasetTest, ProposedNumbersOfTwoWorkstationsNeverClash)
{
    // Each call opens its own dataset on the given connection and saves one R voucher with a
    // proposed number.
    auto save = [](Database& on, QString const& rem) {
        Dataset vch(on, vchTable());
        vch.setNumberedField(QStringLiteral("V_No"), {QStringLiteral("V_Kind")});
        vch.setFilter(QStringLiteral("V_Kind = 'R'"));
        vch.open();
        vch.insert();
        vch.setValue(u"V_Kind", QStringLiteral("R"));
        vch.setValue(u"V_Rem", rem);
        vch.proposeNumber();
        vch.post();
        return vch.asInt(u"V_No");
    };
    qint64 theirs = 0;
    std::string theirError;
    std::unique_ptr<QThread> other;
    {
        // The first save runs inside an open transaction, and the other thread starts while it is
        // still open.
        Transaction tx(db());
        EXPECT_EQ(save(db(), QStringLiteral("mine")), 1);
        other.reset(QThread::create([&] {
            try {
                Database second(QStringLiteral("t2"), m_session);
                second.setLocation(location());
                second.open();
                theirs = save(second, QStringLiteral("theirs"));
            } catch (std::exception const& e) {
                theirError = e.what();
            }
        }));
        other->start();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));   // the other proposes 1 while this is open
        tx.commit();
    }
    other->wait();
    ASSERT_EQ(theirError, "");
    // The other thread proposed 1 but, after waiting for the commit, saved as 2.
    EXPECT_EQ(theirs, 2);
    EXPECT_EQ(str(db().scalar(QStringLiteral("SELECT V_Rem FROM Vch WHERE V_No = 2")).toString()), "theirs");
}

TEST_P(DatasetTest, MoneyIsStoredExactly)
{
    // raw counts ten-thousandths of a unit: 7 becomes 70000, -0.0001 becomes -1, the double 0.1 +
    // 0.2 must store exactly 3000, and group separators in text are accepted.
    struct Case { QVariant in; std::int64_t raw; };
    const Case cases[] = {
        {QVariant::fromValue(Money::fromRaw(1)), 1},
        {0.1 + 0.2, 3000},
        {QStringLiteral("1,234,567.8912"), 12345678912},
        {QStringLiteral("\u0661\u0662\u066B\u0665"), 125000},
        {7, 70000},
        {QStringLiteral("-0.0001"), -1},
        {QVariant::fromValue(Money::max()), Money::MaxRaw},   // the largest amount a field stores
    };
    addHdr(QStringLiteral("H"));
    {
        // Written through one dataset and read through a new one, so the values come from storage
        // rather than the edit buffer.
        Dataset lin(db(), linTable());
        lin.open();
        for (auto const& c : cases) {
            lin.insert();
            lin.setValue(u"H_No", QStringLiteral("H"));
            lin.setValue(u"L_Amount", c.in);
            lin.post();
        }
    }
    Dataset lin(db(), linTable());
    lin.open();
    // Rows come back in key order, which is case order because every line has H_No H and L_Count
    // was given in insert order.
    ASSERT_EQ(lin.recordCount(), int(std::size(cases)));
    for (auto const& c : cases) {
        SCOPED_TRACE(str(c.in.toString()));
        EXPECT_EQ(lin.value(u"L_Amount").value<Money>().raw(), c.raw);
        lin.next();
    }

    // A declared Money default is in raw units.
    Dataset hdr(db(), hdrTable());
    hdr.open();
    hdr.insert();
    // Default raw 12500 reads back as 1.25.
    EXPECT_EQ(hdr.asMoney(u"H_Total"), *Money::parse(u"1.25"));
    EXPECT_FALSE(hdr.asBool(u"H_Post"));
    hdr.cancel();
}

TEST_P(DatasetTest, FilterAndRangeAreAppliedInSql)
{
    const char* dates[] = {"2024-01-10", "2024-02-01", "2024-02-15", "2024-03-01"};
    // Totals are 1 to 4 units in raw form, and the dates run from January to March.
    for (int i = 0; i < 4; ++i)
        addHdr(QString::number(i + 1), QStringLiteral("n%1").arg(i), (i + 1) * 10000, QString::fromLatin1(dates[i]));

    Dataset ds(db(), hdrTable());
    // Parameter names match regardless of case (Until is bound by until), and the quoted ':min'
    // stays literal text; at least 2 units and before 1 March leaves headers 2 and 3.
    ds.setFilter(QStringLiteral("H_Total >= :min AND H_Name <> ':min' AND H_Date < :Until"),
                 {{QStringLiteral("min"), QVariant::fromValue(Money::fromUnits(2))},
                  {QStringLiteral("until"), QDate(2024, 3, 1)}});
    ds.open();
    EXPECT_EQ(column(ds, QStringLiteral("H_No")), (std::vector<std::string>{"2", "3"}));

    ds.setFilter({});
    ds.setIndexFields({QStringLiteral("H_Date")});
    // With the filter cleared and H_Date as index, setRange keeps both end dates, so 1 March is
    // included.
    ds.setRange({QDate(2024, 2, 1)}, {QDate(2024, 3, 1)});
    EXPECT_EQ(column(ds, QStringLiteral("H_Date")), (std::vector<std::string>{"2024-02-01", "2024-02-15", "2024-03-01"}));
    // column() left the cursor on the last row.
    EXPECT_EQ(ds.asDate(u"H_Date"), QDate(2024, 3, 1));

    // A range over two fields bounds them together, in index order.
    for (int i = 1; i <= 3; ++i)
        addLin(QStringLiteral("1"), i);
    addLin(QStringLiteral("2"), 4);
    addLin(QStringLiteral("3"), 5);
    Dataset lin(db(), linTable());
    // The bounds compare the pair (H_No, L_Count), not each field alone: (1,1) lies below (1,2)
    // and (3,5) above (2,4).
    lin.setRange({QStringLiteral("1"), 2}, {QStringLiteral("2"), 4});
    lin.open();
    EXPECT_EQ(column(lin, QStringLiteral("L_Count")), (std::vector<std::string>{"2", "3", "4"}));
}

TEST_P(DatasetTest, IndexDecidesTheOrder)
{
    addAcc(QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("b"));
    addAcc(QStringLiteral("2"), QStringLiteral("C"), QStringLiteral("C"));
    addAcc(QStringLiteral("3"), QStringLiteral("a"), QStringLiteral("a"));
    addAcc(QStringLiteral("4"), QStringLiteral("a"), QStringLiteral("a"));
    struct Case {
        std::function<void(Dataset&)> set;
        std::vector<std::string> order;
    };
    // Na orders regardless of case, with equal names in key order (3 before 4); Acc_Kind has no
    // index and compares exactly, so upper-case C sorts before a.
    const Case cases[] = {
        {[](Dataset& d) { d.setIndexName({}); }, {"1", "2", "3", "4"}},
        {[](Dataset& d) { d.setIndexName(QStringLiteral("na")); }, {"3", "4", "1", "2"}},
        {[](Dataset& d) { d.setIndexFields({QStringLiteral("Acc_Na")}); }, {"3", "4", "1", "2"}},
        {[](Dataset& d) { d.setIndexFields({QStringLiteral("Acc_Kind")}); }, {"2", "3", "4", "1"}},   // no index: exact order
    };
    Dataset ds(db(), accTable());
    ds.open();
    for (auto const& c : cases) {
        c.set(ds);
        EXPECT_EQ(column(ds, QStringLiteral("Acc_No")), c.order);
    }

    // Refresh stays on the same key while other rows appear around it.
    ds.setIndexName(QStringLiteral("Na"));
    ASSERT_TRUE(ds.locate({QStringLiteral("Acc_No")}, {QStringLiteral("1")}));
    // With A0 added, Na order becomes 3, 4, 0, 1, 2, so refresh keeps Acc_No 1, now at recNo 3 of
    // 5.
    addAcc(QStringLiteral("0"), QStringLiteral("A0"));
    ds.refresh();
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(str(ds.asString(u"Acc_No")), "1");
    EXPECT_EQ(ds.recNo(), 3);
}

TEST_P(DatasetTest, NavigationStopsAtTheEnds)
{
    Dataset ds(db(), hdrTable());
    ds.open();
    // On an empty table first() fails, both ends are set and recNo is -1.
    EXPECT_FALSE(ds.first());
    EXPECT_TRUE(ds.eof() && ds.bof());
    EXPECT_EQ(ds.recNo(), -1);
    ds.close();

    for (auto n : {"A", "B", "C"})
        addHdr(QString::fromLatin1(n));
    ds.open();
    // After open the cursor is on the first row with bof set.
    EXPECT_TRUE(ds.bof());
    EXPECT_TRUE(ds.next());
    EXPECT_TRUE(ds.next());
    EXPECT_FALSE(ds.eof());
    // next() past C fails and sets eof without leaving row 2.
    EXPECT_FALSE(ds.next());
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_TRUE(ds.prior());
    EXPECT_FALSE(ds.eof());
    // moveBy(-5) from row 1 stops at row 0, returns false and sets bof.
    EXPECT_FALSE(ds.moveBy(-5));
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 0);

    // Moving posts a pending edit; when that post fails the move does not happen.
    ds.edit();
    // Blanking the required key makes the post that next() attempts fail, so the edit and row 0
    // remain.
    ds.setValue(u"H_No", QString());
    EXPECT_THROW(ds.next(), EngineError);
    EXPECT_EQ(ds.state(), DsState::Edit);
    EXPECT_EQ(ds.recNo(), 0);
    ds.setValue(u"H_No", QStringLiteral("A2"));
    EXPECT_TRUE(ds.next());
    EXPECT_EQ(ds.state(), DsState::Browse);
    EXPECT_EQ(rows(QStringLiteral("Hdr"), QStringLiteral("H_No = 'A2'")), 1);
}

TEST_P(DatasetTest, RefusesWritesItMayNotMake)
{
    addHdr(QStringLiteral("A"));
    Dataset ds(db(), hdrTable()), locked(db(), hdrTable());
    // A dataset built from SQL text is expected to refuse writes with ReadOnly, as the query case
    // shows.
    Dataset query(db(), QStringLiteral("SELECT * FROM Hdr"));
    locked.setReadOnly(true);
    for (Dataset* d : {&ds, &locked, &query})
        d->open();
    struct Case {
        char const* name;
        std::function<void()> act;
        int code;
    };
    const Case cases[] = {
        {"set in browse", [&] { ds.setValue(u"H_Name", QStringLiteral("x")); }, ErrorCode::General},
        {"unknown field", [&] { ds.value(u"Nope"); }, ErrorCode::General},
        {"read-only dataset", [&] { locked.edit(); }, ErrorCode::ReadOnly},
        {"read-only insert", [&] { locked.insert(); }, ErrorCode::ReadOnly},
        {"query result", [&] { query.remove(); }, ErrorCode::ReadOnly},
        {"amount that is no number", [&] { ds.edit(); ds.setValue(u"H_Total", QStringLiteral("12x")); }, ErrorCode::General},
    };
    // Each case must throw EngineError with its code; nothing reaches storage, so Hdr still holds
    // one row.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.act();
            ADD_FAILURE() << "accepted";
        } catch (EngineError const& e) {
            EXPECT_EQ(e.code(), c.code);
        }
    }
    EXPECT_EQ(rows(QStringLiteral("Hdr")), 1);
}

TEST_P(DatasetTest, QueryWithNamedParameters)
{
    addHdr(QStringLiteral("H1"), QStringLiteral("x"), 0, QStringLiteral("2024-01-05"));
    addHdr(QStringLiteral("H2"), QStringLiteral("y"), 0, QStringLiteral("2024-02-05"));
    addLin(QStringLiteral("H1"), 1, {}, 10000);
    addLin(QStringLiteral("H2"), 2, {}, 20000);
    addLin(QStringLiteral("H2"), 3, {}, 5000);
    // h.H_No is renamed HNo; :notAParameter inside the SQL comment and ':x' inside quotes are not
    // parameters, leaving only :From.
    Dataset q(db(), QStringLiteral("SELECT h.H_No AS HNo, h.H_Date, SUM(l.L_Amount) AS Total "
                                   "FROM Hdr h JOIN Lin l ON l.H_No = h.H_No "
                                   "WHERE h.H_Date >= :From /* :notAParameter */ AND h.H_Name <> ':x' "
                                   "GROUP BY h.H_No, h.H_Date ORDER BY h.H_No"));
    EXPECT_THROW(q.open(), EngineError) << "parameter without a value";
    // Bound as from although the SQL writes :From.
    q.setParam(QStringLiteral("from"), QDate(2024, 2, 1));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    // Result columns are found regardless of case: hno, H_DATE, total.
    EXPECT_EQ(q.asString(u"hno"), QStringLiteral("H2"));
    EXPECT_EQ(q.asDate(u"H_DATE"), QDate(2024, 2, 5));
    EXPECT_EQ(q.asInt(u"total"), 25000);

    // Closed before the new value; opening again reruns the SQL from 1 January, so both headers
    // qualify.
    q.close();
    q.setParam(QStringLiteral("FROM"), QDate(2024, 1, 1));
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    // The filter works on the result column Total: H1's 10000 passes, H2's 25000 does not.
    q.setFilter(QStringLiteral("Total < :t"), {{QStringLiteral("t"), 20000}});
    EXPECT_EQ(column(q, QStringLiteral("HNo")), (std::vector<std::string>{"H1"}));
}

// Every test above runs once per engine that engines() lists, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, DatasetTest, orbalt::test::engines(), orbalt::test::engineName);
