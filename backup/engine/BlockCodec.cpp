/*
 * Compresses and inflates single blocks with a zlib stream that each thread keeps and reuses.
 * compressBlock deflates one chunk as a complete stream into the block's kChunkSize output buffer,
 * and falls back to a stored marker when the output would fill it. inflateBlock turns one such
 * stream back into bytes in a caller's buffer of the same size.
 */
#include "BlockCodec.h"

#include <zlib.h>

namespace orbalt::backup {

namespace {

// A zlib stream kept per thread: initialising one allocates some 256 KB, resetting costs nothing.
struct Deflater {
    z_stream zs{};
    int level = 0;
    bool ready = false;
    ~Deflater()
    {
        if (ready)
            deflateEnd(&zs);
    }
    bool prepare(int wanted)
    {
        // Only a stream at the same level is reused by resetting it; any other level ends the
        // stream and initialises it again.
        if (ready && level == wanted)
            return deflateReset(&zs) == Z_OK;
        if (ready)
            deflateEnd(&zs);
        // Zeroing first leaves zalloc, zfree and opaque null, so zlib uses its default allocator.
        zs = z_stream{};
        ready = deflateInit(&zs, wanted) == Z_OK;
        level = wanted;
        return ready;
    }
};

struct Inflater {
    z_stream zs{};
    bool ready = false;
    ~Inflater()
    {
        if (ready)
            inflateEnd(&zs);
    }
    bool prepare()
    {
        if (ready)
            return inflateReset(&zs) == Z_OK;
        zs = z_stream{};
        ready = inflateInit(&zs) == Z_OK;
        return ready;
    }
};

} // namespace

void compressBlock(Block& block, int zlibLevel)
{
    thread_local Deflater d;
    if (!d.prepare(zlibLevel)) {
        block.error = 6;
        return;
    }
    d.zs.next_in = const_cast<uint8_t*>(block.in);
    d.zs.avail_in = uInt(block.inLength);
    d.zs.next_out = block.out;
    d.zs.avail_out = format::kChunkSize;
    int rc = deflate(&d.zs, Z_FINISH);
    if (rc == Z_STREAM_END)
        block.length = int32_t(format::kChunkSize - d.zs.avail_out);
    else if ((rc == Z_OK || rc == Z_BUF_ERROR) && d.zs.avail_out == 0)
        block.length = -block.inLength;   // does not shrink enough: stored
    else
        block.error = 6;
}

int inflateBlock(uint8_t const* payload, int length, uint8_t* out)
{
    thread_local Inflater inf;
    if (!inf.prepare())
        return -1;
    inf.zs.next_in = const_cast<uint8_t*>(payload);
    inf.zs.avail_in = uInt(length);
    inf.zs.next_out = out;
    inf.zs.avail_out = format::kChunkSize;
    int rc = inflate(&inf.zs, Z_FINISH);
    // Leftover input means bytes after the stream's end, which is rejected like a truncated
    // stream.
    if (rc != Z_STREAM_END || inf.zs.avail_in != 0)
        return -1;
    return int(format::kChunkSize - inf.zs.avail_out);
}

} // namespace orbalt::backup
