/*
 * Compares tables as the engine reports them with their TableDef definitions and lists each
 * difference as "<table>: <text>". structureProblems collects the names, readStructure reads each
 * existing table through the reader for the current backend, and compareTable checks columns,
 * required flags, defaults, the primary key, secondary indexes, the link and minimum checks. Names
 * are compared without regard to case throughout. Defaults are normalised on both sides first so
 * that the two engines' spellings agree.
 */
#include "Structure.h"

#include "Database.h"

#include <QRegularExpression>
#include <algorithm>

namespace orbalt::db {

// One table as each engine reports it (SqliteStructure.cpp, PostgresStructure.cpp).
TableStructure readSqliteTable(Database& db, QString const& table);
TableStructure readPostgresTable(Database& db, QString const& table);

// Tables the dialect reports as absent are skipped, so the result can be shorter than tables, and
// callers must match it by name rather than position.
QList<TableStructure> readStructure(Database& db, QStringList const& tables)
{
    QList<TableStructure> out;
    for (auto const& t : tables) {
        if (!db.dialect().tableExists(db, t))
            continue;
        out << (db.dialect().backend() == Backend::Sqlite ? readSqliteTable(db, t) : readPostgresTable(db, t));
    }
    return out;
}

namespace {

bool same(QString const& a, QString const& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool sameList(QStringList const& a, QStringList const& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i]))
            return false;
    return true;
}

// A default as both engines can be compared on: PostgreSQL shows `'Debit'::text` and `false`
// where SQLite keeps the literal as declared.
QString normalDefault(QString text)
{
    // The loop takes off trailing casts and outer parentheses until nothing changes:
    // "('Debit'::text)" loses its parentheses, then its cast, and gives 'debit' after lowering, so
    // letter case in defaults is also ignored.
    static QRegularExpression const cast(QStringLiteral(R"(::[a-z" ]+(\(\d+\))?$)"));
    text = text.trimmed();
    for (;;) {
        QString before = text;
        text.remove(cast);
        if (text.startsWith(u'(') && text.endsWith(u')'))
            text = text.mid(1, text.size() - 2);
        if (text == before)
            break;
    }
    return text.toLower();
}

QString columnsText(QList<IndexColumn> const& cols)
{
    QStringList parts;
    for (auto const& c : cols)
        parts << (c.caseInsensitive ? c.name + QStringLiteral(" (case-insensitive)") : c.name);
    return parts.join(QStringLiteral(", "));
}

bool sameColumns(QList<IndexColumn> const& a, QList<IndexColumn> const& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!same(a[i].name, b[i].name) || a[i].caseInsensitive != b[i].caseInsensitive)
            return false;
    return true;
}

// The secondary indexes a table is created with (Dialect::createIndexSql), by physical name.
QList<IndexStructure> expectedIndexes(TableDef const& t)
{
    QList<IndexStructure> out;
    for (auto const& idx : t.indexes) {
        // A case-insensitive index expects the flag only on Text fields or on names with no field
        // definition, so an index over a Text and an Integer field expects only the Text column
        // marked.
        IndexStructure s{t.physicalIndexName(idx), {}};
        for (auto const& f : idx.fields) {
            auto const* def = t.field(f);
            s.columns.append({f, idx.caseInsensitive && (!def || def->type == FieldType::Text)});
        }
        out << s;
    }
    // Each AutoInc field also expects an index on that one column named <Table>_<field>_seq; field
    // N of table T gives T_N_seq.
    for (auto const& f : t.fields)
        if (f.type == FieldType::AutoInc)
            out << IndexStructure{t.name + u'_' + f.name + QStringLiteral("_seq"), {{f.name, false}}};
    return out;
}

