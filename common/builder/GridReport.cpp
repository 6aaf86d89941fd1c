#include "GridReport.h"

#include "Summary.h"

#include "report/Xlsx.h"

#include <QFontMetricsF>
#include <algorithm>

namespace orbalt::builder {

namespace {

constexpr double RowHeight = 5.0;
constexpr QRgb GridColour = 0xff808080;

} // namespace

GridReport::GridReport(QueryResult const& result, ReportOptions const& options, Summary const& summary,
                       Qt::LayoutDirection direction, QDate today)
    : BandedReport(report::PageSetup{options.landscape ? report::Orientation::Landscape : report::Orientation::Portrait}),
      m_result(result)
{
    context().direction = direction;
    context().printDate = today;
    double const width = bandWidth();
    int const n = int(result.columns.size());

    // Columns share the width by the longest text each holds (a sample of rows), each at least
    // a tenth of an even share.
    std::vector<double> want(n, 1.0);
    for (int c = 0; c < n; ++c) {
        qsizetype len = result.columns[c].size();
        for (size_t r = 0; r < std::min<size_t>(result.rows.size(), 200); ++r)
            len = std::max(len, displayText(result.rows[r][c]).size());
        want[c] = std::clamp<double>(double(len), 3.0, 40.0);
    }
    double total = 0;
    for (double w : want)
        total += w;
    for (double w : want)
        m_widths.push_back(total > 0 ? width * w / total : width);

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
        auto& h = columnHeader.addText(QStringLiteral("H%1").arg(c), cell.adjusted(1, 0, -1, 0), result.columns[c]);
        h.strong().elided();
        auto& d = detail.addText(QStringLiteral("C%1").arg(c), cell.adjusted(1, 0, -1, 0), QString());
        d.elided();
        if (options.gridLines) {
            columnHeader.addBox(cell, 0xffe8e8e8, GridColour);
            detail.addBox(cell, 0, GridColour);
        }
        x += m_widths[c];
    }
    if (!options.gridLines)
        columnHeader.addLine(QPointF(0, RowHeight + 0.5), QPointF(width, RowHeight + 0.5));
    // Boxes go under their texts.
    for (report::Band* b : {&columnHeader, &detail})
        std::stable_partition(b->elements.begin(), b->elements.end(),
                              [](report::Element const& e) { return e.kind != report::PageItem::Kind::Text; });

    int shown = 0;
    for (int i = 0; i < SummaryCount; ++i) {
        if (summary.expressions[i].trimmed().isEmpty())
            continue;
        double const top = 2 + shown * RowHeight;
        this->summary.addText(QStringLiteral("Label%1").arg(i + 1), QRectF(0, top, width / 2, RowHeight), summary.labels[i]).strong();
        this->summary.addText(QStringLiteral("Expr%1").arg(i + 1), QRectF(width / 2, top, width / 2, RowHeight),
                              evaluateSummary(summary.expressions[i], result))
            .numeric();
        ++shown;
    }
    this->summary.height = shown ? 2 + shown * RowHeight : 0;
    this->summary.enabled = shown > 0;
    if (shown)
        this->summary.addLine(QPointF(0, 1), QPointF(width, 1));

    detail.beforePrint = [this](report::Band& band, report::PrintEvent&) {
        auto const& row = m_result.rows[size_t(m_row)];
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

bool GridReport::nextRecord()
{
    return ++m_row < int(m_result.rows.size());
}

QString workbookFile(QString const& sheetName)
{
    return sheetName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? sheetName : sheetName + QStringLiteral(".xlsx");
}

void exportResult(QueryResult const& result, QString const& path, QString const& sheet)
{
    report::XlsxWriter w(path);
    int const s = w.addSheet(QString(sheet).remove(QStringLiteral(".xlsx"), Qt::CaseInsensitive).section(u'/', -1));
    int const bold = w.style(report::CellStyle{.bold = true});
    for (int c = 0; c < result.columns.size(); ++c)
        w.writeText(s, 0, c, result.columns[c], bold);
    for (size_t r = 0; r < result.rows.size(); ++r)
        for (int c = 0; c < int(result.rows[r].size()); ++c) {
            QVariant const& v = result.rows[r][c];
            if (v.isNull())
                continue;
            bool isNumber = false;
            switch (v.typeId()) {
            case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt: case QMetaType::ULongLong:
                isNumber = true;
                break;
            default:
                break;
            }
            if (isNumber)
                w.writeNumber(s, int(r) + 1, c, v.toDouble());
            else
                w.writeText(s, int(r) + 1, c, v.toString());
        }
    w.close();
}

} // namespace orbalt::builder
