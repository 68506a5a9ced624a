// The parameter block builders and the service component's start buffer over any parameter
// lines and database names.
// - A built block walks back, item by item, to the lines it came from: each item's length
//   byte gives its value, and the items end where the block ends. A refused list is refused
//   for the first line at fault, with that fault's number.
// - Through the recording fake: the service attaches with the block the builder gives, and
//   a request sends isc_action_svc_properties, the counted name (when there is one) and the
//   request's item and 32-bit value, with the buffer's length as its declared length; a name
//   too long for its 16-bit count is refused before the library is called.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FakeClient.h"
#include "FuzzCheck.h"
#include "IBErrors.h"
#include "IBServices.h"
#include "ParameterBlock.h"
#include "PlatformNames.h"

namespace {

struct Kind {
    std::string header;
    std::string prefix;
    std::vector<std::pair<std::string, unsigned char>> items;
    std::size_t maxLength;
};

const Kind kDatabase{std::string(1, '\x01'),
                     "isc_dpb_",
                     {{"user_name", 0x1C}, {"password", 0x1D}, {"sql_role_name", 0x3C}, {"lc_ctype", 0x30}},
                     32767};
const Kind kService{
    std::string("\x02\x02"), "isc_spb_", {{"user_name", 0x1C}, {"password", 0x1D}, {"sql_role_name", 0x3C}}, 65535};

struct Expected {
    std::optional<TIBClientError> fault;
    std::vector<std::pair<unsigned char, std::string>> items;
};

// What a list of lines must give, from the form of a line: name "=" value; a line whose
// name is blank (or that has no "=") is skipped.
Expected Expect(const std::vector<std::string>& lines, const Kind& kind) {
    Expected expected;
    std::size_t length = kind.header.size();
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        const std::string name = equals == std::string::npos ? "" : line.substr(0, equals);
        const std::string value = equals == std::string::npos ? line : line.substr(equals + 1);
        if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return c <= ' '; })) continue;
        std::string lower;
        for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.starts_with(kind.prefix)) lower.erase(0, kind.prefix.size());
        const auto item =
            std::find_if(kind.items.begin(), kind.items.end(), [&](const auto& known) { return known.first == lower; });
        if (item == kind.items.end()) return {ibceUnknownParameter, {}};
        if (value.size() > 255) return {ibceParameterValueTooLong, {}};
        length += 2 + value.size();
        if (length > kind.maxLength) return {ibceParameterBlockTooLong, {}};
        expected.items.emplace_back(item->second, value);
    }
    return expected;
}

// Builds with `build`, and checks the block or the refusal against `expected`.
template <typename Build>
std::optional<std::string> CheckBlock(Build build, const TStringList& params, const Kind& kind,
                                      const Expected& expected) {
    std::string block;
    try {
        block = build(params);
    } catch (const EIBClientError& fault) {
        FUZZ_CHECK(expected.fault.has_value(), "a sound list is built");
        FUZZ_CHECK(fault.Number() == *expected.fault, "refused for the first fault");
        return std::nullopt;
    }
    FUZZ_CHECK(!expected.fault.has_value(), "a list at fault is refused");
    FUZZ_CHECK(block.size() <= kind.maxLength, "the block fits its length type");
    FUZZ_CHECK(block.starts_with(kind.header), "the block's version");
    std::size_t at = kind.header.size();
    for (const auto& [code, value] : expected.items) {
        FUZZ_CHECK(block.size() - at >= 2, "an item's code and length lie inside the block");
        FUZZ_CHECK(static_cast<unsigned char>(block[at]) == code, "the item's code");
        const std::size_t length = static_cast<unsigned char>(block[at + 1]);
        FUZZ_CHECK(length == value.size() && block.size() - at - 2 >= length, "the item's length byte");
        FUZZ_CHECK(block.compare(at + 2, length, value) == 0, "the item's value");
        at += 2 + length;
    }
    FUZZ_CHECK(at == block.size(), "the items end where the block ends");
    return block;
}

