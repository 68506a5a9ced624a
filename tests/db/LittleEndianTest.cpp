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

INSTANTIATE_TEST_SUITE_P(
    Answers, LittleEndianTest,
    testing::Values(
        LittleEndianCase{.name = "nothing", .bytes = "", .value = 0},
        LittleEndianCase{.name = "one_byte", .bytes = "\x03", .value = 3},
        LittleEndianCase{.name = "length_over_255", .bytes = std::string("\x01\x02", 2), .value = 0x0201},
        LittleEndianCase{.name = "high_bit_in_the_last_byte", .bytes = std::string("\x00\x80", 2), .value = 0x8000},
        LittleEndianCase{.name = "four_bytes", .bytes = std::string("\x78\x56\x34\x12", 4), .value = 0x12345678},
        LittleEndianCase{.name = "all_ones", .bytes = std::string(4, '\xFF'), .value = 0xFFFFFFFF}),
    [](const testing::TestParamInfo<LittleEndianCase>& p) { return std::string(p.param.name); });

}  // namespace
