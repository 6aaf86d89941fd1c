#pragma once
// Argon2id password hashes (libsodium). No password is kept in the clear.

#include <QString>

namespace orbalt::db {

// The login compares at most this many characters: a longer password never matches.
inline constexpr int MaxPasswordLength = 31;

QString hashPassword(QString const& password);
// Constant-time check; verified pairs are remembered for the life of the process, so a
// program that opens many databases pays the hashing cost once per password.
bool verifyPassword(QString const& hash, QString const& password);

} // namespace orbalt::db
