/*
 * Adds cells, styles and new sheets to an existing .xlsx by editing the XML text of its parts at
 * recorded offsets, so markup it does not touch is kept as it was. The constructor reads the
 * content types, the workbook, its relationships and the styles, and maps each sheet to its part;
 * the write calls only fill per-sheet cell maps in memory. close() then builds the changed parts
 * in a set order: styles first, because that fills xfIds, which cell XML needs. After that come
 * whole new sheets, existing sheets with their rows merged, and the workbook's sheet list. It
 * hands the changed parts to updateZip.
 */
#include "XlsxUpdate.h"

#include "PdfOutput.h"   // ReportError
#include "ZipReader.h"

#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>

namespace orbalt::report {

namespace {

// Namespace URIs and the relationship and content type strings written when a new sheet part is
// registered; the worksheet relationship type is the relationships URI plus "/worksheet".
QString const MainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
QString const RelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
QString const WorksheetType = RelNs + QStringLiteral("/worksheet");
QString const WorksheetContent = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");

// One element of a part, by where it stands in the text: [begin, end) is the whole element,
// [begin, tagEnd) its start tag (the same as the whole for <empty/>).
struct Element {
    QString name;                    // local name
    // Index into the vector elementsOf returns; -1 for the root.
    int parent = -1;
    // Offsets in QChar units into the part's text; for <a/> the reader reports the end element at
    // the same offset as the start tag, which is what empty() tests.
    qsizetype begin = 0, tagEnd = 0, end = 0;
    QXmlStreamAttributes attributes;
    QXmlStreamNamespaceDeclarations namespaces;
    bool empty() const { return tagEnd == end; }
};

// Every element of an XML part with its place in the text, in document order.
std::vector<Element> elementsOf(QString const& xml, QString const& part)
{
    // Stack of indices of the elements still open, so each new element gets the innermost as
    // parent and each end tag closes the last one.
    std::vector<Element> out;
    std::vector<int> open;
    QXmlStreamReader x(xml);
    // Where the previous token ended; characterOffset() gives the end of a token, so a start tag's
    // "<" is found by searching forward from here.
    qsizetype prev = 0;
    while (!x.atEnd()) {
        auto t = x.readNext();
        qsizetype at = x.characterOffset();
        if (t == QXmlStreamReader::StartElement) {
            // Whitespace outside the root is no token of its own: the tag starts at its "<".
            qsizetype begin = xml.indexOf(u'<', prev);
            // tagEnd and end both start at the offset after the start tag; end is moved to the end
            // tag's offset when it arrives, and stays equal for an empty element.
            out.push_back({x.name().toString(), open.empty() ? -1 : open.back(), begin, at, at, x.attributes(),
                           x.namespaceDeclarations()});
            open.push_back(int(out.size()) - 1);
        } else if (t == QXmlStreamReader::EndElement) {
            out[open.back()].end = at;
            open.pop_back();
        }
        prev = at;
    }
    // A malformed part ends the loop early with the error set, and the whole part is then refused
    // instead of returning a partial list.
    if (x.hasError())
        throw ReportError(QStringLiteral("The workbook's %1 cannot be read: %2").arg(part, x.errorString()));
    return out;
}

// parent -2 means any parent, since -1 already stands for the root. Returns the first match in
// document order, -1 when there is none.
int find(std::vector<Element> const& es, QStringView name, int parent = -2)
{
    for (int i = 0; i < int(es.size()); ++i)
        if (es[i].name == name && (parent == -2 || es[i].parent == parent))
            return i;
    return -1;
}

int childCount(std::vector<Element> const& es, int parent)
{
    return int(std::count_if(es.begin(), es.end(), [parent](Element const& e) { return e.parent == parent; }));
}

// "x:name" of "<x:name …>".
QString qualifiedName(QString const& xml, Element const& e)
{
    // Scans from after "<" to the first space, ">" or "/": "<x:row r=\"1\">" gives "x:row", "<c/>"
    // gives "c".
    qsizetype i = e.begin + 1;
    while (i < e.tagEnd && !xml[i].isSpace() && xml[i] != u'>' && xml[i] != u'/')
        ++i;
    return xml.mid(e.begin + 1, i - e.begin - 1);
}

// Where the element's end tag starts.
qsizetype contentEnd(QString const& xml, Element const& e)
{
    // An end tag is "</" + name + ">", so name length plus 3: "</sheetData>" is 9 + 3 = 12
    // characters before end.
    return e.empty() ? e.end : e.end - (qualifiedName(xml, e).size() + 3);
}

// Text edits applied together, each at an offset of the original text.
class Edits {
public:
    // Every offset refers to the original text, not to the text after other edits; apply() keeps
    // that true.
    void replace(qsizetype at, qsizetype length, QString text) { m_edits.push_back({at, length, std::move(text)}); }
    void insert(qsizetype at, QString text) { replace(at, 0, std::move(text)); }
    // Puts `content` as the last children of an element (opening an <empty/> one), with
    // `startTag` instead of its own when given.
    void append(QString const& xml, Element const& e, QString const& content, QString startTag = {})
    {
        // The element's own start tag text, to compare with a replacement tag.
        QString const own = xml.mid(e.begin, e.tagEnd - e.begin);
        if (startTag.isEmpty())
            startTag = own;
        if (e.empty()) {
            // Drops "/>" and trims the space before it, so "<sheetData />" becomes "<sheetData>" +
            // content + "</sheetData>".
            startTag.chop(2);
            replace(e.begin, e.tagEnd - e.begin,
                    startTag.trimmed() + u'>' + content + QStringLiteral("</") + qualifiedName(xml, e) + u'>');
            return;
        }
        // The start tag is rewritten only when it changed, e.g. for a new count attribute.
        if (startTag != own)
            replace(e.begin, e.tagEnd - e.begin, startTag);
        // Inserting just before the end tag makes the content the last children.
        insert(contentEnd(xml, e), content);
    }
    QString apply(QString text) const
    {
        auto sorted = m_edits;
        // From the end, so offsets stay true; at one offset a replacement before an insertion.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](auto const& a, auto const& b) { return a.at != b.at ? a.at > b.at : a.length > b.length; });
        for (auto const& e : sorted)
            text.replace(e.at, e.length, e.text);
        return text;
    }

private:
    struct Edit {
        qsizetype at, length;
        QString text;
    };
    std::vector<Edit> m_edits;
};

// The start tag with its count="…" set to n.
QString withCount(QString const& xml, Element const& e, int n)
{
    // Matches only count="digits"; a tag with no count attribute comes back unchanged. With n = 5,
    // count="3" becomes count="5".
    static QRegularExpression const count(QStringLiteral("\\bcount=\"\\d*\""));
    QString tag = xml.mid(e.begin, e.tagEnd - e.begin);
    return tag.replace(count, QStringLiteral("count=\"%1\"").arg(n));
}

QString esc(QString const& s)
{
    // Escapes <, >, & and double quotes, so the result serves for both element text and attribute
    // values.
    return s.toHtmlEscaped();
}

QString argb(QRgb c)
{
    // Alpha is dropped and FF written instead, as 6 upper-case hex digits: qRgb(255, 0, 0) gives
    // "FFFF0000".
    return QStringLiteral("FF%1").arg(c & 0xffffff, 6, 16, QChar(u'0')).toUpper();
}

QString number(double v)
{
    // Shortest text that reads back as the same double: 0.1 gives "0.1", not a 17-digit form.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

struct Cell {
    enum class Kind { Number, Text, Blank, Formula } kind = Kind::Blank;
    double number = 0;
    QString text;
    // 0 for none; otherwise the 1-based number style() returned, looked up as xfIds[style - 1].
    int style = 0;
};

struct Bounds {
    // Starts empty (bottom -1); add() widens it to each cell given.
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    void add(int row, int column)
    {
        top = std::min(top, row), bottom = std::max(bottom, row);
        left = std::min(left, column), right = std::max(right, column);
    }
    QString ref() const
    {
        // With no cell added the range is "A1"; one cell gives e.g. "B3"; add(0,0) and add(3,2)
        // give "A1:C4".
        if (bottom < 0)
            return QStringLiteral("A1");
        QString a = cellName(top, left), b = cellName(bottom, right);
        return a == b ? a : a + u':' + b;
    }
};

} // namespace

struct XlsxUpdate::Impl {
    struct Sheet {
        QString name;
        QString part;                                    // "xl/worksheets/sheet1.xml"
        // True for a sheet that sheet() added; its part does not exist in the file yet and is
        // built whole in close().
        bool created = false;
        // Ordered by row, then column, which both sheet builders rely on to write rows and cells
        // in order.
        std::map<std::pair<int, int>, Cell> cells;
        std::map<int, double> widths;
    };

