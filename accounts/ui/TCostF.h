#pragma once
// "Cost Centers": the cost centres (CostT) that accounts and vouchers are labelled with.

#include "AccDM.h"

#include "ui/Localized.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace orbalt::ui {
class DbNavigator;
class FieldBinder;
}

namespace orbalt::accounts {

class TCostSearchF;
class TLookUpCostF;

enum class CostSort { No = 0, Name = 1 };

class TCostF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TCostF(TAccDM& dm, TLookUpCostF& picker, db::Notifier& notifier, QWidget* parent = nullptr);
    ~TCostF() override;

    TAccDM& dm() { return m_dm; }
    db::Notifier& notifier() { return m_notifier; }
    CostSort sort() const;
    // "Sorting By": orders the centres and moves to the first.
    void setSort(CostSort sort);
    void showSort(CostSort sort);            // the choice only, as the search window sets it

    QLineEdit* edit(QString const& field) const;
    QPlainTextEdit* remarks() const { return m_remarks; }
    ui::DbNavigator* navigator() const { return m_nav; }
    QPushButton* lookUpButton() const { return m_lookUp; }
    TCostSearchF* searchWindow() const { return m_search; }

protected:
    void retranslate() override;
    void done(int result) override;       // saves or drops an edit first
    void showEvent(QShowEvent* event) override;

private:
    void applyAlignment();

    TAccDM& m_dm;
    TLookUpCostF& m_picker;
    db::Notifier& m_notifier;
    ui::FieldBinder* m_binder;
    ui::DbNavigator* m_nav;
    QLineEdit* m_no;
    QLineEdit* m_name;
    QPlainTextEdit* m_remarks;
    QLabel* m_noLabel;
    QLabel* m_nameLabel;
    QLabel* m_remarksLabel;
    QLabel* m_sortLabel;
    QButtonGroup* m_sortGroup;
    QRadioButton* m_byNo;
    QRadioButton* m_byName;
    QPushButton* m_searchButton;
    QPushButton* m_lookUp;
    QPushButton* m_exit;
    TCostSearchF* m_search;
};

} // namespace orbalt::accounts
