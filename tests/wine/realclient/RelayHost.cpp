// The Linux side of the relay client library (RelayClient.cpp): takes each call that a Windows
// program made on its gds32.dll, makes it on the machine's real client library,
// libfbclient.so.2 (loaded at run time), with the bytes as they came, and sends back the
// return value, the status vector with its texts, the output buffers and the handles.
//
// Usage: fbrelay PORT_FILE [LOG_FILE]
// Listens on a free port of 127.0.0.1, writes it to PORT_FILE once it listens, and serves each
// connection (one per Windows process) on a thread of its own until the process that started
// it ends. LOG_FILE gets one line per call: the function, for attachments the name as given
// (never a parameter block: those hold the password), and the call's first status code.
//
// The client library reads its configuration from $FIREBIRD/firebird.conf: the tests give it
// a folder of their own whose Providers leave the engine out, so that the bare service_mgr of
// a Windows client reaches the running server (Loopback) as it does on Windows.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ibase.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FbClientApi.h"
#include "Wire.h"

namespace {

FbClientApi g_api;
std::string g_logPath;
std::mutex g_logLock;

void Log(const std::string& line) {
    if (g_logPath.empty()) return;
    std::lock_guard<std::mutex> guard(g_logLock);
    std::ofstream(g_logPath, std::ios::app) << line << '\n';
}

std::string Escaped(const std::string& bytes) {
    std::string text;
    char hex[5];
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text += c;
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            text += hex;
        }
    }
    return text;
}

FB_API_HANDLE Handle(std::int64_t value) { return static_cast<FB_API_HANDLE>(value); }

// The answer's head: the return value and the status vector as the real library left them.
void PutStatus(relay::Writer& out, ISC_STATUS result, const ISC_STATUS* status, const char* function,
               const std::string& details = {}) {
    out.Int(result);
    relay::WriteStatus(out, relay::StatusItems(status, ISC_STATUS_LENGTH));
    std::string line = function;
    if (!details.empty()) line += " " + details;
    line += " status=" + std::to_string(status[0] == isc_arg_gds ? status[1] : 0);
    Log(line);
}

// A call whose only argument besides the status vector is a handle, which it may change. Every
// handle is an FB_API_HANDLE on Linux, so the detach, commit and rollback calls share one form.
void OneHandleCall(relay::Reader& in, relay::Writer& out, ISC_STATUS* status, decltype(&::isc_detach_database) entry,
                   const char* function) {
    FB_API_HANDLE handle = Handle(in.Int());
    const ISC_STATUS r = entry(status, &handle);
    PutStatus(out, r, status, function);
    out.Int(handle);
}