    QString path;
    // The four parts the constructor reads, plus sheet parts that close() loads when they are
    // changed.
    std::map<QString, QString> original;                 // parts read, by member name
    std::vector<Sheet> sheets;
    std::vector<CellStyle> styles;
    // Filled by stylesXml(), which must run before any cellXml() for a styled cell.
    std::vector<int> xfIds;                              // each style's number in the workbook
    // Every member name of the file, so a new sheet part never reuses one of them.
    QStringList members;

    QString const& part(QString const& name)
    {
        auto it = original.find(name);
        if (it == original.end())
            throw ReportError(QStringLiteral("%1 is not a readable workbook (%2)").arg(path, name));
        return it->second;
    }
    Sheet& sheet(int i)
    {
        if (i < 0 || i >= int(sheets.size()))
            throw ReportError(QStringLiteral("No sheet %1").arg(i));
        return sheets[i];
    }
    void put(int s, int row, int column, Cell cell)
    {
        // 1048576 rows and 16384 columns are the size of a sheet in this format. Negative values
        // are clamped only to name the cell in the message.
        if (row < 0 || column < 0 || row >= 1048576 || column >= 16384)
            throw ReportError(QStringLiteral("Cell %1 is outside a sheet").arg(cellName(qMax(row, 0), qMax(column, 0))));
        // A later write to the same cell replaces the earlier one.
        sheet(s).cells[{row, column}] = std::move(cell);
    }

