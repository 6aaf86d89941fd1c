/*
 * Builds a report dialog whose range rows fill a shared grid above the spreadsheet fields and the
 * OK, Excel and Cancel buttons, and records whether OK or Excel accepted it.
 */
#include "SheetReportDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalt::accounts {

SheetReportDlg::SheetReportDlg(ui::TBrDateForm& datePicker, db::Notifier& notifier, DateMessages messages, QWidget* parent)
    : LocalizedDialog(parent), m_notifier(notifier), m_messages(std::move(messages)), m_grid(new QGridLayout)
{
    m_range = std::make_unique<ReportRange>(this, m_grid, 0, datePicker);
    m_sheet = std::make_unique<SpreadsheetFields>(this);
    OkBtn = new QPushButton(this);
    SEB = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    SEB->setObjectName(QStringLiteral("SEB"));
    // OK is the default button, so Enter previews; Excel never becomes the default.
    OkBtn->setDefault(true);
    SEB->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(SEB);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    // The grid was made without a parent; adding it here places it under this dialog's layout.
    layout->addLayout(m_grid);
    layout->addWidget(m_sheet->box);
    layout->addLayout(buttons);
    connect(OkBtn, &QPushButton::clicked, this, &SheetReportDlg::OkBtnClick);
    connect(SEB, &QPushButton::clicked, this, &SheetReportDlg::SEBClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

SheetReportDlg::~SheetReportDlg() = default;

void SheetReportDlg::showEvent(QShowEvent* event)
{
    // Cleared on every show, so an Excel choice from the last run does not turn the next OK into
    // an export.
    m_export = false;
    LocalizedDialog::showEvent(event);
}

void SheetReportDlg::OkBtnClick()
{
    // A failed date check leaves the dialog open with the notifier's message, for OK and Excel
    // alike.
    if (m_range->checkDates(m_notifier, m_messages))
        accept();
}

void SheetReportDlg::SEBClick()
{
    if (!m_range->checkDates(m_notifier, m_messages))
        return;
    m_export = true;
    accept();
}

void SheetReportDlg::retranslate()
{
    m_range->retranslate();
    m_sheet->retranslate();
    OkBtn->setText(tr("&OK"));
    SEB->setText(tr("Excel"));
    CancelBtn->setText(tr("&Cancel"));
}

} // namespace orbalt::accounts
