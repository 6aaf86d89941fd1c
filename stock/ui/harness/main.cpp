// Shows the stock transaction window over the company and year opened last, after the login
// window, until the stock program's own main window exists. --kind chooses the first page.
#include "StockDM.h"
#include "TEdOrderF.h"

#include "auth/Login.h"
#include "store/ActiveContext.h"
#include "ui/GuiNotifier.h"
#include "ui/TPasswordDlg.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTabWidget>
#include <memory>

using namespace orbalt;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("stock"));
    // Quitting is left to the explicit quit() calls below, so closing the login dialog before the
    // transaction window exists does not end the program.
    app.setQuitOnLastWindowClosed(false);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("kind"), QStringLiteral("The page shown first (Sales, Purchase, …)."), QStringLiteral("kind")});
    options.process(app);

    store::Settings settings;
    db::Session session(QStringLiteral("Session1_5"));
    store::Store store(settings, session);
    store::ActiveBooks books(store, session);
    auth::Login login(settings);
    ui::GuiNotifier notifier;
    ui::TPasswordDlg passwordDlg(login, books, settings, QT_TRANSLATE_NOOP("orbalt::ui::TPasswordDlg", "Orbalt Stock"));

    std::unique_ptr<stock::TAccDM> dm;
    std::unique_ptr<stock::TEdOrderF> window;
    // After login the handler opens the last-used company, builds the data module and the
    // transaction window over it, and runs the window modally. It then destroys the window before
    // the data module it was built on, and quits. Every failure path reports the error and quits
    // without building anything.
    QObject::connect(&passwordDlg, &ui::TPasswordDlg::loggedIn, &app, [&] {
        try {
            books.openLastUsed(QStringLiteral("Opening Company"));
        } catch (db::EngineError const& e) {
            ui::reportEngineError(notifier, e);
            app.quit();
            return;
        } catch (store::StoreError const& e) {
            notifier.error(e.message());
            app.quit();
            return;
        }
        // Opening can succeed without a year; the window needs one, so the program stops here.
        if (!books.hasYear()) {
            notifier.error(QStringLiteral("No company year to open"));
            app.quit();
            return;
        }
        dm = std::make_unique<stock::TAccDM>(books, notifier);
        window = std::make_unique<stock::TEdOrderF>(*dm, notifier);
        notifier.setParent(window.get());
        // indexOf returns -1 for a missing or unknown --kind, and index 0 is already the page
        // shown, so only a positive index changes the page.
        int const page = stock::allKinds().indexOf(options.value(QStringLiteral("kind")));
        if (page > 0)
            window->pages()->setCurrentIndex(page);
        window->exec();
        window.reset();
        dm.reset();
        app.quit();
    });
    // Queued, so that the quit runs after the login dialog's signal has finished.
    QObject::connect(&passwordDlg, &ui::TPasswordDlg::programEnd, &app, &QApplication::quit, Qt::QueuedConnection);
    passwordDlg.show();
    return app.exec();
}
