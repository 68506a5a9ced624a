#pragma once

#include <functional>
#include <string>
#include <vector>

// An ordered list of text lines. An owner may guard it: OnChanging runs before every change
// and may throw to refuse it, leaving the list as it was; OnChange runs after every change.
class TStringList {
public:
    int Count() const noexcept { return static_cast<int>(lines_.size()); }
    const std::string& operator[](int index) const { return lines_.at(static_cast<std::size_t>(index)); }
    const std::vector<std::string>& Lines() const noexcept { return lines_; }

    void Add(const std::string& line);
    void Clear();
    // Every line followed by a carriage return and a line feed.
    std::string Text() const;

    std::function<void()> OnChanging;
    std::function<void()> OnChange;

private:
    std::vector<std::string> lines_;
};
