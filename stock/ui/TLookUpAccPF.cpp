#include "TLookUpAccPF.h"

#include "Lists.h"

#include "ui/DatasetModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orbalt::stock {

namespace {
const QStringList columnFields{QStringLiteral("Acc_No"), QStringLiteral("Acc_AName"), QStringLiteral("Acc_D_C"),
                               QStringLiteral("Acc_Kind"), QStringLiteral("Acc_Up_No")};
char const* const columnTitles[] = {
    QT_TRANSLATE_NOOP("orbalt::stock::TLookUpAccPF", "Account No"), QT_TRANSLATE_NOOP("orbalt::stock::TLookUpAccPF", "Account Name"),
    QT_TRANSLATE_NOOP("orbalt::stock::TLookUpAccPF", "D/C"),        QT_TRANSLATE_NOOP("orbalt::stock::TLookUpAccPF", "Kind"),
    QT_TRANSLATE_NOOP("orbalt::stock::TLookUpAccPF", "Acc Up No")};
} // namespace

TLookUpAccPF::TLookUpAccPF(TAccDM& dm, QWidget* parent) : LocalizedDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TLookUpAccPF"));
    setModal(true);
    m_grid = makeListGrid(this, QStringLiteral("AccBQ"));
    m_grid->installEventFilter(this);
    m_model = new ui::DatasetModel(dm.AccBQ, columnFields, this);
    m_model->followSelection(m_grid);
    m_grid->horizontalHeader()->resizeSection(1, 200);
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    connect(m_grid, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(700, 400);
}

void TLookUpAccPF::retranslate()
{
    setWindowTitle(tr("Branch Accounts LookUp Record"));
    QStringList titles;
    for (char const* t : columnTitles)
        titles << tr(t);
    m_model->setTitles(titles);
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Cancel"));
}

void TLookUpAccPF::showEvent(QShowEvent* event)
{
    // Accounts added in the accounting program meanwhile are offered too.
    m_dm.attempt([this] {
        openFresh(m_dm.AccBQ);
        m_dm.AccBQ.first();
    });
    LocalizedDialog::showEvent(event);
    m_grid->setFocus();
}

QString TLookUpAccPF::chosenAccount() const
{
    db::Dataset& list = m_dm.AccBQ;
    if (!list.isActive() || list.isEmpty())
        return {};
    return list.asString(u"Acc_No");
}

bool TLookUpAccPF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        int const key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return LocalizedDialog::eventFilter(watched, event);
}

} // namespace orbalt::stock
