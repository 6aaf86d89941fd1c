#pragma once
// A fixed pseudo-random sequence (xorshift), so every run of the benchmark writes the same data.

#include <QtGlobal>

namespace orbalt::bench {

struct Sequence {
    quint64 state = 88172645463325252ull;
    int operator()(int below)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return int(state % quint64(below));
    }
};

} // namespace orbalt::bench
