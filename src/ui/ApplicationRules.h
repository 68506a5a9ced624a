#pragma once

// The application's title and the exception display's text.

#include <string>

namespace ui_rules {

// The executable's file name without its folder, cut before the first ".", every character
// after the first in lower case.
std::string TitleFromExeName(const std::string& path);

// The message with a "." appended when its last character's code is above that of ".".
std::string ExceptionDisplayText(const std::string& message);

}  // namespace ui_rules
