/*
 * Keeps user reports as rows of a master-database table, keyed by RName, with the report's parts
 * in RSql, RTbl, RExp and RAls. reportValues turns a SavedReport into those four values. save,
 * find and adoptFiles all use that column order and put the name last, for the INSERT column or
 * the WHERE placeholder. A row whose RSql is null has a name but no report: find treats it as
 * absent, and adoptFiles fills it from the folder's files. loadReport tries the register first and
 * falls back to the files.
 */
#include "ReportRegister.h"

#include "db/Dataset.h"
#include "db/Database.h"

#include <QSqlRecord>
#include "schema/Schema.h"

namespace orbalt::builder {

namespace {

// RSql, RTbl, RExp, RAls of a report.
QVariantList reportValues(SavedReport const& r)
{
    // Typed null values, string here and int for RAls, are bound for absent parts, so the columns
    // read back as null rather than as empty text.
    QVariant const noText(QMetaType::fromType<QString>());
    return {r.sql, r.options ? QVariant(joinLines(r.options->lines())) : noText,
            r.summary ? QVariant(joinLines(r.summary->lines())) : noText,
            r.databaseIndex ? QVariant(*r.databaseIndex) : QVariant(QMetaType::fromType<int>())};
}

} // namespace

QStringList ReportRegister::names()
{
    QStringList out;
    db::Dataset rows(m_master, schema::table(m_table));
    rows.open();
    for (bool ok = rows.first(); ok && !rows.eof(); ok = rows.next())
        out << rows.asString(u"RName");
    return out;
}

bool ReportRegister::contains(QString const& name)
{
    // Counts the rows with that name; any count above zero reads as true.
    return m_master.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(m_master.quote(m_table), m_master.quote(u"RName")),
                           {name}).toInt() > 0;
}

bool ReportRegister::save(QString const& name, SavedReport const& report, bool enforceLimit, std::function<void()> const& alsoWrite)
{
    db::Transaction tx(m_master);
    // Taken first, so that two workstations saving at once cannot both pass the count.
    if (QString lock = m_master.dialect().numberingLockSql(); !lock.isEmpty())
        m_master.exec(lock, {m_table});
    bool const added = !contains(name);
    // The count covers every row, so with 20 rows a new name throws, while replacing an existing
    // name never does.
    if (added && enforceLimit
        && m_master.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(m_master.quote(m_table))).toInt() >= MaxUserReports)
        throw RegisterFull();
    // The four report values come first and the name last. INSERT lists RName last and UPDATE's
    // WHERE takes it last, so one list serves both.
    QVariantList const values = reportValues(report) << name;
    QString const t = m_master.quote(m_table);
    QString const sql = added ? QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                                    .arg(t, m_master.quote(u"RSql"), m_master.quote(u"RTbl"), m_master.quote(u"RExp"),
                                         m_master.quote(u"RAls"), m_master.quote(u"RName"))
                              : QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ? WHERE %6 = ?")
                                    .arg(t, m_master.quote(u"RSql"), m_master.quote(u"RTbl"), m_master.quote(u"RExp"),
                                         m_master.quote(u"RAls"), m_master.quote(u"RName"));
    m_master.exec(sql, values, added ? db::Op::Insert : db::Op::Update);
    // Runs after the row is written and before commit, so an exception from the local file write
    // keeps the row change from being committed.
    if (alsoWrite)
        alsoWrite();
    tx.commit();
    return added;
}

bool ReportRegister::keepsReports()
{
    // The result is cached after the first check, which looks for an RSql column. On PostgreSQL
    // the table name is lowered because unquoted names there are stored in lower case.
    if (!m_keepsReports)
        m_keepsReports = m_master.connection().record(m_master.location().backend == db::Backend::Postgres ? m_table.toLower() : m_table)
                             .contains(QStringLiteral("RSql"));
    return *m_keepsReports;
}

std::optional<SavedReport> ReportRegister::find(QString const& name)
{
    if (!keepsReports())
        return std::nullopt;
    QSqlQuery q = m_master.exec(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ?")
                                    .arg(m_master.quote(u"RSql"), m_master.quote(u"RTbl"), m_master.quote(u"RExp"),
                                         m_master.quote(u"RAls"), m_master.quote(m_table), m_master.quote(u"RName")),
                                {name}, db::Op::Read);
    // No row, or a row whose RSql is null, gives nullopt, so loadReport falls back to the files.
    if (!db::nextRow(q) || q.value(0).isNull())
        return std::nullopt;
    SavedReport r;
    r.sql = q.value(0).toString();
    // Each of RTbl, RExp and RAls that is null leaves its part absent, as a missing file does on
    // load.
    if (!q.value(1).isNull())
        r.options = ReportOptions::fromLines(splitLines(q.value(1).toString()));
    if (!q.value(2).isNull())
        r.summary = Summary::fromLines(splitLines(q.value(2).toString()));
    if (!q.value(3).isNull())
        r.databaseIndex = q.value(3).toInt();
    return r;
}

int ReportRegister::adoptFiles(ReportFolder const& folder)
{
    if (!keepsReports())
        return 0;
    QStringList waiting;
    {
        // The names are collected in their own block, so this read query is finished before any
        // update runs.
        QSqlQuery q = m_master.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IS NULL")
                                        .arg(m_master.quote(u"RName"), m_master.quote(m_table), m_master.quote(u"RSql")),
                                    {}, db::Op::Read);
        while (db::nextRow(q))
            waiting << q.value(0).toString();
    }
    int taken = 0;
    for (QString const& name : waiting) {
        SavedReport report;
        try {
            if (!folder.exists(name))
                continue;
            // A row with no .sql file, or an unreadable one, is skipped and stays without a
            // report.
            report = folder.load(name);
        } catch (ReportFileError const&) {
            continue;   // a name no file can have, or a file this workstation cannot read
        }
        // Only a row still without a report: another workstation may have given it one.
        db::Transaction tx(m_master);
        QSqlQuery q = m_master.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ? WHERE %6 = ? AND %2 IS NULL")
                                        .arg(m_master.quote(m_table), m_master.quote(u"RSql"), m_master.quote(u"RTbl"),
                                             m_master.quote(u"RExp"), m_master.quote(u"RAls"), m_master.quote(u"RName")),
                                    reportValues(report) << name, db::Op::Update);
        // A row filled elsewhere in the meantime matches no row here and is not counted.
        taken += q.numRowsAffected() > 0 ? 1 : 0;
        tx.commit();
    }
    return taken;
}

bool ReportRegister::remove(QString const& name)
{
    QSqlQuery q = m_master.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_master.quote(m_table), m_master.quote(u"RName")),
                                {name}, db::Op::Delete);
    // Only the number of affected rows decides the result; the report folder's files are left
    // alone.
    return q.numRowsAffected() > 0;
}

SavedReport loadReport(ReportRegister& reg, ReportFolder const& folder, QString const& name)
{
    // Both lookups use the base, so "Sales.sql" finds the row "Sales". When the row is missing or
    // has no report, folder.load runs and throws if the .sql file cannot be read.
    QString const base = reportBase(name);
    if (auto kept = reg.find(base))
        return *kept;
    return folder.load(base);
}

} // namespace orbalt::builder
