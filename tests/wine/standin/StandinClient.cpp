// A stand-in for the Firebird client library gds32.dll, for running the Windows program and
// its tests under Wine without a Firebird server. It exports the entry points that the
// database components load (src/db/FbClientApi.h), with the library's own calling convention
// (ISC_EXPORT: __stdcall on 32-bit Windows) and undecorated names, and plays a server.
//
// Built three times, in folders of tests/wine/ of the build folder: standin/gds32.dll;
// with USUWANIE_STANDIN_OLD_CLIENT, standin-old/gds32.dll, an old client's that exports
// isc_interprete in place of fb_interpret; with USUWANIE_STANDIN_NO_INTERPRET,
// standin-broken/gds32.dll, which exports neither.
//
// Told by the environment of the process that loads it:
//   USUWANIE_STANDIN_LOG=FILE    appends one line per call, "function key=value ...":
//                                  isc_attach_database name=TEXT dpb=HEX
//                                  isc_database_info items=HEX
//                                  isc_service_attach name=TEXT spb=HEX
//                                  isc_service_start spb=HEX
//                                  isc_dsql_prepare dialect=N sql=TEXT
//                                  every other call: its name alone
//                                TEXT is the bytes as given (ANSI code page), with bytes
//                                outside printable ASCII and the backslash as \xHH; HEX is
//                                lower-case pairs without spaces.
//   USUWANIE_STANDIN_FAIL=NAMES  comma-separated entry points that fail (for example
//                                "isc_attach_database" or "isc_service_start"); a failing
//                                call sets no handle and leaves status {isc_arg_gds,
//                                isc_login, isc_arg_end}.
//   USUWANIE_STANDIN_MESSAGE=T   the text of that status (default "Your user name and
//                                password are not defined. Ask your database administrator
//                                to set up a Firebird login."); isc_sqlcode gives -902.
//   USUWANIE_STANDIN_FILE=T      the database's file name in the isc_info_db_id answer
//                                (default "C:\Bazy\standin.fdb");
//   USUWANIE_STANDIN_SITE=T      its site name (default "standin-host").
//   USUWANIE_STANDIN_HOLD=NAME   the entry point that, once it has logged its line, blocks
//   USUWANIE_STANDIN_GATE=FILE     until FILE exists (at most a minute), as a call to a slow
//                                  server does.
// Everything else succeeds: attachments, transactions, statements and service attachments
// get distinct non-zero handles; isc_info_db_sql_dialect answers 3.
#include <ibase.h>
#include <iberror.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "HandleValue.h"

#define STANDIN_EXPORT extern "C" __declspec(dllexport)

namespace {

// The process's environment as Windows keeps it (not the C library's copy taken at start-up),
// so that a test may change it between calls.
std::string Env(const char* name, const char* fallback = "") {
    char value[4096];
    const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
    if (length == 0 || length >= sizeof value) return fallback;
    return std::string(value, length);
}

std::string Hex(const char* bytes, std::size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

std::string Escaped(const char* bytes, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text += static_cast<char>(byte);
        } else {
            text += "\\x";
            text += Hex(bytes + i, 1);
        }
    }
    return text;
}

