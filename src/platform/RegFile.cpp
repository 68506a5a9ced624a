#include "RegFile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>

#include "AsciiCase.h"
#include "TextTrim.h"
#include "Utf8.h"

namespace platform {

// The base is built before the members, so the message copies reason before it is moved away.
ERegFileSyntax::ERegFileSyntax(int line, std::string reason)
    : ERegistryException("line " + std::to_string(line) + ": " + reason), line_(line), reason_(std::move(reason)) {}

ERegFileSyntax::~ERegFileSyntax() = default;

namespace {

constexpr std::string_view kVersion5Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRegedit4Header = "REGEDIT4";

// Whether the bytes of string values given as hex lists are UTF-16LE or narrow text.
enum class HexText { Utf16Le, Narrow };

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsAsciiNoCase(text.substr(0, prefix.size()), prefix);
}

bool IsValidUtf8(std::string_view text) {
    char32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = DecodeUtf8(text, i, code);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Decodes UTF-16LE, appending to `out`. Returns where the first fault lies (an unpaired
// surrogate, or half a unit at the end), with `out` holding the text before it; npos when the
// whole text is sound.
std::size_t DecodeUtf16Le(std::string_view bytes, std::string& out) {
    auto unitAt = [&bytes](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    };
    out.reserve(out.size() + bytes.size() / 2);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        std::uint32_t code = unitAt(i);
        if (code >= 0xD800 && code <= 0xDBFF) {
            // A high surrogate needs its partner's two bytes as well; with fewer left, the fault
            // lies at the high one.
            if (bytes.size() - i < 4) return i;
            std::uint32_t low = unitAt(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return i;
            // The units D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return i;
        }
        AppendUtf8(out, code);
    }
    // The loop stops one byte short of an odd length, and that leftover byte is the fault.
    return i == bytes.size() ? std::string_view::npos : i;
}

std::optional<std::string> Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    if (DecodeUtf16Le(bytes, out) != std::string_view::npos) return std::nullopt;
    return out;
}

// A whole file in UTF-16LE (the byte-order mark already taken off) as UTF-8 text. A fault is
// reported on the line where it lies.
std::string Utf16LeFileToUtf8(std::string_view bytes) {
    std::string text;
    const std::size_t fault = DecodeUtf16Le(bytes, text);
    if (fault == std::string_view::npos) return text;
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    // Exactly one byte left at the fault means half a unit; a surrogate has at least its own two
    // bytes there.
    throw ERegFileSyntax(line, fault + 1 == bytes.size() ? "the UTF-16LE file ends in the middle of a character"
                                                         : "the line is not UTF-16LE text: a lone surrogate");
}

// A name or text from the file as a message quotes it: cut after 64 characters, so that a
// huge line never fills a message box.
std::string Excerpt(std::string_view text) {
    constexpr std::size_t kShownCharacters = 64;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        // The count reaches 64 at the start of the 65th character, so the cut falls between
        // characters and a text of exactly 64 is returned whole.
        if (characters++ == kShownCharacters) return std::string(text.substr(0, i)) + "\u2026";
    }
    return std::string(text);
}

// Signs and a leading 0x are refused, since from_chars takes neither for an unsigned number in
// base 16 and must stop at the very end. Callers allow at most 8 digits, which fit 32 bits.
std::optional<std::uint32_t> ParseHexNumber(std::string_view digits, std::size_t maxDigits) {
    if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
    std::uint32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, 16);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Physical lines of the text, numbered from 1, without their line ends.
class LineReader {
public:
    explicit LineReader(std::string_view text) : rest_(text) {}

    bool Next(std::string_view& line) {
        // A text that ends in a line feed gives no extra empty line after it.
        if (rest_.empty()) return false;
        std::size_t end = rest_.find('\n');
        line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number_;
        // The check runs line by line, after the count has moved on, so the message names the
        // faulty line.
        if (!IsValidUtf8(line)) throw ERegFileSyntax(number_, "the line is not UTF-8 text");
        return true;
    }

