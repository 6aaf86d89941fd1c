/*
 * Imports and exports the accounts table and the cost-centre table as CSV text. Each import reads
 * and checks every row first, throwing TransferError with the row's line at the first problem, and
 * opens its transaction only after all checks pass; Writer then inserts the rows in file order.
 * The accounts import also checks each parent across the file and the stored chart, and derives
 * the Masters' opening balances from the Branch rows through openingBalanceChanges and
 * applyBalanceChanges. Export writes a header of the column names, then one line per stored row.
 */
#include "ChartTransfer.h"

#include "Chart.h"
#include "import/Csv.h"

#include "db/Dataset.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlQuery>

namespace orbalt::accounts {

using namespace import;

using db::Dataset;
using db::FieldType;
using db::TableDef;

// This order sets both the exported header and the fields read from each imported row.
QStringList const& accountColumns()
{
    static const QStringList list{
        QStringLiteral("Acc_No"),   QStringLiteral("Acc_AName"), QStringLiteral("Acc_D_C"),  QStringLiteral("Acc_Kind"),
        QStringLiteral("Acc_Up_No"), QStringLiteral("Acc_FBal"), QStringLiteral("Acc_Bs"),   QStringLiteral("Acc_Print"),
        QStringLiteral("CostNo"),   QStringLiteral("BSGroup"),   QStringLiteral("BSOrder"),  QStringLiteral("Acc_AName2"),
        QStringLiteral("Acc_PrBr"),
    };
    return list;
}

QStringList const& costCentreColumns()
{
    static const QStringList list{QStringLiteral("Cost_No"), QStringLiteral("Cost_AName"), QStringLiteral("Cost_Rem")};
    return list;
}

namespace {

QString tr(char const* text)
{
    return QCoreApplication::translate("ChartTransfer", text);
}

using schema::table;

void requireOneOf(CsvRow const& row, QString const& field, QString const& value, QStringList const& list)
{
    if (!list.contains(value))
        throw TransferError(row.line, tr("%1 \"%2\" is not one of: %3").arg(field, value, list.join(QStringLiteral(", "))));
}

// A dataset that writes rows without reading the table back.
struct Writer {
    Dataset ds;
    Writer(db::Database& db, TableDef const& t) : ds(db, t)
    {
        // A filter no row meets lets the open read nothing, so only inserts pass through the
        // dataset.
        ds.setFilter(QStringLiteral("1 = 0"));
        ds.open();
    }
    void write(QHash<QString, QVariant> const& values, int line)
    {
        try {
            ds.insert();
            for (auto it = values.begin(); it != values.end(); ++it)
                ds.setValue(it.key(), it.value());
            ds.post();
        } catch (db::EngineError const& e) {
            // The pending insert is dropped before the engine's message is rethrown with the CSV
            // line, so the error points at the offending row.
            ds.cancel();
            throw TransferError(line, e.message());
        }
    }
};

QString exportTable(db::Database& db, TableDef const& t, QStringList const& columns)
{
    Dataset ds(db, t);
    ds.open();
    QStringList lines{csvLine(columns)};
    // first() and next() report whether a row was reached; eof ends the loop on an empty table.
    for (bool ok = ds.first(); ok && !ds.eof(); ok = ds.next()) {
        QStringList cells;
        for (auto const& c : columns)
            cells << csvText(ds.value(c));
        lines << csvLine(cells);
    }
    return lines.join(u'\n') + u'\n';
}

} // namespace

// ---- accounts --------------------------------------------------------------------------

ImportResult importAccounts(db::Database& db, RowSource& source, db::Progress& progress)
{
    refuseReadOnly(db);
    TableDef const& acc = table(u"AccData");
    CsvRows rows(source, accountColumns(), {QStringLiteral("Acc_No")});

    struct Account {
        int line;
        QString upNo, kind;
        Money given;
        QHash<QString, QVariant> values;
    };
    // Rows keyed by account number for the parent checks; order keeps the file order for writing
    // and for the notes.
    QHash<QString, Account> file;
    QStringList order;
    ParentOf const chart = storedParents(db);
    for (CsvRow row; rows.next(row);) {
        QHash<QString, QVariant> values;
        for (auto const& col : accountColumns())
            values.insert(col, csvFieldValue(row, *acc.field(col)));
        QString const accNo = values.value(QStringLiteral("Acc_No")).toString();
        QString const upNo = values.value(QStringLiteral("Acc_Up_No")).toString();
        QString const kind = values.value(QStringLiteral("Acc_Kind")).toString();
        if (accNo.isEmpty())
            throw TransferError(row.line, tr("Acc_No is empty"));
        requireOneOf(row, QStringLiteral("Acc_Kind"), kind, accountKinds());
        requireOneOf(row, QStringLiteral("Acc_D_C"), values.value(QStringLiteral("Acc_D_C")).toString(), accountNatures());
        requireOneOf(row, QStringLiteral("Acc_Bs"), values.value(QStringLiteral("Acc_Bs")).toString(), reportClasses());
        for (auto const& f : {QStringLiteral("Acc_Print"), QStringLiteral("Acc_PrBr")})
            requireOneOf(row, f, values.value(f).toString(), trueFalse());
        // A one-character number must be a Master with a blank parent, whatever the build's save
        // rule.
        if (accNo.size() == 1 && (kind != KindMaster || !upNo.isEmpty()))
            throw TransferError(row.line, tr("account %1 has one character: it is a top-level Master account without parent").arg(accNo));
        if (auto r = chartSaveRefusal(accNo, upNo))
            throw TransferError(row.line, tr("account %1: %2").arg(accNo, r->text));
        // A number repeated in the file is refused with the line where it first appeared.
        if (file.contains(accNo))
            throw TransferError(row.line, tr("account %1 is already on line %2").arg(accNo).arg(file[accNo].line));
        if (chart(accNo))
            throw TransferError(row.line, tr("account %1 is already in the chart").arg(accNo));
        // Zero means no cost centre or group, so only a nonzero value must exist in its table.
        qint64 const cost = values.value(QStringLiteral("CostNo")).toLongLong();
        if (cost != 0 && !rowExists(db, u"CostData", u"Cost_No", cost))
            throw TransferError(row.line, tr("cost centre %1 does not exist").arg(cost));
        qint64 const group = values.value(QStringLiteral("BSGroup")).toLongLong();
        if (group != 0 && !rowExists(db, u"BSGroup", u"GroupNo", group))
            throw TransferError(row.line, tr("balance sheet group %1 does not exist").arg(group));

        // The balance as given is kept for Branch roll-up and for the notes; a Master's stored
        // value starts at zero.
        Money const given = values.value(QStringLiteral("Acc_FBal")).value<Money>();
        // Masters start from nothing and grow by their branches below.
        if (kind == KindMaster)
            values.insert(QStringLiteral("Acc_FBal"), QVariant::fromValue(Money()));
        file.insert(accNo, Account{row.line, upNo, kind, given, values});
        order << accNo;
    }

    // Parents: in the file or in the chart, and Master accounts; no account its own ancestor.
    auto kindOf = [&](QString const& no) -> std::optional<QString> {
        if (file.contains(no))
            return file[no].kind;
        QVariant k = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(db.quote(u"Acc_Kind"), db.quote(u"AccData"), db.quote(u"Acc_No")), {no});
        return k.isValid() ? std::optional<QString>(k.toString()) : std::nullopt;
    };
    // A parent given in the file wins over a stored one, so the chain follows the chart as it will
    // be after the import.
    ParentOf const parentOf = [&](QString const& no) -> std::optional<QString> {
        if (file.contains(no))
            return file[no].upNo;
        return chart(no);
    };
    for (auto const& no : order) {
        Account const& a = file[no];
        if (a.upNo.isEmpty())
            continue;
        std::optional<QString> parentKind = kindOf(a.upNo);
        if (!parentKind)
            throw TransferError(a.line, tr("parent account %1 of %2 is neither in the file nor in the chart").arg(a.upNo, no));
        if (*parentKind != KindMaster)
            throw TransferError(a.line, tr("parent account %1 of %2 is not a Master account").arg(a.upNo, no));
        // ancestors seeds its walk with the account, so a direct self-parent would give an empty
        // chain; it is caught here instead.
        if (a.upNo == no)
            throw TransferError(a.line, tr("account %1 is its own ancestor").arg(no));
        // ancestors stops silently at a loop, so the parent of the chain's top is checked: with 21
        // under 22, 22 under 23 and 23 under 22, the chain is [22, 23], the parent of 23 is 22,
        // already in the chain, and the row is refused.
        QStringList chain = ancestors(no, a.upNo, parentOf);
        QString const top = chain.isEmpty() ? QString() : chain.back();
        std::optional<QString> beyond = top.isEmpty() ? std::nullopt : parentOf(top);
        if (beyond && (*beyond == no || chain.contains(*beyond)))
            throw TransferError(a.line, tr("account %1 is its own ancestor").arg(no));
    }

