#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "Exception.h"
#include "FbClientApi.h"
#include "OtherArchitecture.h"

class EDatabaseError : public Exception {
public:
    using Exception::Exception;
    ~EDatabaseError() override;
};

class EIBError : public EDatabaseError {
public:
    EIBError(std::string message, long sqlCode, long ibErrorCode)
        : EDatabaseError(std::move(message)), sqlCode_(sqlCode), ibErrorCode_(ibErrorCode) {}
    ~EIBError() override;

    long SQLCode() const noexcept { return sqlCode_; }
    long IBErrorCode() const noexcept { return ibErrorCode_; }

private:
    long sqlCode_;
    long ibErrorCode_;
};

// The numbers of the components' own checks.
enum TIBClientError : int {
    ibceLibraryNotFound = 1,
    ibceOperationCancelled = 10,
    ibceDatabaseOpen = 16,
    ibceDatabaseNameMissing = 17,
    ibceTransactionNotActive = 18,
    ibceServiceActive = 91,
    // Checks of this program's own, beyond the classic list.
    ibceEntryPointMissing = 201,
    ibceParameterValueTooLong = 202,
    ibceParameterBlockTooLong = 203,
    ibceUnknownParameter = 204,
    ibceMalformedInfoAnswer = 205,
    ibceTextTooLong = 206,
    ibceDatabaseNotAssigned = 207,
    ibceTransactionNotAssigned = 208,
    ibceTransactionActive = 209,
    ibceCharacterNotInCodePage = 210,
};

// A component's own check failed before the client library was called.
class EIBClientError : public EIBError {
public:
    // `detail` fills the %s of the texts that have one.
    explicit EIBClientError(TIBClientError number, const std::string& detail = {});
    ~EIBClientError() override;

    TIBClientError Number() const noexcept { return number_; }

private:
    TIBClientError number_;
};

// A call into the client library returned an error status.
class EIBInterBaseError : public EIBError {
public:
    EIBInterBaseError(std::string message, long sqlCode, std::vector<ISC_STATUS> status);
    ~EIBInterBaseError() override;

    // The codes and numbers of the status vector as the failing call left it; string arguments
    // are not kept.
    const std::vector<ISC_STATUS>& Status() const noexcept { return status_; }

private:
    std::vector<ISC_STATUS> status_;
};

// The server refused a role (SQL code -551).
class EIBInterBaseRoleError : public EIBInterBaseError {
public:
    using EIBInterBaseError::EIBInterBaseError;
    ~EIBInterBaseRoleError() override;
};

// A call failed because the attachment behind its handle is gone: the connection to the server
// broke, the server ended the attachment, or the client library no longer knows the handle
// (ConnectionLost tells which statuses say so). Nothing is left to detach, commit or roll back.
class EIBConnectionLost : public EIBInterBaseError {
public:
    using EIBInterBaseError::EIBInterBaseError;
    ~EIBConnectionLost() override;
};

// The fixed text of a client error, with `detail` in place of its %s; for error 1, which has
// none, `detail` is a sentence that follows the text.
std::string ClientErrorText(TIBClientError number, const std::string& detail = {});

// The sentence that follows client error 1 when `libraryName` lies where the program looks
// for it but is built for the other architecture: it names the folder and the build to use.
std::string OtherArchitectureHint(const std::string& libraryName, const platform::OtherArchitectureLibrary& found);

// The message of a failed call: the library's texts for the status, one per line, with one
// final full stop removed.
std::string StatusMessage(const FbClientApi& api, const ISC_STATUS* status);

// True when the status vector reports an error.
inline bool StatusFailed(const ISC_STATUS* status) noexcept { return status[0] == 1 && status[1] != 0; }

// The server-error exception for a failed status, built now (message, SQL code and a copy of
// the status vector), so that cleanup calls may follow before it is thrown.
std::exception_ptr StatusError(const FbClientApi& api, const ISC_STATUS* status);

// Throws EIBInterBaseError (EIBConnectionLost, EIBInterBaseRoleError) for a failed status. Call it straight
// after the failing call, before any other call into the library overwrites what the status
// vector refers to.
[[noreturn]] void RaiseStatus(const FbClientApi& api, const ISC_STATUS* status);

// RaiseStatus when the status reports an error.
inline void CheckStatus(const FbClientApi& api, const ISC_STATUS* status) {
    if (StatusFailed(status)) RaiseStatus(api, status);
}

// For a call that makes `handle`: when the status reports an error, the handle is cleared
// (the library made nothing to release) and the status raised.
inline void CheckStatusClearing(const FbClientApi& api, const ISC_STATUS* status, FB_API_HANDLE& handle) {
    if (!StatusFailed(status)) return;
    handle = 0;
    RaiseStatus(api, status);
}
