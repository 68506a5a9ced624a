#include "StringList.h"

#include <algorithm>
#include <string_view>

#include "AsciiCase.h"

namespace {

bool NameIs(const std::string& line, const std::string& name) {
    return line.find('=') == name.size() && EqualsAsciiNoCase(std::string_view(line).substr(0, name.size()), name);
}

}  // namespace

TStringList& TStringList::operator=(const TStringList& other) {
    if (this == &other) return *this;
    WipeLines();
    lines_ = other.lines_;
    return *this;
}

TStringList::~TStringList() { WipeLines(); }

void TStringList::WipeLines() noexcept {
    for (std::string& line : lines_) platform::SecureWipe(line);
}

void TStringList::Add(const std::string& line) {
    if (OnChanging) OnChanging();
    lines_.push_back(line);
    if (OnChange) OnChange();
}

void TStringList::Clear() {
    if (OnChanging) OnChanging();
    WipeLines();
    lines_.clear();
    if (OnChange) OnChange();
}

std::string TStringList::Text() const {
    std::string text;
    for (const auto& line : lines_) text += line + "\r\n";
    return text;
}

int TStringList::IndexOfName(const std::string& name) const {
    const auto found =
        std::find_if(lines_.begin(), lines_.end(), [&](const std::string& line) { return NameIs(line, name); });
    return found == lines_.end() ? -1 : static_cast<int>(found - lines_.begin());
}

void TStringList::SetValue(const std::string& name, const std::string& value) {
    if (OnChanging) OnChanging();
    std::string line;
    line.reserve(name.size() + 1 + value.size());
    line += name;
    line += '=';
    line += value;
    const int index = IndexOfName(name);
    if (index < 0) {
        lines_.push_back(std::move(line));
        platform::SecureWipe(line);  // a short text stays in the moved-from string's own bytes
    } else {
        std::string& earlier = lines_[static_cast<std::size_t>(index)];
        platform::SecureWipe(earlier);
        earlier.swap(line);
    }
    if (OnChange) OnChange();
}
