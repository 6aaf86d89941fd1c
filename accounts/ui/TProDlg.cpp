/*
 * The profit-and-loss and trading dialog over SheetReportDlg. The constructor gives the account
 * range an upper bound and then hides it, and adds a cost-range caption and the TradeCB check box.
 * prepare selects the statement, shows TradeCB only for profit and loss, and renews the captions,
 * so it should run before each showing. TradeCB's state is written into the shared PeriodResults
 * both on show and on every click.
 */
#include "TProDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace orbalt::accounts {

using reports::IncomeStatement;

TProDlg::TProDlg(reports::PeriodResults& results, ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent)
    : SheetReportDlg(datePicker, notifier, {QStringLiteral("Wrong Date"), QStringLiteral("FROM Can Not be less than TO")}, parent),
      m_results(results)
{
    setObjectName(QStringLiteral("TProDlg"));
    // The upper bound is set before the range is hidden, so the range keeps a value even though
    // the user never sees it.
    range().ToAccNo->setText(QStringLiteral("9999999"));
    range().hideAccountRange();
    m_costCaption = new QLabel(this);
    TradeCB = new QCheckBox(this);
    TradeCB->setObjectName(QStringLiteral("TradeCB"));
    TradeCB->setChecked(true);
    int row = range().nextRow();
    // The caption sits in column 2 of the last row the range filled (row - 1), and the check box
    // goes on the next free row.
    grid()->addWidget(m_costCaption, row - 1, 2);
    grid()->addWidget(TradeCB, row, 1);
    // clicked fires only on user action, so showEvent copies the state again to cover programmatic
    // changes.
    connect(TradeCB, &QCheckBox::clicked, this, [this] { m_results.ExcludeTrading = TradeCB->isChecked(); });
    retranslate();
}

void TProDlg::prepare(IncomeStatement kind)
{
    m_kind = kind;
    TradeCB->setVisible(kind == IncomeStatement::ProfitAndLoss);
    retranslate();
}

void TProDlg::showEvent(QShowEvent* event)
{
    m_results.ExcludeTrading = TradeCB->isChecked();
    SheetReportDlg::showEvent(event);
}

void TProDlg::retranslate()
{
    SheetReportDlg::retranslate();
    setWindowTitle(m_kind == IncomeStatement::Trading ? tr("TAccounts") : tr("Profit and Loss"));
    m_costCaption->setText(tr("Specify Cost Rang"));
    TradeCB->setText(tr("Disable TAccounts"));
}

} // namespace orbalt::accounts
