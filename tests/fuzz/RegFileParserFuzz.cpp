// The .reg parser over any bytes. Besides not crashing, for every input:
// - a fault names a line of the text and a reason of readable length;
// - each value names a line of the text, and FindRegFileValue finds it by its own name;
// - what was parsed, written back out (narrow under REGEDIT4, and UTF-16LE under the
//   version 5 header), parses to the same values;
// - valid UTF-8 text saved as UTF-16LE with a byte-order mark parses the same way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "RegFile.h"

namespace {

using platform::ERegFileSyntax;
using platform::RegFileValue;

constexpr std::string_view kKey = "HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN";

// Three excerpts of 64 characters (4 bytes at most) and the reason's own words.
constexpr std::size_t kLongestReason = 3 * (64 * 4 + 3) + 200;

struct Outcome {
    std::vector<RegFileValue> values;
    bool failed = false;
    int line = 0;
    std::string reason;
};

Outcome Parse(std::string_view text) {
    Outcome outcome;
    try {
        outcome.values = platform::ParseRegFile(text, kKey);
    } catch (const ERegFileSyntax& fault) {
        outcome.failed = true;
        outcome.line = fault.Line();
        outcome.reason = fault.Reason();
    }
    return outcome;
}

bool SameValues(const std::vector<RegFileValue>& a, const std::vector<RegFileValue>& b, bool lines) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].data != b[i].data ||
            (lines && a[i].line != b[i].line))
            return false;
    return true;
}

// Code points of valid UTF-8 text; nothing for anything else (overlong forms, surrogates).
std::optional<std::vector<std::uint32_t>> DecodeUtf8(std::string_view text) {
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        std::uint32_t code;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            code = lead & 0x07u;
        } else
            return std::nullopt;
        if (text.size() - i < length) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            code = code << 6 | (next & 0x3Fu);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        codes.push_back(code);
        i += length;
    }
    return codes;
}

std::string Utf16Le(const std::vector<std::uint32_t>& codes) {
    std::string out;
    auto unit = [&out](std::uint32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    for (std::uint32_t code : codes) {
        if (code >= 0x10000) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out;
}

std::string HexList(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) out += (i % 16 == 0) ? ",\\\n  " : ",";  // wrapped as regedit wraps
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}

std::string HexType(RegValueType type) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(type));
    return digits;
}

std::string QuotedText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string NameOf(const RegFileValue& value) { return value.name.empty() ? "@" : QuotedText(value.name); }

bool IsString(const RegFileValue& value) { return value.type == REG_SZ || value.type == REG_EXPAND_SZ; }

// Under REGEDIT4 every value as a narrow hex list: holds any bytes.
std::string WriteRegedit4(const std::vector<RegFileValue>& values) {
    std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\r\n";
    for (const RegFileValue& value : values)
        text += NameOf(value) + "=hex(" + HexType(value.type) + "):" + HexList(value.data) + "\r\n";
    return text;
}

// Under the version 5 header: a string without line ends in quotes, other strings as UTF-16LE
// hex lists, the rest as raw hex lists. Nothing when a string is not UTF-8 text.
std::optional<std::string> WriteVersion5(const std::vector<RegFileValue>& values) {
    std::string text = "Windows Registry Editor Version 5.00\n\n[hkey_current_user\\software\\txl\\zn]\n";
    for (const RegFileValue& value : values) {
        text += NameOf(value) + "=";
        if (!IsString(value)) {
            text += "hex(" + HexType(value.type) + "):" + HexList(value.data) + "\n";
            continue;
        }
        std::optional<std::vector<std::uint32_t>> codes = DecodeUtf8(value.data);
        if (!codes) return std::nullopt;
        if (value.type == REG_SZ && value.data.find_first_of("\r\n") == std::string::npos)
            text += QuotedText(value.data) + "\n";
        else
            text += "hex(" + HexType(value.type) + "):" + HexList(Utf16Le(*codes)) + "\n";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Outcome outcome = Parse(text);
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));

    if (outcome.failed) {
        FUZZ_CHECK(outcome.line >= 1 && outcome.line <= lines, "a fault names a line of the text");
        FUZZ_CHECK(!outcome.reason.empty() && outcome.reason.size() <= kLongestReason, "a reason of readable length");
    } else {
        for (const RegFileValue& value : outcome.values) {
            FUZZ_CHECK(value.line >= 1 && value.line <= lines, "a value names a line of the text");
            FUZZ_CHECK(platform::FindRegFileValue(outcome.values, value.name) == &value, "names are unique");
        }
        const Outcome narrow = Parse(WriteRegedit4(outcome.values));
        FUZZ_CHECK(!narrow.failed && SameValues(narrow.values, outcome.values, false), "REGEDIT4 round trip");
        if (std::optional<std::string> wide = WriteVersion5(outcome.values)) {
            const Outcome again = Parse(*wide);
            FUZZ_CHECK(!again.failed && SameValues(again.values, outcome.values, false), "version 5 round trip");
        }
    }

    // The same text as regedit's UTF-16LE export.
    std::string_view utf8 = text;
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    else if (utf8.starts_with("\xFF\xFE") || utf8.starts_with("\xFE\xFF"))
        return 0;
    if (std::optional<std::vector<std::uint32_t>> codes = DecodeUtf8(utf8)) {
        const Outcome wide = Parse("\xFF\xFE" + Utf16Le(*codes));
        FUZZ_CHECK(wide.failed == outcome.failed, "UTF-16LE and UTF-8 agree on a fault");
        FUZZ_CHECK(wide.line == outcome.line && wide.reason == outcome.reason, "the same fault");
        FUZZ_CHECK(SameValues(wide.values, outcome.values, true), "the same values");
    }
    return 0;
}
