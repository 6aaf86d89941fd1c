/*
 * Runs the modal chart-of-accounts dialog over `m_dm.AccT`: line edits, choice widgets and a combo
 * are bound to the account's fields, and a tree built from `AccT`'s rows shows the chart. Dataset
 * events drive the window: open, refresh, post and delete rebuild the tree, a scroll selects the
 * matching node and recomputes which fields are enabled, and data changes refresh the class combo
 * and the movement boxes from `ACC_D_C`. Picking a node moves `AccT` back to that account, and the
 * `m_syncing` flag stops these two directions from feeding each other. Each time the window is
 * shown it refreshes or opens its datasets and resets the chart to number order.
 */
#include "TAccF.h"

#include "TAccSearchF.h"
#include "TLookUpAccPF.h"

#include "i18n/Language.h"
#include "ui/DbNavigator.h"
#include "ui/FieldBinder.h"
#include "ui/GuiNotifier.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orbalt::accounts {

using db::Dataset;
using db::DsState;
using Button = ui::DbNavigator::Button;

namespace {

// True only while the dataset is in Edit or Insert state. Browse and any other state give false.
bool editingState(Dataset const& ds)
{
    return ds.state() == DsState::Edit || ds.state() == DsState::Insert;
}

// Stored value -> the text shown for it.
char const* const kindTexts[] = {QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Master"), QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Branch")};
char const* const printTexts[] = {QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "True"), QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "False")};
char const* const natureTexts[] = {QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Debit"), QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Credit"),
                                   QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "D+C")};
// `retranslate` sets the i-th combo item from the i-th entry here, so this order has to follow the
// order of `reportClasses()`.
char const* const classTexts[] = {QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Balance Sheet"),
                                  QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Profit and Loss"),
                                  QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "TAccount"), QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Others")};
// Indexed by the `ChartSort` value and the button id 0..3. The untranslated entry also forms each
// radio button's object name, for example "SortName".
char const* const sortTexts[] = {QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "No"), QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Name"),
                                 QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Kind"), QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Type")};
