#pragma once
// A grid's view of a Dataset: one row per record, the chosen fields as columns. It follows the
// dataset's changes; selecting a row in a view moves the dataset there (see followSelection).

#include "db/Dataset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

class QAbstractItemView;

namespace orbalt::ui {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DatasetModel(db::Dataset& dataset, QStringList fields, QObject* parent = nullptr);

    db::Dataset& dataset() { return m_ds; }
    void setTitles(QStringList titles);
    // A logical field shown with words of its own (e.g. "Yes"/"No") instead of "True"/"False".
    void setLogicalTexts(QString const& field, QString yes, QString no);
    // Row of the dataset's current record; -1 when none.
    int currentRow() const;

    int rowCount(QModelIndex const& parent = {}) const override;
    int columnCount(QModelIndex const& parent = {}) const override;
    QVariant data(QModelIndex const& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The view's current row follows the dataset and the dataset follows clicks in the view.
    void followSelection(QAbstractItemView* view);

private:
    void resetFromDataset();
    QVariant displayValue(QVariant const& v, QString const& field) const;

    db::Dataset& m_ds;
    QStringList m_fields;
    QStringList m_titles;
    QHash<QString, std::pair<QString, QString>> m_logicalTexts;
    int m_rowCount = 0;           // the dataset's rows when it last announced a change
    bool m_syncing = false;
};

} // namespace orbalt::ui
