/*
 * Produces the archive's blocks in entry order from one queue of items, each either an entry head
 * made by openNext or a batch of up to eight chunks read by readStep. Without threads, front()
 * calls readStep itself and batches are compressed inline. With threads, readAhead calls readStep
 * within the window, compressing threads take pending batches from m_todo, and the writer waits in
 * front() until the first item is compressed. Shared fields live under m_mutex, and m_space,
 * m_work and m_ready wake the reader, the compressors and the writer. Used batches go to m_spare
 * for reuse.
 */
#include "BlockSource.h"

#include "ArchiveFormat.h"
#include "FileList.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orbalt::backup {

namespace {

void compressBatch(BlockBatch& batch, int level)
{
    // Blocks that already carry an error, such as the read-failure block, are left uncompressed.
    for (int i = 0; i < batch.count; ++i)
        if (!batch.blocks[i].error)
            compressBlock(batch.blocks[i], level);
}

// Entry heads waiting in the queue besides the batches (many empty files).
constexpr size_t kMaxItems = 1024;

} // namespace

// With 4 threads the window is 64 batches of 8 × 16384-byte chunks read ahead; without threads it
// is 1 and no thread starts.
BlockSource::BlockSource(std::vector<SourceEntry> entries, int zlibLevel, int threads, OwnVolumes* ownVolumes)
    : m_entries(std::move(entries)), m_ownVolumes(ownVolumes), m_level(zlibLevel), m_threaded(threads > 1),
      m_window(threads > 1 ? size_t(16 * threads) : 1)
{
    if (!m_threaded)
        return;
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { compressAhead(); });
    m_threads.emplace_back([this] { readAhead(); });
}

BlockSource::~BlockSource()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so no waiter misses it between checking its predicate and sleeping.
        m_quit = true;
    }
    m_space.notify_all();
    m_work.notify_all();
    for (auto& t : m_threads)
        t.join();
    // Only after joining, since the reading thread may still own m_fd or m_snapshot until then.
    closeFile();
}

void BlockSource::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_snapshot.reset();
}

ssize_t BlockSource::readFull(uint8_t* buffer, size_t length)
{
    if (m_snapshot)
        return m_snapshot->read(buffer, length);
    size_t got = 0;
    while (got < length) {
        // Loops until length bytes or end of file, so a short read() does not end the batch early;
        // only 0 ends it.
        ssize_t r = ::read(m_fd, buffer + got, length - got);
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

// Each side is woken only when what it waits for is there: context switches are dear on a
// busy machine, and a small file makes a job of its own.
bool BlockSource::hasSpace() const { return m_batches < m_window && m_queue.size() < kMaxItems; }
// An empty queue counts as ready only once reading has finished, so front() then returns null
// instead of waiting.
bool BlockSource::frontReady() const { return m_queue.empty() ? m_readAll : m_queue.front().done; }

void BlockSource::readAhead()
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_readerWaits = true;
            m_space.wait(lock, [&] { return m_quit || hasSpace(); });
            m_readerWaits = false;
            if (m_quit)
                return;
        }
        if (!readStep())
            break;
    }
    // Reading ended by a failure or after the last entry; m_readAll lets a writer waiting on an
    // empty queue finish.
    closeFile();
    std::lock_guard lock(m_mutex);
    m_readAll = true;
    if (m_writerWaits)
        m_ready.notify_one();
}

void BlockSource::compressAhead()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        // m_idle lets push skip the notify when every compressor is busy.
        m_work.wait(lock, [&] { return m_quit || !m_todo.empty(); });
        --m_idle;
        if (m_quit)
            return;
        Item* item = m_todo.front();
        m_todo.pop_front();
        // Compression runs unlocked; the Item pointer stays valid because deque appends and pops
        // of other items keep references, and front() never drops an item before it is done.
        lock.unlock();
        compressBatch(*item->batch, m_level);
        lock.lock();
        item->done = true;
        // Batches may finish out of order; the writer is woken only once the first item is done.
        if (m_writerWaits && frontReady())
            m_ready.notify_one();
    }
}

void BlockSource::push(Item item)
{
    std::lock_guard lock(m_mutex);
    if (item.batch)
        ++m_batches;
    m_queue.push_back(std::move(item));
    // Heads and inline-compressed batches arrive done; only pending batches are queued for
    // compression, by pointer into m_queue.
    if (!m_queue.back().done) {
        m_todo.push_back(&m_queue.back());
        if (m_idle > 0)
            m_work.notify_one();
    }
    if (m_writerWaits && frontReady())
        m_ready.notify_one();
}

