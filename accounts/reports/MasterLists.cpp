/*
 * Reads the companies and cost centres in number order, and builds the chart list by reading every
 * account, sorting the rows by account number as text, adding each account's journal movement and
 * ending balance, and marking the branches that a non-printing Master hides. Statements are
 * written with [Name] identifiers and passed through listingSql.
 */
#include "MasterLists.h"

#include "ListingSql.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <optional>

namespace orbalt::accounts::reports {

using db::Database;
using db::FieldType;

namespace {

// Trims, then parses: " 12 " gives 12, while "12a" or an empty text gives nullopt.
std::optional<qint64> wholeNumber(QString const& text)
{
    bool ok = false;
    qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

} // namespace

std::vector<CompanyRow> readCompanies(Database& master)
{
    QSqlQuery q = master.exec(listingSql(master, QStringLiteral("SELECT [Comp_No], [Comp_AName], [Comp_Mang], [Comp_Phone1], "
                                                                "[Comp_Fax] FROM [CompData] ORDER BY [Comp_No]")),
                              {}, db::Op::Read);
    std::vector<CompanyRow> out;
    while (db::nextRow(q))
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3), q.value(4)});
    return out;
}

std::vector<CostCentreRow> readCostCentres(Database& year)
{
    QSqlQuery q = year.exec(listingSql(year, QStringLiteral("SELECT [Cost_No], [Cost_AName], [Cost_Rem] FROM [CostData] "
                                                            "ORDER BY [Cost_No]")),
                            {}, db::Op::Read);
    std::vector<CostCentreRow> out;
    while (db::nextRow(q))
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

std::vector<ChartListRow> computeChartList(Database& year)
{
    accounts::JournalTotals journal = accounts::JournalTotals::load(year);
    QSqlQuery q = year.exec(listingSql(year, QStringLiteral("SELECT [Acc_No], [Acc_AName], [Acc_Kind], [Acc_Up_No], [Acc_D_C], "
                                                            "[Acc_FBal], [Acc_Print] FROM [AccData]")),
                            {}, db::Op::Read);
    std::vector<ChartListRow> rows;
    std::vector<bool> printsBranches;
    while (db::nextRow(q)) {
        ChartListRow r;
        r.accNo = q.value(0).toString();
        r.name = q.value(1).toString();
        r.kind = q.value(2).toString();
        r.upNo = q.value(3).toString();
        r.nature = q.value(4).toString();
        // A null Acc_FBal counts as zero; otherwise the engine's dialect converts the stored value
        // to Money.
        r.fbal = q.value(5).isNull() ? Money() : year.dialect().fromDb(FieldType::Money, q.value(5)).value<Money>();
        rows.push_back(std::move(r));
        // Only the exact text "False" stops printing branches; a null Acc_Print reads as empty and
        // so prints them.
        printsBranches.push_back(q.value(6).toString() != u"False");
    }
    // Sorted here, as text, so that both engines give the chart's own order.
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indices are sorted, not rows, so printsBranches[i] stays paired with rows[i]; compared as
    // text, "10" sorts before "9".
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rows[a].accNo < rows[b].accNo; });

    std::vector<ChartListRow> out;
    out.reserve(rows.size());
    std::optional<qint64> hiddenMaster;
    for (size_t i : order) {
        ChartListRow& r = rows[i];
        r.movement = journal.movement(r.accNo, r.kind);
        r.ending = accountBalance(r.nature, r.fbal, r.movement.debit, r.movement.credit);
        if (r.isMaster()) {
            // Each Master resets the hidden number: nullopt when it prints branches or its number
            // is not whole. With Master "12" not printing, a following row with Acc_Up_No "12" is
            // hidden and one with "13" stays printed.
            hiddenMaster = printsBranches[i] ? std::nullopt : wholeNumber(r.accNo);
        } else if (hiddenMaster) {
            std::optional<qint64> parent = wholeNumber(r.upNo);
            r.printed = !parent || *parent != *hiddenMaster;
        }
        out.push_back(std::move(r));
    }
    return out;
}

QString phoneText(QVariant const& number)
{
    if (number.isNull())
        return {};
    double v = number.toDouble();
    // Whole values under 1e15 print as integers, which keeps the cast to qint64 in range, e.g.
    // 22456789.0 gives "22456789"; others use 15 significant digits, e.g. 2.5 gives "2.5".
    return v == std::floor(v) && std::abs(v) < 1e15 ? QString::number(qint64(v)) : QString::number(v, 'g', 15);
}

} // namespace orbalt::accounts::reports
