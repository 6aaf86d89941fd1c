// Password hashes: what is accepted, what stays readable by the library, and that a password is
// hashed once however many stored hashes it is compared with.
#include "db/PasswordHash.h"

#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>
#include <sodium.h>

using namespace orbalt::db;

namespace {

// Hashes with libsodium directly at its interactive limits, so the result carries a fresh random
// salt of its own rather than the one hashPassword shares.
QString libraryHash(QString const& password)
{
    QByteArray p = password.toUtf8();
    // crypto_pwhash_STRBYTES holds the whole hash string with its terminating zero, which
    // fromLatin1 then reads.
    char out[crypto_pwhash_STRBYTES];
    EXPECT_EQ(crypto_pwhash_str(out, p.constData(), p.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                crypto_pwhash_MEMLIMIT_INTERACTIVE), 0);
    return QString::fromLatin1(out);
}

TEST(PasswordHash, ChecksMatchExactlyForEveryKindOfStoredHash)
{
    QString const arabic = QStringLiteral("كلمة١٢");
    QString const ours = hashPassword(QStringLiteral("k4.72"));
    QString const oursArabic = hashPassword(arabic);
    QString const elsewhere = libraryHash(QStringLiteral("quirk"));   // another process's salt
    struct Case {
        const char* what;
        QString hash, password;
        bool matches;
    } const cases[] = {
        {"own hash", ours, QStringLiteral("k4.72"), true},
        {"own hash, case differs", ours, QStringLiteral("K4.72"), false},
        {"own hash, longer", ours, QStringLiteral("k4.72 "), false},
        {"another password's hash", oursArabic, QStringLiteral("k4.72"), false},
        {"Arabic password", oursArabic, arabic, true},
        {"hash of another process", elsewhere, QStringLiteral("quirk"), true},
        {"hash of another process, wrong", elsewhere, QStringLiteral("quirk2"), false},
        {"damaged hash", ours.left(ours.size() - 3), QStringLiteral("k4.72"), false},
        {"not a hash", QStringLiteral("k4.72"), QStringLiteral("k4.72"), false},
        {"empty hash", QString(), QString(), false},
    };
    // Every case goes through verifyPassword: a truncated, plain-text or empty hash must give
    // false, like a wrong password.
    for (auto const& c : cases)
        EXPECT_EQ(verifyPassword(c.hash, c.password), c.matches) << c.what;
}

TEST(PasswordHash, OwnHashesShareOneSaltAndStayReadableByTheLibrary)
{
    QString const a = hashPassword(QStringLiteral("7593"));
    QString const b = hashPassword(QStringLiteral("brim"));
    EXPECT_NE(a, b);
    // Fields 0 to 4, split on '$', run through the salt of an argon2id string. Equal prefixes with
    // different full strings therefore mean one salt and different digests.
    EXPECT_EQ(a.section(u'$', 0, 4), b.section(u'$', 0, 4));
    EXPECT_TRUE(a.startsWith(QStringLiteral("$argon2id$")));
    for (auto const& [hash, password] : {std::pair{a, "7593"}, std::pair{b, "brim"}}) {
        QByteArray h = hash.toLatin1();
        // crypto_pwhash_str_verify returns 0 on a match, so the library itself accepts these
        // hashes and refuses a wrong password.
        EXPECT_EQ(crypto_pwhash_str_verify(h.constData(), password, strlen(password)), 0) << password;
        EXPECT_NE(crypto_pwhash_str_verify(h.constData(), "wrong", 5), 0) << password;
    }
}

// A database holds several password rows; opening it compares the presented password with each.
TEST(PasswordHash, APresentedPasswordIsHashedOnceForEverySaltItMeets)
{
    QStringList stored;
    for (auto p : {"owner-x", "readonly-x", "supervisor-x", "user-x", "user-y"})
        stored << hashPassword(QString::fromLatin1(p));
    QString const foreign = libraryHash(QStringLiteral("user-x"));

    // passwordDerivations is a running count, so only its difference across the checks below
    // matters.
    int const before = passwordDerivations();
    for (int round = 0; round < 3; ++round) {
        int userMatches = 0, guessMatches = 0;
        for (auto const& h : stored) {
            // A bool adds as 0 or 1, so the sums count matching hashes.
            userMatches += verifyPassword(h, QStringLiteral("user-x"));
            guessMatches += verifyPassword(h, QStringLiteral("guess"));
        }
        // Exactly one of the five stored hashes is for user-x, in each of the three rounds.
        EXPECT_EQ(userMatches, 1);
        EXPECT_EQ(guessMatches, 0);
    }
    // "user-x" was hashed here already; "guess" once for the shared salt.
    EXPECT_EQ(passwordDerivations() - before, 1);
    EXPECT_TRUE(verifyPassword(foreign, QStringLiteral("user-x")));
    EXPECT_FALSE(verifyPassword(foreign, QStringLiteral("guess")));
    // Repeating the same check against the foreign salt costs no new derivation.
    EXPECT_TRUE(verifyPassword(foreign, QStringLiteral("user-x")));
    EXPECT_EQ(passwordDerivations() - before, 3) << "one each for the other salt";
}

} // namespace
