/*
 * Makes the window-to-builder and builder-to-window connections in one place; each call adds
 * another set of Qt connections, so a builder should be connected once.
 */
#include "ReportBuilderHookup.h"

#include "ui/HelpWindow.h"
#include "ui/ProgramWindow.h"

#include <QAction>

namespace orbalt::builder {

void connectReportBuilder(ui::ProgramWindow& main, TREpBuilderF& builder)
{
    // A window without the command still gets the other two connections.
    if (QAction* open = main.command(QStringLiteral("Report Builder"))) {
        QObject::connect(open, &QAction::triggered, &builder, &TREpBuilderF::openDesign);
    }
    QObject::connect(&builder, &TREpBuilderF::reportsChanged, &main, &ui::ProgramWindow::reloadCustomReports);
    QObject::connect(&builder, &TREpBuilderF::helpRequested, main.helpWindow(), &ui::HelpWindow::showContents);
}

} // namespace orbalt::builder
