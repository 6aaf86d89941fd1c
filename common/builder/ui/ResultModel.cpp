/*
 * Shows a query run as a flat table that reads rows lazily from a QueryGuard in batches and adds
 * them with insert notifications. showRun resets the model to the guard's columns and affected
 * count, then reads a first batch. fetchMore, fetchAll and take add rows, and clear empties the
 * model. fetchMore, fetchAll and setData send engine errors to the notifier; showRun lets a fetch
 * error escape. Cells become editable only where editable() allows, and edits go through writeCell
 * to the target given to showRun.
 */
#include "ResultModel.h"

#include "builder/Summary.h"

#include <QWidget>   // before the notifier, which keeps a widget pointer

#include "ui/GuiNotifier.h"

namespace orbalt::builder {

ResultModel::ResultModel(QueryGuard& guard, db::Notifier& notifier, QObject* parent)
    : QAbstractTableModel(parent), m_guard(guard), m_notifier(notifier)
{
}

void ResultModel::showRun(std::optional<EditTarget> target)
{
    // The reset drops the old rows before the new columns arrive, so a view never shows old rows
    // under the new header.
    beginResetModel();
    m_result = {};
    m_result.columns = m_guard.resultColumns();
    m_result.affected = m_guard.affected();
    m_target = std::move(target);
    endResetModel();
    // The first batch is read after the reset ends, so it reaches views as inserted rows.
    take(BatchRows);
}

void ResultModel::clear()
{
    beginResetModel();
    m_result = {};
    m_target.reset();
    endResetModel();
    emit rowsChanged();
}

void ResultModel::take(int count)
{
    // m_fetching blocks a nested call while a fetch is running; such a call returns without
    // reading anything.
    if (m_fetching || !m_guard.hasMoreRows())
        return;
    m_fetching = true;
    emit busy(true);
    std::vector<QVariantList> rows;
    try {
        m_guard.fetch(count, rows);
    } catch (...) {
        m_fetching = false;
        emit busy(false);
        emit rowsChanged();
        throw;
    }
    if (!rows.empty()) {
        // With 200 rows held and 50 fetched, the insert covers rows 200 to 249.
        int const first = int(m_result.rows.size());
        beginInsertRows({}, first, first + int(rows.size()) - 1);
        std::move(rows.begin(), rows.end(), std::back_inserter(m_result.rows));
        endInsertRows();
    }
    m_fetching = false;
    emit busy(false);
    emit rowsChanged();
}

bool ResultModel::fetchAll()
{
    try {
        // Reads in batches twenty times larger and stops early if a fetch is already running.
        while (m_guard.hasMoreRows() && !m_fetching)
            take(20 * BatchRows);
    } catch (db::EngineError const& e) {
        // Returns false after reporting the error; the rows read before the failure stay in the
        // model.
        ui::reportEngineError(m_notifier, e);
        return false;
    }
    return complete();
}

bool ResultModel::canFetchMore(QModelIndex const& parent) const
{
    // Only the top level has more rows, and never while a fetch is in progress.
    return !parent.isValid() && !m_fetching && m_guard.hasMoreRows();
}

void ResultModel::fetchMore(QModelIndex const& parent)
{
    if (parent.isValid())
        return;
    try {
        take(BatchRows);
    } catch (db::EngineError const& e) {
        // The rows read so far stay; the rest of the run is gone.
        ui::reportEngineError(m_notifier, e);
    }
}

int ResultModel::rowCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : int(m_result.rows.size());
}

int ResultModel::columnCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : int(m_result.columns.size());
}

namespace {

bool isNumber(QVariant const& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
}

} // namespace

QVariant ResultModel::data(QModelIndex const& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    QVariant const& v = m_result.rows[size_t(index.row())][index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The edit role also gets the display text, so an editor opens with what the cell shows.
        return displayText(v);
    case Qt::TextAlignmentRole:
        // Only double, int and long long values are right-aligned; all others use the view's
        // default alignment.
        return isNumber(v) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < m_result.columns.size() ? m_result.columns[section] : QVariant();
}

Qt::ItemFlags ResultModel::flags(QModelIndex const& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && editable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ResultModel::setData(QModelIndex const& index, QVariant const& value, int role)
{
    // Any role other than EditRole, or a column that editable() rejects, leaves the stored value
    // untouched.
    if (role != Qt::EditRole || !index.isValid() || !editable(index.column()))
        return false;
    bool written = false;
    try {
        writeCell(m_guard, *m_target, m_result, index.row(), index.column(), value.toString());
        written = true;
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
    }
    // The cell shows what is stored: the value written, or the old one after a refusal.
    emit dataChanged(index, index);
    return written;
}

} // namespace orbalt::builder