// Edits of the form, with their labels, in the window's order.
struct EditInfo {
    // Name of the `AccT` field, also used as the edit's object name and as its key in `m_edits`.
    char const* field;
    // Untranslated label text. It also becomes the label's key in `m_labels`, which `retranslate`
    // passes to `tr`.
    char const* label;
};
const EditInfo editInfo[] = {
    {"Acc_No", QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Account No")},
    {"Acc_AName", QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Account Name")},
    {"Acc_AName2", QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Account Name2")},
};
// These boxes are not bound. `showMovement` fills them from `ACC_D_C`.
const EditInfo movementInfo[] = {
    {"sd", QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Debit Balance")},
    {"sc", QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Credit Balance")},
    {"gd", QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Last Transaction Date")},
    {"CBal", QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Ending Balance")},
};
char const* const otherLabels[] = {
    QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Account Kind"),    QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Branch Printed"),
    QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Account Up No"),   QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Cost Center"),
    QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Type"),            QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Balance Sheet Group"),
    QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Balance Sheet Order"), QT_TRANSLATE_NOOP("orbalt::accounts::TAccF", "Opening Balance"),
};

} // namespace

TAccF::TAccF(TAccDM& dm, TLookUpAccPF& picker, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_dm(dm), m_picker(picker), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TAccF"));
    setModal(true);
    Dataset& acc = m_dm.AccT;
    // The binder ties each plain line edit to its field of `AccT`.
    m_binder = new ui::FieldBinder(acc, m_notifier, this);

    // Creates a label and stores it under its English text, so `retranslate` can set its
    // translated text later.
    auto label = [this](char const* english) {
        auto* l = new QLabel(this);
        m_labels.insert(QString::fromUtf8(english), l);
        return l;
    };
    auto button = [this](QString const& name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        return b;
    };

    // ---- the account's fields
    auto* form = new QFormLayout;
    for (auto const& e : editInfo) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromUtf8(e.field));
        m_edits.insert(QString::fromUtf8(e.field), edit);
        m_binder->bind(edit, QString::fromUtf8(e.field));
        form->addRow(label(e.label), edit);
    }
    // The second name is laid out right to left whatever the window's own direction is.
    m_edits[QStringLiteral("Acc_AName2")]->setLayoutDirection(Qt::RightToLeft);
    // Leaving the number box may clear the parent of a one-character number (see
    // `leaveNumberBox`).
    connect(m_edits[QStringLiteral("Acc_No")], &QLineEdit::editingFinished, this, &TAccF::leaveNumberBox);

    m_kind = new ValueChoice(accountKinds(), this);
    m_kind->bind(acc, QStringLiteral("Acc_Kind"), m_notifier);
    form->addRow(label("Account Kind"), m_kind);
    m_print = new ValueChoice(trueFalse(), this);
    m_print->bind(acc, QStringLiteral("Acc_Print"), m_notifier);
    form->addRow(label("Branch Printed"), m_print);

    m_parent = new RowChoice(this);
    m_parent->setObjectName(QStringLiteral("ParentChoice"));
    // The parent choice lists the accounts of `AccT4` and writes the chosen `Acc_No` into the
    // current account's `Acc_Up_No`.
    m_parent->setSource(m_dm.AccT4, QStringLiteral("Acc_No"), accountRowTexts);
    m_parent->bind(acc, QStringLiteral("Acc_Up_No"), m_notifier);
    auto* upNo = new QLineEdit(this);
    upNo->setObjectName(QStringLiteral("Acc_Up_No"));
    // This box shows the raw parent number. `applyReadOnly` skips it, so it stays read-only even
    // when the dataset can be written.
    upNo->setReadOnly(true);
    m_edits.insert(QStringLiteral("Acc_Up_No"), upNo);
    m_binder->bind(upNo, QStringLiteral("Acc_Up_No"));
    m_accounts = button(QStringLiteral("Accounts"));
    m_clearParent = button(QStringLiteral("ClearParent"));
    auto* parentRow = new QHBoxLayout;
    parentRow->addWidget(m_parent, 1);
    parentRow->addWidget(upNo);
    parentRow->addWidget(m_accounts);
    parentRow->addWidget(m_clearParent);
    form->addRow(label("Account Up No"), parentRow);

    m_cost = new RowChoice(this);
    m_cost->setObjectName(QStringLiteral("CostChoice"));
    // Builds one display name per `CostT` row, in row order.
    m_cost->setSource(m_dm.CostT, QStringLiteral("Cost_No"), [](Dataset& cost) {
        QStringList names;
        for (int r = 0; r < cost.recordCount(); ++r)
            names << cost.valueAtRow(r, u"Cost_AName").toString();
        return names;
    });
    m_cost->bind(acc, QStringLiteral("CostNo"), m_notifier);
    m_clearCost = button(QStringLiteral("ClearCost"));
    auto* costRow = new QHBoxLayout;
    costRow->addWidget(m_cost, 1);
    costRow->addWidget(m_clearCost);
    form->addRow(label("Cost Center"), costRow);

    m_nature = new ValueChoice(accountNatures(), this);
    m_nature->bind(acc, QStringLiteral("Acc_D_C"), m_notifier);
    form->addRow(label("Type"), m_nature);

    // ---- balance sheet options
    auto* bsBox = new QGroupBox(this);
    bsBox->setObjectName(QStringLiteral("BalanceSheetOptions"));
    auto* bsForm = new QFormLayout(bsBox);
    m_class = new QComboBox(this);
    m_class->setObjectName(QStringLiteral("Acc_Bs"));
    // Each item's data is the text `reportClasses()` gives. `retranslate` later changes only the
    // display text, so the value written to `Acc_Bs` stays untranslated.
    for (auto const& c : reportClasses())
        m_class->addItem(c, c);
    // `activated` fires only on a user choice. If `writeField` refuses the value, `showClass` puts
    // the combo back on the value that is stored.
    connect(m_class, &QComboBox::activated, this, [this](int i) {
        if (!writeField(m_dm.AccT, QStringLiteral("Acc_Bs"), m_class->itemData(i), m_notifier))
            showClass();
    });
    bsForm->addRow(m_class);
    m_group = new RowChoice(this);
    m_group->setObjectName(QStringLiteral("GroupChoice"));
    m_group->setSource(m_dm.BSGroupT, QStringLiteral("GroupNo"), [](Dataset& g) {
        QStringList names;
        for (int r = 0; r < g.recordCount(); ++r)
            names << g.valueAtRow(r, u"GroupName").toString();
        return names;
    });
    m_group->bind(acc, QStringLiteral("BSGroup"), m_notifier);
    bsForm->addRow(label("Balance Sheet Group"), m_group);
    auto* order = new QLineEdit(this);
    order->setObjectName(QStringLiteral("BSOrder"));
    m_edits.insert(QStringLiteral("BSOrder"), order);
    m_binder->bind(order, QStringLiteral("BSOrder"));
    // A new balance sheet order re-runs the checks on which fields are enabled.
    connect(order, &QLineEdit::editingFinished, this, &TAccF::updateStructureFields);
    bsForm->addRow(label("Balance Sheet Order"), order);
    form->addRow(bsBox);

    auto* fbal = new QLineEdit(this);
    fbal->setObjectName(QStringLiteral("Acc_FBal"));
    m_edits.insert(QStringLiteral("Acc_FBal"), fbal);
    // `beforeNavigation` checks this edit's text before every Post.
    bindMoney(fbal, acc, QStringLiteral("Acc_FBal"), m_notifier);
    form->addRow(label("Opening Balance"), fbal);

    // ---- movement of the account (read-only)
    for (auto const& m : movementInfo) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromUtf8(m.field));
        box->setReadOnly(true);
        m_movement.insert(QString::fromUtf8(m.field), box);
        form->addRow(label(m.label), box);
    }

    // ---- navigator, order, search, tree
    m_nav = new ui::DbNavigator(acc, m_notifier,
                                Button::First | Button::Prior | Button::Next | Button::Last | Button::Insert | Button::Delete
                                    | Button::Post | Button::Cancel | Button::Refresh,
                                this);
    // The navigator gets `beforeNavigation`'s result, and a false result stops the action, as a
    // bad opening balance does on Post.
    m_nav->setBeforeAction([this](Button b) { return beforeNavigation(int(b)); });
    // After any navigator action, which fields are enabled is worked out again for the row now
    // current.
    connect(m_nav, &ui::DbNavigator::actionDone, this, &TAccF::updateStructureFields);

    m_sortLabel = new QLabel(this);
    m_sortGroup = new QButtonGroup(this);
    auto* sortRow = new QHBoxLayout;
    sortRow->addWidget(m_sortLabel);
    // The button ids 0..3 equal the `ChartSort` values, which `sort()` and `setSort` rely on.
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(this);
        r->setObjectName(QStringLiteral("Sort") + QString::fromUtf8(sortTexts[i]));
        m_sortGroup->addButton(r, i);
        m_sortButtons << r;
        sortRow->addWidget(r);
    }
    // Number order is selected at start, matching the sort that `showEvent` applies.
    m_sortButtons[0]->setChecked(true);
    connect(m_sortGroup, &QButtonGroup::idClicked, this, [this](int id) { setSort(ChartSort(id)); });
    m_searchButton = button(QStringLiteral("Search"));
    sortRow->addStretch();
    sortRow->addWidget(m_searchButton);

    m_tree = new ChartTree(this);
    m_tree->setObjectName(QStringLiteral("ChartTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setMinimumWidth(240);
    m_deleteNode = new QAction(m_tree);
    m_deleteNode->setObjectName(QStringLiteral("DeleteNode"));
    // With `WidgetShortcut`, the Delete key acts only while the tree has focus. The action also
    // appears in the tree's context menu.
    m_deleteNode->setShortcut(QKeySequence::Delete);
    m_deleteNode->setShortcutContext(Qt::WidgetShortcut);
    m_tree->addAction(m_deleteNode);
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_expand = button(QStringLiteral("ExpandTV"));
    m_expand->setCheckable(true);
    // The toggle starts checked, so every rebuilt tree opens fully.
    m_expand->setChecked(true);
    m_close = button(QStringLiteral("Close"));

    auto* left = new QVBoxLayout;
    left->addWidget(m_tree, 1);
    left->addWidget(m_expand);
    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(m_nav);
    right->addLayout(sortRow);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_close);
    right->addLayout(bottom);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 2);
    top->addLayout(right, 3);

    // The search window reads the data module and notifier back through this window and changes
    // its sort.
    m_search = new TAccSearchF(*this);

    // ---- behaviour
    connect(m_accounts, &QPushButton::clicked, this, &TAccF::chooseParent);
    // Clearing writes a null value, so the account is left without a parent.
    connect(m_clearParent, &QPushButton::clicked, this, [this] { writeField(m_dm.AccT, QStringLiteral("Acc_Up_No"), QVariant(), m_notifier); });
    connect(m_clearCost, &QPushButton::clicked, this, [this] { writeField(m_dm.AccT, QStringLiteral("CostNo"), QVariant(), m_notifier); });
    connect(m_kind, &ValueChoice::chosen, this, [this] { updateStructureFields(); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { m_search->exec(); });
    connect(m_expand, &QPushButton::toggled, this, &TAccF::setExpanded);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tree, &ChartTree::moveRequested, this, &TAccF::moveAccount);
    connect(m_deleteNode, &QAction::triggered, this, [this] { deleteAccount(ChartTree::accountOf(m_tree->currentItem())); });
    // Moves `AccT` to the account of the picked node. It is skipped while `m_syncing` is set, so
    // selections made by `buildTree` or `selectCurrentInTree` do not move the row again.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_syncing || !item || !m_dm.AccT.isActive())
            return;
        // The flag stays set during `locate`, so the `afterScroll` call to `selectCurrentInTree`
        // that it triggers returns at once.
        m_syncing = true;
        m_dm.attempt([&] { m_dm.AccT.locate({QStringLiteral("Acc_No")}, {item->data(0, Qt::UserRole)}); });
        m_syncing = false;
    });

    // These handlers stay in the dataset's event lists. The `QPointer` becomes null when the
    // window is destroyed, so the handlers then do nothing instead of calling into a deleted
    // window.
    QPointer<TAccF> self(this);
    auto guarded = [self](void (TAccF::*f)()) {
        return [self, f](Dataset&) {
            if (self)
                (self->*f)();
        };
    };
    // Any change to the set of rows (open, refresh, post, delete) rebuilds the whole tree.
    for (auto* ev : {&acc.events.afterOpen, &acc.events.afterRefresh, &acc.events.afterPost, &acc.events.afterDelete})
        ev->add(guarded(&TAccF::buildTree));
    // Selection follows first, then the enabled fields are recomputed for the new row.
    acc.events.afterScroll.add(guarded(&TAccF::selectCurrentInTree));
    acc.events.afterScroll.add(guarded(&TAccF::updateStructureFields));
    // An empty field name is handled like a change to every field, so the class combo also follows
    // row-wide changes.
    acc.events.onDataChange.add([self](Dataset&, QString const& field) {
        if (self && (field.isEmpty() || field == u"Acc_Bs"))
            self->showClass();
    });
    // Only a change with an empty field name refreshes the movement boxes.
    m_dm.ACC_D_C.events.onDataChange.add([self](Dataset&, QString const& field) {
        if (self && field.isEmpty())
            self->showMovement();
    });
    // After `ACC_D_C` closes, `showMovement` finds it inactive and blanks every box.
    m_dm.ACC_D_C.events.afterClose.add(guarded(&TAccF::showMovement));
    resize(900, 640);
}

