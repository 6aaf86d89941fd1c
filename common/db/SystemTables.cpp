/*
 * Builds each of the two system table definitions once as a function-local static on first call,
 * and hands out references to them.
 */
#include "SystemTables.h"

namespace orbalt::db {

TableDef const& passwordsTable()
{
    // Keyed by PwNo; every field is required, and the table has no secondary index, link or sums.
    static const TableDef def{
        QStringLiteral("Passwords"),
        {
            {QStringLiteral("PwNo"), FieldType::Integer, 0, true},
            {QStringLiteral("PwHash"), FieldType::Text, 200, true},
            {QStringLiteral("Rights"), FieldType::Integer, 0, true},
            {QStringLiteral("PwKind"), FieldType::Text, 10, true},
        },
        {QStringLiteral("PwNo")},
        {},
        std::nullopt,
    };
    return def;
}

TableDef const& recordLocksTable()
{
    // Keyed by (TableName, RecKey); the single secondary index, on Owner, is case-sensitive, and
    // Host, Pid, PStart and Heartbeat may be left empty.
    static const TableDef def{
        QStringLiteral("RecordLocks"),
        {
            {QStringLiteral("TableName"), FieldType::Text, 40, true},
            {QStringLiteral("RecKey"), FieldType::Text, 250, true},
            {QStringLiteral("Owner"), FieldType::Text, 60, true},
            {QStringLiteral("Host"), FieldType::Text, 100},
            {QStringLiteral("Pid"), FieldType::Number},
            {QStringLiteral("PStart"), FieldType::Number},
            {QStringLiteral("Heartbeat"), FieldType::Number},
        },
        {QStringLiteral("TableName"), QStringLiteral("RecKey")},
        {{QStringLiteral("Owner"), {QStringLiteral("Owner")}, false}},
        std::nullopt,
    };
    return def;
}

} // namespace orbalt::db
