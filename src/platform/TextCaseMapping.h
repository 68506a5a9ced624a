#pragma once

// The simple lower-case mapping of one Unicode code point, as the platform knows it; the code
// point itself when it has none.
char32_t LowerCodePoint(char32_t code) noexcept;
