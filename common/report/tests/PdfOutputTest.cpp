/*
 * Tests PdfSink by rendering LinesReport into PDFs in a temporary directory and reading them back
 * with pdftotext, skipping when that tool is absent. Page counts come from form feeds, and
 * horizontal positions come from word boxes in millimetres. Both directions are checked. Other
 * cases check that an empty or abandoned sink leaves the path as it was and that an unwritable
 * path throws ReportError.
 */
#include "report/BandedReport.h"
#include "report/PdfOutput.h"

#include "QtPrinters.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orbalt::report;

namespace {

// One detail line per text, with an Arabic and an English header.
class LinesReport : public BandedReport {
public:
    LinesReport(QStringList lines, Qt::LayoutDirection dir) : m_lines(std::move(lines))
    {
        context().direction = dir;
        pageHeader = Band(10);
        pageHeader.addText(QStringLiteral("t"), QRectF(0, 0, 120, 8),
                           dir == Qt::RightToLeft ? QStringLiteral("ميزان المراجعة العام") : QStringLiteral("General Trial Balance"))
            .size(12);
        detail = Band(5);
        detail.addText(QStringLiteral("line"), QRectF(0, 0, 120, 5));
        detail.addText(QStringLiteral("n"), QRectF(150, 0, 40, 5), {}, Qt::AlignRight).numeric();
        detail.beforePrint = [this](Band& b, PrintEvent&) {
            b.setText(u"line", m_lines[m_at]);
            b.setText(u"n", QStringLiteral("%1.500").arg(m_at));
        };
    }

protected:
    void beforeRender() override { m_at = -1; }
    bool nextRecord() override { return ++m_at < m_lines.size(); }

private:
    QStringList m_lines;
    int m_at = -1;
};

QString pdfText(QString const& path)
{
    QProcess p;
    // "-" sends the extracted text to standard output; -layout keeps the texts in their positions
    // on the page.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished();
    // Shaped Arabic comes back as presentation forms, with direction marks around runs.
    QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    // Removes the left-to-right and right-to-left marks, the embedding and override characters,
    // and the isolates, so the Arabic compares equal to the source strings.
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    return text;
}

bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

} // namespace

TEST(PdfOutput, WritesEveryPageWithItsTextsInBothLanguages)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    struct Case {
        Qt::LayoutDirection dir;
        QString heading, line;
    };
    for (auto const& c : {Case{Qt::LeftToRight, QStringLiteral("General Trial Balance"), QStringLiteral("Cash sales")},
                          Case{Qt::RightToLeft, QStringLiteral("ميزان المراجعة العام"), QStringLiteral("مبيعات نقدية")}}) {
        QStringList lines;
        // 120 lines of 5 mm do not fit on one page, so at least two pages are expected.
        for (int i = 0; i < 120; ++i)
            lines << c.line + QStringLiteral(" %1").arg(i);
        LinesReport r(lines, c.dir);
        QString path = dir.filePath(QStringLiteral("out%1.pdf").arg(int(c.dir)));
        PdfSink sink(path, QStringLiteral("Test"));
        int pages = r.render(sink);
        sink.finish();
        ASSERT_GT(pages, 1);
        QString text = pdfText(path);
        // pdftotext ends each page with a form feed, so the count equals the pages rendered.
        EXPECT_EQ(text.count(u'\f'), pages);
        EXPECT_TRUE(text.contains(c.heading)) << text.left(400).toStdString();
        // The number of the last of the 120 lines proves the later pages were written.
        EXPECT_TRUE(text.contains(QStringLiteral("119.500")));
        EXPECT_TRUE(text.contains(c.line)) << text.left(400).toStdString();
    }
}

// Only the horizontal extent is kept, in millimetres.
struct Word {
    double left, right;     // millimetres
    QString text;
};

// The words on the line of the first page that holds `anchor`, as pdftotext -bbox places them
// (it splits shaped Arabic into single letters).
std::vector<Word> lineWith(QString const& path, QString const& anchor)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), path, QStringLiteral("-")});
    p.waitForFinished();
    QString html = QString::fromUtf8(p.readAllStandardOutput());
    QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    std::vector<std::pair<double, Word>> all;
    double y = -1;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        auto m = it.next();
        // pdftotext gives coordinates in points; × 25.4 / 72 converts them to millimetres (72 pt
        // is 25.4 mm). The top stays in points.
        Word w{m.captured(1).toDouble() * 25.4 / 72, m.captured(3).toDouble() * 25.4 / 72, m.captured(4)};
        all.emplace_back(m.captured(2).toDouble(), w);
        // The anchor's first occurrence fixes the row; then every word whose top is within 2
        // points of it is collected.
        if (w.text == anchor && y < 0)
            y = m.captured(2).toDouble();
    }
    std::vector<Word> out;
    for (auto const& [top, w] : all)
        if (qAbs(top - y) < 2)
            out.push_back(w);
    return out;
}

TEST(PdfOutput, TextsSitAtTheirEdgeInBothDirections)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    // The line's box is 0..120 mm of the band, aligned to its start; the number's box is
    // 150..190 mm, aligned right. Portrait: the band runs from 10 to 200 mm.
    for (auto dir_ : {Qt::LeftToRight, Qt::RightToLeft}) {
        bool rtl = dir_ == Qt::RightToLeft;
        LinesReport r({rtl ? QStringLiteral("نقدية") : QStringLiteral("Cash")}, dir_);
        QString path = dir.filePath(QStringLiteral("edge%1.pdf").arg(int(dir_)));
        PdfSink sink(path);
        r.render(sink);
        sink.finish();
        // "0.500" is the number of the single line, since m_at is 0.
        auto words = lineWith(path, QStringLiteral("0.500"));
        ASSERT_GE(words.size(), 2u);
        double textLeft = 1e9, textRight = 0, numberRight = 0;
        for (auto const& w : words) {
            if (w.text == u"0.500") {
                numberRight = w.right;
            } else {
                textLeft = qMin(textLeft, w.left);
                textRight = qMax(textRight, w.right);
            }
        }
        // The text box 0..120 becomes 80..200 mm on the page once mirrored, and it starts at 200.
        // The number box 150..190 becomes 10..50 and stays right-aligned, ending at 50.
        if (rtl) {
            EXPECT_NEAR(textRight, 200, 1.5);     // starts at the right edge of the mirrored box
            EXPECT_NEAR(numberRight, 50, 1.5);    // number column mirrored, still right-aligned
        } else {
            EXPECT_NEAR(textLeft, 10, 1.5);
            EXPECT_NEAR(numberRight, 200, 1.5);
        }
    }
}

TEST(PdfOutput, NoPagesNoFileAndFailuresKeepTheOldFile)
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("none.pdf"));
    {
        PdfSink sink(path);
        // Finishing without any pages writes no file.
        sink.finish();
    }
    EXPECT_FALSE(QFile::exists(path));

    // Abandoned half-way (the report failed): whatever was at the path stays as it was.
    QString kept = dir.filePath(QStringLiteral("kept.pdf"));
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    {
        // The sink goes out of scope without finish(), so the existing file must keep its bytes.
        PdfSink sink(kept);
        LinesReport r({QStringLiteral("a"), QStringLiteral("b")}, Qt::LeftToRight);
        r.render(sink);
    }
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old contents"));

    // The parent folders do not exist; the failure must come out as ReportError from either render
    // or finish.
    PdfSink bad(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
    LinesReport r({QStringLiteral("a")}, Qt::LeftToRight);
    EXPECT_THROW({ r.render(bad); bad.finish(); }, ReportError);
}
