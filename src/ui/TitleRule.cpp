#include <string_view>

#include "Forms.h"
#include "TextCase.h"

namespace {

// The length of the UTF-8 sequence that starts `text`; 1 for a byte that starts none.
std::size_t FirstCharacterLength(std::string_view text) noexcept {
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t length = 1;
    if ((lead & 0xE0) == 0xC0) length = 2;
    if ((lead & 0xF0) == 0xE0) length = 3;
    if ((lead & 0xF8) == 0xF0) length = 4;
    if (length > text.size()) return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

}  // namespace

std::string TApplication::TitleFromExeName(const std::string& path) {
    const std::size_t folderEnd = path.find_last_of(
#ifdef _WIN32
        "\\/:"
#else
        "/"
#endif
    );
    std::string name = folderEnd == std::string::npos ? path : path.substr(folderEnd + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty()) return {};
    // The first character stays as it is, all of its bytes.
    const std::size_t first = FirstCharacterLength(name);
    return name.substr(0, first) + LowerCaseUtf8(std::string_view(name).substr(first));
}
