#pragma once
// "Statement of Account ": the address book of accounts (ACCState) printed on statements and
// invoices.

#include "AccDM.h"
#include "ChartWidgets.h"
#include "ui/SearchWindow.h"

#include "ui/Localized.h"

#include <QHash>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orbalt::ui {
class DbNavigator;
class FieldBinder;
}

namespace orbalt::accounts {

class TAccStatF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TAccStatF(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);

    RowChoice* accountChoice() const { return m_account; }
    QLineEdit* edit(QString const& field) const { return m_edits.value(field); }
    ui::DbNavigator* navigator() const { return m_nav; }
    ui::SearchWindow* searchWindow() const { return m_search; }
    // After a search has put the chart list on an account: its details become current.
    void showDetailsOfChosenAccount();

protected:
    void retranslate() override;
    void done(int result) override;       // saves or drops an edit first

private:
    TAccDM& m_dm;
    db::Notifier& m_notifier;
    ui::FieldBinder* m_binder;
    ui::DbNavigator* m_nav;
    RowChoice* m_account;
    QHash<QString, QLineEdit*> m_edits;
    QList<std::pair<QLabel*, char const*>> m_labels;
    QPushButton* m_searchButton;
    ui::SearchWindow* m_search;
};

} // namespace orbalt::accounts
