// START: removes the stale login rows while the database is shut down for everybody else.

#include <cstdint>
#include <string>

#include "ConnectionLoss.h"
#include "IBDatabaseInfo.h"
#include "IBErrors.h"
#include "Registry.h"
#include "SecureWipe.h"
#include "uMain.h"

namespace {

const char kSettingsKey[] = "SOFTWARE\\TXL\\ZN";
const char kLocationValue[] = "Sciezka";
const char kUserName[] = "user_name";
const char kUser[] = "SYSDBA";
const char kPasswordName[] = "password";

// The shutdown ends the other users' attachments at once.
const std::int32_t kNoWait = 0;

const char kDeleteStaleLogins[] =
    "delete from WWW_USERS_LOGIN where LAST_TIME<(current_timestamp-0.0021)";

const char kPasswordRequest[] = "Proszę podać hasło administratora SYSDBA bazy danych.";
const char kSuccess[] = "Proces przebiegł pomyślnie!";
const char kFailure[] =
    "Nie można połączyć sie z baza danych lub błąd aktualizacji!\r\n"
    "Czy hasło administratora SYSDBA jest wpisane poprawnie?";

// The database location from the settings key, which is created, empty, when missing.
std::string ReadLocation() {
    TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
    registry.OpenKey(kSettingsKey, true);
    std::string location = registry.ReadString(kLocationValue);
    registry.CloseKey();
    return location;
}

// Each run sets its own two lines, in place of the ones an earlier run left: the block is what
// this run typed, whatever an earlier run's password was (one too long for the block, say).
void SetCredentials(TStringList& params, const std::string& password) {
    params.SetValue(kUserName, kUser);
    params.SetValue(kPasswordName, password);
}

void Connect(TIBDatabase& database, const std::string& location, const std::string& password) {
    database.SetLoginPrompt(false);
    SetCredentials(database.Params(), password);
    database.SetDatabaseName(location);
    database.Open();
}

struct DatabaseIdentity {
    std::string siteName;
    std::string fileName;
};

DatabaseIdentity ReadIdentity(TIBDatabase& database) {
    TIBDatabaseInfo info(nullptr);
    info.SetDatabase(&database);
    DatabaseIdentity identity;
    identity.siteName = info.ReadSiteName();
    identity.fileName = info.ReadFileName();
    info.SetDatabase(nullptr);
    return identity;
}

// A database must not stay shut down for everybody because the service connection broke. When
// the attachment this run made is gone with its connection (lost during the shutdown request,
// or during the online request itself), the component attaches anew, with the credentials its
// Params already hold, and asks once more.
void BringOnline(TIBConfigService& service, bool attachedThisRun) {
    if (!attachedThisRun) {
        service.RequestOnline();
        return;
    }
    bool renewed = false;
    if (!service.Active()) {
        service.SetActive(true);
        renewed = true;
    }
    try {
        service.RequestOnline();
    } catch (const EIBInterBaseError& failure) {
        if (renewed || !ConnectionLost(failure.Status())) throw;
        service.SetActive(true);
        service.RequestOnline();
    }
}

}  // namespace

void RunStatement(const std::string& statement) {
    TStringList& sql = FMain->Zmiany->SQL();
    sql.Clear();
    sql.Add(statement);
    FMain->Zmiany->Execute();
}

void CommitRetained() { FMain->Transaction->EndWork(TACommitRetaining); }

void TFMain::BStartClick(TObject* /*Sender*/) {
    TApplication& application = *Application();
    std::string password = EPasswd->Text();
    const platform::WipeOnExit wipePassword(password);
    if (password.empty()) {
        application.MessageBox(kPasswordRequest, "", MB_OK);
        return;
    }

    // A settings failure leaves here for the exception display, before anything is touched.
    const std::string location = ReadLocation();

    bool failed = false;
    bool serviceAttached = false;
    try {
        Baza->Close();
        Connect(*Baza, location, password);
        const DatabaseIdentity identity = ReadIdentity(*Baza);

        ConfigService->SetServerName(identity.siteName);
        ConfigService->SetLoginPrompt(false);
        SetCredentials(ConfigService->Params(), password);
        ConfigService->SetDatabaseName(identity.fileName);
        ConfigService->SetActive(true);
        serviceAttached = true;
        ConfigService->RequestShutdown(TIBConfigService::kForcedShutdown, kNoWait);

        Baza->Close();
        Connect(*Baza, location, password);
        RunStatement(kDeleteStaleLogins);
        CommitRetained();
        Baza->Close();
        application.MessageBox(kSuccess, "", MB_OK);
    } catch (...) {
        failed = true;
    }

    // The database goes back online after every run that got this far, whatever happened.
    try {
        BringOnline(*ConfigService, serviceAttached);
        // Detached once its work is done, so that the next START attaches anew.
        if (!failed) ConfigService->SetActive(false);
    } catch (...) {
        failed = true;
    }

    if (failed) {
        if (Transaction->Active()) Transaction->EndWork(TARollbackRetaining);
        ConfigService->SetActive(false);
        application.MessageBox(kFailure, "", MB_OK);
    }
}
