#include "ChartTransfer.h"

#include "Chart.h"
#include "Csv.h"

#include "db/Dataset.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlQuery>

namespace orbalt::accounts {

using db::Dataset;
using db::FieldType;
using db::TableDef;

TransferError::TransferError(int line, QString const& reason)
    : std::runtime_error(reason.toStdString()), m_line(line), m_reason(reason)
{
}

QString TransferError::message() const
{
    return m_line > 0 ? QCoreApplication::translate("ChartTransfer", "line %1: %2").arg(m_line).arg(m_reason) : m_reason;
}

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

TableDef const& table(QStringView name)
{
    return *schema::findTable(name);
}

// A row of the file: its line and its cells by field name, trimmed.
struct Row {
    int line = 0;
    QHash<QString, QString> cells;
    QString cell(QString const& field) const { return cells.value(field); }
};

// The header names the columns (without regard to case); rows must have as many cells.
QList<Row> readRows(QString const& text, QStringList const& allowed, QString const& key)
{
    QList<CsvRecord> records;
    try {
        records = parseCsv(text);
    } catch (CsvError const& e) {
        throw TransferError(e.line(), e.reason());
    }
    if (records.isEmpty())
        throw TransferError(0, tr("the file is empty"));
    QStringList columns;
    for (auto const& name : records.front().fields) {
        QString const trimmed = name.trimmed();
        auto it = std::find_if(allowed.begin(), allowed.end(), [&](QString const& a) { return a.compare(trimmed, Qt::CaseInsensitive) == 0; });
        if (it == allowed.end())
            throw TransferError(1, tr("unknown column \"%1\" (columns: %2)").arg(trimmed, allowed.join(u',')));
        if (columns.contains(*it))
            throw TransferError(1, tr("column %1 appears twice").arg(*it));
        columns << *it;
    }
    if (!columns.contains(key))
        throw TransferError(1, tr("the header has no %1 column").arg(key));

    QList<Row> rows;
    for (auto const& rec : records.mid(1)) {
        if (std::all_of(rec.fields.begin(), rec.fields.end(), [](QString const& f) { return f.trimmed().isEmpty(); }))
            continue;
        if (rec.fields.size() != columns.size())
            throw TransferError(rec.line, tr("%1 values where the header has %2 columns").arg(rec.fields.size()).arg(columns.size()));
        Row row;
        row.line = rec.line;
        for (int i = 0; i < columns.size(); ++i)
            row.cells.insert(columns[i], rec.fields[i].trimmed());
        rows << row;
    }
    return rows;
}

std::optional<qint64> wholeNumber(QString const& text)
{
    auto m = Money::parse(text);
    if (!m || m->raw() % Money::Scale != 0)
        return std::nullopt;
    return m->raw() / Money::Scale;
}

// The value of a field for the engine: the cell, or the table's default for an empty or
// missing cell. Throws for text too long for the field and for numbers that are not numbers.
QVariant fieldValue(Row const& row, db::FieldDef const& f)
{
    QString const c = row.cell(f.name);
    if (c.isEmpty())
        return f.defaultValue.isValid() && f.type == FieldType::Money ? QVariant::fromValue(Money::fromRaw(f.defaultValue.toLongLong()))
                                                                      : f.defaultValue;
    switch (f.type) {
    case FieldType::Text:
        if (f.size > 0 && c.size() > f.size)
            throw TransferError(row.line, tr("%1 is longer than %2 characters").arg(f.name).arg(f.size));
        return c;
    case FieldType::Money:
        if (auto m = Money::parse(c))
            return QVariant::fromValue(*m);
        throw TransferError(row.line, tr("%1: \"%2\" is not an amount").arg(f.name, c));
    case FieldType::Integer:
        if (auto n = wholeNumber(c))
            return *n;
        throw TransferError(row.line, tr("%1: \"%2\" is not a whole number").arg(f.name, c));
    default:
        return c;
    }
}

void requireOneOf(Row const& row, QString const& field, QString const& value, QStringList const& list)
{
    if (!list.contains(value))
        throw TransferError(row.line, tr("%1 \"%2\" is not one of: %3").arg(field, value, list.join(QStringLiteral(", "))));
}

bool exists(db::Database& db, QStringView tableName, QStringView field, QVariant const& value)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(db.quote(tableName), db.quote(field)), {value}).toLongLong() > 0;
}

void refuseReadOnly(db::Database& db)
{
    if (db.isReadOnly())
        throw db::EngineError(db::ErrorCode::ReadOnly, QStringLiteral("Insufficient table rights for operation"));
}

// A dataset that writes rows without reading the table back.
struct Writer {
    Dataset ds;
    Writer(db::Database& db, TableDef const& t) : ds(db, t)
    {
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
            ds.cancel();
            throw TransferError(line, e.message());
        }
    }
};

QString exportText(QVariant const& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Money>()) {
        // Three decimals, and the fourth when there is one, so that an export reads back exactly.
        qint64 const raw = v.value<Money>().raw();
        quint64 const a = raw < 0 ? quint64(-(raw + 1)) + 1 : quint64(raw);
        QString s = QStringLiteral("%1.%2").arg(a / Money::Scale).arg(a % Money::Scale, 4, 10, QChar(u'0'));
        if (s.endsWith(u'0'))
            s.chop(1);
        return raw < 0 ? u'-' + s : s;
    }
    return v.toString();
}

