#pragma once
// The windows of the chart of accounts and of the cost centres, made once with the data
// module they work on, and the main-window commands that open them: each command opens the
// components its window needs, shows the window modally and closes them afterwards.

#include "AccDM.h"

#include "store/ActiveContext.h"

#include <QObject>
#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace orbalt::accounts {

class TAccF;
class TAccStatF;
class TBsGroupF;
class TCostF;
class TLookUpAccPF;
class TLookUpCostF;

class ChartWindows : public QObject {
    Q_OBJECT
public:
    ChartWindows(store::ActiveBooks& books, db::Notifier& notifier, QWidget* parent);
    ~ChartWindows() override;

    TAccDM& dm() { return *m_dm; }
    TAccF* chart() const { return m_chart; }
    TCostF* costs() const { return m_costs; }
    TAccStatF* statement() const { return m_statement; }
    TBsGroupF* groups() const { return m_groups; }
    TLookUpAccPF* accountPicker() const { return m_accountPicker; }
    TLookUpCostF* costPicker() const { return m_costPicker; }

    // "Accounts": the chart; in a year closed read-only it is browsed with its balances but
    // cannot be changed.
    void openAccounts();
    void openCostCenters();            // "Cost Centers"
    void openStatementDetails();       // "Statement of Account " of Main Data
    void openBalanceSheetGroups();     // "Balance Sheet Groups"

    // Makes the main window's commands of these windows live; `command` gives the action of an
    // English caption.
    void connectCommands(std::function<QAction*(QString const&)> const& command);

private:
    // Opens the datasets, runs the window, closes them again; nothing shows when they cannot open.
    void run(QList<db::Dataset*> const& datasets, std::function<void()> const& show);

    std::unique_ptr<TAccDM> m_dm;
    TLookUpAccPF* m_accountPicker;
    TLookUpCostF* m_costPicker;
    TAccF* m_chart;
    TCostF* m_costs;
    TAccStatF* m_statement;
    TBsGroupF* m_groups;
};

} // namespace orbalt::accounts
