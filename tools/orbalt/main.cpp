#include "Admin.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    orbalt::admin::Io io{
        [](QString const& line) { std::cout << line.toStdString() << '\n'; },
        [](QString const& line) { std::cerr << "orbalt: " << line.toStdString() << '\n'; },
        askPassword,
        [] {
            std::string line;
            std::getline(std::cin, line);
            return QString::fromStdString(line);
        },
    };
    return orbalt::admin::run(args, io);
}
