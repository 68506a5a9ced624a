/*
 * Converts text between the program's encoding and the client library's, refusing what the code
 * page cannot hold.
 */
#include "ClientText.h"

#include "AnsiText.h"
#include "IBErrors.h"
#include "ParameterBlock.h"

std::string ToClientText(std::string_view text, const std::string& what) {
    std::optional<std::string> converted = platform::ToAnsi(text);
    if (!converted) throw EIBClientError(ibceCharacterNotInCodePage, what);
    return std::move(*converted);
}

// The first refused line throws, so no partly converted list is returned; the order of lines is
// kept.
TStringList ToClientLines(const TStringList& lines) {
    TStringList converted;
    for (const std::string& line : lines.Lines())
        converted.Add(ToClientText(line, SplitParameterLine(line).name));
    return converted;
}

std::string FromClientText(std::string_view text) { return platform::FromAnsi(text); }
