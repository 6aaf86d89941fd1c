// Test helper: a workstation entering one stock transaction line by line through the data
// module, on the company-year 1/2004 of a data root (settings from the environment).
// Usage: stock_line_writer <data root> <kind> <lines> <qty> A|B
//   A: the lines alternate between item P1 and P2 (store 1, vendor V1); B: all on P2.
// Prints "posted <n>", or the refusal and exits 1.
#include "StockDM.h"

#include "store/ActiveContext.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

namespace {

class Quiet : public orbalt::db::Notifier {
public:
    void inform(QString const& t, QString const&) override { last = t; }
    void warn(QString const& t, QString const&) override { last = t; }
    void error(QString const& t, QString const&) override { last = t; }
    bool ask(QString const&, QString const&) override { return true; }
    void recordLocked() override { last = QStringLiteral("locked"); }
    QString last;
};

// Another workstation holding the engine or a row: try again, as a clerk would.
template <typename Work>
void retrying(Work work)
{
    for (int attempt = 1;; ++attempt) {
        try {
            work();
            return;
        } catch (orbalt::db::EngineError const& e) {
            bool const held = e.code() == orbalt::db::ErrorCode::TableBusy || e.code() == orbalt::db::ErrorCode::RecordLocked;
            if (!held || attempt == 100)
                throw;
            QThread::msleep(20);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 6)
        return 2;
    using namespace orbalt;
    QStringList const a = app.arguments();
    QString const kind = a[2];
    int const lines = a[3].toInt();
    int const qty = a[4].toInt();
    bool const alternate = a[5] == u"A";
    Quiet quiet;
    try {
        db::Session session;
        session.addPassword(QStringLiteral("7593"));
        store::Store st(store::Settings(a[1]), session);
        store::ActiveBooks books(st, session);
        retrying([&] { books.activate(1, QStringLiteral("Test Company"), QStringLiteral("2004")); });
        stock::TAccDM dm(books, quiet);
        dm.checkStock = false;
        dm.setCurrentKind(kind);
        dm.Orders.open();
        dm.Items.open();
        retrying([&] {
            dm.nextOrderNo = dm.nextOrderNumber();
            dm.Orders.insert();
            dm.Orders.setValue(u"SaleDate", QDate(2004, 3, 1));
            dm.Orders.post();
        });
        for (int i = 0; i < lines; ++i) {
            dm.Items.insert();
            dm.Items.setValue(u"PartNo", alternate && i % 2 == 0 ? QStringLiteral("P1") : QStringLiteral("P2"));
            dm.Items.setValue(u"StoreN", 1);
            dm.Items.setValue(u"VendorNo", QStringLiteral("V1"));
            dm.Items.setValue(u"Qty", qty);
            dm.Items.setValue(u"EntryPrice", 1.25);
            retrying([&] { dm.Items.post(); });
        }
    } catch (db::EngineError const& e) {
        std::printf("error %d %s\n", e.code(), qPrintable(e.message()));
        return 1;
    } catch (db::Abort const&) {
        std::printf("refused %s\n", qPrintable(quiet.last));
        return 1;
    }
    std::printf("posted %d\n", lines);
    return 0;
}
