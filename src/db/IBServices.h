#pragma once

#include <cstdint>
#include <string>

#include "Component.h"
#include "FbClientApi.h"
#include "StringList.h"

enum TProtocol { TCP, SPX, NamedPipe, Local };

enum TTraceFlag { tfQPrepare, tfQExecute, tfQFetch, tfError, tfStmt, tfConnect, tfTransact, tfBlob, tfService, tfMisc };
using TTraceFlags = std::uint32_t;  // a set of TTraceFlag bits

// An attachment to a server's service manager.
class TIBCustomService : public TComponent {
public:
    explicit TIBCustomService(TComponent* owner);
    ~TIBCustomService() override;

    bool Active() const noexcept { return handle_ != 0; }
    void SetActive(bool active);
    void Attach() { SetActive(true); }
    void Detach() { SetActive(false); }

    const std::string& ServerName() const noexcept { return serverName_; }
    void SetServerName(const std::string& name);

    TProtocol Protocol() const noexcept { return protocol_; }
    void SetProtocol(TProtocol protocol);

    // Parameter lines; any change is refused while attached.
    TStringList& Params() noexcept { return params_; }
    const TStringList& Params() const noexcept { return params_; }

    bool LoginPrompt() const noexcept { return loginPrompt_; }
    void SetLoginPrompt(bool value) noexcept { loginPrompt_ = value; }

    TTraceFlags TraceFlags() const noexcept { return traceFlags_; }
    void SetTraceFlags(TTraceFlags flags) noexcept { traceFlags_ = flags; }

    // The name of the service manager that an attach goes to.
    std::string ServiceManagerName() const;

protected:
    const FbClientApi& Api() const noexcept { return api_; }
    isc_svc_handle* Handle() noexcept { return &handle_; }
    // Lets go of an attachment whose connection is gone, on the client library's side too.
    void ReleaseLostHandle() noexcept;

private:
    void DoAttach();
    void DoDetach();

    const FbClientApi& api_;
    isc_svc_handle handle_ = 0;
    std::string serverName_;
    TProtocol protocol_ = Local;
    TStringList params_;
    bool loginPrompt_ = true;
    TTraceFlags traceFlags_ = 0;
};

// A service that sends start requests.
class TIBControlService : public TIBCustomService {
public:
    using TIBCustomService::TIBCustomService;
    ~TIBControlService() override;

    // How often a request that finds the service manager busy is sent again, 50 ms apart: at
    // most about five seconds in all.
    static constexpr int kBusyRetries = 100;

protected:
    std::string& StartBuffer() noexcept { return startBuffer_; }
    // Sends the start buffer with isc_service_start and empties it. On an error status the
    // server error is raised; the handle stays unless the connection is gone.
    void ServiceStart();

private:
    std::string startBuffer_;
};

// Shuts a database down and brings it back online.
class TIBConfigService : public TIBControlService {
public:
    using TIBControlService::TIBControlService;
    ~TIBConfigService() override;

    const std::string& DatabaseName() const noexcept { return databaseName_; }
    void SetDatabaseName(const std::string& name) { databaseName_ = name; }

    // `mode` is one of the three below (any other value denies new attachments); `wait` in
    // seconds.
    static constexpr int kForcedShutdown = 0;
    static constexpr int kDenyNewTransactions = 1;
    static constexpr int kDenyNewAttachments = 2;
    void RequestShutdown(int mode, std::int32_t wait);
    void RequestOnline();

private:
    void StartProperties(unsigned char tag, std::int32_t value);

    std::string databaseName_;
};
