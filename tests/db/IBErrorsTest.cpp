#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IBErrors.h"

namespace {

// A library whose status codes 1, 2, ... stand for the texts of `g_texts`; string and number
// arguments after a code belong to it, as in the real library.
std::vector<std::string> g_texts;
// Returned whatever the status holds, so a test chooses the exception type through this value and
// not through the codes.
long g_sqlCode = -902;

ISC_LONG ISC_EXPORT Interpret(ISC_SCHAR* buffer, unsigned int size, const ISC_STATUS** cursor) {
    const ISC_STATUS* at = *cursor;
    if (at[0] != isc_arg_gds) return 0;
    const std::string& text = g_texts.at(static_cast<std::size_t>(at[1] - 1));
    at += 2;
    while (at[0] != isc_arg_end && at[0] != isc_arg_gds) at += at[0] == isc_arg_cstring ? 3 : 2;
    *cursor = at;
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    text.copy(buffer, length);
    buffer[length] = '\0';
    return static_cast<ISC_LONG>(length);
}

ISC_LONG ISC_EXPORT SqlCode(const ISC_STATUS*) { return static_cast<ISC_LONG>(g_sqlCode); }

// Sets just the two functions that status handling needs here; the texts come through
// fb_interpret.
FbClientApi TextApi() {
    FbClientApi api;
    api.fb_interpret = Interpret;
    api.isc_sqlcode = SqlCode;
    return api;
}

// An old client's isc_interprete: no buffer size, a cursor that is not const.
ISC_LONG ISC_EXPORT InterpretOld(ISC_SCHAR* buffer, ISC_STATUS** cursor) {
    const ISC_STATUS* at = *cursor;
    // The old signature carries no size, so the buffer is taken to hold 4096 bytes. A local const
    // cursor is advanced and then written back, because the two signatures differ in constness.
    const ISC_LONG length = Interpret(buffer, 4096, &at);
    *cursor = const_cast<ISC_STATUS*>(at);
    return length;
}

// A library without fb_interpret, whose texts come from isc_interprete.
FbClientApi OldTextApi() {
    FbClientApi api;
    api.isc_interprete = InterpretOld;
    api.isc_sqlcode = SqlCode;
    return api;
}

// Builds a vector with codes 1 to count and no arguments; a count of 2 gives {gds, 1, gds, 2,
// end}.
std::vector<ISC_STATUS> StatusFor(std::size_t count) {
    std::vector<ISC_STATUS> status;
    for (std::size_t i = 1; i <= count; ++i) {
        status.push_back(isc_arg_gds);
        status.push_back(static_cast<ISC_STATUS>(i));
    }
    status.push_back(isc_arg_end);
    // Pads to the fixed length of a library status vector. The count must be small enough for 2 *
    // count + 1 slots to fit, or this would cut off the end marker.
    status.resize(ISC_STATUS_LENGTH, 0);
    return status;
}

struct MessageCase {
    const char* name;
    std::vector<std::string> texts;
    std::string expected;
};

class StatusMessageTest : public testing::TestWithParam<MessageCase> {};

// Both function tables read the same vector, so a difference between them points to the
// interpreting route and not to the data.
TEST_P(StatusMessageTest, JoinsTheLibraryTextsLineByLine) {
    g_texts = GetParam().texts;
    const std::vector<ISC_STATUS> status = StatusFor(g_texts.size());
    EXPECT_EQ(StatusMessage(TextApi(), status.data()), GetParam().expected);
    EXPECT_EQ(StatusMessage(OldTextApi(), status.data()), GetParam().expected) << "through isc_interprete";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StatusMessageTest,
    testing::Values(MessageCase{.name = "one",
                                .texts = {"Your user name and password are not defined."},
                                .expected = "Your user name and password are not defined"},
                    MessageCase{.name = "two",
                                .texts = {"unsuccessful metadata update", "Table X not found"},
                                .expected = "unsuccessful metadata update\r\nTable X not found"},
                    MessageCase{.name = "after_line_feed", .texts = {"first\n", "second"}, .expected = "first\nsecond"},
                    MessageCase{.name = "inner_full_stops_stay", .texts = {"a.", "b."}, .expected = "a.\r\nb"},
                    MessageCase{.name = "one_full_stop_only", .texts = {"wait.."}, .expected = "wait."},
                    MessageCase{.name = "long_text_whole",
                                .texts = {std::string(3000, 'x') + "."},
                                .expected = std::string(3000, 'x')}),
    [](const testing::TestParamInfo<MessageCase>& p) { return std::string(p.param.name); });

// String arguments are pointers into memory the exception does not own, so they are left out of
// the stored codes; numbers are kept.
TEST(RaiseStatusTest, KeepsTheSqlCodeTheFirstCodeAndTheCodesWithoutStrings) {
    g_texts = {"lock conflict", "deadlock"};
    g_sqlCode = -913;
    const char* name = "TABLE1";
    // Nine slots: code 1 with a string and a number, code 2 without arguments, then the end.
    // Dropping the string's type and pointer leaves the seven expected below.
    std::vector<ISC_STATUS> status = {isc_arg_gds,    1, isc_arg_string, reinterpret_cast<ISC_STATUS>(name),
                                      isc_arg_number, 7, isc_arg_gds,    2,
                                      isc_arg_end};
    status.resize(ISC_STATUS_LENGTH, 0);
    // The narrower type is caught first; placed after the general handler, it could not be reached
    // by a derived exception.
    try {
        RaiseStatus(TextApi(), status.data());
        FAIL() << "no exception";
    } catch (const EIBInterBaseRoleError&) {
        FAIL() << "not a role error";
    } catch (const EIBInterBaseError& e) {
        EXPECT_EQ(e.Message(), "lock conflict\r\ndeadlock");
        EXPECT_EQ(e.SQLCode(), -913);
        EXPECT_EQ(e.IBErrorCode(), 1);
        const std::vector<ISC_STATUS> expected = {isc_arg_gds, 1, isc_arg_number, 7, isc_arg_gds, 2, isc_arg_end};
        EXPECT_EQ(e.Status(), expected);
    }
}

// The SQL code alone selects the role error: -551 gives it, while -913 in the test above does not.
TEST(RaiseStatusTest, SqlCodeMinus551IsARoleError) {
    g_texts = {"no permission for read/select access to TABLE X."};
    g_sqlCode = -551;
    const std::vector<ISC_STATUS> status = StatusFor(1);
    try {
        RaiseStatus(TextApi(), status.data());
        FAIL() << "no exception";
    } catch (const EIBInterBaseRoleError& e) {
        EXPECT_EQ(e.Message(), "no permission for read/select access to TABLE X");
        EXPECT_EQ(e.SQLCode(), -551);
    }
}

// Each line raises anew, and EXPECT_THROW also accepts derived types, so this checks that handlers
// written for the base classes catch these errors.
TEST(RaiseStatusTest, ErrorsDeriveFromTheCommonBases) {
    g_texts = {"x"};
    g_sqlCode = -1;
    const std::vector<ISC_STATUS> status = StatusFor(1);
    EXPECT_THROW(RaiseStatus(TextApi(), status.data()), EIBError);
    EXPECT_THROW(RaiseStatus(TextApi(), status.data()), EDatabaseError);
    EXPECT_THROW(RaiseStatus(TextApi(), status.data()), Exception);
    EXPECT_THROW(throw EIBClientError(ibceDatabaseOpen), EIBError);
}

struct ClientErrorCase {
    const char* name;
    TIBClientError number;
    const char* text;
};

class ClientErrorTextTest : public testing::TestWithParam<ClientErrorCase> {};

// The number is for code and the text for the user; both are fixed, so a changed wording or a
// mixed-up entry shows here.
TEST_P(ClientErrorTextTest, CarriesItsNumberAndFixedText) {
    const EIBClientError error(GetParam().number);
    EXPECT_EQ(error.Number(), GetParam().number);
    EXPECT_EQ(error.Message(), GetParam().text);
}

#ifdef _WIN32
// The message names the library file of the platform, so the expected text has to be chosen at
// compile time.
const char kNotFound[] =
    "InterBase library gds32.dll not found in the path. Please install InterBase to use this functionality";
#else
const char kNotFound[] =
    "InterBase library libfbclient.so.2 not found in the path. Please install InterBase to use this functionality";
#endif

INSTANTIATE_TEST_SUITE_P(
    Numbers, ClientErrorTextTest,
    testing::Values(ClientErrorCase{.name = "LibraryNotFound", .number = ibceLibraryNotFound, .text = kNotFound},
                    ClientErrorCase{.name = "OperationCancelled",
                                    .number = ibceOperationCancelled,
                                    .text = "Operation cancelled at user's request"},
                    ClientErrorCase{.name = "DatabaseOpen",
                                    .number = ibceDatabaseOpen,
                                    .text = "Cannot perform operation -- DB is currently open"},
                    ClientErrorCase{.name = "DatabaseNameMissing",
                                    .number = ibceDatabaseNameMissing,
                                    .text = "Database name is missing"},
                    ClientErrorCase{.name = "TransactionNotActive",
                                    .number = ibceTransactionNotActive,
                                    .text = "Transaction is not active"},
                    ClientErrorCase{.name = "ServiceActive",
                                    .number = ibceServiceActive,
                                    .text = "Cannot perform operation -- service is attached"}),
    [](const testing::TestParamInfo<ClientErrorCase>& p) { return std::string(p.param.name); });

}  // namespace
