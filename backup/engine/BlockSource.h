#pragma once
// The backup writer's source of blocks: opens the listed files in order and cuts them into
// compressed blocks. Files are read a batch of chunks at a time. With more than one thread, one
// thread opens and reads ahead (a database snapshot included) while a small pool compresses the
// batches and the caller writes them, a bounded number of batches ahead (so memory does not grow
// with file size). Blocks come out in the same order and with the same bytes as when done one
// after the other on the caller's thread.

#include "BlockCodec.h"
#include "SqliteSnapshot.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace orbalt::backup {

class OwnVolumes;

struct SourceEntry {
    std::string path;          // file to read
    bool sqlite = false;       // read a snapshot instead of the live file
    std::shared_ptr<SqliteSnapshot> snapshot;   // taken already (when its size was counted), or made on opening
};

struct EntryHead {
    size_t index = 0;          // in the entry list
    bool exists = false;       // false: gone since the list was made; skipped
    int error = 0;             // 0 or the engine's error code (the file cannot be read)
    std::string errorDetail;
    struct stat st{};          // of the file itself, as opened
    uint32_t dosStamp = 0;
};

// Consecutive chunks of one file, read with one call and compressed as one job.
struct BlockBatch {
    static constexpr int kChunks = 8;
    std::vector<uint8_t> input = std::vector<uint8_t>(size_t(kChunks) * format::kChunkSize);
    std::vector<Block> blocks = std::vector<Block>(kChunks);
    int count = 0;
};

class BlockSource {
public:
    // threads <= 1: everything on the caller's thread. A file that is one of ownVolumes when it
    // is opened is skipped as gone.
    BlockSource(std::vector<SourceEntry> entries, int zlibLevel, int threads, OwnVolumes* ownVolumes = nullptr);
    ~BlockSource();

    // Moves to the next entry; nullptr after the last.
    EntryHead const* nextEntry();
    // The current entry's next block, once compressed; nullptr when the entry has no more bytes.
    Block* peekBlock();
    void popBlock();

private:
    struct Item {
        std::unique_ptr<BlockBatch> batch;   // null: an entry head
        EntryHead head;
        bool done = true;                    // compressed
    };
    Item* front();            // waits for the first item and its compression; null at the end
    void dropFront();
    bool readStep();          // opens or reads one step ahead; false when all is read
    void openNext();
    void push(Item item);
    bool hasSpace() const;    // under m_mutex
    bool frontReady() const;  // under m_mutex
    void readAhead();         // the reading thread
    void compressAhead();     // a compressing thread
    void closeFile();
    ssize_t readFull(uint8_t* buffer, size_t length);

    std::vector<SourceEntry> m_entries;   // a snapshot is moved out when its entry is opened
    OwnVolumes* const m_ownVolumes;
    int const m_level;
    bool const m_threaded;
    size_t const m_window;    // batches read ahead of the writer

    // Read side: the reading thread's alone (the caller's without threads).
    size_t m_nextToOpen = 0;
    int m_fd = -1;
    std::shared_ptr<SqliteSnapshot> m_snapshot;   // or a database being read
    bool m_stopped = false;   // a failure ends the reading

    // Shared, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_space, m_work, m_ready;
    std::deque<Item> m_queue;                 // in archive order
    std::deque<Item*> m_todo;                 // batches waiting for a compressing thread
    std::vector<std::unique_ptr<BlockBatch>> m_spare;
    size_t m_batches = 0;                     // batches in m_queue
    bool m_readAll = false;
    bool m_quit = false;
    bool m_readerWaits = false, m_writerWaits = false;
    int m_idle = 0;                           // compressing threads waiting for work

    Item* m_front = nullptr;  // the writer's, from front()
    int m_cursor = 0;         // next block of the front batch
    EntryHead m_current;
    std::vector<std::thread> m_threads;
};

} // namespace orbalt::backup
