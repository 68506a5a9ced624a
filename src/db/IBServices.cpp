#include "IBServices.h"

#include <limits>

#include "ClientLibrary.h"
#include "ClientText.h"
#include "IBErrors.h"
#include "ParameterBlock.h"
#include "PlatformNames.h"

static_assert(isc_action_svc_properties == 0x08);
static_assert(isc_spb_dbname == 0x6A);
static_assert(isc_spb_prp_shutdown_db == 0x07);
static_assert(isc_spb_prp_deny_new_transactions == 0x0A);
static_assert(isc_spb_prp_deny_new_attachments == 0x09);
static_assert(isc_spb_options == 0x6C);
static_assert(isc_spb_prp_db_online == 0x200);

namespace {

constexpr std::size_t kMaxServiceLength = std::numeric_limits<unsigned short>::max();

}  // namespace

TIBCustomService::TIBCustomService(TComponent* owner)
    : TComponent(owner), api_(ClientLibrary::Acquire()) {
    params_.OnChanging = [this] {
        if (Active()) throw EIBClientError(ibceServiceActive);
    };
    params_.OnChange = [this] { paramsChanged_ = true; };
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
    if (paramsChanged_) {
        spb_ = BuildServiceParameterBlock(ToClientLines(params_));
        paramsChanged_ = false;
    }
    const std::string name = ToClientText(ServiceManagerName(), "service manager name");
    if (name.size() > kMaxServiceLength) throw EIBClientError(ibceTextTooLong, "service manager name");

    ISC_STATUS_ARRAY status{};
    api_.isc_service_attach(status, static_cast<unsigned short>(name.size()), name.data(), &handle_,
                            static_cast<unsigned short>(spb_.size()), spb_.data());
    if (StatusFailed(status)) {
        handle_ = 0;
        RaiseStatus(api_, status);
    }
}

void TIBCustomService::DoDetach() {
    ISC_STATUS_ARRAY status{};
    api_.isc_service_detach(status, &handle_);
    handle_ = 0;
    CheckStatus(api_, status);
}

void TIBControlService::ServiceStart() {
    const std::string buffer = std::move(startBuffer_);
    startBuffer_.clear();
    if (buffer.size() > kMaxServiceLength) throw EIBClientError(ibceParameterBlockTooLong, "isc_service_start");

    ISC_STATUS_ARRAY status{};
    Api().isc_service_start(status, Handle(), nullptr, static_cast<unsigned short>(buffer.size()),
                            buffer.data());
    if (StatusFailed(status)) {
        // The server-side attachment is abandoned, not detached.
        DropHandle();
        RaiseStatus(Api(), status);
    }
}

void TIBConfigService::RequestShutdown(int mode, std::int32_t wait) {
    const int tag = mode == 0   ? isc_spb_prp_shutdown_db
                    : mode == 1 ? isc_spb_prp_deny_new_transactions
                                : isc_spb_prp_deny_new_attachments;
    StartProperties(static_cast<unsigned char>(tag), wait);
}

void TIBConfigService::RequestOnline() { StartProperties(isc_spb_options, isc_spb_prp_db_online); }

void TIBConfigService::StartProperties(unsigned char tag, std::int32_t value) {
    const std::string name = ToClientText(databaseName_, "database name");
    if (name.size() > std::numeric_limits<std::uint16_t>::max())
        throw EIBClientError(ibceTextTooLong, "database name");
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
