#pragma once
// Closing a stock period: the next year is made when it is missing (or the existing one is
// reused), the stock master tables are carried into it as rows, every stock row starts the
// new year with its counted quantity (C_OnHand rounded half to even) as OnHand and InitQ, and
// the year opened last becomes the new one.
//
// The carry is one transaction of the new year's database, and the year opened last is
// switched only after it, so a transfer killed at any point and run again ends exactly as an
// uninterrupted one. Transactions already entered in the new year stay; their effect on OnHand
// is replaced by the opening quantities.

#include "db/Money.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <functional>

namespace orbalt::stock {

struct StockClosingHooks {
    // Table `done` of `total` carried (`table` names the one just written).
    std::function<void(QString const& table, int done, int total)> tableCarried;
    // Opening quantities: stock row `done` of `total` set.
    std::function<void(int done, int total)> openingSet;
    // Named points of the run ("year created", "tables carried", …); tests stop there.
    std::function<void(QString const& point)> checkpoint;
};

struct StockClosingResult {
    bool yearCreated = false;   // false: an existing next year was reused
    qint64 rows = 0;            // rows carried over every table
    int stockRows = 0;          // stock rows given their opening quantities
};

class StockClosing {
    Q_DECLARE_TR_FUNCTIONS(StockClosing)

public:
    // The company and year opened last (the first AliasData row); StoreError when there is none.
    static std::pair<int, QString> lastOpened(store::Store& store);

    // Works in the store's session: its password decides what may be written. Refuses
    // (StoreError) a year the company does not have.
    StockClosing(store::Store& store, int company, QString const& year);

    int company() const { return m_company; }
    QString year() const { return m_year; }
    QString nextYear() const { return m_nextYear; }
    QString nextAlias() const;

    // The tables carried, in the order they are carried (the catalogue before the stock rows
    // that link to it).
    static QStringList const& carriedTables();

    // Refuses before anything changes: a closing year closed read-only (StoreError), a session
    // that may not write (EngineError ReadOnly). Engine failures come as EngineError, with the
    // new year's tables as they were.
    StockClosingResult run(StockClosingHooks const& hooks = {});

    // The window's texts, in the installed language.
    static QStringList warnings();
    static QString progressCaption();
    // Said after a transfer, in English in both languages.
    static QString restartMessage();

private:
    store::Store& m_store;
    int m_company;
    QString m_year, m_nextYear;
    bool m_readOnly = false;
};

// The stock value of a store before closing: Σ catalogue Cost × OnHand over its stock rows.
db::Money storeStockCost(db::Database& year, double storeN);

} // namespace orbalt::stock
