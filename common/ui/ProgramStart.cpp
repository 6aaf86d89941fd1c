#include "ProgramStart.h"

#include "GuiNotifier.h"
#include "SingleInstance.h"
#include "StartAbout.h"
#include "TPasswordDlg.h"

#include <QApplication>

namespace orbalt::ui {

int runProgram(int argc, char** argv, ProgramStart const& start)
{
    QApplication app(argc, argv);
    app.setApplicationName(start.program);
    app.setQuitOnLastWindowClosed(false);   // the login window ends the program, hidden or not

    SingleInstance single(start.program);
    if (!single.claim())
        return 0;   // the running copy comes to the front

    TStartF splash;
    splash.show();
    app.processEvents();
    QApplication::setApplicationDisplayName(QString());

    store::Settings settings;
    db::Session session(QStringLiteral("Session1_1"));
    store::Store store(settings, session);
    store::ActiveBooks books(store, session);
    auth::Login login(settings);
    login.keepTypedPassword(start.keepTypedPassword);
    GuiNotifier notifier;

    TPasswordDlg passwordDlg(login, books, settings, start.loginCaption);
    std::unique_ptr<ProgramWindow> mainF = start.makeMainWindow(books, settings, notifier, passwordDlg);
    notifier.setParent(mainF.get());

    QObject::connect(&passwordDlg, &TPasswordDlg::loggedIn, mainF.get(), &QWidget::show);
    QObject::connect(&passwordDlg, &TPasswordDlg::programEnd, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(mainF.get(), &ProgramWindow::programEnd, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(&single, &SingleInstance::activationRequested, &app, [&] {
        QWidget* front = mainF->isVisible() ? static_cast<QWidget*>(mainF.get()) : &passwordDlg;
        front->showNormal();
        front->raise();
        front->activateWindow();
    });

    splash.close();
    passwordDlg.show();
    return app.exec();
}

} // namespace orbalt::ui
