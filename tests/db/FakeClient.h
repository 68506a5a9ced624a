#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ClientLibrary.h"
#include "FbClientApi.h"
#include "HandleValue.h"
#include "SecureWipe.h"

namespace fake {

using testsupport::HandleFrom;
using testsupport::HandleValue;

// One call into the fake client library, with its arguments as they were at the call.
struct Call {
    Call() = default;
    Call(std::string called, FB_API_HANDLE passed) : function(std::move(called)), handle(passed) {}
    Call(const Call&) = default;
    Call& operator=(const Call&) = default;
    // A block may hold a password: every copy of a call wipes what it carried when it goes.
    ~Call() {
        platform::SecureWipe(bytes);
        platform::SecureWipe(text);
    }

    std::string function;
    // The handle the call works on, as passed in: the attachment for attach/detach/info/
    // allocate, the transaction for start/commit/rollback/prepare/execute, the statement for
    // free, the service for service calls.
    FB_API_HANDLE handle = 0;
    // A second handle: the attachment of isc_start_multiple's only entry, the statement of
    // isc_dsql_prepare and isc_dsql_execute.
    FB_API_HANDLE other = 0;
    // The database or service-manager name, or the statement text.
    std::string text;
    // The parameter block, item list or start buffer, copied.
    std::string bytes;
    // The declared lengths: of the name (or text), and of the block.
    long textLength = 0;
    long bytesLength = 0;
    // Dialect of a prepare, answer size of an info call, option of a free, entry count of
    // a start, SQLDA version of an execute.
    long number = 0;
    bool nullPointer = false;  // the reserved pointer of isc_service_start, the SQLDA of execute
};

// A recording stand-in for the client library. While it exists, components created use it
// (through ClientLibrary::Override) and keep its table: it must outlive them. Only one may
// exist at a time.
//
// Handles are small distinct numbers. A call on a null or unknown handle fails the way the
// library does (bad handle); any call can be told to fail with given texts. Its fb_interpret
// and isc_sqlcode understand the statuses it produces.
class FakeClient {
public:
    FakeClient();
    ~FakeClient();
    FakeClient(const FakeClient&) = delete;
    FakeClient& operator=(const FakeClient&) = delete;

    const FbClientApi& Api() const noexcept { return api_; }

    // Makes the `occurrence`-th next call of `function` fail with an error status whose texts
    // are `texts` (one status code each) and whose SQL code is `sqlCode`. The failing call
    // changes no handle unless `dropHandle` is set (the library then cleared it).
    void Fail(const std::string& function, std::vector<std::string> texts, long sqlCode = -902, int occurrence = 1,
              bool dropHandle = false);

    // The same with the client library's own status codes (isc_net_read_err, …), shown with
    // the library's texts.
    void FailWith(const std::string& function, std::vector<ISC_STATUS> codes, int occurrence = 1,
                  bool dropHandle = false);

    // Breaks the connection of everything open now, as a cut TCP connection does. Later calls
    // on those handles behave as Firebird 3.0's client library was seen to: isc_detach_database
    // and isc_rollback_transaction succeed and let go of the handle; isc_service_detach fails
    // with isc_net_read_err and lets go of it; every other call fails with isc_net_read_err and
    // keeps it. Handles made afterwards work normally.
    void LoseConnection();
    bool Lost(FB_API_HANDLE handle) const { return lost_.count(handle) != 0; }
    const std::set<FB_API_HANDLE>& LostHandles() const noexcept { return lost_; }

    // The answer to an isc_database_info item (the bytes from the item code on; isc_info_end is
    // appended). Defaults: dialect 3, and a database id of "/data/x.fdb" on "dbhost".
    void SetInfoAnswer(char item, std::string answer);
    static std::string DialectAnswer(int dialect);
    static std::string DatabaseIdAnswer(const std::string& fileName, const std::string& siteName);

    // Runs after each call has done its work, with the call and whether it succeeded: the place
    // for a test to break in at an exact point of a run (to lose the connection, say).
    std::function<void(const Call& call, bool succeeded)> afterCall;

    const std::vector<Call>& Calls() const noexcept { return calls_; }
    std::vector<std::string> CallNames() const;
    std::vector<Call> CallsOf(const std::string& function) const;
    void ClearCalls() { calls_.clear(); }

    // What is held open at the moment.
    const std::set<FB_API_HANDLE>& Attachments() const noexcept { return attachments_; }
    const std::set<FB_API_HANDLE>& Transactions() const noexcept { return transactions_; }
    const std::set<FB_API_HANDLE>& Statements() const noexcept { return statements_; }
    const std::set<FB_API_HANDLE>& Services() const noexcept { return services_; }

    // Implementation, reached from the table's static functions.
    static FakeClient& Current();
    Call& Record(Call call);
    // Fills `status` and returns its first code when the call must fail; returns 0 otherwise.
    ISC_STATUS Outcome(const std::string& function, ISC_STATUS* status, bool handleValid, ISC_STATUS badHandleCode,
                       bool* dropHandle);
    // Writes `codes` as an error status and returns the first; an empty list is success.
    static ISC_STATUS Report(ISC_STATUS* status, const std::vector<ISC_STATUS>& codes);
    void Forget(FB_API_HANDLE handle);
    FB_API_HANDLE NewHandle() noexcept { return HandleFrom<FB_API_HANDLE>(nextHandle_++); }
    std::set<FB_API_HANDLE>& AttachmentSet() noexcept { return attachments_; }
    std::set<FB_API_HANDLE>& TransactionSet() noexcept { return transactions_; }
    std::set<FB_API_HANDLE>& StatementSet() noexcept { return statements_; }
    std::set<FB_API_HANDLE>& ServiceSet() noexcept { return services_; }
    const std::string* InfoAnswer(char item) const;
    const std::string* TextOf(ISC_STATUS code) const;
    long SqlCodeOf(ISC_STATUS code) const;

private:
    struct Failure {
        std::string function;
        int remaining;
        std::vector<ISC_STATUS> codes;
        bool dropHandle;
    };

    ISC_STATUS AddText(const std::string& text, long sqlCode);

    FbClientApi api_;
    ClientLibrary::Override override_;
    std::vector<Call> calls_;
    std::vector<Failure> failures_;
    std::map<char, std::string> infoAnswers_;
    std::map<ISC_STATUS, std::string> texts_;
    std::map<ISC_STATUS, long> sqlCodes_;
    ISC_STATUS nextCode_ = 900000001;
    std::uintptr_t nextHandle_ = 0x100;
    std::set<FB_API_HANDLE> attachments_, transactions_, statements_, services_;
    std::set<FB_API_HANDLE> lost_;
};

}  // namespace fake
