// The workstation setup check: the "Orbalt WS" window, or with --cli the same report on
// standard output (exit status 1 when something is unsafe, 2 on bad input).

#include "SetupCheck.h"
#include "TForm1.h"

#include "store/Settings.h"
#include "ui/GuiNotifier.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>

using namespace orbalt;
using namespace orbalt::datacheck;

namespace {

// Holds the parsed command line. The registry is a unique_ptr, so an Invocation is moved out of
// parse, not copied. The SetupOptions it builds only borrow that pointer, so the Invocation must
// outlive them.
struct Invocation {
    bool cli = false;
    QString dataRoot;
    Family family = runningFamily();
    QString systemDir;
    std::unique_ptr<Registry> registry;

    // Reads the settings afresh on each call, so the data root, backend and PostgreSQL connection
    // match the settings at that moment. An empty dataRoot is passed to Settings as it is.
    SetupOptions options() const
    {
        store::Settings settings(dataRoot);
        SetupOptions o;
        o.family = family;
        o.registry = registry.get();
        o.systemDir = systemDir;
        o.workstation = describeWorkstation(settings.dataRoot(), settings.backend(), settings.pgConnection());
        return o;
    }
};

// Options shared by the window and --cli; throws std::invalid_argument on bad input.
Invocation parse(QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Orbalt WS: is this workstation safe for shared books?"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("cli"), QStringLiteral("Print the report instead of opening the window; exit status 1 when something is unsafe.")},
        {QStringLiteral("data-root"), QStringLiteral("The data root to check (else the settings')."), QStringLiteral("dir")},
        {QStringLiteral("registry"), QStringLiteral("Apply the network settings to this .reg file instead of the system registry."), QStringLiteral("file")},
        {QStringLiteral("family"), QStringLiteral("The Windows family whose settings apply: 9x or nt."), QStringLiteral("family")},
        {QStringLiteral("system-dir"), QStringLiteral("Folder of the 9x family's network system files."), QStringLiteral("dir")},
    });
    // Help and version are handled after parsing. They end the process with status 0 before any
    // registry is made.
    if (!parser.parse(app.arguments()))
        throw std::invalid_argument(parser.errorText().toStdString());
    if (parser.isSet(QStringLiteral("help"))) {
        std::cout << parser.helpText().toStdString();
        std::exit(0);
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::cout << "datacheck (Orbalt) " ORBALT_VERSION "\n";
        std::exit(0);
    }
    if (!parser.positionalArguments().isEmpty())
        throw std::invalid_argument("unexpected argument: " + parser.positionalArguments().first().toStdString());

    Invocation inv;
    inv.cli = parser.isSet(QStringLiteral("cli"));
    inv.dataRoot = parser.value(QStringLiteral("data-root"));
    // A .reg file is treated as a Windows registry. On Linux the family therefore falls back to
    // the NT family, so there are settings to write into the file.
    if (parser.isSet(QStringLiteral("registry"))) {
        inv.registry = std::make_unique<FileRegistry>(parser.value(QStringLiteral("registry")));
        if (inv.family == Family::Linux)
            inv.family = Family::WinNT;
    } else {
        // The --family check below treats a null result here as no registry on this system.
        inv.registry = systemRegistry();
    }
    // Handled after --registry so that an explicit family overrides the NT fallback set there.
    // toLower makes the value case-insensitive.
    if (parser.isSet(QStringLiteral("family"))) {
        QString family = parser.value(QStringLiteral("family")).toLower();
        if (family == u"9x")
            inv.family = Family::Win9x;
        else if (family == u"nt")
            inv.family = Family::WinNT;
        else
            throw std::invalid_argument("--family must be 9x or nt");
        if (!inv.registry)
            throw std::invalid_argument("--family needs --registry FILE on this system");
    }
    inv.systemDir = parser.value(QStringLiteral("system-dir"));
    // The older family's check reads its system files, so it needs their folder. A folder that is
    // given must exist, whatever the family.
    if (inv.family == Family::Win9x && inv.systemDir.isEmpty())
        throw std::invalid_argument("--family 9x needs --system-dir DIR");
    if (!inv.systemDir.isEmpty() && !QDir(inv.systemDir).exists())
        throw std::invalid_argument("no such folder: " + inv.systemDir.toStdString());
    return inv;
}

int run(QCoreApplication& app)
{
    Invocation inv;
    try {
        // Any std::exception from parsing prints one line on standard error and gives status 2.
        inv = parse(app);
    } catch (std::exception const& e) {
        std::cerr << "datacheck: " << e.what() << '\n';
        return 2;
    }
    if (inv.cli) {
        SetupReport report = runSetupCheck(inv.options());
        std::cout << report.text().toStdString() << std::flush;
        // Returns status 1 when report.unsafe() is true, else 0. The window path returns the event
        // loop's status instead.
        return report.unsafe() ? 1 : 0;
    }
    ui::GuiNotifier notifier;
    // The window receives a factory instead of ready options, so each check it runs rebuilds them
    // from the current settings. inv is captured by reference and stays alive until exec returns.
    TForm1 window(notifier, [&inv] { return inv.options(); }, systemRestartOffer(notifier));
    notifier.setParent(&window);
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    bool cli = false;
    // Scans the raw arguments before any Qt application exists, because the choice between
    // QCoreApplication and QApplication must be made first. --cli, help and version then run
    // without a GUI application.
    for (int i = 1; i < argc; ++i)
        cli = cli || std::strcmp(argv[i], "--cli") == 0 || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0
              || std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0;
    std::unique_ptr<QCoreApplication> app = cli ? std::make_unique<QCoreApplication>(argc, argv)
                                                : std::make_unique<QApplication>(argc, argv);
    app->setApplicationName(QStringLiteral("datacheck"));
    return run(*app);
}
