/*
 * Shows a program's help contents in a QTextBrowser that fills a top-level window. showContents
 * finds the page for the current language on each call and reports a missing file through a
 * GuiNotifier.
 */
#include "HelpWindow.h"

#include "GuiNotifier.h"
#include "SharePaths.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace orbalt::ui {

HelpWindow::HelpWindow(QString program, QWidget* parent) : LocalizedDialog(parent), m_program(std::move(program))
{
    // Qt::Window makes the dialog a separate top-level window.
    setWindowFlag(Qt::Window);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(720, 560);
    retranslate();
}

void HelpWindow::retranslate()
{
    setWindowTitle(tr("Help"));
}

QString HelpWindow::source() const
{
    return m_browser->source().toLocalFile();
}

bool HelpWindow::showContents()
{
    QString const path = helpContentsPath(m_program, i18n::currentLanguage());
    if (!QFileInfo::exists(path)) {
        // A temporary GuiNotifier on this window's parent shows the error, and the window stays
        // hidden.
        GuiNotifier(parentWidget()).error(tr("The help file %1 is missing").arg(path));
        return false;
    }
    m_browser->setSource(QUrl::fromLocalFile(path));
    // Called before show, so the title and direction match the page's language even when the
    // window is already open.
    followLanguage();
    show();
    raise();
    return true;
}

} // namespace orbalt::ui
