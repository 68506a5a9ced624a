// START: removes the stale login rows while the database is shut down for everybody else.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "ConnectionLoss.h"
#include "IBDatabaseInfo.h"
#include "IBErrors.h"
#include "MachineLock.h"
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

const char kDeleteStaleLogins[] = "delete from WWW_USERS_LOGIN where LAST_TIME<(current_timestamp-0.0021)";

// Why the program would rather not be ended while the database is shut down.
const char kShutDownReason[] =
    "Baza danych jest zamknięta na czas usuwania nieaktywnych użytkowników i wróci do pracy po jego zakończeniu.";

const char kPasswordRequest[] = "Proszę podać hasło administratora SYSDBA bazy danych.";
const char kSuccess[] = "Proces przebiegł pomyślnie!";
const char kFailure[] =
    "Nie można połączyć sie z baza danych lub błąd aktualizacji!\r\n"
    "Czy hasło administratora SYSDBA jest wpisane poprawnie?";
const char kAnotherRun[] =
    "Inna kopia programu usuwa już nieaktywnych użytkowników z tej bazy danych!\r\n"
    "Proszę spróbować ponownie, gdy skończy.";

// The names of the two machine-wide locks of a run: the settings' location, and the database's
// file name as the server knows it.
const char kLocationLockPrefix[] = "location ";
const char kDatabaseLockPrefix[] = "file ";

// The pauses between the attaches to a server that cannot be reached: short at first, for a
// server that is just starting again.
constexpr std::chrono::milliseconds kFirstPause{50};
constexpr std::chrono::milliseconds kLongestPause{500};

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

// A lock of the run is held by another copy of the program.
struct AnotherRunInProgress {};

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

// Attaches the component; while the server cannot be reached (it is restarting, say), tries
// again after a pause that grows, until `wait` has passed. Then the last failure stands.
void AttachWhileServerStarts(TIBConfigService& service, std::chrono::milliseconds wait) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait;
    std::chrono::milliseconds pause = kFirstPause;
    for (;;) {
        try {
            service.SetActive(true);
            return;
        } catch (const EIBInterBaseError& failure) {
            const Clock::time_point now = Clock::now();
            if (!ServerUnreachable(failure.Status()) || now >= deadline) throw;
            std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
            pause = std::min(pause * 2, kLongestPause);
        }
    }
}

// A database must not stay shut down for everybody because the service connection broke. When
// the attachment this run made is gone with its connection (lost during the shutdown request,
// or during the online request itself), the component attaches anew, with the credentials its
// Params already hold, and asks once more; a server that went down and is starting again is
// waited for, up to `serverWait`.
void BringOnline(TIBConfigService& service, bool attachedThisRun, std::chrono::milliseconds serverWait) {
    if (!attachedThisRun) {
        service.RequestOnline();
        return;
    }
    bool renewed = false;
    if (!service.Active()) {
        AttachWhileServerStarts(service, serverWait);
        renewed = true;
    }
    try {
        service.RequestOnline();
    } catch (const EIBConnectionLost&) {
        if (renewed) throw;
        AttachWhileServerStarts(service, serverWait);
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
        application.MessageBox(kPasswordRequest, "", mbOk);
        return;
    }

    // A settings failure leaves here for the exception display, before anything is touched.
    const std::string location = ReadLocation();

    bool failed = false;
    bool serviceAttached = false;
    // Held until the online request has gone, so that a second copy of the program, on this
    // machine as every copy that can shut the database down is, neither shuts the database
    // down again nor brings it online in the middle of this run. The location's lock keeps a
    // copy with the same settings from connecting at all: a connection made while the
    // database goes into shutdown is refused, before the copy could learn which database it
    // is. The database's own lock, by its file name as the server knows it, meets the copies
    // whose settings name it otherwise.
    platform::MachineLock locationLock;
    platform::MachineLock databaseLock;
    // From the shutdown request on, the database goes back online before the program ends,
    // whichever way it ends: the display gone, the session ended, a failure out of this handler.
    std::optional<TApplication::PendingWork> online;
    try {
        {
            // The pointer tells that the program waits while the server makes it wait.
            const TApplication::WaitCursor waiting(application);
            if (!locationLock.TryAcquire(kLocationLockPrefix + location)) throw AnotherRunInProgress{};
            Baza->Close();
            Connect(*Baza, location, password);
            const DatabaseIdentity identity = ReadIdentity(*Baza);
            if (!databaseLock.TryAcquire(kDatabaseLockPrefix + identity.fileName)) {
                // The database is left to the other run, untouched.
                Baza->Close();
                throw AnotherRunInProgress{};
            }

            ConfigService->SetServerName(identity.siteName);
            ConfigService->SetLoginPrompt(false);
            SetCredentials(ConfigService->Params(), password);
            ConfigService->SetDatabaseName(identity.fileName);
            ConfigService->SetActive(true);
            serviceAttached = true;
            online.emplace(application, kShutDownReason,
                           [this] { BringOnline(*ConfigService, true, ServerRestartWait); });
            ConfigService->RequestShutdown(TIBConfigService::kForcedShutdown, kNoWait);

            Baza->Close();
            Connect(*Baza, location, password);
            RunStatement(kDeleteStaleLogins);
            CommitRetained();
            Baza->Close();
        }
        application.MessageBox(kSuccess, "", mbOk);
    } catch (const AnotherRunInProgress&) {
        application.MessageBox(kAnotherRun, "", mbOk);
        return;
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
            BringOnline(*ConfigService, serviceAttached, ServerRestartWait);
        }
        // Detached once its work is done, so that the next START attaches anew.
        if (!failed) ConfigService->SetActive(false);
    } catch (...) {
        failed = true;
    }
    databaseLock.Release();
    locationLock.Release();

    if (failed) {
        {
            const TApplication::WaitCursor waiting(application);
            if (Transaction->Active()) Transaction->EndWork(TARollbackRetaining);
            ConfigService->SetActive(false);
        }
        application.MessageBox(kFailure, "", mbOk);
    }
}
