#pragma once
// The builder's result as its grid shows it: the rows of the guard's run, fetched a batch at
// a time as the grid scrolls down to them; cells of a live result are written through the
// guard (writeCell), so the session's rights apply to every edit.

#include "builder/LiveResult.h"
#include "builder/QueryGuard.h"

#include "db/Notifier.h"

#include <QAbstractTableModel>
#include <optional>

namespace orbalt::builder {

class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int BatchRows = 500;

    ResultModel(QueryGuard& guard, db::Notifier& notifier, QObject* parent = nullptr);

    // Shows the guard's run that has just started: its columns and first batch of rows.
    // Throws EngineError when that first batch fails.
    void showRun(std::optional<EditTarget> target);
    void clear();
    // Reads every remaining row (printing and exporting need them all); false, after telling
    // the user why, when the engine failed or the run was stopped.
    bool fetchAll();

    QueryResult const& result() const { return m_result; }
    bool complete() const { return !m_guard.hasMoreRows(); }
    bool editable(int column) const { return m_target && m_target->editable(column); }

    int rowCount(QModelIndex const& parent = {}) const override;
    int columnCount(QModelIndex const& parent = {}) const override;
    QVariant data(QModelIndex const& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(QModelIndex const& index) const override;
    bool setData(QModelIndex const& index, QVariant const& value, int role) override;
    bool canFetchMore(QModelIndex const& parent) const override;
    void fetchMore(QModelIndex const& parent) override;

signals:
    // Rows were added or the result changed: the record count follows.
    void rowsChanged();
    // A fetch is about to wait for the engine (true) or is done (false).
    void busy(bool waiting);

private:
    // Appends up to `count` rows; throws EngineError.
    void take(int count);

    QueryGuard& m_guard;
    db::Notifier& m_notifier;
    QueryResult m_result;
    std::optional<EditTarget> m_target;
    bool m_fetching = false;
};

} // namespace orbalt::builder
