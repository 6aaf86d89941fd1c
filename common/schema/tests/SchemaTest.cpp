/*
 * Checks the table definitions that schema exposes for the master and year databases. Consistency
 * tests walk every table of both databases and check fields, keys, indexes, links and declared
 * checks against each other. Validity tests pin each required flag, default and minimum to a table
 * and a 1-based field position, in both directions. The pass tests fix the two rebuild pass lists
 * and how the year tables and passTables are built from them. findTable is expected to resolve
 * names of either database without regard to case.
 */
#include "schema/Schema.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace orbalt;
using namespace Qt::StringLiterals;
using db::FieldDef;
using db::FieldType;
using db::TableDef;

namespace {

// Converts to std::string so gtest can print the text in failure messages.
std::string str(QString const& s) { return s.toStdString(); }

// Renders a variant as its type name and text, so a comparison catches a wrong type as well as a
// wrong value: QVariant(0.0) gives "double:0" while QVariant(0) gives "int:0".
std::string describe(QVariant const& v)
{
    // An invalid variant means no default; "none" cannot equal a typed rendering, since those
    // always hold a colon.
    if (!v.isValid())
        return "none";
    return std::string(v.typeName()) + ":" + str(v.toString());
}

// The two databases: names of tables and indexes must be unique inside each one.
struct Database {
    char const* name;
    // Refers to the list the schema function returns; allTables keeps pointers into these lists,
    // so those pointers are valid only while the lists live.
    QList<TableDef> const& tables;
};

std::vector<Database> databases()
{
    return {{"master", schema::masterTables()}, {"year", schema::yearTables()}};
}

// Flattens both databases, master tables first, so a check can run over every table whatever file
// holds it.
QList<TableDef const*> allTables()
{
    QList<TableDef const*> out;
    for (auto const& db : databases())
        for (auto const& t : db.tables)
            out.append(&t);
    return out;
}

bool isNumeric(FieldType t)
{
    // AutoInc is left out, so the minimum checks never accept an auto-increment field.
    return t == FieldType::Money || t == FieldType::Number || t == FieldType::Integer;
}

// Exact spelling, not just a case-insensitive match: the engine layer may quote identifiers.
void expectFieldsExist(TableDef const& t, QStringList const& names, char const* what)
{
    for (auto const& n : names) {
        auto const* f = t.field(n);
        // ASSERT_NE returns only from this helper, so the calling test goes on; the EXPECT_EQ then
        // fails when field() returned a field spelled differently from the requested name.
        ASSERT_NE(f, nullptr) << t.name.toStdString() << ": " << what << " names unknown field " << str(n);
        EXPECT_EQ(str(f->name), str(n)) << t.name.toStdString() << ": " << what << " misspells a field";
    }
}

// ---- consistency over every table -------------------------------------------------------------

TEST(SchemaConsistency, FieldsAreUniqueAndSized)
{
    // For every table: at least one field, no two field names equal once lowercased, and a size on
    // the sized text fields only.
    for (auto const* t : allTables()) {
        SCOPED_TRACE(str(t->name));
        ASSERT_FALSE(t->fields.isEmpty());
        QSet<QString> seen;
        for (auto const& f : t->fields) {
            EXPECT_FALSE(f.name.isEmpty());
            // Compared lowercased, so "Kind" and "KIND" in one table count as a duplicate.
            EXPECT_FALSE(seen.contains(f.name.toLower())) << "duplicate field " << str(f.name);
            seen.insert(f.name.toLower());
            // A saved report's texts are the one unbounded text (size 0: never cut).
            bool const reportText = t->name.endsWith(u"Rprts") && QStringList{"RSql", "RTbl", "RExp"}.contains(f.name);
            // Text fields need a positive size and all others size 0; the three report texts of a
            // table whose name ends in "Rprts" (SRprts as well as Rprts) take the else branch and
            // must have size 0.
            if (f.type == FieldType::Text && !reportText) {
                EXPECT_GT(f.size, 0) << str(f.name);
            } else {
                EXPECT_EQ(f.size, 0) << str(f.name) << " is not text but has a size";
            }
        }
    }
}

TEST(SchemaConsistency, PrimaryKeyLeadsTheFieldsInKeyOrder)
{
    // For key field i, fieldIndex must return i: a two-field key must be the table's first and
    // second fields, in that order.
    for (auto const* t : allTables()) {
        SCOPED_TRACE(str(t->name));
        ASSERT_FALSE(t->primaryKey.isEmpty());
        expectFieldsExist(*t, t->primaryKey, "primary key");
        for (int i = 0; i < t->primaryKey.size(); ++i)
            EXPECT_EQ(t->fieldIndex(t->primaryKey[i]), i) << "key field " << str(t->primaryKey[i]);
    }
}

TEST(SchemaConsistency, SecondaryIndexesNameExistingFields)
{
    // Index names are unique per table without case, and each index names at least one existing
    // field and repeats none.
    for (auto const* t : allTables()) {
        SCOPED_TRACE(str(t->name));
        QSet<QString> names;
        for (auto const& idx : t->indexes) {
            EXPECT_FALSE(idx.name.isEmpty());
            EXPECT_FALSE(names.contains(idx.name.toLower())) << "duplicate index " << str(idx.name);
            names.insert(idx.name.toLower());
            ASSERT_FALSE(idx.fields.isEmpty()) << str(idx.name);
            expectFieldsExist(*t, idx.fields, "index");
            // A set drops repeats, so a set smaller than the list means some field is listed
            // twice.
            EXPECT_EQ(QSet<QString>(idx.fields.begin(), idx.fields.end()).size(), idx.fields.size())
                << str(idx.name) << " repeats a field";
            // A plain one-field index carries its field's name; rebuild and reports look it up so.
            if (!idx.caseInsensitive && idx.fields.size() == 1) {
                EXPECT_EQ(idx.name.toLower(), idx.fields.first().toLower()) << str(idx.name);
            }
        }
    }
}

// Tables and indexes share one namespace per SQLite file, and names compare without case.
TEST(SchemaConsistency, PhysicalNamesDoNotCollideWithinADatabase)
{
    for (auto const& db : databases()) {
        SCOPED_TRACE(db.name);
        // Maps each lowercased name to what claimed it; tables are claimed before indexes, so a
        // clash between an index and a table reports the table side as "table".
        QHash<QString, QString> owner;
        auto claim = [&](QString const& name, QString const& by) {
            auto const key = name.toLower();
            EXPECT_FALSE(owner.contains(key))
                << str(name) << " used by " << str(by) << " and " << str(owner.value(key));
            owner.insert(key, by);
        };
        for (auto const& t : db.tables)
            claim(t.name, u"table"_s);
        for (auto const& t : db.tables)
            for (auto const& idx : t.indexes)
                claim(t.physicalIndexName(idx), t.name);
    }
}

TEST(SchemaConsistency, AutoIncrementFieldsSitInTheKeyAndCarryNoChecks)
{
    // Counts auto-increment fields over both databases, so adding or removing one fails the final
    // count even when it meets every other rule.
    int seen = 0;
    for (auto const* t : allTables()) {
        for (auto const& f : t->fields) {
            if (f.type != FieldType::AutoInc)
                continue;
            ++seen;
            SCOPED_TRACE(str(t->name + u'.' + f.name));
            // An AutoInc field must sit in the primary key and carry no required flag, default or
            // minimum.
            EXPECT_TRUE(t->primaryKey.contains(f.name));
            EXPECT_FALSE(f.required);
            EXPECT_FALSE(f.defaultValue.isValid());
            EXPECT_FALSE(f.minimum.has_value());
        }
    }
    EXPECT_EQ(seen, 3); // GL_Count, RecTr_Count, Counter
}

TEST(SchemaConsistency, LinksReferToTheMastersPrimaryKeyWithMatchingTypes)
{
    for (auto const& db : databases()) {
        for (auto const& t : db.tables) {
            if (!t.link)
                continue;
            auto const& link = *t.link;
            SCOPED_TRACE(str(t.name + u' ' + link.name));
            EXPECT_FALSE(link.name.isEmpty());
            expectFieldsExist(t, link.fields, "link");

            // The master is searched by exact name and only in the linked table's own database.
            TableDef const* master = nullptr;
            for (auto const& candidate : db.tables)
                if (candidate.name == link.masterTable)
                    master = &candidate;
            ASSERT_NE(master, nullptr) << "master " << str(link.masterTable) << " is not in the "
                                       << db.name << " database";
            // A table may not link to itself.
            EXPECT_NE(master, &t);
            // masterFields must be the master's whole primary key in order; then each dependent
            // field must match its key field pairwise in type and size.
            EXPECT_EQ(link.masterFields, master->primaryKey);
            ASSERT_EQ(link.fields.size(), link.masterFields.size());
            for (int i = 0; i < link.fields.size(); ++i) {
                auto const* dep = t.field(link.fields[i]);
                auto const* key = master->field(link.masterFields[i]);
                ASSERT_TRUE(dep && key);
                EXPECT_EQ(dep->type, key->type) << str(dep->name) << " vs " << str(key->name);
                // A cascaded key change must fit the dependent column uncut.
                EXPECT_EQ(dep->size, key->size) << str(dep->name) << " vs " << str(key->name);
            }
        }
    }
}

// The rebuild re-creates each pass on its own, so a linked table's master belongs to every pass
// that holds the dependent.
TEST(SchemaConsistency, EveryPassHoldingALinkedTableHoldsItsMaster)
{
    auto contains = [](QStringList const& pass, QString const& name) {
        return pass.contains(name, Qt::CaseInsensitive);
    };
    // Counts linked year tables; master tables must have no link, so every link lives in the year
    // database.
    int links = 0;
    for (auto const& t : schema::yearTables()) {
        if (!t.link)
            continue;
        ++links;
        // Passes that do not hold the dependent are not checked; names are compared without case.
        for (auto const* pass : {&schema::accountingPass(), &schema::stockPass()})
            if (contains(*pass, t.name)) {
                EXPECT_TRUE(contains(*pass, t.link->masterTable)) << str(t.name);
            }
    }
    EXPECT_EQ(links, 5);
    for (auto const& t : schema::masterTables())
        EXPECT_FALSE(t.link) << str(t.name);
}

TEST(SchemaConsistency, DeclaredChecksFitTheirFields)
{
    for (auto const* t : allTables()) {
        for (auto const& f : t->fields) {
            SCOPED_TRACE(str(t->name + u'.' + f.name));
            if (f.minimum) {
                // A minimum is allowed only on Money, Number or Integer fields.
                EXPECT_TRUE(isNumeric(f.type)) << "minimum on a non-numeric field";
            }
            if (!f.defaultValue.isValid())
                continue;
            // The default's typeId must match the field type exactly: a Money default must be
            // qlonglong, so QVariant(0), an int, fails there, and a double default passes only on
            // a Number field.
            auto const type = f.defaultValue.typeId();
            switch (f.type) {
            case FieldType::Text:
                ASSERT_EQ(type, QMetaType::QString);
                // Length against the declared size: a text field of size 0 fails any non-empty
                // default.
                EXPECT_LE(f.defaultValue.toString().size(), f.size) << "default is cut on write";
                break;
            case FieldType::Money: EXPECT_EQ(type, QMetaType::LongLong) << "money is raw units"; break;
            case FieldType::Integer: EXPECT_EQ(type, QMetaType::Int); break;
            case FieldType::Number: EXPECT_EQ(type, QMetaType::Double); break;
            case FieldType::Logical: EXPECT_EQ(type, QMetaType::Bool); break;
            case FieldType::AutoInc:
            case FieldType::Date:
            case FieldType::Timestamp: ADD_FAILURE() << "default on a field that cannot have one"; break;
            }
            if (f.minimum && isNumeric(f.type)) {
                // Compared as doubles and equality passes, as with LendData's Lend_Count, default
                // 1.0 and minimum 1.0.
                EXPECT_GE(f.defaultValue.toDouble(), *f.minimum) << "default violates the minimum";
            }
        }
    }
}

// ---- validity checks, by physical position -----------------------------------------------------

struct Check {
    // One expected check: table name, 1-based field position and the field's name there, plus the
    // required flag, default and minimum it must carry; omitted members mean none.
    char const* table;
    int position; // 1-based, physical order
    char const* field;
    bool required = false;
    QVariant defaultValue = {};
    std::optional<double> minimum = {};
};

std::vector<Check> const& expectedChecks()
{
    // These locals are read only when the static list is built on the first call; noDefault is
    // invalid and describes as "none".
    QVariant const noDefault;
    QVariant const zero(0.0);
    QVariant const no(false);
    // Each default's variant type counts through describe: qlonglong(0) for CBal, int 0 for
    // CostNo, a double zero for the Orders and MItems amounts, and QString for the "True"/"False"
    // texts.
    static std::vector<Check> const checks{
        {"AccData", 3, "Acc_D_C", false, u"Debit"_s},
        {"AccData", 4, "Acc_Kind", false, u"Master"_s},
        {"AccData", 10, "Acc_Bs", false, u"Balance Sheet"_s},
        {"AccData", 11, "Acc_Print", false, u"True"_s},
        {"AccData", 12, "CBal", false, qlonglong(0)},
        {"AccData", 13, "CostNo", false, 0},
        {"AccData", 14, "Acc_PrBr", false, u"False"_s},
        {"GlData", 1, "Gl_No", true},
        {"GlData", 2, "Gl_Date", true},
        {"GlData", 7, "Gl_Post", false, no},
        {"GlTrData", 3, "GlTr_AccNo", true},
        {"LendData", 6, "Lend_Count", false, 1.0, 1.0},
        {"MVoucher", 7, "Posted", false, no},
        {"Orders", 1, "OrderNo", true, noDefault, 1.0},
        {"Orders", 2, "Kind", false, u"Stores"_s},
        {"Orders", 17, "ItemsTotal", false, zero},
        {"Orders", 18, "AmountPaid", false, zero},
        {"Orders", 21, "Discount", false, zero},
        {"Orders", 34, "GlNo", false, zero},
        {"RecData", 2, "IsRec", false, u"True"_s},
        {"RecData", 6, "Rec_AccN", true},
        {"RecData", 9, "Rec_Post", false, no},
        {"RecTrData", 2, "IsRec", false, u"True"_s},
        {"Items", 2, "Kind", false, u"Stores"_s},
        {"MItems", 4, "Cost", false, zero},
        {"MItems", 5, "ListPrice", false, zero},
        {"MItems", 6, "PPrice", false, zero},
        {"Vendors", 11, "Kind", false, u"Local"_s},
        {"Parts", 3, "VendorNo", true},
    };
    return checks;
}

TEST(ValidityChecks, SitOnTheFieldAtTheirPosition)
{
    for (auto const& c : expectedChecks()) {
        SCOPED_TRACE(std::string(c.table) + " #" + std::to_string(c.position));
        auto const* t = schema::findTable(QString::fromLatin1(c.table));
        ASSERT_NE(t, nullptr);
        ASSERT_LE(c.position, t->fields.size());
        // Position counts from 1; the name check catches a field moved to another position.
        auto const& f = t->fields[c.position - 1];
        EXPECT_EQ(str(f.name), c.field);
        EXPECT_EQ(f.required, c.required);
        // Compared through describe, so 0 as int and 0 as double differ.
        EXPECT_EQ(describe(f.defaultValue), describe(c.defaultValue));
        EXPECT_EQ(f.minimum, c.minimum);
    }
}

TEST(ValidityChecks, NoOtherFieldCarriesOne)
{
    // Holds "table#position" with the table lowercased, e.g. "orders#17".
    QSet<QString> expected;
    for (auto const& c : expectedChecks())
        expected.insert(QString::fromLatin1(c.table).toLower() + u'#' + QString::number(c.position));
    for (auto const* t : allTables()) {
        if (t->sums)   // kept by the engine, not typed into: its checks are its own
            continue;
        for (int i = 0; i < t->fields.size(); ++i) {
            auto const& f = t->fields[i];
            // Fields with none of the three checks are skipped; any other field must be listed in
            // expectedChecks at that exact position.
            if (!f.required && !f.defaultValue.isValid() && !f.minimum)
                continue;
            EXPECT_TRUE(expected.contains(t->name.toLower() + u'#' + QString::number(i + 1)))
                << "unexpected check on " << str(t->name) << '.' << str(f.name) << " #" << i + 1;
        }
    }
}

// ---- rebuild passes and lookup ------------------------------------------------------------------

// Spelled in mixed case on purpose: table names resolve without regard to case.
QStringList const kAccountingPass{
    "ACCDATA", "COSTDATA", "BSGroup", "DVoucher", "EMPDATA", "GLDATA",
    "GLTRDATA", "LENDDATA", "MVoucher", "RECDATA", "RECTRData", "WorkP",
};
// Holds every accounting-pass table except BSGroup and WorkP, plus ten tables only this pass has.
QStringList const kStockPass{
    "AccData", "ACCState", "CostData", "Customer", "DVoucher", "EmpData", "Employee",
    "GLData", "GltrData", "Items", "LendData", "MItems", "MVoucher", "Orders", "Parts",
    "RecData", "RectrData", "StoreData", "Vendors", "VList",
};

TEST(RebuildPasses, ListTheirTablesInProcessingOrder)
{
    struct Pass {
        char const* name;
        QStringList const& actual;
        QStringList const& expected;
    };
    for (auto const& pass : {Pass{"accounting", schema::accountingPass(), kAccountingPass},
                             Pass{"stock", schema::stockPass(), kStockPass}}) {
        SCOPED_TRACE(pass.name);
        // Lengths are compared first, so no index past the end of actual is read.
        ASSERT_EQ(pass.actual.size(), pass.expected.size());
        for (int i = 0; i < pass.expected.size(); ++i) {
            // Order is compared lowercased; the exact spelling is checked separately against the
            // definition findTable returns.
            EXPECT_EQ(pass.actual[i].toLower(), pass.expected[i].toLower()) << "at " << i;
            auto const* t = schema::findTable(pass.expected[i]);
            ASSERT_NE(t, nullptr) << str(pass.expected[i]);
            // The pass names tables in their canonical spelling, which is the definition's.
            EXPECT_EQ(str(t->name), str(pass.actual[i]));
            bool inYear = false;
            // Identity is by address, so a same-named table in the master database would not
            // count.
            for (auto const& y : schema::yearTables())
                inYear = inYear || &y == t;
            EXPECT_TRUE(inYear) << "pass table not in the year database";
        }
    }
}

TEST(RebuildPasses, YearTablesAreTheAccountingPassThenTheStockOnlyTables)
{
    // The accounting pass, then each stock-pass name not already in it, in stock order, then
    // GlTrMonth: with these lists 12 tables, then ten starting with ACCState, then GlTrMonth, 23
    // in all.
    QStringList expected = schema::accountingPass();
    for (auto const& name : schema::stockPass())
        if (!expected.contains(name, Qt::CaseInsensitive))
            expected.append(name);
    expected.append(QStringLiteral("GlTrMonth"));   // kept by the engine, last
    QStringList actual;
    for (auto const& t : schema::yearTables())
        actual.append(t.name);
    EXPECT_EQ(actual, expected);
    // The final year table must have sums set, the flag NoOtherFieldCarriesOne skips.
    EXPECT_TRUE(schema::yearTables().last().sums);
}

// A pass holding the journal rebuilds and checks its monthly sums too; one without it does not.
TEST(RebuildPasses, TakeTheTablesTheEngineKeepsFromThem)
{
    auto names = [](QList<TableDef> const& tables) {
        QStringList out;
        for (auto const& t : tables)
            out << t.name;
        return out;
    };
    for (auto const* pass : {&schema::accountingPass(), &schema::stockPass()})
        EXPECT_EQ(names(schema::passTables(*pass)), *pass + QStringList{QStringLiteral("GlTrMonth")});
    EXPECT_EQ(names(schema::passTables({QStringLiteral("AccData"), QStringLiteral("GlData")})),
              (QStringList{QStringLiteral("AccData"), QStringLiteral("GlData")}));
}

TEST(FindTable, IgnoresCaseAndCoversBothDatabases)
{
    struct Case {
        char const* lookup;
        char const* found; // nullptr: unknown
    };
    // Names of either database resolve in any case to the definition's spelling; a name with
    // ".DB", the empty string and an unknown name give nullptr.
    Case const cases[]{
        {"GLTRDATA", "GlTrData"}, {"gltrdata", "GlTrData"}, {"vlist", "VList"},
        {"COMPDATA", "CompData"}, {"srprts", "SRprts"},     {"Rprts", "Rprts"},
        {"aliasdata", "AliasData"}, {"LNG", "Lng"},
        {"GlTrData.DB", nullptr}, {"", nullptr}, {"Passwords", nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.lookup);
        auto const* t = schema::findTable(QString::fromLatin1(c.lookup));
        if (!c.found) {
            EXPECT_EQ(t, nullptr);
            continue;
        }
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(str(t->name), c.found);
    }
    EXPECT_EQ(schema::masterTables().size(), 5);
}

} // namespace