    QString cellXml(int row, int column, Cell const& c) const;
    QString newSheetXml(Sheet const& s) const;
    QString changedSheetXml(Sheet const& s);
    QString stylesXml();
    void addSheetParts(std::map<QString, QByteArray>& out);
};

XlsxUpdate::XlsxUpdate(QString path) : d(std::make_unique<Impl>())
{
    d->path = std::move(path);
    ZipReader zip(d->path);
    if (!zip.isValid())
        throw ReportError(QStringLiteral("%1 is not a readable workbook: %2").arg(d->path, zip.errorString()));
    d->members = zip.names();
    // These four parts must all exist; sheet parts are read only when close() needs them.
    for (QString name : {QStringLiteral("[Content_Types].xml"), QStringLiteral("xl/workbook.xml"),
                         QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("xl/styles.xml")}) {
        auto data = zip.read(name);
        if (!data)
            throw ReportError(QStringLiteral("%1 is not a readable workbook (%2)").arg(d->path, name));
        d->original[name] = QString::fromUtf8(*data);
    }

    // Targets are relative to "xl/" unless they start with "/": "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml", "/xl/worksheets/sheet2.xml" gives "xl/worksheets/sheet2.xml".
    std::map<QString, QString> targets;   // relationship id -> member name
    for (auto const& e : elementsOf(d->part(QStringLiteral("xl/_rels/workbook.xml.rels")), QStringLiteral("relationships")))
        if (e.name == u"Relationship") {
            QString target = e.attributes.value(QLatin1String("Target")).toString();
            targets[e.attributes.value(QLatin1String("Id")).toString()] =
                target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    for (auto const& e : elementsOf(d->part(QStringLiteral("xl/workbook.xml")), QStringLiteral("workbook")))
        if (e.name == u"sheet") {
            // The sheet's id attribute is looked up by namespace URI, so whatever prefix the
            // workbook uses works.
            auto t = targets.find(e.attributes.value(RelNs, QLatin1String("id")).toString());
            if (t == targets.end())
                throw ReportError(QStringLiteral("%1: sheet %2 has no part").arg(d->path, e.attributes.value(QLatin1String("name"))));
            // Sheets are kept in workbook order, so an index here is the sheet's position in the
            // workbook.
            d->sheets.push_back({e.attributes.value(QLatin1String("name")).toString(), t->second});
        }
}

XlsxUpdate::~XlsxUpdate() = default;

int XlsxUpdate::sheet(QString const& name)
{
    // A name matching an existing sheet case-insensitively after validation returns that sheet, so
    // repeated calls with one name give one index.
    QString valid = validSheetName(name);
    for (int i = 0; i < int(d->sheets.size()); ++i)
        if (d->sheets[i].name.compare(valid, Qt::CaseInsensitive) == 0)
            return i;
    int n = 1;
    auto taken = [this](QString const& part) {
        return d->members.contains(part) ||
               std::any_of(d->sheets.begin(), d->sheets.end(), [&](Impl::Sheet const& s) { return s.part == part; });
    };
    // Smallest n whose part name is neither in the file nor taken by another sheet: with sheet1
    // and sheet2 in the file and sheet3 already given to a new sheet, this yields sheet4.
    while (taken(QStringLiteral("xl/worksheets/sheet%1.xml").arg(n)))
        ++n;
    d->sheets.push_back({valid, QStringLiteral("xl/worksheets/sheet%1.xml").arg(n), true});
    return int(d->sheets.size()) - 1;
}

bool XlsxUpdate::isNewSheet(int sheet) const
{
    return d->sheet(sheet).created;
}

int XlsxUpdate::style(CellStyle const& s)
{
    // Each call adds an entry, identical or not; stylesXml() later maps identical styles to one
    // format.
    d->styles.push_back(s);
    return int(d->styles.size());
}

void XlsxUpdate::writeNumber(int sheet, int row, int column, double value, int style)
{
    d->put(sheet, row, column, {Cell::Kind::Number, value, {}, style});
}

void XlsxUpdate::writeText(int sheet, int row, int column, QString const& text, int style)
{
    // Empty text writes a styled blank, or nothing at all when unstyled; in that case an earlier
    // cell written there stays as it was.
    if (text.isEmpty()) {
        if (style)
            writeBlank(sheet, row, column, style);
        return;
    }
    d->put(sheet, row, column, {Cell::Kind::Text, 0, text, style});
}

void XlsxUpdate::writeBlank(int sheet, int row, int column, int style)
{
    d->put(sheet, row, column, {Cell::Kind::Blank, 0, {}, style});
}

void XlsxUpdate::writeFormula(int sheet, int row, int column, QString const& expression, double result, int style)
{
    d->put(sheet, row, column, {Cell::Kind::Formula, result, expression, style});
}

void XlsxUpdate::setColumnWidth(int sheet, int firstColumn, int lastColumn, double width)
{
    auto& s = d->sheet(sheet);
    // Widths are kept only for new sheets; changedSheetXml() leaves an existing sheet's columns as
    // they are.
    if (s.created)
        for (int c = firstColumn; c <= lastColumn; ++c)
            s.widths[c] = width;
}

QString XlsxUpdate::Impl::cellXml(int row, int column, Cell const& c) const
{
    QString head = QStringLiteral("<c r=\"%1\"").arg(cellName(row, column));
    // The s attribute is the format's index in cellXfs, which stylesXml() stored per style.
    if (c.style > 0)
        head += QStringLiteral(" s=\"%1\"").arg(xfIds.at(size_t(c.style - 1)));
    switch (c.kind) {
    case Cell::Kind::Number: return head + QStringLiteral("><v>%1</v></c>").arg(number(c.number));
    case Cell::Kind::Text:
        // Text goes inline with the cell instead of into a shared strings part;
        // xml:space="preserve" keeps leading and trailing spaces.
        return head + QStringLiteral(" t=\"inlineStr\"><is><t xml:space=\"preserve\">%1</t></is></c>").arg(esc(c.text));
    // <f> holds the expression and <v> the cached result; row 0, column 1, number 2.5 gives <c
    // r="B1"><v>2.5</v></c>.
    case Cell::Kind::Formula: return head + QStringLiteral("><f>%1</f><v>%2</v></c>").arg(esc(c.text), number(c.number));
    case Cell::Kind::Blank: break;
    }
    return head + QStringLiteral("/>");
}

QString XlsxUpdate::Impl::newSheetXml(Sheet const& s) const
{
    Bounds b;
    QString cols, rows;
    for (auto const& [column, width] : s.widths)
        cols += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>").arg(column + 1).arg(number(width));
    int row = -1;
    for (auto const& [pos, cell] : s.cells) {
        // A new <row> opens each time the row changes: cells (0,0), (0,1), (2,0) give <row r="1">
        // with A1 and B1, then <row r="3"> with A3.
        if (pos.first != row) {
            if (row >= 0)
                rows += QStringLiteral("</row>");
            row = pos.first;
            rows += QStringLiteral("<row r=\"%1\">").arg(row + 1);
        }
        rows += cellXml(pos.first, pos.second, cell);
        b.add(pos.first, pos.second);
    }
    if (row >= 0)
        rows += QStringLiteral("</row>");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<worksheet xmlns=\"%1\" xmlns:r=\"%2\"><dimension ref=\"%3\"/>"
                          "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>")
               .arg(MainNs, RelNs, b.ref()) +
           (cols.isEmpty() ? QString() : QStringLiteral("<cols>") + cols + QStringLiteral("</cols>")) +
           QStringLiteral("<sheetData>") + rows +
           QStringLiteral("</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                          "header=\"0.3\" footer=\"0.3\"/></worksheet>");
}

// The sheet with our cells merged into its rows; rows and cells we do not write keep their text.
QString XlsxUpdate::Impl::changedSheetXml(Sheet const& s)
{
    QString const& xml = part(s.part);
    auto es = elementsOf(xml, s.part);
    // Found at any depth; its rows are the only part of the sheet rebuilt.
    int data = find(es, u"sheetData");
    if (data < 0)
        throw ReportError(QStringLiteral("%1: sheet %2 has no cells part").arg(path, s.name));

    struct OldRow {
        int element;
        std::map<int, QString> cells;   // column -> the cell's text
    };
    // Existing rows by 0-based row number, each with its cells' text by column.
    std::map<int, OldRow> old;
    Bounds b;
    int lastRow = -1;
    for (int i = 0; i < int(es.size()); ++i) {
        if (es[i].name != u"row" || es[i].parent != data)
            continue;
        int r = 0;
        bool ok = false;
        // A row without a valid r is the one after the previous row: r="3" followed by a row with
        // no r gives rows 2 and 3.
        r = es[i].attributes.value(QLatin1String("r")).toInt(&ok) - 1;
        lastRow = ok && r >= 0 ? r : lastRow + 1;
        OldRow& row = old[lastRow];
        row.element = i;
        int lastColumn = -1;
        // An element's descendants follow it in document order, so the scan stops at the first
        // element starting past the row's end; only direct <c> children count.
        for (int j = i + 1; j < int(es.size()) && es[j].begin < es[i].end; ++j) {
            if (es[j].name != u"c" || es[j].parent != i)
                continue;
            int cr = 0, cc = 0;
            QString text = xml.mid(es[j].begin, es[j].end - es[j].begin);
            if (parseCellName(es[j].attributes.value(QLatin1String("r")), cr, cc)) {
                lastColumn = cc;
            } else {   // a cell placed by its order: name it, since cells may now come before it
                lastColumn += 1;
                // Inserted right after "<c": a cell with no r after one in column 2 of row 4
                // becomes column 3, r="D5".
                text.insert(2, QStringLiteral(" r=\"%1\"").arg(cellName(lastRow, lastColumn)));
            }
            row.cells[lastColumn] = text;
            b.add(lastRow, lastColumn);
        }
    }

    static QRegularExpression const spans(QStringLiteral("\\s+spans=\"[^\"]*\""));
    QString rows;
    auto ours = s.cells.begin();
    auto theirs = old.begin();
    while (ours != s.cells.end() || theirs != old.end()) {
        // Merge in row order: each step takes the smallest row that has either new cells or an
        // existing row.
        int r = std::min(ours == s.cells.end() ? INT_MAX : ours->first.first, theirs == old.end() ? INT_MAX : theirs->first);
        bool mine = ours != s.cells.end() && ours->first.first == r;
        bool had = theirs != old.end() && theirs->first == r;
        // A row with no new cells is copied verbatim.
        if (!mine) {
            Element const& e = es[theirs->second.element];
            rows += xml.mid(e.begin, e.end - e.begin);
            ++theirs;
            continue;
        }
        // A written cell replaces an existing one in the same column; the map keeps columns
        // sorted, so an old row with A5 and C5 plus a new B5 gives A5, B5, C5.
        std::map<int, QString> cells = had ? theirs->second.cells : std::map<int, QString>{};
        for (; ours != s.cells.end() && ours->first.first == r; ++ours) {
            cells[ours->first.second] = cellXml(r, ours->first.second, ours->second);
            b.add(r, ours->first.second);
        }
        QString tag = QStringLiteral("<row r=\"%1\">").arg(r + 1);
        if (had) {
            Element const& e = es[theirs->second.element];
            // The existing start tag keeps the row's other attributes; an empty "<row r=\"5\"/>"
            // is opened into "<row r=\"5\">".
            tag = xml.mid(e.begin, e.tagEnd - e.begin).remove(spans);   // spans is only a hint, now stale
            if (e.empty()) {
                tag.chop(2);
                tag = tag.trimmed() + u'>';
            }
            ++theirs;
        }
        rows += tag;
        for (auto const& [column, text] : cells)
            rows += text;
        rows += QStringLiteral("</row>");
    }

    Edits edits;
    Element const& sd = es[data];
    if (sd.empty())
        edits.append(xml, sd, rows);
    else
        edits.replace(sd.tagEnd, contentEnd(xml, sd) - sd.tagEnd, rows);
    // The range covers old cells, new cells and the old ref, so it only grows; a sheet without
    // <dimension> is not given one.
    if (int dim = find(es, u"dimension"); dim >= 0) {
        Element const& e = es[dim];
        QString ref;
        int r1, c1, r2, c2;
        QStringList parts = e.attributes.value(QLatin1String("ref")).toString().split(u':');
        if (parts.size() >= 1 && parseCellName(parts[0], r1, c1))
            b.add(r1, c1);
        if (parts.size() == 2 && parseCellName(parts[1], r2, c2))
            b.add(r2, c2);
        static QRegularExpression const refAttr(QStringLiteral("\\bref=\"[^\"]*\""));
        edits.replace(e.begin, e.tagEnd - e.begin,
                      xml.mid(e.begin, e.tagEnd - e.begin).replace(refAttr, QStringLiteral("ref=\"%1\"").arg(b.ref())));
    }
    return edits.apply(xml);
}

// styles.xml with our formats added where the workbook has no identical one (a workbook
// exported to again keeps its styles' size); xfIds gets each style's number.
QString XlsxUpdate::Impl::stylesXml()
{
    QString const& xml = part(QStringLiteral("xl/styles.xml"));
    auto es = elementsOf(xml, QStringLiteral("xl/styles.xml"));
    // The root is searched at top level and the lists as its direct children; numFmts alone may be
    // absent.
    int root = find(es, u"styleSheet", -1);
    int fonts = find(es, u"fonts", root), fills = find(es, u"fills", root), borders = find(es, u"borders", root),
        xfs = find(es, u"cellXfs", root), numFmts = find(es, u"numFmts", root);
    if (root < 0 || fonts < 0 || fills < 0 || borders < 0 || xfs < 0)
        throw ReportError(QStringLiteral("%1: the workbook's styles cannot be read").arg(path));

    // The children of one list: those stored, then those added; an identical one is reused.
    struct List {
        // Existing children verbatim; an added one takes the next index, and an identical text
        // returns the index it has.
        QStringList texts;
        QString added;
        int use(QString const& text)
        {
            // Matching is by exact text, so an existing element differing only in attribute order
            // or spacing is not reused.
            qsizetype i = texts.indexOf(text);
            if (i < 0) {
                texts << text;
                added += text;
                i = texts.size() - 1;
            }
            return int(i);
        }
    };
    auto listOf = [&](int parent) {
        List l;
        for (auto const& e : es)
            if (e.parent == parent)
                l.texts << xml.mid(e.begin, e.end - e.begin);
        return l;
    };
    List fontList = listOf(fonts), fillList = listOf(fills), borderList = listOf(borders), xfList = listOf(xfs);
    int nextFmt = 164;   // the first number of a workbook's own formats
    std::map<QString, int> fmtIds;
    for (auto const& e : es)
        if (e.name == u"numFmt") {
            int id = e.attributes.value(QLatin1String("numFmtId")).toInt();
            // The first id stored for a format code wins; nextFmt moves past the highest id seen.
            fmtIds.try_emplace(e.attributes.value(QLatin1String("formatCode")).toString(), id);
            nextFmt = std::max(nextFmt, id + 1);
        }
    QString newFmts;
    int addedFmts = 0;

    xfIds.clear();
    for (CellStyle const& s : styles) {
        int font = 0, fill = 0, border = 0, fmt = 0;
        // An unbolded, uncoloured style keeps font 0, the workbook's first font; fill and border
        // likewise stay 0 unless set.
        if (s.bold || qAlpha(s.fontColor))
            font = fontList.use(QStringLiteral("<font>") + (s.bold ? QStringLiteral("<b/>") : QString()) + QStringLiteral("<sz val=\"11\"/>") +
                                (qAlpha(s.fontColor) ? QStringLiteral("<color rgb=\"%1\"/>").arg(argb(s.fontColor)) : QString()) +
                                QStringLiteral("<name val=\"Calibri\"/><family val=\"2\"/></font>"));
        if (qAlpha(s.background))
            fill = fillList.use(QStringLiteral("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"%1\"/><bgColor indexed=\"64\"/>"
                                               "</patternFill></fill>").arg(argb(s.background)));
        if (s.border != Border::None) {
            QString style = s.border == Border::Thin ? QStringLiteral("thin") : s.border == Border::Double ? QStringLiteral("double")
                                                                                                          : QStringLiteral("thick");
            QString color = qAlpha(s.borderColor) ? QStringLiteral("<color rgb=\"%1\"/>").arg(argb(s.borderColor))
                                                  : QStringLiteral("<color auto=\"1\"/>");
            QString text = QStringLiteral("<border>");
            // All four sides get the same line style and colour.
            for (char const* side : {"left", "right", "top", "bottom"})
                text += QStringLiteral("<%1 style=\"%2\">%3</%1>").arg(QLatin1String(side), style, color);
            border = borderList.use(text + QStringLiteral("<diagonal/></border>"));
        }
        if (!s.numberFormat.isEmpty()) {
            // A format code the workbook already stores reuses its id; otherwise it takes nextFmt
            // and is written as new.
            auto [it, added] = fmtIds.try_emplace(s.numberFormat, nextFmt);
            if (added) {
                newFmts += QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>").arg(QString::number(it->second), esc(s.numberFormat));
                ++nextFmt, ++addedFmts;
            }
            fmt = it->second;
        }
        // The apply flags are set only for parts that are not 0; two styles both only bold yield
        // the same font and xf text, hence one xf index.
        QString xf = QStringLiteral("<xf numFmtId=\"%1\" fontId=\"%2\" fillId=\"%3\" borderId=\"%4\" xfId=\"0\"%5%6%7%8")
                         .arg(fmt).arg(font).arg(fill).arg(border)
                         .arg(fmt ? QStringLiteral(" applyNumberFormat=\"1\"") : QString(),
                              font ? QStringLiteral(" applyFont=\"1\"") : QString(),
                              fill ? QStringLiteral(" applyFill=\"1\"") : QString(),
                              border ? QStringLiteral(" applyBorder=\"1\"") : QString());
        xf += s.rotation ? QStringLiteral(" applyAlignment=\"1\"><alignment textRotation=\"%1\"/></xf>").arg(s.rotation)
                         : QStringLiteral("/>");
        // This index in cellXfs is what cellXml() writes as s.
        xfIds.push_back(xfList.use(xf));
    }

    Edits edits;
    auto extend = [&](int e, List const& l) {
        // A list gets edits only when something was added; its count becomes the new total of
        // children.
        if (!l.added.isEmpty())
            edits.append(xml, es[e], l.added, withCount(xml, es[e], int(l.texts.size())));
    };
    if (addedFmts) {
        if (numFmts >= 0)
            edits.append(xml, es[numFmts], newFmts, withCount(xml, es[numFmts], childCount(es, numFmts) + addedFmts));
        else
            edits.insert(es[fonts].begin, QStringLiteral("<numFmts count=\"%1\">").arg(addedFmts) + newFmts + QStringLiteral("</numFmts>"));
    }
    extend(fonts, fontList);
    extend(fills, fillList);
    extend(borders, borderList);
    extend(xfs, xfList);
    return edits.apply(xml);
}

// The workbook's sheet list, relationships and content types with the new sheets added.
void XlsxUpdate::Impl::addSheetParts(std::map<QString, QByteArray>& out)
{
    QString const& book = part(QStringLiteral("xl/workbook.xml"));
    QString const& rels = part(QStringLiteral("xl/_rels/workbook.xml.rels"));
    QString const& types = part(QStringLiteral("[Content_Types].xml"));
    auto bookEs = elementsOf(book, QStringLiteral("xl/workbook.xml"));
    auto relEs = elementsOf(rels, QStringLiteral("relationships"));
    auto typeEs = elementsOf(types, QStringLiteral("content types"));
    // <sheets> may be at any depth; Relationships and Types must be the roots.
    int sheetsEl = find(bookEs, u"sheets"), relRoot = find(relEs, u"Relationships", -1), typeRoot = find(typeEs, u"Types", -1);
    if (sheetsEl < 0 || relRoot < 0 || typeRoot < 0)
        throw ReportError(QStringLiteral("%1: the workbook's sheet list cannot be read").arg(path));

    QString relPrefix;   // the prefix the workbook gives the relationships namespace, if any
    // bookEs[0] is the workbook root; when it declares the relationships namespace under a prefix,
    // new sheets use that prefix, otherwise each declares xmlns:r itself.
    for (auto const& ns : bookEs[0].namespaces)
        if (ns.namespaceUri() == RelNs)
            relPrefix = ns.prefix().toString();
    // New sheets take ids above the highest existing sheetId, one each.
    int sheetId = 0;
    for (auto const& e : bookEs)
        if (e.name == u"sheet")
            sheetId = std::max(sheetId, e.attributes.value(QLatin1String("sheetId")).toInt());
    QStringList ids;
    for (auto const& e : relEs)
        ids << e.attributes.value(QLatin1String("Id")).toString();

    QString sheetXml, relXml, typeXml;
    int rid = 1;
    for (Sheet const& s : sheets) {
        if (!s.created)
            continue;
        // Smallest rIdN not already used, and each taken one is added to ids so the next sheet
        // skips it.
        while (ids.contains(QStringLiteral("rId%1").arg(rid)))
            ++rid;
        QString id = QStringLiteral("rId%1").arg(rid);
        ids << id;
        sheetXml += relPrefix.isEmpty()
                        ? QStringLiteral("<sheet xmlns:r=\"%1\" name=\"%2\" sheetId=\"%3\" r:id=\"%4\"/>")
                              .arg(RelNs, esc(s.name), QString::number(++sheetId), id)
                        : QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" %3:id=\"%4\"/>")
                              .arg(esc(s.name), QString::number(++sheetId), relPrefix, id);
        // mid(3) drops "xl/" to match how the constructor resolves targets:
        // "xl/worksheets/sheet4.xml" becomes "worksheets/sheet4.xml".
        relXml += QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"%3\"/>").arg(id, WorksheetType, s.part.mid(3));
        // Part names in content types start with "/".
        typeXml += QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>").arg(s.part, WorksheetContent);
    }
    // Without new sheets these three parts are left out of out.
    if (sheetXml.isEmpty())
        return;
    Edits b, r, t;
    b.append(book, bookEs[sheetsEl], sheetXml);
    r.append(rels, relEs[relRoot], relXml);
    t.append(types, typeEs[typeRoot], typeXml);
    out[QStringLiteral("xl/workbook.xml")] = b.apply(book).toUtf8();
    out[QStringLiteral("xl/_rels/workbook.xml.rels")] = r.apply(rels).toUtf8();
    out[QStringLiteral("[Content_Types].xml")] = t.apply(types).toUtf8();
}

