/*
 * Prints a user's query result as a banded report, and writes the same rows to a workbook. The
 * constructor reads up to 200 rows ahead into m_ahead to size the columns, lays out the title,
 * column header, detail and summary bands, and installs their beforePrint callbacks. nextRecord
 * then hands out the buffered rows first and the rest straight from the source. It adds each row
 * it hands out to m_totals, whose texts the summary band prints once the rows are done. exportRows
 * streams the rows into a row-by-row writer and opens a further sheet whenever one is full.
 */
#include "GridReport.h"

#include "Summary.h"

#include "report/Xlsx.h"

#include <QFontMetricsF>
#include <algorithm>

namespace orbalt::builder {

namespace {

// The height of one header, detail or summary row; the summary's rows stack at multiples of it
// below a two-unit gap.
constexpr double RowHeight = 5.0;
constexpr QRgb GridColour = 0xff808080;

} // namespace

GridReport::GridReport(RowSource& rows, ReportOptions const& options, Summary const& summary,
                       Qt::LayoutDirection direction, QDate today)
    : BandedReport(report::PageSetup{options.landscape ? report::Orientation::Landscape : report::Orientation::Portrait}),
      m_rows(rows), m_totals(summary, rows.columns())
{
    context().direction = direction;
    context().printDate = today;
    double const width = bandWidth();
    QStringList const columns = rows.columns();
    int const n = int(columns.size());

    // Columns share the width by the longest text each holds (the first rows), each at least
    // a tenth of an even share.
    while (m_ahead.size() < 200)
        if (QVariantList const* row = m_rows.next())
            m_ahead.push_back(*row);
        else
            break;
    // Worked example: an "Id" column whose longest text is 4 characters wants 4, and a "Name"
    // column with 60-character texts is clamped to 40, so the total is 44. On a band 180 wide, Id
    // gets 180*4/44 ≈ 16.4 and Name ≈ 163.6.
    std::vector<double> want(n, 1.0);
    for (int c = 0; c < n; ++c) {
        qsizetype len = columns[c].size();
        for (auto const& row : m_ahead)
            len = std::max(len, displayText(row[c]).size());
        want[c] = std::clamp<double>(double(len), 3.0, 40.0);
    }
    double total = 0;
    for (double w : want)
        total += w;
    // The shares always add up to the band's width; with no columns the loop adds nothing and
    // m_widths stays empty.
    for (double w : want)
        m_widths.push_back(total > 0 ? width * w / total : width);

    // The date sits in a five-unit row under the ten-unit title, hence 16 instead of 11.
    title.height = options.includeDate ? 16 : 11;
    title.addText(QStringLiteral("Title"), QRectF(0, 0, width, 10), options.title, Qt::AlignHCenter | Qt::AlignVCenter)
        .size(14).strong();
    if (options.includeDate)
        title.addText(QStringLiteral("Date"), QRectF(0, 10, width, 5), today.toString(context().dateFormat), Qt::AlignRight)
            .leftToRight();

    columnHeader.height = RowHeight + 1;
    detail.height = RowHeight;
    double x = 0;
    for (int c = 0; c < n; ++c) {
        QRectF cell(x, 0, m_widths[c], RowHeight);
        // The names H<c> and C<c> are the keys detail.beforePrint looks up by index; each text is
        // inset one unit on either side within its cell.
        auto& h = columnHeader.addText(QStringLiteral("H%1").arg(c), cell.adjusted(1, 0, -1, 0), columns[c]);
        h.strong().elided();
        auto& d = detail.addText(QStringLiteral("C%1").arg(c), cell.adjusted(1, 0, -1, 0), QString());
        d.elided();
        if (options.gridLines) {
            columnHeader.addBox(cell, 0xffe8e8e8, GridColour);
            detail.addBox(cell, 0, GridColour);
        }
        x += m_widths[c];
    }
    // Without grid boxes, a single rule half a unit under the header row separates the header from
    // the rows.
    if (!options.gridLines)
        columnHeader.addLine(QPointF(0, RowHeight + 0.5), QPointF(width, RowHeight + 0.5));
    // Boxes go under their texts.
    for (report::Band* b : {&columnHeader, &detail})
        std::stable_partition(b->elements.begin(), b->elements.end(),
                              [](report::Element const& e) { return e.kind != report::PageItem::Kind::Text; });

    // Only the expressions that are filled get a row, packed from the top; the element names keep
    // the index i+1 so beforePrint can find them. Example: with expressions 1 and 3 set, the rows
    // start at 2 and 7 and the band is 12 high.
    int shown = 0;
    for (int i = 0; i < SummaryCount; ++i) {
        if (summary.expressions[i].trimmed().isEmpty())
            continue;
        double const top = 2 + shown * RowHeight;
        this->summary.addText(QStringLiteral("Label%1").arg(i + 1), QRectF(0, top, width / 2, RowHeight), summary.labels[i]).strong();
        this->summary.addText(QStringLiteral("Expr%1").arg(i + 1), QRectF(width / 2, top, width / 2, RowHeight), QString())
            .numeric();
        ++shown;
    }
    this->summary.height = shown ? 2 + shown * RowHeight : 0;
    this->summary.enabled = shown > 0;
    if (shown)
        this->summary.addLine(QPointF(0, 1), QPointF(width, 1));

    // The summary's values are known once every row has passed.
    this->summary.beforePrint = [this](report::Band& band, report::PrintEvent&) {
        // find returns nothing for the indexes skipped above, so only the pairs that are shown get
        // text.
        for (int i = 0; i < SummaryCount; ++i)
            if (auto* e = band.find(QStringLiteral("Expr%1").arg(i + 1)))
                e->text = m_totals.text(i);
    };
    // Fills each cell from m_current, which nextRecord set just before. Number types are
    // right-aligned, left-to-right and keep that alignment; every other type is left-aligned with
    // automatic direction.
    detail.beforePrint = [this](report::Band& band, report::PrintEvent&) {
        auto const& row = m_current;
        for (int c = 0; c < int(row.size()); ++c) {
            auto& e = band[QStringLiteral("C%1").arg(c)];
            e.text = displayText(row[c]);
            bool const number = row[c].typeId() == QMetaType::Double || row[c].typeId() == QMetaType::Int
                                || row[c].typeId() == QMetaType::LongLong;
            e.alignment = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            e.direction = number ? report::TextDirection::LeftToRight : report::TextDirection::Auto;
            e.keepAlignment = number;
        }
    };
}

// The read-ahead rows go first and in their order, so sizing the columns loses no row. The totals
// take exactly the rows that are printed.
bool GridReport::nextRecord()
{
    if (!m_ahead.empty()) {
        m_current = std::move(m_ahead.front());
        m_ahead.pop_front();
    } else if (QVariantList const* row = m_rows.next()) {
        m_current = *row;
    } else {
        return false;
    }
    m_totals.add(m_current);
    return true;
}

// The check ignores case: "Book.XLSX" stays as it is, and "Book" becomes "Book.xlsx".
QString workbookFile(QString const& sheetName)
{
    return sheetName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? sheetName : sheetName + QStringLiteral(".xlsx");
}

qint64 exportRows(RowSource& rows, QString const& path, QString const& sheet)
{
    // s is the current sheet (-1 before the first). r starts at SheetRows so that the first row
    // opens a sheet.
    constexpr int SheetRows = 1048576;
    report::XlsxWriter w(path, report::XlsxWriter::RowByRow);
    // Every ".xlsx" is removed, whatever its case, and only the text after the last slash is kept:
    // "out/Sales.xlsx" gives "Sales".
    QString const name = QString(sheet).remove(QStringLiteral(".xlsx"), Qt::CaseInsensitive).section(u'/', -1);
    QStringList const columns = rows.columns();
    int const bold = w.style(report::CellStyle{.bold = true});
    int s = -1, r = SheetRows;
    qint64 count = 0;
    for (QVariantList const* row = rows.next(); row; row = rows.next()) {
        if (r == SheetRows) {
            // A further sheet's name keeps its number however long the name is.
            QString const suffix = s < 0 ? QString() : QStringLiteral(" (%1)").arg(s + 2);
            // The base name is cut so that base plus suffix fits 31 characters. A 31-character
            // name's second sheet is its first 27 characters plus " (2)".
            s = w.addSheet(report::validSheetName(name).left(31 - suffix.size()) + suffix);
            for (int c = 0; c < columns.size(); ++c)
                w.writeText(s, 0, c, columns[c], bold);
            // Row 0 holds the column names, so each sheet takes 1,048,575 data rows before r
            // reaches SheetRows again.
            r = 1;
        }
        for (int c = 0; c < int(row->size()); ++c) {
            QVariant const& v = (*row)[c];
            // A null value leaves its cell empty.
            if (v.isNull())
                continue;
            switch (v.typeId()) {
            case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt: case QMetaType::ULongLong:
                w.writeNumber(s, r, c, v.toDouble());
                break;
            default:
                w.writeText(s, r, c, v.toString());
            }
        }
        ++r;
        ++count;
    }
    // An empty result still gives a workbook with one sheet of column names.
    if (s < 0) {
        s = w.addSheet(name);
        for (int c = 0; c < columns.size(); ++c)
            w.writeText(s, 0, c, columns[c], bold);
    }
    w.close();
    return count;
}

} // namespace orbalt::builder
