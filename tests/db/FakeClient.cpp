/*
 * Implements the client library's C entry points in memory, so that components can be tested
 * without a server. The constructor fills a function table with the static functions below; each
 * finds the live FakeClient through g_current, packs its arguments into a Call and passes it to
 * Finish. Finish has the call recorded and its outcome decided, from lost handles first, then
 * planned failures, then handle validity. Only a successful call runs its lambda, which changes
 * the caller's handle and the sets of open handles, or fills the answer buffer. Tests steer this
 * through Fail, FailWith and LoseConnection, and read back the calls and the sets.
 */
#include "FakeClient.h"

#include <cstring>
#include <stdexcept>

#include <iberror.h>

namespace fake {
namespace {

// The table's functions have plain C signatures with no room for an object, so they reach the fake
// through this pointer. It does not own the fake.
FakeClient* g_current = nullptr;

// A length of 0 means the text ends at its null character, so it does not give an empty string.
std::string Text(const ISC_SCHAR* text, long length) {
    if (!text) return {};
    if (length == 0) return std::string(text);
    return std::string(text, static_cast<std::size_t>(length));
}

// Unlike Text, a length of 0 means no bytes at all: blocks may contain zero bytes, so no
// terminator is looked for.
std::string Bytes(const ISC_SCHAR* bytes, long length) {
    if (!bytes || length <= 0) return {};
    return std::string(bytes, static_cast<std::size_t>(length));
}

// A null pointer is recorded as 0, the same as a pointer to a handle that is not open.
FB_API_HANDLE Value(const FB_API_HANDLE* handle) { return handle ? *handle : 0; }

bool Holds(const std::set<FB_API_HANDLE>& set, const FB_API_HANDLE* handle) {
    return handle && *handle != 0 && set.count(*handle) != 0;
}

// Runs the common part of a call: records it, decides its outcome, and on success lets
// `onSuccess` change the handles.
template <typename OnSuccess>
ISC_STATUS Outcome(ISC_STATUS* status, Call call, bool handleValid, ISC_STATUS badHandle, FB_API_HANDLE* handle,
                   OnSuccess onSuccess) {
    FakeClient& fake = FakeClient::Current();
    // The name and the lost state are taken before the call is handed over to Record. The second
    // handle counts too: starting a transaction passes a zero handle of its own, and only `other`
    // shows that its attachment is lost.
    const std::string function = call.function;
    const bool lost = fake.Lost(call.handle) || fake.Lost(call.other);
    fake.Record(std::move(call));
    // A lost handle is dealt with before planned failures are looked at, so such a call does not
    // use up a count set by Fail or FailWith.
    if (lost) {
        // What the client library does with a handle whose connection broke.
        const bool releases = function == "isc_detach_database" || function == "isc_rollback_transaction" ||
                              function == "isc_service_detach";
        if (releases && handle) {
            fake.Forget(*handle);
            // The loop runs over a copy because Forget erases from the lost set itself. Lost
            // services are left alone and wait for their own detach.
            if (function == "isc_detach_database") {
                // The lost transactions and statements go with the attachment.
                for (const FB_API_HANDLE other : std::set<FB_API_HANDLE>(fake.LostHandles()))
                    if (fake.Transactions().count(other) || fake.Statements().count(other)) fake.Forget(other);
            }
            // A lost service handle is forgotten by the fake, but the caller's variable keeps its
            // value and the call goes on to report the read error below.
            if (function != "isc_service_detach") {
                *handle = 0;
                return FakeClient::Report(status, {});
            }
        }
        return FakeClient::Report(status, {isc_net_read_err});
    }
    bool dropHandle = false;
    // On success this has already written a clean status vector, so the lambda only has to change
    // handles or buffers.
    const ISC_STATUS code = fake.Outcome(function, status, handleValid, badHandle, &dropHandle);
    if (code != 0) {
        if (dropHandle && handle) *handle = 0;
        return code;
    }
    onSuccess();
    return 0;
}

// The call's outcome, then the test's hook, which sees the call done.
template <typename OnSuccess>
ISC_STATUS Finish(ISC_STATUS* status, Call call, bool handleValid, ISC_STATUS badHandle, FB_API_HANDLE* handle,
                  OnSuccess onSuccess) {
    const ISC_STATUS code = Outcome(status, std::move(call), handleValid, badHandle, handle, onSuccess);
    FakeClient& fake = FakeClient::Current();
    // The hook runs last, so losing the connection in it affects the next call and not the one
    // just finished. It receives a reference into the recorded list, which ends if the hook clears
    // that list.
    if (fake.afterCall) fake.afterCall(fake.Calls().back(), code == 0);
    return code;
}

ISC_STATUS ISC_EXPORT AttachDatabase(ISC_STATUS* status, short nameLength, const ISC_SCHAR* name, isc_db_handle* db,
                                     short dpbLength, const ISC_SCHAR* dpb) {
    Call call{"isc_attach_database", Value(db)};
    call.text = Text(name, nameLength);
    call.textLength = nameLength;
    call.bytes = Bytes(dpb, dpbLength);
    call.bytesLength = dpbLength;
    // The handle must be zero on entry, so attaching twice through the same variable without a
    // detach fails with isc_bad_db_handle.
    return Finish(status, call, db && *db == 0, isc_bad_db_handle, db, [db] {
        *db = FakeClient::Current().NewHandle();
        FakeClient::Current().AttachmentSet().insert(*db);
    });
}

ISC_STATUS ISC_EXPORT DetachDatabase(ISC_STATUS* status, isc_db_handle* db) {
    FakeClient& fake = FakeClient::Current();
    return Finish(status, Call{"isc_detach_database", Value(db)}, Holds(fake.Attachments(), db), isc_bad_db_handle, db,
                  [db, &fake] {
                      fake.AttachmentSet().erase(*db);
                      *db = 0;
                  });
}

ISC_STATUS ISC_EXPORT DatabaseInfo(ISC_STATUS* status, isc_db_handle* db, short itemLength, const ISC_SCHAR* items,
                                   short bufferLength, ISC_SCHAR* buffer) {
    FakeClient& fake = FakeClient::Current();
    Call call{"isc_database_info", Value(db)};
    call.bytes = Bytes(items, itemLength);
    call.bytesLength = itemLength;
    call.number = bufferLength;
    // The answer is built only on success, so a failed call leaves the buffer untouched. Items are
    // answered in the order asked, and one with no stored answer is skipped without an error.
    return Finish(status, call, Holds(fake.Attachments(), db), isc_bad_db_handle, db, [&] {
        std::string answer;
        for (short i = 0; i < itemLength; ++i) {
            const std::string* item = fake.InfoAnswer(items[i]);
            if (item) answer += *item;
        }
        answer += static_cast<char>(isc_info_end);
        // An answer longer than the buffer is cut, end marker included. The dialect item alone
        // needs 5 bytes: 4 for its answer and 1 for isc_info_end.
        const std::size_t size = std::min(answer.size(), static_cast<std::size_t>(bufferLength));
        std::memcpy(buffer, answer.data(), size);
    });
}

ISC_STATUS ISC_EXPORT StartMultiple(ISC_STATUS* status, isc_tr_handle* tr, short count, void* vector) {
    FakeClient& fake = FakeClient::Current();
    const auto* teb = static_cast<const IscTeb*>(vector);
    Call call{"isc_start_multiple", Value(tr)};
    call.number = count;
    // Only the first entry is read, and only when the count says there is one. Here nullPointer
    // tells whether that entry came without a parameter block.
    if (teb && count > 0) {
        call.other = Value(teb->database);
        call.bytes = Bytes(teb->tpb, teb->tpb_length);
        call.bytesLength = teb->tpb_length;
        call.nullPointer = teb->tpb == nullptr;
    }
    // Exactly one attachment per transaction is accepted. A wrong count, a handle already in use
    // and an unknown attachment all give the same isc_bad_db_handle.
    const bool valid = tr && *tr == 0 && count == 1 && teb && Holds(fake.Attachments(), teb->database);
    return Finish(status, call, valid, isc_bad_db_handle, tr, [tr, &fake] {
        *tr = fake.NewHandle();
        fake.TransactionSet().insert(*tr);
    });
}

// Shared by the four ways to end or continue a transaction. With Ends false, the retaining forms,
// a live handle is still required, but it stays open and keeps its number.
template <bool Ends>
ISC_STATUS EndTransaction(const char* function, ISC_STATUS* status, isc_tr_handle* tr) {
    FakeClient& fake = FakeClient::Current();
    return Finish(status, Call{function, Value(tr)}, Holds(fake.Transactions(), tr), isc_bad_trans_handle, tr,
                  [tr, &fake] {
                      if (!Ends) return;
                      fake.TransactionSet().erase(*tr);
                      *tr = 0;
                  });
}

ISC_STATUS ISC_EXPORT Commit(ISC_STATUS* status, isc_tr_handle* tr) {
    return EndTransaction<true>("isc_commit_transaction", status, tr);
}
ISC_STATUS ISC_EXPORT Rollback(ISC_STATUS* status, isc_tr_handle* tr) {
    return EndTransaction<true>("isc_rollback_transaction", status, tr);
}
ISC_STATUS ISC_EXPORT CommitRetaining(ISC_STATUS* status, isc_tr_handle* tr) {
    return EndTransaction<false>("isc_commit_retaining", status, tr);
}
ISC_STATUS ISC_EXPORT RollbackRetaining(ISC_STATUS* status, isc_tr_handle* tr) {
    return EndTransaction<false>("isc_rollback_retaining", status, tr);
}

ISC_STATUS ISC_EXPORT AllocateStatement(ISC_STATUS* status, isc_db_handle* db, isc_stmt_handle* stmt) {
    FakeClient& fake = FakeClient::Current();
    Call call{"isc_dsql_allocate_statement", Value(db)};
    call.other = Value(stmt);
    // The statement pointer is passed as the handle to change, while the lost check uses the
    // attachment recorded in the call.
    return Finish(status, call, Holds(fake.Attachments(), db) && stmt && *stmt == 0, isc_bad_db_handle, stmt,
                  [stmt, &fake] {
                      *stmt = fake.NewHandle();
                      fake.StatementSet().insert(*stmt);
                  });
}

ISC_STATUS ISC_EXPORT Prepare(ISC_STATUS* status, isc_tr_handle* tr, isc_stmt_handle* stmt, unsigned short length,
                              const ISC_SCHAR* text, unsigned short dialect, XSQLDA* sqlda) {
    FakeClient& fake = FakeClient::Current();
    Call call{"isc_dsql_prepare", Value(tr)};
    call.other = Value(stmt);
    call.text = Text(text, length);
    call.textLength = length;
    call.number = dialect;
    call.nullPointer = sqlda == nullptr;
    // Both handles must be open, and either one being bad is reported as a bad statement handle.
    // The SQL text is recorded but not parsed, so any text prepares.
    const bool valid = Holds(fake.Transactions(), tr) && Holds(fake.Statements(), stmt);
    return Finish(status, call, valid, isc_bad_stmt_handle, nullptr, [] {});
}

ISC_STATUS ISC_EXPORT Execute(ISC_STATUS* status, isc_tr_handle* tr, isc_stmt_handle* stmt, unsigned short version,
                              const XSQLDA* sqlda) {
    FakeClient& fake = FakeClient::Current();
    Call call{"isc_dsql_execute", Value(tr)};
    call.other = Value(stmt);
    call.number = version;
    call.nullPointer = sqlda == nullptr;
    const bool valid = Holds(fake.Transactions(), tr) && Holds(fake.Statements(), stmt);
    // The null handle pointer means there is nothing to clear, so a planned failure with
    // dropHandle set leaves the caller's handles as they are.
    return Finish(status, call, valid, isc_bad_stmt_handle, nullptr, [] {});
}

ISC_STATUS ISC_EXPORT FreeStatement(ISC_STATUS* status, isc_stmt_handle* stmt, unsigned short option) {
    FakeClient& fake = FakeClient::Current();
    Call call{"isc_dsql_free_statement", Value(stmt)};
    call.number = option;
    return Finish(status, call, Holds(fake.Statements(), stmt), isc_bad_stmt_handle, stmt, [stmt, option, &fake] {
        // Any other option succeeds and leaves the statement open, still usable for another
        // execute.
        if (option != DSQL_drop) return;
        fake.StatementSet().erase(*stmt);
        *stmt = 0;
    });
}

ISC_STATUS ISC_EXPORT ServiceAttach(ISC_STATUS* status, unsigned short nameLength, const ISC_SCHAR* name,
                                    isc_svc_handle* svc, unsigned short spbLength, const ISC_SCHAR* spb) {
    FakeClient& fake = FakeClient::Current();
    Call call{"isc_service_attach", Value(svc)};
    call.text = Text(name, nameLength);
    call.textLength = nameLength;
    call.bytes = Bytes(spb, spbLength);
    call.bytesLength = spbLength;
    return Finish(status, call, svc && *svc == 0, isc_bad_svc_handle, svc, [svc, &fake] {
        *svc = fake.NewHandle();
        fake.ServiceSet().insert(*svc);
    });
}

ISC_STATUS ISC_EXPORT ServiceStart(ISC_STATUS* status, isc_svc_handle* svc, isc_resv_handle* reserved,
                                   unsigned short length, const ISC_SCHAR* buffer) {
    FakeClient& fake = FakeClient::Current();
    Call call{"isc_service_start", Value(svc)};
    call.bytes = Bytes(buffer, length);
    call.bytesLength = length;
    call.nullPointer = reserved == nullptr;
    return Finish(status, call, Holds(fake.Services(), svc), isc_bad_svc_handle, nullptr, [] {});
}

ISC_STATUS ISC_EXPORT ServiceDetach(ISC_STATUS* status, isc_svc_handle* svc) {
    FakeClient& fake = FakeClient::Current();
    return Finish(status, Call{"isc_service_detach", Value(svc)}, Holds(fake.Services(), svc), isc_bad_svc_handle, svc,
                  [svc, &fake] {
                      fake.ServiceSet().erase(*svc);
                      *svc = 0;
                  });
}

// Reads the status code at the cursor, writes its text and moves the cursor past it.
ISC_LONG ISC_EXPORT Interpret(ISC_SCHAR* buffer, unsigned int size, const ISC_STATUS** cursor) {
    // Returning 0 ends the caller's loop over the vector. With two codes, the first call moves the
    // cursor from 0 to 2, the second to 4, and the third finds isc_arg_end there and stops.
    // Refusing a size of 0 also keeps size - 1 below from wrapping round.
    if (!cursor || !*cursor || (*cursor)[0] != isc_arg_gds || size == 0) return 0;
    const std::string* text = FakeClient::Current().TextOf((*cursor)[1]);
    const std::string shown = text ? *text : "unknown fake status " + std::to_string((*cursor)[1]);
    // One byte is kept for the terminator, which the returned length does not count.
    const std::size_t length = std::min(shown.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, shown.data(), length);
    buffer[length] = '\0';
    *cursor += 2;
    return static_cast<ISC_LONG>(length);
}

ISC_LONG ISC_EXPORT SqlCode(const ISC_STATUS* status) {
    // Only the first code of the vector decides the SQL code, and a success vector gives 0.
    if (!status || status[0] != isc_arg_gds || status[1] == 0) return 0;
    return static_cast<ISC_LONG>(FakeClient::Current().SqlCodeOf(status[1]));
}

}  // namespace

FakeClient::FakeClient() : override_(api_) {
    // Throwing here leaves the first fake in place: the destructor does not run for an object
    // whose constructor failed, so g_current is not cleared.
    if (g_current) throw std::logic_error("only one FakeClient may exist at a time");
    api_.isc_attach_database = AttachDatabase;
    api_.isc_detach_database = DetachDatabase;
    api_.isc_database_info = DatabaseInfo;
    api_.isc_start_multiple = StartMultiple;
    api_.isc_commit_transaction = Commit;
    api_.isc_rollback_transaction = Rollback;
    api_.isc_commit_retaining = CommitRetaining;
    api_.isc_rollback_retaining = RollbackRetaining;
    api_.isc_dsql_allocate_statement = AllocateStatement;
    api_.isc_dsql_prepare = Prepare;
    api_.isc_dsql_execute = Execute;
    api_.isc_dsql_free_statement = FreeStatement;
    api_.isc_service_attach = ServiceAttach;
    api_.isc_service_start = ServiceStart;
    api_.isc_service_detach = ServiceDetach;
    api_.fb_interpret = Interpret;
    api_.isc_sqlcode = SqlCode;
    texts_[isc_bad_db_handle] = "invalid database handle (no active connection)";
    texts_[isc_bad_trans_handle] = "invalid transaction handle (expecting explicit transaction start)";
    texts_[isc_bad_stmt_handle] = "Attempt to reclose a closed cursor";
    texts_[isc_bad_svc_handle] = "invalid service handle";
    // The texts of the client library's own codes that the tests use.
    texts_[isc_network_error] = "Unable to complete network request to host \"127.0.0.1\".";
    texts_[isc_net_read_err] = "Error reading data from the connection.";
    texts_[isc_net_write_err] = "Error writing data to the connection.";
    texts_[isc_lost_db_connection] = "connection lost to database";
    texts_[isc_att_shutdown] = "connection shutdown";
    texts_[isc_bad_shutdown_mode] = "Target shutdown mode is invalid for database \"/data/x.fdb\"";
    texts_[isc_svc_in_use] = "Service is currently busy: Database Properties";
    texts_[isc_net_connect_err] = "Failed to establish a connection.";
    texts_[isc_shutdown] = "database /data/x.fdb shutdown";
    texts_[isc_login] =
        "Your user name and password are not defined. Ask your database administrator to set up a "
        "Firebird login.";
    // Codes with a text but not in this list, such as isc_login or the bad handle codes, get the
    // -901 that SqlCodeOf falls back to.
    for (const ISC_STATUS code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                                  isc_att_shutdown, isc_bad_shutdown_mode, isc_shutdown})
        sqlCodes_[code] = -902;
    infoAnswers_[static_cast<char>(isc_info_db_sql_dialect)] = DialectAnswer(3);
    infoAnswers_[static_cast<char>(isc_info_db_id)] = DatabaseIdAnswer("/data/x.fdb", "dbhost");
    // Set last, so an exception earlier in the constructor cannot leave the pointer on a
    // half-built object.
    g_current = this;
}

