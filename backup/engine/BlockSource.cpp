#include "BlockSource.h"

#include "ArchiveFormat.h"
#include "SqliteSnapshot.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

namespace orbalt::backup {

namespace {

void compressBatch(BlockBatch& batch, int level)
{
    for (int i = 0; i < batch.count; ++i)
        if (!batch.blocks[i].error)
            compressBlock(batch.blocks[i], level);
}

} // namespace

class CompressPool {
public:
    CompressPool(int threads, int level) : m_level(level)
    {
        for (int i = 0; i < threads; ++i)
            m_workers.emplace_back([this] { run(); });
    }
    ~CompressPool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_work.notify_all();
        for (auto& t : m_workers)
            t.join();
    }
    void submit(BlockBatch* b)
    {
        {
            std::lock_guard lock(m_mutex);
            m_todo.push_back(b);
        }
        m_work.notify_one();
    }
    void wait(BlockBatch* b)
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return m_finished.count(b) != 0; });
        m_finished.erase(b);
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_work.wait(lock, [&] { return m_quit || !m_todo.empty(); });
            if (m_todo.empty())
                return;
            BlockBatch* b = m_todo.front();
            m_todo.pop_front();
            lock.unlock();
            compressBatch(*b, m_level);
            lock.lock();
            m_finished.insert(b);
            m_done.notify_all();
        }
    }

    int m_level;
    std::mutex m_mutex;
    std::condition_variable m_work, m_done;
    std::deque<BlockBatch*> m_todo;
    std::set<BlockBatch*> m_finished;
    bool m_quit = false;
    std::vector<std::thread> m_workers;
};

namespace {

ssize_t readFull(int fd, uint8_t* buf, size_t n)
{
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += size_t(r);
    }
    return ssize_t(got);
}

} // namespace

BlockSource::BlockSource(std::vector<SourceEntry> entries, int zlibLevel, int threads)
    : m_entries(std::move(entries)), m_level(zlibLevel), m_window(threads > 1 ? size_t(2 * threads + 2) : 1)
{
    if (threads > 1)
        m_pool = std::make_unique<CompressPool>(threads, zlibLevel);
}

BlockSource::~BlockSource()
{
    m_pool.reset();   // finishes what it was given before the batches go
    closeFile();
}

void BlockSource::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void BlockSource::fill()
{
    while (m_queue.size() < m_window && !m_stopped && (m_fd >= 0 || m_nextToOpen < m_entries.size()))
        readOne();
}

void BlockSource::readOne()
{
    if (m_fd < 0) {
        openNext();
        return;
    }
    auto batch = takeBatch();
    ssize_t n = readFull(m_fd, batch->input.data(), batch->input.size());
    if (n == 0) {
        m_spare.push_back(std::move(batch));
        closeFile();
        return;
    }
    if (n < 0) {
        batch->count = 1;
        batch->blocks[0].error = 1;
        m_stopped = true;
        closeFile();
        m_queue.push_back({std::move(batch), {}, false});
        return;
    }
    for (ssize_t at = 0; at < n; at += format::kChunkSize) {
        Block& b = batch->blocks[size_t(batch->count++)];
        b.in = batch->input.data() + at;
        b.inLength = int(std::min<ssize_t>(format::kChunkSize, n - at));
    }
    bool const pending = m_pool != nullptr;
    if (pending)
        m_pool->submit(batch.get());
    else
        compressBatch(*batch, m_level);
    m_queue.push_back({std::move(batch), {}, pending});
}

void BlockSource::openNext()
{
    SourceEntry const& entry = m_entries[m_nextToOpen];
    EntryHead head;
    head.index = m_nextToOpen++;
    int fd = ::open(entry.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT) {
            head.exists = true;
            head.error = 1;
            head.errorDetail = std::strerror(errno);
        }
    } else if (fstat(fd, &head.st) != 0 || !S_ISREG(head.st.st_mode)) {
        ::close(fd);   // replaced by something that is not a file: as good as gone
    } else {
        head.exists = true;
        head.dosStamp = format::dosStampFromTime(head.st.st_mtim.tv_sec);
        if (entry.sqlite) {
            ::close(fd);
            fd = snapshotSqliteDatabase(entry.path, head.errorDetail);
            if (fd < 0)
                head.error = 1;
        }
        if (fd >= 0)
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        m_fd = fd;
    }
    if (head.error)
        m_stopped = true;
    m_queue.push_back({nullptr, std::move(head), false});
}

void BlockSource::waitFront()
{
    Item& front = m_queue.front();
    if (front.pending) {
        m_pool->wait(front.batch.get());
        front.pending = false;
    }
}

EntryHead const* BlockSource::nextEntry()
{
    for (;;) {
        fill();
        if (m_queue.empty())
            return nullptr;
        if (!m_queue.front().batch) {
            m_current = std::move(m_queue.front().head);
            m_queue.pop_front();
            return &m_current;
        }
        waitFront();   // blocks the writer left behind
        dropFront();
    }
}

Block* BlockSource::peekBlock()
{
    fill();
    if (m_queue.empty() || !m_queue.front().batch)
        return nullptr;
    waitFront();
    return &m_queue.front().batch->blocks[size_t(m_cursor)];
}

void BlockSource::popBlock()
{
    if (++m_cursor == m_queue.front().batch->count)
        dropFront();
}

void BlockSource::dropFront()
{
    m_spare.push_back(std::move(m_queue.front().batch));
    m_queue.pop_front();
    m_cursor = 0;
}

std::unique_ptr<BlockBatch> BlockSource::takeBatch()
{
    if (m_spare.empty())
        return std::make_unique<BlockBatch>();
    auto batch = std::move(m_spare.back());
    m_spare.pop_back();
    batch->count = 0;
    for (Block& b : batch->blocks)
        b.error = 0;
    return batch;
}

} // namespace orbalt::backup
