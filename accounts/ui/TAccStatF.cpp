/*
 * Edits `AccStat`, which holds an address, second address, phone and fax for each account, through
 * bound edits and a navigator without an Edit button. The account is chosen from `AccT4`'s rows.
 * The search window looks in `AccT4`, and when it finds an account, `AccStat` moves to the record
 * with that number. Closing first finishes any edit in progress.
 */
#include "TAccStatF.h"

#include "ui/DbNavigator.h"
#include "ui/FieldBinder.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalt::accounts {

using Button = ui::DbNavigator::Button;

TAccStatF::TAccStatF(TAccDM& dm, db::Notifier& notifier, QWidget* parent) : LocalizedDialog(parent), m_dm(dm), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TAccStatF"));
    setModal(true);
    db::Dataset& stat = dm.AccStat;
    m_binder = new ui::FieldBinder(stat, notifier, this);
    auto* form = new QFormLayout;
    auto addLabel = [&](char const* text) {
        auto* l = new QLabel(this);
        // Each label is kept with its untranslated text, so `retranslate` can pass that text to
        // `tr`.
        m_labels << std::pair{l, text};
        return l;
    };
    m_account = new RowChoice(this);
    m_account->setObjectName(QStringLiteral("AccountNo"));
    m_account->setSource(dm.AccT4, QStringLiteral("Acc_No"), accountRowTexts);
    // The choice lists the `AccT4` accounts and writes the chosen number into `AccStat`'s
    // `AccountNo`.
    m_account->bind(stat, QStringLiteral("AccountNo"), notifier);
    form->addRow(addLabel(QT_TR_NOOP("Account")), m_account);
    struct Info { char const* field; char const* label; };
    for (auto info : {Info{"Desc", QT_TR_NOOP("Address")}, Info{"Desc2", QT_TR_NOOP("Address2")}, Info{"Phone", QT_TR_NOOP("Phone")},
                      Info{"Fax", QT_TR_NOOP("Fax")}}) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(info.field));
        m_binder->bind(e, QString::fromUtf8(info.field));
        m_edits.insert(QString::fromUtf8(info.field), e);
        form->addRow(addLabel(info.label), e);
    }
    // The second address is laid out right to left whatever the window's direction is.
    m_edits[QStringLiteral("Desc2")]->setLayoutDirection(Qt::RightToLeft);
    // Every navigator button except Edit.
    m_nav = new ui::DbNavigator(stat, notifier, ui::DbNavigator::allButtons() & ~ui::DbNavigator::Buttons(Button::Edit), this);
    m_searchButton = new QPushButton(this);
    m_searchButton->setObjectName(QStringLiteral("Search"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_nav);
    layout->addWidget(m_searchButton, 0, Qt::AlignRight);

    // The search looks in the chart; the details follow the account found.
    m_search = new ui::SearchWindow("orbalt::accounts::TAccStatF",
                                    {QT_TRANSLATE_NOOP("orbalt::accounts::TAccStatF", "Search"),
                                     QT_TRANSLATE_NOOP("orbalt::accounts::TAccStatF", "Search By:"),
                                     {QT_TRANSLATE_NOOP("orbalt::accounts::TAccStatF", "Account Number"),
                                      QT_TRANSLATE_NOOP("orbalt::accounts::TAccStatF", "Account Name")},
                                     QT_TRANSLATE_NOOP("orbalt::accounts::TAccStatF", "Partial Search")},
                                    [&dm]() -> db::Dataset& { return dm.AccT4; }, {QStringLiteral("Acc_No"), QStringLiteral("Acc_AName")},
                                    db::PartialMatch::IgnoreCase, notifier, this);
    // A found account moves the details to the matching `AccStat` record.
    connect(m_search, &ui::SearchWindow::found, this, &TAccStatF::showDetailsOfChosenAccount);
    connect(m_searchButton, &QPushButton::clicked, this, [this] { m_search->exec(); });
    resize(520, 260);
}

void TAccStatF::showDetailsOfChosenAccount()
{
    // Without a current `AccT4` row or an open `AccStat` there is nothing to look up.
    if (!m_dm.AccT4.isActive() || m_dm.AccT4.isEmpty() || !m_dm.AccStat.isActive())
        return;
    m_dm.attempt([this] { m_dm.AccStat.locate({QStringLiteral("AccountNo")}, {m_dm.AccT4.asString(u"Acc_No")}); });
}

void TAccStatF::retranslate()
{
    setWindowTitle(tr("Statement of Account "));
    for (auto const& [label, text] : m_labels)
        label->setText(tr(text));
    m_searchButton->setText(tr("Search"));
    m_nav->retranslate();
}

void TAccStatF::done(int result)
{
    // The window closes only when the edit in progress can be finished.
    if (finishEditing(m_dm.AccStat, m_notifier))
        LocalizedDialog::done(result);
}

} // namespace orbalt::accounts
