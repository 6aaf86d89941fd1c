/*
 * A modal picker over the cost-centre dataset CostT, shown read-only in a single-row grid with a
 * navigator. Each showing re-reads CostT. OK can come from the button, a double click or
 * Return/Enter in the grid, and it reads the current centre's number and name. What happens next
 * depends on the owner last given to setOwner, and the picker closes afterwards, so callers must
 * set the owner before each exec.
 */
#include "TLookUpCostF.h"

#include "ChartWidgets.h"

#include "ui/DatasetModel.h"
#include "ui/DbNavigator.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orbalt::accounts {

using Button = ui::DbNavigator::Button;

TLookUpCostF::TLookUpCostF(TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_dm(dm), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TLookUpCostF"));
    setModal(true);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("CostGrid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Key presses in the grid go through eventFilter first, which is how Return and Enter there
    // act as OK.
    m_grid->installEventFilter(this);
    m_model = new ui::DatasetModel(dm.CostT, {QStringLiteral("Cost_No"), QStringLiteral("Cost_AName"), QStringLiteral("Cost_Rem")}, this);
    m_model->followSelection(m_grid);
    m_nav = new ui::DbNavigator(dm.CostT, notifier, Button::First | Button::Prior | Button::Next | Button::Last | Button::Refresh, this);
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_nav);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    connect(m_grid, &QTableView::doubleClicked, this, &TLookUpCostF::ok);
    connect(m_ok, &QPushButton::clicked, this, &TLookUpCostF::ok);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 380);
}

void TLookUpCostF::setOwner(CostPickerOwner owner, Shown shown)
{
    m_owner = owner;
    // Both values are replaced on every call, so a call without `shown` clears the callback left
    // by an earlier owner.
    m_shown = std::move(shown);
}

void TLookUpCostF::retranslate()
{
    setWindowTitle(tr("LookUp Cost Centers"));
    m_model->setTitles({tr("Cost No"), tr("Cost Name"), tr("Remarks")});
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Cancel"));
    m_nav->retranslate();
}

void TLookUpCostF::showEvent(QShowEvent* event)
{
    // If CostT is already open it is refreshed, otherwise it is opened, so the list is current on
    // every showing; a failure is handled by attempt and the dialog still shows.
    m_dm.attempt([this] {
        if (m_dm.CostT.isActive())
            m_dm.CostT.refresh();
        else
            m_dm.CostT.open();
    });
    LocalizedDialog::showEvent(event);
    // Focus goes to the grid so that Return or Enter pressed right away reaches the event filter.
    m_grid->setFocus();
}

bool TLookUpCostF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ok();
            // Returning true stops the key here, so the grid never handles it and ok() runs once
            // per key press.
            return true;
        }
    }
    return LocalizedDialog::eventFilter(watched, event);
}

void TLookUpCostF::ok()
{
    db::Dataset& cost = m_dm.CostT;
    // With a closed or empty list OK does nothing and the picker stays open.
    if (!cost.isActive() || cost.isEmpty())
        return;
    QVariant const no = cost.value(u"Cost_No");
    QString const name = cost.asString(u"Cost_AName");
    // Starts true because the CostWindow case writes nothing, and its callback must still run.
    bool written = true;
    switch (m_owner) {
    case CostPickerOwner::CostWindow:
        // For the cost-centre window only CostT's own position changes, moved to the row with the
        // chosen number.
        m_dm.attempt([&] { cost.locate({QStringLiteral("Cost_No")}, {no}); });
        break;
    case CostPickerOwner::GeneralVoucher:
        // If writeField reports failure, the name callback is skipped, but the picker still closes
        // below.
        written = writeField(m_dm.GlT, QStringLiteral("Gl_CostNo"), no, m_notifier);
        break;
    case CostPickerOwner::ReceiptPayment:
        written = writeField(m_dm.RecT4, QStringLiteral("Rec_CostNo"), no, m_notifier);
        break;
    }
    if (written && m_shown)
        m_shown(name);
    // Once there was a current row, the dialog is accepted whatever the owner and whether or not
    // the write succeeded.
    accept();
}

} // namespace orbalt::accounts
