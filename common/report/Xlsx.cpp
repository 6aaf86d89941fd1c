/*
 * Reads and writes .xlsx workbooks. Reading opens the zip and collects the shared strings. It then
 * maps relationship ids to member names and walks the sheets listed in xl/workbook.xml, parsing
 * each one's cells and column widths into an XlsxSheet keyed by zero-based row and column. Writing
 * goes through libxlsxwriter: XlsxWriter writes to a side file, the path plus ".writing", and
 * renames it over the path only in close(), so a failed or unclosed write leaves an existing file
 * alone. Styles are registered with style() and referred to by index, 0 meaning no format;
 * writeRowTableXlsx puts a RowTable on one sheet under a bold header row.
 */
#include "Xlsx.h"

#include "PdfOutput.h"   // ReportError
#include "ZipReader.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <filesystem>
#include <xlsxwriter.h>

namespace orbalt::report {

XlsxCell const* XlsxSheet::cell(int row, int column) const
{
    // Keys are zero-based (row, column); cells that were empty in the file were never stored, so
    // they give nullptr.
    auto it = cells.find({row, column});
    return it == cells.end() ? nullptr : &it->second;
}

int XlsxSheet::rowCount() const
{
    // cells is ordered by row then column, so its last key has the highest row; a sheet whose last
    // cell is on row 4 counts 5 rows.
    return cells.empty() ? 0 : cells.rbegin()->first.first + 1;
}

QString cellName(int row, int column)
{
    QString letters;
    // Bijective base 26: column 0 is A, 25 is Z and 26 is AA; for column 27, c = 28 gives B, then
    // c = 1 gives A, so AB.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

bool parseCellName(QStringView ref, int& row, int& column)
{
    int c = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        c = c * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
    bool ok = false;
    int r = ref.mid(i).toInt(&ok);
    // Rejects a reference with no letters, no number or a zero; text after the digits makes toInt
    // fail too.
    if (i == 0 || !ok || r < 1 || c < 1)
        return false;
    row = r - 1;
    column = c - 1;
    return true;
}

QString validSheetName(QString const& name)
{
    QString out;
    for (QChar c : name)
        out += QStringLiteral("[]:*?/\\").contains(c) ? QChar(u'_') : c;
    out = out.trimmed().left(31);
    // Excel refuses a name that begins or ends with an apostrophe.
    while (out.startsWith(u'\''))
        out.remove(0, 1);
    while (out.endsWith(u'\''))
        out.chop(1);
    // Stripping may leave nothing, and a sheet needs a name.
    return out.isEmpty() ? QStringLiteral("Sheet1") : out;
}

// ---- reading -------------------------------------------------------------------------------

namespace {

// Text of every <t> under the current element (skipping phonetic runs), up to its end.
QString collectText(QXmlStreamReader& x)
{
    QString out;
    // depth counts open elements from the current one, so the loop ends at its end tag; skip is
    // nonzero inside rPh, whose text is left out.
    int depth = 1, skip = 0;
    while (depth > 0 && !x.atEnd()) {
        auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (x.name() == u"rPh")
                ++skip;
            else if (x.name() == u"t" && skip == 0) {
                out += x.readElementText();
                // readElementText consumes the end tag of t, so the depth it added is taken back
                // here.
                --depth;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
            if (x.name() == u"rPh")
                --skip;
        }
    }
    return out;
}

QByteArray member(ZipReader const& zip, QString const& name, QString const& path)
{
    auto data = zip.read(name);
    // A missing or unreadable member is reported as an unreadable workbook, naming the member.
    if (!data)
        throw ReportError(QStringLiteral("%1 is not a readable workbook (%2)").arg(path, name));
    return *data;
}

void readSheet(QByteArray const& xml, QStringList const& shared, XlsxSheet& sheet)
{
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"col") {
            int min = x.attributes().value(QLatin1String("min")).toInt(), max = x.attributes().value(QLatin1String("max")).toInt();
            double width = x.attributes().value(QLatin1String("width")).toDouble();
            // A range wider than 256 columns is ignored rather than expanded; widths are stored
            // zero-based.
            if (min >= 1 && max >= min && max - min < 256 && width > 0)
                for (int c = min; c <= max; ++c)
                    sheet.columnWidths[c - 1] = width;
        } else if (x.name() == u"c") {
            int row = 0, column = 0;
            // A cell without a readable r is skipped; its children are then passed over by this
            // outer loop, which acts only on col and c.
            if (!parseCellName(x.attributes().value(QLatin1String("r")), row, column))
                continue;
            QString type = x.attributes().value(QLatin1String("t")).toString();
            QString value, formula, inlineText;
            bool hasValue = false, hasFormula = false;
            while (!x.atEnd()) {
                auto t = x.readNext();
                // Reads the cell's children up to its own end tag.
                if (t == QXmlStreamReader::EndElement && x.name() == u"c")
                    break;
                if (t != QXmlStreamReader::StartElement)
                    continue;
                if (x.name() == u"v") {
                    value = x.readElementText();
                    hasValue = true;
                } else if (x.name() == u"f") {
                    formula = x.readElementText();
                    // An empty f does not make a formula; the cell then falls back to its value.
                    hasFormula = !formula.isEmpty();
                } else if (x.name() == u"is") {
                    inlineText = collectText(x);
                    hasValue = true;
                }
            }
            XlsxCell cell;
            if (hasFormula) {
                cell.kind = XlsxCell::Kind::Formula;
                cell.text = formula;
                // A formula keeps its cached value as the number, except for a string result
                // (t="str"), which gives 0.
                cell.number = type == u"str" ? 0 : value.toDouble();
            } else if (!hasValue) {
                // A cell with neither value nor formula, such as one carrying only a style, is not
                // stored.
                continue;
            } else if (type == u"s") {
                int i = value.toInt();
                // A shared-string index out of range yields empty text instead of failing.
                cell.text = i >= 0 && i < shared.size() ? shared[i] : QString();
            } else if (type == u"inlineStr") {
                cell.text = inlineText;
            } else if (type == u"str" || type == u"e") {
                // Error values such as #N/A are kept as their text.
                cell.text = value;
            } else if (type == u"b") {
                cell.kind = XlsxCell::Kind::Bool;
                cell.number = value.toInt();
            } else {
                cell.kind = XlsxCell::Kind::Number;
                cell.number = value.toDouble();
            }
            // A later cell with the same reference replaces the earlier one.
            sheet.cells[{row, column}] = cell;
        }
    }
    if (x.hasError())
        throw ReportError(QStringLiteral("Sheet %1 cannot be read: %2").arg(sheet.name, x.errorString()));
}

} // namespace

