#include "ApiTap.h"

#include <chrono>
#include <cstdio>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace bench {

namespace {

// Points at the caller's table instead of copying it, so that table must outlive the tapped calls.
const FbClientApi* g_real = nullptr;
FbClientApi g_tapped;
std::string g_secret;
std::vector<ApiTap::Call> g_calls;

// Printable bytes as they are, the others as \xNN; the password as <password>.
std::string Show(const char* data, std::size_t size) {
    if (!data) return "null";
    const std::string_view text(data, size);
    std::string shown;
    // At the last byte i + 1 equals the size, where substr still gives an empty view instead of
    // throwing.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The password and, when its item's length byte comes first, that byte too.
        if (!g_secret.empty() && static_cast<unsigned char>(text[i]) == g_secret.size() &&
            text.substr(i + 1, g_secret.size()) == g_secret) {
            shown += "<length><password>";
            // Length byte and password span size + 1 bytes; the loop's own ++i steps over the last
            // one.
            i += g_secret.size();
            continue;
        }
        if (!g_secret.empty() && text.substr(i, g_secret.size()) == g_secret) {
            shown += "<password>";
            i += g_secret.size() - 1;
            continue;
        }
        // Unsigned, because a negative char would widen to int and print as eight hex digits. A
        // backslash is escaped too (as \x5c), so a backslash in the output always begins an
        // escape.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            shown += static_cast<char>(byte);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            shown += hex;
        }
    }
    return shown;
}

// Whether two entry points of the table are the same one (of any types).
template <auto A, auto B>
constexpr bool kSame = false;
// Members of different types cannot be compared with ==, so the match is left to specialization:
// only an identical pair of arguments selects this one.
template <auto A>
constexpr bool kSame<A, A> = true;

// Tuple positions are argument positions, with the first argument at 0. The choice must stay if
// constexpr: discarded branches are not instantiated, and std::get with an index beyond a shorter
// signature would not compile.
template <auto Member, typename... A>
std::string Describe(const std::tuple<A...>& args) {
    const auto& a = args;
    if constexpr (kSame<Member, &FbClientApi::isc_attach_database>) {
        return "name=" + Show(std::get<2>(a), static_cast<std::size_t>(std::get<1>(a))) +
               " dpb=" + Show(std::get<5>(a), static_cast<std::size_t>(std::get<4>(a)));
    } else if constexpr (kSame<Member, &FbClientApi::isc_database_info>) {
        return "items=" + Show(std::get<3>(a), static_cast<std::size_t>(std::get<2>(a))) +
               " answer=" + std::to_string(std::get<4>(a));
    } else if constexpr (kSame<Member, &FbClientApi::isc_start_multiple>) {
        std::string text = "count=" + std::to_string(std::get<2>(a));
        const auto* teb = static_cast<const IscTeb*>(std::get<3>(a));
        // A null array leaves just the count. One entry with a null block gives "count=1
        // tpb=null".
        for (short i = 0; teb && i < std::get<2>(a); ++i)
            text += " tpb=" + Show(teb[i].tpb, static_cast<std::size_t>(teb[i].tpb_length));
        return text;
    } else if constexpr (kSame<Member, &FbClientApi::isc_dsql_prepare>) {
        const char* sql = std::get<4>(a);
        // A length of 0 means the statement is null-terminated, so it is measured here; a null
        // statement counts as 0 and Show prints "null".
        const std::size_t length = std::get<3>(a) ? std::get<3>(a) : (sql ? std::char_traits<char>::length(sql) : 0);
        return "dialect=" + std::to_string(std::get<5>(a)) + " sql=" + Show(sql, length) +
               (std::get<6>(a) ? " sqlda" : "");
    } else if constexpr (kSame<Member, &FbClientApi::isc_dsql_execute>) {
        return "version=" + std::to_string(std::get<3>(a)) + (std::get<4>(a) ? " sqlda" : "");
    } else if constexpr (kSame<Member, &FbClientApi::isc_dsql_free_statement>) {
        return "option=" + std::to_string(std::get<2>(a));
    } else if constexpr (kSame<Member, &FbClientApi::isc_service_attach>) {
        return "name=" + Show(std::get<2>(a), std::get<1>(a)) + " spb=" + Show(std::get<5>(a), std::get<4>(a));
    } else if constexpr (kSame<Member, &FbClientApi::isc_service_start>) {
        return "request=" + Show(std::get<4>(a), std::get<3>(a));
    } else {
        return {};
    }
}

template <auto Member, typename Signature>
struct Forward;

template <auto Member, typename R, typename First, typename... A>
struct Forward<Member, R (*)(First, A...)> {
    static R Call(First first, A... rest) {
        const double start = Now();
        R result = (g_real->*Member)(first, rest...);
        const double end = Now();
        bool failed = false;
        if constexpr (std::is_same_v<First, ISC_STATUS*>) failed = first && first[0] == 1 && first[1] != 0;
        std::string detail = Describe<Member>(std::tuple<First, A...>(first, rest...));
        g_calls.push_back({Name(), start, end, failed, std::move(detail)});
        return result;
    }
    static const char* Name();
};

#define BENCH_NAME(name)                                                 \
    template <>                                                          \
    const char* Forward<&FbClientApi::name, decltype(&::name)>::Name() { \
        return #name;                                                    \
    }
USUWANIE_FB_ENTRY_POINTS(BENCH_NAME)
#undef BENCH_NAME

}  // namespace

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

const FbClientApi& ApiTap::Install(const FbClientApi& real, std::string secret) {
    g_real = &real;
    g_secret = std::move(secret);
    // Spares the first 256 records a reallocation, which would fall between calls and count as the
    // caller's own time. Clear keeps this capacity.
    g_calls.reserve(256);
#define BENCH_TAP(name) g_tapped.name = &Forward<&FbClientApi::name, decltype(&::name)>::Call;
    USUWANIE_FB_ENTRY_POINTS(BENCH_TAP)
#undef BENCH_TAP
    return g_tapped;
}

// Returns the live list, not a copy: a later tapped call can invalidate iterators into it.
const std::vector<ApiTap::Call>& ApiTap::Calls() { return g_calls; }

void ApiTap::Clear() { g_calls.clear(); }

void ApiTap::WriteTrace(std::ostream& out) {
    for (const Call& call : g_calls)
        out << call.name << (call.failed ? " FAILED" : "") << (call.detail.empty() ? "" : " ") << call.detail << '\n';
}

}  // namespace bench
