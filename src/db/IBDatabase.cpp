#include "IBDatabase.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ClientLibrary.h"
#include "ClientText.h"
#include "ConnectionLoss.h"
#include "IBErrors.h"
#include "IBTransaction.h"
#include "LittleEndian.h"
#include "ParameterBlock.h"
#include "SecureWipe.h"

static_assert(isc_info_db_sql_dialect == 62);
static_assert(isc_info_end == 1);

void TIBDatabaseDependent::EndWorkBeforeDisconnect() noexcept {}
void TIBDatabaseDependent::ReleaseBeforeDisconnect() noexcept {}

TIBDatabase::TIBDatabase(TComponent* owner) : TComponent(owner), api_(ClientLibrary::Acquire()) {
    params_.OnChanging = [this] {
        if (Connected()) throw EIBClientError(ibceDatabaseOpen);
    };
}

TIBDatabase::~TIBDatabase() {
    try {
        Close();
    } catch (...) {
        // A destructor never throws; a failed detach leaves the attachment to the server.
    }
    // Dependents may unregister themselves while they are told.
    const std::vector<TIBDatabaseDependent*> dependents = dependents_;
    dependents_.clear();
    for (TIBDatabaseDependent* dependent : dependents) dependent->DatabaseFreed();
}

void TIBDatabase::SetConnected(bool connected) {
    if (connected == Connected()) return;
    if (connected)
        Attach();
    else
        Detach();
}

void TIBDatabase::SetDatabaseName(const std::string& name) {
    if (name == databaseName_) return;
    if (Connected()) throw EIBClientError(ibceDatabaseOpen);
    databaseName_ = name;
}

void TIBDatabase::SetDefaultTransaction(TIBTransaction* transaction) {
    if (transaction && transaction->DefaultDatabase() != this) transaction->SetDefaultDatabase(this);
    defaultTransaction_ = transaction;
}

void TIBDatabase::AddDependent(TIBDatabaseDependent* dependent) {
    if (std::find(dependents_.begin(), dependents_.end(), dependent) == dependents_.end())
        dependents_.push_back(dependent);
}

void TIBDatabase::RemoveDependent(TIBDatabaseDependent* dependent) noexcept {
    const auto it = std::find(dependents_.begin(), dependents_.end(), dependent);
    if (it != dependents_.end()) dependents_.erase(it);
}

void TIBDatabase::Attach() {
    if (databaseName_.empty()) throw EIBClientError(ibceDatabaseNameMissing);
    // There is no login dialog: with LoginPrompt set, the open is cancelled as the dialog's
    // cancel button would.
    if (loginPrompt_) throw EIBClientError(ibceOperationCancelled);
    const std::string name = ToClientText(databaseName_, "database name");
    if (name.size() > static_cast<std::size_t>(std::numeric_limits<short>::max()))
        throw EIBClientError(ibceTextTooLong, "database name");
    // Built for this attach alone and wiped right after it: the block holds the password.
    std::string dpb = BuildDatabaseParameterBlock(ToClientLines(params_));
    const platform::WipeOnExit wipeBlock(dpb);

    ISC_STATUS_ARRAY status{};
    api_.isc_attach_database(status, static_cast<short>(name.size()), name.data(), &handle_,
                             static_cast<short>(dpb.size()), dpb.data());
    CheckStatusClearing(api_, status, handle_);
    ReadDialect();
}

// Lowers SQLDialect to the database's own dialect when that is lower. A failure leaves the
// attachment open.
void TIBDatabase::ReadDialect() {
    const char item = static_cast<char>(isc_info_db_sql_dialect);
    char answer[32] = {};
    ISC_STATUS_ARRAY status{};
    api_.isc_database_info(status, &handle_, 1, &item, static_cast<short>(sizeof answer), answer);
    CheckStatus(api_, status);

    // item code, 16-bit length, then the value.
    const std::size_t length = ReadLittleEndian(answer + 1, 2);
    if (static_cast<unsigned char>(answer[0]) != isc_info_db_sql_dialect || length < 1 || length > 4 ||
        3 + length > sizeof answer)
        throw EIBClientError(ibceMalformedInfoAnswer, "the dialect query");
    const std::uint32_t dialect = ReadLittleEndian(answer + 3, length);
    if (dialect == 0) throw EIBClientError(ibceMalformedInfoAnswer, "the dialect query");
    if (dialect < sqlDialect_) sqlDialect_ = static_cast<unsigned short>(dialect);
}

void TIBDatabase::Detach() {
    // Transactions end before any statement is released, and both before the detach.
    const std::vector<TIBDatabaseDependent*> dependents = dependents_;
    for (TIBDatabaseDependent* dependent : dependents) dependent->EndWorkBeforeDisconnect();
    for (TIBDatabaseDependent* dependent : dependents) dependent->ReleaseBeforeDisconnect();

    ISC_STATUS_ARRAY status{};
    api_.isc_detach_database(status, &handle_);
    // A live server's refusal keeps the handle, so that a later close tries the detach again.
    // When the attachment is gone with its connection, or a forced shutdown ended it, there is
    // nothing left to detach: the close has what it wanted, and a kept handle would refuse
    // every later open.
    if (StatusFailed(status) && !AttachmentEnded(status)) RaiseStatus(api_, status);
    handle_ = 0;
}