template <typename Length>
std::size_t Size(Length length) {
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

void Log(const std::string& line) {
    const std::string path = Env("USUWANIE_STANDIN_LOG");
    if (path.empty()) return;
    if (std::FILE* file = std::fopen(path.c_str(), "ab")) {
        std::fputs((line + "\n").c_str(), file);
        std::fclose(file);
    }
}

bool Fails(const char* function) {
    // Appended piece by piece: GCC 12 warns wrongly about a + of a literal and a string here.
    std::string names = ",";
    names += Env("USUWANIE_STANDIN_FAIL");
    names += ",";
    std::string name = ",";
    name += function;
    name += ",";
    return names.find(name) != std::string::npos;
}

void HoldIfTold(const char* function) {
    if (Env("USUWANIE_STANDIN_HOLD") != function) return;
    const std::string gate = Env("USUWANIE_STANDIN_GATE");
    for (int polls = 0; polls < 3000 && ::GetFileAttributesA(gate.c_str()) == INVALID_FILE_ATTRIBUTES; ++polls) {
        ::Sleep(20);
    }
}

// Logs the call and gives its status: 0, or isc_login in `status` when told to fail.
ISC_STATUS Call(ISC_STATUS* status, const char* function, const std::string& details = {}) {
    std::string line = function;
    if (!details.empty()) {
        line += " ";
        line += details;
    }
    Log(line);
    HoldIfTold(function);
    status[0] = isc_arg_gds;
    status[1] = 0;
    status[2] = isc_arg_end;
    if (!Fails(function)) return 0;
    status[1] = isc_login;
    return isc_login;
}

FB_API_HANDLE NewHandle() {
    static std::uintptr_t next = 0x100;
    return testsupport::HandleFrom<FB_API_HANDLE>(next++);
}

ISC_STATUS Open(ISC_STATUS* status, FB_API_HANDLE* handle, const char* function, const std::string& details = {}) {
    const ISC_STATUS code = Call(status, function, details);
    if (code == 0 && handle) *handle = NewHandle();
    return code;
}

ISC_STATUS Close(ISC_STATUS* status, FB_API_HANDLE* handle, const char* function) {
    const ISC_STATUS code = Call(status, function);
    if (code == 0 && handle) *handle = 0;
    return code;
}

void PutString(std::string& answer, const std::string& text) {
    answer += static_cast<char>(text.size());
    answer += text;
}

// The text of the status item at `cursor`, or nothing at its end.
[[maybe_unused]] std::string MessageAt(const ISC_STATUS*& cursor) {
    if (!cursor || cursor[0] != isc_arg_gds || cursor[1] == 0) return {};
    cursor += 2;
    return Env("USUWANIE_STANDIN_MESSAGE",
               "Your user name and password are not defined. Ask your database administrator to set up a "
               "Firebird login.");
}

}  // namespace

STANDIN_EXPORT ISC_STATUS ISC_EXPORT isc_attach_database(ISC_STATUS* status, short nameLength, const ISC_SCHAR* name,
                                                         isc_db_handle* db, short dpbLength, const ISC_SCHAR* dpb) {
    // A zero length means a NUL-terminated name.
    const std::size_t length = nameLength > 0 ? Size(nameLength) : std::strlen(name);
    return Open(status, db, "isc_attach_database",
                "name=" + Escaped(name, length) + " dpb=" + Hex(dpb, Size(dpbLength)));
}

STANDIN_EXPORT ISC_STATUS ISC_EXPORT isc_detach_database(ISC_STATUS* status, isc_db_handle* db) {
    return Close(status, db, "isc_detach_database");
}

STANDIN_EXPORT ISC_STATUS ISC_EXPORT isc_database_info(ISC_STATUS* status, isc_db_handle*, short itemLength,
                                                       const ISC_SCHAR* items, short bufferLength, ISC_SCHAR* buffer) {
    const ISC_STATUS code = Call(status, "isc_database_info", "items=" + Hex(items, Size(itemLength)));
    if (code != 0) return code;
    std::string answer;
    for (std::size_t i = 0; i < Size(itemLength); ++i) {
        std::string value;
        if (items[i] == isc_info_db_id) {
            value += '\2';
            PutString(value, Env("USUWANIE_STANDIN_FILE", "C:\\Bazy\\standin.fdb"));
            PutString(value, Env("USUWANIE_STANDIN_SITE", "standin-host"));
        } else if (items[i] == isc_info_db_sql_dialect) {
            value += '\3';
        } else {
            continue;
        }
        answer += items[i];
        answer += static_cast<char>(value.size() & 0xFF);
        answer += static_cast<char>(value.size() >> 8);
        answer += value;
    }
    answer += static_cast<char>(isc_info_end);
    std::memcpy(buffer, answer.data(), std::min(answer.size(), Size(bufferLength)));
    return 0;
}

STANDIN_EXPORT ISC_STATUS ISC_EXPORT isc_start_multiple(ISC_STATUS* status, isc_tr_handle* tr, short, void*) {
    return Open(status, tr, "isc_start_multiple");
}

STANDIN_EXPORT ISC_STATUS ISC_EXPORT isc_commit_transaction(ISC_STATUS* status, isc_tr_handle* tr) {
    return Close(status, tr, "isc_commit_transaction");
}

STANDIN_EXPORT ISC_STATUS ISC_EXPORT isc_rollback_transaction(ISC_STATUS* status, isc_tr_handle* tr) {
    return Close(status, tr, "isc_rollback_transaction");
}

