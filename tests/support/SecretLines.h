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

}  // namespace testsupport
