#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StringList.h"

namespace testsupport {

// Compares lines that may hold the SYSDBA password. A failure tells where the lists differ and
// the lengths there, never a line's text, so that no test output shows the password.
inline ::testing::AssertionResult SameLines(const TStringList& actual, const std::vector<std::string>& expected) {
    const std::size_t count = static_cast<std::size_t>(actual.Count());
    for (std::size_t i = 0; i < count && i < expected.size(); ++i) {
        const std::string& line = actual.Lines()[i];
        if (line != expected[i])
            return ::testing::AssertionFailure() << "differs at line " << i + 1 << " (" << line.size()
                                                 << " bytes, expected " << expected[i].size() << ")";
    }
    if (count != expected.size())
        return ::testing::AssertionFailure() << count << " lines, expected " << expected.size();
    return ::testing::AssertionSuccess();
}

// The same for two texts, a parameter block say: where they first differ and their lengths.
inline ::testing::AssertionResult SameSecretText(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << "differs at byte " << at << " (" << actual.size() << " bytes, expected "
                                         << expected.size() << ")";
}

}  // namespace testsupport
