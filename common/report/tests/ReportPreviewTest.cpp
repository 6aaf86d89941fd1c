/*
 * Checks the modal report preview on small generated documents: page navigation and its bounds,
 * zoom scaling, landscape pages, saving a PDF, printing a page range and the page arrows for each
 * reading direction. The PDF test reads text back with the external pdftotext tool and skips
 * without it. The arrow test skips unless the Breeze icon theme is in use.
 */
#include "report/BandedReport.h"
#include "report/ui/ReportPreview.h"

#include "QtPrinters.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orbalt::report;

namespace {

// Builds n pages numbered from 1. Each page has PageSetup's paper size for the given orientation
// and one text item that names its page number, so a PDF's extracted text shows which pages it
// holds.
Document pages(int n, Orientation orientation = Orientation::Portrait)
{
    Document doc;
    PageSetup setup;
    setup.orientation = orientation;
    for (int i = 1; i <= n; ++i) {
        Page p;
        p.number = i;
        p.size = setup.paperSize();
        PageItem t;
        t.rect = QRectF(20, 20, 100, 8);
        t.text = QStringLiteral("Page body %1").arg(i);
        t.font.setFamilies(ReportContext::defaultFontFamilies());
        t.font.setPointSizeF(10);
        p.items.push_back(t);
        doc.addPage(std::move(p));
    }
    return doc;
}

QString pdfText(QString const& path)
{
    QProcess p;
    // The "-" argument makes pdftotext write to standard output, which is read back whole once it
    // exits.
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(ReportPreview, PagesAndZoom)
{
    ReportPreview preview(pages(3), QStringLiteral("Test"), Qt::RightToLeft);
    EXPECT_EQ(preview.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(preview.currentPage(), 1);
    // Width at the initial zoom, used as the baseline for the doubled-zoom check below.
    int width100 = preview.pageView()->pixmap().width();
    EXPECT_GT(width100, 0);
    preview.showPage(3);
    EXPECT_EQ(preview.currentPage(), 3);
    // Page numbers outside 1..3 are clamped: 9 goes to the last page and 0 to the first.
    preview.showPage(9);
    EXPECT_EQ(preview.currentPage(), 3);
    preview.showPage(0);
    EXPECT_EQ(preview.currentPage(), 1);
    preview.setZoom(2.0);
    // Pixel sizes are rounded from millimetres times dots per millimetre, so the doubled width may
    // be off by a pixel or two.
    EXPECT_NEAR(preview.pageView()->pixmap().width(), 2 * width100, 2);
    // A landscape page is wider than it is tall.
    ReportPreview wide(pages(1, Orientation::Landscape), QStringLiteral("Wide"), Qt::LeftToRight);
    EXPECT_GT(wide.pageView()->pixmap().width(), wide.pageView()->pixmap().height());
}

TEST(ReportPreview, SavesPdfAndPrintsRanges)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    ReportPreview preview(pages(3), QStringLiteral("Test"), Qt::LeftToRight);
    QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    ASSERT_TRUE(preview.savePdf(saved));
    QString text = pdfText(saved);
    EXPECT_TRUE(text.contains(QStringLiteral("Page body 1")) && text.contains(QStringLiteral("Page body 3")));

    // Printing goes through QPrinter; a PDF printer shows what reached the paper.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    printPages(preview.document().pages(), printer, 2, 3);
    text = pdfText(printed);
    EXPECT_FALSE(text.contains(QStringLiteral("Page body 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page body 2")) && text.contains(QStringLiteral("Page body 3")));
    // pdftotext ends each page with a form feed, so two of them mean exactly pages 2 and 3 were
    // printed.
    EXPECT_EQ(text.count(u'\f'), 2);
}

// The page arrows come from the icon theme and point the reading way: right to left, "next"
// shows the theme's leftward arrow.
TEST(ReportPreview, PageArrowsFollowTheDirection)
{
    for (auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        ReportPreview preview(pages(2), QStringLiteral("Test"), direction);
        // Checked after building the preview, because its constructor is where ui::useIconTheme
        // runs.
        if (QIcon::themeName() != QStringLiteral("breeze"))
            GTEST_SKIP() << "the Breeze icon theme is not installed";
        QHash<QString, QString> icons;
        // Actions are keyed by their visible text, which is how the expectations below find each
        // button.
        for (QAction* a : preview.findChildren<QAction*>())
            icons.insert(a->text(), a->icon().name());
        bool const rtl = direction == Qt::RightToLeft;
        EXPECT_EQ(icons.value(QStringLiteral("Next Page")), rtl ? QStringLiteral("go-previous-view-page") : QStringLiteral("go-next-view-page"));
        EXPECT_EQ(icons.value(QStringLiteral("First Page")), rtl ? QStringLiteral("go-last-view-page") : QStringLiteral("go-first-view-page"));
        EXPECT_EQ(icons.value(QStringLiteral("Print...")), QStringLiteral("document-print"));
    }
}
