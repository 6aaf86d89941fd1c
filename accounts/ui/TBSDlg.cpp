/*
 * Builds the Balance Sheet dialog on SheetReportDlg. It hides the account range and From date, and
 * adds "End of Year Balance Sheet" and a Profit & Loss result line. On each show it fills the
 * dates and the result from the shared PeriodResults.
 */
#include "TBSDlg.h"

#include "report/Formats.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orbalt::accounts {

TBSDlg::TBSDlg(reports::PeriodResults const& results, ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent)
    : SheetReportDlg(datePicker, notifier, {QStringLiteral("Wrong Date"), QStringLiteral("TO Can not be less than FROM"), true}, parent),
      m_results(results)
{
    setObjectName(QStringLiteral("TBSDlg"));
    range().hideAccountRange();
    range().hideFromDate();
    // Cleared so that fromDate() reports a null date unless a valid result date is filled in on
    // show.
    range().FromDate->clear();
    EOY = new QCheckBox(this);
    EOY->setObjectName(QStringLiteral("EOY"));
    m_resultCaption = new QLabel(this);
    ResultLabel = new QLabel(this);
    ResultLabel->setObjectName(QStringLiteral("ResultLabel"));
    int row = range().nextRow();
    grid()->addWidget(EOY, row, 1);
    grid()->addWidget(m_resultCaption, row + 1, 0);
    grid()->addWidget(ResultLabel, row + 1, 1);
    // The flag follows clicks only, so a value set on the box in code is not copied.
    connect(EOY, &QCheckBox::clicked, this, [this] { m_endOfYear = EOY->isChecked(); });
    retranslate();
}

QDate TBSDlg::fromDate() const
{
    // Empty text is tested before parsing, so range().fromDate() never sees an empty box.
    return range().FromDate->text().trimmed().isEmpty() ? QDate() : range().fromDate();
}

void TBSDlg::showEvent(QShowEvent* event)
{
    auto dateText = [](QDate d) { return d.toString(i18n::shortDateFormat()); };
    // An invalid result date leaves the box as it is, so the earlier text stays.
    if (m_results.ResultFromDate.isValid())
        range().FromDate->setText(dateText(m_results.ResultFromDate));
    if (m_results.ResultToDate.isValid())
        range().ToDate->setText(dateText(m_results.ResultToDate));
    // A zero result is shown as a blank label rather than as a zero amount.
    bool shown = m_results.PeriodResult != db::Money();
    ResultLabel->setText(shown ? m_results.PeriodResult.toString(false) : QString());
    SheetReportDlg::showEvent(event);
}

void TBSDlg::retranslate()
{
    SheetReportDlg::retranslate();
    setWindowTitle(tr("Balance Sheet"));
    EOY->setText(tr("End of Year Balance Sheet"));
    m_resultCaption->setText(tr("Profit & Loss ="));
}

} // namespace orbalt::accounts
