/*
 * Reads one sheet of an .xlsx archive as a stream of RowSource records. The constructor works in a
 * fixed order. It resolves the wanted sheet's member through the workbook's relationships and
 * sheet list, noting the 1904 date system on the way. It then collects the cellXfs positions that
 * carry a date format, loads every shared string, and only last opens the sheet member as a device
 * for m_xml. Each next() call advances m_xml to the following <row>, and readRow turns its <c>
 * cells into text, so the state carried between calls is m_xml's position and the last row number.
 */
#include "SheetReader.h"

#include "report/ZipReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>

namespace orbalt::import {

namespace {

// Every refusal raised here is translated in the "Import" context.
QString tr(char const* text)
{
    return QCoreApplication::translate("Import", text);
}

using report::ZipReader;

// "AB12" -> column 27 (0-based); -1 when it is not a cell reference.
int columnOf(QStringView ref)
{
    // Letters are read as a base-26 number with A as 1, so "AB12" gives 1×26+2 = 28, minus one for
    // 0-based 27. Only capital letters count, so a lowercase or non-letter start, or a fourth
    // letter, gives -1.
    int column = 0, letters = 0;
    for (QChar c : ref) {
        if (c >= u'A' && c <= u'Z') {
            column = column * 26 + (c.unicode() - u'A' + 1);
            if (++letters > 3)
                return -1;
        } else {
            // The first non-letter ends the column part; the row digits after it are not checked.
            break;
        }
    }
    return letters ? column - 1 : -1;
}

// The text of the element the reader stands on, its runs joined; phonetic guides left out.
QString textOf(QXmlStreamReader& x)
{
    QString text;
    // The starting element's name is kept so the loop stops at its matching end tag, whether that
    // is <si> or <is>.
    QString const endName = x.name().toString();
    int phonetic = 0;
    while (!x.atEnd()) {
        auto const t = x.readNext();
        // A depth count of <rPh> elements keeps phonetic text out: only <t> elements outside every
        // guide are appended. readElementText leaves the reader on </t>, so the loop resumes after
        // it.
        if (t == QXmlStreamReader::StartElement && x.name() == u"rPh")
            ++phonetic;
        else if (t == QXmlStreamReader::EndElement && x.name() == u"rPh")
            --phonetic;
        else if (t == QXmlStreamReader::StartElement && x.name() == u"t" && !phonetic)
            text += x.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (t == QXmlStreamReader::EndElement && x.name() == endName)
            break;
    }
    return text;
}

// Whether a number format shows a date or a time: the built-in ones by number, the others by
// their codes outside quoted text, escapes and [colour] brackets.
bool isDateFormat(int id, QString const& code)
{
    // An id in these ranges counts as a date whatever code the styles part gives it.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    // An empty code, meaning a built-in id outside those ranges with no numFmt of its own, and
    // General both show plain numbers.
    if (code.isEmpty() || code.compare(u"General", Qt::CaseInsensitive) == 0)
        return false;
    // quoted and bracket track whether the scan is inside "…" text or a [...] section, where
    // letters do not count. So "[Red]0" and "0\"d\"" are not dates, while "yyyy-mm-dd" is one at
    // its first y.
    bool quoted = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        QChar const c = code[i];
        if (quoted) {
            quoted = c != u'"';
        } else if (bracket) {
            bracket = c != u']';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            bracket = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // A backslash escape, an _ width placeholder and a * fill each take the next character
            // literally, so that character is skipped.
            ++i;
        } else if (QStringView(u"dmyhsDMYHS").contains(c)) {
            return true;
        }
    }
    return false;
}

class SheetSource : public RowSource {
public:
    // The constructor throws before returning on an unreadable archive, a missing sheet or a
    // missing member, so a constructed source always has m_device and m_xml ready and all lookups
    // complete before the first next().
    SheetSource(QString const& path, QString const& sheetName) : m_zip(path)
    {
        if (!m_zip.isValid())
            throw TransferError(0, tr("the workbook cannot be read: %1").arg(m_zip.errorString()));
        // Resolving the sheet first means a missing sheet is refused before the styles and shared
        // strings are parsed.
        QString const part = sheetPart(sheetName);
        readStyles();
        readSharedStrings();
        m_device = m_zip.open(part);
        if (!m_device)
            throw TransferError(0, tr("the workbook is damaged: %1 is missing").arg(part));
        m_xml.setDevice(m_device.get());
    }

    // A sheet stores no cell that holds nothing, so readRow emits no trailing blanks and records
    // may be shorter than the header.
    bool ragged() const override { return true; }

