#pragma once
// Pages passed on to another sink, each one a step of the work's progress: a stop asked for
// throws db::Cancelled before the page reaches the sink (a PDF sink then removes its file).

#include "Page.h"

#include "db/Progress.h"

namespace orbalt::report {

class ProgressSink : public PageSink {
public:
    ProgressSink(PageSink& sink, db::Progress& progress) : m_sink(sink), m_progress(progress) {}

    void addPage(Page&& page) override
    {
        m_progress.step(++m_pages);
        m_sink.addPage(std::move(page));
    }
    int pages() const { return m_pages; }

private:
    PageSink& m_sink;
    db::Progress& m_progress;
    int m_pages = 0;
};

} // namespace orbalt::report
