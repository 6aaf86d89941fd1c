/*
 * Shows report names merged from the report folder's files and from the `registered` callback,
 * sorted and without duplicates, each followed by ".sql". Delete is enabled only while an item is
 * current; pressing it emits deleteRequested with the bare name and then lists again. Every
 * showing rebuilds the list through refresh.
 */
#include "TDelRepF.h"

#include "db/EngineError.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

namespace orbalt::builder {

TDelRepF::TDelRepF(ReportFolder folder, std::function<QStringList()> registered, QWidget* parent)
    : LocalizedDialog(parent), m_folder(std::move(folder)), m_registered(std::move(registered))
{
    setObjectName(QStringLiteral("TDelRepF"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("FileList"));
    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("DeleteReport"));
    m_close = new QPushButton(this);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = m_list->currentItem()) {
            // Cuts the name at its first dot: "Sales.sql" gives "Sales".
            emit deleteRequested(item->text().section(u'.', 0, 0));
            // Lists again after the signal so the list matches what is left in the folder and the
            // register.
            refresh();
        }
    });
    // The item is null when the list is cleared or nothing is current, which disables Delete.
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) { m_delete->setEnabled(item); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_delete);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(360, 320);
    retranslate();
}

void TDelRepF::retranslate()
{
    setWindowTitle(tr("Delete Report"));
    m_delete->setText(tr("Delete Report"));
    m_close->setText(tr("Close"));
}

void TDelRepF::showEvent(QShowEvent* event)
{
    // Refreshes before the base class shows the window, so every showing lists reports added or
    // removed since the last one.
    refresh();
    LocalizedDialog::showEvent(event);
}

void TDelRepF::refresh()
{
    m_list->clear();
    QStringList names = m_folder.reports();
    // With no callback set, only the folder's files are listed.
    if (m_registered) {
        try {
            for (QString const& name : m_registered())
                if (!name.trimmed().isEmpty())
                    names << name;
        } catch (db::EngineError const&) {
            // The folder's files still list.
        }
    }
    // A report that is both registered and in the folder appears once. The sort is case-sensitive.
    names.removeDuplicates();
    names.sort();
    for (QString const& name : names)
        m_list->addItem(name + QStringLiteral(".sql"));
    // After clear() no item is current, so Delete starts disabled.
    m_delete->setEnabled(false);
}

} // namespace orbalt::builder
