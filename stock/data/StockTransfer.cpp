/*
 * Imports master tables and stock transactions from CSV text or a row source into the year's
 * database, and exports the stock rows back to CSV. Each import goes through the stock data
 * module's datasets, so the module's own rules run on every row, and each wraps all its writes in
 * one db::Transaction that is committed only after the last row. Cells are converted by cellValue
 * against the schema's field types, and lookups against existing rows are read once into sets
 * keyed by keyText. A transaction file is first read whole by readOrders into Order groups, which
 * are then written header, lines, amounts.
 */
#include "StockTransfer.h"

#include "import/Csv.h"

#include "db/Dataset.h"
#include "schema/Schema.h"
#include "store/WriteAccess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <optional>

namespace orbalt::stock {

using import::CsvRow;
using import::TransferError;
using db::Dataset;
using db::FieldDef;
using db::FieldType;
using db::TableDef;

namespace {

// Translations of this file use the context "StockTransfer", so every message shown by the imports
// is looked up under that one name.
QString tr(char const* text)
{
    return QCoreApplication::translate("StockTransfer", text);
}

using schema::table;

// Numbers of the stock tables are stored as REAL; a file gives them with a dot for decimals
// and no grouping, so that "12,5" is never read as 125.
QVariant numberValue(CsvRow const& row, QString const& column, QString const& text)
{
    static const QRegularExpression plain(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    bool ok = false;
    double const v = text.toDouble(&ok);
    if (!ok || !plain.match(text).hasMatch())
        throw TransferError(row.line, tr("%1: \"%2\" is not a number").arg(column, text));
    return v;
}

// The value of a cell for a field of the stock tables; an invalid QVariant for an empty cell.
QVariant cellValue(CsvRow const& row, QString const& column, FieldDef const& field)
{
    QString const text = row.cell(column);
    if (text.isEmpty())
        return {};
    // A non-empty cell is converted by the field's type; any conversion failure throws
    // TransferError with the row's file line.
    switch (field.type) {
    case FieldType::Number:
        return numberValue(row, column, text);
    case FieldType::Timestamp: {
        // A full ISO date-time is tried first; a date alone, such as "2004-03-09", falls through
        // to the date parse and becomes midnight of that day.
        QDateTime const t = QDateTime::fromString(text, Qt::ISODate);
        if (t.isValid())
            return t;
        QDate const d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            return d.startOfDay();
        throw TransferError(row.line, tr("%1: \"%2\" is not a date (YYYY-MM-DD, optionally THH:MM:SS)").arg(column, text));
    }
    default: {
        // The shared reading of texts, whole numbers, dates and logicals, under the file's name.
        FieldDef named = field;
        named.name = column;
        return import::csvFieldValue(row, named);
    }
    }
}

// Doubles are written in the shortest fixed form, so a REAL key 1.0 becomes "1" and 12.5 stays
// "12.5"; this lets keys read from REAL columns match the text a file gives or another column
// holds.
QString keyText(QVariant const& v)
{
    if (v.metaType().id() == QMetaType::Double)
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    return v.toString();
}

// What an engine refusal of a row says in a file's report.
QString refusalText(db::EngineError const& e, TableDef const* t)
{
    // Key violations are reworded with the table and its key fields joined by ';', and a missing
    // master row names the link fields and the master table when the table has a link; every other
    // code keeps the engine's own message.
    switch (e.code()) {
    case db::ErrorCode::KeyViolation:
        return t ? tr("Duplicate Data: %1 already has a row with this %2").arg(t->name, t->primaryKey.join(u';'))
                 : tr("Duplicate Data");
    case db::ErrorCode::MasterMissing:
        if (t && t->link)
            return tr("%1 (%2 must name a row of %3)").arg(e.message(), t->link->fields.join(u';'), t->link->masterTable);
        return e.message();
    default:
        return e.message();
    }
}

// Runs one write of a row through the data module; a refusal becomes the row's fault.
template <typename F>
void step(LastMessage& said, int line, TableDef const* t, F&& action)
{
    // The message is cleared first so that an abort with nothing said falls back to the generic
    // text instead of repeating what an earlier row said.
    said.text.clear();
    try {
        action();
    } catch (db::Abort const&) {
        throw TransferError(line, said.text.isEmpty() ? tr("the data module refused the row") : said.text);
    } catch (db::EngineError const& e) {
        // A read-only refusal is rethrown unchanged rather than pinned to a row, since it concerns
        // the database, not the file.
        if (e.code() == db::ErrorCode::ReadOnly)
            throw;
        throw TransferError(line, refusalText(e, t));
    }
}

// The values of one column of a table, read once rather than looked up per row.
QSet<QString> keysOf(db::Database& db, QStringView tableName, QStringView field)
{
    QSet<QString> keys;
    // Each value goes through keyText, so lookups against these sets must use keyText too.
    auto q = db.exec(QStringLiteral("SELECT %1 FROM %2").arg(db.quote(field), db.quote(tableName)));
    while (db::nextRow(q))
        keys.insert(keyText(q.value(0)));
    return keys;
}

} // namespace

// The year row is resolved first (store::writableYear refuses years that take no changes), then
// the books are opened on the master session; the data module is made last, over an already open
// database and with the shared notifier text.
StockBooks::StockBooks(store::Store& st, int company, QString const& year)
    : m_row(store::writableYear(st, company, year)), m_books(st, st.master().session())
{
    // Aliases are registered before the year's alias is set and opened below, so that open can
    // find it.
    st.registerAllAliases();
    auto& ctx = m_books.context();
    ctx.ActiveCompNo = company;
    ctx.ActiveYear = m_row.year;
    ctx.ActiveAlias = m_row.alias;
    ctx.YearPosted = m_row.posted;
    ctx.YearClosed = m_row.closed;
    m_books.AccDB().setAlias(m_row.alias);
    m_books.AccDB().open();
    dm = std::make_unique<TAccDM>(m_books, said);
}

// Members are destroyed in reverse order of declaration, so dm goes before m_books and m_row.
StockBooks::~StockBooks() = default;

QList<StockTable> const& stockTables()
{
    // The list is built once and never changes, so pointers returned by findStockTable stay valid
    // for the program's life; "Stores" is the only name that differs from its table.
    static const QList<StockTable> list{
        {QStringLiteral("Stores"), QStringLiteral("StoreData"), &TAccDM::StoreT},
        {QStringLiteral("Vendors"), QStringLiteral("Vendors"), &TAccDM::Vendors},
        {QStringLiteral("MItems"), QStringLiteral("MItems"), &TAccDM::MItemsT},
        {QStringLiteral("Parts"), QStringLiteral("Parts"), &TAccDM::Parts},
        {QStringLiteral("Customer"), QStringLiteral("Customer"), &TAccDM::Cust},
        {QStringLiteral("Employee"), QStringLiteral("Employee"), &TAccDM::Emp2T},
    };
    return list;
}

// The match is exact and case-sensitive; an unknown name gives nullptr.
StockTable const* findStockTable(QString const& name)
{
    for (auto const& t : stockTables())
        if (t.name == name)
            return &t;
    return nullptr;
}

int importStockTable(TAccDM& dm, LastMessage& said, StockTable const& st, QString const& csvText, db::Progress& progress)
{
    // The text is wrapped in a CSV row source and imported the same way as any other source.
    return importStockTable(dm, said, st, *import::csvSource(csvText), progress);
}

int importStockTable(TAccDM& dm, LastMessage& said, StockTable const& st, import::RowSource& source, db::Progress& progress)
{
    db::Database& db = dm.AccDB();
    import::refuseReadOnly(db);
    // Every field of the schema table is a column the file may give; only the key fields are
    // demanded.
    TableDef const& t = table(st.table);
    QStringList columns;
    for (auto const& f : t.fields)
        columns << f.name;
    // A new client takes the next number when the file gives none.
    QStringList required = t.primaryKey;
    // Customer is the one table whose key may be left empty, so that the data module numbers the
    // new client.
    if (t.name == u"Customer")
        required.removeAll(QStringLiteral("CustNo"));
    import::CsvRows rows(source, columns, required);

    // A stock row belongs to a store and a vendor that exist (its item is the table's link).
    QSet<QString> stores, vendors;
    // Only Parts rows are checked against stores and vendors here; the code takes the key's first
    // field as the store and its third as the vendor.
    bool const isParts = t.name == u"Parts";
    if (isParts) {
        stores = keysOf(db, u"StoreData", u"Store_No");
        vendors = keysOf(db, u"Vendors", u"VendorNo");
    }

    // The dataset is reached through the member pointer held by the StockTable entry.
    Dataset& ds = dm.*st.dataset;
    // The dataset holds only the row being added, found by its key, so that a save re-reads
    // one row instead of the whole table.
    QStringList terms;
    // Each key field gets a parameter named by its position, k0, k1 and so on, which the loop
    // below fills in the same order.
    for (int i = 0; i < t.primaryKey.size(); ++i)
        terms << QStringLiteral("%1 = :k%2").arg(db.quote(t.primaryKey[i])).arg(i);
    QString const byKey = terms.join(QStringLiteral(" AND "));
    // Nothing is committed until every row is in; a throw from any row leaves the transaction
    // uncommitted.
    db::Transaction tx(db);
    // The total is given as 0 because the row count is not known before reading.
    progress.begin(tr("Importing %1").arg(st.name), 0);
    qint64 done = 0;
    for (CsvRow row; rows.next(row);) {
        QList<std::pair<QString, QVariant>> values;
        QHash<QString, QVariant> byName;
        for (auto const& f : t.fields) {
            QVariant const v = cellValue(row, f.name, f);
            byName.insert(f.name, v);
            if (v.isValid())
                values.append({f.name, v});
        }
        // A key field that is empty and required is refused; an empty CustNo is kept as an invalid
        // value in the key.
        QVariantList key;
        for (auto const& f : t.primaryKey) {
            if (!byName[f].isValid() && required.contains(f))
                throw TransferError(row.line, tr("%1 is empty").arg(f));
            key << byName[f];
        }
        if (isParts) {
            // For example a store given as "1" in a REAL column is looked up as "1" through
            // keyText, while the vendor is compared as plain text.
            if (!stores.contains(keyText(key[0])))
                throw TransferError(row.line, tr("store %1 is not in StoreData").arg(keyText(key[0])));
            if (!vendors.contains(key[2].toString()))
                throw TransferError(row.line, tr("vendor %1 is not in Vendors").arg(key[2].toString()));
        }
        step(said, row.line, &t, [&] {
            // With a key part missing the dataset cannot be narrowed to one row, so its filter is
            // cleared and it shows the whole table.
            if (key.contains(QVariant())) {
                ds.setFilter({});
            } else {
                QVariantMap params;
                for (int i = 0; i < key.size(); ++i)
                    params.insert(QStringLiteral("k%1").arg(i), key[i]);
                ds.setFilter(byKey, params);
            }
            if (!ds.isActive())
                ds.open();
            ds.insert();
            for (auto const& [field, value] : values)
                ds.setValue(field, value);
            ds.post();
        });
        // The count includes only rows posted without a throw, and it is what the function
        // returns.
        progress.step(++done);
    }
    tx.commit();
    // After the commit the dataset's filter is cleared, so it no longer shows only the last row
    // added.
    ds.setFilter({});
    return int(done);
}

// ---- transactions -----------------------------------------------------------------------

namespace {

QString const itemsPrefix = QStringLiteral("Items.");

// The first seven names are the header's own fields, then Acc1 to Acc8, then VendorNo: sixteen in
// all; transactionColumns relies on this order when it splits the list at seven.
QStringList const& headerFields()
{
    static const QStringList list = [] {
        QStringList l{QStringLiteral("SaleDate"), QStringLiteral("CustNo"),  QStringLiteral("EmpNo"), QStringLiteral("StoreN2"),
                      QStringLiteral("JobNo"),    QStringLiteral("VListNo"), QStringLiteral("VVDate")};
        for (int i = 1; i <= 8; ++i)
            l << QStringLiteral("Acc%1").arg(i);
        l << QStringLiteral("VendorNo");
        return l;
    }();
    return list;
}

// Header amounts: set once the lines are in, since every line resets AmountPaid.
QStringList const& amountFields()
{
    static const QStringList list{QStringLiteral("AmountPaid"), QStringLiteral("Discount"), QStringLiteral("CheckPaid"),
                                  QStringLiteral("VisaPaid")};
    return list;
}

// These are the Items fields a line may give, read from columns named with the "Items." prefix.
QStringList const& lineFields()
{
    static const QStringList list{QStringLiteral("PartNo"), QStringLiteral("StoreN"),   QStringLiteral("VendorNo"),
                                  QStringLiteral("Qty"),    QStringLiteral("EntryPrice"), QStringLiteral("Discount"),
                                  QStringLiteral("Remarks")};
    return list;
}

using Values = QList<std::pair<QString, QVariant>>;   // field -> value, only cells that were given

struct Line {
    int line = 0;
    Values values;
};

// One transaction of the file: its number and kind, the file line where it first appears, the
// header cells of that first row, the amounts to set after the lines, and its lines in file order.
struct Order {
    double no = 0;
    QString kind;
    int firstLine = 0;
    QHash<QString, QVariant> header;   // every header field, invalid where empty
    Values amounts;
    QList<Line> lines;
    // Gives the text used as the transaction's identity, for example "Sales 12", matching the form
    // used for Known::orders.
    QString name() const { return kind + u' ' + keyText(no); }
};

struct Catalogue {
    QVariant cost, listPrice;
};

// What the files are checked against, read once.
struct Known {
    QHash<QString, Catalogue> items;
    QSet<QString> stores, vendors, clients, employees, orders;
    QHash<QString, QString> accountKinds;