std::vector<XlsxSheet> readXlsx(QString const& path)
{
    ZipReader zip(path);
    if (!zip.isValid())
        throw ReportError(QStringLiteral("%1 is not a readable workbook: %2").arg(path, zip.errorString()));

    QStringList shared;
    // The shared strings part is optional; without it every s cell reads as empty text.
    if (zip.names().contains(QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader x(member(zip, QStringLiteral("xl/sharedStrings.xml"), path));
        // Each si becomes one string, and its position is the index that s cells refer to.
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
                shared << collectText(x);
    }

    std::map<QString, QString> targets;   // relationship id -> member name
    {
        QXmlStreamReader x(member(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), path));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship") {
                QString target = x.attributes().value(QLatin1String("Target")).toString();
                // Targets are relative to xl/ unless they begin with a slash, which makes them
                // relative to the zip root; "worksheets/sheet1.xml" becomes
                // "xl/worksheets/sheet1.xml".
                target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
                targets[x.attributes().value(QLatin1String("Id")).toString()] = target;
            }
    }

    std::vector<XlsxSheet> sheets;
    QXmlStreamReader x(member(zip, QStringLiteral("xl/workbook.xml"), path));
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != u"sheet")
            continue;
        XlsxSheet s;
        s.name = x.attributes().value(QLatin1String("name")).toString();
        QString id;
        for (auto const& a : x.attributes())
            if (a.name() == u"id")   // r:id, whatever the prefix
                id = a.value().toString();
        auto t = targets.find(id);
        if (t == targets.end())
            throw ReportError(QStringLiteral("%1: sheet %2 has no part").arg(path, s.name));
        readSheet(member(zip, t->second, path), shared, s);
        // Sheets keep the order of xl/workbook.xml.
        sheets.push_back(std::move(s));
    }
    // XML errors here are checked only after the loop; the throw discards any sheets already read.
    if (x.hasError())
        throw ReportError(QStringLiteral("%1 is not a readable workbook: %2").arg(path, x.errorString()));
    return sheets;
}

// ---- writing -------------------------------------------------------------------------------

struct XlsxWriter::Impl {
    // tmpPath is where libxlsxwriter writes; close() renames it to path.
    QString path, tmpPath;
    lxw_workbook* book = nullptr;
    std::vector<lxw_worksheet*> sheets;
    // Slot 0 is a null format, so style index 0 means default formatting and style() returns
    // indexes from 1.
    std::vector<lxw_format*> formats{nullptr};

    lxw_worksheet* sheet(int i) const
    {
        // A bad sheet index throws rather than handing null to libxlsxwriter.
        if (i < 0 || i >= int(sheets.size()))
            throw ReportError(QStringLiteral("No sheet %1").arg(i));
        return sheets[i];
    }
    // An index of 0 or out of range gives no format, so the cell is written unformatted.
    lxw_format* format(int i) const { return i > 0 && i < int(formats.size()) ? formats[i] : nullptr; }
};

