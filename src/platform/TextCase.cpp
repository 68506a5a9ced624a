#include "TextCase.h"

#include "TextCaseMapping.h"
#include "Utf8.h"

using platform::AppendUtf8;
using platform::DecodeUtf8;

std::string LowerCaseUtf8(std::string_view text) {
    std::string lowered;
    lowered.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(text, at, code);
        if (length == 0) {
            lowered.push_back(text[at++]);
            continue;
        }
        at += length;
        if (code == 0x130) {
            // The one simple mapping that takes two code points: "i" and a combining dot above.
            lowered += "i\xCC\x87";
            continue;
        }
        AppendUtf8(lowered, LowerCodePoint(code));
    }
    return lowered;
}
