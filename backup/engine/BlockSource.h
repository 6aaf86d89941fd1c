#pragma once
// The backup writer's source of blocks: opens the listed files in order and cuts them into
// compressed blocks. Files are read a batch of chunks at a time; with more than one thread the
// batches are compressed on a small pool while the writer goes on, a bounded number ahead (so
// memory does not grow with file size). Blocks come out in the same order and with the same
// bytes as when done one after the other.

#include "BlockCodec.h"

#include <deque>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace orbalt::backup {

struct SourceEntry {
    std::string path;          // file to read
    bool sqlite = false;       // read a snapshot instead of the live file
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

class CompressPool;

class BlockSource {
public:
    // threads <= 1: everything on the caller's thread.
    BlockSource(std::vector<SourceEntry> entries, int zlibLevel, int threads);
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
        bool pending = false;                // on the pool, not yet waited for
    };
    void fill();
    void readOne();
    void openNext();
    void closeFile();
    void waitFront();
    void dropFront();
    std::unique_ptr<BlockBatch> takeBatch();   // a spare one when there is one

    std::vector<SourceEntry> m_entries;
    int m_level;
    size_t m_window;
    std::unique_ptr<CompressPool> m_pool;
    std::deque<Item> m_queue;
    std::vector<std::unique_ptr<BlockBatch>> m_spare;
    int m_cursor = 0;          // next block of the front batch
    size_t m_nextToOpen = 0;
    int m_fd = -1;
    bool m_stopped = false;    // a read failure ends the reading
    EntryHead m_current;
};

} // namespace orbalt::backup
