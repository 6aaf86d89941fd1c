/*
 * Draws the open year's figures as two stacked charts: monthly revenue and expense bars with a
 * result line, and the cash balance at each month's end. refresh reads the figures into m_figures,
 * and draw rebuilds both charts from them. draw also runs on construction and on every language
 * change, to relabel the menu and mirror the month order. The menu, also offered on a right click
 * over either chart, refreshes the charts or saves both as a PNG or a one-page PDF. Saving goes
 * through a save file that is committed only on success.
 */
#include "YearChart.h"

#include "db/EngineError.h"
#include "db/Notifier.h"
#include "i18n/Language.h"
#include "store/ActiveContext.h"
#include "ui/GuiNotifier.h"
#include "ui/Localized.h"
#include "ui/ThemeIcons.h"

#include <QBarCategoryAxis>
#include <algorithm>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace orbalt::accounts {

namespace {

QChartView* chartView(QWidget* parent)
{
    // The view is transparent so the window shows around the chart; the chart's own backdrop is
    // set in freshChart.
    auto* view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(320, 160);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    return view;
}

// A new, empty chart in the view. Each drawing starts afresh: axes removed from a chart linger
// on the screen until the event loop deletes their items.
QChart* freshChart(QChartView* view)
{
    QChart* old = view->chart();
    auto* chart = new QChart;
    // Alpha 230 of 255: white that lets a little of the window through.
    chart->setBackgroundBrush(QColor(255, 255, 255, 230));
    chart->setAnimationOptions(QChart::NoAnimation);
    // Axis values are drawn as plain digits in every language; only month names are localized, in
    // draw.
    chart->setLocalizeNumbers(false);
    view->setChart(chart);
    // setChart releases the previous chart to the caller, so it is deleted here, and only after
    // the view holds the new one.
    delete old;
    return chart;
}

// The amounts' axis on the reading side: the right in Arabic.
void addAxes(QChart* chart, QStringList const& months, bool rtl)
{
    // Both axes are added to the chart before any series is attached, because attachAxis needs an
    // axis already in the same chart.
    auto* x = new QBarCategoryAxis;
    x->append(months);

    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setTickCount(4);   // readable in a low chart
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, rtl ? Qt::AlignRight : Qt::AlignLeft);
    // Every series already in the chart gets both axes, so addAxes must run after the series are
    // added, as draw does.
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    // Runs after attaching, so it rounds a range that already covers the series' values to round
    // tick steps.
    y->applyNiceNumbers();
}

} // namespace

