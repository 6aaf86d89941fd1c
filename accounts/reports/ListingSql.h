#pragma once
// SQL text of the listings with identifiers written as [Name]: each becomes the engine's quoted
// identifier, so statements read as the data model names them on either engine.

#include "db/Database.h"

#include <QRegularExpression>

namespace orbalt::accounts::reports {

inline QString listingSql(db::Database& db, QString const& text)
{
    static QRegularExpression const name(QStringLiteral("\\[(\\w+)\\]"));
    QString out;
    qsizetype at = 0;
    for (auto it = name.globalMatch(text); it.hasNext();) {
        auto m = it.next();
        out += QStringView(text).mid(at, m.capturedStart() - at);
        out += db.quote(m.capturedView(1));
        at = m.capturedEnd();
    }
    out += QStringView(text).mid(at);
    return out;
}

} // namespace orbalt::accounts::reports
