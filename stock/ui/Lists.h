#pragma once
// What the stock choosers share: a read-only grid that selects whole rows, lists read afresh
// each time a window shows them (rows other workstations added meanwhile included), a list box
// of a table's rows, and window code run on a dataset's events while the window lives.

#include "db/Dataset.h"
#include "ui/GuardedEvent.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <functional>

namespace orbalt::stock {

inline QTableView* makeListGrid(QWidget* parent, QString const& name)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setDefaultSectionSize(22);
    return grid;
}

inline void openFresh(db::Dataset& list)
{
    if (list.isActive())
        list.refresh();
    else
        list.open();
}

// A list box of a table's rows: one field's text shown, another field's value carried.
class RowCombo : public QComboBox {
public:
    using QComboBox::QComboBox;

    void fillFrom(db::Dataset& list, QString const& keyField, QString const& shownField)
    {
        QSignalBlocker block(this);
        clear();
        if (!list.isActive())
            return;
        for (int r = 0; r < list.recordCount(); ++r)
            addItem(list.valueAtRow(r, shownField).toString(), list.valueAtRow(r, keyField));
    }
    // Selects the entry carrying `v`; none when no entry does.
    void showValue(QVariant const& v)
    {
        QSignalBlocker block(this);
        int at = -1;
        if (!v.isNull())
            for (int i = 0; i < count() && at < 0; ++i)
                if (itemData(i).toString() == v.toString())
                    at = i;
        setCurrentIndex(at);
    }
};

using ui::onEvent;

} // namespace orbalt::stock
