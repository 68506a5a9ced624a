#pragma once

#include <cstdint>
#include <string>

// A colour: either an RGB value with red in the low byte, or one of the system's colours
// (the high bit set, the system colour's index in the low byte), resolved when drawn.
using TColor = std::int32_t;

constexpr TColor RGBColor(int red, int green, int blue) noexcept {
    return static_cast<TColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

inline constexpr TColor clBlack = RGBColor(0, 0, 0);
inline constexpr TColor clSilver = RGBColor(0xC0, 0xC0, 0xC0);
inline constexpr TColor clWhite = RGBColor(0xFF, 0xFF, 0xFF);

inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;

constexpr bool IsSystemColor(TColor color) noexcept { return color < 0; }

// A font's character set, with the values that Windows gives its own.
using TFontCharset = std::uint8_t;
inline constexpr TFontCharset fcAnsiCharset = 0;
inline constexpr TFontCharset fcDefaultCharset = 1;

// The font of a form. A negative height is the character height in pixels without the
// internal leading; a positive one the cell height.
struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;
    TFontCharset Charset = fcDefaultCharset;
    TColor Color = clWindowText;
};

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};
