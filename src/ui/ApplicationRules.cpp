#include "ApplicationRules.h"

#include <algorithm>
#include <string_view>

#include "TextCase.h"
#include "Utf8.h"

namespace ui_rules {

std::string TitleFromExeName(const std::string& path) {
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
    // The first character stays as it is, all of its bytes; a byte that starts no character
    // alone (the lowering leaves such bytes as they are).
    char32_t code = 0;
    const std::size_t first = std::max<std::size_t>(1, platform::DecodeUtf8(name, 0, code));
    return name.substr(0, first) + LowerCaseUtf8(std::string_view(name).substr(first));
}

std::string ExceptionDisplayText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
    return message;
}

}  // namespace ui_rules
