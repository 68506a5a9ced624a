#include "StringList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const TStringList& list) { return {list.Lines().begin(), list.Lines().end()}; }

TStringList ListOf(std::initializer_list<const char*> lines) {
    TStringList list;
    for (const char* line : lines) list.Add(line);
    return list;
}

struct SetValueCase {
    const char* label;
    std::vector<const char*> before;
    const char* name;
    const char* value;
    std::vector<std::string> after;
};

class StringListSetValue : public ::testing::TestWithParam<SetValueCase> {};

TEST_P(StringListSetValue, ReplacesTheFirstLineOfTheNameOrAddsOne) {
    const SetValueCase& row = GetParam();
    TStringList list;
    for (const char* line : row.before) list.Add(line);
    list.SetValue(row.name, row.value);
    EXPECT_EQ(Lines(list), row.after);
}

const SetValueCase kSetValueCases[] = {
    {.label = "AddsToAnEmptyList", .before = {}, .name = "password", .value = "a", .after = {"password=a"}},
    {.label = "AddsAtTheEnd",
     .before = {"user_name=SYSDBA"},
     .name = "password",
     .value = "a",
     .after = {"user_name=SYSDBA", "password=a"}},
    {.label = "ReplacesInPlace",
     .before = {"user_name=SYSDBA", "password=a", "x=1"},
     .name = "password",
     .value = "b",
     .after = {"user_name=SYSDBA", "password=b", "x=1"}},
    {.label = "NameInAnyCase", .before = {"PASSWORD=a"}, .name = "password", .value = "b", .after = {"password=b"}},
    {.label = "OnlyTheFirstOfARepeatedName",
     .before = {"password=a", "password=b"},
     .name = "password",
     .value = "c",
     .after = {"password=c", "password=b"}},
    {.label = "AValueWithEqualsSigns",
     .before = {"password=a"},
     .name = "password",
     .value = "x=y=",
     .after = {"password=x=y="}},
    {.label = "AnEmptyValue", .before = {"password=a"}, .name = "password", .value = "", .after = {"password="}},
    {.label = "NotAPrefixOfTheName",
     .before = {"password2=a", "pass=b"},
     .name = "password",
     .value = "c",
     .after = {"password2=a", "pass=b", "password=c"}},
    {.label = "NotALineWithoutEquals",
     .before = {"password"},
     .name = "password",
     .value = "c",
     .after = {"password", "password=c"}},
    {.label = "ALongValueOverAShortOne",
     .before = {"password=a"},
     .name = "password",
     .value = "0123456789012345678901234567890123456789",
     .after = {"password=0123456789012345678901234567890123456789"}},
};

INSTANTIATE_TEST_SUITE_P(Table, StringListSetValue, ::testing::ValuesIn(kSetValueCases),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

TEST(StringList, IndexOfName) {
    const TStringList list = ListOf({"a=1", "user_name=SYSDBA", "=x", "password=p"});
    EXPECT_EQ(list.IndexOfName("user_name"), 1);
    EXPECT_EQ(list.IndexOfName("USER_NAME"), 1);
    EXPECT_EQ(list.IndexOfName("password"), 3);
    EXPECT_EQ(list.IndexOfName(""), 2);
    EXPECT_EQ(list.IndexOfName("user"), -1);
}

TEST(StringList, SetValueRefusedByTheOwnerChangesNothing) {
    TStringList list = ListOf({"password=a"});
    int changes = 0;
    list.OnChanging = [] { throw std::runtime_error("refused"); };
    list.OnChange = [&changes] { ++changes; };
    EXPECT_THROW(list.SetValue("password", "b"), std::runtime_error);
    EXPECT_THROW(list.SetValue("user_name", "SYSDBA"), std::runtime_error);
    EXPECT_EQ(Lines(list), std::vector<std::string>{"password=a"});
    EXPECT_EQ(changes, 0);
}

TEST(StringList, SetValueTellsTheOwnerOnce) {
    TStringList list = ListOf({"password=a"});
    int changing = 0, changed = 0;
    list.OnChanging = [&changing] { ++changing; };
    list.OnChange = [&changed] { ++changed; };
    list.SetValue("password", "b");
    list.SetValue("user_name", "SYSDBA");
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
}

}  // namespace