    int Number() const noexcept { return number_; }

private:
    std::string_view rest_;
    int number_ = 0;
};

class ValueLineParser {
public:
    ValueLineParser(std::string_view line, int number, HexText hexText)
        : line_(line), number_(number), hexText_(hexText) {}

    RegFileValue Parse() {
        RegFileValue value;
        value.line = number_;
        if (line_.front() == '@')
            ++pos_;
        else
            value.name = Quoted();
        SkipBlanks();
        if (pos_ >= line_.size() || line_[pos_] != '=') Fail("'=' expected after the value name");
        ++pos_;
        SkipBlanks();
        std::string_view data = line_.substr(pos_);
        if (data.starts_with('"')) {
            value.type = REG_SZ;
            value.data = Quoted();
            if (pos_ != line_.size()) Fail("unexpected text after the closing quote");
        } else if (data == "-") {
            Fail("a value deletion (=-) has no place in a settings file");
        } else if (StartsWithNoCase(data, "dword:")) {
            std::optional<std::uint32_t> number = ParseHexNumber(Trim(data.substr(6)), 8);
            if (!number) Fail("a dword needs 1 to 8 hexadecimal digits");
            value.type = REG_DWORD;
            for (int shift = 0; shift < 32; shift += 8)
                value.data.push_back(static_cast<char>(static_cast<unsigned char>(*number >> shift)));
        } else if (StartsWithNoCase(data, "hex")) {
            HexValue(data.substr(3), value);
        } else {
            Fail("unknown kind of value data");
        }
        return value;
    }

private:
    [[noreturn]] void Fail(const std::string& reason) const { throw ERegFileSyntax(number_, reason); }

    void SkipBlanks() {
        while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
    }

    // A text in double quotes at pos_, with \\ and \" escapes; leaves pos_ after its end.
    std::string Quoted() {
        std::string text;
        // The first step skips the opening quote, which the caller has already seen.
        for (++pos_; pos_ < line_.size(); ++pos_) {
            char c = line_[pos_];
            if (c == '"') {
                ++pos_;
                return text;
            }
            if (c == '\\') {
                if (pos_ + 1 >= line_.size() || (line_[pos_ + 1] != '\\' && line_[pos_ + 1] != '"'))
                    Fail("a backslash in quotes must be followed by \\ or \"");
                // The escaped character is taken here, so an escaped quote never reaches the test
                // for the closing one.
                c = line_[++pos_];
            }
            text.push_back(c);
        }
        Fail("closing quote missing");
    }

    // `rest` follows "hex": ":" and bytes, or "(type):" and bytes.
    void HexValue(std::string_view rest, RegFileValue& value) {
        value.type = REG_BINARY;
        if (rest.starts_with('(')) {
            std::size_t close = rest.find(')');
            std::optional<std::uint32_t> type =
                close == std::string_view::npos ? std::nullopt : ParseHexNumber(rest.substr(1, close - 1), 8);
            if (!type) Fail("hex( must give the value type in 1 to 8 hexadecimal digits and )");
            value.type = *type;
            rest.remove_prefix(close + 1);
        }
        if (!rest.starts_with(':')) Fail("':' expected after hex");
        value.data = Bytes(rest.substr(1));
        // With a version 5 header or none, the bytes 41,00 become the text A. Under REGEDIT4 the
        // bytes stay as listed.
        if (RegDataType(value.type) == rdString || RegDataType(value.type) == rdExpandString) {
            if (hexText_ == HexText::Utf16Le) {
                std::optional<std::string> text = Utf16LeToUtf8(value.data);
                if (!text) Fail("the bytes of a string value are not UTF-16LE text");
                value.data = std::move(*text);
            }
        }
    }

