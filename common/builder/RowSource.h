#pragma once
// Rows of a result one at a time, for a printed report, a workbook or a CSV file: a result
// held whole, or a run read from the guard a batch at a time so that memory stays flat.

#include "QueryGuard.h"

namespace orbalt::builder {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual QStringList columns() const = 0;
    // The next row, or nullptr at the end; valid until the next call. Throws EngineError when
    // the engine fails (or refuses a value) midway.
    virtual QVariantList const* next() = 0;
};

class ResultRows : public RowSource {
public:
    explicit ResultRows(QueryResult const& result) : m_result(result) {}
    QStringList columns() const override { return m_result.columns; }
    QVariantList const* next() override { return m_row < m_result.rows.size() ? &m_result.rows[m_row++] : nullptr; }

private:
    QueryResult const& m_result;
    size_t m_row = 0;
};

// The rows of the guard's current run, a batch at a time.
class RunRows : public RowSource {
public:
    explicit RunRows(QueryGuard& guard, int batch = 2000) : m_guard(guard), m_columns(guard.resultColumns()), m_batchRows(batch) {}
    QStringList columns() const override { return m_columns; }
    QVariantList const* next() override
    {
        while (m_pos >= m_batch.size()) {
            if (!m_more)
                return nullptr;
            m_batch.clear();
            m_pos = 0;
            m_more = m_guard.fetch(m_batchRows, m_batch);
        }
        ++m_count;
        return &m_batch[m_pos++];
    }
    // Rows handed out so far.
    qint64 count() const { return m_count; }

private:
    QueryGuard& m_guard;
    QStringList m_columns;
    int m_batchRows;
    std::vector<QVariantList> m_batch;
    size_t m_pos = 0;
    bool m_more = true;
    qint64 m_count = 0;
};

} // namespace orbalt::builder