std::string StartBuffer(const std::string& databaseName, unsigned char tag, std::uint32_t value) {
    std::string buffer(1, '\x08');
    if (!databaseName.empty()) {
        buffer += '\x6A';
        buffer += static_cast<char>(databaseName.size() & 0xFF);
        buffer += static_cast<char>(databaseName.size() >> 8);
        buffer += databaseName;
    }
    buffer += static_cast<char>(tag);
    for (int shift = 0; shift < 32; shift += 8) buffer += static_cast<char>((value >> shift) & 0xFF);
    return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<std::string> lines;
    for (auto count = input.ConsumeIntegralInRange(0, 8); count > 0; --count)
        lines.push_back(input.ConsumeRandomLengthString(300));
    // The list repeated, so that a short input reaches the blocks' length limits.
    const auto repeats = input.ConsumeIntegralInRange<std::size_t>(1, 160);
    std::vector<std::string> all;
    for (std::size_t i = 0; i < repeats; ++i) all.insert(all.end(), lines.begin(), lines.end());
    // Password lines that bring one block to a few bytes around its length limit, a boundary
    // that random lines would hardly ever meet.
    if (input.ConsumeBool()) {
        const Kind& kind = input.ConsumeBool() ? kDatabase : kService;
        const std::size_t target = kind.maxLength - 3 + input.ConsumeIntegralInRange<std::size_t>(0, 6);
        const Expected sofar = Expect(all, kind);
        std::size_t length = kind.header.size();
        for (const auto& item : sofar.items) length += 2 + item.second.size();
        while (!sofar.fault && target >= length + 2) {
            const std::size_t value = std::min<std::size_t>(255, target - length - 2);
            all.push_back("password=" + std::string(value, 'p'));
            length += 2 + value;
        }
    }
    TStringList params;
    for (const std::string& line : all) params.Add(line);
    const std::string namePiece = input.ConsumeRandomLengthString(64);
    const auto nameRepeats = input.ConsumeIntegralInRange<std::size_t>(0, 1100);
    const int request = input.ConsumeIntegralInRange(0, 3);  // shutdown modes 0 to 2, or online
    const auto wait = input.ConsumeIntegral<std::int32_t>();

    CheckBlock(BuildDatabaseParameterBlock, params, kDatabase, Expect(all, kDatabase));
    const std::optional<std::string> spb =
        CheckBlock(BuildServiceParameterBlock, params, kService, Expect(all, kService));

    fake::FakeClient fake;
    TIBConfigService service(nullptr);
    service.SetLoginPrompt(false);
    for (const std::string& line : all) service.Params().Add(line);
    try {
        service.SetActive(true);
    } catch (const EIBClientError&) {
        FUZZ_CHECK(!spb, "the service refuses what the builder refuses");
        FUZZ_CHECK(fake.Calls().empty(), "a refused block never reaches the library");
        return 0;
    }
    FUZZ_CHECK(spb.has_value(), "the service attaches with what the builder builds");
    const fake::Call attach = fake.Calls().at(0);
    FUZZ_CHECK(attach.function == "isc_service_attach" && attach.bytes == *spb &&
                   attach.bytesLength == static_cast<long>(spb->size()),
               "the attach sends the built block with its length");
    FUZZ_CHECK(attach.text == platform::kLocalServiceManager, "the local service manager");

    std::string name;
    for (std::size_t i = 0; i < nameRepeats; ++i) name += namePiece;
    service.SetDatabaseName(name);
    fake.ClearCalls();
    const unsigned char tag = request == 0 ? 0x07 : request == 1 ? 0x0A : request == 2 ? 0x09 : 0x6C;
    const auto value = request == 3 ? std::uint32_t{0x200} : static_cast<std::uint32_t>(wait);
    try {
        if (request == 3)
            service.RequestOnline();
        else
            service.RequestShutdown(request, wait);
    } catch (const EIBClientError& fault) {
        FUZZ_CHECK(name.size() > 65535 && fault.Number() == ibceTextTooLong, "only a name too long is refused");
        FUZZ_CHECK(fake.Calls().empty(), "a refused request never reaches the library");
        return 0;
    }
    FUZZ_CHECK(name.size() <= 65535, "a name too long for its count is refused");
    FUZZ_CHECK(fake.Calls().size() == 1, "one start request");
    const fake::Call& start = fake.Calls()[0];
    FUZZ_CHECK(fake.Services().size() == 1, "one attachment");
    FUZZ_CHECK(start.function == "isc_service_start" && start.handle == *fake.Services().begin() && start.nullPointer,
               "isc_service_start on the attachment");
    FUZZ_CHECK(start.bytes == StartBuffer(name, tag, value), "the start buffer");
    FUZZ_CHECK(start.bytesLength == static_cast<long>(start.bytes.size()), "the buffer's declared length");
    return 0;
}
