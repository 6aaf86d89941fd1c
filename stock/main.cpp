// The stock control program: splash, login window (the main form), main window. The login
// keeps the typed password as the session's even while the last year is closed.
#include "TMainF.h"

#include "ui/ProgramHelp.h"
#include "ui/ProgramStart.h"

using namespace orbalt;

int main(int argc, char** argv)
{
    if (auto done = ui::answerHelp(argc, argv, {"stock", "Orbalt Stock Control: stores, vendors, items, stock transactions and "
                                                         "their invoices, cards and reports, in English and Arabic."}))
        return *done;
    return ui::runProgram(argc, argv,
                          {QStringLiteral("stock"), QT_TRANSLATE_NOOP("orbalt::ui::TPasswordDlg", "Orbalt Stock Control "), true,
                           [](store::ActiveBooks& books, store::Settings const& settings, db::Notifier& notifier,
                              ui::TPasswordDlg& login) -> std::unique_ptr<ui::ProgramWindow> {
                               return std::make_unique<stock::TMainF>(books, settings, notifier, login);
                           }});
}
