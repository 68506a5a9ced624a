#pragma once

#include <string>
#include <string_view>

#include "StringList.h"

// Texts cross into the client library in its code page and come back from it in UTF-8, the
// program's own encoding (see platform::ToAnsi).

// `text` for the client library. Throws EIBClientError ibceCharacterNotInCodePage, naming
// `what`, when the code page cannot hold one of its characters.
std::string ToClientText(std::string_view text, const std::string& what);

// Every line of a parameter list for the client library; a refused line is named by its name.
TStringList ToClientLines(const TStringList& lines);

// A text that the client library gave.
std::string FromClientText(std::string_view text);
