#include "SheetDelivery.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace orbalt::accounts {

SheetDelivery::SheetDelivery()
{
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    open = [](QString const& path) {
        if (qEnvironmentVariableIsEmpty("ORBALT_NO_DESKTOP_OPEN"))
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
}

reports::SpreadsheetTarget SheetDelivery::place(reports::SpreadsheetTarget target) const
{
    QString const name = target.fileName.trimmed();
    if (!name.isEmpty() && QFileInfo(name).isRelative())
        target.fileName = QDir(folder).absoluteFilePath(name);
    return target;
}

void SheetDelivery::delivered(reports::SpreadsheetTarget const& placed, db::Notifier& notifier) const
{
    QString const path = QDir::toNativeSeparators(reports::workbookPath(placed.fileName));
    notifier.inform(tr("The spreadsheet was saved as\n%1").arg(path));
    if (open)
        open(reports::workbookPath(placed.fileName));
}

} // namespace orbalt::accounts
