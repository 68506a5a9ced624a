#include "ClientText.h"

#include "AnsiText.h"
#include "IBErrors.h"
#include "ParameterBlock.h"
#include "SecureWipe.h"

std::string ToClientText(std::string_view text, const std::string& what) {
    std::optional<std::string> converted = platform::ToAnsi(text);
    if (!converted) throw EIBClientError(ibceCharacterNotInCodePage, what);
    std::string result = std::move(*converted);
    platform::SecureWipe(*converted);
    return result;
}

TStringList ToClientLines(const TStringList& lines) {
    TStringList converted;
    for (const std::string& line : lines.Lines()) {
        // A line may hold the password: no copy of it is left to the allocator unwiped.
        std::string text = ToClientText(line, SplitParameterLine(line).name);
        converted.Add(text);
        platform::SecureWipe(text);
    }
    return converted;
}

std::string FromClientText(std::string_view text) { return platform::FromAnsi(text); }
