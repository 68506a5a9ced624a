#include "StringList.h"

void TStringList::Add(const std::string& line) {
    if (OnChanging) OnChanging();
    lines_.push_back(line);
    if (OnChange) OnChange();
}

void TStringList::Clear() {
    if (OnChanging) OnChanging();
    lines_.clear();
    if (OnChange) OnChange();
}

std::string TStringList::Text() const {
    std::string text;
    for (const auto& line : lines_) text += line + "\r\n";
    return text;
}
