/*
 * Shows the stock reports. ReportOutput renders a BandedReport into a Document and passes it to
 * replaceable preview or print functions, whose defaults work over a parent window. currentLayout
 * collects the language, the open company and today's date. TMainPickRpt lists report names,
 * enables only those with a runner, and on Print or View closes itself and then calls the runner
 * for the current name.
 */
#include "StockReportWindows.h"

#include "report/ReportError.h"
#include "report/ui/ReportPreview.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalt::stock {

ReportOutput::ReportOutput(QWidget* parent)
{
    // Previews modally over the parent window, in the layout direction the caller passes.
    preview = [parent](report::Document doc, QString const& title, Qt::LayoutDirection dir) {
        report::previewModal(std::move(doc), title, dir, parent);
    };
    print = [parent](report::Document doc, QString const& title) {
        QPrinter printer;
        printer.setDocName(title);
        // Pages are printed only after the print dialog is accepted; a cancelled dialog discards
        // the document.
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() == QDialog::Accepted)
            report::printPages(doc.pages(), printer);
    };
}

void ReportOutput::show(report::BandedReport& layout, QString const& title, ReportAction action)
{
    report::Document doc;
    // render fills doc and returns a count; zero stops here before either function is called.
    if (layout.render(doc) == 0)
        return;   // an empty selection prints nothing, without a message
    try {
        // The document is moved into whichever function runs, so it is not used after this point.
        if (action == ReportAction::Print)
            print(std::move(doc), title);
        else
            preview(std::move(doc), title, layout.context().direction);
    } catch (report::ReportError const& e) {
        // Told by the report's runner as any other error of the engine.
        throw db::EngineError(db::ErrorCode::General, e.message());
    }
}

reports::LayoutOptions currentLayout(TAccDM& dm)
{
    // Takes today's date at the moment of the call, not when the program started.
    return {i18n::currentLanguage(), dm.context().ActiveCompName, QDate::currentDate()};
}

// Only a reference to the runner map is kept, so the map must outlive the window. Each entry
// stores its untranslated name as user data, which retranslate and run use to look up the runner
// while the shown text is translated.
TMainPickRpt::TMainPickRpt(QString const& title, QStringList const& names, ReportRunners const& runners, QWidget* parent)
    : LocalizedDialog(parent), m_names(names), m_runners(runners)
{
    setObjectName(title);
    m_list = new QListWidget(this);
    for (auto const& n : names) {
        auto* entry = new QListWidgetItem(n, m_list);
        entry->setData(Qt::UserRole, n);
    }
    auto* buttons = new QDialogButtonBox(this);
    m_print = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    m_view = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    connect(m_print, &QPushButton::clicked, this, [this] { run(ReportAction::Print); });
    connect(m_view, &QPushButton::clicked, this, [this] { run(ReportAction::View); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { run(ReportAction::View); });
    // The first name is made current, so View works without a click.
    m_list->setCurrentRow(0);
}

void TMainPickRpt::retranslate()
{
    // The window title is the translated object name, that is, the title given to the constructor.
    setWindowTitle(tr(objectName().toUtf8().constData()));
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* entry = m_list->item(i);
        QString const name = entry->data(Qt::UserRole).toString();
        entry->setText(tr(name.toUtf8().constData()));
        bool live = m_runners.contains(name);
        // A name without a runner can be neither selected nor run, and its tooltip says so.
        entry->setFlags(live ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
        entry->setToolTip(live ? QString() : tr("Not available yet"));
    }
    m_print->setText(tr("&Print"));
    m_view->setText(tr("&View"));
    m_cancel->setText(tr("&Cancel"));
}

// Nothing happens without a current entry or a runner for it. The window is accepted before the
// runner is called, so it is closed before the report's own dialog appears.
void TMainPickRpt::run(ReportAction action)
{
    QListWidgetItem* entry = m_list->currentItem();
    if (!entry)
        return;
    auto runner = m_runners.value(entry->data(Qt::UserRole).toString());
    if (!runner)
        return;
    accept();
    runner(action);
}

} // namespace orbalt::stock
