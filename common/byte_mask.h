#pragma once
// Byte tests sixteen bytes at a time. A test of a vector of bytes gives a vector whose lanes
// are all ones where the test passed; to_mask turns that into bit i for lane i, so a caller
// walks the hits with bit operations. Lanes are numbered in memory order on every machine.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace byte_mask {

/// Sixteen bytes, lane 0 first in memory.
using bytes16 = unsigned char __attribute__((vector_size(16)));
constexpr std::size_t lanes = 16;

/// The sixteen bytes at p, which need no alignment.
inline bytes16 load(const char* p) {
    bytes16 v;
    std::memcpy(&v, p, lanes);
    return v;
}

/// Sixteen copies of c.
inline bytes16 splat(unsigned char c) {
    return bytes16{} + c;
}

/// All ones in the lanes of v equal to c.
inline bytes16 equal(bytes16 v, unsigned char c) {
    return std::bit_cast<bytes16>(v == splat(c));
}

/// All ones in the lanes of v from lo to hi, both included.
inline bytes16 in_range(bytes16 v, unsigned char lo, unsigned char hi) {
    auto d = static_cast<unsigned char>(hi - lo);
    return std::bit_cast<bytes16>((v - splat(lo)) <= splat(d));
}

/// Bit i for each lane i of hits that is all ones, on any machine: each lane keeps a bit of
/// its own place within its half, and a multiplication adds up the eight bytes of a half.
/// The bytes hold distinct bits, so no sum carries and byte order does not matter.
inline std::uint32_t to_mask_portable(bytes16 hits) {
    constexpr bytes16 place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    using halves = std::uint64_t __attribute__((vector_size(16)));
    auto h = std::bit_cast<halves>(hits & place);
    constexpr std::uint64_t add_bytes = 0x0101010101010101;
    auto lo = static_cast<std::uint32_t>((h[0] * add_bytes) >> 56);
    auto hi = static_cast<std::uint32_t>((h[1] * add_bytes) >> 56);
    return lo | hi << 8;
}

/// The same as to_mask_portable, in one instruction where the machine has one.
inline std::uint32_t to_mask(bytes16 hits) {
#if defined(__SSE2__)
    return static_cast<std::uint32_t>(_mm_movemask_epi8(std::bit_cast<__m128i>(hits)));
#else
    return to_mask_portable(hits);
#endif
}

} // namespace byte_mask
