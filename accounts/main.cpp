// The accounting program: splash, login window (the main form), main window.
#include "ui/TMainF.h"

#include "ui/ProgramHelp.h"
#include "ui/ProgramStart.h"

using namespace orbalt;

// The ORBALT_ACCOUNTS2 build flag chooses the program name. That name is passed both to the help
// answer and to the program start.
int main(int argc, char** argv)
{
#ifdef ORBALT_ACCOUNTS2
    QString const program = QStringLiteral("accounts2");
#else
    QString const program = QStringLiteral("accounts");
#endif
    // answerHelp returns an optional exit code. When it holds a value, the program returns it at
    // once and never opens the splash or the login window.
    if (auto done = ui::answerHelp(argc, argv, {program.toUtf8().constData(),
                                                "Orbalt Accounts: companies and fiscal years, the chart of accounts, vouchers, "
                                                "the journal, its reports and the year closing, in English and Arabic."}))
        return *done;
    // The title is only marked for translation in the TPasswordDlg context. The lambda is the
    // factory that builds TMainF from the books, settings, notifier and login dialog it is handed,
    // and it returns it as the generic ProgramWindow.
    return ui::runProgram(argc, argv,
                          {program, QT_TRANSLATE_NOOP("orbalt::ui::TPasswordDlg", "Orbalt Accounting"), false,
                           [](store::ActiveBooks& books, store::Settings const& settings, db::Notifier& notifier,
                              ui::TPasswordDlg& login) -> std::unique_ptr<ui::ProgramWindow> {
                               return std::make_unique<accounts::TMainF>(books, settings, notifier, login);
                           }});
}
