/*
 * Edits cost centres in dm.CostT. A FieldBinder and bindText tie the number, name and remarks to
 * the record, a DbNavigator moves through it, and a "Sorting By" pair switches the dataset's index
 * between number and name. A TCostSearchF child searches the same two fields and drives the sort
 * through setSort. LookUp opens the shared cost picker, marked as called from this window.
 * retranslate and showEvent both reapply the text alignment, which depends on layout direction,
 * and done() settles a pending edit before closing.
 */
#include "TCostF.h"

#include "ChartWidgets.h"
#include "TCostSearchF.h"
#include "TLookUpCostF.h"

#include "ui/DbNavigator.h"
#include "ui/FieldBinder.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orbalt::accounts {

using Button = ui::DbNavigator::Button;

TCostF::TCostF(TAccDM& dm, TLookUpCostF& picker, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_dm(dm), m_picker(picker), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TCostF"));
    setModal(true);
    db::Dataset& cost = dm.CostT;
    m_binder = new ui::FieldBinder(cost, notifier, this);
    m_no = new QLineEdit(this);
    m_no->setObjectName(QStringLiteral("Cost_No"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Cost_AName"));
    m_remarks = new QPlainTextEdit(this);
    m_remarks->setObjectName(QStringLiteral("Cost_Rem"));
    m_remarks->setMaximumHeight(90);
    m_binder->bind(m_no, QStringLiteral("Cost_No"));
    m_binder->bind(m_name, QStringLiteral("Cost_AName"));
    // The plain-text remarks editor is bound through bindText; the FieldBinder is given only the
    // two line edits.
    bindText(m_remarks, cost, QStringLiteral("Cost_Rem"), notifier);
    m_noLabel = new QLabel(this);
    m_nameLabel = new QLabel(this);
    m_remarksLabel = new QLabel(this);
    auto* form = new QFormLayout;
    form->addRow(m_noLabel, m_no);
    form->addRow(m_nameLabel, m_name);
    form->addRow(m_remarksLabel, m_remarks);

    // The navigator gets the full button set with Edit masked out.
    m_nav = new ui::DbNavigator(cost, notifier, ui::DbNavigator::allButtons() & ~ui::DbNavigator::Buttons(Button::Edit), this);
    m_sortLabel = new QLabel(this);
    m_sortGroup = new QButtonGroup(this);
    m_byNo = new QRadioButton(this);
    m_byNo->setObjectName(QStringLiteral("SortNo"));
    m_byName = new QRadioButton(this);
    m_byName->setObjectName(QStringLiteral("SortName"));
    // Button ids equal the CostSort values (No = 0, Name = 1), so idClicked can cast the id
    // straight to CostSort.
    m_sortGroup->addButton(m_byNo, 0);
    m_sortGroup->addButton(m_byName, 1);
    // Number is the first choice shown; the dataset index is not touched until setSort runs.
    m_byNo->setChecked(true);
    connect(m_sortGroup, &QButtonGroup::idClicked, this, [this](int id) { setSort(CostSort(id)); });
    m_searchButton = new QPushButton(this);
    m_searchButton->setObjectName(QStringLiteral("Search"));
    m_lookUp = new QPushButton(this);
    m_lookUp->setObjectName(QStringLiteral("LookUp"));
    m_exit = new QPushButton(this);
    m_exit->setObjectName(QStringLiteral("Exit"));

    auto* sortRow = new QHBoxLayout;
    sortRow->addWidget(m_sortLabel);
    sortRow->addWidget(m_byNo);
    sortRow->addWidget(m_byName);
    sortRow->addStretch();
    sortRow->addWidget(m_searchButton);
    sortRow->addWidget(m_lookUp);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_nav);
    layout->addLayout(sortRow);
    layout->addLayout(bottom);

    // Given this window as owner, so the search reaches the dataset, the notifier and the sort
    // through it.
    m_search = new TCostSearchF(*this);
    connect(m_searchButton, &QPushButton::clicked, this, [this] { m_search->exec(); });
    connect(m_lookUp, &QPushButton::clicked, this, [this] {
        // Tells the shared picker which window opened it before running it modally.
        m_picker.setOwner(CostPickerOwner::CostWindow);
        m_picker.exec();
    });
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 320);
}

TCostF::~TCostF() = default;

QLineEdit* TCostF::edit(QString const& field) const
{
    return field == u"Cost_No" ? m_no : field == u"Cost_AName" ? m_name : nullptr;
}

CostSort TCostF::sort() const
{
    // checkedId is -1 when no button is checked; max clamps it to 0, so sort() then reports
    // CostSort::No.
    return CostSort(std::max(0, m_sortGroup->checkedId()));
}

// Any value other than Name checks the number button.
void TCostF::showSort(CostSort sort)
{
    (sort == CostSort::Name ? m_byName : m_byNo)->setChecked(true);
}

void TCostF::setSort(CostSort sort)
{
    // The buttons change first, so a call from the search window also updates the visible choice.
    showSort(sort);
    m_dm.attempt([&] {
        // Sorting by number clears the index name; sorting by name selects the Cost_An index.
        m_dm.CostT.setIndexName(sort == CostSort::Name ? QStringLiteral("Cost_An") : QString());
        // first() runs only on an open dataset; a closed one just keeps the new index name.
        if (m_dm.CostT.isActive())
            m_dm.CostT.first();
    });
}

void TCostF::retranslate()
{
    setWindowTitle(tr("Cost Centers"));
    m_noLabel->setText(tr("Cost Center No"));
    m_nameLabel->setText(tr("Cost Center Name"));
    m_remarksLabel->setText(tr("Remarks"));
    m_sortLabel->setText(tr("Sorting By"));
    m_byNo->setText(tr("No"));
    m_byName->setText(tr("Name"));
    m_searchButton->setText(tr("Search"));
    m_lookUp->setText(tr("LookUp Cost Centers"));
    m_exit->setText(tr("Exit"));
    m_nav->retranslate();
    // A language change can flip the layout direction, so alignment is reapplied after
    // relabelling.
    applyAlignment();
}

void TCostF::showEvent(QShowEvent* event)
{
    LocalizedDialog::showEvent(event);
    // Run after the base showEvent, so it uses the direction in force when the dialog is shown.
    applyAlignment();
}

void TCostF::applyAlignment()
{
    // Arabic: every field right-aligned but the number; English: left-aligned.
    bool const arabic = layoutDirection() == Qt::RightToLeft;
    // The number stays left-aligned in both directions; AlignAbsolute keeps Qt from mirroring Left
    // and Right under right-to-left layout.
    m_no->setAlignment(Qt::AlignAbsolute | Qt::AlignLeft);
    m_name->setAlignment(Qt::AlignAbsolute | (arabic ? Qt::AlignRight : Qt::AlignLeft));
    // The remarks alignment is set through the document's default text option, which is copied,
    // changed, then set back.
    QTextOption opt = m_remarks->document()->defaultTextOption();
    opt.setAlignment(Qt::AlignAbsolute | (arabic ? Qt::AlignRight : Qt::AlignLeft));
    m_remarks->document()->setDefaultTextOption(opt);
}

void TCostF::done(int result)
{
    // When finishEditing returns false the close is dropped and the dialog stays open.
    if (finishEditing(m_dm.CostT, m_notifier))
        LocalizedDialog::done(result);
}

} // namespace orbalt::accounts
