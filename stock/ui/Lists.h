#pragma once
// What the stock choosers share: a read-only grid that selects whole rows, and lists read
// afresh each time a window shows them (rows other workstations added meanwhile included).

#include "db/Dataset.h"

#include <QHeaderView>
#include <QTableView>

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

} // namespace orbalt::stock
