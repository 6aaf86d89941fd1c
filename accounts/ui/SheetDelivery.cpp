/*
 * Places a spreadsheet export's file name under a folder, has the caller write it, then tells the
 * user the workbook's path and opens it through the replaceable open hook.
 */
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
    // Empty and absolute names are left as given; a bare name such as tb.xlsx with folder /docs
    // becomes /docs/tb.xlsx, built from the trimmed name.
    if (!name.isEmpty() && QFileInfo(name).isRelative())
        target.fileName = QDir(folder).absoluteFilePath(name);
    return target;
}

void SheetDelivery::deliver(reports::SpreadsheetTarget const& target, std::function<void(reports::SpreadsheetTarget const&)> const& write,
                            db::Notifier& notifier) const
{
    reports::SpreadsheetTarget const placed = place(target);
    write(placed);
    QString const path = reports::workbookPath(placed.fileName);
    notifier.inform(tr("The spreadsheet was saved as\n%1").arg(QDir::toNativeSeparators(path)));
    // A null open hook skips opening; the message is shown either way.
    if (open)
        open(path);
}

} // namespace orbalt::accounts
