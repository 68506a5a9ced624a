// The reader of the isc_info_db_id answer over any buffer, held in a heap block of exactly its
// size so that a read past the end is caught. An accepted answer's two strings are the bytes at
// their places, inside the item as its length gives it, inside the buffer; an answer is refused
// (client error 205, no other) only when one of them would lie outside.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "IBDatabaseInfo.h"
#include "IBErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<char[]> answer(new char[size]);
    std::copy(data, data + size, answer.get());

    // Item code, 16-bit item length, string count, then two counted strings.
    bool fits = size >= 5;
    std::size_t fileLength = 0, siteLength = 0, itemEnd = 0;
    if (fits) {
        itemEnd = 3 + (data[1] | static_cast<std::size_t>(data[2]) << 8);
        fileLength = data[4];
        fits = itemEnd <= size && 5 + fileLength + 1 <= itemEnd;
    }
    if (fits) {
        siteLength = data[5 + fileLength];
        fits = 6 + fileLength + siteLength <= itemEnd;
    }

    try {
        const DatabaseId id = ParseDatabaseIdAnswer(answer.get(), size);
        FUZZ_CHECK(fits, "an answer whose strings lie outside is refused");
        FUZZ_CHECK(id.fileName == std::string(answer.get() + 5, fileLength), "the file name");
        FUZZ_CHECK(id.siteName == std::string(answer.get() + 6 + fileLength, siteLength), "the site name");
    } catch (const EIBClientError& fault) {
        FUZZ_CHECK(!fits, "a sound answer is read");
        FUZZ_CHECK(fault.Number() == ibceMalformedInfoAnswer, "a malformed answer is client error 205");
    }
    return 0;
}
