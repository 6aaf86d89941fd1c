#include "Admin.h"
#include "TerminalProgress.h"

#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <termios.h>
#include <unistd.h>

namespace {

// Reads a password from the terminal without echo; empty when there is no terminal.
QString askPassword(QString const& prompt)
{
    FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return {};
    int fd = fileno(tty);
    termios old {};
    bool haveTerm = tcgetattr(fd, &old) == 0;
    if (haveTerm) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    std::fputs(prompt.toLocal8Bit().constData(), tty);
    std::fflush(tty);
    char buf[512] = {};
    bool got = std::fgets(buf, sizeof buf, tty) != nullptr;
    if (haveTerm)
        tcsetattr(fd, TCSAFLUSH, &old);
    std::fputs("\n", tty);
    std::fclose(tty);
    return got ? QString::fromLocal8Bit(buf).chopped(QByteArrayView(buf).endsWith('\n') ? 1 : 0) : QString();
}

QtMessageHandler qtDefaultHandler = nullptr;

// Qt's platform layer speaks of the desktop session (runtime folder, platform plugin), which a
// command line has none of; stderr is kept for the program's own messages.
void dropPlatformNotes(QtMsgType type, QMessageLogContext const& context, QString const& message)
{
    bool const platform = QByteArrayView(context.category ? context.category : "").startsWith("qt.qpa")
                          || message.startsWith(u"QStandardPaths: ");
    if (type == QtFatalMsg || !platform)
        qtDefaultHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    qtDefaultHandler = qInstallMessageHandler(dropPlatformNotes);
    // Reports lay out text, which needs the graphical application; the command line opens no
    // window, so it needs no display either.
    std::unique_ptr<QCoreApplication> app;
    if (std::any_of(argv + 1, argv + argc, [](char const* a) { return std::string_view(a) == "report"; })) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = app->arguments().mid(1);
    orbalt::admin::Io io{
        [](QString const& line) { std::cout << line.toStdString() << '\n'; },
        [](QString const& line) { std::cerr << "orbalt: " << line.toStdString() << '\n'; },
        askPassword,
        [] {
            std::string line;
            std::getline(std::cin, line);
            return QString::fromStdString(line);
        },
        [] { return isatty(STDIN_FILENO) == 1; },
        [] () -> orbalt::db::Progress& {
            static orbalt::admin::TerminalProgress terminal;
            return terminal;
        },
    };
    return orbalt::admin::run(args, io);
}
