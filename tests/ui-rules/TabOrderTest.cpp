// The keyboard order of a form's controls: which gets the focus first, next and previous.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TabOrder.h"

namespace {

struct Control {
    std::string name;
    bool tabStop;
    int tabOrder;
    bool TabStop() const { return tabStop; }
    int TabOrder() const { return tabOrder; }
};

std::vector<std::string> Names(const std::vector<Control*>& controls) {
    std::vector<std::string> names;
    for (const Control* control : controls) names.push_back(control->name);
    return names;
}

// The program's window, in creation order: a label, the password box, START and Zamknij.
class TabOrderTest : public testing::Test {
protected:
    Control label{"Label1", false, -1};
    Control edit{"EPasswd", true, 0};
    Control start{"dxButton1", true, 1};
    Control close{"BZamknij", true, 2};
    std::vector<Control*> created{&label, &edit, &start, &close};
};

TEST_F(TabOrderTest, OnlyTabStopsByTheirOrder) {
    start.tabOrder = 2;
    close.tabOrder = 1;
    EXPECT_EQ(Names(ui_rules::TabStopsInOrder(created)),
              (std::vector<std::string>{"EPasswd", "BZamknij", "dxButton1"}));
}

TEST_F(TabOrderTest, EqualOrdersKeepTheCreationOrder) {
    edit.tabOrder = start.tabOrder = close.tabOrder = 0;
    EXPECT_EQ(Names(ui_rules::TabStopsInOrder(created)),
              (std::vector<std::string>{"EPasswd", "dxButton1", "BZamknij"}));
}

TEST_F(TabOrderTest, FirstTabStopStartsWithTheFocus) {
    EXPECT_EQ(ui_rules::FirstTabStop(ui_rules::TabStopsInOrder(created)), &edit);
    const std::vector<Control*> labelsOnly{&label};
    EXPECT_EQ(ui_rules::FirstTabStop(ui_rules::TabStopsInOrder(labelsOnly)), nullptr);
}

struct StepCase {
    const char* name;
    bool forward;
    std::vector<std::string> visited;
};

class TabSteps : public TabOrderTest, public testing::WithParamInterface<StepCase> {};

// From the password box, as the window starts.
TEST_P(TabSteps, WrapAtBothEnds) {
    const std::vector<Control*> stops = ui_rules::TabStopsInOrder(created);
    const Control* at = &edit;
    std::vector<std::string> visited;
    for (std::size_t i = 0; i < GetParam().visited.size(); ++i) {
        at = ui_rules::NextTabStop(stops, at, GetParam().forward);
        ASSERT_NE(at, nullptr);
        visited.push_back(at->name);
    }
    EXPECT_EQ(visited, GetParam().visited);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TabSteps,
    testing::Values(
        StepCase{.name = "Tab", .forward = true, .visited = {"dxButton1", "BZamknij", "EPasswd", "dxButton1"}},
        StepCase{.name = "ShiftTab", .forward = false, .visited = {"BZamknij", "dxButton1", "EPasswd", "BZamknij"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TabOrderTest, FromOutsideTheOrderTabGoesToTheFirstAndShiftTabToTheLast) {
    const std::vector<Control*> stops = ui_rules::TabStopsInOrder(created);
    EXPECT_EQ(ui_rules::NextTabStop(stops, &label, true), &edit);
    EXPECT_EQ(ui_rules::NextTabStop(stops, &label, false), &close);
    EXPECT_EQ(ui_rules::NextTabStop(stops, static_cast<const Control*>(nullptr), true), &edit);
}

TEST_F(TabOrderTest, NoTabStopsNoStep) {
    const std::vector<Control*> none;
    EXPECT_EQ(ui_rules::NextTabStop(none, &edit, true), nullptr);
}

TEST_F(TabOrderTest, OneTabStopStaysWhereItIs) {
    const std::vector<Control*> one{&edit};
    EXPECT_EQ(ui_rules::NextTabStop(one, &edit, true), &edit);
    EXPECT_EQ(ui_rules::NextTabStop(one, &edit, false), &edit);
}

}  // namespace