    explicit Known(db::Database& db)
    {
        // Each catalogue item keeps its Cost and ListPrice as read, so a NULL price stays
        // distinguishable from a given one.
        auto q = db.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4").arg(db.quote(u"PartNo"), db.quote(u"Cost"), db.quote(u"ListPrice"), db.quote(u"MItems")));
        while (db::nextRow(q))
            items.insert(q.value(0).toString(), Catalogue{q.value(1), q.value(2)});
        stores = keysOf(db, u"StoreData", u"Store_No");
        vendors = keysOf(db, u"Vendors", u"VendorNo");
        clients = keysOf(db, u"Customer", u"CustNo");
        employees = keysOf(db, u"Employee", u"EmpNo");
        // Existing transactions are keyed as kind, space, number, the same form as Order::name, so
        // a file cannot add one already in the database.
        auto o = db.exec(QStringLiteral("SELECT %1, %2 FROM %3").arg(db.quote(u"OrderNo"), db.quote(u"Kind"), db.quote(u"Orders")));
        while (db::nextRow(o))
            orders.insert(o.value(1).toString() + u' ' + keyText(o.value(0)));
        // Account kinds are kept by account number so a header account can be checked for presence
        // and for being a Branch account.
        auto a = db.exec(QStringLiteral("SELECT %1, %2 FROM %3").arg(db.quote(u"Acc_No"), db.quote(u"Acc_Kind"), db.quote(u"AccData")));
        while (db::nextRow(a))
            accountKinds.insert(a.value(0).toString(), a.value(1).toString());
    }
};

// The transactions of a file in the order they first appear, each row checked against what
// the window's lists would have offered. A fault is kept, not thrown: rows before it are
// still written, so that a refusal by the rules on an earlier row is the one named.
struct ReadOrders {
    QList<Order> orders;
    std::optional<TransferError> fault;
};

// Reads every row of the file into Order groups before anything is written; the first bad row
// stops the reading and is stored as the result's fault, keeping the orders and lines read before
// it.
ReadOrders readOrders(db::Database& db, import::RowSource& source)
{
    import::CsvRows rows(source, transactionColumns(),
                                                     {QStringLiteral("OrderNo"), QStringLiteral("Kind"), itemsPrefix + QStringLiteral("PartNo"),
                                                      itemsPrefix + QStringLiteral("Qty")});
    TableDef const& orders = table(u"Orders");
    TableDef const& items = table(u"Items");
    // The lookup data is read before the loop, so rows are checked against the database as it was
    // when the import started.
    Known const known(db);
    ReadOrders result;
    QHash<QString, qsizetype> byName;
    // An empty value passes; a given value must be in the set, and the message template receives
    // the value through keyText.
    auto reference = [](CsvRow const& row, QSet<QString> const& set, QVariant const& v, char const* what) {
        if (v.isValid() && !set.contains(keyText(v)))
            throw TransferError(row.line, tr(what).arg(keyText(v)));
    };
    for (CsvRow row;;) {
        // The read of the next row sits inside the try so that a malformed row is caught as a
        // fault like any other.
        try {
            if (!rows.next(row))
                break;
            QVariant const no = cellValue(row, QStringLiteral("OrderNo"), *orders.field(u"OrderNo"));
            if (!no.isValid())
                throw TransferError(row.line, tr("OrderNo is empty"));
            // The number must be whole and from 1 to 1e15, within the range where a double holds
            // whole numbers exactly; "2.5", "0" and "-3" are refused.
            if (no.toDouble() < 1 || no.toDouble() != std::floor(no.toDouble()) || no.toDouble() > 1e15)
                throw TransferError(row.line, tr("OrderNo must be a whole number from 1"));
            QString const kind = row.cell(QStringLiteral("Kind"));
            if (!isKind(kind))
                throw TransferError(row.line, tr("Kind \"%1\" is not one of %2").arg(kind, allKinds().join(u", ")));

            QHash<QString, QVariant> header;
            // All sixteen header fields and four amount fields are read on every row, so later
            // rows of the same transaction can be compared with the first.
            for (auto const& f : headerFields() + amountFields())
                header.insert(f, cellValue(row, f, *orders.field(f)));
            QString const name = kind + u' ' + keyText(no);
            // The reference, Stores, vendor and account checks below run only on the first row of
            // a transaction; later rows are instead compared with it.
            auto at = byName.constFind(name);
            if (at == byName.cend()) {
                if (known.orders.contains(name))
                    throw TransferError(row.line, tr("%1 already exists").arg(name));
                reference(row, known.clients, header[QStringLiteral("CustNo")], "client %1 is not in Customer");
                reference(row, known.employees, header[QStringLiteral("EmpNo")], "employee %1 is not in Employee");
                // A Stores transaction without StoreN2 is refused before the store lookup, because
                // an empty value would pass that lookup.
                if (kind == kinds::Stores && !header[QStringLiteral("StoreN2")].isValid())
                    throw TransferError(row.line, tr("a Stores transaction needs StoreN2, the store it moves to"));
                reference(row, known.stores, header[QStringLiteral("StoreN2")], "store %1 is not in StoreData");
                // The vendor card lists a purchase or a purchase return by the vendor of its header.
                QVariant const vendor = header[QStringLiteral("VendorNo")];
                if (vendor.isValid() && kind != stock::kinds::Purchase && kind != stock::kinds::PurchaseReturn)
                    throw TransferError(row.line, tr("VendorNo belongs to Purchase and Purchase Return transactions only"));
                reference(row, known.vendors, vendor, "vendor %1 is not in Vendors");
                // Each given account must exist in AccData and be of kind "Branch"; empty accounts
                // are skipped.
                for (int i = 1; i <= 8; ++i) {
                    QVariant const acc = header[QStringLiteral("Acc%1").arg(i)];
                    if (!acc.isValid())
                        continue;
                    auto k = known.accountKinds.constFind(acc.toString());
                    if (k == known.accountKinds.cend())
                        throw TransferError(row.line, tr("Acc%1: account %2 is not in the chart").arg(i).arg(acc.toString()));
                    if (*k != u"Branch")
                        throw TransferError(row.line, tr("Acc%1: account %2 is not a Branch account").arg(i).arg(acc.toString()));
                }
                // The header is kept whole; only the amounts given are copied into amounts, to be
                // set after the lines.
                Order o{no.toDouble(), kind, row.line, header, {}, {}};
                for (auto const& f : amountFields())
                    if (header[f].isValid())
                        o.amounts.append({f, header[f]});
                // The index into result.orders is stored rather than a pointer, since appending
                // can move the list's elements.
                at = byName.insert(name, result.orders.size());
                result.orders.append(o);
            }
            Order& o = result.orders[*at];
            for (auto const& f : headerFields() + amountFields())
                if (header[f] != o.header[f])
                    throw TransferError(row.line, tr("%1 differs from line %2, where %3 begins").arg(f).arg(o.firstLine).arg(name));

            // Line cells are read from the "Items."-prefixed columns but typed by the Items
            // table's fields, and only given cells go into the line's values.
            Line line{row.line, {}};
            QHash<QString, QVariant> cells;
            for (auto const& f : lineFields()) {
                QVariant const v = cellValue(row, itemsPrefix + f, *items.field(f));
                cells.insert(f, v);
                if (v.isValid())
                    line.values.append({f, v});
            }
            QString const partNo = cells[QStringLiteral("PartNo")].toString();
            // A line with an item needs that item in MItems and a store.
            if (!partNo.isEmpty()) {
                auto item = known.items.constFind(partNo);
                if (item == known.items.cend())
                    throw TransferError(row.line, tr("item %1 is not in MItems").arg(partNo));
                if (!cells[QStringLiteral("StoreN")].isValid())
                    throw TransferError(row.line, tr("Items.StoreN is empty: the line's item needs a store"));
                // The part chooser fills the price: the list price on a sale or a purchase
                // return, the cost on a purchase or a sales return.
                if (!cells[QStringLiteral("EntryPrice")].isValid()) {
                    // Other kinds (Stores, Damaged, Reserved) get no default price.
                    QVariant price;
                    if (kind == kinds::Sales || kind == kinds::PurchaseReturn)
                        price = item->listPrice;
                    else if (kind == kinds::Purchase || kind == kinds::SalesReturn)
                        price = item->cost;
                    // A catalogue price stored as NULL is not copied, leaving the line without an
                    // entry price.
                    if (price.isValid() && !price.isNull())
                        line.values.append({QStringLiteral("EntryPrice"), price});
                }
            }
            // The store and vendor of a line are checked whether or not it names an item.
            reference(row, known.stores, cells[QStringLiteral("StoreN")], "store %1 is not in StoreData");
            reference(row, known.vendors, cells[QStringLiteral("VendorNo")], "vendor %1 is not in Vendors");
            QVariant const discount = cells[QStringLiteral("Discount")];
            // A discount is refused below 0 or above 100; for example 12.5 passes and 150 is
            // refused.
            if (discount.isValid() && (discount.toDouble() < 0 || discount.toDouble() > 100))
                throw TransferError(row.line, tr("Items.Discount is a percentage from 0 to 100"));
            o.lines << line;
        } catch (TransferError const& e) {
            // The loop ends at the first fault; the orders and lines collected so far are still
            // returned.
            result.fault = e;
            break;
        }
    }
    return result;
}

} // namespace

QStringList const& transactionColumns()
{
    static const QStringList list = [] {
        QStringList l{QStringLiteral("OrderNo"), QStringLiteral("Kind")};
        // Columns run OrderNo, Kind, the seven plain header fields, the four amounts, Acc1 to Acc8
        // and VendorNo, then the seven "Items." line columns: twenty-nine in all.
        l << headerFields().mid(0, 7) << amountFields() << headerFields().mid(7);
        for (auto const& f : lineFields())
            l << itemsPrefix + f;
        return l;
    }();
    return list;
}

TransactionImportResult importStockTransactions(TAccDM& dm, LastMessage& said, QString const& csvText,
                                                std::function<void(int)> const& lineWritten, db::Progress& progress)
{
    // The text is wrapped in a CSV row source and imported the same way as any other source.
    return importStockTransactions(dm, said, *import::csvSource(csvText), lineWritten, progress);
}

TransactionImportResult importStockTransactions(TAccDM& dm, LastMessage& said, import::RowSource& source,
                                                std::function<void(int)> const& lineWritten, db::Progress& progress)
{
    db::Database& db = dm.AccDB();
    import::refuseReadOnly(db);
    // The whole file is read and checked before the first write; a fault found while reading is
    // thrown only after the rows before it are written.
    ReadOrders const file = readOrders(db, source);
    TableDef const& orders = table(u"Orders");
    TableDef const& items = table(u"Items");
    // The command answers no question: the stock check is the clerk's, at the window.
    dm.checkStock = false;

    // Parameters kind and no narrow the Orders dataset to the transaction being written.
    QString const oneOrder = QStringLiteral("%1 = :kind AND %2 = :no").arg(db.quote(u"Kind"), db.quote(u"OrderNo"));
    // Parameters kind and from narrow the Items dataset to lines of that kind whose ItemNo is at
    // least from.
    QString const linesFrom = QStringLiteral("%1 = :kind AND %2 >= :from").arg(db.quote(u"Kind"), db.quote(u"ItemNo"));
    TransactionImportResult result;
    // One transaction covers every order; a throw from a step or the stored fault leaves it
    // uncommitted.
    db::Transaction tx(db);
    progress.begin(tr("Importing stock transactions"), file.orders.size());
    // Orders are written in the order they first appear in the file.
    for (auto const& o : file.orders) {
        step(said, o.firstLine, &orders, [&] {
            // The kind is switched only when it differs from the module's current kind.
            if (dm.currentKind() != o.kind)
                dm.setCurrentKind(o.kind);
            // The transactions dataset holds the one being entered, so that its saves (one per
            // line, for the totals) do not re-read every transaction of the kind.
            dm.Orders.setFilter(oneOrder, {{QStringLiteral("kind"), o.kind}, {QStringLiteral("no"), o.no}});
            for (Dataset* ds : {&dm.Orders, &dm.Items})
                if (!ds->isActive())
                    ds->open();
            // The file's number is handed to the module as nextOrderNo before the insert, and
            // OrderNo is also set explicitly on the new row below.
            dm.nextOrderNo = qint64(o.no);
            // Nor do the lines' saves re-read the lines before them: the lines dataset holds
            // those from the next line number on, which is the line being entered.
            dm.Items.setFilter(linesFrom, {{QStringLiteral("kind"), o.kind}, {QStringLiteral("from"), 1}});
            // The header is posted with only its given fields, so fields left empty take the
            // values a new row has.
            dm.Orders.insert();
            dm.Orders.setValue(u"OrderNo", o.no);
            for (auto const& f : headerFields())
                if (o.header[f].isValid())
                    dm.Orders.setValue(f, o.header[f]);
            dm.Orders.post();
        });
        for (auto const& line : o.lines) {
            step(said, line.line, &items, [&] {
                // The filter starts at the module's nextItemNo, the number of the line about to be
                // entered.
                dm.Items.setFilter(linesFrom, {{QStringLiteral("kind"), o.kind}, {QStringLiteral("from"), dm.nextItemNo}});
                dm.Items.insert();
                for (auto const& [field, value] : line.values)
                    dm.Items.setValue(field, value);
                dm.Items.post();
            });
            // The count goes up only after a line posts; the callback receives the running total,
            // for example 3 after the third line of the file.
            ++result.lines;
            if (lineWritten)
                lineWritten(result.lines);
        }
        // The amounts are set by editing the posted header after every line is in, so the lines'
        // saves do not overwrite them.
        if (!o.amounts.isEmpty())
            step(said, o.firstLine, &orders, [&] {
                dm.Orders.edit();
                for (auto const& [field, value] : o.amounts)
                    dm.Orders.setValue(field, value);
                dm.Orders.post();
            });
        ++result.transactions;
        progress.step(result.transactions);
    }
    // Reaching here with a fault means every row before it was written, and throwing now keeps the
    // transaction from being committed.
    if (file.fault)
        throw *file.fault;
    tx.commit();
    return result;
}

// ---- stock rows -------------------------------------------------------------------------

QStringList const& stockRowColumns()
{
    // The first three columns are the order of the export, StoreN, PartNo then VendorNo.
    static const QStringList list{QStringLiteral("StoreN"),  QStringLiteral("PartNo"),   QStringLiteral("VendorNo"),
                                  QStringLiteral("InitQ"),   QStringLiteral("OnHand"),   QStringLiteral("OnOrder"),
                                  QStringLiteral("C_OnHand"), QStringLiteral("OrderLimit"), QStringLiteral("BDate")};
    return list;
}

// Reads every stock row of Parts in key order and returns CSV text with a header line, one line
// per row and a final newline.
QString exportStockRows(db::Database& db)
{
    TableDef const& parts = table(u"Parts");
    QStringList quoted;
    QList<FieldType> types;
    for (auto const& c : stockRowColumns()) {
        quoted << db.quote(c);
        types << parts.field(c)->type;
    }
    // The rows are streamed rather than loaded at once; the ORDER BY uses the first three quoted
    // column names.
    auto rows = db.stream(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4, %5")
                              .arg(quoted.join(u", "), db.quote(u"Parts"), quoted[0], quoted[1], quoted[2]));
    QStringList out{import::csvLine(stockRowColumns())};
    while (rows.next()) {
        QStringList cells;
        for (int i = 0; i < types.size(); ++i) {
            QVariant const v = db.dialect().fromDb(types[i], rows.value(i));
            // A NULL becomes an empty cell; a Number goes through keyText, so an OnHand of 20.0 is
            // written as "20"; every other type uses the shared CSV text form.
            cells << (v.isNull() ? QString() : types[i] == FieldType::Number ? keyText(v.toDouble()) : import::csvText(v));
        }
        out << import::csvLine(cells);
    }
    // Lines are joined with a newline and one more is added, so even a table with no rows gives
    // the header line ended by a newline.
    return out.join(u'\n') + u'\n';
}

} // namespace orbalt::stock
