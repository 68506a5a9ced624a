#pragma once

#include <initializer_list>
#include <string>

// A byte string from small numbers and text pieces, for comparing what the code builds:
// parameter blocks, start buffers, settings values.
class Bytes {
public:
    Bytes() = default;
    Bytes(std::initializer_list<int> bytes) { Add(bytes); }

    Bytes& Add(std::initializer_list<int> bytes) {
        for (int b : bytes) value_ += static_cast<char>(b);
        return *this;
    }
    Bytes& Add(const std::string& text) {
        value_ += text;
        return *this;
    }
    // A string item: code, one length byte, the bytes.
    Bytes& Item(int code, const std::string& text) {
        value_ += static_cast<char>(code);
        value_ += static_cast<char>(text.size());
        value_ += text;
        return *this;
    }

    operator std::string() const { return value_; }
    const std::string& str() const noexcept { return value_; }

private:
    std::string value_;
};

// Bytes joined with text, as a string.
inline std::string operator+(const Bytes& bytes, const std::string& text) { return bytes.str() + text; }
inline std::string operator+(const std::string& text, const Bytes& bytes) { return text + bytes.str(); }
