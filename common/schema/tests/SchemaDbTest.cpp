// The definitions built into a real year database: links, defaults and field sizes hold.
#include "schema/Schema.h"

#include "db/Database.h"
#include "db/Dataset.h"
#include "db/Maintenance.h"

#include "TestEngines.h"

#include <QSqlQuery>

#include <QDate>
#include <QTemporaryDir>
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace orbalt;
using db::FieldType;

namespace {

// Each test runs once per engine name from the parameter and works on a freshly created year
// database holding every year table. session is declared before year because year is constructed
// with a reference to it.
struct YearDb : ::testing::TestWithParam<QString> {
    std::unique_ptr<orbalt::test::TestPlace> place;
    db::Session session;
    db::Database year{QStringLiteral("AccDB"), session};
    bool sqlite() const { return GetParam() == u"sqlite"; }

    void SetUp() override
    {
        // The TestPlace is made per test, so each test gets its own location and the databases do
        // not share rows.
        place = std::make_unique<orbalt::test::TestPlace>(GetParam());
        session.addPassword(QStringLiteral("owner"));
        year.setLocation(place->location(QStringLiteral("a12004")));
        year.create();
        year.createTables(schema::yearTables());
    }
};

// A value of the field's type; `variant` gives a second, different one.
QVariant sample(db::FieldDef const& f, int variant)
{
    // Text is "K" plus the variant, cut to the field size: variant 2 gives "K2". Dates use the
    // variant as the month, so variant 3 gives 2004-03-01 and only 1 to 12 are valid. Logical
    // gives variant % 2, and every other type gives the variant itself.
    switch (f.type) {
    case FieldType::Text:
        return QStringLiteral("K%1").arg(variant).left(f.size);
    case FieldType::Date:
    case FieldType::Timestamp:
        return QDate(2004, variant, 1).toString(Qt::ISODate);
    case FieldType::Logical:
        return variant % 2;
    default:
        return variant;
    }
}

// INSERT of a row holding sample values in the key and required fields, with `fixed` values.
void insertRow(db::Database& d, db::TableDef const& t, QVariantMap const& fixed, int variant)
{
    QStringList cols, marks;
    QVariantList values;
    // Only key fields, required fields and fields named in fixed are written, so every other
    // column takes the engine's default. A fixed value overrides the sample for the same field.
    for (auto const& f : t.fields) {
        bool key = t.primaryKey.contains(f.name);
        if (!key && !f.required && !fixed.contains(f.name))
            continue;
        cols << d.quote(f.name);
        marks << QStringLiteral("?");
        values << fixed.value(f.name, sample(f, variant));
    }
    d.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(d.quote(t.name), cols.join(u','), marks.join(u',')),
           values, db::Op::Insert);
}

int codeOf(std::function<void()> f)
{
    // Returns the engine's error code, or 0 when f finishes. Exceptions other than EngineError
    // pass through.
    try {
        f();
    } catch (db::EngineError const& e) {
        return e.code();
    }
    return 0;
}

} // namespace

TEST_P(YearDb, EveryLinkCascadesKeyChangesAndRefusesOrphansAndDeletes)
{
    int links = 0;
    // For each linked table, a master row and a matching dependent row are built from variant 1
    // values. The link fields copy the master's samples position by position.
    for (auto const& t : schema::yearTables()) {
        if (!t.link)
            continue;
        ++links;
        SCOPED_TRACE(t.name.toStdString());
        auto const& master = schema::table(t.link->masterTable);
        insertRow(year, master, {}, 1);
        QVariantMap linked;
        for (int i = 0; i < t.link->fields.size(); ++i)
            linked[t.link->fields[i]] = sample(*master.field(t.link->masterFields[i]), 1);
        insertRow(year, t, linked, 1);

        // Renumbering the master carries into the dependant.
        auto const& keyField = *master.field(t.link->masterFields[0]);
        // Moves every master row's first link field to its variant-2 value. The dependent row must
        // now carry the same value.
        year.exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(year.quote(master.name), year.quote(keyField.name)),
                  {sample(keyField, 2)}, db::Op::Update);
        EXPECT_EQ(year.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                  .arg(year.quote(t.name), year.quote(t.link->fields[0])),
                              {sample(keyField, 2)}).toInt(), 1);

        EXPECT_EQ(codeOf([&] { year.exec(QStringLiteral("DELETE FROM %1").arg(year.quote(master.name)), {}, db::Op::Delete); }),
                  db::ErrorCode::DetailsExist);
        // Variant 3 values match no master row, so the insert must be refused with MasterMissing.
        QVariantMap orphan;
        for (int i = 0; i < t.link->fields.size(); ++i)
            orphan[t.link->fields[i]] = sample(*master.field(t.link->masterFields[i]), 3);
        EXPECT_EQ(codeOf([&] { insertRow(year, t, orphan, 3); }), db::ErrorCode::MasterMissing);

        // The dependent row goes first so the master delete can succeed. Both tables are then
        // empty for the next link that shares a master.
        year.exec(QStringLiteral("DELETE FROM %1").arg(year.quote(t.name)), {}, db::Op::Delete);
        year.exec(QStringLiteral("DELETE FROM %1").arg(year.quote(master.name)), {}, db::Op::Delete);
    }
    // Counts the tables carrying a link, so adding or removing one in the schema changes this
    // number.
    EXPECT_EQ(links, 5);   // DVoucher, GlTrData, RecTrData, Items, Parts
}

