#include "PasswordHash.h"

#include "EngineError.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <optional>
#include <sodium.h>

namespace orbalt::db {

namespace {

void initSodium()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw EngineError(ErrorCode::General, QStringLiteral("Cannot initialise the password library"));
}

QAtomicInt derivations;
QMutex cacheMutex;

// Derived keys by (parameters and salt, digest of the password): the password itself is not
// held, and a key can only be compared with a stored hash of the same salt.
QHash<QByteArray, QByteArray>& derivedKeys()
{
    static QHash<QByteArray, QByteArray> keys;
    return keys;
}

// "$argon2id$v=19$m=65536,t=2,p=1$<salt>$<key>", salt and key in unpadded base64.
struct Encoded {
    QByteArray prefix;          // everything up to and including the '$' before the key
    QByteArray salt, key;
    unsigned long long opsLimit = 0;
    size_t memLimit = 0;
};

QByteArray fromBase64(QByteArray const& text)
{
    return QByteArray::fromBase64(text, QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals
                                            | QByteArray::AbortOnBase64DecodingErrors);
}

std::optional<Encoded> parse(QByteArray const& hash)
{
    QList<QByteArray> parts = hash.split('$');
    if (parts.size() != 6 || !parts[0].isEmpty() || parts[1] != "argon2id" || parts[2] != "v=19")
        return std::nullopt;
    Encoded e;
    for (QByteArray const& p : parts[3].split(',')) {
        bool ok = false;
        qulonglong v = p.mid(2).toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        if (p.startsWith("m="))
            e.memLimit = size_t(v) * 1024;
        else if (p.startsWith("t="))
            e.opsLimit = v;
        else if (!(p.startsWith("p=") && v == 1))
            return std::nullopt;
    }
    e.salt = fromBase64(parts[4]);
    e.key = fromBase64(parts[5]);
    if (e.salt.size() != crypto_pwhash_SALTBYTES || e.key.size() < 16 || e.opsLimit == 0 || e.memLimit == 0)
        return std::nullopt;
    e.prefix = hash.left(hash.size() - parts[5].size());
    return e;
}

QByteArray derive(QByteArray const& password, Encoded const& e)
{
    QByteArray key(e.key.size(), '\0');
    if (crypto_pwhash(reinterpret_cast<unsigned char*>(key.data()), key.size(), password.constData(), password.size(),
                      reinterpret_cast<unsigned char const*>(e.salt.constData()), e.opsLimit, e.memLimit,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw EngineError(ErrorCode::General, QStringLiteral("Out of memory while hashing a password"));
    derivations.fetchAndAddRelaxed(1);
    return key;
}

// The key of a password under a hash's salt and parameters, derived once per process.
QByteArray keyFor(QByteArray const& password, Encoded const& e)
{
    QByteArray id = e.prefix + QCryptographicHash::hash(password, QCryptographicHash::Sha256);
    {
        QMutexLocker lock(&cacheMutex);
        if (auto it = derivedKeys().constFind(id); it != derivedKeys().constEnd())
            return *it;
    }
    QByteArray key = derive(password, e);
    QMutexLocker lock(&cacheMutex);
    derivedKeys().insert(id, key);
    return key;
}

// This process's salt and the library's interactive cost, as a hash prefix.
Encoded const& processParameters()
{
    static Encoded const e = [] {
        Encoded p;
        p.salt.resize(crypto_pwhash_SALTBYTES);
        randombytes_buf(p.salt.data(), p.salt.size());
        p.opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
        p.memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
        p.key.resize(32);   // as crypto_pwhash_str makes them
        p.prefix = QByteArray("$argon2id$v=19$m=") + QByteArray::number(qulonglong(p.memLimit / 1024)) + ",t="
                   + QByteArray::number(p.opsLimit) + ",p=1$"
                   + p.salt.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals) + '$';
        return p;
    }();
    return e;
}

} // namespace

QString hashPassword(QString const& password)
{
    initSodium();
    Encoded const& e = processParameters();
    QByteArray key = keyFor(password.toUtf8(), e);
    return QString::fromLatin1(e.prefix + key.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

bool verifyPassword(QString const& hash, QString const& password)
{
    initSodium();
    QByteArray h = hash.toLatin1();
    QByteArray p = password.toUtf8();
    std::optional<Encoded> e = parse(h);
    if (!e)   // not a hash this code reads; the library judges it
        return crypto_pwhash_str_verify(h.constData(), p.constData(), p.size()) == 0;
    QByteArray key = keyFor(p, *e);
    return sodium_memcmp(key.constData(), e->key.constData(), key.size()) == 0;
}

int passwordDerivations()
{
    return derivations.loadRelaxed();
}

} // namespace orbalt::db
