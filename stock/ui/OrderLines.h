#pragma once
// The lines of the current stock transaction as the transaction window shows them: one model
// over Items with every column any page uses, and a grid per page that shows its own columns
// in its own order. Typing into a row puts it into Edit (into a new row on the blank last row).

#include "StockDM.h"

#include "ui/DatasetModel.h"
#include "ui/EntryGrid.h"

#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

namespace orbalt::stock {

class OrderLinesModel : public ui::DatasetModel {
    Q_OBJECT
public:
    OrderLinesModel(TAccDM& dm, QObject* parent = nullptr);

    static QStringList const& allFields();
    TAccDM& dm() const { return m_dm; }
    // The page's kind decides which columns take typing.
    void setKind(QString const& kind);
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    QString field(int column) const { return allFields().value(column); }
    int column(QString const& field) const { return int(allFields().indexOf(field)); }
    // Runs before anything is typed; false refuses it (the header could not be saved).
    std::function<bool()> canType;

    int rowCount(QModelIndex const& parent = {}) const override;
    Qt::ItemFlags flags(QModelIndex const& index) const override;
    QVariant data(QModelIndex const& index, int role) const override;
    bool setData(QModelIndex const& index, QVariant const& value, int role = Qt::EditRole) override;

private:
    bool editable(QString const& field) const;

    TAccDM& m_dm;
    QString m_kind;
    bool m_locked = false;
};

// The store and vendor columns of the pages where they are chosen from lists.
class ChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ChoiceDelegate(TAccDM& dm, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;

private:
    TAccDM& m_dm;
};

class OrderLinesGrid : public ui::EntryGrid {
    Q_OBJECT
public:
    // `columns`: the page's fields in the order the page shows them.
    OrderLinesGrid(OrderLinesModel* model, QStringList columns, bool choiceColumns, QWidget* parent = nullptr);
    OrderLinesModel* linesModel() const { return m_model; }
    QString currentField() const;

signals:
    // F2, or a double click on the item column.
    void pickRequested();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    OrderLinesModel* m_model;
};

} // namespace orbalt::stock