TEST_P(YearDb, DeclaredDefaultsFillNewRows)
{
    struct Case { const char* table; const char* field; QVariant expected; };
    const Case cases[] = {
        {"AccData", "Acc_D_C", QStringLiteral("Debit")},
        {"AccData", "Acc_Kind", QStringLiteral("Master")},
        {"AccData", "Acc_Bs", QStringLiteral("Balance Sheet")},
        {"AccData", "Acc_Print", QStringLiteral("True")},
        {"AccData", "Acc_PrBr", QStringLiteral("False")},
        {"AccData", "CostNo", 0},
        {"GlData", "Gl_Post", false},
        {"MVoucher", "Posted", false},
        {"RecData", "IsRec", QStringLiteral("True")},
        {"RecData", "Rec_Post", false},
        {"LendData", "Lend_Count", 1.0},
        {"Orders", "Kind", QStringLiteral("Stores")},
        {"Orders", "GlNo", 0.0},
        {"Items", "Kind", QStringLiteral("Stores")},
        {"MItems", "ListPrice", 0.0},
        {"Vendors", "Kind", QStringLiteral("Local")},
    };
    for (auto const& c : cases) {
        auto const& t = schema::table(QString::fromLatin1(c.table));
        // Through the engine's own DEFAULT: a row written by plain SQL.
        year.exec(QStringLiteral("DELETE FROM %1").arg(year.quote(t.name)), {}, db::Op::Delete);
        insertRow(year, t, {}, 1);
        db::Dataset ds(year, t);
        ds.open();
        ASSERT_EQ(ds.recordCount(), 1) << c.table;
        // Key fields such as IsRec or Kind were written with samples by insertRow, so only non-key
        // fields can show the engine default here.
        if (!t.primaryKey.contains(QString::fromLatin1(c.field)))   // key fields were written above
            EXPECT_EQ(ds.value(QString::fromLatin1(c.field)), c.expected) << c.table << "." << c.field;
        // Through a dataset: the new row shows the default before it is posted.
        ds.insert();
        EXPECT_EQ(ds.value(QString::fromLatin1(c.field)), c.expected) << c.table << "." << c.field << " on insert";
        ds.cancel();
    }
}

TEST_P(YearDb, TextIsCutToTheFieldSize)
{
    struct Case { QString typed; QString stored; };
    // Store_Name has size 15: "Central Warehouse No 1" keeps its first 15 characters, and "Short"
    // is stored as typed. The non-Latin case checks that the cut counts characters the same way.
    const Case cases[] = {
        {QStringLiteral("Central Warehouse No 1"), QStringLiteral("Central Warehou")},
        {QStringLiteral("المستودع المركزي الرئيسي"), QStringLiteral("المستودع المركز")},
        {QStringLiteral("Short"), QStringLiteral("Short")},
    };
    auto const& stores = schema::table(u"StoreData");
    db::Dataset ds(year, stores);
    ds.open();
    int no = 0;
    for (auto const& c : cases) {
        ds.insert();
        ds.setValue(u"Store_No", ++no);
        ds.setValue(u"Store_Name", c.typed);
        ds.post();
    }
    db::Dataset check(year, stores);
    check.open();
    ASSERT_EQ(check.recordCount(), int(std::size(cases)));
    for (auto const& c : cases) {
        ASSERT_TRUE(check.locate({QStringLiteral("Store_Name")}, {c.stored})) << c.stored.toStdString();
        // The stored length is the typed length capped at 15.
        EXPECT_EQ(check.asString(u"Store_Name").size(), std::min<qsizetype>(c.typed.size(), 15));
    }
}

