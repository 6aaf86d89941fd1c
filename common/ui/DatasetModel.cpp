/*
 * Presents a Dataset as a table for Qt views. The constructor subscribes to the dataset's
 * data-change and close events and resets or repaints rows. data() reads each cell from the
 * dataset when the view asks for it, and followSelection ties a view's current row to the
 * dataset's record pointer in both directions. The cached row count changes only on a reset. While
 * a record is being inserted, rowCount adds one row at the current position and data() shifts the
 * later rows down by one.
 */
#include "DatasetModel.h"

#include "i18n/Language.h"

#include <QAbstractItemView>
#include <QDate>
#include <QItemSelectionModel>
#include <QPointer>

namespace orbalt::ui {

DatasetModel::DatasetModel(db::Dataset& dataset, QStringList fields, QObject* parent)
    : QAbstractTableModel(parent), m_ds(dataset), m_fields(std::move(fields)), m_titles(m_fields)
{
    // The handlers check this guard, so a call that arrives after the model is destroyed does
    // nothing.
    QPointer<DatasetModel> self(this);
    // Every scroll, re-read and post announces itself as a whole-record change; a field set
    // while editing names its field.
    m_ds.events.onDataChange.add([self](db::Dataset&, QString const& field) {
        if (!self)
            return;
        // An empty field name means any row may have changed, so the count is re-read through a
        // full reset; a named field repaints only the current row, across all columns.
        if (field.isEmpty()) {
            self->resetFromDataset();
        } else if (int row = self->currentRow(); row >= 0) {
            emit self->dataChanged(self->index(row, 0), self->index(row, self->columnCount() - 1));
        }
    });
    // A closed dataset is inactive, so the reset brings the row count to 0.
    m_ds.events.afterClose.add([self](db::Dataset&) {
        if (self)
            self->resetFromDataset();
    });
    resetFromDataset();
}

void DatasetModel::setTitles(QStringList titles)
{
    m_titles = std::move(titles);
    // Titles match columns by position; headerData returns nothing for a column past the end of
    // the list.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// The rows are read from the dataset as the view shows them, so a change costs the same
// however many rows the dataset holds.
void DatasetModel::resetFromDataset()
{
    beginResetModel();
    m_rowCount = m_ds.isActive() ? m_ds.recordCount() : 0;
    endResetModel();
}

int DatasetModel::currentRow() const
{
    // During an insert with no positioned record, the new row counts as row 0.
    if (!m_ds.isActive() || m_ds.recNo() < 0)
        return m_ds.state() == db::DsState::Insert ? 0 : -1;
    return m_ds.recNo();
}

int DatasetModel::rowCount(QModelIndex const& parent) const
{
    if (parent.isValid())
        return 0;
    // Example: 5 records while inserting gives 6 rows, the extra one being the record under
    // insertion.
    return m_rowCount + (m_ds.state() == db::DsState::Insert ? 1 : 0);
}

int DatasetModel::columnCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

void DatasetModel::setLogicalTexts(QString const& field, QString yes, QString no)
{
    m_logicalTexts.insert(field, {std::move(yes), std::move(no)});
    // Repaints only when the field is one of the columns and rows exist.
    if (int const column = int(m_fields.indexOf(field)); column >= 0 && m_rowCount > 0)
        emit dataChanged(index(0, column), index(m_rowCount - 1, column));
}

QVariant DatasetModel::displayValue(QVariant const& v, QString const& field) const
{
    // Dates use the current language's short date format; logical values use the field's own words
    // if set, else True/False; Money uses its own text; other values pass through unchanged.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(i18n::shortDateFormat());
    if (v.typeId() == QMetaType::Bool) {
        if (auto it = m_logicalTexts.constFind(field); it != m_logicalTexts.cend())
            return v.toBool() ? it->first : it->second;
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (v.userType() == qMetaTypeId<db::Money>())
        return v.value<db::Money>().toString();
    return v;
}

QVariant DatasetModel::data(QModelIndex const& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    int row = index.row();
    QString const& field = m_fields[index.column()];
    bool const editing = m_ds.state() == db::DsState::Edit || m_ds.state() == db::DsState::Insert;
    // The row being edited or inserted shows the dataset's unposted values, not the stored row.
    if (editing && row == currentRow())
        return displayValue(m_ds.value(field), field);
    // Rows after an inserted one sit one place lower.
    if (m_ds.state() == db::DsState::Insert && row > currentRow())
        --row;
    // Example: with an insert at row 2, view row 3 was turned into dataset row 2 above; rows
    // beyond either the cached count or the live count give nothing.
    if (row < 0 || row >= m_rowCount || !m_ds.isActive() || row >= m_ds.recordCount())
        return {};
    return displayValue(m_ds.valueAtRow(row, field), field);
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_titles.size() ? m_titles[section] : QVariant();
    // Vertical headers number rows from 1.
    return section + 1;
}

void DatasetModel::followSelection(QAbstractItemView* view)
{
    // Setting the model first gives the view the selection model that the connection below uses.
    view->setModel(this);
    auto sync = [this, view] {
        int row = currentRow();
        if (row < 0 || !view->selectionModel())
            return;
        // The flag marks this selection as programmatic, so the currentRowChanged handler does not
        // move the dataset in response.
        m_syncing = true;
        view->selectionModel()->setCurrentIndex(index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_syncing = false;
    };
    connect(this, &QAbstractItemModel::modelReset, view, sync);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](QModelIndex const& current) {
                // Clicks move the dataset only while browsing, so an edit or insert keeps its
                // record.
                if (m_syncing || !current.isValid() || !m_ds.isActive() || m_ds.state() != db::DsState::Browse)
                    return;
                if (current.row() != m_ds.recNo())
                    m_ds.setRecNo(current.row());
            });
    // Selects the current record at once, before any reset happens.
    sync();
}

} // namespace orbalt::ui
