#include <algorithm>
#include <string_view>

#include "Forms.h"
#include "TextCase.h"

namespace {

// The length of the UTF-8 sequence that `lead` starts; 1 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead) noexcept {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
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
    const std::size_t first = std::min(name.size(), SequenceLength(static_cast<unsigned char>(name.front())));
    return name.substr(0, first) + LowerCaseUtf8(std::string_view(name).substr(first));
}
