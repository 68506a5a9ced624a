#pragma once

#include <string>
#include <string_view>

// UTF-8 text with every letter in lower case by the Unicode simple mappings (U+0130 becomes
// "i" with a combining dot above). Bytes that are not valid UTF-8 stay as they are.
std::string LowerCaseUtf8(std::string_view text);