TAccF::~TAccF() = default;

void TAccF::retranslate()
{
    setWindowTitle(tr("Account Tree Record"));
    // Each label's English key is passed to `tr` again, so a change of language relabels the form.
    for (auto it = m_labels.begin(); it != m_labels.end(); ++it)
        it.value()->setText(tr(it.key().toUtf8().constData()));
    QStringList kinds, prints, natures;
    for (auto t : kindTexts)
        kinds << tr(t);
    for (auto t : printTexts)
        prints << tr(t);
    for (auto t : natureTexts)
        natures << tr(t);
    m_kind->setTexts(kinds);
    m_print->setTexts(prints);
    m_nature->setTexts(natures);
    for (int i = 0; i < m_class->count(); ++i)
        m_class->setItemText(i, tr(classTexts[i]));
    // The group box is not kept in a member, so it is found by the object name given in the
    // constructor.
    findChild<QGroupBox*>(QStringLiteral("BalanceSheetOptions"))->setTitle(tr("Balance Sheet Options"));
    m_accounts->setText(tr("Accounts"));
    m_clearParent->setText(tr("Clear"));
    m_clearCost->setText(tr("Clear CostCenter"));
    m_sortLabel->setText(tr("Sorting By:"));
    for (int i = 0; i < m_sortButtons.size(); ++i)
        m_sortButtons[i]->setText(tr(sortTexts[i]));
    m_searchButton->setText(tr("Search"));
    m_expand->setText(tr("Expand TV->"));
    m_close->setText(tr("Close"));
    m_deleteNode->setText(tr("Delete Account"));
    m_nav->retranslate();
    // The new language may flip the layout direction, which `applyAlignment` reads.
    applyAlignment();
}

