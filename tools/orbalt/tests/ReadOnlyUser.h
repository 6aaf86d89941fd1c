#pragma once
// A clerk's read-only password on a test's data root, as `orbalt password add --rights readonly`
// gives one: the built-in read-only key is no login.

#include "store/Store.h"

namespace orbalt::test {

inline QByteArray addReadOnlyUser(QString const& dataRoot)
{
    db::Session session;
    session.addPassword(QStringLiteral("7593"));
    store::Store(store::Settings(dataRoot), session).addPassword(QStringLiteral("clerk-ro"), db::Rights::ReadOnly);
    return "clerk-ro";
}

} // namespace orbalt::test
