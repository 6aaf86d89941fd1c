#pragma once
// "Balance Sheet Groups": the groups (BSGroupT) that balance-sheet accounts belong to.

#include "AccDM.h"
#include "ui/SearchWindow.h"

#include "ui/Localized.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace orbalt::ui {
class DbNavigator;
class FieldBinder;
}

namespace orbalt::accounts {

class TBsGroupF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TBsGroupF(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);

    QLineEdit* edit(QString const& field) const;
    ui::DbNavigator* navigator() const { return m_nav; }
    ui::SearchWindow* searchWindow() const { return m_search; }

protected:
    void retranslate() override;
    void done(int result) override;       // saves or drops an edit first

private:
    TAccDM& m_dm;
    db::Notifier& m_notifier;
    ui::FieldBinder* m_binder;
    ui::DbNavigator* m_nav;
    QLabel* m_noLabel;
    QLabel* m_nameLabel;
    QLineEdit* m_no;
    QLineEdit* m_name;
    QPushButton* m_searchButton;
    ui::SearchWindow* m_search;
};

} // namespace orbalt::accounts
