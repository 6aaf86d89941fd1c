#pragma once
// A company-year for the stock report tests, on each engine, with its rows written directly
// (dates, invoice states and line dates a window could not produce in one go are the point).

#include "StockLayout.h"

#include "QtPrinters.h"
#include "TestDataRoot.h"

#include "db/Database.h"

#include <QDate>
#include <gtest/gtest.h>

namespace orbalt::test {

struct OrderRow {
    qint64 orderNo = 1;
    QString kind = QStringLiteral("Sales");
    QDate saleDate = QDate(2004, 3, 1);
    QDate shipDate;                         // invalid: no invoice
    QVariantMap fields;                     // any other field of Orders
};

struct LineRow {
    qint64 orderNo = 1;
    QString kind = QStringLiteral("Sales");
    qint64 itemNo = 1;
    QString partNo = QStringLiteral("P1");
    QDate trDate = QDate(2004, 3, 1);
    qint64 qty = 1;
    double storeN = 1;
    double entryPrice = 0;
    double discount = 0;
    QString vendorNo = QStringLiteral("V1");
    QString remarks;
};

class ReportBooks : public EngineTest {
protected:
    void SetUp() override;

    db::Database& year() { return *m_year; }
    void exec(QString const& sql, QVariantList const& params = {}) { year().exec(sql, params); }

    void store(double no, QString const& name);
    void vendor(QString const& no, QString const& name, QString const& country = {});
    void item(QString const& partNo, QString const& description, QVariant cost = {}, QVariant listPrice = {},
              QString const& unitKind = QStringLiteral("Box"));
    void stockRow(double storeN, QString const& partNo, QString const& vendorNo, QVariant onHand, QVariant initQ = {},
                  QVariant onOrder = {}, QVariant cOnHand = {});
    void customer(QString const& no, QString const& company, QString const& phone = {}, QDate lastInvoice = {});
    void employee(int no, QString const& firstName);
    void order(OrderRow const& o);
    void line(LineRow const& l);

    stock::reports::LayoutOptions english{i18n::Language::English, QStringLiteral("Test Company"), QDate(2004, 12, 31)};
    stock::reports::LayoutOptions arabic{i18n::Language::Arabic, QStringLiteral("Test Company"), QDate(2004, 12, 31)};

private:
    db::Database* m_year = nullptr;
};

// The lines of a golden file (without the trailing empty line); fails the test when missing.
QStringList goldenLines(QString const& name);

} // namespace orbalt::test