void TAccF::showEvent(QShowEvent* event)
{
    // Re-read the chart, in number order, with the tree opened or closed as the toggle says.
    m_dm.attempt([&] {
        // `AccT` is refreshed only if it is already open. The three lookup datasets are opened
        // only when closed.
        if (m_dm.AccT.isActive())
            m_dm.AccT.refresh();
        for (auto* ds : {&m_dm.AccT4, &m_dm.CostT, &m_dm.BSGroupT})
            if (!ds->isActive())
                ds->open();
    });
    // Every show resets the chart to number order and rebuilds the tree.
    setSort(ChartSort::No);
    // Passing the toggle's own state takes the expand-or-collapse branch directly.
    setExpanded(m_expand->isChecked());
    LocalizedDialog::showEvent(event);
    applyAlignment();
    applyReadOnly();
    showMovement();
    updateStructureFields();
}

ChartSort TAccF::sort() const
{
    // `checkedId` gives -1 when no button is checked, and clamping turns that into
    // `ChartSort::No`.
    return ChartSort(std::max(0, m_sortGroup->checkedId()));
}

void TAccF::setSort(ChartSort sort)
{
    // The key that `sortChart` receives for each `ChartSort` value; for example, `Kind` (2) sends
    // "Kind".
    static const char* const names[] = {"No", "Name", "Kind", "Type"};
    // `setChecked` does not emit `idClicked`, so this does not call `setSort` again.
    m_sortButtons[int(sort)]->setChecked(true);
    m_dm.attempt([&] { m_dm.sortChart(QString::fromLatin1(names[int(sort)])); });
    buildTree();
    updateStructureFields();
}