std::string Serve(relay::Reader& in) {
    relay::Writer out;
    ISC_STATUS_ARRAY status{};
    const auto op = static_cast<relay::Op>(in.Int());
    switch (op) {
        case relay::kAttachDatabase: {
            const auto nameLength = static_cast<short>(in.Int());
            const std::string name = in.Bytes();
            FB_API_HANDLE db = Handle(in.Int());
            const auto dpbLength = static_cast<short>(in.Int());
            const std::string dpb = in.Bytes();
            const ISC_STATUS r =
                g_api.isc_attach_database(status, nameLength, name.c_str(), &db, dpbLength, dpb.data());
            PutStatus(out, r, status, "isc_attach_database", "name=" + Escaped(name));
            out.Int(db);
            break;
        }
        case relay::kDetachDatabase:
            OneHandleCall(in, out, status, g_api.isc_detach_database, "isc_detach_database");
            break;
        case relay::kCommitTransaction:
            OneHandleCall(in, out, status, g_api.isc_commit_transaction, "isc_commit_transaction");
            break;
        case relay::kRollbackTransaction:
            OneHandleCall(in, out, status, g_api.isc_rollback_transaction, "isc_rollback_transaction");
            break;
        case relay::kCommitRetaining:
            OneHandleCall(in, out, status, g_api.isc_commit_retaining, "isc_commit_retaining");
            break;
        case relay::kRollbackRetaining:
            OneHandleCall(in, out, status, g_api.isc_rollback_retaining, "isc_rollback_retaining");
            break;
        case relay::kServiceDetach:
            OneHandleCall(in, out, status, g_api.isc_service_detach, "isc_service_detach");
            break;
        case relay::kDatabaseInfo: {
            FB_API_HANDLE db = Handle(in.Int());
            const std::string items = in.Bytes();
            const auto bufferLength = static_cast<short>(in.Int());
            std::string buffer(bufferLength > 0 ? static_cast<std::size_t>(bufferLength) : 0, '\0');
            const ISC_STATUS r = g_api.isc_database_info(status, &db, static_cast<short>(items.size()), items.data(),
                                                         bufferLength, buffer.data());
            PutStatus(out, r, status, "isc_database_info");
            out.Bytes(buffer);
            break;
        }
        case relay::kStartMultiple: {
            FB_API_HANDLE tr = Handle(in.Int());
            const auto count = static_cast<short>(in.Int());
            std::vector<FB_API_HANDLE> databases(static_cast<std::size_t>(count > 0 ? count : 0));
            std::vector<std::string> tpbs(databases.size());
            std::vector<IscTeb> tebs(databases.size());
            for (std::size_t i = 0; i < tebs.size(); ++i) {
                databases[i] = Handle(in.Int());
                tebs[i].tpb_length = static_cast<ISC_LONG>(in.Int());
                tpbs[i] = in.Bytes();
                tebs[i].database = &databases[i];
                tebs[i].tpb = tpbs[i].data();
            }
            const ISC_STATUS r = g_api.isc_start_multiple(status, &tr, count, tebs.data());
            PutStatus(out, r, status, "isc_start_multiple");
            out.Int(tr);
            break;
        }
        case relay::kAllocateStatement: {
            FB_API_HANDLE db = Handle(in.Int());
            FB_API_HANDLE stmt = Handle(in.Int());
            const ISC_STATUS r = g_api.isc_dsql_allocate_statement(status, &db, &stmt);
            PutStatus(out, r, status, "isc_dsql_allocate_statement");
            out.Int(stmt);
            break;
        }
        case relay::kPrepare: {
            FB_API_HANDLE tr = Handle(in.Int());
            FB_API_HANDLE stmt = Handle(in.Int());
            const auto length = static_cast<unsigned short>(in.Int());
            const std::string text = in.Bytes();
            const auto dialect = static_cast<unsigned short>(in.Int());
            const ISC_STATUS r = g_api.isc_dsql_prepare(status, &tr, &stmt, length, text.c_str(), dialect, nullptr);
            PutStatus(out, r, status, "isc_dsql_prepare", "sql=" + Escaped(text));
            out.Int(stmt);
            break;
        }
        case relay::kExecute: {
            FB_API_HANDLE tr = Handle(in.Int());
            FB_API_HANDLE stmt = Handle(in.Int());
            const auto dialect = static_cast<unsigned short>(in.Int());
            const ISC_STATUS r = g_api.isc_dsql_execute(status, &tr, &stmt, dialect, nullptr);
            PutStatus(out, r, status, "isc_dsql_execute");
            out.Int(tr);
            out.Int(stmt);
            break;
        }
        case relay::kFreeStatement: {
            FB_API_HANDLE stmt = Handle(in.Int());
            const auto option = static_cast<unsigned short>(in.Int());
            const ISC_STATUS r = g_api.isc_dsql_free_statement(status, &stmt, option);
            PutStatus(out, r, status, "isc_dsql_free_statement");
            out.Int(stmt);
            break;
        }
        case relay::kServiceAttach: {
            const auto nameLength = static_cast<unsigned short>(in.Int());
            const std::string name = in.Bytes();
            FB_API_HANDLE svc = Handle(in.Int());
            const auto spbLength = static_cast<unsigned short>(in.Int());
            const std::string spb = in.Bytes();
            const ISC_STATUS r =
                g_api.isc_service_attach(status, nameLength, name.c_str(), &svc, spbLength, spb.data());
            PutStatus(out, r, status, "isc_service_attach", "name=" + Escaped(name));
            out.Int(svc);
            break;
        }
        case relay::kServiceStart: {
            FB_API_HANDLE svc = Handle(in.Int());
            const auto spbLength = static_cast<unsigned short>(in.Int());
            const std::string spb = in.Bytes();
            const ISC_STATUS r = g_api.isc_service_start(status, &svc, nullptr, spbLength, spb.data());
            // The request's action and its options, which hold no password.
            PutStatus(out, r, status, "isc_service_start", "spb=" + Escaped(spb));
            out.Int(svc);
            break;
        }
        case relay::kSqlCode: {
            std::list<std::string> texts;
            ISC_STATUS vector[ISC_STATUS_LENGTH]{};
            relay::FillStatus(relay::ReadStatus(in), vector, ISC_STATUS_LENGTH, texts);
            out.Int(g_api.isc_sqlcode(vector));
            break;
        }
        case relay::kInterpret: {
            const auto size = static_cast<unsigned int>(in.Int());
            std::list<std::string> texts;
            ISC_STATUS vector[ISC_STATUS_LENGTH]{};
            relay::FillStatus(relay::ReadStatus(in), vector, ISC_STATUS_LENGTH, texts);
            std::vector<char> buffer(size > 0 ? size : 1, '\0');
            const ISC_STATUS* cursor = vector;
            const ISC_LONG r = g_api.fb_interpret(buffer.data(), size, &cursor);
            out.Int(r);
            // What the library wrote: the text and its NUL, within the buffer.
            const std::size_t written = size > 0 ? std::min<std::size_t>(std::strlen(buffer.data()) + 1, size) : 0;
            out.Bytes(buffer.data(), written);
            out.Int(cursor - vector);
            break;
        }
        default: throw std::runtime_error("unknown operation " + std::to_string(op));
    }
    return out.Data();
}

