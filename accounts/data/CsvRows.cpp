/*
 * Turns parsed CSV records into rows keyed by field name, converts each cell to the engine value
 * of its field's type, and writes values back as text in the same forms. readCsvRows checks the
 * header once and maps each later record's trimmed cells to the allowed column names.
 * csvFieldValue then reads one cell by its field definition and throws TransferError with the
 * row's line for anything that does not fit. csvText writes amounts in a form that amount() reads
 * back unchanged.
 */
#include "CsvRows.h"

#include "Csv.h"

#include "db/Money.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>

namespace orbalt::accounts {

using db::FieldType;
using db::Money;

namespace {

QString tr(char const* text)
{
    return QCoreApplication::translate("ChartTransfer", text);
}

// "1,234.5" is an amount; "12,5" is a decimal comma that Money::parse would read as 125.
std::optional<Money> amount(QString const& text)
{
    // One to three leading digits, then each separator followed by exactly three digits, then an
    // optional decimal part; Arabic-Indic digits and their separator and decimal signs count the
    // same. Text with no comma goes straight to Money::parse.
    static const QRegularExpression grouped(QStringLiteral("^[+-]?[0-9\\x{0660}-\\x{0669}]{1,3}([,\\x{066C}][0-9\\x{0660}-\\x{0669}]{3})+([.\\x{066B}].*)?$"));
    if ((text.contains(u',') || text.contains(QChar(0x066C))) && !grouped.match(text).hasMatch())
        return std::nullopt;
    return Money::parse(text);
}

// Line breaks belong to a quoted multi-line value; any other control character (NUL, tab,
// escape, DEL, …) has no place in the books and would garble printed and exported layouts.
void refuseControls(int line, QString const& column, QString const& text)
{
    for (QChar const c : text)
        if (c.category() == QChar::Other_Control && c != u'\n' && c != u'\r')
            throw TransferError(line, tr("%1 holds a control character (U+%2)")
                                          .arg(column, QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
}

std::optional<qint64> wholeNumber(QString const& text)
{
    auto m = amount(text);
    // Only amounts with no fraction pass: "12.0" gives 12, "1,000" gives 1000, "12.5" is refused.
    if (!m || m->raw() % Money::Scale != 0)
        return std::nullopt;
    return m->raw() / Money::Scale;
}

} // namespace

TransferError::TransferError(int line, QString const& reason)
    : std::runtime_error(reason.toStdString()), m_line(line), m_reason(reason)
{
}

QString TransferError::message() const
{
    return m_line > 0 ? tr("line %1: %2").arg(m_line).arg(m_reason) : m_reason;
}

QList<CsvRow> readCsvRows(QString const& text, QStringList const& allowed, QStringList const& required)
{
    QList<CsvRecord> records;
    try {
        // Parse errors become TransferError with the same line, so callers handle a single kind of
        // refusal.
        records = parseCsv(text);
    } catch (CsvError const& e) {
        throw TransferError(e.line(), e.reason());
    }
    if (records.isEmpty())
        throw TransferError(0, tr("the file is empty"));
    QStringList columns;
    // Header names are trimmed and matched regardless of case, then stored in the spelling of
    // `allowed`, so " acc_no " and "ACC_NO" key the same cells.
    for (auto const& name : records.front().fields) {
        QString const trimmed = name.trimmed();
        refuseControls(1, tr("the header"), trimmed);
        auto it = std::find_if(allowed.begin(), allowed.end(), [&](QString const& a) { return a.compare(trimmed, Qt::CaseInsensitive) == 0; });
        if (it == allowed.end())
            throw TransferError(1, tr("unknown column \"%1\" (columns: %2)").arg(trimmed, allowed.join(u',')));
        // Duplicates are checked after that mapping, so two spellings of one column clash.
        if (columns.contains(*it))
            throw TransferError(1, tr("column %1 appears twice").arg(*it));
        columns << *it;
    }
    for (auto const& r : required)
        if (!columns.contains(r))
            throw TransferError(1, tr("the header has no %1 column").arg(r));

    QList<CsvRow> rows;
    for (auto const& rec : records.mid(1)) {
        // A row whose cells are all blank is skipped before the count check, so a blank line (one
        // empty field) never fails.
        if (std::all_of(rec.fields.begin(), rec.fields.end(), [](QString const& f) { return f.trimmed().isEmpty(); }))
            continue;
        if (rec.fields.size() != columns.size())
            throw TransferError(rec.line, tr("%1 values where the header has %2 columns").arg(rec.fields.size()).arg(columns.size()));
        CsvRow row;
        row.line = rec.line;
        for (int i = 0; i < columns.size(); ++i) {
            row.cells.insert(columns[i], rec.fields[i].trimmed());
            // The check runs on the trimmed cell, so a tab at either end has already been trimmed
            // away and only inner control characters are refused.
            refuseControls(rec.line, columns[i], row.cells[columns[i]]);
        }
        rows << row;
    }
    return rows;
}

QVariant csvFieldValue(CsvRow const& row, db::FieldDef const& f)
{
    QString const c = row.cell(f.name);
    // A missing column also reads as empty here, so both take the default. A Money default is held
    // as a raw integer and wrapped back into Money.
    if (c.isEmpty())
        return f.defaultValue.isValid() && f.type == FieldType::Money ? QVariant::fromValue(Money::fromRaw(f.defaultValue.toLongLong()))
                                                                      : f.defaultValue;
    switch (f.type) {
    case FieldType::Text:
        // A size of zero or less sets no length limit.
        if (f.size > 0 && c.size() > f.size)
            throw TransferError(row.line, tr("%1 is longer than %2 characters").arg(f.name).arg(f.size));
        return c;
    case FieldType::Money:
        if (auto m = amount(c)) {
            if (!m->withinLimit())
                throw TransferError(row.line, tr("%1: \"%2\" is beyond the largest amount, %3")
                                                  .arg(f.name, c, csvText(QVariant::fromValue(Money::max()))));
            return QVariant::fromValue(*m);
        }
        throw TransferError(row.line, tr("%1: \"%2\" is not an amount").arg(f.name, c));
    case FieldType::Integer:
    case FieldType::AutoInc:
        if (auto n = wholeNumber(c))
            return *n;
        throw TransferError(row.line, tr("%1: \"%2\" is not a whole number").arg(f.name, c));
    case FieldType::Date: {
        // Both the exact four-two-two digit shape and a real calendar date are required, so
        // 2024-02-30 is refused.
        static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        QDate const d = QDate::fromString(c, Qt::ISODate);
        if (iso.match(c).hasMatch() && d.isValid())
            return d;
        throw TransferError(row.line, tr("%1: \"%2\" is not a date (YYYY-MM-DD)").arg(f.name, c));
    }
    case FieldType::Logical:
        // Only True and False, in any case, are accepted; "1" or "yes" is refused.
        if (c.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (c.compare(u"False", Qt::CaseInsensitive) == 0)
            return false;
        throw TransferError(row.line, tr("%1: \"%2\" is neither True nor False").arg(f.name, c));
    default:
        return c;
    }
}

QString csvText(QVariant const& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Money>()) {
        qint64 const raw = v.value<Money>().raw();
        // The magnitude is taken in unsigned arithmetic so that negating the most negative raw
        // value cannot overflow.
        quint64 const a = raw < 0 ? quint64(-(raw + 1)) + 1 : quint64(raw);
        // The remainder is padded to four digits and one trailing zero is dropped. Whole part 12
        // with remainder 5000 gives 12.5000, written 12.500; remainder 3456 stays 12.3456.
        QString s = QStringLiteral("%1.%2").arg(a / Money::Scale).arg(a % Money::Scale, 4, 10, QChar(u'0'));
        if (s.endsWith(u'0'))
            s.chop(1);
        // The sign is added separately so that an amount between -1 and 0 keeps its minus sign
        // although its whole part is 0.
        return raw < 0 ? u'-' + s : s;
    }
    // Logicals are written as True/False before the generic toString fallback, matching what
    // csvFieldValue accepts.
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

void refuseReadOnly(db::Database& db)
{
    if (db.isReadOnly())
        throw db::EngineError(db::ErrorCode::ReadOnly, QStringLiteral("Insufficient table rights for operation"));
}

bool rowExists(db::Database& db, QStringView table, QStringView field, QVariant const& value)
{
    // Table and field names are quoted by the database and the value is bound as a parameter; any
    // matching row makes it true.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(db.quote(table), db.quote(field)), {value}).toLongLong() > 0;
}

} // namespace orbalt::accounts
