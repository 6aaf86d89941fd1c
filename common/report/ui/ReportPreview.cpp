/*
 * Shows a laid-out report Document one page at a time in a modal dialog, and prints it or saves it
 * as PDF. PagePainter draws each page, either onto a zoomed image shown in a scrolling label or
 * onto a QPrinter through printPages. Page sizes are millimetres, turned into device pixels by
 * dots per millimetre taken from the logical DPI. m_page and m_zoom hold the page shown and its
 * scale; showPage, setZoom and fitWidth change them and redraw through render, while
 * updateControls keeps the page box and arrows in step.
 */
#include "ReportPreview.h"

#include "report/PagePainter.h"
#include "report/PdfOutput.h"
#include "ui/ThemeIcons.h"

#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbalt::report {

// Prints fromPage through toPage, one-based and inclusive. Zero or less means from the first page
// or to the last, and toPage is cut to the page count. With 3 pages, (2, 3) prints two pages, (0,
// 0) prints all three, and (5, 0) prints nothing because 5 > 3.
void printPages(std::vector<Page> const& pages, QPrinter& printer, int fromPage, int toPage)
{
    int first = fromPage > 0 ? fromPage : 1;
    int last = toPage > 0 ? qMin<int>(toPage, int(pages.size())) : int(pages.size());
    // Also returns on an empty document (first 1, last 0), before any page is indexed.
    if (first > last)
        return;
    // Every page goes on A4; only the orientation follows the page, landscape when it is wider
    // than tall.
    auto layoutOf = [](Page const& p) {
        return QPageLayout(QPageSize(QPageSize::A4),
                           p.size.width() > p.size.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
    };
    // Positions are from the paper's corner; the printer's own margins are the pages' business.
    printer.setFullPage(true);
    // The first page's layout is set before the painter begins. Later pages set theirs before
    // newPage so the new sheet takes it.
    printer.setPageLayout(layoutOf(pages[first - 1]));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QObject::tr("The printer cannot be used"));
    PagePainter pp(painter, printer.logicalDpiX() / 25.4);
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            printer.setPageLayout(layoutOf(pages[i - 1]));
            printer.newPage();
        }
        pp.paint(pages[i - 1]);
    }
    painter.end();
}

ReportPreview::ReportPreview(Document document, QString const& title, Qt::LayoutDirection direction, QWidget* parent)
    : QDialog(parent), m_document(std::move(document)), m_title(title)
{
    setWindowTitle(title);
    setLayoutDirection(direction);
    setModal(true);
    resize(1000, 760);

    auto* bar = new QToolBar(this);
    m_first = bar->addAction(tr("First Page"), this, [this] { showPage(1); });
    m_prior = bar->addAction(tr("Previous Page"), this, [this] { showPage(m_page - 1); });
    m_pageBox = new QSpinBox(this);
    // At least 1, so the range stays valid on an empty document.
    m_pageBox->setRange(1, qMax(1, m_document.pageCount()));
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(this);
    bar->addWidget(m_pageCount);
    m_next = bar->addAction(tr("Next Page"), this, [this] { showPage(m_page + 1); });
    m_last = bar->addAction(tr("Last Page"), this, [this] { showPage(m_document.pageCount()); });
    bar->addSeparator();
    m_zoomBox = new QComboBox(this);
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    m_zoomBox->addItem(tr("Page Width"), 0.0);
    // Index 2 is 100%. It is set before the signal is connected, so it triggers no redraw.
    m_zoomBox->setCurrentIndex(2);
    bar->addWidget(m_zoomBox);
    bar->addSeparator();
    QAction* print = bar->addAction(tr("Print..."), this, &ReportPreview::print);
    QAction* save = bar->addAction(tr("Save as PDF..."), this, &ReportPreview::savePdfAs);
    QAction* close = bar->addAction(tr("Close"), this, &QDialog::accept);
    // Theme icons; the page arrows show only theirs (their text is the hint), the rest keep their text.
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    std::pair<QAction*, char const*> const icons[] = {
        {m_first, "go-first-view-page"}, {m_prior, "go-previous-view-page"}, {m_next, "go-next-view-page"},
        {m_last, "go-last-view-page"},   {print, "document-print"},          {save, "document-save-as"},
        {close, "window-close"}};
    ui::useIconTheme();
    for (auto [action, name] : icons) {
        QIcon icon = ui::themeIcon(QString::fromLatin1(name), direction);
        action->setIcon(icon);
        // Only when the theme has the icon: a missing icon leaves the arrow's text showing, so the
        // button is not blank.
        if (!icon.isNull() && (action == m_first || action == m_prior || action == m_next || action == m_last))
            if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }

    m_view = new QLabel;
    m_view->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll);

    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int p) { showPage(p); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this] {
        double z = m_zoomBox->currentData().toDouble();
        if (z > 0)
            setZoom(z);
        else
            fitWidth();
    });
    render();
    updateControls();
}

