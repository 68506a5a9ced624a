#include "IBDatabaseInfo.h"

#include "ClientLibrary.h"
#include "ClientText.h"
#include "IBErrors.h"
#include "LittleEndian.h"

static_assert(isc_info_db_id == 4);

namespace {

constexpr short kAnswerSize = 512;

DatabaseId ReadDatabaseId(const FbClientApi& api, TIBDatabase* database) {
    // Without a connection the handle is null and the client library reports it.
    isc_db_handle none = 0;
    isc_db_handle* handle = database ? database->Handle() : &none;
    const char item = static_cast<char>(isc_info_db_id);
    char answer[kAnswerSize] = {};
    ISC_STATUS_ARRAY status{};
    api.isc_database_info(status, handle, 1, &item, kAnswerSize, answer);
    CheckStatus(api, status);
    return ParseDatabaseIdAnswer(answer, sizeof answer);
}

}  // namespace

TIBDatabaseInfo::TIBDatabaseInfo(TComponent* owner) : TComponent(owner), api_(ClientLibrary::Acquire()) {}

TIBDatabaseInfo::~TIBDatabaseInfo() {
    if (database_) database_->RemoveDependent(this);
}

void TIBDatabaseInfo::SetDatabase(TIBDatabase* database) {
    if (database == database_) return;
    if (database_) database_->RemoveDependent(this);
    database_ = database;
    if (database_) database_->AddDependent(this);
}

std::string TIBDatabaseInfo::ReadFileName() { return FromClientText(ReadDatabaseId(api_, database_).fileName); }

std::string TIBDatabaseInfo::ReadSiteName() { return FromClientText(ReadDatabaseId(api_, database_).siteName); }

DatabaseId ParseDatabaseIdAnswer(const char* answer, std::size_t size) {
    // The strings are read at their fixed places: byte 4 holds the file name's length n, the
    // file name follows, then the site name's length at 5+n and the site name. Both must lie
    // within the item as its 16-bit length at bytes 1 and 2 gives it, and within the buffer.
    const auto byte = [answer](std::size_t i) { return static_cast<unsigned char>(answer[i]); };
    const auto malformed = [] { return EIBClientError(ibceMalformedInfoAnswer, "isc_info_db_id"); };
    if (size < 5) throw malformed();
    const std::size_t itemEnd = 3 + std::size_t{ReadLittleEndian(answer + 1, 2)};
    if (itemEnd > size) throw malformed();
    const std::size_t n = byte(4);
    if (5 + n + 1 > itemEnd) throw malformed();
    const std::size_t m = byte(5 + n);
    if (6 + n + m > itemEnd) throw malformed();
    return {std::string(answer + 5, n), std::string(answer + 6 + n, m)};
}
