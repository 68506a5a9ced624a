#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Registry.h"

// The text of one key's settings file, in regedit's export syntax: UTF-8 (a byte-order mark
// is skipped), or UTF-16LE after its byte-order mark, as regedit exports by default.
//
//   Windows Registry Editor Version 5.00        (or REGEDIT4, or no header)
//   [HKEY_CURRENT_USER\SOFTWARE\TXL\ZN]          (before the values; no other key)
//   ; comment
//   "Sciezka"="localhost:/data/baza.fdb"         REG_SZ, with \\ and \" escapes
//   "Other"=hex(2):41,00,00,00                   REG_EXPAND_SZ, UTF-16LE (narrow under REGEDIT4)
//   "Count"=dword:0000002a                       also hex: and hex(N): for any type N
//   @="default value"
//
// A line that ends with a backslash goes on on the next line, as regedit wraps hex lists.
namespace platform {

struct RegFileValue {
    std::string name;  // empty for the default value
    RegValueType type = REG_NONE;
    // String types (REG_SZ, REG_EXPAND_SZ): the text in UTF-8, including any NULs it holds,
    // with no terminator added. Other types: the bytes as stored (a dword little-endian).
    std::string data;
    int line = 0;  // where the value's line starts
};

class ERegFileSyntax : public ERegistryException {
public:
    ERegFileSyntax(int line, std::string reason);
    ~ERegFileSyntax() override;

    int Line() const noexcept { return line_; }
    const std::string& Reason() const noexcept { return reason_; }

private:
    int line_;
    std::string reason_;
};

// The largest settings file the store reads; a key of a few values needs far less.
inline constexpr std::size_t kMaxRegFileSize = std::size_t{1} << 20;

// Parses a whole file. `keyName` is the full name that a key line must give, in any case,
// such as "HKEY_CURRENT_USER\SOFTWARE\TXL\ZN". Throws ERegFileSyntax at the first fault; a
// name or text that its reason quotes is cut after 64 characters.
std::vector<RegFileValue> ParseRegFile(std::string_view text, std::string_view keyName);

// The value called `name`, compared without regard to case; null when there is none.
const RegFileValue* FindRegFileValue(const std::vector<RegFileValue>& values, std::string_view name);

}  // namespace platform
