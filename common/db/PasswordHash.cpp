#include "PasswordHash.h"

#include "EngineError.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <sodium.h>

namespace orbalt::db {

namespace {

void initSodium()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw EngineError(ErrorCode::General, QStringLiteral("Cannot initialise the password library"));
}

// Verified (hash, password) pairs, keyed by a digest so no password is held in the clear.
QHash<QByteArray, bool>& verifiedCache()
{
    static QHash<QByteArray, bool> cache;
    return cache;
}
QMutex cacheMutex;

QByteArray cacheKey(QByteArray const& hash, QByteArray const& password)
{
    return QCryptographicHash::hash(hash + '\0' + password, QCryptographicHash::Sha256);
}

QString computeHash(QString const& password)
{
    QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), utf8.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw EngineError(ErrorCode::General, QStringLiteral("Out of memory while hashing a password"));
    return QString::fromLatin1(out);
}

} // namespace

QString hashPassword(QString const& password)
{
    initSodium();
    // One hash per password and process: every database of a data root carries the same
    // passwords, and hashing is deliberately slow.
    static QHash<QByteArray, QString> made;
    QByteArray key = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
    {
        QMutexLocker lock(&cacheMutex);
        if (auto it = made.constFind(key); it != made.constEnd())
            return *it;
    }
    QString hash = computeHash(password);
    QMutexLocker lock(&cacheMutex);
    made.insert(key, hash);
    verifiedCache().insert(cacheKey(hash.toLatin1(), password.toUtf8()), true);
    return hash;
}

bool verifyPassword(QString const& hash, QString const& password)
{
    initSodium();
    QByteArray h = hash.toLatin1();
    QByteArray p = password.toUtf8();
    QByteArray digest = cacheKey(h, p);
    {
        QMutexLocker lock(&cacheMutex);
        auto it = verifiedCache().constFind(digest);
        if (it != verifiedCache().constEnd())
            return *it;
    }
    bool ok = crypto_pwhash_str_verify(h.constData(), p.constData(), p.size()) == 0;
    QMutexLocker lock(&cacheMutex);
    verifiedCache().insert(digest, ok);
    return ok;
}

} // namespace orbalt::db
