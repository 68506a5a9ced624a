#include "IBServices.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iterator>
#include <limits>
#include <thread>

#include <iberror.h>

#include "ClientLibrary.h"
#include "ClientText.h"
#include "IBErrors.h"
#include "ParameterBlock.h"
#include "PlatformNames.h"
#include "SecureWipe.h"

static_assert(isc_action_svc_properties == 0x08);
static_assert(isc_spb_dbname == 0x6A);
static_assert(isc_spb_prp_shutdown_db == 0x07);
static_assert(isc_spb_prp_deny_new_transactions == 0x0A);
static_assert(isc_spb_prp_deny_new_attachments == 0x09);
static_assert(isc_spb_options == 0x6C);
static_assert(isc_spb_prp_db_online == 0x200);
static_assert(isc_svc_in_use == 335544716L);

namespace {

constexpr std::size_t kMaxServiceLength = std::numeric_limits<unsigned short>::max();

// How far apart a request that finds the service manager busy is sent again.
constexpr std::chrono::milliseconds kBusyPause{50};

}  // namespace

TIBCustomService::TIBCustomService(TComponent* owner) : TComponent(owner), api_(ClientLibrary::Acquire()) {
    params_.OnChanging = [this] {
        if (Active()) throw EIBClientError(ibceServiceActive);
    };
}

TIBCustomService::~TIBCustomService() {
    if (!Active()) return;
    try {
        DoDetach();
    } catch (...) {
        // A destructor never throws; the handle is dropped in any case.
    }
}

void TIBCustomService::SetActive(bool active) {
    if (active == Active()) return;
    if (active)
        DoAttach();
    else
        DoDetach();
}

void TIBCustomService::SetServerName(const std::string& name) {
    if (name == serverName_) return;
    if (Active()) throw EIBClientError(ibceServiceActive);
    serverName_ = name;
}

void TIBCustomService::SetProtocol(TProtocol protocol) {
    if (protocol == protocol_) return;
    if (Active()) throw EIBClientError(ibceServiceActive);
    protocol_ = protocol;
}

std::string TIBCustomService::ServiceManagerName() const {
    switch (protocol_) {
        case TCP: return serverName_ + ":service_mgr";
        case SPX: return serverName_ + "@service_mgr";
        case NamedPipe: return "\\\\" + serverName_ + "\\service_mgr";
        case Local: break;
    }
    return platform::kLocalServiceManager;
}

void TIBCustomService::DoAttach() {
    // There is no login dialog to ask for credentials: the attach is cancelled.
    if (loginPrompt_) throw EIBClientError(ibceOperationCancelled);
    // Built for this attach alone and wiped right after it: the block holds the password.
    std::string spb = BuildServiceParameterBlock(ToClientLines(params_));
    const platform::WipeOnExit wipeBlock(spb);
    const std::string name = ToClientText(ServiceManagerName(), "service manager name");
    if (name.size() > kMaxServiceLength) throw EIBClientError(ibceTextTooLong, "service manager name");

    ISC_STATUS_ARRAY status{};
    api_.isc_service_attach(status, static_cast<unsigned short>(name.size()), name.data(), &handle_,
                            static_cast<unsigned short>(spb.size()), spb.data());
    CheckStatusClearing(api_, status, handle_);
}

void TIBCustomService::DoDetach() {
    ISC_STATUS_ARRAY status{};
    api_.isc_service_detach(status, &handle_);
    // Cleared before the status is looked at, unlike a connection's handle: Active := false
    // always ends detached, so that the next START attaches anew, whereas a connection keeps
    // its handle after a refused detach so that a later close tries again.
    handle_ = 0;
    try {
        CheckStatus(api_, status);
    } catch (const EIBConnectionLost&) {
        // An attachment that went with its connection is as detached as it can be.
    }
}

void TIBCustomService::ReleaseLostHandle() noexcept {
    if (!handle_) return;
    // The client library still holds its side of a lost attachment; a detach lets go of it,
    // although it reports the broken connection once more.
    ISC_STATUS_ARRAY status{};
    api_.isc_service_detach(status, &handle_);
    handle_ = 0;
}

TIBControlService::~TIBControlService() = default;

void TIBControlService::ServiceStart() {
    const std::string buffer = std::move(startBuffer_);
    startBuffer_.clear();
    if (buffer.size() > kMaxServiceLength) throw EIBClientError(ibceParameterBlockTooLong, "isc_service_start");

    ISC_STATUS_ARRAY status{};
    for (int attempt = 0;; ++attempt) {
        std::fill(std::begin(status), std::end(status), 0);
        Api().isc_service_start(status, Handle(), nullptr, static_cast<unsigned short>(buffer.size()), buffer.data());
        // The service manager answers a request before the attachment's service thread has
        // quite ended, so a request sent right after another one (the online request after a
        // refused shutdown) can find it "currently busy": it goes again a little later.
        if (!StatusFailed(status) || status[1] != isc_svc_in_use || attempt == kBusyRetries) break;
        std::this_thread::sleep_for(kBusyPause);
    }
    // A refusal leaves the attachment usable, so the handle stays: the next request and the
    // detach go over it. Only an attachment lost with its connection is let go of.
    try {
        CheckStatus(Api(), status);
    } catch (const EIBConnectionLost&) {
        ReleaseLostHandle();
        throw;
    }
}

TIBConfigService::~TIBConfigService() = default;

void TIBConfigService::RequestShutdown(int mode, std::int32_t wait) {
    const int tag = mode == kForcedShutdown        ? isc_spb_prp_shutdown_db
                    : mode == kDenyNewTransactions ? isc_spb_prp_deny_new_transactions
                                                   : isc_spb_prp_deny_new_attachments;
    StartProperties(static_cast<unsigned char>(tag), wait);
}

void TIBConfigService::RequestOnline() { StartProperties(isc_spb_options, isc_spb_prp_db_online); }

void TIBConfigService::StartProperties(unsigned char tag, std::int32_t value) {
    const std::string name = ToClientText(databaseName_, "database name");
    if (name.size() > std::numeric_limits<std::uint16_t>::max()) throw EIBClientError(ibceTextTooLong, "database name");
    std::string& buffer = StartBuffer();
    buffer.assign(1, static_cast<char>(isc_action_svc_properties));
    if (!name.empty()) {
        const auto length = static_cast<std::uint16_t>(name.size());
        buffer += static_cast<char>(isc_spb_dbname);
        buffer += static_cast<char>(length & 0xFF);
        buffer += static_cast<char>(length >> 8);
        buffer += name;
    }
    const auto bits = static_cast<std::uint32_t>(value);
    buffer += static_cast<char>(tag);
    for (int shift = 0; shift < 32; shift += 8) buffer += static_cast<char>((bits >> shift) & 0xFF);
    ServiceStart();
}
