#pragma once
// Tables every database holds besides its data: password hashes and record locks.

#include "TableDef.h"

namespace orbalt::db {

// Passwords: PwNo, PwHash, Rights (Rights as int), PwKind ("owner", "user", "readonly").
TableDef const& passwordsTable();
// RecordLocks: TableName, RecKey, Owner, Host, Pid, PStart, Heartbeat.
TableDef const& recordLocksTable();

namespace PwKind {
inline const QString Owner = QStringLiteral("owner");
inline const QString User = QStringLiteral("user");
inline const QString ReadOnly = QStringLiteral("readonly");
}

} // namespace orbalt::db