void compareTable(Dialect const& dialect, TableDef const& t, TableStructure const& s, QStringList& problems)
{
    auto problem = [&](QString const& text) { problems << t.name + QStringLiteral(": ") + text; };

    for (auto const& f : t.fields) {
        auto col = std::find_if(s.columns.begin(), s.columns.end(), [&](auto const& c) { return same(c.name, f.name); });
        if (col == s.columns.end()) {
            problem(QStringLiteral("column %1 is missing").arg(f.name));
            continue;
        }
        // Primary-key fields must be not null even when the definition does not mark them
        // required.
        bool const wantNotNull = f.required || t.primaryKey.contains(f.name, Qt::CaseInsensitive);
        if (col->notNull != wantNotNull)
            problem(wantNotNull ? QStringLiteral("column %1 should be required").arg(f.name)
                                : QStringLiteral("column %1 should not be required").arg(f.name));
        // A field with no declared default expects an empty default, and an empty one is shown as
        // (none).
        QString const want = f.defaultValue.isValid() ? normalDefault(dialect.defaultLiteral(f)) : QString();
        QString const have = normalDefault(col->defaultValue);
        if (have != want)
            problem(QStringLiteral("column %1 has the default %2 instead of %3")
                        .arg(f.name, have.isEmpty() ? QStringLiteral("(none)") : have,
                             want.isEmpty() ? QStringLiteral("(none)") : want));
    }

    // The key columns must match in order as well as in names.
    if (!sameList(s.primaryKey, t.primaryKey))
        problem(QStringLiteral("primary key is (%1) instead of (%2)")
                    .arg(s.primaryKey.join(QStringLiteral(", ")), t.primaryKey.join(QStringLiteral(", "))));

    for (auto const& want : expectedIndexes(t)) {
        auto have = std::find_if(s.indexes.begin(), s.indexes.end(), [&](auto const& i) { return same(i.name, want.name); });
        if (have == s.indexes.end())
            problem(QStringLiteral("index %1 is missing").arg(want.name));
        else if (!sameColumns(have->columns, want.columns))
            problem(QStringLiteral("index %1 is on (%2) instead of (%3)")
                        .arg(want.name, columnsText(have->columns), columnsText(want.columns)));
    }

    // A reported link matches only with the same columns, master table, master columns, cascading
    // update and restricted delete; its name is checked against <Table>_<link> only when the
    // engine gives one, which SQLite never does.
    auto matches = [&](LinkStructure const& l) {
        return t.link && sameList(l.columns, t.link->fields) && same(l.masterTable, t.link->masterTable)
               && sameList(l.masterColumns, t.link->masterFields) && l.cascadesUpdate && l.restrictsDelete
               && (l.name.isEmpty() || same(l.name, t.name + u'_' + t.link->name));
    };
    if (t.link && std::none_of(s.links.begin(), s.links.end(), matches))
        problem(QStringLiteral("link %1 to %2 is missing").arg(t.link->name, t.link->masterTable));
    // Every reported link that fails the match is listed, so a defined link with the wrong rules
    // is reported both as missing and as not defined.
    for (auto const& l : s.links)
        if (!matches(l))
            problem(QStringLiteral("has a link to %1 (%2) that is not defined").arg(l.masterTable, l.columns.join(QStringLiteral(", "))));

    // Only the presence of a check named <Table>_<field>_min is tested, not its expression.
    for (auto const& f : t.fields)
        if (f.minimum) {
            QString const name = t.name + u'_' + f.name + QStringLiteral("_min");
            if (!s.checks.contains(name, Qt::CaseInsensitive))
                problem(QStringLiteral("check %1 is missing").arg(name));
        }
}

} // namespace

// Problems follow the order of the definitions, and a table that is not found gives a single
// "table is missing" line with no further checks.
QStringList structureProblems(Database& db, QList<TableDef> const& tables)
{
    QStringList names;
    for (auto const& t : tables)
        names << t.name;
    QList<TableStructure> const found = readStructure(db, names);
    QStringList problems;
    for (auto const& t : tables) {
        auto s = std::find_if(found.begin(), found.end(), [&](auto const& x) { return same(x.name, t.name); });
        if (s == found.end())
            problems << t.name + QStringLiteral(": table is missing");
        else
            compareTable(db.dialect(), t, *s, problems);
    }
    return problems;
}

} // namespace orbalt::db
