// gds32.dll for the tests under Wine whose every call is made on the machine's real Firebird
// client library: it sends the call, with the bytes the program passed, over a loopback socket
// to the relay host (RelayHost.cpp, a Linux process that makes the call on libfbclient.so.2),
// and hands back what the real library returned: the status vector (its texts re-pointed into
// this library's memory, as the real one keeps them in its own), the output buffers, the
// handles and the return value. Nothing is answered here.
//
// The host's port: the environment variable USUWANIE_FBRELAY_PORT of the process. A missing
// port or a lost host is no answer of Firebird's: the process ends with exit code 70 and says
// why on standard error.
#include <winsock2.h>
#include <ws2tcpip.h>

// After the sockets' headers, as winsock2.h asks.
#include <windows.h>

#include <ibase.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string>

#include "FbClientApi.h"
#include "HandleValue.h"
#include "Wire.h"

// The C linkage keeps C++ name mangling off the exports, so a program can look them up by their
// plain names.
#define RELAY_EXPORT extern "C" __declspec(dllexport)

namespace {

// Ends the process instead of throwing, since no exception may cross the C interface into the
// calling program. Callers need no return after it.
[[noreturn]] void Abandon(const char* why) {
    std::fprintf(stderr, "gds32 relay: %s\n", why);
    // ExitProcess does not flush the C runtime's streams, so the reason is pushed out first.
    std::fflush(stderr);
    ::ExitProcess(70);
}

// The handle a call passed, as it travels (0 for none); 32 bits reach the host either way.
template <typename Handle>
std::int64_t HandleValue(const Handle* handle) {
    // The qualified name matters: without it the template would call itself. A null pointer and a
    // handle of zero both travel as 0.
    return handle ? static_cast<std::int64_t>(testsupport::HandleValue(*handle)) : 0;
}

// Writes back the handle as the host returned it, after failed calls too. A null pointer is
// skipped, but the caller has already read the value from the answer, so the fields behind it stay
// in step.
template <typename Handle>
void SetHandle(Handle* handle, std::int64_t value) {
    if (handle) *handle = testsupport::HandleFrom<Handle>(static_cast<std::uintptr_t>(value));
}

// One socket for the whole process, opened by the first call and kept from then on. Requests and
// answers alternate strictly on it and carry no number to match them, so a caller must hold g_lock
// for the whole exchange.
class Connection {
public:
    relay::Reader Exchange(const relay::Writer& request) {
        Open();
        Send(relay::Frame(request.Data()));
        // An answer is a four-byte length and then that many bytes; reading exactly that much
        // leaves the stream at the start of the next answer.
        const std::string length = Receive(4);
        return relay::Reader(Receive(relay::LengthAt(length.data())));
    }

private:
    void Open() {
        if (socket_ != INVALID_SOCKET) return;
        char port[16];
        const DWORD length = ::GetEnvironmentVariableA("USUWANIE_FBRELAY_PORT", port, sizeof port);
        // The function returns 0 for a missing variable and the needed size when the buffer is too
        // small, so a value of 16 or more means that nothing usable was stored.
        if (length == 0 || length >= sizeof port) Abandon("USUWANIE_FBRELAY_PORT is not set");
        WSADATA data;
        // Winsock must be started before the first socket call of the process.
        if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) Abandon("WSAStartup failed");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Text that is not a number gives port 0, and the connect below then fails.
        address.sin_port = htons(static_cast<u_short>(std::atoi(port)));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (socket_ == INVALID_SOCKET) Abandon("no socket");
        if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            Abandon("the relay host does not answer");
        // Requests are small and each waits for its answer, so Nagle's algorithm could only delay
        // them. A failure here costs speed, not correctness, and is not checked.
        const BOOL on = TRUE;
        ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    }
    void Send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // One send may take only part of the bytes; the loop goes on from where it stopped.
            const int n = ::send(socket_, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
            if (n <= 0) Abandon("the relay host went away (send)");
            sent += static_cast<std::size_t>(n);
        }
    }
    std::string Receive(std::size_t size) {
        std::string bytes(size, '\0');
        std::size_t got = 0;
        while (got < size) {
            // TCP keeps no message borders: the four length bytes may arrive as one and then
            // three. A result of 0 means that the host closed the connection. A size of 0 skips
            // the loop and gives an empty string.
            const int n = ::recv(socket_, bytes.data() + got, static_cast<int>(size - got), 0);
            if (n <= 0) Abandon("the relay host went away (receive)");
            got += static_cast<std::size_t>(n);
        }
        return bytes;
    }
    SOCKET socket_ = INVALID_SOCKET;
};

