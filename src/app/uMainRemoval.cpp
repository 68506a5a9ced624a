// START: removes the stale login rows while the database is shut down for everybody else.

#include <cstdint>
#include <optional>
#include <string>

#include "ConnectionLoss.h"
#include "IBDatabaseInfo.h"
#include "IBErrors.h"
#include "Registry.h"
#include "uMain.h"

namespace {

const char kSettingsKey[] = "SOFTWARE\\TXL\\ZN";
const char kLocationValue[] = "Sciezka";
const char kUserLine[] = "user_name=SYSDBA";
const char kPasswordLinePrefix[] = "password=";

// The shutdown ends the other users' attachments at once.
const std::int32_t kNoWait = 0;

const char kDeleteStaleLogins[] =
    "delete from WWW_USERS_LOGIN where LAST_TIME<(current_timestamp-0.0021)";

// Why the program would rather not be ended while the database is shut down.
const char kShutDownReason[] =
    "Baza danych jest zamknięta na czas usuwania nieaktywnych użytkowników i wróci do pracy po jego zakończeniu.";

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

void AddCredentials(TStringList& params, const std::string& password) {
    params.Add(kUserLine);
    params.Add(kPasswordLinePrefix + password);
}

void Connect(TIBDatabase& database, const std::string& location, const std::string& password) {
    database.SetLoginPrompt(false);
    AddCredentials(database.Params(), password);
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
    const std::string password = EPasswd->Text();
    if (password.empty()) {
        application.MessageBox(kPasswordRequest, "", MB_OK);
        return;
    }

    // A settings failure leaves here for the exception display, before anything is touched.
    const std::string location = ReadLocation();

    bool failed = false;
    bool serviceAttached = false;
    // From the shutdown request on, the database goes back online before the program ends,
    // whichever way it ends: the display gone, the session ended, a failure out of this handler.
    std::optional<TApplication::PendingWork> online;
    try {
        {
            // The pointer tells that the program waits while the server makes it wait.
            const TApplication::WaitCursor waiting(application);
            Baza->Close();
            Connect(*Baza, location, password);
            const DatabaseIdentity identity = ReadIdentity(*Baza);

            ConfigService->SetServerName(identity.siteName);
            ConfigService->SetLoginPrompt(false);
            AddCredentials(ConfigService->Params(), password);
            ConfigService->SetDatabaseName(identity.fileName);
            ConfigService->SetActive(true);
            serviceAttached = true;
            online.emplace(application, kShutDownReason, [this] { BringOnline(*ConfigService, true); });
            ConfigService->RequestShutdown(TIBConfigService::kForcedShutdown, kNoWait);

            Baza->Close();
            Connect(*Baza, location, password);
            RunStatement(kDeleteStaleLogins);
            CommitRetained();
            Baza->Close();
        }
        application.MessageBox(kSuccess, "", MB_OK);
    } catch (...) {
        failed = true;
    }

    // The database goes back online after every run that got this far, whatever happened; done
    // already when the session ended while the success message showed.
    try {
        const TApplication::WaitCursor waiting(application);
        if (online) {
            online->Run();
        } else {
            BringOnline(*ConfigService, serviceAttached);
        }
        // Detached once its work is done, so that the next START attaches anew.
        if (!failed) ConfigService->SetActive(false);
    } catch (...) {
        failed = true;
    }

    if (failed) {
        {
            const TApplication::WaitCursor waiting(application);
            if (Transaction->Active()) Transaction->EndWork(TARollbackRetaining);
            ConfigService->SetActive(false);
        }
        application.MessageBox(kFailure, "", MB_OK);
    }
}
