/*
 * Turns rows from a RowSource into checked values for the engine, and values back into export
 * text. CsvRows reads the header once in its constructor and maps each name onto its spelling in
 * the allowed list. next then yields rows as name-to-cell hashes. csvFieldValue converts one cell
 * by the field's type, and csvText writes a value so that it reads back the same. Every refusal is
 * a TransferError carrying the line, and error texts show at most an excerpt of the offending
 * value.
 */
#include "CsvRows.h"


#include "db/Money.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>

namespace orbalt::import {

using db::FieldType;
using db::Money;

namespace {

QString tr(char const* text)
{
    return QCoreApplication::translate("Import", text);
}

// "1,234.5" is an amount; "12,5" is a decimal comma that Money::parse would read as 125.
QRegularExpression const& grouped()
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9\\x{0660}-\\x{0669}]{1,3}([,\\x{066C}][0-9\\x{0660}-\\x{0669}]{3})+([.\\x{066B}].*)?$"));
    return re;
}

// Text with a comma or an Arabic thousands separator must be properly grouped, so 1,2345 is
// refused rather than read as 12345. Text without one goes straight to Money::parse.
std::optional<Money> amount(QString const& text)
{
    if ((text.contains(u',') || text.contains(QChar(0x066C))) && !grouped().match(text).hasMatch())
        return std::nullopt;
    return Money::parse(text);
}

// Line breaks belong to a quoted multi-line value; any other control character (NUL, tab,
// escape, DEL, …) has no place in the books and would garble printed and exported layouts.
void refuseControls(int line, QString const& column, QString const& text)
{
    // The code point is shown as four uppercase hex digits, so a tab gives U+0009.
    for (QChar const c : text)
        if (c.category() == QChar::Other_Control && c != u'\n' && c != u'\r')
            throw TransferError(line, tr("%1 holds a control character (U+%2)")
                                          .arg(column, QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
}

// An amount in form (digits, groups of three, at most four decimals) that Money cannot hold.
bool tooLarge(QString const& text)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9\\x{0660}-\\x{0669}]+([.\\x{066B}][0-9\\x{0660}-\\x{0669}]{0,4})?$"));
    QString plain = text;
    plain.remove(u',').remove(QChar(0x066C));
    // If removing separators changed the text, its grouping must be valid. Digits with at most
    // four decimals that Money::parse still refuses are then taken as beyond its range, for
    // example a twenty-digit number.
    bool const groupsFit = plain.size() == text.size() || grouped().match(text).hasMatch();
    return groupsFit && form.match(plain).hasMatch() && !Money::parse(text);
}

