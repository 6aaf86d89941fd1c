// The accounting program: splash, login window (the main form), main window.
#include "ui/TMainF.h"

#include "auth/Login.h"
#include "store/ActiveContext.h"
#include "ui/GuiNotifier.h"
#include "ui/SingleInstance.h"
#include "ui/StartAbout.h"
#include "ui/TPasswordDlg.h"

#include <QApplication>

using namespace orbalt;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
#ifdef ORBALT_ACCOUNTS2
    QString const program = QStringLiteral("accounts2");
#else
    QString const program = QStringLiteral("accounts");
#endif
    app.setApplicationName(program);
    app.setQuitOnLastWindowClosed(false);   // the login window ends the program, hidden or not

    ui::SingleInstance single(program);
    if (!single.claim())
        return 0;   // the running copy comes to the front

    ui::TStartF splash;
    splash.show();
    app.processEvents();
    QApplication::setApplicationDisplayName(QString());

    store::Settings settings;
    db::Session session(QStringLiteral("Session1_1"));
    store::Store store(settings, session);
    store::ActiveBooks books(store, session);
    auth::Login login(settings);
    ui::GuiNotifier notifier;

    ui::TPasswordDlg passwordDlg(login, books, settings,
                                 QT_TRANSLATE_NOOP("orbalt::ui::TPasswordDlg", "Orbalt Accounting"));
    accounts::TMainF mainF(books, settings, notifier, passwordDlg);
    notifier.setParent(&mainF);

    QObject::connect(&passwordDlg, &ui::TPasswordDlg::loggedIn, &mainF, &QWidget::show);
    QObject::connect(&passwordDlg, &ui::TPasswordDlg::programEnd, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(&mainF, &accounts::TMainF::programEnd, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(&single, &ui::SingleInstance::activationRequested, &app, [&] {
        QWidget* front = mainF.isVisible() ? static_cast<QWidget*>(&mainF) : &passwordDlg;
        front->showNormal();
        front->raise();
        front->activateWindow();
    });

    splash.close();
    passwordDlg.show();
    return app.exec();
}
