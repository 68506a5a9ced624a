#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SecureWipe.h"

// An ordered list of text lines. An owner may guard it: OnChanging runs before every change
// and may throw to refuse it, leaving the list as it was; OnChange runs after every change.
//
// A parameter list holds a password, so every line is wiped when it is replaced, when the list
// is cleared and when the list goes; so is every block the list's storage gives up.
class TStringList {
public:
    using LineVector = std::vector<std::string, platform::WipingAllocator<std::string>>;

    TStringList() = default;
    TStringList(const TStringList& other) : lines_(other.lines_) {}
    TStringList& operator=(const TStringList& other);
    ~TStringList();

    int Count() const noexcept { return static_cast<int>(lines_.size()); }
    const std::string& operator[](int index) const { return lines_.at(static_cast<std::size_t>(index)); }
    const LineVector& Lines() const noexcept { return lines_; }

    void Add(const std::string& line);
    void Clear();
    // Every line followed by a carriage return and a line feed.
    std::string Text() const;

    // The first line whose name, the text before its first "=", is `name` in any case of its
    // ASCII letters; -1 when there is none.
    int IndexOfName(const std::string& name) const;
    // Makes "name=value" the line of `name`: it replaces the first line of that name, or goes to
    // the end when there is none. The line it replaces is wiped.
    void SetValue(const std::string& name, const std::string& value);

    std::function<void()> OnChanging;
    std::function<void()> OnChange;

private:
    void WipeLines() noexcept;

    LineVector lines_;
};