// Goes through amount, so 1,000 gives 1000 and 2.0 gives 2. 2.5 is refused: its raw 25000 is not a
// multiple of Scale.
std::optional<qint64> wholeNumber(QString const& text)
{
    auto m = amount(text);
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

// Keeps at most 40 characters, turns control characters into spaces, and adds an ellipsis when
// text was cut: a 50-character value shows 40 characters and the ellipsis.
QString excerpt(QStringView text)
{
    constexpr qsizetype Shown = 40;
    QString shown = text.left(Shown).toString();
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return text.size() > Shown ? shown + QChar(0x2026) : shown;
}

CsvRows::CsvRows(RowSource& source, QStringList const& allowed, QStringList const& required) : m_source(source)
{
    // The first record is the header; a source with no record at all is an empty file.
    CsvRecord header;
    if (!m_source.next(header))
        throw TransferError(0, tr("the file is empty"));
    // A sheet may carry blank cells after its last column name.
    while (m_source.ragged() && !header.fields.isEmpty() && header.fields.back().trimmed().isEmpty())
        header.fields.removeLast();
    for (auto const& name : header.fields) {
        QString const trimmed = name.trimmed();
        refuseControls(header.line, tr("the header"), trimmed);
        // Matching ignores case, but the stored name is the allowed spelling. Later lookups
        // therefore use one spelling, and Name and NAME count as the same column twice.
        auto it = std::find_if(allowed.begin(), allowed.end(), [&](QString const& a) { return a.compare(trimmed, Qt::CaseInsensitive) == 0; });
        if (it == allowed.end())
            throw TransferError(header.line, tr("unknown column \"%1\" (columns: %2)").arg(excerpt(trimmed), allowed.join(u',')));
        if (m_columns.contains(*it))
            throw TransferError(header.line, tr("column %1 appears twice").arg(*it));
        m_columns << *it;
    }
    // Checked after all names are known, so the order of columns in the file does not matter.
    for (auto const& r : required)
        if (!m_columns.contains(r))
            throw TransferError(header.line, tr("the header has no %1 column").arg(r));
}

bool CsvRows::next(CsvRow& row)
{
    CsvRecord rec;
    while (m_source.next(rec)) {
        // A record whose cells are all blank, or that has none, is skipped and never returned.
        if (std::all_of(rec.fields.begin(), rec.fields.end(), [](QString const& f) { return f.trimmed().isEmpty(); }))
            continue;
        if (m_source.ragged()) {
            // Only for ragged sources: trailing blank cells beyond the header are dropped and
            // short rows are padded, so a row of 3 cells under 5 columns gets 2 empty ones.
            while (rec.fields.size() > m_columns.size() && rec.fields.back().trimmed().isEmpty())
                rec.fields.removeLast();
            while (rec.fields.size() < m_columns.size())
                rec.fields << QString();
        }
        // Any other count is an error; a non-blank cell past the last column is never dropped.
        if (rec.fields.size() != m_columns.size())
            throw TransferError(rec.line, tr("%1 values where the header has %2 columns").arg(rec.fields.size()).arg(m_columns.size()));
        row.line = rec.line;
        // Callers reuse the row, so old cells are cleared before filling.
        row.cells.clear();
        for (int i = 0; i < m_columns.size(); ++i) {
            QString const value = rec.fields[i].trimmed();
            refuseControls(rec.line, m_columns[i], value);
            row.cells.insert(m_columns[i], value);
        }
        return true;
    }
    return false;
}

QList<CsvRow> readCsvRows(QString const& text, QStringList const& allowed, QStringList const& required)
{
    auto source = csvSource(text);
    CsvRows reader(*source, allowed, required);
    QList<CsvRow> rows;
    // One CsvRow is filled again on each pass and copied into the list.
    for (CsvRow row; reader.next(row);)
        rows << row;
    return rows;
}

QVariant csvFieldValue(CsvRow const& row, db::FieldDef const& f)
{
    QString const c = row.cell(f.name);
    // A missing column reads as an empty cell too. A Money default holds a raw integer and is
    // turned into Money here; other defaults are returned as they are, invalid ones included.
    if (c.isEmpty())
        return f.defaultValue.isValid() && f.type == FieldType::Money ? QVariant::fromValue(Money::fromRaw(f.defaultValue.toLongLong()))
                                                                      : f.defaultValue;
    switch (f.type) {
    case FieldType::Text:
        // A size of 0 or less means no length limit.
        if (f.size > 0 && c.size() > f.size)
            throw TransferError(row.line, tr("%1 is longer than %2 characters").arg(f.name).arg(f.size));
        return c;
    case FieldType::Money:
        if (auto m = amount(c)) {
            // The amount fits in 64 bits but not in a stored field; the message names Money::max
            // as csvText writes it.
            if (!m->withinLimit())
                throw TransferError(row.line, tr("%1: \"%2\" is beyond the largest amount, %3")
                                                  .arg(f.name, excerpt(c), csvText(QVariant::fromValue(Money::max()))));
            return QVariant::fromValue(*m);
        }
        // Separates a well-formed but oversized amount from text that is no amount, so each gets
        // its own message.
        if (tooLarge(c))
            throw TransferError(row.line, tr("%1: \"%2\" is beyond the largest amount, %3")
                                              .arg(f.name, excerpt(c), csvText(QVariant::fromValue(Money::max()))));
        throw TransferError(row.line, tr("%1: \"%2\" is not an amount").arg(f.name, excerpt(c)));
    case FieldType::Integer:
    case FieldType::AutoInc:
        if (auto n = wholeNumber(c))
            return *n;
        throw TransferError(row.line, tr("%1: \"%2\" is not a whole number").arg(f.name, excerpt(c)));
    case FieldType::Date: {
        // The pattern requires exactly four, two and two digits, and isValid refuses a day such as
        // the thirtieth of February that the pattern lets through.
        static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        QDate const d = QDate::fromString(c, Qt::ISODate);
        if (iso.match(c).hasMatch() && d.isValid())
            return d;
        throw TransferError(row.line, tr("%1: \"%2\" is not a date (YYYY-MM-DD)").arg(f.name, excerpt(c)));
    }
    case FieldType::Logical:
        // Only True or False, in any case, are accepted; 1, 0, yes and no are refused.
        if (c.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (c.compare(u"False", Qt::CaseInsensitive) == 0)
            return false;
        throw TransferError(row.line, tr("%1: \"%2\" is neither True nor False").arg(f.name, excerpt(c)));
    // Other field types take the trimmed text as it is.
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
        // Takes the magnitude without negating raw itself, which would overflow for the 64-bit
        // minimum: raw -5 gives a = 5.
        quint64 const a = raw < 0 ? quint64(-(raw + 1)) + 1 : quint64(raw);
        QString s = QStringLiteral("%1.%2").arg(a / Money::Scale).arg(a % Money::Scale, 4, 10, QChar(u'0'));
        // Only one trailing zero is chopped, so three decimals always remain. Raw 12345000 prints
        // 1234.5000 and then 1234.500, and raw -5 prints -0.0005.
        if (s.endsWith(u'0'))
            s.chop(1);
        return raw < 0 ? u'-' + s : s;
    }
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

void LastMessage::recordLocked()
{
    text = tr("the row is locked by another user");
}

void refuseReadOnly(db::Database& db)
{
    if (db.isReadOnly())
        throw db::EngineError(db::ErrorCode::ReadOnly, QStringLiteral("Insufficient table rights for operation"));
}

bool rowExists(db::Database& db, QStringView table, QStringView field, QVariant const& value)
{
    // Table and field names go through db.quote and the value is a bound parameter; any positive
    // count means the value exists.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(db.quote(table), db.quote(field)), {value}).toLongLong() > 0;
}

} // namespace orbalt::import
