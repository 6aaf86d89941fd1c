#pragma once
// A cursor over a table (index order, filter, range, master link — all done in SQL) or over a
// parameterised query. Rules hang on its events; windows bind to it.

#include "Database.h"
#include "Money.h"
#include "TableDef.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlRecord>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

namespace orbalt::db {

enum class DsState { Inactive, Browse, Edit, Insert };

// A list of handlers run in the order they were added.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    void add(Handler h) { m_handlers.push_back(std::move(h)); }
    void clear() { m_handlers.clear(); }
    bool empty() const { return m_handlers.empty(); }
    void operator()(Args... args) const
    {
        for (auto const& h : m_handlers)
            h(args...);
    }

private:
    std::vector<Handler> m_handlers;
};

class Dataset;

// A handler that throws Abort abandons the operation: the dataset stays as it was (a refused
// post stays in Edit or Insert with its buffer), and Abort leaves the public call so that the
// caller's chain of rules stops too; whoever started the operation catches it.
struct DatasetEvents {
    Event<Dataset&> beforeOpen, afterOpen, beforeClose, afterClose;
    Event<Dataset&> beforeInsert, afterInsert, onNewRecord;
    Event<Dataset&> beforeEdit, afterEdit;
    Event<Dataset&> beforePost, afterPost;
    Event<Dataset&> beforeCancel, afterCancel;
    Event<Dataset&> beforeDelete, afterDelete;
    Event<Dataset&> beforeScroll, afterScroll;
    Event<Dataset&> beforeRefresh, afterRefresh;
    Event<Dataset&> onStateChange;
    Event<Dataset&, QString const&> onDataChange;          // field name; empty: whole record
    // An engine error during edit/post/delete; the handler may show it and throw Abort.
    // When no handler aborts, the EngineError propagates to the caller.
    Event<Dataset&, EngineError const&> onEditError, onPostError, onDeleteError;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;     // text fields match by prefix
};

class Dataset {
public:
    // Over a table definition.
    Dataset(Database& db, TableDef const& table, QString name = {});
    // Over a parameterised query (read-only result). Parameters are named `:Name`.
    Dataset(Database& db, QString sql, QString name = {});
    ~Dataset();
    Dataset(Dataset const&) = delete;
    Dataset& operator=(Dataset const&) = delete;

    QString name() const { return m_name; }
    Database& database() { return m_db; }
    TableDef const* table() const { return m_table; }
    bool isQuery() const { return m_table == nullptr; }

    // Order: field names, or a named index of the table (`Acc_Na`); empty = primary key.
    void setIndexFields(QStringList fields);
    void setIndexName(QString const& indexName);
    QStringList indexFields() const { return m_indexFields; }
    // An SQL condition with named parameters, e.g. "Acc_Kind = :k"; empty clears it.
    void setFilter(QString condition, QVariantMap params = {});
    // Rows whose index fields lie between two key prefixes (inclusive); clear with empty lists.
    void setRange(QVariantList from, QVariantList to);
    // Detail of master: only rows whose myFields equal the master's masterFields; follows the
    // master's row as it scrolls, refreshes or posts.
    void setMaster(Dataset* master, QStringList masterFields, QStringList myFields);
    // Query datasets: named parameter values.
    void setParam(QString const& name, QVariant const& value);
    QVariant param(QString const& name) const;
    // Query datasets: how a result column is read; a sum of a money column arrives as stored
    // units and reads as Money only when declared so.
    void setFieldType(QString const& field, FieldType type) { m_queryTypes.insert(field.toLower(), type); }
    // Query datasets: replaces the statement while closed (its text may depend on the engine,
    // which is known once the database is open).
    void setSql(QString sql);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const;

    void open();
    void close();
    void refresh();          // re-reads, staying on the same key where it still exists
    // Re-reads only the current row (browsing, over a table); the other rows stay as read and
    // details do not re-read. A row that is gone re-reads everything.
    void refreshCurrent();
    bool isActive() const { return m_state != DsState::Inactive; }
    DsState state() const { return m_state; }