void ReportPreview::showPage(int page)
{
    // Clamps into 1..pageCount, or to 1 when there are no pages; 9 on a 3-page document shows page
    // 3.
    page = qBound(1, page, qMax(1, m_document.pageCount()));
    // Skips the redraw when that page is already shown; a null pixmap means nothing has been drawn
    // yet.
    if (page == m_page && !m_view->pixmap().isNull())
        return;
    m_page = page;
    render();
    updateControls();
}

void ReportPreview::setZoom(double zoom)
{
    m_zoom = qBound(0.1, zoom, 8.0);
    render();
}

void ReportPreview::fitWidth()
{
    if (m_document.isEmpty())
        return;
    // Paper width in screen pixels at 100%; for 210 mm at 96 DPI that is about 793.7.
    double paperPx = m_document.pages()[m_page - 1].size.width() * logicalDpiX() / 25.4;
    // 24 pixels are kept free beside the page. If the viewport is no wider than that, the zoom
    // falls back to 1.0.
    double available = m_scroll->viewport()->width() - 24;
    setZoom(available > 0 ? available / paperPx : 1.0);
}

void ReportPreview::render()
{
    if (m_document.isEmpty()) {
        m_view->clear();
        return;
    }
    Page const& page = m_document.pages()[m_page - 1];
    double dpmm = m_zoom * logicalDpiX() / 25.4;
    // At zoom 1 and 96 DPI, dpmm is about 3.78, so a 210 mm page becomes an image 794 pixels wide.
    QImage image(qRound(page.size.width() * dpmm), qRound(page.size.height() * dpmm), QImage::Format_RGB32);
    // The image records the resolution it is drawn at, dpmm times 1000 dots per metre.
    image.setDotsPerMeterX(qRound(dpmm * 1000));
    image.setDotsPerMeterY(qRound(dpmm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    PagePainter(painter, dpmm).paint(page);
    painter.end();
    m_view->setPixmap(QPixmap::fromImage(image));
}

void ReportPreview::updateControls()
{
    int n = m_document.pageCount();
    // Signals are blocked so that setting the value does not run the valueChanged handler and
    // re-enter showPage.
    m_pageBox->blockSignals(true);
    m_pageBox->setValue(m_page);
    m_pageBox->blockSignals(false);
    m_pageCount->setText(tr(" of %1").arg(n));
    m_first->setEnabled(m_page > 1);
    m_prior->setEnabled(m_page > 1);
    // With no pages n is 0, so Next and Last stay disabled.
    m_next->setEnabled(m_page < n);
    m_last->setEnabled(m_page < n);
}

void ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_document.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Zero for both tells printPages to print every page, which is the case when all pages were
    // chosen.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_page;
    }
    try {
        printPages(m_document.pages(), printer, from, to);
    } catch (ReportError const& e) {
        QMessageBox::warning(this, m_title, e.message());
    }
}

bool ReportPreview::savePdf(QString const& path)
{
    try {
        writePdf(m_document.pages(), path, m_title);
        return true;
    } catch (ReportError const& e) {
        QMessageBox::warning(this, m_title, e.message());
        // The user sees the error here; false tells callers that writePdf failed.
        return false;
    }
}

void ReportPreview::savePdfAs()
{
    QString path = QFileDialog::getSaveFileName(this, tr("Save as PDF"), m_title + QStringLiteral(".pdf"),
                                                tr("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    savePdf(path);
}

void previewModal(Document document, QString const& title, Qt::LayoutDirection direction, QWidget* parent)
{
    if (document.isEmpty())
        return;
    ReportPreview preview(std::move(document), title, direction, parent);
    preview.exec();
}

} // namespace orbalt::report
