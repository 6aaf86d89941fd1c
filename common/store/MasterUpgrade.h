#pragma once
// Bringing a master made by an earlier version up to the tables of this one.

namespace orbalt::db {
class Database;
}

namespace orbalt::store {

// Adds the master tables' columns that the master lacks (the register's reports). Read-only:
// nothing. Done when the store opens the master; a failure is only logged (another workstation
// may be adding them at that moment).
void upgradeMaster(db::Database& master);

} // namespace orbalt::store
