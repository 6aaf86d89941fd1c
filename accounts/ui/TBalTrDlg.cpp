/*
 * Builds the Trial Balance dialog from a ReportRange, a "Print Branches" box, SpreadsheetFields,
 * and Preview, Excel and Cancel buttons. Preview and Excel run the same date check and accept.
 * Excel also sets the export flag, so after exec returns the caller tells them apart through
 * exportRequested(). showEvent resets that flag and re-reads the checkbox each time the dialog
 * opens.
 */
#include "TBalTrDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalt::accounts {

TBalTrDlg::TBalTrDlg(ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_notifier(notifier), m_sheet(this)
{
    setObjectName(QStringLiteral("TBalTrDlg"));
    auto* grid = new QGridLayout;
    m_range = std::make_unique<ReportRange>(this, grid, 0, datePicker);
    PrintBranches = new QCheckBox(this);
    PrintBranches->setObjectName(QStringLiteral("PrintBranches"));
    PrintBranches->setChecked(true);
    // Placed on the row after the range's own rows, in column 1 under the range inputs.
    grid->addWidget(PrintBranches, m_range->nextRow(), 1);

    OkBtn = new QPushButton(this);
    SEB = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    OkBtn->setDefault(true);
    // Keeps Excel from taking Enter when it has focus, so Enter stays on Preview.
    SEB->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(SEB);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_sheet.box);
    layout->addLayout(buttons);

    connect(OkBtn, &QPushButton::clicked, this, &TBalTrDlg::OkBtnClick);
    connect(SEB, &QPushButton::clicked, this, &TBalTrDlg::SEBClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(PrintBranches, &QCheckBox::clicked, this, [this] { m_printBranches = PrintBranches->isChecked(); });
    // Excel is enabled only while the sheet's file-name field has text; emptying it disables the
    // button.
    connect(m_sheet.SE, &QLineEdit::textChanged, this, [this](QString const& text) { SEB->setEnabled(!text.isEmpty()); });
    retranslate();
}

TBalTrDlg::~TBalTrDlg() = default;

void TBalTrDlg::showEvent(QShowEvent* event)
{
    // Resynced on every show, so the flag matches the box even when the box was changed without a
    // click.
    m_printBranches = PrintBranches->isChecked();
    // Cleared so an earlier Excel run is not read as an export request after a later Preview.
    m_export = false;
    SEB->setEnabled(true);   // until "File Name" is next changed
    LocalizedDialog::showEvent(event);
}

void TBalTrDlg::OkBtnClick()
{
    if (m_range->checkDates(m_notifier))
        accept();
}

// The export reads the same dates, so they are checked the same way.
void TBalTrDlg::SEBClick()
{
    if (!m_range->checkDates(m_notifier))
        return;
    // Set before accept, so the flag is already true when exec returns to the caller.
    m_export = true;
    accept();
}

void TBalTrDlg::retranslate()
{
    setWindowTitle(tr("Trial Balance"));
    m_range->retranslate();
    PrintBranches->setText(tr("Print Branches"));
    m_sheet.retranslate();
    OkBtn->setText(tr("Preview"));
    SEB->setText(tr("Excel"));
    CancelBtn->setText(tr("&Cancel"));
}

} // namespace orbalt::accounts