    std::string Bytes(std::string_view list) const {
        std::string bytes;
        // An empty list is an empty value, but an empty item is a fault: 41, with nothing after
        // the comma fails.
        if (Trim(list).empty()) return bytes;
        while (true) {
            std::size_t comma = list.find(',');
            std::string_view item = Trim(list.substr(0, comma));
            std::optional<std::uint32_t> byte = ParseHexNumber(item, 2);
            if (!byte) Fail("'" + Excerpt(item) + "' is not a byte of two hexadecimal digits");
            bytes.push_back(static_cast<char>(static_cast<unsigned char>(*byte)));
            if (comma == std::string_view::npos) return bytes;
            list.remove_prefix(comma + 1);
        }
    }

    std::string_view line_;
    int number_;
    HexText hexText_;
    std::size_t pos_ = 0;
};

std::string Shown(const RegFileValue& value) { return value.name.empty() ? "@" : "\"" + Excerpt(value.name) + "\""; }

}  // namespace

std::vector<RegFileValue> ParseRegFile(std::string_view text, std::string_view keyName) {
    std::string decoded;
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    } else if (text.starts_with("\xFF\xFE")) {  // regedit's own export
        decoded = Utf16LeFileToUtf8(text.substr(2));
        text = decoded;
    } else if (text.starts_with("\xFE\xFF")) {
        throw ERegFileSyntax(1, "the file is big-endian UTF-16 text; only UTF-8 and UTF-16LE are read");
    }

    LineReader lines(text);
    HexText hexText = HexText::Utf16Le;
    std::vector<RegFileValue> values;
    std::map<std::string, int> lineOfName;  // by the name in lower case
    // The values belong to the key that a key line names: a value before any key line has no
    // key, and is not taken for this one's.
    bool keyNamed = false;
    std::string_view physical;
    while (lines.Next(physical)) {
        const int start = lines.Number();
        std::string_view trimmed = Trim(physical);
        if (trimmed == kVersion5Header || trimmed == kRegedit4Header) {
            if (start != 1) throw ERegFileSyntax(start, "the header must be the first line");
            if (trimmed == kRegedit4Header) hexText = HexText::Narrow;
            continue;
        }
        if (trimmed.empty() || trimmed.front() == ';') continue;

        std::string logical(trimmed);
        while (logical.back() == '\\') {
            logical.pop_back();
            if (!lines.Next(physical)) throw ERegFileSyntax(start, "the line goes on past the end of the file");
            logical += Trim(physical);
            if (logical.empty()) break;
        }
        if (logical.empty()) throw ERegFileSyntax(start, "a continued line holds nothing");

        if (logical.front() == '[') {
            if (logical.back() != ']') throw ERegFileSyntax(start, "the key line does not end with ]");
            std::string_view name = std::string_view(logical).substr(1, logical.size() - 2);
            if (!EqualsAsciiNoCase(name, keyName))
                throw ERegFileSyntax(
                    start, "the key line names [" + Excerpt(name) + "], not this file's [" + Excerpt(keyName) + "]");
            keyNamed = true;
        } else if (logical.front() == '"' || logical.front() == '@') {
            if (!keyNamed) throw ERegFileSyntax(start, "a value before the key line [" + Excerpt(keyName) + "]");
            RegFileValue value = ValueLineParser(logical, start, hexText).Parse();
            // A map, not a search of the values so far: a file of many short lines stays quick.
            const auto [earlier, added] = lineOfName.emplace(AsciiLowerCase(value.name), start);
            if (!added)
                throw ERegFileSyntax(start, "the value " + Shown(value) + " was already given on line " +
                                                std::to_string(earlier->second));
            values.push_back(std::move(value));
        } else {
            throw ERegFileSyntax(start, "neither a header, a key, a value nor a comment");
        }
    }
    return values;
}

const RegFileValue* FindRegFileValue(const std::vector<RegFileValue>& values, std::string_view name) {
    for (const RegFileValue& value : values)
        if (EqualsAsciiNoCase(value.name, name)) return &value;
    return nullptr;
}

}  // namespace platform