// Guards both g_connection and g_texts; each exported function takes it through a Call.
std::mutex g_lock;
Connection g_connection;
// The texts of each status vector that an answer filled, until the next answer fills it again.
std::map<const ISC_STATUS*, std::list<std::string>> g_texts;

// One relayed call. The guard is the first member, so the lock is taken before the request is
// built and released last, when the exported function returns. Filling the status vector and the
// handles is thus covered too. The mutex is not recursive: a second Call on the same thread while
// one is alive would deadlock.
struct Call {
    std::lock_guard<std::mutex> guard{g_lock};
    relay::Writer request;
    // The operation comes first in each request, because the host reads it to decide how to read
    // the rest.
    explicit Call(relay::Op op) { request.Int(op); }
    relay::Reader Send() { return g_connection.Exchange(request); }
};

// Every answer of a call with a status vector starts with the return value and the vector.
ISC_STATUS Answer(relay::Reader& in, ISC_STATUS* status) {
    const auto result = static_cast<ISC_STATUS>(in.Int());
    // The vector is read even when the caller passed no status, since the handles and buffers come
    // behind it in the answer.
    const std::vector<relay::StatusItem> items = relay::ReadStatus(in);
    // The list stored under the vector's address owns the texts that the vector's pointers refer
    // to, so they outlive this call.
    if (status) relay::FillStatus(items, status, ISC_STATUS_LENGTH, g_texts[status]);
    return result;
}

// A text the caller passed with its length, where a length of 0 means a NUL-terminated text.
void WriteText(relay::Writer& out, std::int64_t length, const char* text) {
    if (!text) return out.Buffer(nullptr, 0);
    // With length 0 and "service_mgr", 11 bytes are sent. The original 0 travels separately, and
    // the host passes it on with a NUL-terminated copy, so the real library sees the same kind of
    // call.
    out.Bytes(text, length > 0 ? static_cast<std::size_t>(length) : std::strlen(text));
}

// Shared by the calls that take just a status vector and one handle: the detach, commit and
// rollback functions. The reads must follow the host's order: return value, status vector, handle.
template <typename Handle>
ISC_STATUS HandleCall(relay::Op op, ISC_STATUS* status, Handle* handle) {
    Call call(op);
    call.request.Int(HandleValue(handle));
    relay::Reader in = call.Send();
    const ISC_STATUS result = Answer(in, status);
    SetHandle(handle, in.Int());
    return result;
}

}  // namespace

RELAY_EXPORT ISC_STATUS ISC_EXPORT isc_attach_database(ISC_STATUS* status, short nameLength, const ISC_SCHAR* name,
                                                       isc_db_handle* db, short dpbLength, const ISC_SCHAR* dpb) {
    Call call(relay::kAttachDatabase);
    // The length goes out as given, besides the text, because 0 has a meaning of its own to the
    // library.
    call.request.Int(nameLength);
    WriteText(call.request, nameLength, name);
    call.request.Int(HandleValue(db));
    call.request.Int(dpbLength);
    // A parameter block is binary and may contain NUL bytes, so its length decides what is sent,
    // not strlen.
    call.request.Buffer(dpb, dpbLength);
    relay::Reader in = call.Send();
    const ISC_STATUS result = Answer(in, status);
    // Answer must have consumed the return value and the vector before this read, or the handle
    // would be taken from the wrong field.
    SetHandle(db, in.Int());
    return result;
}

RELAY_EXPORT ISC_STATUS ISC_EXPORT isc_detach_database(ISC_STATUS* status, isc_db_handle* db) {
    // The real library clears the handle of a detached database; the 0 comes back and is stored in
    // the caller's variable.
    return HandleCall(relay::kDetachDatabase, status, db);
}

RELAY_EXPORT ISC_STATUS ISC_EXPORT isc_database_info(ISC_STATUS* status, isc_db_handle* db, short itemLength,
                                                     const ISC_SCHAR* items, short bufferLength, ISC_SCHAR* buffer) {
    Call call(relay::kDatabaseInfo);
    call.request.Int(HandleValue(db));
    call.request.Buffer(items, itemLength);
    // The host allocates a buffer of this size for the real call and sends all of it back,
    // including the part the library left as zeros.
    call.request.Int(bufferLength);
    relay::Reader in = call.Send();
    const ISC_STATUS result = Answer(in, status);
    const std::string answer = in.Bytes();
    // The copy is limited by both sizes, so it neither reads past the answer nor writes past the
    // caller's buffer. No handle follows: this call does not send one back.
    if (buffer && bufferLength > 0)
        std::memcpy(buffer, answer.data(), std::min(answer.size(), static_cast<std::size_t>(bufferLength)));
    return result;
}

