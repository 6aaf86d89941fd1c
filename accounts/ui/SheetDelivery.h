#pragma once
// Where a spreadsheet export goes and what follows it: a file name without a folder lands in
// the user's documents folder (never the working folder of the program), the user is told the
// workbook's full path, and the desktop opens it in its spreadsheet program.

#include "SheetExport.h"   // SpreadsheetTarget

#include "db/Notifier.h"

#include <QCoreApplication>
#include <functional>

namespace orbalt::accounts {

class SheetDelivery {
    Q_DECLARE_TR_FUNCTIONS(orbalt::accounts::SheetDelivery)
public:
    SheetDelivery();

    // The documents folder (the home folder when there is none).
    QString folder;
    // Opens a written workbook; by default the desktop's program for it, nothing when the
    // environment sets ORBALT_NO_DESKTOP_OPEN (tests).
    std::function<void(QString const& path)> open;

    // The target with its file name made absolute under `folder` when it has no folder.
    reports::SpreadsheetTarget place(reports::SpreadsheetTarget target) const;
    // After writing: says where the workbook went and opens it.
    void delivered(reports::SpreadsheetTarget const& placed, db::Notifier& notifier) const;
};

} // namespace orbalt::accounts