bool ReadAll(int fd, char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void Connection(int fd) {
    for (;;) {
        char length[4];
        if (!ReadAll(fd, length, 4)) break;
        const std::uint32_t n = relay::LengthAt(length);
        std::string message(n, '\0');
        if (!ReadAll(fd, message.data(), n)) break;
        try {
            relay::Reader in(std::move(message));
            if (!WriteAll(fd, relay::Frame(Serve(in)))) break;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "fbrelay: %s\n", e.what());
            break;
        }
    }
    ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fbrelay PORT_FILE [LOG_FILE]\n");
        return 2;
    }
    if (argc > 2) g_logPath = argv[2];
    // SIGTERM, SIGINT and SIGHUP end it at once, whatever handlers the client library installs
    // for itself: they are blocked in every thread and taken by one of their own. It gets
    // SIGTERM too when the test that started it ends.
    static sigset_t endings;
    sigemptyset(&endings);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&endings, signal);
    ::pthread_sigmask(SIG_BLOCK, &endings, nullptr);
    std::thread([] {
        int signal = 0;
        ::sigwait(&endings, &signal);
        ::_exit(0);
    }).detach();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    void* library = ::dlopen("libfbclient.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "fbrelay: %s\n", ::dlerror());
        return 1;
    }
#define RELAY_RESOLVE(name)                                                    \
    g_api.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name)); \
    if (!g_api.name) {                                                         \
        std::fprintf(stderr, "fbrelay: libfbclient.so.2 has no %s\n", #name);  \
        return 1;                                                              \
    }
    USUWANIE_FB_ENTRY_POINTS(RELAY_RESOLVE)
#undef RELAY_RESOLVE

    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        std::perror("fbrelay: listen");
        return 1;
    }
    const std::string portFile = argv[1];
    { std::ofstream(portFile + ".tmp") << ntohs(address.sin_port) << '\n'; }
    std::rename((portFile + ".tmp").c_str(), portFile.c_str());
    for (;;) {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0) continue;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::thread(Connection, fd).detach();
    }
}
