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
    : LocalizedDialog(parent), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TBalTrDlg"));
    auto* grid = new QGridLayout;
    m_range = std::make_unique<ReportRange>(this, grid, 0, datePicker);
    PrintBranches = new QCheckBox(this);
    PrintBranches->setObjectName(QStringLiteral("PrintBranches"));
    PrintBranches->setChecked(true);
    grid->addWidget(PrintBranches, m_range->nextRow(), 1);

    m_sheetBox = new QGroupBox(this);
    auto* sheet = new QGridLayout(m_sheetBox);
    SE = new QLineEdit(this);
    WSName = new QLineEdit(this);
    RowNo = new QLineEdit(QStringLiteral("8"), this);
    AddCB = new QCheckBox(this);
    m_fileLabel = new QLabel(this);
    m_sheetLabel = new QLabel(this);
    m_rowLabel = new QLabel(this);
    sheet->addWidget(m_fileLabel, 0, 0);
    sheet->addWidget(SE, 0, 1);
    sheet->addWidget(AddCB, 1, 1);
    sheet->addWidget(m_sheetLabel, 2, 0);
    sheet->addWidget(WSName, 2, 1);
    sheet->addWidget(m_rowLabel, 3, 0);
    sheet->addWidget(RowNo, 3, 1);

    OkBtn = new QPushButton(this);
    SEB = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    OkBtn->setDefault(true);
    SEB->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(SEB);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_sheetBox);
    layout->addLayout(buttons);

    connect(OkBtn, &QPushButton::clicked, this, &TBalTrDlg::OkBtnClick);
    connect(SEB, &QPushButton::clicked, this, &TBalTrDlg::SEBClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(AddCB, &QCheckBox::clicked, this, &TBalTrDlg::AddCBClick);
    connect(PrintBranches, &QCheckBox::clicked, this, [this] { m_printBranches = PrintBranches->isChecked(); });
    connect(SE, &QLineEdit::textChanged, this, [this](QString const& text) { SEB->setEnabled(!text.isEmpty()); });
    AddCBClick();
    retranslate();
}

TBalTrDlg::~TBalTrDlg() = default;

void TBalTrDlg::showEvent(QShowEvent* event)
{
    m_printBranches = PrintBranches->isChecked();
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
    m_export = true;
    accept();
}

void TBalTrDlg::AddCBClick()
{
    WSName->setEnabled(AddCB->isChecked());
    RowNo->setEnabled(AddCB->isChecked());
}

void TBalTrDlg::retranslate()
{
    setWindowTitle(tr("Trial Balance"));
    m_range->retranslate();
    PrintBranches->setText(tr("Print Branches"));
    m_sheetBox->setTitle(tr("Excel"));
    m_fileLabel->setText(tr("File Name"));
    m_sheetLabel->setText(tr("WorkSheet Name"));
    m_rowLabel->setText(tr("Row No"));
    AddCB->setText(tr("Add to Existing Data"));
    OkBtn->setText(tr("Preview"));
    SEB->setText(tr("Excel"));
    CancelBtn->setText(tr("&Cancel"));
}

} // namespace orbalt::accounts