void TAccF::setExpanded(bool expanded)
{
    // For example, with the toggle checked, `setExpanded(false)` unchecks it. The emitted
    // `toggled(false)` calls this again, which now matches and collapses the tree.
    if (m_expand->isChecked() != expanded)
        m_expand->setChecked(expanded);   // comes back here through toggled
    else if (expanded)
        m_tree->expandAll();
    else
        m_tree->collapseAll();
}

void TAccF::buildTree()
{
    Dataset& acc = m_dm.AccT;
    // Clearing the tree changes its current item, and the flag keeps that change from moving
    // `AccT`.
    m_syncing = true;
    m_tree->clear();
    m_nodes.clear();
    if (acc.isActive()) {
        // Nodes in the chart's order; a node whose parent is not in the chart is a root.
        QList<std::pair<QTreeWidgetItem*, QString>> parents;
        // First pass: every node is created and keyed by `Acc_No`, so a parent can be found
        // whatever its row position.
        for (int r = 0; r < acc.recordCount(); ++r) {
            auto* item = new QTreeWidgetItem(QStringList{acc.valueAtRow(r, u"Acc_AName").toString()});
            QString const no = acc.valueAtRow(r, u"Acc_No").toString();
            item->setData(0, Qt::UserRole, no);
            item->setToolTip(0, no);
            m_nodes.insert(no, item);
            parents << std::pair{item, acc.valueAtRow(r, u"PF").toString()};
        }
        // Second pass: each node is attached under the node named by its `PF` value. An empty or
        // unknown `PF` makes the node a root.
        for (auto const& [item, pf] : parents) {
            QTreeWidgetItem* up = m_nodes.value(pf);
            // Walk up from the parent: an account must not hang below itself.
            bool loop = false;
            // For example, rows A (`PF`=B) then B (`PF`=A): A goes under B, which has no parent
            // yet. For B, the walk from A reaches A's parent B, so B becomes a root holding A.
            for (QTreeWidgetItem* p = up; p && !loop; p = p->parent())
                loop = p == item;
            if (up && !loop && up != item)
                up->addChild(item);
            else
                m_tree->addTopLevelItem(item);
        }
    }
    // New items start collapsed, so the toggle's state is applied again after each build.
    if (m_expand->isChecked())
        m_tree->expandAll();
    m_syncing = false;
    // Runs after the flag is cleared, because `selectCurrentInTree` does nothing while it is set.
    selectCurrentInTree();
}