    bool next(CsvRecord& record) override
    {
        // Every event other than the start of a <row> is skipped.
        while (!m_xml.atEnd()) {
            if (m_xml.readNext() != QXmlStreamReader::StartElement || m_xml.name() != u"row")
                continue;
            bool ok = false;
            int const r = m_xml.attributes().value(QLatin1String("r")).toInt(&ok);
            // The row's r attribute is used only when it parses and exceeds the last row;
            // otherwise the row counts as the one after the last. With r="1", r="4" and then no r,
            // the lines are 1, 4 and 5. A repeated or smaller r also gets last+1, so line numbers
            // strictly increase.
            m_row = ok && r > m_row ? r : m_row + 1;
            record.line = m_row;
            // A record passed in again still holds the previous row's fields, so they are cleared
            // before readRow appends.
            record.fields.clear();
            readRow(record.fields);
            return true;
        }
        // An end reached through an XML error is refused at the last row read; a clean end returns
        // false.
        if (m_xml.hasError())
            throw TransferError(m_row, tr("the workbook is damaged after row %1: %2").arg(m_row).arg(m_xml.errorString()));
        return false;
    }

private:
    QXmlStreamReader member(QString const& name)
    {
        auto const data = m_zip.read(name);
        if (!data)
            throw TransferError(0, tr("the workbook is damaged: %1 is missing").arg(name));
        return QXmlStreamReader(*data);
    }