bool BlockSource::readStep()
{
    if (m_fd < 0 && !m_snapshot) {
        // After a failure the remaining entries are neither opened nor reported.
        if (m_stopped || m_nextToOpen == m_entries.size())
            return false;
        openNext();
        return true;
    }
    std::unique_ptr<BlockBatch> batch;
    {
        std::lock_guard lock(m_mutex);
        if (!m_spare.empty()) {
            batch = std::move(m_spare.back());
            m_spare.pop_back();
        }
    }
    if (!batch)
        batch = std::make_unique<BlockBatch>();
    // A reused batch still holds the count and errors of its last use.
    batch->count = 0;
    for (Block& b : batch->blocks)
        b.error = 0;
    ssize_t n = readFull(batch->input.data(), batch->input.size());
    // End of file: the file is closed and the next step opens the next entry, so an empty file
    // yields only its head.
    if (n == 0) {
        closeFile();
        std::lock_guard lock(m_mutex);
        m_spare.push_back(std::move(batch));
        return true;
    }
    if (n < 0) {
        // A read failure becomes one error block after the entry's other blocks, and reading
        // stops.
        batch->count = 1;
        batch->blocks[0].error = 1;
        m_stopped = true;
        closeFile();
        push({std::move(batch), {}, true});
        return true;
    }
    // For n = 40000 this makes three blocks of 16384, 16384 and 7232 bytes.
    for (ssize_t at = 0; at < n; at += format::kChunkSize) {
        Block& b = batch->blocks[size_t(batch->count++)];
        b.in = batch->input.data() + at;
        b.inLength = int(std::min<ssize_t>(format::kChunkSize, n - at));
    }
    if (!m_threaded)
        compressBatch(*batch, m_level);
    push({std::move(batch), {}, !m_threaded});
    return true;
}

void BlockSource::openNext()
{
    SourceEntry& entry = m_entries[m_nextToOpen];
    EntryHead head;
    head.index = m_nextToOpen++;
    // Held from open through the inode check, so a volume created meanwhile is either already
    // added or not yet reachable.
    std::unique_lock<std::mutex> volumesLock;
    if (m_ownVolumes)
        volumesLock = m_ownVolumes->hold();
    int fd = ::open(entry.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    // Saved before fstat can change errno.
    int const openError = errno;
    bool const statted = fd >= 0 && fstat(fd, &head.st) == 0;
    bool const ownVolume = statted && m_ownVolumes && m_ownVolumes->contains(head.st);
    if (volumesLock)
        volumesLock.unlock();
    if (fd < 0) {
        // A missing file gives a head with exists false and no error; other open errors are
        // reported and stop the reading.
        if (openError != ENOENT) {
            head.exists = true;
            head.error = 1;
            head.errorDetail = std::strerror(openError);
        }
    } else if (!statted || ownVolume || !S_ISREG(head.st.st_mode)) {
        ::close(fd);   // replaced by something that is not a file, or by a volume being written: as good as gone
    } else {
        head.exists = true;
        head.dosStamp = format::dosStampFromTime(head.st.st_mtim.tv_sec);
        if (entry.sqlite) {
            ::close(fd);
            // A snapshot taken when the list was sized is used here once; the entry keeps none
            // afterwards.
            m_snapshot = std::move(entry.snapshot);
            if (!m_snapshot) {
                m_snapshot = std::make_shared<SqliteSnapshot>();
                if (!m_snapshot->open(entry.path, head.errorDetail))
                    m_snapshot.reset();
            }
            if (!m_snapshot)
                head.error = 1;
        } else {
            // O_NONBLOCK kept open() from blocking on a FIFO put in the file's place; the regular
            // file is read with it cleared.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            m_fd = fd;
        }
    }
    // The failing head is still pushed so the writer sees its error, but nothing after it is read.
    if (head.error)
        m_stopped = true;
    push({nullptr, std::move(head), true});
}

BlockSource::Item* BlockSource::front()
{
    // The reading thread only appends: the first item stays put until dropFront().
    if (!m_threaded) {
        // Steps until an item exists or everything has been read.
        while (m_queue.empty() && readStep()) {
        }
        m_front = m_queue.empty() ? nullptr : &m_queue.front();
        return m_front;
    }
    std::unique_lock lock(m_mutex);
    m_writerWaits = true;
    m_ready.wait(lock, [&] { return frontReady(); });
    m_writerWaits = false;
    m_front = m_queue.empty() ? nullptr : &m_queue.front();
    return m_front;
}

void BlockSource::dropFront()
{
    m_cursor = 0;
    std::lock_guard lock(m_mutex);
    if (m_queue.front().batch) {
        // The batch's buffers are kept for reuse instead of being freed.
        m_spare.push_back(std::move(m_queue.front().batch));
        --m_batches;
    }
    m_queue.pop_front();
    if (m_readerWaits && hasSpace())
        m_space.notify_one();
}

EntryHead const* BlockSource::nextEntry()
{
    while (Item* item = front()) {
        bool const isHead = !item->batch;
        // Batches of an entry whose blocks the writer did not take are dropped until the next
        // head.
        if (isHead)
            m_current = std::move(item->head);
        dropFront();   // a head, or blocks the writer left behind
        if (isHead)
            return &m_current;
    }
    return nullptr;
}

Block* BlockSource::peekBlock()
{
    Item* item = front();
    // A head at the front means the current entry has no more blocks.
    return item && item->batch ? &item->batch->blocks[size_t(m_cursor)] : nullptr;
}

void BlockSource::popBlock()
{
    // After the last block of a batch it is dropped, so the next peek sees the following batch or
    // head.
    if (++m_cursor == m_front->batch->count)
        dropFront();
}

} // namespace orbalt::backup