void TAccF::selectCurrentInTree()
{
    // Nothing to select when `AccT` is closed or has no rows, or when this call comes from a sync
    // already under way.
    if (m_syncing || !m_dm.AccT.isActive() || m_dm.AccT.isEmpty())
        return;
    QTreeWidgetItem* item = m_nodes.value(m_dm.AccT.asString(u"Acc_No"));
    // Returns when the number has no node or its node is already current, which avoids a needless
    // re-selection.
    if (!item || item == m_tree->currentItem())
        return;
    m_syncing = true;
    m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item);
    m_syncing = false;
}

void TAccF::showMovement()
{
    Dataset& q = m_dm.ACC_D_C;
    // Values are shown only when `ACC_D_C` has a row and the account is browsing, so the boxes are
    // blank during an insert or edit.
    bool const row = q.isActive() && !q.isEmpty() && m_dm.AccT.isActive() && m_dm.AccT.state() == DsState::Browse;
    // A null field gives an empty box rather than a zero amount.
    auto money = [&](QStringView f) { return row && !q.isNull(f) ? q.asMoney(f).toString(true) : QString(); };
    m_movement[QStringLiteral("sd")]->setText(money(u"sd"));
    m_movement[QStringLiteral("sc")]->setText(money(u"sc"));
    m_movement[QStringLiteral("CBal")]->setText(money(u"CBal"));
    m_movement[QStringLiteral("gd")]->setText(row && !q.isNull(u"gd") ? q.asDate(u"gd").toString(i18n::shortDateFormat()) : QString());
}

void TAccF::showClass()
{
    Dataset& acc = m_dm.AccT;
    // When `AccT` is closed or browsing an empty chart, the value is empty.
    QString const value = acc.isActive() && (acc.state() != DsState::Browse || !acc.isEmpty()) ? acc.asString(u"Acc_Bs") : QString();
    // `findData` gives -1 for a value not in the list, and index -1 leaves the combo with no
    // selection.
    m_class->setCurrentIndex(m_class->findData(value));
}

void TAccF::updateStructureFields()
{
    Dataset& acc = m_dm.AccT;
    if (!acc.isActive())
        return;
    bool const writable = !acc.isReadOnly();
    // Journal lines fix an account's number and its place in the tree.
    bool const free = writable && !m_dm.accountHasMovement();
    QString const no = acc.state() != DsState::Browse || !acc.isEmpty() ? acc.asString(u"Acc_No") : QString();
    // A one-character number marks a top account; for example, "4" is top and "41" is not.
    bool const top = no.size() == 1;
    // While editing, a top account is forced to the Master kind, and below its kind choice and the
    // picker button are disabled.
    if (top && editingState(acc) && acc.asString(u"Acc_Kind") != KindMaster)
        writeField(acc, QStringLiteral("Acc_Kind"), KindMaster, m_notifier);
    m_edits[QStringLiteral("Acc_No")]->setEnabled(free);
    m_movement[QStringLiteral("gd")]->setEnabled(free);
    m_parent->setEnabled(free);
    m_clearParent->setEnabled(free);
    m_kind->setEnabled(free && !top);
    m_accounts->setEnabled(free && !top);
    // Uses the kind currently shown in the widget, so the print choice follows a kind just picked,
    // before it is posted.
    m_print->setEnabled(writable && m_kind->value() == KindMaster);
}