namespace {

void check(lxw_error e, QString const& what)
{
    // Turns a libxlsxwriter error into ReportError, prefixed with what failed, such as the cell
    // name.
    if (e != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(lxw_strerror(e))));
}

uint8_t borderOf(Border b)
{
    switch (b) {
    case Border::None: return LXW_BORDER_NONE;
    case Border::Thin: return LXW_BORDER_THIN;
    case Border::Double: return LXW_BORDER_DOUBLE;
    case Border::Thick: return LXW_BORDER_THICK;
    }
    // Reached only for a value outside the enum's cases.
    return LXW_BORDER_NONE;
}

lxw_color_t colorOf(QRgb c)
{
    // Drops the alpha: libxlsxwriter takes 0xRRGGBB, which QRgb holds in its low 24 bits.
    return lxw_color_t(c & 0xffffff);
}

} // namespace

XlsxWriter::XlsxWriter(QString path, Mode mode) : d(std::make_unique<Impl>())
{
    d->path = std::move(path);
    d->tmpPath = d->path + QStringLiteral(".writing");
    // Removes any side file left at tmpPath before the workbook is created there.
    QFile::remove(d->tmpPath);
    lxw_workbook_options options{};
    // RowByRow turns on libxlsxwriter's constant-memory mode, where each row is written out as the
    // next begins, so rows must come in order and cells for a row already passed are lost.
    options.constant_memory = mode == RowByRow ? LXW_TRUE : LXW_FALSE;
    d->book = workbook_new_opt(QFile::encodeName(d->tmpPath).constData(), &options);
    if (!d->book)
        throw ReportError(QStringLiteral("Cannot create workbook %1").arg(d->path));
}

// Without close() nothing is written.
XlsxWriter::~XlsxWriter()
{
    // book is null after close(), so a closed workbook is not freed twice.
    if (d->book)
        lxw_workbook_free(d->book);
}

int XlsxWriter::addSheet(QString const& name)
{
    QString valid = validSheetName(name);
    lxw_worksheet* ws = workbook_add_worksheet(d->book, valid.toUtf8().constData());
    // libxlsxwriter returns null when it refuses the name.
    if (!ws)
        throw ReportError(QStringLiteral("Cannot add the sheet \"%1\"").arg(valid));
    d->sheets.push_back(ws);
    // Sheet handles are positions in sheets, from 0, in the order sheets are added.
    return int(d->sheets.size()) - 1;
}

int XlsxWriter::addSheet(XlsxSheet const& sheet)
{
    // Copies a sheet as readXlsx returns it: zero-based widths first, then cells by kind, formulas
    // with their cached result.
    int s = addSheet(sheet.name);
    for (auto const& [column, width] : sheet.columnWidths)
        setColumnWidth(s, column, column, width);
    for (auto const& [pos, cell] : sheet.cells) {
        auto [row, column] = pos;
        switch (cell.kind) {
        case XlsxCell::Kind::Number: writeNumber(s, row, column, cell.number); break;
        case XlsxCell::Kind::Text: writeText(s, row, column, cell.text); break;
        case XlsxCell::Kind::Bool:
            // Booleans have no writer method of their own; the stored 0 or 1 is the value.
            check(worksheet_write_boolean(d->sheet(s), lxw_row_t(row), lxw_col_t(column), int(cell.number), nullptr),
                  QStringLiteral("Cell %1").arg(cellName(row, column)));
            break;
        case XlsxCell::Kind::Formula: writeFormula(s, row, column, cell.text, cell.number); break;
        }
    }
    return s;
}

int XlsxWriter::style(CellStyle const& s)
{
    // Each call adds a new format, even for a style equal to an earlier one, so styles are best
    // made once and their index reused.
    lxw_format* f = workbook_add_format(d->book);
    // An alpha of 0 leaves that colour unset, as on a page item.
    if (qAlpha(s.background)) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, colorOf(s.background));
    }
    if (qAlpha(s.fontColor))
        format_set_font_color(f, colorOf(s.fontColor));
    if (s.bold)
        format_set_bold(f);
    if (s.rotation)
        format_set_rotation(f, int16_t(s.rotation));
    if (s.border != Border::None) {
        format_set_border(f, borderOf(s.border));
        if (qAlpha(s.borderColor))
            format_set_border_color(f, colorOf(s.borderColor));
    }
    if (!s.numberFormat.isEmpty())
        format_set_num_format(f, s.numberFormat.toUtf8().constData());
    // The returned index names this slot, so it is never 0.
    d->formats.push_back(f);
    return int(d->formats.size()) - 1;
}

void XlsxWriter::writeNumber(int sheet, int row, int column, double value, int style)
{
    check(worksheet_write_number(d->sheet(sheet), lxw_row_t(row), lxw_col_t(column), value, d->format(style)),
          QStringLiteral("Cell %1").arg(cellName(row, column)));
}