QString exportTable(db::Database& db, TableDef const& t, QStringList const& columns)
{
    Dataset ds(db, t);
    ds.open();
    QStringList lines{csvLine(columns)};
    for (bool ok = ds.first(); ok && !ds.eof(); ok = ds.next()) {
        QStringList cells;
        for (auto const& c : columns)
            cells << exportText(ds.value(c));
        lines << csvLine(cells);
    }
    return lines.join(u'\n') + u'\n';
}

} // namespace

// ---- accounts --------------------------------------------------------------------------

ImportResult importAccounts(db::Database& db, QString const& csvText)
{
    refuseReadOnly(db);
    TableDef const& acc = table(u"AccData");
    QList<Row> const rows = readRows(csvText, accountColumns(), QStringLiteral("Acc_No"));

    struct Account {
        int line;
        QString upNo, kind;
        Money given;
        QHash<QString, QVariant> values;
    };
    QHash<QString, Account> file;
    QStringList order;
    ParentOf const chart = storedParents(db);
    for (auto const& row : rows) {
        QHash<QString, QVariant> values;
        for (auto const& col : accountColumns())
            values.insert(col, fieldValue(row, *acc.field(col)));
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
        if (accNo.size() == 1 && (kind != KindMaster || !upNo.isEmpty()))
            throw TransferError(row.line, tr("account %1 has one character: it is a top-level Master account without parent").arg(accNo));
        if (auto r = chartSaveRefusal(accNo, upNo))
            throw TransferError(row.line, tr("account %1: %2").arg(accNo, r->text));
        if (file.contains(accNo))
            throw TransferError(row.line, tr("account %1 is already on line %2").arg(accNo).arg(file[accNo].line));
        if (chart(accNo))
            throw TransferError(row.line, tr("account %1 is already in the chart").arg(accNo));
        qint64 const cost = values.value(QStringLiteral("CostNo")).toLongLong();
        if (cost != 0 && !exists(db, u"CostData", u"Cost_No", cost))
            throw TransferError(row.line, tr("cost centre %1 does not exist").arg(cost));
        qint64 const group = values.value(QStringLiteral("BSGroup")).toLongLong();
        if (group != 0 && !exists(db, u"BSGroup", u"GroupNo", group))
            throw TransferError(row.line, tr("balance sheet group %1 does not exist").arg(group));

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
        if (a.upNo == no)
            throw TransferError(a.line, tr("account %1 is its own ancestor").arg(no));
        QStringList chain = ancestors(no, a.upNo, parentOf);
        QString const top = chain.isEmpty() ? QString() : chain.back();
        std::optional<QString> beyond = top.isEmpty() ? std::nullopt : parentOf(top);
        if (beyond && (*beyond == no || chain.contains(*beyond)))
            throw TransferError(a.line, tr("account %1 is its own ancestor").arg(no));
    }

    BalanceChanges changes;
    for (auto const& no : order) {
        Account const& a = file[no];
        if (a.kind == KindBranch)
            for (auto [k, v] : openingBalanceChanges(no, std::nullopt, ChainSide{a.upNo, a.given}, parentOf).asKeyValueRange())
                changes[k] += v;
    }

    ImportResult result;
    db::Transaction tx(db);
    Writer writer(db, acc);
    for (auto const& no : order)
        writer.write(file[no].values, file[no].line);
    applyBalanceChanges(db, changes);
    tx.commit();
    result.rows = int(order.size());
    for (auto const& no : order) {
        Account const& a = file[no];
        Money const taken = a.kind == KindMaster ? changes.value(no) : a.given;
        if (taken != a.given && !a.given.isZero())
            result.notes << tr("line %1: the opening balance of Master account %2 is the sum of its branches, %3 (the file has %4)")
                                .arg(a.line).arg(no, taken.toString(), a.given.toString());
    }
    return result;
}

QString exportAccounts(db::Database& db)
{
    return exportTable(db, table(u"AccData"), accountColumns());
}

// ---- cost centres ----------------------------------------------------------------------

ImportResult importCostCentres(db::Database& db, QString const& csvText)
{
    refuseReadOnly(db);
    TableDef const& cost = table(u"CostData");
    QList<Row> const rows = readRows(csvText, costCentreColumns(), QStringLiteral("Cost_No"));
    QHash<qint64, int> seen;
    QList<QPair<int, QHash<QString, QVariant>>> records;
    for (auto const& row : rows) {
        QHash<QString, QVariant> values;
        for (auto const& col : costCentreColumns())
            values.insert(col, fieldValue(row, *cost.field(col)));
        QVariant const no = values.value(QStringLiteral("Cost_No"));
        // 0 means "no centre" on an account and -1 "every centre" in the reports.
        if (no.isNull() || no.toLongLong() < 1)
            throw TransferError(row.line, tr("Cost_No must be a whole number from 1"));
        if (seen.contains(no.toLongLong()))
            throw TransferError(row.line, tr("cost centre %1 is already on line %2").arg(no.toLongLong()).arg(seen[no.toLongLong()]));
        if (exists(db, u"CostData", u"Cost_No", no))
            throw TransferError(row.line, tr("cost centre %1 already exists").arg(no.toLongLong()));
        seen.insert(no.toLongLong(), row.line);
        records << qMakePair(row.line, values);
    }
    db::Transaction tx(db);
    Writer writer(db, cost);
    for (auto const& [line, values] : records)
        writer.write(values, line);
    tx.commit();
    return ImportResult{int(records.size()), {}};
}

QString exportCostCentres(db::Database& db)
{
    return exportTable(db, table(u"CostData"), costCentreColumns());
}

} // namespace orbalt::accounts
