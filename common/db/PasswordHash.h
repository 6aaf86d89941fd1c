#pragma once
// Argon2id password hashes (libsodium). No password is kept in the clear.

#include <QString>

namespace orbalt::db {

// The login compares at most this many characters: a longer password never matches.
inline constexpr int MaxPasswordLength = 31;

// Hashes made by one process share one salt, so that a presented password is hashed once and
// then compared with every stored hash that carries that salt.
QString hashPassword(QString const& password);
// Constant-time check. Argon2id runs at most once per password and salt for the life of the
// process (what it derived is kept, never the password), so a program that opens many databases,
// each with several password rows, pays the hashing cost about once per presented password.
bool verifyPassword(QString const& hash, QString const& password);

// How many Argon2id derivations this process has run (for tests of the above).
int passwordDerivations();

} // namespace orbalt::db
