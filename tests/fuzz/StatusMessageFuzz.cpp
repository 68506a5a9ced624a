// The status-text builder over a fake fb_interpret that behaves as the real one does: it gives
// the text of the status item at the cursor, cut to the buffer (terminator included), and
// moves the cursor past the item's arguments; 0 at the end. For any texts and arguments:
// - StatusMessage joins the texts line by line and drops one final full stop, whatever their
//   length (the buffer grows);
// - StatusError keeps every code and number of the vector, in order, drops the strings, and
//   picks the role error for SQL code -551 only.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "IBErrors.h"

namespace {

std::vector<std::string> g_texts;  // the text of status code k is g_texts[k - 1]
long g_sqlCode = 0;
const ISC_STATUS* g_statusEnd = nullptr;

const char kArgument[] = "argument";

ISC_LONG Interpret(ISC_SCHAR* buffer, unsigned int size, const ISC_STATUS** cursor) {
    const ISC_STATUS* at = *cursor;
    FUZZ_CHECK(at < g_statusEnd, "the cursor stays inside the status vector");
    if (at[0] == isc_arg_end) return 0;
    FUZZ_CHECK(at[0] == isc_arg_gds, "the cursor stands on a status code");
    const std::string& text = g_texts.at(static_cast<std::size_t>(at[1] - 1));
    for (at += 2; at[0] != isc_arg_end && at[0] != isc_arg_gds; at += at[0] == isc_arg_cstring ? 3 : 2) {
    }
    *cursor = at;
    FUZZ_CHECK(size > 0, "a buffer to write into");
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    text.copy(buffer, length);
    buffer[length] = '\0';
    return static_cast<ISC_LONG>(std::strlen(buffer));
}

ISC_LONG SqlCode(const ISC_STATUS*) { return static_cast<ISC_LONG>(g_sqlCode); }

std::string ExpectedMessage() {
    std::string message;
    for (const std::string& whole : g_texts) {
        const std::string text = whole.substr(0, whole.find('\0'));
        if (text.empty()) break;  // the library's "nothing more"
        if (!message.empty() && message.back() != '\n') message += "\r\n";
        message += text;
    }
    if (!message.empty() && message.back() == '.') message.pop_back();
    return message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    g_sqlCode = input.ConsumeBool() ? -551 : input.ConsumeIntegral<std::int16_t>();
    g_texts.clear();
    std::vector<ISC_STATUS> status;
    std::vector<ISC_STATUS> kept;  // what StatusError must keep: codes and numbers
    while (input.remaining_bytes() > 0 && g_texts.size() < 16) {
        // A piece repeated, so that a short input can make a text longer than the first buffer.
        std::string piece = input.ConsumeRandomLengthString(64);
        const auto times = input.ConsumeIntegralInRange<std::size_t>(1, 300);
        std::string text;
        for (std::size_t i = 0; i < times; ++i) text += piece;
        g_texts.push_back(std::move(text));
        const auto code = static_cast<ISC_STATUS>(g_texts.size());
        status.insert(status.end(), {isc_arg_gds, code});
        kept.insert(kept.end(), {isc_arg_gds, code});
        for (auto arguments = input.ConsumeIntegralInRange(0, 3); arguments > 0; --arguments) {
            const auto argument = reinterpret_cast<ISC_STATUS>(kArgument);
            switch (input.ConsumeIntegralInRange(0, 4)) {
                case 0: status.insert(status.end(), {isc_arg_string, argument}); break;
                case 1: status.insert(status.end(), {isc_arg_cstring, 3, argument}); break;
                case 2: status.insert(status.end(), {isc_arg_interpreted, argument}); break;
                case 3: status.insert(status.end(), {isc_arg_sql_state, argument}); break;
                default: {
                    const auto number = input.ConsumeIntegral<std::int32_t>();
                    status.insert(status.end(), {isc_arg_number, number});
                    kept.insert(kept.end(), {isc_arg_number, number});
                }
            }
        }
    }
    status.push_back(isc_arg_end);
    kept.push_back(isc_arg_end);

    FbClientApi api;
    api.fb_interpret = Interpret;
    api.isc_sqlcode = SqlCode;
    const std::string expected = ExpectedMessage();

    // A vector of any length, in a block of exactly its size.
    std::unique_ptr<ISC_STATUS[]> exact(new ISC_STATUS[status.size()]);
    std::copy(status.begin(), status.end(), exact.get());
    g_statusEnd = exact.get() + status.size();
    FUZZ_CHECK(StatusMessage(api, exact.get()) == expected, "the texts joined line by line");

    // A failing call leaves the vector in an array of ISC_STATUS_LENGTH entries.
    if (status.size() > ISC_STATUS_LENGTH) return 0;
    ISC_STATUS_ARRAY array{};
    std::copy(status.begin(), status.end(), array);
    g_statusEnd = array + ISC_STATUS_LENGTH;
    try {
        std::rethrow_exception(StatusError(api, array));
    } catch (const EIBInterBaseError& error) {
        FUZZ_CHECK(error.Message() == expected, "the exception's message");
        FUZZ_CHECK(error.Status() == kept, "the codes and numbers, in order, without strings");
        FUZZ_CHECK(error.SQLCode() == g_sqlCode, "the SQL code");
        FUZZ_CHECK(error.IBErrorCode() == (kept.size() > 1 ? kept[1] : 0), "the first code");
        FUZZ_CHECK((dynamic_cast<const EIBInterBaseRoleError*>(&error) != nullptr) == (g_sqlCode == -551),
                   "the role error for SQL code -551 only");
    }
    return 0;
}
