#pragma once
// "General Ledger Report": the ranges and the voucher type of the general ledger and of the
// statement of account.

#include "ReportRange.h"

#include "ui/Localized.h"

#include <memory>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace orbalt::accounts {

class TAccTrDlg : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TAccTrDlg(ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent = nullptr);
    ~TAccTrDlg() override;

    ReportRange& range() { return *m_range; }
    // "General", "Reciept", "Payment", "CrInv", or empty for "All".
    QString voucherKind() const;
    QRadioButton* voucherButton(int index) const { return m_kinds[index]; }   // 0..4, "All" last
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

protected:
    void retranslate() override;

private:
    db::Notifier& m_notifier;
    std::unique_ptr<ReportRange> m_range;
    QGroupBox* m_kindBox;
    QRadioButton* m_kinds[5];
};

} // namespace orbalt::accounts
