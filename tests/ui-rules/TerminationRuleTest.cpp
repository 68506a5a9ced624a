// When a program asked to end closes its main form, and which boxes it answers at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TerminationRule.h"

namespace {

// One step: R request, H handler starts, h handler ends, B box shows, b box closes, then the
// rule is asked whether the close is due.
struct Sequence {
    const char* name;
    std::string steps;
    std::vector<bool> closeDue;  // one answer per step
};

std::string SequenceName(const testing::TestParamInfo<Sequence>& sequence) { return sequence.param.name; }

class TerminationRuleSequence : public testing::TestWithParam<Sequence> {};

TEST_P(TerminationRuleSequence, ClosesOnceNoHandlerRunsAndNoBoxShows) {
    ui_rules::TerminationRule rule;
    std::vector<bool> answers;
    for (const char step : GetParam().steps) {
        switch (step) {
            case 'R': rule.Request(); break;
            case 'H': rule.HandlerStarted(); break;
            case 'h': rule.HandlerEnded(); break;
            case 'B': rule.BoxShown(); break;
            case 'b': rule.BoxClosed(); break;
            default: FAIL() << "unknown step " << step;
        }
        answers.push_back(rule.CloseDue());
    }
    EXPECT_EQ(answers, GetParam().closeDue);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, TerminationRuleSequence,
    testing::Values(
        Sequence{.name = "NoRequestNeverCloses", .steps = "HBbh", .closeDue = {false, false, false, false}},
        Sequence{.name = "RequestWhileIdleClosesAtOnce", .steps = "R", .closeDue = {true}},
        Sequence{.name = "ClosesOnlyOnce", .steps = "RHh", .closeDue = {true, false, false}},
        Sequence{.name = "RequestInAHandlerWaitsForItsEnd", .steps = "HRh", .closeDue = {false, false, true}},
        Sequence{.name = "BoxInAHandlerClosingIsNotTheEnd",
                 .steps = "HBRbh",
                 .closeDue = {false, false, false, false, true}},
        Sequence{.name = "BoxOutsideAHandlerWaitsForTheBox", .steps = "BRb", .closeDue = {false, false, true}},
        Sequence{.name = "NestedHandlersWaitForTheOuterOne",
                 .steps = "HHRhh",
                 .closeDue = {false, false, false, false, true}},
        Sequence{
            .name = "HandlerEndedBeforeTheRequestDoesNotMatter", .steps = "HhR", .closeDue = {false, false, true}}),
    SequenceName);

TEST(TerminationRule, AnswersBoxesAtOnceFromTheRequestOn) {
    ui_rules::TerminationRule rule;
    EXPECT_FALSE(rule.AnswersBoxesAtOnce());
    EXPECT_FALSE(rule.Requested());
    rule.Request();
    EXPECT_TRUE(rule.AnswersBoxesAtOnce());
    EXPECT_TRUE(rule.Requested());
}

}  // namespace
