/*
 * Builds the General Ledger Report dialog from a ReportRange on a shared grid, five voucher-type
 * radio buttons, and OK/Cancel. OK accepts only once the range's date check passes, and the check
 * reports through the notifier. voucherKind maps the checked button back to a
 * reports::VoucherKinds entry, and retranslate labels the buttons from the same table.
 */
#include "TAccTrDlg.h"

#include "GeneralLedger.h"   // VoucherKinds

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orbalt::accounts {

TAccTrDlg::TAccTrDlg(ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TAccTrDlg"));
    auto* grid = new QGridLayout;
    m_range = std::make_unique<ReportRange>(this, grid, 0, datePicker);
    m_kindBox = new QGroupBox(this);
    auto* kinds = new QVBoxLayout(m_kindBox);
    for (auto& k : m_kinds) {
        k = new QRadioButton(m_kindBox);
        kinds->addWidget(k);
    }
    // The fifth button, "All", starts checked, so voucherKind returns empty until another kind is
    // chosen.
    m_kinds[4]->setChecked(true);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    OkBtn->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_kindBox);
    layout->addLayout(buttons);
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        // A failed date check leaves the dialog open so the dates can be corrected.
        if (m_range->checkDates(m_notifier))
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    retranslate();
}

TAccTrDlg::~TAccTrDlg() = default;

QString TAccTrDlg::voucherKind() const
{
    // Only the first four buttons map to VoucherKinds. When "All" (index 4) is checked, the loop
    // finds nothing and an empty string is returned.
    for (int i = 0; i < 4; ++i)
        if (m_kinds[i]->isChecked())
            return reports::VoucherKinds[i];
    return {};
}

void TAccTrDlg::retranslate()
{
    setWindowTitle(tr("General Ledger Report"));
    m_range->retranslate();
    m_kindBox->setTitle(tr("Voucher Type"));
    for (int i = 0; i < 4; ++i)
        m_kinds[i]->setText(voucherWord(reports::VoucherKinds[i]));
    m_kinds[4]->setText(tr("All"));
    OkBtn->setText(tr("&OK"));
    CancelBtn->setText(tr("&Cancel"));
}

} // namespace orbalt::accounts
