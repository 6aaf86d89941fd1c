/*
 * Searches the chart's `AccT` by account number or by name, with case-insensitive partial
 * matching, and keeps the chosen field and the chart's order in step. Choosing a field re-sorts
 * the chart through `TAccF::setSort`, and showing the window picks the field that matches the
 * chart's current sort.
 */
#include "TAccSearchF.h"

#include "TAccF.h"

namespace orbalt::accounts {

TAccSearchF::TAccSearchF(TAccF& chart)
    : ui::SearchWindow("orbalt::accounts::TAccSearchF",
                       {QT_TRANSLATE_NOOP("orbalt::accounts::TAccSearchF", "Search for Account"),
                        QT_TRANSLATE_NOOP("orbalt::accounts::TAccSearchF", "Searching By:"),
                        {QT_TRANSLATE_NOOP("orbalt::accounts::TAccSearchF", "Account No"),
                         QT_TRANSLATE_NOOP("orbalt::accounts::TAccSearchF", "Account Name")},
                        QT_TRANSLATE_NOOP("orbalt::accounts::TAccSearchF", "PSearch")},
                       [&chart]() -> db::Dataset& { return chart.dm().AccT; }, {QStringLiteral("Acc_No"), QStringLiteral("Acc_AName")}, db::PartialMatch::IgnoreCase,
                       chart.notifier(), &chart),
      m_chart(chart)
{
    setObjectName(QStringLiteral("TAccSearchF"));
    connect(this, &ui::SearchWindow::fieldChosen, this, [this](int index) {
        // Index 1 (name) sorts by name, and any other index sorts by number.
        m_chart.setSort(index == 1 ? ChartSort::Name : ChartSort::No);
    });
}

void TAccSearchF::showEvent(QShowEvent* event)
{
    // The chart's order decides the field (number or name).
    showFieldIndex(m_chart.sort() == ChartSort::Name ? 1 : 0);
    ui::SearchWindow::showEvent(event);
}

} // namespace orbalt::accounts
