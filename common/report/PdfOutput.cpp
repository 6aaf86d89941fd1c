/*
 * Writes pages into a PDF file, either all at once through writePdf or as they arrive through
 * PdfSink. PdfSink's own thread takes pages from a bounded queue and paints them while the caller
 * lays out the next ones. Both paths hand pages to PdfFile. PdfFile opens the file and writer on
 * the first page, changes the page layout only when the paper size changes, and keeps the first
 * failure instead of throwing. The caller and the painting thread share the queue, the closing and
 * abandon flags and the error under one mutex, with one condition variable notified on every
 * change. The file is kept only after finish(); destroying an unfinished sink cancels it.
 */
#include "PdfOutput.h"

#include "PagePainter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace orbalt::report {

namespace {

// Caps the queue: addPage blocks once this many pages wait, so memory stays bounded while painting
// is slower than layout.
constexpr std::size_t MaxWaitingPages = 8;
// Dots per inch of the writer; the PagePainter gets it as dots per millimetre, 300 / 25.4, about
// 11.8.
constexpr int Resolution = 300;

QPageLayout layoutFor(QSizeF paper)
{
    auto orientation = paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Paper is always A4 with no margins; only the orientation follows the page, wider than tall
    // meaning landscape.
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0));
}

// Paints pages in order into one file; a failure is kept and reported at the end.
class PdfFile {
public:
    PdfFile(QString const& path, QString const& title) : m_file(path), m_title(title) {}

    void add(Page const& page)
    {
        if (!m_error.isEmpty())
            return;
        if (!m_writer) {
            if (!m_file.open(QIODevice::WriteOnly)) {
                m_error = QStringLiteral("Cannot write %1: %2").arg(m_file.fileName(), m_file.errorString());
                return;
            }
            m_writer = std::make_unique<QPdfWriter>(&m_file);
            m_writer->setResolution(Resolution);
            m_writer->setTitle(m_title);
            m_writer->setCreator(QStringLiteral("Orbalt"));
            m_writer->setPageLayout(layoutFor(page.size));
            if (!m_painter.begin(m_writer.get())) {
                m_error = QStringLiteral("Cannot write %1").arg(m_file.fileName());
                return;
            }
            m_pagePainter = std::make_unique<PagePainter>(m_painter, Resolution / 25.4);
        } else {
            // Later pages get a new layout only when their size differs, and it is set before
            // newPage() so the new page takes it.
            if (page.size != m_size)
                m_writer->setPageLayout(layoutFor(page.size));
            m_writer->newPage();
        }
        m_size = page.size;
        m_pagePainter->paint(page);
    }

    QString error() const { return m_error; }

    // Empty when the file was written (or there was nothing to write).
    QString close(bool keep)
    {
        if (m_painter.isActive())
            m_painter.end();
        // Without a writer no file was opened, so there is nothing to commit or cancel; a sink
        // that got no page leaves no file.
        if (!m_writer)
            return m_error;
        // Commits only a kept file with no error; otherwise cancelWriting leaves any earlier file
        // at the path as it was.
        if (keep && m_error.isEmpty() && !m_file.commit())
            m_error = QStringLiteral("Cannot write %1: %2").arg(m_file.fileName(), m_file.errorString());
        if (!keep || !m_error.isEmpty())
            m_file.cancelWriting();
        return m_error;
    }

private:
    QSaveFile m_file;
    QString m_title;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    std::unique_ptr<PagePainter> m_pagePainter;
    QSizeF m_size;
    QString m_error;
};

// The PDF writer takes and releases two buffers of about 10 MB for every page it compresses.
// Left to the allocator's defaults, each one is mapped, faulted in and unmapped again, which
// costs a third of the time of a long report; keep them in the heap instead.
void keepLargeBuffersInHeap()
{
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    });
#endif
}

} // namespace

PdfSink::PdfSink(QString path, QString title) : m_path(std::move(path)), m_title(std::move(title))
{
    keepLargeBuffersInHeap();
    m_thread = std::thread([this] { paintAll(); });
}

PdfSink::~PdfSink()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            // Set under the lock before stop(), so the thread sees it and cancels the file instead
            // of committing it.
            m_abandon = true;
        }
        stop();
    }
}

void PdfSink::addPage(Page&& page)
{
    std::unique_lock lock(m_mutex);
    // Waits for room in the queue, but also wakes on an error so the caller throws instead of
    // waiting forever.
    m_changed.wait(lock, [this] { return m_queue.size() < MaxWaitingPages || !m_error.isEmpty(); });
    if (!m_error.isEmpty())
        throw ReportError(m_error);
    m_queue.push_back(std::move(page));
    m_changed.notify_all();
}

void PdfSink::finish()
{
    stop();
    if (!m_error.isEmpty())
        throw ReportError(m_error);
}

void PdfSink::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void PdfSink::paintAll()
{
    PdfFile file(m_path, m_title);
    for (;;) {
        Page page;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_closing || m_abandon; });
            // Abandon stops at once even with pages waiting; closing stops only after the queue is
            // drained.
            if (m_abandon || (m_queue.empty() && m_closing))
                break;
            page = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Wakes an addPage that is waiting for room in the queue.
        m_changed.notify_all();
        // Painted outside the lock so more pages can be queued meanwhile; after an error add
        // returns at once, so the remaining pages are taken and dropped.
        file.add(page);
        if (!file.error().isEmpty()) {
            std::lock_guard lock(m_mutex);
            m_error = file.error();
            m_changed.notify_all();
        }
    }
    bool abandon;
    {
        std::lock_guard lock(m_mutex);
        abandon = m_abandon;
    }
    // The close result replaces m_error; it still carries an earlier failure, since PdfFile keeps
    // its first error.
    QString error = file.close(!abandon);
    std::lock_guard lock(m_mutex);
    m_error = error;
    m_changed.notify_all();
}

void writePdf(std::vector<Page> const& pages, QString const& path, QString const& title)
{
    keepLargeBuffersInHeap();
    PdfFile file(path, title);
    for (auto const& p : pages)
        file.add(p);
    QString error = file.close(true);
    if (!error.isEmpty())
        throw ReportError(error);
}

} // namespace orbalt::report
