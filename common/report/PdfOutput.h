#pragma once
// PDF files written directly, page by page.

#include "Page.h"
#include "ReportError.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace orbalt::report {

// Paints pages into a PDF file as they arrive. Painting runs on a thread of its own, so that
// reading data and laying out the next pages go on meanwhile; only a few pages wait at a time,
// so memory stays flat however long the report is. No page, no file.
class PdfSink : public PageSink {
public:
    explicit PdfSink(QString path, QString title = {});
    ~PdfSink() override;   // abandons an unfinished file
    PdfSink(PdfSink const&) = delete;
    PdfSink& operator=(PdfSink const&) = delete;

    void addPage(Page&& page) override;
    // Waits until every page is painted and closes the file. Throws ReportError when the file
    // cannot be written.
    void finish();

private:
    void paintAll();
    void stop();

    QString m_path, m_title;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Page> m_queue;
    bool m_closing = false;
    bool m_abandon = false;
    QString m_error;
};

// All pages into one PDF file; throws ReportError when it cannot be written.
void writePdf(std::vector<Page> const& pages, QString const& path, QString const& title = {});

} // namespace orbalt::report