    bool first();
    bool last();
    bool next();             // false (and eof) past the last row
    bool prior();            // false (and bof) before the first row
    bool moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_rows.empty(); }
    int recordCount() const { return int(m_rows.size()); }
    int recNo() const { return m_cursor; }   // 0-based; -1 when empty
    void setRecNo(int row);

    // Moves to the first row matching; the cursor stays where it was when none does.
    bool locate(QStringList const& fields, QVariantList const& values, LocateOptions options = {});
    // Exact match on the current index fields (a prefix of them is allowed).
    bool findKey(QVariantList const& values);
    // Nearest row at or after the key in index order.
    void findNearest(QVariantList const& values);
    // Value of resultField in the first row matching, without moving; invalid when none.
    QVariant lookup(QStringList const& fields, QVariantList const& values, QString const& resultField);
    // A field of another row (0-based, 0 <= row < recordCount()) without moving the cursor;
    // grids read their rows so.
    QVariant valueAtRow(int row, QStringView field) { return valueAt(row, field); }

    void insert();           // new row in the buffer at the cursor
    void append();           // same; the new row goes to the end on post (order still by index)
    void edit();             // locks the row (10241 when another owner holds it)
    void post();
    void cancel();
    void remove();           // deletes the current row (locks it first)

    // Typed field access. Money fields read as Money, dates as QDate, logicals as bool.
    QVariant value(QStringView field) const;
    void setValue(QStringView field, QVariant const& value);
    void setValue(QStringView field, Money value) { setValue(field, QVariant::fromValue(value)); }
    bool isNull(QStringView field) const;
    QString asString(QStringView field) const;
    Money asMoney(QStringView field) const;       // null counts as 0
    double asDouble(QStringView field) const;
    qint64 asInt(QStringView field) const;
    QDate asDate(QStringView field) const;
    bool asBool(QStringView field) const;        // also reads the texts "True"/"False"
    // Value the current row had before this edit began (Edit state); else as value().
    QVariant oldValue(QStringView field) const;
    bool isModified() const { return m_modified; }

    QStringList fieldNames() const;              // stored fields then calculated and lookup ones
    bool hasField(QStringView field) const;

    // A read-only field computed from the current row, evaluated when read.
    void addCalcField(QString const& name, std::function<QVariant(Dataset const&)> compute);
    // A read-only field: resultField of the row of source whose sourceKeyField equals myKeyField.
    void addLookupField(QString const& name, Dataset& source, QString const& sourceKeyField,
                        QString const& resultField, QString const& myKeyField);

    DatasetEvents events;

    // Bulk work inside one transaction: a posted new row is held and written with others in
    // batches (Database::queueInsert) once every rule has passed; the dataset then holds only
    // that row, as written, without reading it back. AutoInc fields count on from the largest
    // number read once per transaction, so one batched dataset numbers a table at a time.
    void setBatchedInserts(bool batched) { m_batched = batched; }

    // A key field numbered as the highest + 1 among the rows that share groupFields. The number
    // a new row shows (proposeNumber) is only a proposal: saved unchanged, the row is numbered
    // again inside its inserting transaction under the table's numbering lock, so two
    // workstations, or a workstation and a posting, never save the same number. A number typed
    // over the proposal is kept, and refused as usual when taken.
    void setNumberedField(QString const& field, QStringList const& groupFields = {});
    // Insert state: puts the highest + 1 (among the rows sharing the new row's group values)
    // into the numbered field and returns it.
    qint64 proposeNumber();

    // Disabled controls: scrolling does not fire afterScroll/onDataChange and details do not
    // follow; used by bulk work.
    void disableControls() { ++m_disabled; }
    void enableControls();