FakeClient::~FakeClient() { g_current = nullptr; }

FakeClient& FakeClient::Current() {
    if (!g_current) throw std::logic_error("no FakeClient exists");
    return *g_current;
}

void FakeClient::FailWith(const std::string& function, std::vector<ISC_STATUS> codes, int occurrence, bool dropHandle) {
    // The count starts now: calls made before this one do not matter to `occurrence`.
    failures_.push_back(Failure{function, occurrence, std::move(codes), dropHandle});
}

// The handles stay in their open sets as well, so a test still sees them as held until a detach or
// rollback lets them go. Numbers are not reused, so a handle made later cannot be mistaken for a
// lost one.
void FakeClient::LoseConnection() {
    for (const auto* set : {&attachments_, &transactions_, &statements_, &services_})
        lost_.insert(set->begin(), set->end());
}

void FakeClient::Forget(FB_API_HANDLE handle) {
    // All handles come from one counter, so a number is in at most one of these sets and erasing
    // it from the others does nothing.
    for (auto* set : {&attachments_, &transactions_, &statements_, &services_}) set->erase(handle);
    lost_.erase(handle);
}

void FakeClient::Fail(const std::string& function, std::vector<std::string> texts, long sqlCode, int occurrence,
                      bool dropHandle) {
    Failure failure{function, occurrence, {}, dropHandle};
    // Every text gets the same SQL code, and the order is kept, so the first text belongs to the
    // code the failing call returns.
    for (const std::string& text : texts) failure.codes.push_back(AddText(text, sqlCode));
    failures_.push_back(std::move(failure));
}

