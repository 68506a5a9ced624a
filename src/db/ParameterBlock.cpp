#include "ParameterBlock.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include <ibase.h>

#include "AsciiCase.h"
#include "IBErrors.h"

// The builders write these constants into the block as bytes; compilation stops if the header
// gives other values.
static_assert(isc_dpb_version1 == 0x01);
static_assert(isc_dpb_user_name == 0x1C && isc_dpb_password == 0x1D);
static_assert(isc_spb_version == 0x02 && isc_spb_current_version == 0x02);
static_assert(isc_spb_user_name == 0x1C && isc_spb_password == 0x1D);

namespace {

struct ItemCode {
    const char* name;
    unsigned char code;
};

// The string items a line may name. This program itself only ever sends user_name and password.
constexpr ItemCode kDatabaseItems[] = {
    {"user_name", isc_dpb_user_name},
    {"password", isc_dpb_password},
    {"sql_role_name", isc_dpb_sql_role_name},
    {"lc_ctype", isc_dpb_lc_ctype},
};
constexpr ItemCode kServiceItems[] = {
    {"user_name", isc_spb_user_name},
    {"password", isc_spb_password},
    {"sql_role_name", isc_spb_sql_role_name},
};

bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20; });
}

template <std::size_t N>
std::string BuildBlock(const TStringList& params, std::string block, const ItemCode (&items)[N],
                       const std::string& prefix, std::size_t maxLength, const char* callName) {
    // All the room at once: a block that grew would leave its earlier buffers, passwords in them,
    // to the allocator. Each line gives at most its own length and the two bytes before the value.
    std::size_t room = block.size();
    for (const std::string& line : params.Lines()) room += line.size() + 2;
    block.reserve(std::min(room, maxLength + 1));
    for (const std::string& line : params.Lines()) {
        const ParameterLine parsed = SplitParameterLine(line);
        if (IsBlank(parsed.name)) continue;
        const std::string name = NormalizeParameterName(parsed.name, prefix);
        const auto item =
            std::find_if(std::begin(items), std::end(items), [&](const ItemCode& c) { return name == c.name; });
        const auto refuse = [&block](TIBClientError number, const std::string& what) {
            platform::SecureWipe(block);
            throw EIBClientError(number, what);
        };
        if (item == std::end(items)) refuse(ibceUnknownParameter, parsed.name);
        if (parsed.value.size() > std::numeric_limits<std::uint8_t>::max())
            refuse(ibceParameterValueTooLong, parsed.name);
        if (block.size() + 2 + parsed.value.size() > maxLength) refuse(ibceParameterBlockTooLong, callName);
        block += static_cast<char>(item->code);
        block += static_cast<char>(parsed.value.size());
        block += parsed.value;
    }
    return block;
}

}  // namespace

ParameterLine SplitParameterLine(const std::string& line) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) return {"", line};
    return {line.substr(0, equals), line.substr(equals + 1)};
}

std::string NormalizeParameterName(const std::string& name, const std::string& prefix) {
    std::string lower = AsciiLowerCase(name);
    if (lower.rfind(prefix, 0) == 0) lower.erase(0, prefix.size());
    return lower;
}

std::string BuildDatabaseParameterBlock(const TStringList& params) {
    // isc_attach_database takes the block's length as a short.
    return BuildBlock(params, std::string(1, static_cast<char>(isc_dpb_version1)), kDatabaseItems, "isc_dpb_",
                      static_cast<std::size_t>(std::numeric_limits<short>::max()), "isc_attach_database");
}

std::string BuildServiceParameterBlock(const TStringList& params) {
    std::string start;
    start += static_cast<char>(isc_spb_version);
    start += static_cast<char>(isc_spb_current_version);
    return BuildBlock(params, start, kServiceItems, "isc_spb_", std::numeric_limits<unsigned short>::max(),
                      "isc_service_attach");
}
