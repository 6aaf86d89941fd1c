#include "ProgramStart.h"

#include "FirstStart.h"
#include "GuiNotifier.h"
#include "Localized.h"
#include "SingleInstance.h"
#include "StartAbout.h"
#include "TPasswordDlg.h"

#include <QApplication>
#include <QTimer>

namespace orbalt::ui {

namespace {

// ORBALT_START_SNAPSHOT=FILE: the first window a person meets is drawn into FILE (PNG) once it
// shows, and the program ends with 0 (1 when the file cannot be written): how an installed
// program is checked on a machine without a display.
bool snapshotAndQuit(QWidget& window)
{
    QString const file = qEnvironmentVariable("ORBALT_START_SNAPSHOT");
    if (file.isEmpty())
        return false;
    QTimer::singleShot(200, &window, [&window, file] {
        QCoreApplication::exit(window.grab().save(file, "PNG") ? 0 : 1);
    });
    return true;
}

} // namespace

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

    // No books at the data root yet: the first-start window makes them, or the program ends.
    bool leadToFirstCompany = false;
    bool initialised = true;
    try {
        initialised = store.isInitialised();
    } catch (db::EngineError const&) {
        // A server out of reach: the login says so.
    } catch (store::StoreError const&) {
    }
    if (!initialised) {
        splash.close();
        switchProgramLanguage(desktopLanguage());
        GuiNotifier told;
        TFirstStartF first(store, told);
        told.setParent(&first);
        if (snapshotAndQuit(first)) {
            first.show();
            return app.exec();
        }
        if (first.exec() != QDialog::Accepted)
            return 0;
        leadToFirstCompany = first.choice() == TFirstStartF::Choice::OwnBooks;
    }

    auth::Login login(settings);
    login.keepTypedPassword(start.keepTypedPassword);
    GuiNotifier notifier;

    TPasswordDlg passwordDlg(login, books, settings, start.loginCaption);
    std::unique_ptr<ProgramWindow> mainF = start.makeMainWindow(books, settings, notifier, passwordDlg);
    notifier.setParent(mainF.get());
    if (leadToFirstCompany)
        mainF->leadToFirstCompany();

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
    snapshotAndQuit(passwordDlg);
    return app.exec();
}

} // namespace orbalt::ui
