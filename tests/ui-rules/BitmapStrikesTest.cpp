// The bitmap strikes of a font file: reading them, listing one first, and the one a
// character height takes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BitmapStrikes.h"

using ui_rules::BitmapStrike;

namespace {

void PutBigEndian(std::string& bytes, std::size_t at, unsigned value, int length) {
    for (int i = length - 1; i >= 0; --i, value >>= 8)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
}

// A font file with one table before the EBLC table and a strike record for each given strike,
// each record's other bytes numbered after the strike so that moved records show.
std::string FontWithStrikes(const std::vector<BitmapStrike>& strikes) {
    const std::size_t eblc = 12 + 2 * 16;
    std::string font(eblc + 8 + 48 * strikes.size(), '\0');
    PutBigEndian(font, 0, 0x00010000, 4);
    PutBigEndian(font, 4, 2, 2);
    font.replace(12, 4, "EBDT");
    font.replace(28, 4, "EBLC");
    PutBigEndian(font, 28 + 8, static_cast<unsigned>(eblc), 4);
    PutBigEndian(font, 28 + 12, static_cast<unsigned>(font.size() - eblc), 4);
    PutBigEndian(font, eblc, 0x00020000, 4);
    PutBigEndian(font, eblc + 4, static_cast<unsigned>(strikes.size()), 4);
    for (std::size_t i = 0; i < strikes.size(); ++i) {
        const std::size_t record = eblc + 8 + 48 * i;
        for (std::size_t b = 0; b < 48; ++b) font[record + b] = static_cast<char>(i + 1);
        font[record + 16] = static_cast<char>(strikes[i].characterHeight);
        font[record + 45] = static_cast<char>(strikes[i].pixelSize);
    }
    return font;
}

const std::vector<BitmapStrike> kWineSansSerif{{13, 11}, {16, 13}, {20, 16}};

TEST(BitmapStrikes, ReadsEveryStrikeInTheFilesOrder) {
    EXPECT_EQ(ui_rules::BitmapStrikesOf(FontWithStrikes(kWineSansSerif)), kWineSansSerif);
}

TEST(BitmapStrikes, NoneFromFilesThatDoNotHoldThem) {
    std::string truncated = FontWithStrikes(kWineSansSerif);
    truncated.resize(truncated.size() - 1);
    std::string tooMany = FontWithStrikes(kWineSansSerif);
    PutBigEndian(tooMany, 12 + 2 * 16 + 4, 0x01000000, 4);
    std::string tableOutside = FontWithStrikes(kWineSansSerif);
    PutBigEndian(tableOutside, 28 + 8, 0xFFFFFFF0, 4);
    std::string noEblc = FontWithStrikes(kWineSansSerif);
    noEblc.replace(28, 4, "glyf");
    for (const std::string& font :
         {std::string(), std::string("\0\1\0\0\0\2", 6), truncated, tooMany, tableOutside, noEblc}) {
        EXPECT_TRUE(ui_rules::BitmapStrikesOf(font).empty());
        EXPECT_EQ(ui_rules::WithStrikeFirst(font, 1), font);
    }
}

TEST(BitmapStrikes, ListingAStrikeFirstTradesItsRecordWithTheFirstAndNothingElse) {
    const std::string font = FontWithStrikes(kWineSansSerif);
    const std::string moved = ui_rules::WithStrikeFirst(font, 2);
    EXPECT_EQ(ui_rules::BitmapStrikesOf(moved), (std::vector<BitmapStrike>{{20, 16}, {16, 13}, {13, 11}}));
    const std::size_t records = 12 + 2 * 16 + 8;
    ASSERT_EQ(moved.size(), font.size());
    EXPECT_EQ(moved.substr(0, records), font.substr(0, records));
    EXPECT_EQ(moved.substr(records, 48), font.substr(records + 96, 48));
    EXPECT_EQ(moved.substr(records + 48, 48), font.substr(records + 48, 48));
    EXPECT_EQ(moved.substr(records + 96, 48), font.substr(records, 48));
    EXPECT_EQ(ui_rules::WithStrikeFirst(font, 0), font);
    EXPECT_EQ(ui_rules::WithStrikeFirst(font, 3), font);
}

struct HeightCase {
    const char* name;
    int characterHeight;
    int pixelSize;
};

class StrikeForCharacterHeight : public testing::TestWithParam<HeightCase> {};

TEST_P(StrikeForCharacterHeight, LargestNotHigherElseSmallest) {
    const auto strike = ui_rules::StrikeForCharacterHeight(kWineSansSerif, GetParam().characterHeight);
    ASSERT_TRUE(strike);
    EXPECT_EQ(strike->pixelSize, GetParam().pixelSize);
}

// 11, 14 and 17 are the design height -11 at 96, 120 and 144 pixels per inch.
INSTANTIATE_TEST_SUITE_P(
    WineSansSerif, StrikeForCharacterHeight,
    testing::Values(HeightCase{.name = "At96Dpi", .characterHeight = 11, .pixelSize = 13},
                    HeightCase{.name = "Between11And13", .characterHeight = 12, .pixelSize = 13},
                    HeightCase{.name = "Exactly13", .characterHeight = 13, .pixelSize = 16},
                    HeightCase{.name = "At120Dpi", .characterHeight = 14, .pixelSize = 16},
                    HeightCase{.name = "Exactly16", .characterHeight = 16, .pixelSize = 20},
                    HeightCase{.name = "At144Dpi", .characterHeight = 17, .pixelSize = 20},
                    HeightCase{.name = "AboveTheLargest", .characterHeight = 40, .pixelSize = 20},
                    HeightCase{.name = "BelowTheSmallestTakesTheSmallest", .characterHeight = 5, .pixelSize = 13}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(StrikeForCharacterHeight, UnorderedStrikesAndNone) {
    const std::vector<BitmapStrike> unordered{{20, 16}, {13, 11}, {16, 13}};
    EXPECT_EQ(ui_rules::StrikeForCharacterHeight(unordered, 14)->pixelSize, 16);
    EXPECT_EQ(ui_rules::StrikeForCharacterHeight(unordered, 3)->pixelSize, 13);
    EXPECT_FALSE(ui_rules::StrikeForCharacterHeight({}, 11));
}

}  // namespace
