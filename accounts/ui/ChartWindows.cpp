/*
 * Builds one data module and six windows over it, and opens each window through run(). run() opens
 * the datasets the window reads inside the data module's attempt(), and shows the window modally
 * only if every open succeeded. Afterwards it cancels and closes each dataset in an attempt of its
 * own. The two pickers are made before the chart and cost windows because those take them by
 * reference. connectCommands ties four main-window captions to the open methods.
 */
#include "ChartWindows.h"

#include "TAccF.h"
#include "TAccStatF.h"
#include "TBsGroupF.h"
#include "TCostF.h"
#include "TLookUpAccPF.h"
#include "TLookUpCostF.h"

#include "store/WriteAccess.h"

#include <QAction>
#include <QWidget>

namespace orbalt::accounts {

ChartWindows::ChartWindows(store::ActiveBooks& books, db::Notifier& notifier, QWidget* parent)
    : QObject(parent), m_dm(std::make_unique<TAccDM>(books, notifier))
{
    m_accountPicker = new TLookUpAccPF(*m_dm, notifier, parent);
    m_costPicker = new TLookUpCostF(*m_dm, notifier, parent);
    m_chart = new TAccF(*m_dm, *m_accountPicker, notifier, parent);
    m_costs = new TCostF(*m_dm, *m_costPicker, notifier, parent);
    m_statement = new TAccStatF(*m_dm, notifier, parent);
    m_groups = new TBsGroupF(*m_dm, notifier, parent);
}

// Deleting the windows in the destructor body runs before the m_dm member is destroyed, which
// keeps the datasets alive while each window goes.
ChartWindows::~ChartWindows()
{
    // The windows go with their parent; the data module's datasets must outlive them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_chart, m_costs, m_statement, m_groups, m_accountPicker, m_costPicker})
        delete w;
}

void ChartWindows::run(QList<db::Dataset*> const& datasets, std::function<void()> const& show)
{
    bool const opened = m_dm->attempt([&] {
        for (auto* ds : datasets)
            ds->open();
    });
    if (opened)
        show();
    // Every dataset is closed, even when opening failed part way, so those that did open are not
    // left open. Each close has its own attempt, so one failure does not stop the rest.
    for (auto* ds : datasets)
        m_dm->attempt([ds] {
            ds->cancel();
            ds->close();
        });
}

void ChartWindows::openAccounts()
{
    TAccDM& dm = *m_dm;
    // The read-only flag is set on AccT for this window only. It is reset after run() returns, so
    // other windows using AccT can still change it.
    bool const readOnly = !store::yearTakesEntries(dm.books().yearState());
    dm.AccT.setReadOnly(readOnly);
    // The chart window also reads AccT4, ACC_D_C, CostT and BSGroupT, so all five open together
    // and a failure of any one shows nothing.
    run({&dm.AccT, &dm.AccT4, &dm.ACC_D_C, &dm.CostT, &dm.BSGroupT}, [this] { m_chart->exec(); });
    dm.AccT.setReadOnly(false);
}

void ChartWindows::openCostCenters()
{
    run({&m_dm->CostT}, [this] { m_costs->exec(); });
}

void ChartWindows::openStatementDetails()
{
    run({&m_dm->AccStat, &m_dm->AccT4}, [this] { m_statement->exec(); });
}

void ChartWindows::openBalanceSheetGroups()
{
    run({&m_dm->BSGroupT}, [this] { m_groups->exec(); });
}

void ChartWindows::connectCommands(std::function<QAction*(QString const&)> const& command)
{
    struct Entry { char const* caption; void (ChartWindows::*open)(); };
    // Captions are passed to command() exactly as written, the trailing space included. An action
    // that comes back null is left as it was.
    for (auto e : {Entry{"Accounts", &ChartWindows::openAccounts}, Entry{"Cost Centers", &ChartWindows::openCostCenters},
                   Entry{"Statement of Account ", &ChartWindows::openStatementDetails},
                   Entry{"Balance Sheet Groups", &ChartWindows::openBalanceSheetGroups}})
        if (QAction* a = command(QString::fromUtf8(e.caption))) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, e.open);
        }
}

} // namespace orbalt::accounts
