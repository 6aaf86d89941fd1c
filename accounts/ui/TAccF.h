#pragma once
// "Account Tree Record": the chart of accounts with its tree, every field of an account, the
// account's movement and balance, and the rules that decide which structure fields an account
// may still change. Saving, refusing and the opening-balance propagation are the data
// module's; this window only drives AccT.

#include "ChartTree.h"
#include "ChartWidgets.h"

#include "AccDM.h"
#include "ui/Localized.h"

#include <QHash>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;

namespace orbalt::ui {
class DbNavigator;
class FieldBinder;
}

namespace orbalt::accounts {

class TAccSearchF;
class TLookUpAccPF;

// Orders of the chart window: by Acc_No, Acc_AName, Acc_Kind, Acc_D_C.
enum class ChartSort { No = 0, Name = 1, Kind = 2, Type = 3 };

class TAccF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TAccF(TAccDM& dm, TLookUpAccPF& picker, db::Notifier& notifier, QWidget* parent = nullptr);
    ~TAccF() override;

    TAccDM& dm() { return m_dm; }
    db::Notifier& notifier() { return m_notifier; }

    ChartSort sort() const;
    // "Sorting By:": orders the chart and moves to its first row.
    void setSort(ChartSort sort);
    // "Expand TV->": every node open (down) or closed (up).
    void setExpanded(bool expanded);
    // Enables what the current account may change (journal lines fix its place in the tree).
    void updateStructureFields();
    // "Accounts": the account picker over the Master accounts; its choice becomes the parent.
    void chooseParent();
    // The tree's drag and delete: the edit in progress is finished first, then the data module
    // moves or (once the user confirms) deletes the account; its refusals are shown.
    void moveAccount(QString const& accNo, QString const& upNo);
    void deleteAccount(QString const& accNo);

    // The window's controls, for the program and its tests.
    QLineEdit* edit(QString const& field) const { return m_edits.value(field); }
    QLineEdit* movementBox(QString const& field) const { return m_movement.value(field); }
    ValueChoice* kindChoice() const { return m_kind; }
    ValueChoice* printChoice() const { return m_print; }
    ValueChoice* natureChoice() const { return m_nature; }
    RowChoice* parentChoice() const { return m_parent; }
    RowChoice* costChoice() const { return m_cost; }
    RowChoice* groupChoice() const { return m_group; }
    QComboBox* classChoice() const { return m_class; }
    QPushButton* accountsButton() const { return m_accounts; }
    QPushButton* clearParentButton() const { return m_clearParent; }
    QPushButton* expandButton() const { return m_expand; }
    QPushButton* searchButton() const { return m_searchButton; }
    ChartTree* tree() const { return m_tree; }
    QAction* deleteNodeAction() const { return m_deleteNode; }
    ui::DbNavigator* navigator() const { return m_nav; }
    TAccSearchF* searchWindow() const { return m_search; }

protected:
    void retranslate() override;
    void done(int result) override;       // saves or drops an edit first
    void showEvent(QShowEvent* event) override;

private:
    void buildTree();
    void selectCurrentInTree();
    void showMovement();
    void showClass();
    void leaveNumberBox();
    void applyAlignment();
    void applyReadOnly();
    bool beforeNavigation(int button);

    TAccDM& m_dm;
    TLookUpAccPF& m_picker;
    db::Notifier& m_notifier;
    ui::FieldBinder* m_binder;
    ui::DbNavigator* m_nav;
    QHash<QString, QLineEdit*> m_edits;
    QHash<QString, QLineEdit*> m_movement;
    QHash<QString, QLabel*> m_labels;       // by the English text they show
    ValueChoice* m_kind;
    ValueChoice* m_print;
    ValueChoice* m_nature;
    RowChoice* m_parent;
    RowChoice* m_cost;
    RowChoice* m_group;
    QComboBox* m_class;
    QPushButton* m_accounts;
    QPushButton* m_clearParent;
    QPushButton* m_clearCost;
    QPushButton* m_searchButton;
    QPushButton* m_close;
    QPushButton* m_expand;
    QLabel* m_sortLabel;
    QButtonGroup* m_sortGroup;
    QList<QRadioButton*> m_sortButtons;
    ChartTree* m_tree;
    QAction* m_deleteNode;
    QHash<QString, QTreeWidgetItem*> m_nodes;
    bool m_syncing = false;
    TAccSearchF* m_search;
};

} // namespace orbalt::accounts