    BalanceChanges changes;
    for (auto const& no : order) {
        Account const& a = file[no];
        // Only Branches add balances; each adds its given value to every ancestor, including
        // Masters already in the chart.
        if (a.kind == KindBranch)
            for (auto [k, v] : openingBalanceChanges(no, std::nullopt, ChainSide{a.upNo, a.given}, parentOf).asKeyValueRange())
                changes[k] += v;
    }

    ImportResult result;
    db::Transaction tx(db);
    Writer writer(db, acc);
    progress.begin(tr("Importing accounts"), order.size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        writer.write(file[order[i]].values, file[order[i]].line);
        progress.step(i + 1);
    }
    // Run after the inserts so that new Master rows exist for the UPDATE to reach, and inside the
    // same transaction.
    applyBalanceChanges(db, changes);
    tx.commit();
    result.rows = int(order.size());
    for (auto const& no : order) {
        Account const& a = file[no];
        // A Master's balance is what the Branches gave it: with branches 200 and 250 under a
        // Master whose file value is 500, taken is 450 and a note is added; a zero file value or a
        // Branch gives no note.
        Money const taken = a.kind == KindMaster ? changes.value(no) : a.given;
        if (taken != a.given && !a.given.isZero())
            result.notes << tr("line %1: the opening balance of Master account %2 is the sum of its branches, %3 (the file has %4)")
                                .arg(a.line).arg(no, taken.toString(), a.given.toString());
    }
    return result;
}

