#pragma once
// "LookUp Cost Centers": a read-only list of the centres; "OK" hands the chosen one to the
// window that showed it.

#include "AccDM.h"

#include "ui/Localized.h"

#include <functional>

class QPushButton;
class QTableView;

namespace orbalt::ui {
class DatasetModel;
class DbNavigator;
}

namespace orbalt::accounts {

// Who shows the picker: the cost-centre window (the centres are positioned on the choice), the
// general-voucher window (Gl_CostNo of the header) or the receipt and payment window
// (Rec_CostNo of the header). The voucher windows show the chosen name through `shown`.
enum class CostPickerOwner { CostWindow, GeneralVoucher, ReceiptPayment };

class TLookUpCostF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    using Shown = std::function<void(QString const& costName)>;
    TLookUpCostF(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);

    void setOwner(CostPickerOwner owner, Shown shown = {});
    QTableView* grid() const { return m_grid; }
    ui::DbNavigator* navigator() const { return m_nav; }
    // "OK".
    void ok();

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAccDM& m_dm;
    db::Notifier& m_notifier;
    CostPickerOwner m_owner = CostPickerOwner::CostWindow;
    Shown m_shown;
    QTableView* m_grid;
    ui::DatasetModel* m_model;
    ui::DbNavigator* m_nav;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace orbalt::accounts
