/*
 * Edits balance-sheet groups in dm.BSGroupT. A FieldBinder ties the number and name edits to
 * GroupNo and GroupName, a DbNavigator moves through the records, and a SearchWindow looks records
 * up by either field. All three work on the same dataset, so a search or navigation changes the
 * record the edits show. Closing goes through done(), which first settles any pending edit.
 */
#include "TBsGroupF.h"

#include "ChartWidgets.h"

#include "ui/DbNavigator.h"
#include "ui/FieldBinder.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalt::accounts {

using Button = ui::DbNavigator::Button;

TBsGroupF::TBsGroupF(TAccDM& dm, db::Notifier& notifier, QWidget* parent) : LocalizedDialog(parent), m_dm(dm), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TBsGroupF"));
    setModal(true);
    m_binder = new ui::FieldBinder(dm.BSGroupT, notifier, this);
    m_noLabel = new QLabel(this);
    m_nameLabel = new QLabel(this);
    m_no = new QLineEdit(this);
    m_no->setObjectName(QStringLiteral("GroupNo"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("GroupName"));
    m_binder->bind(m_no, QStringLiteral("GroupNo"));
    m_binder->bind(m_name, QStringLiteral("GroupName"));
    // The navigator gets the full button set with Edit masked out.
    m_nav = new ui::DbNavigator(dm.BSGroupT, notifier, ui::DbNavigator::allButtons() & ~ui::DbNavigator::Buttons(Button::Edit), this);
    m_searchButton = new QPushButton(this);
    m_searchButton->setObjectName(QStringLiteral("Search"));

    auto* form = new QFormLayout;
    form->addRow(m_noLabel, m_no);
    form->addRow(m_nameLabel, m_name);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_nav);
    layout->addWidget(m_searchButton, 0, Qt::AlignRight);

    // The strings are marked with QT_TRANSLATE_NOOP under the context passed first, so the window
    // can translate them with it later. The caption order matches the field list: "Group No"
    // searches GroupNo and "Group Name" searches GroupName. Partial matches ignore case.
    m_search = new ui::SearchWindow("orbalt::accounts::TBsGroupF",
                                    {QT_TRANSLATE_NOOP("orbalt::accounts::TBsGroupF", "Search"),
                                     QT_TRANSLATE_NOOP("orbalt::accounts::TBsGroupF", "Search By:"),
                                     {QT_TRANSLATE_NOOP("orbalt::accounts::TBsGroupF", "Group No"),
                                      QT_TRANSLATE_NOOP("orbalt::accounts::TBsGroupF", "Group Name")},
                                     QT_TRANSLATE_NOOP("orbalt::accounts::TBsGroupF", "Partial Search")},
                                    [&dm]() -> db::Dataset& { return dm.BSGroupT; }, {QStringLiteral("GroupNo"), QStringLiteral("GroupName")},
                                    db::PartialMatch::IgnoreCase, notifier, this);
    connect(m_searchButton, &QPushButton::clicked, this, [this] { m_search->exec(); });
    resize(420, 180);
}

QLineEdit* TBsGroupF::edit(QString const& field) const
{
    // Only the two bound field names are known; any other name gives nullptr.
    return field == u"GroupNo" ? m_no : field == u"GroupName" ? m_name : nullptr;
}

void TBsGroupF::retranslate()
{
    setWindowTitle(tr("Balance Sheet Groups"));
    m_noLabel->setText(tr("Group No"));
    m_nameLabel->setText(tr("Group Name"));
    m_searchButton->setText(tr("Search"));
    m_nav->retranslate();
}

void TBsGroupF::done(int result)
{
    // When finishEditing returns false the close is dropped and the dialog stays open.
    if (finishEditing(m_dm.BSGroupT, m_notifier))
        LocalizedDialog::done(result);
}

} // namespace orbalt::accounts