void XlsxWriter::writeText(int sheet, int row, int column, QString const& text, int style)
{
    // Empty text writes nothing unless a style is given; a blank cell then carries the format.
    if (text.isEmpty()) {
        if (style)
            writeBlank(sheet, row, column, style);
        return;
    }
    check(worksheet_write_string(d->sheet(sheet), lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), d->format(style)),
          QStringLiteral("Cell %1").arg(cellName(row, column)));
}

void XlsxWriter::writeBlank(int sheet, int row, int column, int style)
{
    check(worksheet_write_blank(d->sheet(sheet), lxw_row_t(row), lxw_col_t(column), d->format(style)),
          QStringLiteral("Cell %1").arg(cellName(row, column)));
}

void XlsxWriter::writeFormula(int sheet, int row, int column, QString const& expression, double result, int style)
{
    // The expression comes without its equals sign, as readXlsx returns it, and the sign is added
    // here; result is the cached value shown until the sheet recalculates.
    QByteArray f = (u'=' + expression).toUtf8();
    check(worksheet_write_formula_num(d->sheet(sheet), lxw_row_t(row), lxw_col_t(column), f.constData(), d->format(style), result),
          QStringLiteral("Cell %1").arg(cellName(row, column)));
}

void XlsxWriter::setColumnWidth(int sheet, int firstColumn, int lastColumn, double width)
{
    // Both column bounds are included.
    check(worksheet_set_column(d->sheet(sheet), lxw_col_t(firstColumn), lxw_col_t(lastColumn), width, nullptr),
          QStringLiteral("Column width"));
}

void XlsxWriter::close()
{
    // workbook_close frees the workbook whether or not it succeeds, so book is cleared at once and
    // the destructor does not free it again.
    lxw_error e = workbook_close(d->book);
    d->book = nullptr;
    if (e != LXW_NO_ERROR) {
        QFile::remove(d->tmpPath);
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(d->path, QString::fromUtf8(lxw_strerror(e))));
    }
    std::error_code ec;
    // The rename replaces an existing file at path only once the side file is complete; on failure
    // the side file is removed and path keeps its old contents.
    std::filesystem::rename(QFile::encodeName(d->tmpPath).toStdString(), QFile::encodeName(d->path).toStdString(), ec);
    if (ec) {
        QFile::remove(d->tmpPath);
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(d->path, QString::fromStdString(ec.message())));
    }
}

void writeRowTableXlsx(RowTable const& table, QString const& path)
{
    XlsxWriter w(path);
    int sheet = w.addSheet(table.title);
    // Header cells bold with a thin border; amounts with thousands separators and three decimals;
    // dates shown day/month/year.
    int title = w.style({.bold = true, .border = Border::Thin});
    int amount = w.style({.numberFormat = QStringLiteral("#,##0.000")});
    int date = w.style({.numberFormat = QStringLiteral("dd/mm/yyyy")});
    // Every column gets width 16; with no columns the range would run backwards, so the call is
    // skipped.
    if (!table.columns.isEmpty())
        w.setColumnWidth(sheet, 0, int(table.columns.size()) - 1, 16);
    for (int c = 0; c < int(table.columns.size()); ++c)
        w.writeText(sheet, 0, c, table.columns[c], title);
    // Data starts on row 1, under the header on row 0; null cells are left unwritten.
    int row = 1;
    for (auto const& cells : table.rows) {
        for (int c = 0; c < int(cells.size()); ++c) {
            QVariant const& v = cells[c];
            QMetaType type = v.metaType();
            if (v.isNull())
                continue;
            // Money becomes a plain double under the amount format; a date becomes its day count
            // from 30 December 1899, so 1 January 2000 is 36526; whole numbers and doubles go
            // unformatted, and booleans become True and False as in CSV.
            if (type == QMetaType::fromType<db::Money>())
                w.writeNumber(sheet, row, c, v.value<db::Money>().toDouble(), amount);
            else if (type == QMetaType::fromType<QDate>())
                w.writeNumber(sheet, row, c, double(QDate(1899, 12, 30).daysTo(v.toDate())), date);
            else if (type == QMetaType::fromType<qint64>() || type == QMetaType::fromType<int>()
                     || type == QMetaType::fromType<double>())
                w.writeNumber(sheet, row, c, v.toDouble());
            else if (type == QMetaType::fromType<bool>())
                w.writeText(sheet, row, c, v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
            else
                w.writeText(sheet, row, c, v.toString());
        }
        // row advances for every table row, even one whose cells are all null, so sheet rows line
        // up with table rows.
        ++row;
    }
    // Nothing reaches path before this; an exception earlier leaves path as it was.
    w.close();
}

} // namespace orbalt::report
