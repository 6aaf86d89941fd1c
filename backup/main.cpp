// The backup program: with a command it works on the command line, without one it opens its window.

#include "CommandLine.h"
#include "DataRoot.h"
#include "TOrbaltBackupF.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (argc > 1)
        return orbalt::backup::runCommandLine(argc, argv);
    QApplication app(argc, argv);
    orbalt::backup::TOrbaltBackupF window(orbalt::backup::dataRoot());
    window.engine().ComputerName = orbalt::backup::computerName().toStdString();
    window.show();
    return app.exec();
}