void TAccF::leaveNumberBox()
{
    Dataset& acc = m_dm.AccT;
    // For example, an account being edited whose number becomes "3" and whose `Acc_Up_No` is "1"
    // gets its `Acc_Up_No` nulled, because a top account has no parent.
    if (acc.isActive() && editingState(acc) && acc.asString(u"Acc_No").size() == 1 && !acc.isNull(u"Acc_Up_No"))
        writeField(acc, QStringLiteral("Acc_Up_No"), QVariant(), m_notifier);
    updateStructureFields();
}

void TAccF::chooseParent()
{
    // Tells the shared picker that it is serving the chart before running it.
    m_picker.setOwner(PickerOwner::Chart);
    m_picker.exec();
    // The parent may have changed, so the enabled fields are recomputed.
    updateStructureFields();
}

void TAccF::moveAccount(QString const& accNo, QString const& upNo)
{
    // The move happens only if the edit in progress could be finished. The tree and fields are
    // brought back in step either way.
    if (finishEditing(m_dm.AccT, m_notifier))
        m_dm.moveAccount(accNo, upNo);
    selectCurrentInTree();
    updateStructureFields();
}

void TAccF::deleteAccount(QString const& accNo)
{
    Dataset& acc = m_dm.AccT;
    if (accNo.isEmpty() || !finishEditing(acc, m_notifier))
        return;
    // The same question as the navigator's delete.
    bool found = false;
    // The account must be located and the user must confirm before `remove` runs. A successful
    // delete rebuilds the tree through `afterDelete`.
    if (m_dm.attempt([&] { found = acc.locate({QStringLiteral("Acc_No")}, {accNo}); }) && found
        && m_notifier.ask(QStringLiteral("Delete record?"), QStringLiteral("Confirm")))
        m_dm.attempt([&] { acc.remove(); });
    selectCurrentInTree();
    updateStructureFields();
}

bool TAccF::beforeNavigation(int button)
{
    auto* fbal = m_edits[QStringLiteral("Acc_FBal")];
    // Only Post is checked. Every other button passes.
    if (Button(button) == Button::Post && hasBadAmount(fbal)) {
        m_notifier.error(ui::message(QStringLiteral("'%1' is not a valid amount")).arg(fbal->text()));
        return false;
    }
    return true;
}

void TAccF::applyAlignment()
{
    // Arabic: every field right-aligned but the account number; English: all left-aligned.
    bool const arabic = layoutDirection() == Qt::RightToLeft;
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it) {
        bool right = arabic && it.key() != u"Acc_No";
        // `AlignAbsolute` makes left and right literal, so they are not mirrored in a
        // right-to-left layout.
        it.value()->setAlignment(Qt::AlignAbsolute | (right ? Qt::AlignRight : Qt::AlignLeft));
    }
}

void TAccF::applyReadOnly()
{
    bool const ro = m_dm.AccT.isActive() && m_dm.AccT.isReadOnly();
    // `Acc_Up_No` is skipped so that it always stays read-only.
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        if (it.key() != u"Acc_Up_No")
            it.value()->setReadOnly(ro);
    // The structure fields are left out here because `updateStructureFields` decides their state.
    for (QWidget* w : std::initializer_list<QWidget*>{m_nature, m_cost, m_clearCost, m_class, m_group})
        w->setEnabled(!ro);
    m_tree->setMovable(!ro);
    m_deleteNode->setEnabled(!ro);
}

void TAccF::done(int result)
{
    // `reject` also ends up here, so the Close button closes the window only when the edit in
    // progress can be finished.
    if (finishEditing(m_dm.AccT, m_notifier))
        LocalizedDialog::done(result);
}

} // namespace orbalt::accounts
