#pragma once
// The small books with account classes, balance-sheet groups and retained-earnings months:
// revenue and expenses in "Profit and Loss" (32 ends on the debit side), sales and purchases in
// "TAccount", the rest on the balance sheet in groups whose names repeat across numbers.

#include "Books.h"

namespace orbalt::test {

class FinancialBooks : public BooksTest {
protected:
    void financialBooks()
    {
        smallBooks();
        account({"23", "Retained Earnings", "Branch", "2", 0, "Credit"});
        account({"32", "Other Income", "Branch", "3", 0, "Credit"});
        account({"5", "Trading", "Master", "", 0});
        account({"51", "Purchases", "Branch", "5", 0});
        line({9, "51", 1200, 0, {2004, 2, 20}, "Purchases"});
        line({9, "1101", 0, 1200, {2004, 2, 20}, "Purchases"});
        line({10, "1101", 100, 0, {2004, 2, 5}, "Commission"});
        line({10, "32", 0, 100, {2004, 2, 5}, "Commission"});
        line({11, "32", 250, 0, {2004, 3, 5}, "Commission refund"});
        line({11, "1101", 0, 250, {2004, 3, 5}, "Commission refund"});

        for (auto const& [no, cls] : {std::pair{"3", "Profit and Loss"}, {"32", "Profit and Loss"}, {"4", "Profit and Loss"},
                                      {"41", "Profit and Loss"}, {"42", "Profit and Loss"}, {"31", "TAccount"},
                                      {"5", "TAccount"}, {"51", "TAccount"}})
            setAccount(no, u"Acc_Bs", QString::fromLatin1(cls));
        group(1, QStringLiteral("Current Assets"));
        group(2, QStringLiteral("Current Assets"));
        group(3, QStringLiteral("Liabilities"));
        group(4, QStringLiteral("Equity"));
        // 12 is a Master shown with its roll-up; 1201 has no position and 41 is not a
        // balance-sheet account; group 5 has no name.
        struct Place { char const* no; int group, order; };
        for (Place p : {Place{"1101", 1, 1}, {"1102", 1, 2}, {"100", 2, 1}, {"12", 2, 2}, {"1201", 2, 0}, {"22", 3, 1},
                        {"21", 4, 1}, {"23", 4, 2}, {"41", 3, 9}, {"9999999999", 5, 1}}) {
            setAccount(p.no, u"BSGroup", p.group);
            setAccount(p.no, u"BSOrder", p.order);
        }
    }
    void retainedEarnings()
    {
        workP(2, "23", 100, 30, 5);
        workP(3, "23", 200, 0, 0);
        workP(12, "23", 999, 0, 0);
    }

    void setAccount(char const* no, QStringView field, QVariant value)
    {
        year().exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(year().quote(u"AccData"), year().quote(field), year().quote(u"Acc_No")),
                    {value, QString::fromLatin1(no)});
    }
    void group(int no, QString const& name)
    {
        year().exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(year().quote(u"BSGroup"), year().quote(u"GroupNo"), year().quote(u"GroupName")),
                    {no, name});
    }
    void workP(int month, char const* acc, double profit, double begin, double ending)
    {
        auto& db = year();
        auto money = [&db](double v) { return db.dialect().toDb(db::FieldType::Money, QVariant::fromValue(db::Money::fromDouble(v))); };
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                    .arg(db.quote(u"WorkP"), db.quote(u"WPN"), db.quote(u"AccN"), db.quote(u"Profit"), db.quote(u"Begin"), db.quote(u"Ending")),
                {month, QString::fromLatin1(acc), money(profit), money(begin), money(ending)});
    }
};

} // namespace orbalt::test
