/*
 * Checks that ReadLittleEndian combines zero to four bytes into an unsigned 32-bit number, the
 * first byte being the lowest.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "LittleEndian.h"

namespace {

struct LittleEndianCase {
    const char* name;
    std::string bytes;
    std::uint32_t value;
};

class LittleEndianTest : public testing::TestWithParam<LittleEndianCase> {};

TEST_P(LittleEndianTest, ReadsTheLowByteFirstAndEveryByteUnsigned) {
    const LittleEndianCase& c = GetParam();
    EXPECT_EQ(ReadLittleEndian(c.bytes.data(), c.bytes.size()), c.value);
}

// The lengths are given because a string made from "\x00\x80" alone would stop at the zero byte.
// That row gives 0x00 + 0x80 * 256 = 0x8000; a byte read as signed would spoil it.
INSTANTIATE_TEST_SUITE_P(
    Answers, LittleEndianTest,
    testing::Values(LittleEndianCase{"nothing", "", 0}, LittleEndianCase{"one_byte", "\x03", 3},
                    LittleEndianCase{"length_over_255", std::string("\x01\x02", 2), 0x0201},
                    LittleEndianCase{"high_bit_in_the_last_byte", std::string("\x00\x80", 2), 0x8000},
                    LittleEndianCase{"four_bytes", std::string("\x78\x56\x34\x12", 4), 0x12345678},
                    LittleEndianCase{"all_ones", std::string(4, '\xFF'), 0xFFFFFFFF}),
    [](const testing::TestParamInfo<LittleEndianCase>& p) { return std::string(p.param.name); });

}  // namespace