YearChart::YearChart(store::ActiveBooks& books, db::Notifier& notifier, QWidget* parent)
    : QWidget(parent), m_books(books), m_notifier(notifier)
{
    setObjectName(QStringLiteral("YearChart"));
    m_resultView = chartView(this);
    m_cashView = chartView(this);
    m_resultView->setObjectName(QStringLiteral("ResultChart"));
    m_cashView->setObjectName(QStringLiteral("CashChart"));

    auto* menu = new QMenu(this);
    // The actions start without text; draw sets it, and sets it again on each language change.
    m_refresh = menu->addAction(QString(), this, &YearChart::refresh);
    menu->addSeparator();
    m_savePng = menu->addAction(QString(), this, [this] { saveAs(false); });
    m_savePdf = menu->addAction(QString(), this, [this] { saveAs(true); });
    m_menuButton = new QToolButton(this);
    m_menuButton->setMenu(menu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setIcon(ui::themeIcon(QStringLiteral("application-menu"), Qt::LeftToRight));
    // When the theme has no such icon, a text glyph stands in.
    if (m_menuButton->icon().isNull())
        m_menuButton->setText(QStringLiteral("☰"));
    // The same menu on a right click anywhere over the charts.
    for (QWidget* w : {static_cast<QWidget*>(m_resultView), static_cast<QWidget*>(m_cashView)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // at is in the chart view's coordinates and is mapped to the screen for the popup.
        connect(w, &QWidget::customContextMenuRequested, this,
                [menu, w](QPoint const& at) { menu->exec(w->mapToGlobal(at)); });
    }

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(m_menuButton);
    // One above the other, each as wide as the window: twelve month names need the width.
    auto* charts = new QVBoxLayout;
    charts->addWidget(m_resultView, 1);
    charts->addWidget(m_cashView, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 12);
    layout->addLayout(top);
    layout->addLayout(charts, 1);
    // Draws empty charts, since m_figures stays default until refresh runs.
    draw();
}

QChart* YearChart::resultChart() const
{
    return m_resultView->chart();
}

QChart* YearChart::cashChart() const
{
    return m_cashView->chart();
}

void YearChart::refresh()
{
    // Cleared first, so the charts draw empty when there is no year, when the year is not a
    // number, or when reading fails.
    m_figures = {};
    if (m_books.hasYear()) {
        bool ok = false;
        // ActiveYear is text. For example "2004" reads from 2004-01-01, while a non-numeric value
        // leaves ok false and nothing is read.
        int year = m_books.context().ActiveYear.toInt(&ok);
        try {
            if (ok)
                m_figures = reports::computeYearFigures(m_books.AccDB(), QDate(year, 1, 1));
        } catch (db::EngineError const& e) {
            ui::reportEngineError(m_notifier, e);
        }
    }
    draw();
}

void YearChart::changeEvent(QEvent* event)
{
    // A language switch rebuilds both charts, so titles, month names and the side of the amounts
    // axis follow it.
    if (event->type() == QEvent::LanguageChange)
        draw();
    QWidget::changeEvent(event);
}

void YearChart::draw()
{
    bool const rtl = i18n::isArabic();
    setLayoutDirection(ui::directionOf(i18n::currentLanguage()));
    m_refresh->setText(tr("Refresh"));
    m_savePng->setText(tr("Save Chart as Picture..."));
    m_savePdf->setText(tr("Save Chart as PDF..."));
    m_menuButton->setToolTip(tr("Chart"));

    // Month names come from these fixed locales, not from the system's.
    QLocale const locale = rtl ? QLocale(QLocale::Arabic, QLocale::Egypt) : QLocale(QLocale::English);
    // Months run in the reading order: in Arabic the first month is at the right.
    std::vector<reports::MonthFigures> months(m_figures.months);
    // January to December becomes December to January from left to right, which puts January at
    // the right edge.
    if (rtl)
        std::reverse(months.begin(), months.end());
    QStringList names;
    for (auto const& m : months)
        names << locale.monthName(m.month.month(), QLocale::ShortFormat);

    QChart* result = freshChart(m_resultView);
    result->setTitle(tr("Revenue, Expenses and Result by Month"));
    auto* revenue = new QBarSet(tr("Revenue"));
    auto* expenses = new QBarSet(tr("Expenses"));
    revenue->setColor(QColor(0x2e, 0x8b, 0x57));
    expenses->setColor(QColor(0xc0, 0x39, 0x2b));
    auto* line = new QLineSeries;
    line->setName(tr("Result"));
    line->setPen(QPen(QColor(0x1f, 0x4e, 0x79), 2.5));
    line->setPointsVisible(true);
    for (int i = 0; i < int(months.size()); ++i) {
        auto const& m = months[i];
        *revenue << m.revenue.toDouble();
        *expenses << m.expenses.toDouble();
        // The line's x is the bar index, 0 to n-1, which lines it up with the category axis
        // positions of the bars.
        line->append(i, m.result().toDouble());
    }
    auto* bars = new QBarSeries;
    bars->append(revenue);
    bars->append(expenses);
    result->addSeries(bars);
    result->addSeries(line);
    addAxes(result, names, rtl);

    QChart* cash = freshChart(m_cashView);
    // The hint line is added only when there are months but no cash account; an empty year gets
    // the plain title.
    cash->setTitle(m_figures.cashAccounts > 0 || m_figures.months.empty()
                       ? tr("Cash Balance at Month End")
                       : tr("Cash Balance at Month End") + u'\n' + tr("No cash or bank account in the vouchers yet"));
    auto* balance = new QLineSeries;
    balance->setName(tr("Cash"));
    balance->setPen(QPen(QColor(0xb9, 0x77, 0x0e), 2.5));
    balance->setPointsVisible(true);
    for (int i = 0; i < int(months.size()); ++i)
        balance->append(i, months[i].cash.toDouble());
    cash->addSeries(balance);
    addAxes(cash, names, rtl);
    result->legend()->setAlignment(Qt::AlignBottom);
    cash->legend()->hide();   // one line, named by the title
}

bool YearChart::saveImage(QString const& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // grab renders this whole widget, so both charts and the menu button end up in the picture.
    QImage image = grab().toImage();
    if (!image.save(&file, "PNG")) {
        // cancelWriting discards the temporary file, so nothing is left at the path.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool YearChart::savePdf(QString const& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setTitle(tr("Revenue, Expenses and Result by Month"));
        QPainter p;
        if (!p.begin(&pdf)) {
            file.cancelWriting();
            return false;
        }
        // One above the other, as on the screen.
        QRectF page = p.viewport();
        // The gap is 3% of the page height, and the result chart takes 60% of the rest. On a page
        // 1000 units high that gives a gap of 30, a top chart of 582 and a cash chart of 388.
        double gap = page.height() * 0.03, high = (page.height() - gap) * 0.6;
        m_resultView->render(&p, QRectF(page.left(), page.top(), page.width(), high));
        m_cashView->render(&p, QRectF(page.left(), page.top() + high + gap, page.width(), page.height() - high - gap));
        p.end();
    }
    return file.commit();
}

void YearChart::saveAs(bool pdf)
{
    QString path = QFileDialog::getSaveFileName(this, pdf ? tr("Save Chart as PDF...") : tr("Save Chart as Picture..."),
                                                pdf ? QStringLiteral("year.pdf") : QStringLiteral("year.png"),
                                                pdf ? tr("PDF files (*.pdf)") : tr("PNG pictures (*.png)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The success message shows the absolute native path; the error shows the path as it was
    // given.
    if (pdf ? savePdf(path) : saveImage(path))
        m_notifier.inform(tr("The chart was saved in %1").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
    else
        m_notifier.error(tr("The chart could not be saved in %1").arg(QDir::toNativeSeparators(path)));
}

} // namespace orbalt::accounts
