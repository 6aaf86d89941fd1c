/*
 * Reads and writes a saved report as four CR LF text files, and checks report names. save turns
 * each part into lines with lines() and writes each file whole. load reads the files back with
 * readLines and the fromLines parsers, and only the .sql file is required. save, load, exists and
 * removeFiles all pass the name through reportBase before building any path. On save, absent
 * optional parts are written as defaults; on load, a missing file other than .sql leaves its part
 * absent.
 */
#include "ReportFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace orbalt::builder {

namespace {

// The one line separator: joinLines, splitLines and the trailing break of every written file all
// use it.
QString const Crlf = QStringLiteral("\r\n");

// Joins the lines with CR LF and adds one more CR LF, so every file ends with a line break.
// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves the old file as it was.
void writeLines(QString const& path, QStringList const& lines)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw ReportFileError(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
    f.write((joinLines(lines) + Crlf).toUtf8());
    if (!f.commit())
        throw ReportFileError(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
}

// Gives nullopt only when the file cannot be opened. The trailing CR LF written by writeLines
// splits into a final empty string, which is dropped here: "a\r\nb\r\n" gives ["a","b"], and an
// empty file gives no lines.
std::optional<QStringList> readLines(QString const& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList lines = splitLines(QString::fromUtf8(f.readAll()));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Compares after trimming, so "True " counts but "true" does not.
bool isTrue(QStringList const& lines, int i)
{
    return i < lines.size() && lines[i].trimmed() == u"True";
}

QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

QString joinLines(QStringList const& lines)
{
    return lines.join(Crlf);
}

// Turns CR LF into LF before splitting, so CR LF and bare LF endings split alike: "a\r\nb\nc"
// gives three lines. A lone CR stays inside its line.
QStringList splitLines(QString text)
{
    return text.replace(Crlf, QStringLiteral("\n")).split(u'\n');
}

// Eight lines: the four labels, then the four expressions, in the order fromLines reads them back.
QStringList Summary::lines() const
{
    return QStringList(labels.begin(), labels.end()) + QStringList(expressions.begin(), expressions.end());
}

// QStringList::value gives an empty string past the end, so a short file loads with blank labels
// or expressions.
Summary Summary::fromLines(QStringList const& lines)
{
    Summary s;
    for (int i = 0; i < SummaryCount; ++i) {
        s.labels[i] = lines.value(i);
        s.expressions[i] = lines.value(SummaryCount + i);
    }
    return s;
}

// The two flags are written as True/False and landscape as 1/0; fromLines reads each in its own
// form.
QStringList ReportOptions::lines() const
{
    return {title, boolText(includeDate), boolText(gridLines), landscape ? QStringLiteral("1") : QStringLiteral("0")};
}

ReportOptions ReportOptions::fromLines(QStringList const& lines)
{
    ReportOptions o;
    o.title = lines.value(0);
    o.includeDate = isTrue(lines, 1);
    o.gridLines = isTrue(lines, 2);
    // Any nonzero integer means landscape; text that is not a number reads as 0.
    o.landscape = lines.value(3).trimmed().toInt() != 0;
    return o;
}

QString reportBase(QString const& name)
{
    // The base is taken before the checks. The separator check runs on the whole name, so "a.b/c"
    // is refused even though its base "a" is plain. ".." leaves an empty base and is refused as
    // having no name.
    QString const base = name.section(u'.', 0, 0);
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':'))
        throw ReportFileError(QStringLiteral("A report name is a file name in the report folder: \"%1\" names a folder").arg(name));
    if (base.trimmed().isEmpty())
        throw ReportFileError(QStringLiteral("A report needs a name"));
    if (base.size() > 80)
        throw ReportFileError(QStringLiteral("A report name has at most 80 characters"));
    for (QChar c : base)
        if (c.category() == QChar::Other_Control)
            throw ReportFileError(QStringLiteral("A report name cannot hold control characters"));
    return base;
}

QString ReportFolder::sqlPath(QString const& base) const
{
    return m_dir + u'/' + base + QStringLiteral(".sql");
}

// Creates the folder if needed, then writes .Tbl, .Exp, .Als and .sql in that order. An absent
// options, summary or index is written as its default, so the index becomes 0.
QString ReportFolder::save(QString const& name, SavedReport const& report) const
{
    QString const base = reportBase(name);
    if (!QDir().mkpath(m_dir))
        throw ReportFileError(QStringLiteral("Cannot make the report folder %1").arg(m_dir));
    QString const stem = m_dir + u'/' + base;
    ReportOptions const options = report.options.value_or(ReportOptions{});
    Summary const summary = report.summary.value_or(Summary{});
    writeLines(stem + QStringLiteral(".Tbl"), options.lines());
    writeLines(stem + QStringLiteral(".Exp"), summary.lines());
    writeLines(stem + QStringLiteral(".Als"), {QString::number(report.databaseIndex.value_or(0))});
    // The SQL as typed; its own line breaks become CR LF like every other line.
    writeLines(stem + QStringLiteral(".sql"), splitLines(report.sql));
    return base;
}

SavedReport ReportFolder::load(QString const& name) const
{
    QString const base = reportBase(name);
    QString const stem = m_dir + u'/' + base;
    auto sql = readLines(stem + QStringLiteral(".sql"));
    if (!sql)
        throw ReportFileError(QStringLiteral("Cannot read the report %1").arg(sqlPath(base)));
    SavedReport r;
    // Lines are rejoined with LF, so CR LF on disk comes back as LF in the text.
    r.sql = sql->join(u'\n');
    if (auto tbl = readLines(stem + QStringLiteral(".Tbl")))
        r.options = ReportOptions::fromLines(*tbl);
    if (auto exp = readLines(stem + QStringLiteral(".Exp")))
        r.summary = Summary::fromLines(*exp);
    if (auto als = readLines(stem + QStringLiteral(".Als"))) {
        bool ok = false;
        // An index that does not parse, or is negative, leaves databaseIndex absent, just as a
        // missing .Als file does.
        int i = als->value(0).trimmed().toInt(&ok);
        if (ok && i >= 0)
            r.databaseIndex = i;
    }
    return r;
}

bool ReportFolder::exists(QString const& name) const
{
    return QFile::exists(sqlPath(reportBase(name)));
}

QStringList ReportFolder::reports() const
{
    QStringList out;
    QDir dir(m_dir);
    for (QString const& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files | QDir::Hidden, QDir::Name))
        out << f.section(u'.', 0, 0);
    out.removeDuplicates();
    return out;
}

int ReportFolder::removeFiles(QString const& name) const
{
    QString const base = reportBase(name);
    QDir dir(m_dir);
    int removed = 0;
    // Exactly base.<anything>: "Sales.sql" goes, "Sales2.sql" stays.
    for (QString const& f : dir.entryList(QDir::Files | QDir::Hidden))
        if (f.section(u'.', 0, 0) == base && dir.remove(f))
            ++removed;
    return removed;
}

} // namespace orbalt::builder
