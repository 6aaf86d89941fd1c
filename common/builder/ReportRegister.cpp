#include "ReportRegister.h"

#include "db/Dataset.h"
#include "schema/Schema.h"

namespace orbalt::builder {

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
    return m_master.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(m_master.quote(m_table), m_master.quote(u"RName")),
                           {name}).toInt() > 0;
}

bool ReportRegister::add(QString const& name, bool enforceLimit)
{
    db::Transaction tx(m_master);
    // Taken first, so that two workstations saving at once cannot both pass the count.
    if (QString lock = m_master.dialect().numberingLockSql(); !lock.isEmpty())
        m_master.exec(lock, {m_table});
    if (contains(name))
        return false;
    if (enforceLimit && m_master.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(m_master.quote(m_table))).toInt() >= MaxUserReports)
        throw RegisterFull();
    m_master.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(m_master.quote(m_table), m_master.quote(u"RName")), {name},
                  db::Op::Insert);
    tx.commit();
    return true;
}

bool ReportRegister::remove(QString const& name)
{
    QSqlQuery q = m_master.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_master.quote(m_table), m_master.quote(u"RName")),
                                {name}, db::Op::Delete);
    return q.numRowsAffected() > 0;
}

} // namespace orbalt::builder
