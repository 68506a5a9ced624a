#pragma once

#include <string>

namespace procedure_test {

// A message box's text on one line, as start_once prints it: each line break ("\r\n", or a
// lone "\r" or "\n") becomes the two characters "\n".
inline std::string OneLine(std::string text) {
    for (std::size_t at = 0; (at = text.find_first_of("\r\n", at)) != std::string::npos;) {
        const std::size_t length = text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        text.replace(at, length, "\\n");
    }
    return text;
}

}  // namespace procedure_test
