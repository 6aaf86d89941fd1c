/*
 * Renders a banded report into a document, with each page counted on a progress object the caller
 * supplies. The document is then previewed, unless the render was stopped or made no page.
 * progressDialogOver supplies the usual progress dialog.
 */
#include "WatchedPreview.h"

#include "report/ProgressSink.h"
#include "ui/ProgressDialog.h"

#include <QCoreApplication>

namespace orbalt::accounts {

void previewWatched(report::BandedReport& layout, QString const& title, ProgressMaker const& progress, PreviewCall const& preview)
{
    report::Document doc;
    auto watch = progress();
    watch->begin(QCoreApplication::translate("orbalt::accounts::ReportWindows", "Preparing %1").arg(title), 0);
    report::ProgressSink pages(doc, *watch);
    try {
        layout.render(pages);
    } catch (db::Cancelled const&) {
        watch->end();
        return;
    }
    watch->end();
    if (pages.pages() > 0)
        preview(std::move(doc), title, layout.context().direction);
}

ProgressMaker progressDialogOver(QWidget* parent)
{
    return [parent] { return std::make_unique<ui::ProgressDialog>(parent); };
}

} // namespace orbalt::accounts