ImportResult importAccounts(db::Database& db, QString const& csvText, db::Progress& progress)
{
    return importAccounts(db, *csvSource(csvText), progress);
}

QString exportAccounts(db::Database& db)
{
    return exportTable(db, table(u"AccData"), accountColumns());
}

// ---- cost centres ----------------------------------------------------------------------

ImportResult importCostCentres(db::Database& db, RowSource& source, db::Progress& progress)
{
    refuseReadOnly(db);
    TableDef const& cost = table(u"CostData");
    CsvRows rows(source, costCentreColumns(), {QStringLiteral("Cost_No")});
    QHash<qint64, int> seen;
    QList<QPair<int, QHash<QString, QVariant>>> records;
    for (CsvRow row; rows.next(row);) {
        QHash<QString, QVariant> values;
        for (auto const& col : costCentreColumns())
            values.insert(col, csvFieldValue(row, *cost.field(col)));
        QVariant const no = values.value(QStringLiteral("Cost_No"));
        // 0 means "no centre" on an account and -1 "every centre" in the reports.
        if (no.isNull() || no.toLongLong() < 1)
            throw TransferError(row.line, tr("Cost_No must be a whole number from 1"));
        // Numbers repeated in the file are refused with the first line, numbers already stored
        // with the table's own check below.
        if (seen.contains(no.toLongLong()))
            throw TransferError(row.line, tr("cost centre %1 is already on line %2").arg(no.toLongLong()).arg(seen[no.toLongLong()]));
        if (rowExists(db, u"CostData", u"Cost_No", no))
            throw TransferError(row.line, tr("cost centre %1 already exists").arg(no.toLongLong()));
        seen.insert(no.toLongLong(), row.line);
        records << qMakePair(row.line, values);
    }
    db::Transaction tx(db);
    Writer writer(db, cost);
    progress.begin(tr("Importing cost centres"), records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        writer.write(records[i].second, records[i].first);
        progress.step(i + 1);
    }
    tx.commit();
    // The row count is every record written, with no notes for cost centres.
    return ImportResult{int(records.size()), {}};
}

ImportResult importCostCentres(db::Database& db, QString const& csvText, db::Progress& progress)
{
    return importCostCentres(db, *csvSource(csvText), progress);
}

QString exportCostCentres(db::Database& db)
{
    return exportTable(db, table(u"CostData"), costCentreColumns());
}

} // namespace orbalt::accounts
