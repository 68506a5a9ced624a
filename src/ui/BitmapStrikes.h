#pragma once

// The bitmap strikes of a TrueType font file, and which one a character height takes.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ui_rules {

struct BitmapStrike {
    // The strike's pixel size (its cell height) and its ascent, the character height it draws.
    int pixelSize = 0;
    int characterHeight = 0;
    friend bool operator==(const BitmapStrike&, const BitmapStrike&) = default;
};

// The strikes the font file lists in its EBLC table, in the file's order; none when the file
// has no such table or it does not fit in the file.
std::vector<BitmapStrike> BitmapStrikesOf(const std::string& font);

// The same font file with strike `index` listed first and the first in its place. Toolkits that
// register a bitmap font under its first strike's size alone see the other strikes this way.
// The file unchanged when it has no such strike.
std::string WithStrikeFirst(const std::string& font, std::size_t index);

// The strike that draws characters `characterHeight` pixels high: the largest whose character
// height does not exceed it, else the smallest, as Windows picks a raster font's size. None
// when there are no strikes.
std::optional<BitmapStrike> StrikeForCharacterHeight(const std::vector<BitmapStrike>& strikes, int characterHeight);

}  // namespace ui_rules