ISC_STATUS FakeClient::AddText(const std::string& text, long sqlCode) {
    // A repeated text still gets a new code, so two planned failures with the same words can have
    // different SQL codes.
    const ISC_STATUS code = nextCode_++;
    texts_[code] = text;
    sqlCodes_[code] = sqlCode;
    return code;
}

void FakeClient::SetInfoAnswer(char item, std::string answer) { infoAnswers_[item] = std::move(answer); }

std::string FakeClient::DialectAnswer(int dialect) {
    // The layout is the item code, a two-byte length with the low byte first, then the value:
    // dialect 3 gives the code, 1, 0, 3.
    return std::string{static_cast<char>(isc_info_db_sql_dialect), 1, 0, static_cast<char>(dialect)};
}

std::string FakeClient::DatabaseIdAnswer(const std::string& fileName, const std::string& siteName) {
    // Counts what follows the length field: the constant byte, then each name with its own length
    // byte. For "/data/x.fdb" and "dbhost" that is 1 + 1 + 11 + 1 + 6 = 20, so the length bytes
    // are 20 and 0 and the whole answer has 23 bytes. Each name's length has to fit in one byte.
    const std::size_t rest = 1 + 1 + fileName.size() + 1 + siteName.size();
    std::string answer{static_cast<char>(isc_info_db_id), static_cast<char>(rest & 0xFF), static_cast<char>(rest >> 8),
                       2};
    answer += static_cast<char>(fileName.size());
    answer += fileName;
    answer += static_cast<char>(siteName.size());
    answer += siteName;
    return answer;
}

