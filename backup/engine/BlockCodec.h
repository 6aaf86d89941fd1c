#pragma once
// One block of the archive: a chunk of at most 16384 source bytes as one complete zlib stream,
// or as it is when deflate cannot fit it into 16384 bytes.

#include "ArchiveFormat.h"

#include <cstdint>

namespace orbalt::backup {

struct Block {
    uint8_t const* in = nullptr;   // the chunk, kept by whoever read it
    int inLength = 0;
    uint8_t out[format::kChunkSize];
    int32_t length = 0;   // > 0: compressed, payload in `out`; < 0: stored, payload is `in`
    int error = 0;        // 0, or the engine's error code for this chunk

    uint8_t const* payload() const { return length > 0 ? out : in; }
    int payloadLength() const { return length > 0 ? length : -length; }
};

// zlib level (1, 0, -1 or 9). Sets length, or error 6 when deflate fails. Thread-safe: each
// thread keeps its own deflate state and resets it per block (same bytes as a fresh stream).
void compressBlock(Block& block, int zlibLevel);

// Inflates one compressed payload into out (16384 bytes). Returns the bytes produced, or -1 when
// the payload is not exactly one zlib stream of at most 16384 bytes.
int inflateBlock(uint8_t const* payload, int length, uint8_t* out);

} // namespace orbalt::backup
