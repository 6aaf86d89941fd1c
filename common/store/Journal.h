#pragma once
// Writing general vouchers into the journal of a company-year (GlData, GlTrData), shared by
// every program that posts into it. Callers run the writes inside their own transaction.

#include "db/Dataset.h"

#include <initializer_list>
#include <utility>

namespace orbalt::store {

// The number a new voucher takes: the highest of the journal plus one; 1 in an empty journal.
qint64 nextGlNo(db::Database& db);

// Appends rows to a table through a dataset (so defaults, text sizes and the engine's
// numbering apply), without reading the rows already there.
class TableAppender {
public:
    TableAppender(db::Database& db, QStringView table);
    void add(std::initializer_list<std::pair<QStringView, QVariant>> values);

private:
    db::Dataset m_rows;
};

} // namespace orbalt::store