RELAY_EXPORT ISC_STATUS ISC_EXPORT isc_start_multiple(ISC_STATUS* status, isc_tr_handle* tr, short count,
                                                      void* vector) {
    // The untyped argument is an array with one block per database. For a count of 2 the request
    // holds the transaction, 2, and then handle, length and parameter bytes twice.
    const auto* tebs = static_cast<const IscTeb*>(vector);
    Call call(relay::kStartMultiple);
    call.request.Int(HandleValue(tr));
    call.request.Int(count);
    for (short i = 0; tebs && i < count; ++i) {
        // The block holds a pointer to the database handle, which means nothing in the host's
        // process, so the handle's value is sent and the host builds its own array.
        call.request.Int(HandleValue(tebs[i].database));
        call.request.Int(tebs[i].tpb_length);
        call.request.Buffer(tebs[i].tpb, tebs[i].tpb_length);
    }
    relay::Reader in = call.Send();
    const ISC_STATUS result = Answer(in, status);
    // Only the transaction handle comes back; the database handles are input.
    SetHandle(tr, in.Int());
    return result;
}

RELAY_EXPORT ISC_STATUS ISC_EXPORT isc_commit_transaction(ISC_STATUS* status, isc_tr_handle* tr) {
    // A plain commit ends the transaction, so the handle comes back cleared on success.
    return HandleCall(relay::kCommitTransaction, status, tr);
}

RELAY_EXPORT ISC_STATUS ISC_EXPORT isc_rollback_transaction(ISC_STATUS* status, isc_tr_handle* tr) {
    return HandleCall(relay::kRollbackTransaction, status, tr);
}

RELAY_EXPORT ISC_STATUS ISC_EXPORT isc_commit_retaining(ISC_STATUS* status, isc_tr_handle* tr) {
    // The retaining form keeps the transaction usable, so the caller goes on with the handle that
    // comes back.
    return HandleCall(relay::kCommitRetaining, status, tr);
}

RELAY_EXPORT ISC_STATUS ISC_EXPORT isc_rollback_retaining(ISC_STATUS* status, isc_tr_handle* tr) {
    return HandleCall(relay::kRollbackRetaining, status, tr);
}

RELAY_EXPORT ISC_STATUS ISC_EXPORT isc_dsql_allocate_statement(ISC_STATUS* status, isc_db_handle* db,
                                                               isc_stmt_handle* stmt) {
    Call call(relay::kAllocateStatement);
    call.request.Int(HandleValue(db));
    // The statement handle travels both ways: its starting value goes to the real library, and the
    // new one comes back. The database handle is only sent.
    call.request.Int(HandleValue(stmt));
    relay::Reader in = call.Send();
    const ISC_STATUS result = Answer(in, status);
    SetHandle(stmt, in.Int());
    return result;
}

// The program prepares and executes its statement without descriptors; the relay carries none.
RELAY_EXPORT ISC_STATUS ISC_EXPORT isc_dsql_prepare(ISC_STATUS* status, isc_tr_handle* tr, isc_stmt_handle* stmt,
                                                    unsigned short length, const ISC_SCHAR* text,
                                                    unsigned short dialect, XSQLDA* descriptor) {
    // A descriptor is full of pointers into this process. Stopping here is better than silently
    // dropping it and running a different call. The check stands before Call, so no lock is held
    // when the process ends.
    if (descriptor) Abandon("isc_dsql_prepare with a descriptor is not relayed");
    Call call(relay::kPrepare);
    call.request.Int(HandleValue(tr));
    call.request.Int(HandleValue(stmt));
    call.request.Int(length);
    // A length of 0 makes this send the text up to its NUL, while the 0 itself went out just
    // before.
    WriteText(call.request, length, text);
    call.request.Int(dialect);
    relay::Reader in = call.Send();
    const ISC_STATUS result = Answer(in, status);
    SetHandle(stmt, in.Int());
    return result;
}

