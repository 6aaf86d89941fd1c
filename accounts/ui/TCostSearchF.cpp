/*
 * Searches the cost window's CostT by Cost_No or Cost_AName, with case-sensitive partial matches.
 * The search field and the cost window's sort follow each other both ways. Choosing a field sets
 * the sort, and each show preselects the field that matches the current sort.
 */
#include "TCostSearchF.h"

#include "TCostF.h"

namespace orbalt::accounts {

TCostSearchF::TCostSearchF(TCostF& costs)
    : ui::SearchWindow("orbalt::accounts::TCostSearchF",
                       {QT_TRANSLATE_NOOP("orbalt::accounts::TCostSearchF", "Search for Cost Centers"),
                        QT_TRANSLATE_NOOP("orbalt::accounts::TCostSearchF", "Search By:"),
                        {QT_TRANSLATE_NOOP("orbalt::accounts::TCostSearchF", "No"), QT_TRANSLATE_NOOP("orbalt::accounts::TCostSearchF", "Name")},
                        QT_TRANSLATE_NOOP("orbalt::accounts::TCostSearchF", "Partial Search")},
                       [&costs]() -> db::Dataset& { return costs.dm().CostT; }, {QStringLiteral("Cost_No"), QStringLiteral("Cost_AName")},
                       db::PartialMatch::MatchCase, costs.notifier(), &costs),
      m_costs(costs)
{
    setObjectName(QStringLiteral("TCostSearchF"));
    // Choosing the field orders the centres by it, and the cost window shows the same choice.
    connect(this, &ui::SearchWindow::fieldChosen, this, [this](int index) { m_costs.setSort(CostSort(index)); });
}

void TCostSearchF::showEvent(QShowEvent* event)
{
    // CostSort values double as field indices, so the sort's value selects the matching search
    // field.
    showFieldIndex(int(m_costs.sort()));
    ui::SearchWindow::showEvent(event);
}

} // namespace orbalt::accounts
