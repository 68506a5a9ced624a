#include "IBErrors.h"

#include <algorithm>

#include "ClientText.h"
#include "ConnectionLoss.h"
#include "PlatformNames.h"

namespace {

// Replaces the first %s only and does not scan the inserted detail again: "Parameter '%s' is not
// known" with "foo" gives "Parameter 'foo' is not known". A text without %s comes back unchanged.
std::string Substitute(std::string text, const std::string& detail) {
    const auto at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, detail);
    return text;
}

// Copies the status vector up to its end marker, so that it outlives the next library call.
// String arguments point into the library's own buffers, which a later call may reuse: they
// are left out (the message already holds their text).
std::vector<ISC_STATUS> CopyStatus(const ISC_STATUS* status) {
    std::vector<ISC_STATUS> copy;
    ForEachStatusItem(status, [&](const ISC_STATUS* item) {
        const ISC_STATUS kind = item[0];
        const bool text = kind == isc_arg_cstring || kind == isc_arg_string || kind == isc_arg_interpreted ||
                          kind == isc_arg_sql_state;
        if (!text) copy.insert(copy.end(), {item[0], item[1]});
    });
    copy.push_back(isc_arg_end);
    return copy;
}

}  // namespace

std::string ClientErrorText(TIBClientError number, const std::string& detail) {
    switch (number) {
        case ibceLibraryNotFound:
            return std::string("InterBase library ") + platform::kClientLibraryName +
                   " not found in the path. Please install InterBase to use this functionality" +
                   (detail.empty() ? std::string() : ". " + detail);
        case ibceOperationCancelled: return "Operation cancelled at user's request";
        case ibceDatabaseOpen: return "Cannot perform operation -- DB is currently open";
        case ibceDatabaseNameMissing: return "Database name is missing";
        case ibceTransactionNotActive: return "Transaction is not active";
        case ibceServiceActive: return "Cannot perform operation -- service is attached";
        case ibceEntryPointMissing:
            return Substitute(
                std::string("The client library ") + platform::kClientLibraryName + " has no entry point %s", detail);
        case ibceParameterValueTooLong:
            return Substitute("The value of parameter '%s' is longer than 255 bytes", detail);
        case ibceParameterBlockTooLong: return Substitute("The parameter block is too long for %s", detail);
        case ibceUnknownParameter: return Substitute("Parameter '%s' is not known", detail);
        case ibceMalformedInfoAnswer: return Substitute("The server's answer to %s is malformed", detail);
        case ibceTextTooLong: return Substitute("The %s is too long for the client library", detail);
        case ibceDatabaseNotAssigned: return "Database not assigned";
        case ibceTransactionNotAssigned: return "Transaction not assigned";
        case ibceTransactionActive: return "Cannot perform operation -- the transaction is active";
        case ibceCharacterNotInCodePage:
            return Substitute("The %s holds a character that the system's code page cannot hold", detail);
    }
    return "Unknown client error";
}

EDatabaseError::~EDatabaseError() = default;
EIBError::~EIBError() = default;

std::string OtherArchitectureHint(const std::string& libraryName, const platform::OtherArchitectureLibrary& found) {
    const std::string bits = std::to_string(found.bits);
    return "W folderze " + found.folder + " jest " + bits + "-bitowa biblioteka " + libraryName + ": proszę użyć " +
           bits + "-bitowej wersji programu";
}

// Both codes are 0 because no server error stands behind a failed check.
EIBClientError::EIBClientError(TIBClientError number, const std::string& detail)
    : EIBError(ClientErrorText(number, detail), 0, 0), number_(number) {}

EIBClientError::~EIBClientError() = default;

// The base is built before status_, so the code is read from the parameter while it still holds
// the vector. A copy with nothing but the end marker gives the code 0.
EIBInterBaseError::EIBInterBaseError(std::string message, long sqlCode, std::vector<ISC_STATUS> status)
    : EIBError(std::move(message), sqlCode, status.size() > 1 ? static_cast<long>(status[1]) : 0),
      status_(std::move(status)) {}

EIBInterBaseError::~EIBInterBaseError() = default;
EIBInterBaseRoleError::~EIBInterBaseRoleError() = default;
EIBConnectionLost::~EIBConnectionLost() = default;

namespace {

// The text of the status item at `cursor` into `buffer`, moving the cursor past the item.
ISC_LONG Interpret(const FbClientApi& api, std::vector<ISC_SCHAR>& buffer, const ISC_STATUS** cursor) {
    if (!api.fb_interpret) {
        // isc_interprete has no buffer size: the buffer is one that no message of the library fills.
        buffer.resize(std::max<std::size_t>(buffer.size(), 4096));
        // It only reads the vector, whatever its signature says.
        auto* moving = const_cast<ISC_STATUS*>(*cursor);
        const ISC_LONG length = api.isc_interprete(buffer.data(), &moving);
        *cursor = moving;
        // Both branches return the length of the text and leave the cursor on the next item; the
        // caller stops at a length that is not positive.
        return length;
    }
    // fb_interpret moves the cursor even when the text was cut, so a second reading needs the old
    // position.
    const ISC_STATUS* start = *cursor;
    ISC_LONG length = api.fb_interpret(buffer.data(), static_cast<unsigned>(buffer.size()), cursor);
    // A text that filled the buffer may have been cut: grow it and read the same item again.
    while (length > 0 && static_cast<std::size_t>(length) + 1 >= buffer.size() && buffer.size() < (1u << 20)) {
        // A length of 511 in 512 bytes counts as full and leads to 2048, then 8192 and so on,
        // until the size is at least 1 MiB. The larger buffer stays with the caller for the items
        // that follow.
        buffer.resize(buffer.size() * 4);
        *cursor = start;
        length = api.fb_interpret(buffer.data(), static_cast<unsigned>(buffer.size()), cursor);
    }
    return length;
}

}  // namespace

std::string StatusMessage(const FbClientApi& api, const ISC_STATUS* status) {
    std::string message;
    std::vector<ISC_SCHAR> buffer(512);
    const ISC_STATUS* cursor = status;
    for (ISC_LONG length; (length = Interpret(api, buffer, &cursor)) > 0;) {
        // A text that already ends in a newline gets no second one. "A." and "B." become "A.", a
        // line break and "B", as the stop is removed only at the very end.
        if (!message.empty() && message.back() != '\n') message += "\r\n";
        message += FromClientText(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
    }
    if (!message.empty() && message.back() == '.') message.pop_back();
    return message;
}

std::exception_ptr StatusError(const FbClientApi& api, const ISC_STATUS* status) {
    std::vector<ISC_STATUS> copy = CopyStatus(status);
    std::string message = StatusMessage(api, status);
    const long sqlCode = static_cast<long>(api.isc_sqlcode(status));
    if (ConnectionLost(status))
        return std::make_exception_ptr(EIBConnectionLost(std::move(message), sqlCode, std::move(copy)));
    if (sqlCode == -551)
        return std::make_exception_ptr(EIBInterBaseRoleError(std::move(message), sqlCode, std::move(copy)));
    return std::make_exception_ptr(EIBInterBaseError(std::move(message), sqlCode, std::move(copy)));
}

void RaiseStatus(const FbClientApi& api, const ISC_STATUS* status) { std::rethrow_exception(StatusError(api, status)); }