private:
    struct Row {
        QVector<QVariant> values;
    };
    struct Calc { QString name; std::function<QVariant(Dataset const&)> compute; };

    void requireActive() const;
    void checkWritable() const;
    void checkBrowseMode();                       // posts a modified edit, cancels an untouched one
    void load();                                  // selects the rows into memory
    QString selectSql(QVariantList& params) const;
    QString boundSql(bool lower, QVariantList const& bound, QVariantList& params) const;
    Row readRow(QSqlQuery const& query) const;
    void reloadAt(QVariantList const& key, int fallbackRow);
    void placeAt(int row);
    void moveTo(int row);
    void reselect(bool keepPosition);
    void setState(DsState s);
    void recordChanged(bool reread = false);      // details follow, onDataChange(""), unless disabled
    void fireAfterScroll();
    void notifyDetails(bool reread = false);
    void followMaster(bool reread);
    std::optional<QVariantList> linkKey() const;  // nullopt: master inactive or empty
    bool isLinkSource(int column) const;
    QVariantList keyOf(Row const& row) const;     // primary key values as held
    QVariantList dbKeyOf(Row const& row) const;   // primary key values as stored
    int findRow(QVariantList const& key) const;
    int columnOf(QStringView field) const;
    int calcOf(QStringView field) const;
    int requireColumn(QStringView field) const;
    QStringList effectiveIndex() const;
    QVariant fieldValue(int column, QVariant const& value) const;   // coerced to the field's type
    QVariant storedValue(int column, QVariant const& value) const;  // as written to the engine
    QVariant valueAt(int row, QStringView field);
    bool rowMatches(int row, QList<int> const& columns, QVariantList const& values,
                    LocateOptions options);
    Row const* currentRow() const;
    void fillNewRecord();
    void checkRequired(Row const& row) const;
    QVariantList insertRow();
    qint64 nextNumber(Row const& row);            // the numbered field's highest + 1 in the row's group
    QVariantList updateRow();
    void releaseLock();
    // Statement texts that depend only on the table, filter, order and engine; made once and
    // dropped when any of those changes.
    struct Statements {
        std::optional<Backend> backend;
        QString select;                      // SELECT … FROM …, or the query's own text
        QStringList selectNames;             // the query's parameters in order
        QString filter;                      // the filter with positional parameters
        QStringList filterNames;
        QString order;                       // ORDER BY terms
        QString insert, readByKey;
        QMap<int, QString> maxOf;            // column -> SELECT MAX of it
        QString numberedMax;                 // SELECT MAX of the numbered field in a group
        QString unranged[2];                 // the whole SELECT without a range: without, with a master row
    };
    Statements& statements() const;
    void forgetStatements() { m_statements = {}; }

    Database& m_db;
    TableDef const* m_table = nullptr;
    QString m_sql;
    QString m_name;
    QVariantMap m_params;
    QStringList m_indexFields;
    bool m_indexCi = false;
    QString m_filter;
    QVariantMap m_filterParams;
    QVariantList m_rangeFrom, m_rangeTo;
    Dataset* m_master = nullptr;
    QStringList m_masterFields, m_myFields;
    std::optional<QVariantList> m_linkKey;  // master values the rows were selected with
    std::vector<Dataset*> m_details;
    bool m_readOnly = false;

    QStringList m_columns;                 // stored columns as read
    std::vector<Row> m_rows;
    int m_cursor = -1;
    bool m_eof = true, m_bof = true;
    DsState m_state = DsState::Inactive;

    Row m_buffer;                          // the row being edited or inserted
    std::vector<bool> m_changed;           // columns set since the edit began
    bool m_modified = false;
    bool m_lockedRow = false;
    QVariantList m_lockKey;                // stored key of the locked row
    int m_evalRow = -1;                    // row read by calculated fields during a search

    std::vector<Calc> m_calcs;
    QHash<QString, FieldType> m_queryTypes;   // lower-case column -> type, for query results
    int m_disabled = 0;
    mutable Statements m_statements;
    // Rows this dataset inserted in the transaction still open (stored keys as lock text):
    // nobody else can see them until it commits, so editing one needs no row lock.
    quint64 m_insertedTx = 0;
    QSet<QString> m_inserted;
    bool m_batched = false;
    quint64 m_numbersTx = 0;               // the transaction m_nextNumbers belong to
    QHash<int, qint64> m_nextNumbers;      // AutoInc column -> next number (batched inserts)
    int m_numbered = -1;                   // the numbered field's column
    QList<int> m_numberGroup;
    qint64 m_proposed = 0;                 // the new row's proposal; 0: none
};

} // namespace orbalt::db