std::vector<std::string> FakeClient::CallNames() const {
    std::vector<std::string> names;
    for (const Call& call : calls_) names.push_back(call.function);
    return names;
}

std::vector<Call> FakeClient::CallsOf(const std::string& function) const {
    std::vector<Call> found;
    for (const Call& call : calls_)
        if (call.function == function) found.push_back(call);
    return found;
}

Call& FakeClient::Record(Call call) {
    calls_.push_back(std::move(call));
    // The reference holds only until the next call is recorded, since the vector may then move its
    // elements.
    return calls_.back();
}

ISC_STATUS FakeClient::Outcome(const std::string& function, ISC_STATUS* status, bool handleValid,
                               ISC_STATUS badHandleCode, bool* dropHandle) {
    std::vector<ISC_STATUS> codes;
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        // The count drops only for entries of this function, as the name is compared first. The
        // first entry to reach 0 fires and later ones keep their counts. With occurrences 2 and 1
        // planned, the first call lowers the 2 to 1 and fires the second entry; the next call
        // fires the first.
        if (it->function != function || --it->remaining > 0) continue;
        codes = it->codes;
        *dropHandle = it->dropHandle;
        // An entry fires once. Its codes are copied out beforehand, and the loop must stop here
        // because erasing makes the iterator invalid.
        failures_.erase(it);
        break;
    }
    // A planned failure wins over a bad handle, whose code is used only when no planned codes
    // apply.
    if (codes.empty() && !handleValid) codes.push_back(badHandleCode);
    return Report(status, codes);
}

