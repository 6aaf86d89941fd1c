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
    // Writes the workbook at its placed target, then says where it went and opens it. A write
    // that throws is neither announced nor opened.
    void deliver(reports::SpreadsheetTarget const& target, std::function<void(reports::SpreadsheetTarget const&)> const& write,
                 db::Notifier& notifier) const;
};

} // namespace orbalt::accounts
