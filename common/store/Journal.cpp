#include "Journal.h"

#include "schema/Schema.h"

namespace orbalt::store {

qint64 nextGlNo(db::Database& db)
{
    // Two workstations posting at once would read the same highest number: inside a posting's
    // transaction the journal's numbering is held until it ends (SQLite's one writer holds it
    // already).
    if (db.inTransaction())
        if (QString const lock = db.dialect().numberingLockSql(); !lock.isEmpty())
            db.reuse(lock, {QStringLiteral("gldata")}, db::Op::Read);
    return db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(db.quote(u"Gl_No"), db.quote(u"GlData"))).toLongLong() + 1;
}

TableAppender::TableAppender(db::Database& db, QStringView table) : m_rows(db, schema::table(table))
{
    m_rows.setFilter(QStringLiteral("1 = 0"));
    m_rows.open();
}

void TableAppender::add(std::initializer_list<std::pair<QStringView, QVariant>> values)
{
    m_rows.insert();
    for (auto const& [field, value] : values)
        m_rows.setValue(field, value);
    m_rows.post();
}

} // namespace orbalt::store
