#include "byte_mask.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace {

// Each lane's test against the same test of its byte alone, and its bit at its own place in
// memory order, from the portable mask and from the one the machine may have; both must agree
// on every target, whatever its byte order.
TEST(ByteMask, LaneTestsAndMasksAgreeWithEachByte) {
    std::mt19937 rng(16); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same bytes every run
    std::uniform_int_distribution<int> byte(0, 255);
    // Mostly the bytes the tests look for and their neighbours, now and then any byte.
    const std::array<int, 10> near = {' ', '\n', '\r', '0', '9', '/', ':', 0, 0xFF, 0x80};
    std::uniform_int_distribution<std::size_t> pick(0, near.size() - 1);
    for (int round = 0; round < 20000; ++round) {
        std::array<char, byte_mask::lanes> bytes{};
        for (char& b : bytes) {
            b = static_cast<char>(round % 3 == 0 ? byte(rng) : near[pick(rng)]);
        }
        byte_mask::bytes16 v = byte_mask::load(bytes.data());
        std::uint32_t spaces = 0;
        std::uint32_t digits = 0;
        for (std::size_t i = 0; i < byte_mask::lanes; ++i) {
            auto b = static_cast<unsigned char>(bytes[i]);
            spaces |= std::uint32_t{b == ' '} << i;
            digits |= std::uint32_t{b >= '0' && b <= '9'} << i;
        }
        byte_mask::bytes16 is_space = byte_mask::equal(v, ' ');
        byte_mask::bytes16 is_digit = byte_mask::in_range(v, '0', '9');
        EXPECT_EQ(byte_mask::to_mask(is_space), spaces);
        EXPECT_EQ(byte_mask::to_mask_portable(is_space), spaces);
        EXPECT_EQ(byte_mask::to_mask(is_digit), digits);
        EXPECT_EQ(byte_mask::to_mask_portable(is_digit), digits);
    }
}

} // namespace
