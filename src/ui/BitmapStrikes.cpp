// The EBLC table of an sfnt file: a table directory entry points at it; after its 8-byte header
// come 48-byte records, one per strike, each with its ascent at byte 16 and its vertical pixel
// size at byte 45. The records' offsets count from the table's start, so records can trade
// places.

#include "BitmapStrikes.h"

#include <cstdint>

namespace ui_rules {

namespace {

constexpr std::size_t kDirectoryEntry = 16;
constexpr std::size_t kTableHeader = 8;
constexpr std::size_t kStrikeRecord = 48;
constexpr std::size_t kAscent = 16;
constexpr std::size_t kPixelSize = 45;

std::uint32_t BigEndian(const std::string& bytes, std::size_t at, std::size_t length) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < length; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct StrikeTable {
    std::size_t firstRecord = 0;
    std::size_t count = 0;
};

// Where the strike records are; none when any part lies outside the file.
StrikeTable FindStrikeTable(const std::string& font) {
    if (font.size() < 12) return {};
    const std::size_t tables = BigEndian(font, 4, 2);
    if (12 + tables * kDirectoryEntry > font.size()) return {};
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + i * kDirectoryEntry;
        if (font.compare(entry, 4, "EBLC") != 0) continue;
        const std::size_t offset = BigEndian(font, entry + 8, 4);
        if (offset > font.size() || font.size() - offset < kTableHeader) return {};
        const std::size_t count = BigEndian(font, offset + 4, 4);
        if (count > (font.size() - offset - kTableHeader) / kStrikeRecord) return {};
        return {offset + kTableHeader, count};
    }
    return {};
}

}  // namespace

std::vector<BitmapStrike> BitmapStrikesOf(const std::string& font) {
    const StrikeTable table = FindStrikeTable(font);
    std::vector<BitmapStrike> strikes;
    for (std::size_t i = 0; i < table.count; ++i) {
        const std::size_t record = table.firstRecord + i * kStrikeRecord;
        strikes.push_back(
            {static_cast<unsigned char>(font[record + kPixelSize]), static_cast<signed char>(font[record + kAscent])});
    }
    return strikes;
}

std::string WithStrikeFirst(const std::string& font, std::size_t index) {
    const StrikeTable table = FindStrikeTable(font);
    std::string result = font;
    if (index >= table.count) return result;
    const std::size_t chosen = table.firstRecord + index * kStrikeRecord;
    result.replace(table.firstRecord, kStrikeRecord, font, chosen, kStrikeRecord);
    result.replace(chosen, kStrikeRecord, font, table.firstRecord, kStrikeRecord);
    return result;
}

std::optional<BitmapStrike> StrikeForCharacterHeight(const std::vector<BitmapStrike>& strikes, int characterHeight) {
    std::optional<BitmapStrike> largestFitting, smallest;
    for (const BitmapStrike& strike : strikes) {
        if (strike.characterHeight <= characterHeight &&
            (!largestFitting || strike.characterHeight > largestFitting->characterHeight)) {
            largestFitting = strike;
        }
        if (!smallest || strike.characterHeight < smallest->characterHeight) smallest = strike;
    }
    return largestFitting ? largestFitting : smallest;
}

}  // namespace ui_rules
