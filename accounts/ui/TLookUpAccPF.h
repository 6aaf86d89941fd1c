#pragma once
// The account picker: a list of the Branch accounts (or of the Master accounts when the chart
// window asks) from which "OK" writes the chosen number into the field of its owner that the
// owner's target flag names.

#include "AccDM.h"
#include "ui/SearchWindow.h"

#include "ui/Localized.h"

#include <functional>

class QButtonGroup;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace orbalt::ui {
class DatasetModel;
class DbNavigator;
}

namespace orbalt::accounts {

// Who shows the picker, and so where "OK" puts the choice:
//   GeneralVoucher  — GlTr_AccNo of the current line (flag unused)
//   ReceiptPayment  — flag set: Rec_AccN of the header; clear: RecTr_AccNo of the current line
//   Chart           — Acc_Up_No of the current account, chosen among the Master accounts
//   Ledger, TrialBalance — flag set: the "from" account, clear: the "to" account (the dialog's
//                     own boxes, through `deliver`)
//   CreditInvoice   — flag set: DbAcc of the invoice; clear: CRAcc
enum class PickerOwner { GeneralVoucher, ReceiptPayment, Chart, Ledger, TrialBalance, CreditInvoice };

class TLookUpAccPF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    using Deliver = std::function<void(bool targetFlag, QString const& accNo, QString const& name)>;

    TLookUpAccPF(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);
    ~TLookUpAccPF() override;

    // Set by the caller before it shows the picker modally.
    void setOwner(PickerOwner owner, bool targetFlag = false, Deliver deliver = {});
    bool masterMode() const { return m_owner == PickerOwner::Chart; }

    // "Order By Acc No" / "Order By Acc Name".
    void setOrderByName(bool byName);
    bool orderByName() const;
    // The list shown now.
    db::Dataset& list();
    QTableView* grid() const;
    // "OK": writes the current account where the owner wants it and closes the picker.
    void ok();

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int page() const;
    void updateCaption();

    TAccDM& m_dm;
    db::Notifier& m_notifier;
    PickerOwner m_owner = PickerOwner::GeneralVoucher;
    bool m_flag = false;
    Deliver m_deliver;
    QStackedWidget* m_pages;
    QList<db::Dataset*> m_lists;               // Branch by number, by name; Master by number, by name
    QList<QTableView*> m_grids;
    QList<ui::DatasetModel*> m_models;
    QList<ui::DbNavigator*> m_navs;
    QButtonGroup* m_order;
    QRadioButton* m_byNo;
    QRadioButton* m_byName;
    QPushButton* m_searchButton;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    ui::SearchWindow* m_search;
};

} // namespace orbalt::accounts
