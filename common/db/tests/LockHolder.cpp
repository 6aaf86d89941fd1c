// Test helper: opens a database, locks one row and holds it until its input closes.
// Usage: lock_holder <db path> <password> <table> <key>
#include "db/Database.h"
#include "db/RecordLock.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 2;
    using namespace orbalt::db;
    Session s;
    s.addPassword(QString::fromLocal8Bit(argv[2]));
    Database db(QStringLiteral("Holder"), s);
    db.setLocation({Backend::Sqlite, QString::fromLocal8Bit(argv[1]), {}, {}});
    try {
        db.open();
        db.locks().lock(QString::fromLocal8Bit(argv[3]), {QString::fromLocal8Bit(argv[4])});
    } catch (EngineError const& e) {
        std::printf("error %d\n", e.code());
        std::fflush(stdout);
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);   // returns when the parent closes our input
    return 0;
}
