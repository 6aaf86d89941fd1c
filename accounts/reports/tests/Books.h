#pragma once
// A company-year (A12004) with chart, journal and address rows written directly, on each
// engine; and a small set of books that the report tests share.

#include "QtPrinters.h"
#include "TestDataRoot.h"

#include "db/Database.h"
#include "db/Money.h"

#include <QDate>

inline void PrintTo(QDate const& d, std::ostream* os) { *os << d.toString(Qt::ISODate).toStdString(); }

namespace orbalt::db {
inline void PrintTo(Money m, std::ostream* os) { *os << m.toString().toStdString(); }
}

namespace orbalt::test {

struct AccountSpec {
    QString no, name, kind, up;
    double fbal = 0;
    QString nature = QStringLiteral("Debit");
    QString print = QStringLiteral("True");
    int cost = 0;
};

struct LineSpec {
    int glNo;
    QString acc;
    double debit, credit;               // 0 is written as null
    QDate date;
    QString remark;
    QString kind = QStringLiteral("General");
    QVariant kindNo = {};
    int cost = 1;
};

class BooksTest : public EngineTest {
protected:
    void SetUp() override;
    db::Database& year() { return *m_year; }
    db::Database& master();

    void account(AccountSpec const& a);
    // A journal line and, when missing, its voucher header (dated like the line, not posted).
    void line(LineSpec const& l, bool posted = false);
    void address(QString const& accNo, QString const& desc, QVariant phone, QVariant fax);

    // The shared books: a small chart in three levels and eight vouchers of 2004.
    void smallBooks();

private:
    db::Database* m_year = nullptr;
    db::Database* m_master = nullptr;
    qint64 m_lineCount = 0;
};

} // namespace orbalt::test