ISC_STATUS FakeClient::Report(ISC_STATUS* status, const std::vector<ISC_STATUS>& codes) {
    std::size_t i = 0;
    status[i++] = isc_arg_gds;
    if (codes.empty()) {
        status[i++] = 0;
        status[i] = isc_arg_end;
        return 0;
    }
    for (ISC_STATUS code : codes) {
        // The first code uses the tag already written at index 0; each later one needs its own.
        // Two codes A and B give tag, A, tag, B, isc_arg_end.
        if (i > 1) status[i++] = isc_arg_gds;
        status[i++] = code;
        // Stops while there is still room for the end marker. With a vector of 20 entries, nine
        // codes fill indexes 0 to 17 and the marker goes to 18; further codes are dropped.
        if (i + 2 >= ISC_STATUS_LENGTH) break;
    }
    status[i] = isc_arg_end;
    return codes.front();
}

// The pointer leads into the map, so a later SetInfoAnswer for the same item changes what it
// shows.
const std::string* FakeClient::InfoAnswer(char item) const {
    const auto it = infoAnswers_.find(item);
    return it == infoAnswers_.end() ? nullptr : &it->second;
}

const std::string* FakeClient::TextOf(ISC_STATUS code) const {
    const auto it = texts_.find(code);
    return it == texts_.end() ? nullptr : &it->second;
}

long FakeClient::SqlCodeOf(ISC_STATUS code) const {
    const auto it = sqlCodes_.find(code);
    return it == sqlCodes_.end() ? -901 : it->second;
}

}  // namespace fake
