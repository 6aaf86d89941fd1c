// Test helper: another workstation saving a general-voucher header under a number.
// Usage: voucher_writer sqlite|postgresql <db path | connection string> <schema> <password> <Gl_No> <yyyy-MM-dd>
// Prints "written", or "error <code>" and exits 1.
#include "db/Dataset.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 7)
        return 2;
    using namespace orbalt::db;
    QStringList a = app.arguments();
    Session s;
    s.addPassword(a[4]);
    Database db(QStringLiteral("Writer"), s);
    if (a[1] == u"postgresql")
        db.setLocation({Backend::Postgres, {}, a[2], a[3]});
    else
        db.setLocation({Backend::Sqlite, a[2], {}, {}});
    try {
        db.open();
        Dataset gl(db, *orbalt::schema::findTable(u"GlData"));
        gl.setFilter(QStringLiteral("1 = 0"));
        gl.open();
        gl.insert();
        gl.setValue(u"Gl_No", a[5].toLongLong());
        gl.setValue(u"Gl_Date", QDate::fromString(a[6], Qt::ISODate));
        gl.setValue(u"Gl_Rem", QStringLiteral("from the other workstation"));
        gl.post();
    } catch (EngineError const& e) {
        std::printf("error %d\n", e.code());
        return 1;
    }
    std::printf("written\n");
    return 0;
}
