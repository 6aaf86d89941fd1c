#pragma once
// "General Vouchers": the header and lines of the general journal (GlT, GlTrT), their
// balance, and "Close Current Voucher", which posts the voucher for good.

#include "AccDM.h"

#include "ui/DbNavigator.h"
#include "ui/Localized.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbalt::ui {
class FieldBinder;
class SearchWindow;
}

namespace orbalt::accounts {

class LinesGrid;
class LinesModel;
class TLookUpAccPF;
class TLookUpCostF;

class TGLF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TGLF(TAccDM& dm, TLookUpAccPF& accounts, TLookUpCostF& costs, db::Notifier& notifier, QWidget* parent = nullptr);
    ~TGLF() override;

    // "Open New Record": a new header numbered after the highest voucher.
    void openNewRecord();
    // "Close Current Voucher".
    void closeVoucher();
    // The pick button of the lines grid: the account picker for the current line.
    void pickAccount();
    void pickCostCentre();

    QLineEdit* edit(QString const& field) const;
    QDateEdit* dateEdit() const { return m_date; }
    QCheckBox* checkYear() const { return m_checkYear; }
    LinesGrid* grid() const { return m_grid; }
    ui::DbNavigator* headerNavigator() const { return m_nav; }
    ui::DbNavigator* linesNavigator() const { return m_linesNav; }
    QPushButton* closeVoucherButton() const { return m_closeVoucher; }
    QPushButton* costButton() const { return m_costButton; }
    QLabel* postedMark() const { return m_posted; }
    QLabel* costName() const { return m_costName; }
    QString totalsText() const;   // "SD / SC" as shown

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void applyLock(bool locked);
    void updateView();
    void showCostName();
    void showTotals();
    bool enterLines();

    TAccDM& m_dm;
    TLookUpAccPF& m_accounts;
    TLookUpCostF& m_costs;
    db::Notifier& m_notifier;
    ui::FieldBinder* m_binder;
    QLineEdit* m_no;
    QDateEdit* m_date;
    QLineEdit* m_rem;
    QLineEdit* m_costNo;
    QLabel* m_costName;
    QCheckBox* m_checkYear;
    QPushButton* m_search;
    QPushButton* m_costButton;
    ui::DbNavigator* m_nav;
    LinesModel* m_model;
    LinesGrid* m_grid;
    ui::DbNavigator* m_linesNav;
    QPushButton* m_pick;
    QLineEdit* m_sd;
    QLineEdit* m_sc;
    QPushButton* m_closeVoucher;
    QPushButton* m_newRecord;
    QPushButton* m_close;
    QLabel* m_posted;
    QList<QLabel*> m_labels;
    ui::SearchWindow* m_searchWindow;
};

} // namespace orbalt::accounts
