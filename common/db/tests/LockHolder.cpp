// Test helper: opens a database, locks one row and holds it until its input closes.
// Usage: lock_holder sqlite|postgresql <db path | connection string> <schema> <password> <table> <key>
#include "db/Database.h"
#include "db/RecordLock.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 7)
        return 2;
    using namespace orbalt::db;
    QStringList a = app.arguments();
    Session s;
    s.addPassword(a[4]);
    Database db(QStringLiteral("Holder"), s);
    if (a[1] == u"postgresql")
        db.setLocation({Backend::Postgres, {}, a[2], a[3]});
    else
        db.setLocation({Backend::Sqlite, a[2], {}, {}});
    try {
        db.open();
        db.locks().lock(a[5], {a[6]});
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