void XlsxUpdate::close()
{
    std::map<QString, QByteArray> out;
    // Styles come first because cellXml() reads xfIds. When every style already existed, no edit
    // is made, the text equals the original and styles.xml is not rewritten.
    if (!d->styles.empty()) {
        QByteArray styles = d->stylesXml().toUtf8();
        if (styles != d->part(QStringLiteral("xl/styles.xml")).toUtf8())
            out[QStringLiteral("xl/styles.xml")] = std::move(styles);
    }
    // New sheets are built whole; an existing sheet is rewritten only when cells were written to
    // it.
    for (auto const& s : d->sheets) {
        if (s.created) {
            out[s.part] = d->newSheetXml(s).toUtf8();
        } else if (!s.cells.empty()) {
            // The sheet's part is read here, once, if the constructor did not already hold it.
            if (!d->original.count(s.part)) {
                ZipReader zip(d->path);
                auto data = zip.read(s.part);
                if (!data)
                    throw ReportError(QStringLiteral("%1 is not a readable workbook (%2)").arg(d->path, s.part));
                d->original[s.part] = QString::fromUtf8(*data);
            }
            out[s.part] = d->changedSheetXml(s).toUtf8();
        }
    }
    // Runs after the sheet loop, and only the parts collected in out go to updateZip.
    d->addSheetParts(out);
    updateZip(d->path, out);
}

} // namespace orbalt::report