STANDIN_EXPORT ISC_STATUS ISC_EXPORT isc_commit_retaining(ISC_STATUS* status, isc_tr_handle*) {
    return Call(status, "isc_commit_retaining");
}

STANDIN_EXPORT ISC_STATUS ISC_EXPORT isc_rollback_retaining(ISC_STATUS* status, isc_tr_handle*) {
    return Call(status, "isc_rollback_retaining");
}

STANDIN_EXPORT ISC_STATUS ISC_EXPORT isc_dsql_allocate_statement(ISC_STATUS* status, isc_db_handle*,
                                                                 isc_stmt_handle* stmt) {
    return Open(status, stmt, "isc_dsql_allocate_statement");
}

STANDIN_EXPORT ISC_STATUS ISC_EXPORT isc_dsql_prepare(ISC_STATUS* status, isc_tr_handle*, isc_stmt_handle*,
                                                      unsigned short length, const ISC_SCHAR* text,
                                                      unsigned short dialect, XSQLDA*) {
    const std::size_t size = length > 0 ? length : std::strlen(text);
    return Call(status, "isc_dsql_prepare", "dialect=" + std::to_string(dialect) + " sql=" + Escaped(text, size));
}

STANDIN_EXPORT ISC_STATUS ISC_EXPORT isc_dsql_execute(ISC_STATUS* status, isc_tr_handle*, isc_stmt_handle*,
                                                      unsigned short, const XSQLDA*) {
    return Call(status, "isc_dsql_execute");
}

STANDIN_EXPORT ISC_STATUS ISC_EXPORT isc_dsql_free_statement(ISC_STATUS* status, isc_stmt_handle* stmt,
                                                             unsigned short option) {
    if (option != DSQL_drop) return Call(status, "isc_dsql_free_statement");
    return Close(status, stmt, "isc_dsql_free_statement");
}

STANDIN_EXPORT ISC_STATUS ISC_EXPORT isc_service_attach(ISC_STATUS* status, unsigned short nameLength,
                                                        const ISC_SCHAR* name, isc_svc_handle* svc,
                                                        unsigned short spbLength, const ISC_SCHAR* spb) {
    const std::size_t length = nameLength > 0 ? nameLength : std::strlen(name);
    return Open(status, svc, "isc_service_attach", "name=" + Escaped(name, length) + " spb=" + Hex(spb, spbLength));
}

STANDIN_EXPORT ISC_STATUS ISC_EXPORT isc_service_start(ISC_STATUS* status, isc_svc_handle* svc, isc_resv_handle*,
                                                       unsigned short spbLength, const ISC_SCHAR* spb) {
    // The Services API rejects the empty handle, as after a failed attach.
    if (!svc || !*svc) {
        Log("isc_service_start spb=" + Hex(spb, spbLength));
        status[0] = isc_arg_gds;
        status[1] = isc_bad_svc_handle;
        status[2] = isc_arg_end;
        return isc_bad_svc_handle;
    }
    return Call(status, "isc_service_start", "spb=" + Hex(spb, spbLength));
}

STANDIN_EXPORT ISC_STATUS ISC_EXPORT isc_service_detach(ISC_STATUS* status, isc_svc_handle* svc) {
    return Close(status, svc, "isc_service_detach");
}

STANDIN_EXPORT ISC_LONG ISC_EXPORT isc_sqlcode(const ISC_STATUS* status) {
    return status && status[0] == isc_arg_gds && status[1] != 0 ? -902 : 0;
}

#if defined(USUWANIE_STANDIN_NO_INTERPRET)
#elif defined(USUWANIE_STANDIN_OLD_CLIENT)
STANDIN_EXPORT ISC_LONG ISC_EXPORT isc_interprete(ISC_SCHAR* buffer, ISC_STATUS** cursor) {
    const ISC_STATUS* at = *cursor;
    const std::string text = MessageAt(at);
    *cursor = const_cast<ISC_STATUS*>(at);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<ISC_LONG>(text.size());
}
#else
STANDIN_EXPORT ISC_LONG ISC_EXPORT fb_interpret(ISC_SCHAR* buffer, unsigned int size, const ISC_STATUS** cursor) {
    if (size == 0) return 0;
    const std::string text = MessageAt(*cursor);
    const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<ISC_LONG>(length);
}
#endif