RELAY_EXPORT ISC_STATUS ISC_EXPORT isc_dsql_execute(ISC_STATUS* status, isc_tr_handle* tr, isc_stmt_handle* stmt,
                                                    unsigned short dialect, const XSQLDA* descriptor) {
    if (descriptor) Abandon("isc_dsql_execute with a descriptor is not relayed");
    Call call(relay::kExecute);
    call.request.Int(HandleValue(tr));
    call.request.Int(HandleValue(stmt));
    call.request.Int(dialect);
    relay::Reader in = call.Send();
    const ISC_STATUS result = Answer(in, status);
    // Both handles come back, the transaction first. Swapping these two reads would give each
    // variable the other's handle.
    SetHandle(tr, in.Int());
    SetHandle(stmt, in.Int());
    return result;
}

RELAY_EXPORT ISC_STATUS ISC_EXPORT isc_dsql_free_statement(ISC_STATUS* status, isc_stmt_handle* stmt,
                                                           unsigned short option) {
    Call call(relay::kFreeStatement);
    call.request.Int(HandleValue(stmt));
    // The option decides whether the statement is only closed or dropped; after a drop the
    // returned handle is 0.
    call.request.Int(option);
    relay::Reader in = call.Send();
    const ISC_STATUS result = Answer(in, status);
    SetHandle(stmt, in.Int());
    return result;
}

RELAY_EXPORT ISC_STATUS ISC_EXPORT isc_service_attach(ISC_STATUS* status, unsigned short nameLength,
                                                      const ISC_SCHAR* name, isc_svc_handle* svc,
                                                      unsigned short spbLength, const ISC_SCHAR* spb) {
    Call call(relay::kServiceAttach);
    // The lengths are unsigned here, unlike those of isc_attach_database, and the host narrows
    // them back to the same type.
    call.request.Int(nameLength);
    WriteText(call.request, nameLength, name);
    call.request.Int(HandleValue(svc));
    call.request.Int(spbLength);
    call.request.Buffer(spb, spbLength);
    relay::Reader in = call.Send();
    const ISC_STATUS result = Answer(in, status);
    SetHandle(svc, in.Int());
    return result;
}

RELAY_EXPORT ISC_STATUS ISC_EXPORT isc_service_start(ISC_STATUS* status, isc_svc_handle* svc, isc_resv_handle* reserved,
                                                     unsigned short spbLength, const ISC_SCHAR* spb) {
    // A null pointer or a zero handle is accepted, as the host passes null for this argument in
    // either case.
    if (reserved && HandleValue(reserved) != 0) Abandon("isc_service_start with a reserved handle is not relayed");
    Call call(relay::kServiceStart);
    call.request.Int(HandleValue(svc));
    call.request.Int(spbLength);
    call.request.Buffer(spb, spbLength);
    relay::Reader in = call.Send();
    const ISC_STATUS result = Answer(in, status);
    SetHandle(svc, in.Int());
    return result;
}

RELAY_EXPORT ISC_STATUS ISC_EXPORT isc_service_detach(ISC_STATUS* status, isc_svc_handle* svc) {
    return HandleCall(relay::kServiceDetach, status, svc);
}

RELAY_EXPORT ISC_LONG ISC_EXPORT isc_sqlcode(const ISC_STATUS* status) {
    Call call(relay::kSqlCode);
    // The vector's string arguments are pointers, useless to another process, so it is sent as
    // items with their texts and rebuilt by the host. The answer is the bare code without a status
    // vector, which is why Answer is not used.
    relay::WriteStatus(call.request, relay::StatusItems(status, ISC_STATUS_LENGTH));
    relay::Reader in = call.Send();
    return static_cast<ISC_LONG>(in.Int());
}

RELAY_EXPORT ISC_LONG ISC_EXPORT fb_interpret(ISC_SCHAR* buffer, unsigned int size, const ISC_STATUS** cursor) {
    Call call(relay::kInterpret);
    call.request.Int(size);
    // Sending starts at the cursor, not at the start of the vector, so a repeated call relays just
    // the part that has not been interpreted yet.
    relay::WriteStatus(call.request, relay::StatusItems(*cursor, ISC_STATUS_LENGTH));
    relay::Reader in = call.Send();
    const auto result = static_cast<ISC_LONG>(in.Int());
    const std::string text = in.Bytes();
    // The host counts how many elements the real library moved its own cursor. If it moved by 2,
    // the caller's cursor moves by 2 in the caller's vector, ready for the next message.
    const std::int64_t consumed = in.Int();
    // The text arrives with its NUL and is no longer than the size sent; the limit also holds the
    // copy to the caller's buffer.
    if (buffer && size > 0) std::memcpy(buffer, text.data(), std::min<std::size_t>(text.size(), size));
    *cursor += consumed;
    return result;
}
