// The data maintenance tool: splash, login window (the main form), main window.
#include "MaintainWindows.h"

#include "ui/GuiNotifier.h"
#include "ui/ProgramHelp.h"
#include "ui/SingleInstance.h"
#include "ui/StartAbout.h"

#include <QApplication>

using namespace orbalt;

int main(int argc, char** argv)
{
    // A help request ends the program with the returned code before any window is made or instance
    // claimed.
    if (auto done = ui::answerHelp(argc, argv, {"maintain", "Orbalt Maintenance: packs the tables of a company-year and "
                                                            "rebuilds their indexes, links, checks and passwords."}))
        return *done;
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("maintain"));
    app.setQuitOnLastWindowClosed(false);   // the login window ends the program, hidden or not

    ui::SingleInstance single(QStringLiteral("maintain"));
    // A second launch exits at once; the running instance receives activationRequested instead.
    if (!single.claim())
        return 0;

    ui::TStartF splash;
    splash.show();
    // Lets the splash paint before the data module's constructor blocks.
    app.processEvents();

    maintain::TAccDm dm{store::Settings()};
    ui::GuiNotifier notifier;
    maintain::TPasswordDlg login(dm, notifier);
    maintain::TMainF mainF(dm, notifier, login);
    notifier.setParent(&mainF);

    QObject::connect(&login, &maintain::TPasswordDlg::loggedIn, &mainF, &QWidget::showMaximized);
    // Queued, so quit runs only after the emitting slot has returned.
    QObject::connect(&login, &maintain::TPasswordDlg::programEnd, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(&mainF, &maintain::TMainF::programEnd, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(&single, &ui::SingleInstance::activationRequested, &app, [&] {
        // Brings forward the main window once it is visible, otherwise the login window.
        QWidget* front = mainF.isVisible() ? static_cast<QWidget*>(&mainF) : &login;
        front->showNormal();
        front->raise();
        front->activateWindow();
    });

    splash.close();
    login.show();
    return app.exec();
}