    QString sheetPart(QString const& wanted)
    {
        QHash<QString, QString> targets;   // relationship id -> member
        {
            // The relationships are read first because each <sheet> in workbook.xml names its
            // member only through a relationship id.
            QXmlStreamReader x = member(QStringLiteral("xl/_rels/workbook.xml.rels"));
            while (!x.atEnd())
                if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship") {
                    QString target = x.attributes().value(QLatin1String("Target")).toString();
                    // A target is relative to xl/ unless it starts with '/', which marks a path
                    // from the archive root. So "worksheets/sheet1.xml" and
                    // "/xl/worksheets/sheet1.xml" both become "xl/worksheets/sheet1.xml".
                    target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
                    targets.insert(x.attributes().value(QLatin1String("Id")).toString(), target);
                }
        }
        QStringList names;
        QString part;
        QXmlStreamReader x = member(QStringLiteral("xl/workbook.xml"));
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == u"workbookPr") {
                QStringView const v = x.attributes().value(QLatin1String("date1904"));
                // Only "1" and "true" select the 1904 date system; any other value, or no
                // workbookPr at all, leaves the 1900 one.
                m_date1904 = v == u"1" || v == u"true";
            } else if (x.name() == u"sheet") {
                QString const name = x.attributes().value(QLatin1String("name")).toString();
                names << name;
                // Every name is collected for the refusal message, but only a matching sheet while
                // part is still empty sets it. With wanted empty that is the first sheet. If a
                // match's id has no relationship, part stays empty and a later match may still set
                // it.
                if (part.isEmpty() && (wanted.isEmpty() || wanted == name))
                    for (auto const& a : x.attributes())
                        if (a.name() == u"id")   // r:id, whatever the prefix
                            part = targets.value(a.value().toString());
            }
        }
        // With no sheets the message says so. Otherwise it quotes an excerpt of the wanted name
        // and lists all sheets, as in "no sheet "Stock" (its sheets: Chart, Items)".
        if (part.isEmpty())
            throw TransferError(0, names.isEmpty() ? tr("the workbook has no sheet")
                                                   : tr("the workbook has no sheet \"%1\" (its sheets: %2)")
                                                         .arg(excerpt(wanted), names.join(QStringLiteral(", "))));
        return part;
    }

    void readStyles()
    {
        // Without a styles part no cell is treated as a date, so serial numbers stay numbers.
        if (!m_zip.names().contains(QStringLiteral("xl/styles.xml")))
            return;
        QHash<int, QString> codes;
        QXmlStreamReader x = member(QStringLiteral("xl/styles.xml"));
        bool inCellXfs = false;
        // index counts only the xf elements inside cellXfs, because a cell's s attribute is a
        // position in that list; xf elements of other lists are ignored.
        int index = 0;
        while (!x.atEnd()) {
            auto const t = x.readNext();
            if (t == QXmlStreamReader::EndElement && x.name() == u"cellXfs")
                inCellXfs = false;
            if (t != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == u"numFmt") {
                // Custom codes are kept by id for the xf lookup below. An id with no numFmt gets
                // an empty code, and isDateFormat then judges it by id alone.
                codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(), x.attributes().value(QLatin1String("formatCode")).toString());
            } else if (x.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && x.name() == u"xf") {
                int const id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                if (isDateFormat(id, codes.value(id)))
                    m_dateStyles.insert(index);
                ++index;
            }
        }
    }

    void readSharedStrings()
    {
        // Without this part, any cell of type s is refused in readRow, since no index is in range.
        if (!m_zip.names().contains(QStringLiteral("xl/sharedStrings.xml")))
            return;
        QXmlStreamReader x = member(QStringLiteral("xl/sharedStrings.xml"));
        // Every <si> is kept in order, as cells refer to them by position; the whole table stays
        // in memory for the life of the source.
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
                m_shared << textOf(x);
        if (x.hasError())
            throw TransferError(0, tr("the workbook is damaged: %1").arg(x.errorString()));
    }

    // A number as the user sees it: every decimal it holds, no exponent; a date cell's serial
    // number as the date (and time) it stands for.
    QString numberText(QString const& value, bool date) const
    {
        bool ok = false;
        double const v = value.toDouble(&ok);
        // Text that is not a finite number, such as a value of a cell type not handled in readRow,
        // is returned unchanged.
        if (!ok || !std::isfinite(v))
            return value;
        // A negative serial, or one at 2958466 or beyond, is shown as a number, not a date.
        if (date && v >= 0 && v < 2958466) {   // up to 9999-12-31
            QDateTime const epoch(m_date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
            // The serial counts days, rounded here to whole seconds. So 0.5 gives 43200 seconds
            // and, with the 1900 epoch, "1899-12-30T12:00:00": the ISO text of a UTC time ends in
            // Z, which chopped(1) removes. A whole number of days gives only the date.
            qint64 const seconds = std::llround(v * 86400);
            QDateTime const t = epoch.addSecs(seconds);
            return seconds % 86400 ? t.toString(Qt::ISODate).chopped(1) : t.date().toString(Qt::ISODate);
        }
        // A negative zero compares equal to 0 and so also gives "0". Other values get as many
        // decimals as the double needs and no exponent, so 1234.5678 stays 1234.5678 whatever the
        // cell's format rounds it to.
        return v == 0 ? QStringLiteral("0") : QString::number(v, 'f', QLocale::FloatingPointShortest);
    }

    void readRow(QStringList& fields)
    {
        while (!m_xml.atEnd()) {
            auto const t = m_xml.readNext();
            if (t == QXmlStreamReader::EndElement && m_xml.name() == u"row")
                return;
            if (t != QXmlStreamReader::StartElement || m_xml.name() != u"c")
                continue;
            auto const attrs = m_xml.attributes();
            int column = attrs.hasAttribute(QLatin1String("r")) ? columnOf(attrs.value(QLatin1String("r"))) : int(fields.size());
            // A cell without r goes after the last field. A reference that is not a column, or one
            // at or before a filled column, moves to the next free one, so fields are never
            // overwritten; the -1 from columnOf becomes fields.size().
            if (column < int(fields.size()))
                column = int(fields.size());
            // Column indexes are 0-based, so 16384 and above are refused before any padding is
            // added.
            if (column >= 16384)
                throw TransferError(m_row, tr("the row has a cell beyond the last column of a sheet"));
            QString const type = attrs.value(QLatin1String("t")).toString();
            // A cell without s reads style 0, so it is a date when the first cellXfs entry has a
            // date format.
            bool const date = m_dateStyles.contains(attrs.value(QLatin1String("s")).toInt());
            QString value;
            bool hasValue = false;
            // Only <v> and the inline <is> carry the value; any other child is passed over until
            // </c>.
            while (!m_xml.atEnd()) {
                auto const u = m_xml.readNext();
                if (u == QXmlStreamReader::EndElement && m_xml.name() == u"c")
                    break;
                if (u != QXmlStreamReader::StartElement)
                    continue;
                if (m_xml.name() == u"v") {
                    value = m_xml.readElementText();
                    hasValue = true;
                } else if (m_xml.name() == u"is") {
                    value = textOf(m_xml);
                    hasValue = true;
                }
            }
            // A cell with neither, such as a styled blank, adds nothing, not even padding; a later
            // cell pads past it.
            if (!hasValue)
                continue;
            QString text;
            if (type == u"s") {
                bool ok = false;
                int const i = value.toInt(&ok);
                // A shared string index must parse and lie within the table; otherwise the
                // workbook is refused at this row.
                if (!ok || i < 0 || i >= m_shared.size())
                    throw TransferError(m_row, tr("the workbook is damaged: a cell names a missing text"));
                text = m_shared[i];
            } else if (type == u"inlineStr" || type == u"str" || type == u"e") {
                text = value;
            } else if (type == u"b") {
                // Only "1" is true; any other value gives False.
                text = value == u"1" ? QStringLiteral("True") : QStringLiteral("False");
            } else {
                // Type n, an absent t, and any type not listed above go through numberText.
                text = numberText(value, date);
            }
            // The check is on the final text, so a long shared string is refused at its row, as an
            // overlong CSV value is.
            if (text.size() > MaxValueChars)
                throw TransferError(m_row, tr("a value is longer than %1 characters").arg(MaxValueChars));
            // Skipped columns become empty strings: cells A and C give "7", "", "-0.1".
            while (fields.size() < column)
                fields << QString();
            fields << text;
        }
    }

    // Members are destroyed in reverse order: m_xml first, then m_device, then the m_zip it was
    // opened from.
    ZipReader m_zip;
    std::unique_ptr<QIODevice> m_device;
    QXmlStreamReader m_xml;
    // Shared strings in their index order.
    QStringList m_shared;
    // Positions in cellXfs whose number format shows a date.
    QSet<int> m_dateStyles;
    bool m_date1904 = false;
    // Number of the last row returned, 0 before the first; it is both each record's line and the
    // line of a refusal.
    int m_row = 0;
};

} // namespace

// A TransferError from the constructor reaches the caller, so no source is returned for an
// unreadable workbook or missing sheet.
std::unique_ptr<RowSource> sheetSource(QString const& path, QString const& sheet)
{
    return std::make_unique<SheetSource>(path, sheet);
}

} // namespace orbalt::import
