/*
 * Keeps the rows of one table, or of one free SQL statement, in memory with a cursor, an edit
 * buffer and optional master/detail links. Setting the index, filter, range, master or SQL clears
 * the cached statement texts where their text depends on it, and then calls reselect(). That runs
 * load(), which builds the SELECT through statements() and selectSql() and turns each result row
 * into a Row through readRow(). Navigation moves m_cursor and fires the events. edit() and
 * insert() fill m_buffer, post() writes it through insertRow() or updateRow() and then re-reads,
 * and cancel() drops it. The dataset must be open for most calls, and checkBrowseMode() posts or
 * cancels a pending edit before any move or reselect.
 */
#include "Dataset.h"

#include "RecordLock.h"

#include <QDateTime>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>

namespace orbalt::db {

namespace {

// Only a QVariant that holds the registered Money type counts. An amount kept as a double or as
// text is not Money here.
bool isMoney(QVariant const& v) { return v.metaType() == QMetaType::fromType<Money>(); }

bool isString(QVariant const& v) { return v.metaType().id() == QMetaType::QString; }

// Bool and char types are not integral here, so compareValues handles bool separately and never
// compares it as a number.
bool isIntegral(QVariant const& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isFloating(QVariant const& v)
{
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

// Null, or text with nothing in it: what the old engine called a blank field.
bool isBlank(QVariant const& v)
{
    // Text made only of spaces is not blank here. fieldValue() trims before it turns such text
    // into a null for non-text fields.
    return !v.isValid() || v.isNull() || (isString(v) && v.toString().isEmpty());
}

Money toMoney(QVariant const& v)
{
    // The order of the tests matters. Money is checked before integers, an integer means whole
    // units, and text that Money::parse rejects gives a default Money rather than an error.
    if (isBlank(v))
        return {};
    if (isMoney(v))
        return v.value<Money>();
    if (isIntegral(v))
        return Money::fromUnits(v.toLongLong());
    if (isString(v))
        return Money::parse(v.toString()).value_or(Money());
    return Money::fromDouble(v.toDouble());
}

bool textToBool(QString const& t)
{
    // Trimmed first, so " yes " is true. Anything other than True, T, Yes (in any case) or "1" is
    // false, including "Y" and "0".
    QString s = t.trimmed();
    return s.compare(u"True", Qt::CaseInsensitive) == 0 || s.compare(u"T", Qt::CaseInsensitive) == 0
           || s.compare(u"Yes", Qt::CaseInsensitive) == 0 || s == u"1";
}

QString fieldText(QVariant const& v)
{
    // Blank gives an empty string. Bool gives True/False, which textToBool reads back. Doubles use
    // 15 significant digits, so 0.1 prints as "0.1" and not as a long binary expansion.
    if (isBlank(v))
        return {};
    if (isMoney(v))
        return v.value<Money>().toString();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODate);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

// Orders two field values the way the engine orders them: blanks first, then by type.
int compareValues(QVariant const& a, QVariant const& b, bool caseInsensitive)
{
    // The first matching rule decides. If either side is Money, both go through toMoney, so an
    // integer 5 equals Money of 5 units. Two integers compare as long long, and an integer and a
    // double compare as doubles (2 against 2.5 gives -1). Anything left over compares as the text
    // of fieldText.
    bool an = isBlank(a), bn = isBlank(b);
    if (an || bn)
        return an && bn ? 0 : (an ? -1 : 1);
    // Uses only operator<, so Money, QDate and QDateTime need nothing but that operator.
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (isMoney(a) || isMoney(b))
        return sign(toMoney(a), toMoney(b));
    if (isIntegral(a) && isIntegral(b))
        return sign(a.toLongLong(), b.toLongLong());
    if ((isIntegral(a) || isFloating(a)) && (isIntegral(b) || isFloating(b)))
        return sign(a.toDouble(), b.toDouble());
    if (a.metaType().id() == QMetaType::Bool || b.metaType().id() == QMetaType::Bool) {
        // A bool against text reads the text with textToBool, so "yes" equals true and "no" equals
        // false.
        auto asBool = [](QVariant const& v) { return isString(v) ? textToBool(v.toString()) : v.toBool(); };
        return sign(int(asBool(a)), int(asBool(b)));
    }
    if (a.metaType().id() == QMetaType::QDate && b.metaType().id() == QMetaType::QDate)
        return sign(a.toDate(), b.toDate());
    if (a.metaType().id() == QMetaType::QDateTime && b.metaType().id() == QMetaType::QDateTime)
        return sign(a.toDateTime(), b.toDateTime());
    // Reached for text, and for mixed types such as a date against text. Dates give ISO text, so
    // they still sort in calendar order.
    int c = fieldText(a).compare(fieldText(b), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool sameFields(QStringList const& a, QStringList const& b)
{
    // Order counts and case does not: ["A","b"] equals ["a","B"] but not ["b","a"].
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// Rewrites `:name` parameters as positional `?`, collecting the names in order. Quoted text,
// quoted identifiers, comments and `::` casts are left alone.
QString positionalSql(QString const& sql, QStringList& names)
{
    // Example: "WHERE a = :id AND b::int = :Id" becomes "WHERE a = ? AND b::int = ?" with names
    // ["id","Id"]. A name used twice is collected twice, because each ? binds on its own.
    QString out;
    out.reserve(sql.size());
    qsizetype const n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        QChar c = sql[i];
        // Inside quotes a doubled quote character is an escape: 'it''s' stays one literal. A quote
        // that is never closed runs to the end of the text.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // j+1 takes in the closing quote. The min covers the unclosed case, where j already
            // equals n.
            j = std::min(j + 1, n);
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // A line comment is copied up to its newline, which the next pass copies as a plain
            // character.
            qsizetype j = sql.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            // An unclosed block comment takes the rest of the text.
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            out += QStringLiteral("::");
            i += 2;
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            names << sql.mid(i + 1, j - i - 1);
            out += u'?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QVariant paramValue(QVariantMap const& params, QString const& name)
{
    // The name is matched without case. A name with no value throws rather than binding a null.
    for (auto it = params.begin(); it != params.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    throw EngineError(ErrorCode::General, QStringLiteral("No value for parameter '%1'").arg(name));
}

// A parameter of free SQL: typed values become what the engine stores for them.
QVariant bindable(Dialect const& dialect, QVariant const& v)
{
    // Money, dates, timestamps and bools are converted by the dialect as if stored in a field of
    // that type. Integers, text and the rest bind unchanged.
    if (isMoney(v))
        return dialect.toDb(FieldType::Money, v);
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return dialect.toDb(FieldType::Date, v);
    case QMetaType::QDateTime:
        return dialect.toDb(FieldType::Timestamp, v);
    case QMetaType::Bool:
        return dialect.toDb(FieldType::Logical, v);
    default:
        return v;
    }
}

EngineError notInEditMode()
{
    return EngineError(ErrorCode::General, QStringLiteral("Dataset not in edit or insert mode"));
}

} // namespace

Dataset::Dataset(Database& db, TableDef const& table, QString name)
    : m_db(db), m_table(&table), m_name(name.isEmpty() ? table.name : std::move(name))
{
    // m_columns follows the table's field order, so column i is fields[i]. readRow, fillNewRecord,
    // checkRequired and fieldValue all index on that.
    for (auto const& f : table.fields)
        m_columns << f.name;
}

// A SQL dataset has no columns until load() reads them from the result.
Dataset::Dataset(Database& db, QString sql, QString name)
    : m_db(db), m_sql(std::move(sql)), m_name(std::move(name))
{
}

Dataset::~Dataset()
{
    // Unlinks from both sides so that neither the master nor a detail keeps a pointer to this
    // object. Exceptions from releaseLock are swallowed, because a destructor may not throw.
    if (m_master)
        std::erase(m_master->m_details, this);
    for (Dataset* d : m_details)
        d->m_master = nullptr;
    try {
        releaseLock();
    } catch (...) {
    }
}

// ---- selection -------------------------------------------------------------------------

void Dataset::setIndexFields(QStringList fields)
{
    m_indexFields = std::move(fields);
    m_indexCi = false;
    // When the fields are the primary key, or there is no table, ordering stays case-sensitive.
    // Example: with both a case-sensitive and a case-insensitive index on (Name), the sensitive
    // one wins and m_indexCi stays false.
    if (m_table && !m_indexFields.isEmpty() && !sameFields(m_indexFields, m_table->primaryKey)) {
        // A case-sensitive index over these fields wins; otherwise a case-insensitive one orders.
        bool sensitive = false, insensitive = false;
        for (auto const& idx : m_table->indexes)
            if (sameFields(idx.fields, m_indexFields))
                (idx.caseInsensitive ? insensitive : sensitive) = true;
        m_indexCi = insensitive && !sensitive;
    }
    // The ORDER BY text depends on the index, so the cache is cleared first. reselect(true) then
    // keeps the current row by its key.
    forgetStatements();
    reselect(true);
}

void Dataset::setIndexName(QString const& indexName)
{
    // An empty name goes back to primary-key order.
    if (indexName.isEmpty()) {
        m_indexFields.clear();
        m_indexCi = false;
    } else {
        IndexDef const* idx = m_table ? m_table->index(indexName) : nullptr;
        if (!idx)
            throw EngineError(ErrorCode::General, QStringLiteral("Index %1 does not exist on %2").arg(indexName, m_name));
        m_indexFields = idx->fields;
        m_indexCi = idx->caseInsensitive;
    }
    forgetStatements();
    reselect(true);
}

void Dataset::setFilter(QString condition, QVariantMap params)
{
    QString trimmed = condition.trimmed();
    // Only a change in the trimmed text clears the cache. New parameter values alone need no new
    // text, since they are bound at every select. The reselect then starts at the first row.
    if (trimmed != m_filter)
        forgetStatements();
    m_filter = std::move(trimmed);
    m_filterParams = std::move(params);
    reselect(false);
}

void Dataset::setRange(QVariantList from, QVariantList to)
{
    // Range bounds are never cached (selectSql builds them on each call), so the statement cache
    // can stay.
    m_rangeFrom = std::move(from);
    m_rangeTo = std::move(to);
    reselect(false);
}

void Dataset::setMaster(Dataset* master, QStringList masterFields, QStringList myFields)
{
    // The field lists are checked for equal length only when there is a master, so
    // setMaster(nullptr, …) with any lists unlinks.
    if (master && masterFields.size() != myFields.size())
        throw EngineError(ErrorCode::General, QStringLiteral("%1: master and detail fields differ in number").arg(m_name));
    if (master == this)
        throw EngineError(ErrorCode::General, QStringLiteral("%1 cannot be its own master").arg(m_name));
    // Leaves the old master's detail list before joining the new one, so the dataset is never a
    // detail of two masters.
    if (m_master)
        std::erase(m_master->m_details, this);
    m_master = master;
    m_masterFields = master ? std::move(masterFields) : QStringList();
    m_myFields = master ? std::move(myFields) : QStringList();
    if (m_master)
        m_master->m_details.push_back(this);
    forgetStatements();
    reselect(false);
}

void Dataset::setParam(QString const& name, QVariant const& value)
{
    // An existing name is updated whatever its case, and a new one is kept as given. Nothing is
    // reselected: the value is bound at the next load.
    for (auto it = m_params.begin(); it != m_params.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    m_params.insert(name, value);
}

void Dataset::setSql(QString sql)
{
    // Changing the text needs a closed dataset, because the columns come from the statement.
    if (isActive())
        throw EngineError(ErrorCode::General, QStringLiteral("%1: the statement of an open dataset cannot change").arg(m_name));
    m_sql = std::move(sql);
    forgetStatements();
}

QVariant Dataset::param(QString const& name) const
{
    // An unset parameter gives an invalid QVariant.
    for (auto it = m_params.begin(); it != m_params.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

bool Dataset::isReadOnly() const
{
    // A SQL dataset is always read-only, so insert, edit and remove refuse it through
    // checkWritable.
    return m_readOnly || isQuery() || m_db.isReadOnly();
}

QStringList Dataset::effectiveIndex() const
{
    // A SQL dataset has no primary key to fall back on, so its order is only what was set
    // explicitly.
    if (!m_indexFields.isEmpty() || !m_table)
        return m_indexFields;
    return m_table->primaryKey;
}

std::optional<QVariantList> Dataset::linkKey() const
{
    // Three outcomes. An empty list means no master. nullopt means the master is closed, or
    // browsing with no rows, so the detail must show nothing. Otherwise the list holds the
    // master's current values, read from its edit buffer while it edits.
    if (!m_master)
        return QVariantList();
    if (!m_master->isActive() || (m_master->m_state == DsState::Browse && m_master->isEmpty()))
        return std::nullopt;
    QVariantList key;
    for (auto const& f : m_masterFields)
        key << m_master->value(f);
    return key;
}

QString Dataset::boundSql(bool lower, QVariantList const& bound, QVariantList& params) const
{
    // (f0, f1, …) >= (v0, v1, …) in index order, spelt out so that it works with
    // case-insensitive terms: f0 > v0 OR (f0 = v0 AND (f1 >= v1)). A blank value ends the bound:
    // blanks sort first, so a bound from a blank is no bound.
    QStringList const fields = effectiveIndex();
    // Example with index (A,B) and lower bound (1,2): "(A > ? OR (A = ? AND (B >= ?)))" with
    // params 1,1,2. The bound (1,null) stops at the blank and gives "(A >= ?)".
    int n = int(std::min(fields.size(), bound.size()));
    for (int i = 0; i < n; ++i)
        if (isBlank(bound[i])) {
            n = i;
            break;
        }
    QString sql, closing;
    for (int i = 0; i < n; ++i) {
        int col = columnOf(fields[i]);
        // Case folding applies only to text columns of a table. In a SQL dataset there are no
        // field types, so every column is folded.
        bool ci = m_indexCi && (!m_table || (col >= 0 && m_table->fields[col].type == FieldType::Text));
        QString term = m_db.quote(fields[i]);
        QString param = QStringLiteral("?");
        if (ci) {
            term = m_db.dialect().caseInsensitive(term);
            param = m_db.dialect().caseInsensitive(param);
        }
        // A bound on a known column binds in its stored form, so it compares like the stored data.
        QVariant v = col >= 0 ? storedValue(col, bound[i]) : bindable(m_db.dialect(), bound[i]);
        if (i + 1 < n) {
            sql += QStringLiteral("%1 %2 %3 OR (%1 = %3 AND (").arg(term, lower ? u">" : u"<", param);
            closing += QStringLiteral("))");
            params << v << v;
        } else {
            sql += QStringLiteral("%1 %2 %3").arg(term, lower ? u">=" : u"<=", param);
            params << v;
        }
    }
    // Empty when no field is bounded, which lets selectSql drop the term.
    return sql.isEmpty() ? sql : u'(' + sql + closing + u')';
}

Dataset::Statements& Dataset::statements() const
{
    Backend const backend = m_db.dialect().backend();
    // The cached texts are reused while they were built for the current backend. Otherwise every
    // text below is built again.
    if (m_statements.backend == backend)
        return m_statements;
    Statements st;
    st.backend = backend;
    if (!m_filter.isEmpty())
        st.filter = u'(' + positionalSql(m_filter, st.filterNames) + u')';

    QStringList order;
    QStringList const index = effectiveIndex();
    for (auto const& f : index) {
        int col = columnOf(f);
        bool text = !m_table || (col >= 0 && m_table->fields[col].type == FieldType::Text);
        order << (m_indexCi && text ? m_db.dialect().caseInsensitive(m_db.quote(f)) : m_db.quote(f));
    }
    // Primary-key fields not in the index are added as tie-breakers. post() repeats this order in
    // memory, so the two must stay in step.
    if (m_table && !index.isEmpty())
        for (auto const& k : m_table->primaryKey)   // equal index keys keep a stable order
            if (!index.contains(k, Qt::CaseInsensitive))
                order << m_db.quote(k);
    st.order = order.join(QStringLiteral(", "));

    if (m_table) {
        QStringList cols, marks, where;
        for (auto const& f : m_table->fields) {
            cols << m_db.quote(f.name);
            marks << QStringLiteral("?");
        }
        for (auto const& k : m_table->primaryKey)
            where << m_db.quote(k) + QStringLiteral(" = ?");
        QString const table = m_db.quote(m_table->name);
        st.select = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), table);
        st.readByKey = st.select + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        st.insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        // One MAX query for each AutoInc column, keyed by column index, for insertRow to number
        // blank values.
        for (int i = 0; i < m_table->fields.size(); ++i)
            if (m_table->fields[i].type == FieldType::AutoInc)
                st.maxOf.insert(i, QStringLiteral("SELECT MAX(%1) FROM %2").arg(m_db.quote(m_table->fields[i].name), table));
        // Example with group (Year): "SELECT MAX(No) FROM T WHERE Year = ?", bound with the row's
        // Year by nextNumber.
        if (m_numbered >= 0) {
            QStringList group;
            for (int g : m_numberGroup)
                group << m_db.quote(m_table->fields[g].name) + QStringLiteral(" = ?");
            st.numberedMax = QStringLiteral("SELECT MAX(%1) FROM %2").arg(m_db.quote(m_table->fields[m_numbered].name), table);
            if (!group.isEmpty())
                st.numberedMax += QStringLiteral(" WHERE ") + group.join(QStringLiteral(" AND "));
        }
    } else {
        // A SQL dataset keeps its rewritten statement, and the parameter names bind from m_params
        // at each select.
        st.select = positionalSql(m_sql, st.selectNames);
    }
    m_statements = std::move(st);
    return m_statements;
}

QString Dataset::selectSql(QVariantList& params) const
{
    Statements& st = statements();
    QVariantList head;
    // The statement's own parameters come first, because its ? marks come before the WHERE added
    // around it. They are joined to the front of params below.
    if (!m_table)
        for (auto const& name : st.selectNames)
            head << bindable(m_db.dialect(), paramValue(m_params, name));
    for (auto const& name : st.filterNames)
        params << bindable(m_db.dialect(), paramValue(m_filterParams, name));
    QStringList where;
    if (!st.filter.isEmpty())
        where << st.filter;
    // Without a range the text depends only on whether there is a master row to follow.
    bool const unranged = m_rangeFrom.isEmpty() && m_rangeTo.isEmpty();
    if (!unranged) {
        if (QString lo = boundSql(true, m_rangeFrom, params); !lo.isEmpty())
            where << lo;
        if (QString hi = boundSql(false, m_rangeTo, params); !hi.isEmpty())
            where << hi;
    }
    // Two cached texts: slot 1 follows a master row with a key, slot 0 has no master or a closed
    // one ("1 = 0"). With a range nothing is cached, since the number of terms varies.
    QString* const cached = unranged ? &st.unranged[m_master && m_linkKey ? 1 : 0] : nullptr;
    bool const build = !cached || cached->isEmpty();
    if (m_master) {
        if (!m_linkKey) {
            where << QStringLiteral("1 = 0");
        } else {
            // The link values are bound on every call, even when the text comes from the cache,
            // because they change with each master row.
            for (int i = 0; i < m_myFields.size(); ++i) {
                int col = columnOf(m_myFields[i]);
                if (build)
                    where << m_db.quote(m_myFields[i]) + QStringLiteral(" = ?");
                params << (col >= 0 ? storedValue(col, m_linkKey->value(i)) : bindable(m_db.dialect(), m_linkKey->value(i)));
            }
        }
    }
    params = head + params;
    if (!build)
        return *cached;

    QString sql;
    // With nothing to add, a SQL statement runs as written and is not wrapped in a subquery.
    if (!m_table && where.isEmpty() && st.order.isEmpty()) {
        sql = st.select;
    } else {
        // A SQL dataset is wrapped as subquery q so that the filter, link and order can refer to
        // its columns by name.
        sql = m_table ? st.select : QStringLiteral("SELECT * FROM (%1) q").arg(st.select);
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        if (!st.order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + st.order;
    }
    if (cached)
        *cached = sql;
    return sql;
}

Dataset::Row Dataset::readRow(QSqlQuery const& query) const
{
    // Columns are read by position. NULL becomes an invalid QVariant. Table columns are converted
    // by field type, and SQL columns only when m_queryTypes holds their lower-cased name.
    Row row;
    row.values.resize(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) {
        QVariant v = query.value(i);
        if (v.isNull())
            row.values[i] = QVariant();
        else if (m_table)
            row.values[i] = m_db.dialect().fromDb(m_table->fields[i].type, v);
        else if (auto t = m_queryTypes.constFind(m_columns[i].toLower()); t != m_queryTypes.constEnd())
            row.values[i] = m_db.dialect().fromDb(*t, v);
        else
            row.values[i] = v;
    }
    return row;
}

void Dataset::load()
{
    // selectSql reads m_linkKey, so it must be refreshed first. m_rows is replaced only after
    // every row has been read.
    m_linkKey = linkKey();
    QVariantList params;
    QString sql = selectSql(params);
    Database::Reused read = m_db.reuse(sql, params, Op::Read);
    QSqlQuery& q = read.query();
    if (!m_table) {
        QSqlRecord rec = q.record();
        m_columns.clear();
        for (int i = 0; i < rec.count(); ++i)
            m_columns << rec.fieldName(i);
    }
    std::vector<Row> rows;
    while (nextRow(q))
        rows.push_back(readRow(q));
    m_rows = std::move(rows);
}

void Dataset::placeAt(int row)
{
    // Clamps into range: row 7 of 5 rows gives 4, and -1 with rows gives 0. bof and eof are set
    // only when there are no rows, and callers set them further.
    m_cursor = m_rows.empty() ? -1 : std::clamp(row, 0, int(m_rows.size()) - 1);
    m_bof = m_eof = m_rows.empty();
}

void Dataset::reloadAt(QVariantList const& key, int fallbackRow)
{
    load();
    // Finds the row again by key after reloading. If it is gone, the old position is used, clamped
    // to the new row count.
    int at = key.isEmpty() ? -1 : findRow(key);
    placeAt(at >= 0 ? at : fallbackRow);
}

void Dataset::reselect(bool keepPosition)
{
    // Does nothing while closed. A pending edit is posted or cancelled before the rows change.
    if (!isActive())
        return;
    checkBrowseMode();
    // Keeping the position fires no scroll events, but passes reread so the details re-read even
    // when the master key is unchanged.
    if (keepPosition) {
        Row const* r = currentRow();
        reloadAt(r ? keyOf(*r) : QVariantList(), m_cursor);
        recordChanged(true);
    } else {
        events.beforeScroll(*this);
        load();
        placeAt(0);
        m_bof = true;
        recordChanged();
        fireAfterScroll();
    }
}

// ---- open, close, refresh --------------------------------------------------------------

void Dataset::open()
{
    // Opening an open dataset does nothing. afterScroll fires only when there is a first row to
    // stand on.
    if (isActive())
        return;
    events.beforeOpen(*this);
    load();
    placeAt(0);
    m_bof = true;
    setState(DsState::Browse);
    recordChanged();
    events.afterOpen(*this);
    if (!m_rows.empty())
        fireAfterScroll();
}

void Dataset::close()
{
    if (!isActive())
        return;
    events.beforeClose(*this);
    // The lock is released before the buffer and key are cleared. The details are told last, when
    // linkKey() sees this dataset closed and they empty themselves.
    releaseLock();
    m_rows.clear();
    m_buffer = {};
    m_changed.clear();
    m_modified = false;
    m_linkKey.reset();
    placeAt(-1);
    setState(DsState::Inactive);
    events.afterClose(*this);
    notifyDetails();
}

void Dataset::refresh()
{
    // Re-reads every row and stays on the current row by key, or on its position when that row is
    // gone.
    requireActive();
    checkBrowseMode();
    events.beforeRefresh(*this);
    Row const* r = currentRow();
    reloadAt(r ? keyOf(*r) : QVariantList(), m_cursor);
    recordChanged(true);
    events.afterRefresh(*this);
}

void Dataset::enableControls()
{
    // Each disable needs one enable, and calls at zero are ignored. Reaching zero sends one record
    // change so that views and details catch up.
    if (m_disabled > 0 && --m_disabled == 0 && isActive())
        recordChanged();
}

// ---- state and notification ------------------------------------------------------------

void Dataset::requireActive() const
{
    // Used at the top of most public calls, so a closed dataset throws before anything changes.
    if (!isActive())
        throw EngineError(ErrorCode::General, QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(m_name));
}

void Dataset::checkWritable() const
{
    if (isReadOnly())
        throw EngineError(ErrorCode::ReadOnly, QStringLiteral("Insufficient table rights for operation"));
}

void Dataset::checkBrowseMode()
{
    if (m_state != DsState::Edit && m_state != DsState::Insert)
        return;
    // Leaving a row saves any changes made to it. An edit or insert with no changes is dropped.
    if (m_modified)
        post();
    else
        cancel();
}

void Dataset::refreshCurrent()
{
    requireActive();
    // In Edit or Insert nothing is re-read. A SQL dataset, or one with no rows, gets a full
    // refresh.
    if (m_state != DsState::Browse || m_cursor < 0 || m_rows.empty() || isQuery()) {
        if (m_state == DsState::Browse)
            refresh();
        return;
    }
    {
        // Re-reads only the current row by its stored key. The block ends the read before the
        // fallback refresh() below.
        Database::Reused read = m_db.reuse(statements().readByKey, dbKeyOf(m_rows[m_cursor]), Op::Read);
        if (nextRow(read.query())) {
            m_rows[m_cursor] = readRow(read.query());
            if (!m_disabled)
                events.onDataChange(*this, QString());
            return;
        }
    }
    refresh();
}

void Dataset::setState(DsState s)
{
    // onStateChange fires only for a real change.
    if (s == m_state)
        return;
    m_state = s;
    events.onStateChange(*this);
}

void Dataset::recordChanged(bool reread)
{
    // While controls are disabled neither the details nor the views hear of the change. Details
    // follow before this dataset's own data-change event.
    if (m_disabled)
        return;
    notifyDetails(reread);
    events.onDataChange(*this, QString());
}

void Dataset::fireAfterScroll()
{
    if (!m_disabled)
        events.afterScroll(*this);
}

void Dataset::notifyDetails(bool reread)
{
    if (m_disabled)
        return;
    // Walks a copy of the list, so a detail that relinks during its reselect does not disturb the
    // loop.
    for (Dataset* d : std::vector<Dataset*>(m_details))
        d->followMaster(reread);
}

void Dataset::followMaster(bool reread)
{
    if (!isActive())
        return;
    auto key = linkKey();
    // Keys are compared case-sensitively. A change between "abc" and "ABC" therefore counts as a
    // new key and moves the detail to its first row.
    bool same = key.has_value() == m_linkKey.has_value();
    if (same && key)
        for (int i = 0; i < key->size() && same; ++i)
            same = compareValues(key->at(i), m_linkKey->value(i), false) == 0;
    // A new master key starts the detail at its first row. The same key after the master was
    // written or re-read keeps the detail on its row: a rule that posts the master from a
    // detail's beforeEdit must not move the detail under the edit.
    if (!same)
        reselect(false);
    else if (reread)
        reselect(true);
}

bool Dataset::isLinkSource(int column) const
{
    // setValue uses this to move the details at once when a field they link on is edited.
    for (Dataset const* d : m_details)
        for (auto const& f : d->m_masterFields)
            if (columnOf(f) == column)
                return true;
    return false;
}

// ---- navigation ------------------------------------------------------------------------

bool Dataset::first()
{
    // Moves to the first row and sets bof. It returns false on an empty dataset, but the scroll
    // events still fire.
    requireActive();
    checkBrowseMode();
    events.beforeScroll(*this);
    placeAt(0);
    m_bof = true;
    recordChanged();
    fireAfterScroll();
    return !m_rows.empty();
}

bool Dataset::last()
{
    // Moves to the last row and sets eof. Returns false on an empty dataset.
    requireActive();
    checkBrowseMode();
    events.beforeScroll(*this);
    placeAt(int(m_rows.size()) - 1);
    m_eof = true;
    recordChanged();
    fireAfterScroll();
    return !m_rows.empty();
}

bool Dataset::next() { return moveBy(1); }
bool Dataset::prior() { return moveBy(-1); }

// Example with 5 rows and cursor 3: moveBy(4) aims at 7, stops at 4, sets eof and returns false. A
// second moveBy(1) then returns false at once. beforeScroll fires even when the cursor does not
// move.
bool Dataset::moveBy(int distance)
{
    requireActive();
    checkBrowseMode();
    events.beforeScroll(*this);
    if (m_rows.empty()) {
        m_bof = m_eof = true;
        return distance == 0;
    }
    if ((distance > 0 && m_eof) || (distance < 0 && m_bof))
        return false;
    if (distance == 0)
        return true;
    long target = long(m_cursor) + distance;
    int const lastRow = int(m_rows.size()) - 1;
    int const to = int(std::clamp<long>(target, 0, lastRow));
    bool const moved = to != m_cursor;
    m_cursor = to;
    m_bof = target < 0;
    m_eof = target > lastRow;
    if (moved) {
        recordChanged();
        fireAfterScroll();
    }
    return target == to;
}

void Dataset::setRecNo(int row)
{
    requireActive();
    checkBrowseMode();
    // Nothing happens, and no events fire, on an empty dataset or on the current row. Row numbers
    // count from 0 and are clamped.
    if (m_rows.empty() || row == m_cursor)
        return;
    moveTo(std::clamp(row, 0, int(m_rows.size()) - 1));
}

void Dataset::moveTo(int row)
{
    // Does no checks of its own: callers pass a valid row, and it clears bof and eof.
    events.beforeScroll(*this);
    m_cursor = row;
    m_bof = m_eof = false;
    recordChanged();
    fireAfterScroll();
}

// ---- searching -------------------------------------------------------------------------

namespace {
// Lets calculated fields see another row while a search looks at it.
struct EvalRow {
    int& slot;
    int saved;
    // Points m_evalRow at a row for its lifetime and puts the old value back, even when an
    // exception leaves. Nested searches each restore their own value.
    EvalRow(int& s, int row) : slot(s), saved(s) { slot = row; }
    ~EvalRow() { slot = saved; }
};
} // namespace

QVariant Dataset::valueAt(int row, QStringView field)
{
    // A stored column is read straight from the row. A calculated field is computed with
    // currentRow() pointing at that row.
    int col = columnOf(field);
    if (col >= 0)
        return m_rows[row].values[col];
    EvalRow guard(m_evalRow, row);
    return value(field);
}

bool Dataset::rowMatches(int row, QList<int> const& columns, QVariantList const& values, LocateOptions options)
{
    for (int i = 0; i < columns.size(); ++i) {
        // A negative entry -k-1 stands for calculated field k, so calc 0 is -1.
        QVariant v = columns[i] >= 0 ? m_rows[row].values[columns[i]] : valueAt(row, m_calcs[-columns[i] - 1].name);
        QVariant const& want = values[i];
        // A blank search value matches only blank fields.
        if (isBlank(want)) {
            if (!isBlank(v))
                return false;
            continue;
        }
        // Without a table, a column counts as text when its value is a string.
        bool text = columns[i] >= 0 && m_table ? m_table->fields[columns[i]].type == FieldType::Text : isString(v);
        if (text) {
            auto cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            QString have = v.toString(), key = fieldText(want);
            // partialKey is a prefix test: "Sm" matches "Smith". Otherwise the whole text must
            // match, in the chosen case mode.
            if (options.partialKey ? !have.startsWith(key, cs) : have.compare(key, cs) != 0)
                return false;
        } else if (compareValues(v, want, false) != 0)
            return false;
    }
    return true;
}

bool Dataset::locate(QStringList const& fields, QVariantList const& values, LocateOptions options)
{
    requireActive();
    checkBrowseMode();
    // An empty field list throws, as does a field count that differs from the value count.
    if (fields.size() != values.size() || fields.isEmpty())
        throw EngineError(ErrorCode::General, QStringLiteral("%1: locate needs one value per field").arg(m_name));
    QList<int> cols;
    for (auto const& f : fields) {
        int col = columnOf(f);
        if (col < 0) {
            // Unknown names end in requireColumn, which throws "not found".
            int calc = calcOf(f);
            if (calc < 0)
                requireColumn(f);
            col = -calc - 1;
        }
        cols << col;
    }
    // Scans from the first row, so the first match in index order wins, and the cursor stays put
    // when nothing matches.
    for (int r = 0; r < int(m_rows.size()); ++r)
        if (rowMatches(r, cols, values, options)) {
            moveTo(r);
            return true;
        }
    return false;
}

bool Dataset::findKey(QVariantList const& values)
{
    requireActive();
    checkBrowseMode();
    QStringList const index = effectiveIndex();
    // The values match a prefix of the index fields: one value on index (A,B) compares A only.
    if (values.isEmpty() || values.size() > index.size())
        throw EngineError(ErrorCode::General, QStringLiteral("%1: key has more values than the index has fields").arg(m_name));
    QList<int> cols;
    for (int i = 0; i < values.size(); ++i)
        cols << requireColumn(index[i]);
    for (int r = 0; r < int(m_rows.size()); ++r) {
        bool match = true;
        for (int i = 0; i < cols.size() && match; ++i)
            match = compareValues(m_rows[r].values[cols[i]], values[i], m_indexCi) == 0;
        if (match) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

void Dataset::findNearest(QVariantList const& values)
{
    requireActive();
    checkBrowseMode();
    if (m_rows.empty())
        return;
    QStringList const index = effectiveIndex();
    // Values beyond the index are ignored, and with no values every row matches, so the cursor
    // goes to the first row.
    int n = int(std::min(values.size(), index.size()));
    QList<int> cols;
    for (int i = 0; i < n; ++i)
        cols << requireColumn(index[i]);
    // Stops on the first row whose key is not below the values, or else on the last row. With keys
    // 10,20,30 the value 25 lands on 30 and the value 40 on 30 as well.
    int at = int(m_rows.size()) - 1;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        int c = 0;
        for (int i = 0; i < n && c == 0; ++i)
            c = compareValues(m_rows[r].values[cols[i]], values[i], m_indexCi);
        if (c >= 0) {
            at = r;
            break;
        }
    }
    moveTo(at);
}

QVariant Dataset::lookup(QStringList const& fields, QVariantList const& values, QString const& resultField)
{
    // Leaves the cursor and edit state alone, and gives an invalid QVariant when no row matches.
    // Matching is exact and case-sensitive.
    requireActive();
    if (fields.size() != values.size() || fields.isEmpty())
        throw EngineError(ErrorCode::General, QStringLiteral("%1: lookup needs one value per field").arg(m_name));
    QList<int> cols;
    for (auto const& f : fields)
        cols << requireColumn(f);
    if (columnOf(resultField) < 0 && calcOf(resultField) < 0)
        requireColumn(resultField);
    for (int r = 0; r < int(m_rows.size()); ++r)
        if (rowMatches(r, cols, values, {}))
            return valueAt(r, resultField);
    return {};
}

int Dataset::findRow(QVariantList const& key) const
{
    // Compares in-memory keys with case-sensitive comparison. -1 means no row has the key.
    for (int r = 0; r < int(m_rows.size()); ++r) {
        QVariantList k = keyOf(m_rows[r]);
        bool same = k.size() == key.size();
        for (int i = 0; i < k.size() && same; ++i)
            same = compareValues(k[i], key[i], false) == 0;
        if (same)
            return r;
    }
    return -1;
}

// ---- editing ---------------------------------------------------------------------------

void Dataset::fillNewRecord()
{
    // Runs only for tables, since insert() refuses SQL datasets through checkWritable. Columns
    // without a default start blank.
    m_buffer = {};
    m_buffer.values.resize(m_columns.size());
    for (int i = 0; i < m_table->fields.size(); ++i) {
        FieldDef const& f = m_table->fields[i];
        if (!f.defaultValue.isValid())
            continue;
        // A Money default that is not already Money is read as a raw amount, not as whole units.
        if (f.type == FieldType::Money && !isMoney(f.defaultValue))
            m_buffer.values[i] = QVariant::fromValue(Money::fromRaw(f.defaultValue.toLongLong()));
        else
            m_buffer.values[i] = fieldValue(i, f.defaultValue);
    }
    // The new row belongs to the master's current row.
    if (auto key = linkKey(); m_master && key)
        for (int i = 0; i < m_myFields.size(); ++i) {
            int col = requireColumn(m_myFields[i]);
            m_buffer.values[col] = fieldValue(col, key->value(i));
        }
    m_changed.assign(m_columns.size(), false);
    // Clears any number proposed for an earlier insert.
    m_proposed = 0;
}

void Dataset::insert()
{
    requireActive();
    checkBrowseMode();
    checkWritable();
    events.beforeInsert(*this);
    events.beforeScroll(*this);
    fillNewRecord();
    setState(DsState::Insert);
    // If onNewRecord throws, the dataset goes back to Browse with an empty buffer before the
    // exception goes on.
    try {
        events.onNewRecord(*this);
    } catch (...) {
        m_buffer = {};
        setState(DsState::Browse);
        recordChanged();
        throw;
    }
    // Values set in onNewRecord are not counted as changes. An insert the user never touched is
    // therefore cancelled, not posted, when the cursor moves.
    m_modified = false;
    recordChanged();
    events.afterInsert(*this);
    fireAfterScroll();
}

void Dataset::append()
{
    // Rows are kept in index order, so an appended row lands where insert() would put it.
    insert();
}

void Dataset::edit()
{
    requireActive();
    // Calling edit during an edit or insert does nothing. On an empty dataset edit starts an
    // insert.
    if (m_state == DsState::Edit || m_state == DsState::Insert)
        return;
    if (m_rows.empty()) {
        insert();
        return;
    }
    checkWritable();
    events.beforeEdit(*this);
    QVariantList key = dbKeyOf(m_rows[m_cursor]);
    // A row this dataset inserted in the open transaction is invisible to every other
    // connection until the commit (SQLite: the transaction holds the only write lock; the
    // server: an uncommitted row is seen by no one else), so no one else can edit it meanwhile.
    quint64 const serial = m_db.transactionSerial();
    // ownNewRow holds only when a transaction is open and this dataset inserted the same key
    // during it.
    bool const ownNewRow = serial != 0 && serial == m_insertedTx && m_inserted.contains(RecordLock::keyText(key));
    try {
        if (!ownNewRow)
            m_db.locks().lock(m_table->name, key);
        // Edit what is stored now, not what was read when the rows were selected.
        try {
            // When the row can no longer be read, the lock taken above is given up again before
            // the error goes on.
            Database::Reused read = m_db.reuse(statements().readByKey, key, Op::Read);
            QSqlQuery& q = read.query();
            if (!nextRow(q))
                throw EngineError(ErrorCode::General, QStringLiteral("Record/Key deleted."));
            m_rows[m_cursor] = readRow(q);
        } catch (...) {
            if (!ownNewRow)
                m_db.locks().unlock(m_table->name, key);
            throw;
        }
    } catch (EngineError const& e) {
        // Only EngineError reaches onEditError. Other exceptions pass through untouched.
        events.onEditError(*this, e);
        throw;
    }
    // A row locked by nobody is marked unlocked, so releaseLock does not unlock it. m_lockKey
    // still keeps the key for updateRow's WHERE.
    m_lockedRow = !ownNewRow;
    m_lockKey = key;
    m_buffer = m_rows[m_cursor];
    m_changed.assign(m_columns.size(), false);
    m_modified = false;
    setState(DsState::Edit);
    recordChanged();
    events.afterEdit(*this);
}

void Dataset::checkRequired(Row const& row) const
{
    for (int i = 0; i < m_table->fields.size(); ++i) {
        FieldDef const& f = m_table->fields[i];
        // A blank AutoInc field passes only on insert, where insertRow numbers it.
        if (f.required && isBlank(row.values[i]) && !(f.type == FieldType::AutoInc && m_state == DsState::Insert))
            throw EngineError(ErrorCode::RequiredMissing, QStringLiteral("Field value required: %1").arg(f.name));
    }
}

QVariantList Dataset::insertRow()
{
    Row row = m_buffer;
    checkRequired(row);
    Statements const& st = statements();
    // Everything from numbering to the INSERT runs inside one transaction, committed at the end.
    Transaction tx(m_db);
    // A proposed number is drawn again under the numbering lock only if the field still holds it.
    // A number the user typed instead is kept.
    if (m_proposed != 0 && !isBlank(row.values[m_numbered]) && row.values[m_numbered].toLongLong() == m_proposed) {
        if (QString const lock = m_db.dialect().numberingLockSql(); !lock.isEmpty())
            m_db.reuse(lock, {m_table->name.toLower()}, Op::Read);
        row.values[m_numbered] = qlonglong(nextNumber(row));
    }
    // The batched counters are valid for one transaction only.
    if (m_batched && m_numbersTx != m_db.transactionSerial()) {
        m_numbersTx = m_db.transactionSerial();
        m_nextNumbers.clear();
    }
    for (auto it = st.maxOf.cbegin(); it != st.maxOf.cend(); ++it) {
        int const i = it.key();
        if (!isBlank(row.values[i]))
            continue;
        // In batched mode, after the first MAX query the next numbers come from m_nextNumbers
        // without asking the database.
        if (auto next = m_nextNumbers.find(i); m_batched && next != m_nextNumbers.end()) {
            row.values[i] = qlonglong((*next)++);
            continue;
        }
        // The lock is the transaction's: nobody else numbers this table until it ends.
        if (QString const lock = m_db.dialect().numberingLockSql(); !lock.isEmpty())
            m_db.reuse(lock, {m_table->name.toLower()}, Op::Read);
        Database::Reused top = m_db.reuse(it.value(), {}, Op::Read);
        QVariant const max = nextRow(top.query()) ? top.query().value(0) : QVariant();
        // MAX 41 gives 42, and batched mode keeps 43 for the next row. An empty table gives 1.
        qint64 const number = isBlank(max) ? 1 : max.toLongLong() + 1;
        row.values[i] = qlonglong(number);
        if (m_batched)
            m_nextNumbers.insert(i, number + 1);
    }
    QVariantList params;
    params.reserve(m_table->fields.size());
    for (int i = 0; i < m_table->fields.size(); ++i)
        params << storedValue(i, row.values[i]);
    if (m_batched) {
        m_db.queueInsert(*m_table, params);
        // A queued row is written later, so the buffer keeps the numbered values that post()
        // shows.
        m_buffer = row;   // what the dataset shows once posted
    } else {
        m_db.reuse(st.insert, params, Op::Insert);
    }
    tx.commit();
    // Keys inserted in the open transaction are kept so that edit() can skip locking them. The set
    // starts afresh for each transaction.
    if (quint64 const serial = m_db.transactionSerial(); serial != 0) {
        if (serial != m_insertedTx) {
            m_insertedTx = serial;
            m_inserted.clear();
        }
        m_inserted.insert(RecordLock::keyText(dbKeyOf(row)));
    }
    return keyOf(row);
}

void Dataset::setNumberedField(QString const& field, QStringList const& groupFields)
{
    // Unknown field names throw, and the cached texts are cleared because numberedMax is built
    // from these fields.
    m_numbered = requireColumn(field);
    m_numberGroup.clear();
    for (auto const& g : groupFields)
        m_numberGroup << requireColumn(g);
    forgetStatements();
}

qint64 Dataset::nextNumber(Row const& row)
{
    QVariantList group;
    for (int g : m_numberGroup)
        group << storedValue(g, row.values[g]);
    Database::Reused top = m_db.reuse(statements().numberedMax, group, Op::Read);
    // A NULL maximum reads as 0, so the first number in a table or group is 1.
    return (nextRow(top.query()) ? top.query().value(0).toLongLong() : 0) + 1;
}

qint64 Dataset::proposeNumber()
{
    // Needs an insert in progress and a numbered field. The number goes through setValue, so it
    // counts as a change.
    if (m_state != DsState::Insert || m_numbered < 0)
        throw EngineError(ErrorCode::General, QStringLiteral("No new row with a numbered field on %1").arg(m_name));
    qint64 const number = nextNumber(m_buffer);
    setValue(m_table->fields[m_numbered].name, QVariant(qlonglong(number)));
    m_proposed = number;
    return number;
}

QVariantList Dataset::updateRow()
{
    Row const& row = m_buffer;
    checkRequired(row);
    QStringList sets, where;
    QVariantList params;
    // Writes only the columns changed since edit(). With no changes no statement runs, and only
    // the required fields are checked.
    for (int i = 0; i < m_table->fields.size(); ++i)
        if (m_changed[i]) {
            sets << m_db.quote(m_table->fields[i].name) + QStringLiteral(" = ?");
            params << storedValue(i, row.values[i]);
        }
    if (!sets.isEmpty()) {
        for (auto const& k : m_table->primaryKey)
            where << m_db.quote(k) + QStringLiteral(" = ?");
        // The WHERE keys come last, in primary-key order, to match the ? marks after the SET list.
        params << m_lockKey;   // the key as it was: a key change cascades through the link
        Database::Reused update = m_db.reuse(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                                 .arg(m_db.quote(m_table->name), sets.join(QStringLiteral(", ")),
                                                      where.join(QStringLiteral(" AND "))),
                                             params, Op::Update);
        // Zero affected rows means another connection deleted the row or changed its key.
        if (update.query().numRowsAffected() == 0)
            throw EngineError(ErrorCode::General, QStringLiteral("Record/Key deleted."));
    }
    return keyOf(row);
}

void Dataset::post()
{
    requireActive();
    if (m_state != DsState::Edit && m_state != DsState::Insert)
        return;
    events.beforePost(*this);
    QVariantList key;
    // Read before writing, since insertRow and updateRow do not change the state.
    bool const batched = m_batched && m_state == DsState::Insert;
    try {
        key = m_state == DsState::Insert ? insertRow() : updateRow();
    } catch (EngineError const& e) {
        // Only EngineError goes to onPostError. The state stays Edit or Insert, so the buffer can
        // be fixed and posted again.
        events.onPostError(*this, e);
        throw;
    }
    bool const inserted = m_state == DsState::Insert;
    // The order the engine gives the rows: the index fields, then the rest of the key.
    auto compareOrder = [this](Row const& a, Row const& b) {
        // Must give the same order as the ORDER BY of statements(), or upper_bound would place
        // rows wrongly.
        QStringList fields = effectiveIndex();
        for (auto const& k : m_table->primaryKey)
            if (!fields.contains(k, Qt::CaseInsensitive))
                fields << k;
        for (auto const& f : fields) {
            int const col = columnOf(f);
            if (col < 0)
                continue;
            bool const text = m_table->fields[col].type == FieldType::Text;
            if (int const c = compareValues(a.values.value(col), b.values.value(col), m_indexCi && text); c != 0)
                return c;
        }
        return 0;
    };
    // A detail's rows (the lines of a voucher or of a stock transaction) are written one at a
    // time while there may be many: only the written row is read again and put where the order
    // puts it, so a save costs the same at the thousandth line as at the tenth. What other
    // workstations changed meanwhile shows at the next refresh. Other datasets read all their
    // rows again.
    auto rereadWritten = [&]() {
        // Only for a detail of a table that follows a master row, with no range and a known key.
        // Everything else reloads in full.
        if (!m_master || !m_table || !m_linkKey || !m_rangeFrom.isEmpty() || !m_rangeTo.isEmpty() || key.isEmpty())
            return false;
        QVariantList params;
        // Wraps the detail's own SELECT, so the written row comes back only if it still passes the
        // filter and the link.
        QString const rows = selectSql(params);
        QStringList where;
        for (int i = 0; i < m_table->primaryKey.size(); ++i) {
            QString const& k = m_table->primaryKey[i];
            where << QStringLiteral("q.") + m_db.quote(k) + QStringLiteral(" = ?");
            params << storedValue(requireColumn(k), key.value(i));
        }
        std::optional<Row> written;
        {
            Database::Reused read = m_db.reuse(
                QStringLiteral("SELECT * FROM (%1) q WHERE %2").arg(rows, where.join(QStringLiteral(" AND "))), params, Op::Read);
            if (nextRow(read.query()))
                written = readRow(read.query());
        }
        int at = m_cursor;
        // An update drops the old copy of the row first. An insert has nothing to drop.
        if (!inserted && m_cursor >= 0 && m_cursor < int(m_rows.size()))
            m_rows.erase(m_rows.begin() + m_cursor);
        if (written) {   // gone when it no longer belongs to the master or the filter
            // upper_bound puts the row after rows with an equal order.
            auto place = std::upper_bound(m_rows.begin(), m_rows.end(), *written,
                                          [&](Row const& a, Row const& b) { return compareOrder(a, b) < 0; });
            at = int(place - m_rows.begin());
            m_rows.insert(place, std::move(*written));
        }
        placeAt(at);
        return true;
    };
    try {
        releaseLock();
        Row written = std::exchange(m_buffer, {});
        m_modified = false;
        // A batched insert shows only the row just written, since the queued rows are not yet in
        // the table.
        if (batched) {
            m_rows.assign(1, std::move(written));
            placeAt(0);
        } else if (!rereadWritten()) {
            reloadAt(key, m_cursor);
        }
    } catch (...) {
        // Once the write succeeded the dataset is in Browse even if re-reading fails.
        setState(DsState::Browse);
        throw;
    }
    setState(DsState::Browse);
    recordChanged(true);
    events.afterPost(*this);
}

void Dataset::cancel()
{
    if (m_state != DsState::Edit && m_state != DsState::Insert)
        return;
    events.beforeCancel(*this);
    bool const wasInsert = m_state == DsState::Insert;
    // Only an insert scrolls, since cancelling it goes back to the row shown before.
    if (wasInsert)
        events.beforeScroll(*this);
    releaseLock();
    m_buffer = {};
    m_modified = false;
    setState(DsState::Browse);
    recordChanged();
    events.afterCancel(*this);
    if (wasInsert)
        fireAfterScroll();
}

void Dataset::remove()
{
    requireActive();
    // Deleting during an insert just cancels it. During an edit the row is deleted and the edit
    // ends.
    if (m_state == DsState::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        throw EngineError(ErrorCode::General, QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(m_name));
    checkWritable();
    events.beforeDelete(*this);
    events.beforeScroll(*this);
    bool const heldBefore = m_lockedRow;
    // During an edit the key read at edit() is used, so a key changed in the buffer does not point
    // the DELETE elsewhere.
    QVariantList key = heldBefore ? m_lockKey : dbKeyOf(m_rows[m_cursor]);
    try {
        m_db.locks().lock(m_table->name, key);
        try {
            QStringList where;
            for (auto const& k : m_table->primaryKey)
                where << m_db.quote(k) + QStringLiteral(" = ?");
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_db.quote(m_table->name), where.join(QStringLiteral(" AND "))),
                      key, Op::Delete);
        } catch (...) {
            if (!heldBefore)
                m_db.locks().unlock(m_table->name, key);
            throw;
        }
    } catch (EngineError const& e) {
        events.onDeleteError(*this, e);
        throw;
    }
    // Marking the lock as held makes releaseLock unlock it, whether it was taken here or at
    // edit().
    m_lockedRow = true;
    m_lockKey = key;
    releaseLock();
    m_buffer = {};
    m_modified = false;
    try {
        // Reloads with no key, so the cursor keeps its position, which now shows the next row or,
        // after the last, the new last row.
        reloadAt({}, m_cursor);
    } catch (...) {
        setState(DsState::Browse);
        throw;
    }
    setState(DsState::Browse);
    recordChanged();
    events.afterDelete(*this);
    fireAfterScroll();
}

void Dataset::releaseLock()
{
    // The key is always cleared. Unlocking happens only when this dataset holds the lock and the
    // database is still open.
    QVariantList key = std::exchange(m_lockKey, {});
    if (!std::exchange(m_lockedRow, false))
        return;
    if (m_db.isOpen())
        m_db.locks().unlock(m_table->name, key);
}

// ---- fields ----------------------------------------------------------------------------

int Dataset::columnOf(QStringView field) const
{
    // Looked up at every field access: a scan of a few names costs less than a lower-cased
    // copy. Of two equal names the last one counts.
    for (int i = int(m_columns.size()) - 1; i >= 0; --i)
        if (m_columns[i].size() == field.size() && m_columns[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Dataset::calcOf(QStringView field) const
{
    // Of two calculated fields with the same name, the first counts.
    for (int i = 0; i < int(m_calcs.size()); ++i)
        if (m_calcs[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Dataset::requireColumn(QStringView field) const
{
    int col = columnOf(field);
    if (col < 0)
        throw EngineError(ErrorCode::General, QStringLiteral("%1: Field '%2' not found").arg(m_name, field.toString()));
    return col;
}

Dataset::Row const* Dataset::currentRow() const
{
    // Priority: a row under evaluation, then the edit buffer, then the cursor row. nullptr means
    // no row.
    if (m_evalRow >= 0)
        return &m_rows[m_evalRow];
    if (m_state == DsState::Edit || m_state == DsState::Insert)
        return &m_buffer;
    if (m_cursor >= 0 && m_cursor < int(m_rows.size()))
        return &m_rows[m_cursor];
    return nullptr;
}

QVariantList Dataset::keyOf(Row const& row) const
{
    QVariantList key;
    // The key in its in-memory form, for findRow and reloadAt. SQL datasets give an empty key.
    if (m_table)
        for (auto const& k : m_table->primaryKey)
            key << row.values.value(requireColumn(k));
    return key;
}

QVariantList Dataset::dbKeyOf(Row const& row) const
{
    QVariantList key;
    // The key in its stored form, for the SQL statements. It needs a table.
    for (auto const& k : m_table->primaryKey) {
        int col = requireColumn(k);
        key << storedValue(col, row.values.value(col));
    }
    return key;
}

QVariant Dataset::fieldValue(int column, QVariant const& value) const
{
    if (!m_table)
        return value;
    FieldDef const& f = m_table->fields[column];
    // Null stays null. Text that is blank after trimming becomes null for any non-text field.
    if (!value.isValid() || value.isNull())
        return QVariant();
    auto invalid = [&] {
        return EngineError(ErrorCode::General,
                           QStringLiteral("'%1' is not a valid value for field '%2'").arg(fieldText(value), f.name));
    };
    if (f.type != FieldType::Text && isString(value) && value.toString().trimmed().isEmpty())
        return QVariant();
    bool ok = true;
    switch (f.type) {
    case FieldType::Text: {
        QString s = isString(value) ? value.toString() : fieldText(value);
        // A sized text field cuts long text: size 5 turns "abcdefg" into "abcde".
        return f.size > 0 ? s.left(f.size) : s;
    }
    case FieldType::Money: {
        // An amount the table may not store is refused as it is entered.
        Money m;
        if (isMoney(value)) {
            m = value.value<Money>();
        } else if (isString(value)) {
            auto parsed = Money::parse(value.toString());
            if (!parsed)
                throw invalid();
            m = *parsed;
        } else if (isIntegral(value)) {
            m = Money::fromUnits(value.toLongLong());
        } else {
            double d = value.toDouble(&ok);
            if (!ok)
                throw invalid();
            m = Money::fromDouble(d);
        }
        // Money beyond what the table may store is refused when it is entered, not when it is
        // posted.
        return QVariant::fromValue(m.requireWithinLimit());
    }
    case FieldType::Number: {
        double d = isMoney(value) ? value.value<Money>().toDouble() : value.toDouble(&ok);
        if (!ok)
            throw invalid();
        return d;
    }
    case FieldType::Integer:
    case FieldType::AutoInc: {
        // A 32-bit field: a value beyond it is refused, never cut or wrapped by the engine.
        auto inRange = [&](auto n) {
            if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
                throw EngineError(ErrorCode::AmountOutOfRange,
                                  QStringLiteral("%1 is beyond the range of field '%2' (%3 to %4)")
                                      .arg(fieldText(value), f.name)
                                      .arg(std::numeric_limits<qint32>::min())
                                      .arg(std::numeric_limits<qint32>::max()));
            return qlonglong(n);
        };
        if (isMoney(value))
            return inRange(value.value<Money>().roundedUnits());
        if (isFloating(value)) {
            double const d = value.toDouble();
            if (std::isnan(d))
                throw invalid();
            // std::round rounds halves away from zero, so 2.5 becomes 3. NaN throws, and 3e9 is
            // out of range.
            return inRange(std::round(d));
        }
        qlonglong n = value.toLongLong(&ok);
        if (!ok)
            throw invalid();
        return inRange(n);
    }
    case FieldType::Date: {
        QDate d = value.metaType().id() == QMetaType::QDate       ? value.toDate()
                  : value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date()
                                                                  : QDate::fromString(value.toString().left(10), Qt::ISODate);
        if (!d.isValid())
            throw invalid();
        return d;
    }
    case FieldType::Timestamp: {
        QDateTime t = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime()
                      : value.metaType().id() == QMetaType::QDate   ? value.toDate().startOfDay()
                                                                    : QDateTime::fromString(value.toString(), Qt::ISODate);
        if (!t.isValid())
            throw invalid();
        return t;
    }
    case FieldType::Logical:
        if (isString(value))
            return textToBool(value.toString());
        if (isMoney(value))
            return !value.value<Money>().isZero();
        return value.toBool();
    }
    return value;
}

QVariant Dataset::storedValue(int column, QVariant const& value) const
{
    // Without a table, values bind as bindable() converts them. With one, they are checked by
    // fieldValue and then converted by the dialect.
    if (!m_table)
        return bindable(m_db.dialect(), value);
    return m_db.dialect().toDb(m_table->fields[column].type, fieldValue(column, value));
}

QVariant Dataset::value(QStringView field) const
{
    requireActive();
    // Column names win over calculated ones. An unknown name throws through requireColumn.
    int col = columnOf(field);
    if (col >= 0) {
        Row const* r = currentRow();
        return r ? r->values.value(col) : QVariant();
    }
    int calc = calcOf(field);
    if (calc >= 0)
        return m_calcs[calc].compute(*this);
    requireColumn(field);
    return {};
}

void Dataset::setValue(QStringView field, QVariant const& value)
{
    // Calculated fields are read-only. An unknown name throws before the state is checked.
    int col = columnOf(field);
    if (col < 0) {
        if (calcOf(field) >= 0)
            throw EngineError(ErrorCode::General, QStringLiteral("%1: Field '%2' cannot be modified").arg(m_name, field.toString()));
        requireColumn(field);
    }
    if (m_state != DsState::Edit && m_state != DsState::Insert)
        throw notInEditMode();
    // Conversion comes before the flags, so a refused value leaves the buffer and flags as they
    // were.
    m_buffer.values[col] = fieldValue(col, value);
    m_changed[col] = true;
    m_modified = true;
    events.onDataChange(*this, m_columns[col]);
    // Editing a field that a detail links on moves the detail before the row is posted.
    if (isLinkSource(col))
        notifyDetails();
}

bool Dataset::isNull(QStringView field) const { return isBlank(value(field)); }

QString Dataset::asString(QStringView field) const { return fieldText(value(field)); }

Money Dataset::asMoney(QStringView field) const { return toMoney(value(field)); }

double Dataset::asDouble(QStringView field) const
{
    QVariant v = value(field);
    if (isBlank(v))
        return 0;
    if (isMoney(v))
        return v.value<Money>().toDouble();
    if (isString(v)) {
        bool ok = false;
        // Text that is not a plain number goes through Money::parse, and 0 is returned when that
        // fails as well.
        double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            if (auto m = Money::parse(v.toString()))   // Arabic-Indic digits, group commas
                return m->toDouble();
        return d;
    }
    return v.toDouble();
}

qint64 Dataset::asInt(QStringView field) const
{
    QVariant v = value(field);
    if (isBlank(v))
        return 0;
    if (isMoney(v))
        return v.value<Money>().roundedUnits();
    if (isFloating(v))
        return std::llround(v.toDouble());
    if (isString(v)) {
        bool ok = false;
        qint64 n = v.toString().trimmed().toLongLong(&ok);
        // Text that is not a whole number is rounded from asDouble: "2.6" gives 3.
        return ok ? n : std::llround(asDouble(field));
    }
    return v.toLongLong();
}

QDate Dataset::asDate(QStringView field) const
{
    QVariant v = value(field);
    if (isBlank(v))
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Text counts by its first ten characters after trimming. Text that is not an ISO date gives
    // an invalid QDate.
    return QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
}

bool Dataset::asBool(QStringView field) const
{
    QVariant v = value(field);
    if (isBlank(v))
        return false;
    if (isString(v))
        return textToBool(v.toString());
    if (isMoney(v))
        return !v.value<Money>().isZero();
    return v.toBool();
}

QVariant Dataset::oldValue(QStringView field) const
{
    int col = columnOf(field);
    // Only during an edit is there an old value: the row as read at edit(). Otherwise the current
    // value is returned.
    if (m_state == DsState::Edit && col >= 0 && m_cursor >= 0) {
        requireActive();
        return m_rows[m_cursor].values.value(col);
    }
    return value(field);
}

QStringList Dataset::fieldNames() const
{
    // Stored columns come first, then the calculated fields in the order they were added.
    QStringList names = m_columns;
    for (auto const& c : m_calcs)
        names << c.name;
    return names;
}

bool Dataset::hasField(QStringView field) const
{
    return columnOf(field) >= 0 || calcOf(field) >= 0;
}

void Dataset::addCalcField(QString const& name, std::function<QVariant(Dataset const&)> compute)
{
    // The name must be new among columns and calculated fields. For a SQL dataset the columns are
    // known only after load().
    if (hasField(name))
        throw EngineError(ErrorCode::General, QStringLiteral("%1: Field '%2' already exists").arg(m_name, name));
    m_calcs.push_back({name, std::move(compute)});
}

void Dataset::addLookupField(QString const& name, Dataset& source, QString const& sourceKeyField,
                             QString const& resultField, QString const& myKeyField)
{
    // Keeps a reference to source, so each computation reads source as it is at that moment. A
    // closed source or a blank key gives an invalid QVariant.
    addCalcField(name, [&source, sourceKeyField, resultField, myKeyField](Dataset const& ds) -> QVariant {
        if (!source.isActive())
            return {};
        QVariant key = ds.value(myKeyField);
        if (isBlank(key))
            return {};
        return source.lookup({sourceKeyField}, {key}, resultField);
    });
}

} // namespace orbalt::db
