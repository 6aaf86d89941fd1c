/*
 * Builds the retained-earnings editor over WP: a form of edits bound to WP fields, where money
 * fields go through bindMoney, plus a date box, a navigator and a Close button. Captions are kept
 * untranslated in m_labels and set in retranslate, which also moves the fields to the language's
 * side. done closes only after finishEditing on WP succeeds.
 */
#include "TWPF.h"

#include "ChartWidgets.h"

#include "i18n/Language.h"

#include "ui/DbNavigator.h"
#include "ui/FieldBinder.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalt::accounts {

TWPF::TWPF(TAccDM& dm, db::Notifier& notifier, QWidget* parent) : LocalizedDialog(parent), m_dm(dm), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TWPF"));
    setModal(true);
    db::Dataset& wp = dm.WP;
    m_binder = new ui::FieldBinder(wp, notifier, this);
    auto* form = new QFormLayout;
    // Each label starts empty; retranslate later sets its text from the Caption stored beside it.
    auto addRow = [&](Caption label, QWidget* w) {
        auto* l = new QLabel(this);
        m_labels << std::pair{l, label};
        form->addRow(l, w);
    };
    enum Kind { Plain, Amount };
    // Amount fields are bound with bindMoney rather than the FieldBinder. Each edit is recorded in
    // m_edits under its field name for edit() and for realignment.
    auto lineEdit = [&](char const* field, bool readOnly, Kind kind = Plain) {
        auto* e = new QLineEdit(this);
        QString const name = QString::fromUtf8(field);
        e->setObjectName(name);
        e->setReadOnly(readOnly);
        if (kind == Amount)
            bindMoney(e, wp, name, notifier);
        else
            m_binder->bind(e, name);
        m_edits.insert(name, e);
        return e;
    };
    addRow(QT_TR_NOOP("Month"), lineEdit("WPN", false));
    addRow(QT_TR_NOOP("ACCNo"), lineEdit("AccN", false));
    addRow(QT_TR_NOOP("ACCName"), lineEdit("AccName", true));
    auto* date = new QDateEdit(this);
    date->setObjectName(QStringLiteral("WDate"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // A row without a date shows a blank box.
    date->setMinimumDate(QDate(1900, 1, 1));
    date->setSpecialValueText(QStringLiteral(" "));
    m_binder->bind(date, QStringLiteral("WDate"));
    m_date = date;
    addRow(QT_TR_NOOP("Date"), date);
    addRow(QT_TR_NOOP("Profit"), lineEdit("Profit", false, Amount));
    addRow(QT_TR_NOOP("Begin"), lineEdit("Begin", false, Amount));
    addRow(QT_TR_NOOP("Ending"), lineEdit("Ending", false, Amount));
    // The "field" disambiguation keeps this caption's translation apart from the window title with
    // the same source text.
    addRow(QT_TRANSLATE_NOOP3("orbalt::accounts::TWPF", "Retained Earnings", "field"), lineEdit("RT", true, Amount));
    m_nav = new ui::DbNavigator(wp, notifier, ui::DbNavigator::allButtons(), this);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("Close"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_nav);
    layout->addLayout(form);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    resize(460, 320);
}

void TWPF::retranslate()
{
    setWindowTitle(tr("Retained Earnings"));
    for (auto const& [label, text] : m_labels)
        label->setText(tr(text.source, text.comment));
    m_close->setText(tr("Close"));
    m_nav->retranslate();
    // Every field but the month sits on the language's side, digits included.
    Qt::Alignment const side = Qt::AlignAbsolute | Qt::AlignVCenter | (i18n::isArabic() ? Qt::AlignRight : Qt::AlignLeft);
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        if (it.key() != u"WPN")
            it.value()->setAlignment(side);
    m_date->setAlignment(side);
}

void TWPF::done(int result)
{
    // If the pending edit can be neither saved nor dropped, the dialog stays open.
    if (finishEditing(m_dm.WP, m_notifier))
        LocalizedDialog::done(result);
}

} // namespace orbalt::accounts