namespace {

// Every table, index and constraint as the engine reports it.
std::string schemaSql(db::Database& d)
{
    QStringList out;
    // A fingerprint of the schema. SQLite lists its own catalogue rows; PostgreSQL lists indexes
    // and constraints of the current schema. Both are ordered by name, so two sound databases
    // compare equal.
    QSqlQuery q = d.exec(d.dialect().backend() == db::Backend::Sqlite
                             ? QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name")
                             : QStringLiteral("SELECT 'index', indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema() "
                                              "UNION ALL SELECT 'constraint', conname, pg_get_constraintdef(c.oid) FROM pg_constraint c "
                                              "JOIN pg_namespace n ON n.oid = c.connamespace WHERE n.nspname = current_schema() "
                                              "ORDER BY 2, 1"));
    while (q.next())
        out << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString();
    return out.join(u'\n').toStdString();
}

} // namespace

TEST_P(YearDb, RebuildRestoresIndexesAndLinksAndKeepsRows)
{
    auto const& mv = schema::table(u"MVoucher");
    auto const& dv = schema::table(u"DVoucher");
    insertRow(year, mv, {}, 1);
    insertRow(year, dv, {{QStringLiteral("VNo"), 1}, {QStringLiteral("VDate"), QStringLiteral("2004-01-01")}}, 1);
    // Taken after rows exist, so the comparison also covers a rebuild over data.
    std::string sound = schemaSql(year);

    // Damage: lost indexes.
    year.exec(QStringLiteral("DROP INDEX %1").arg(year.quote(u"MVoucher_VNo")));
    year.exec(QStringLiteral("DROP INDEX %1").arg(year.quote(u"DVoucher_voc")));
    ASSERT_NE(schemaSql(year), sound);

    EXPECT_TRUE(db::rebuild(year, schema::yearTables()).isEmpty());
    EXPECT_EQ(schemaSql(year), sound);
    // A second rebuild over a sound database must change nothing and also report nothing.
    EXPECT_TRUE(db::rebuild(year, schema::yearTables()).isEmpty());   // twice: the same result
    EXPECT_EQ(schemaSql(year), sound);

    EXPECT_EQ(year.scalar(QStringLiteral("SELECT count(*) FROM DVoucher")).toInt(), 1);
    // The rebuilt link must still refuse deleting a voucher that has lines. pack must keep that
    // voucher.
    EXPECT_EQ(codeOf([&] { year.exec(QStringLiteral("DELETE FROM MVoucher"), {}, db::Op::Delete); }),
              db::ErrorCode::DetailsExist);
    db::pack(year);
    EXPECT_EQ(year.scalar(QStringLiteral("SELECT count(*) FROM MVoucher")).toInt(), 1);
}

TEST_P(YearDb, RebuildRefusesOrphansInsteadOfHidingThem)
{
    auto const& gl = schema::table(u"GlData");
    auto const& lines = schema::table(u"GlTrData");
    insertRow(year, gl, {}, 1);
    insertRow(year, lines, {{QStringLiteral("Gl_No"), 1}}, 1);
    // A header lost behind the engine's back.
    year.exec(sqlite() ? QStringLiteral("PRAGMA foreign_keys=OFF") : QStringLiteral("SET session_replication_role = replica"));
    year.exec(QStringLiteral("DELETE FROM GlData"));
    year.exec(sqlite() ? QStringLiteral("PRAGMA foreign_keys=ON") : QStringLiteral("SET session_replication_role = DEFAULT"));
    EXPECT_EQ(codeOf([&] { db::rebuild(year, schema::yearTables()); }), db::ErrorCode::MasterMissing);
    EXPECT_EQ(year.scalar(QStringLiteral("SELECT count(*) FROM GlTrData")).toInt(), 1);   // nothing lost
}

// Instantiates every YearDb test once per engine that test::engines() yields, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, YearDb, orbalt::test::engines(), orbalt::test::engineName);
