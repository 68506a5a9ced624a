#pragma once

#include <chrono>
#include <string>

#include "Forms.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "IBServices.h"
#include "IBTransaction.h"
#include "StdCtrls.h"

// The program's one window: takes the SYSDBA password and removes the stale login rows.
class TFMain : public TForm {
public:
    explicit TFMain(TComponent* owner);
    ~TFMain() override;

    TcxTextEdit* EPasswd = nullptr;
    TLabel* Label1 = nullptr;
    TdxButton* dxButton1 = nullptr;
    TdxButton* BZamknij = nullptr;
    TIBQuery* Zmiany = nullptr;
    TIBDatabase* Baza = nullptr;
    TIBTransaction* Transaction = nullptr;
    TIBConfigService* ConfigService = nullptr;

    // How long the online request of a run that shut the database down keeps trying while the
    // server cannot be reached, as while it restarts.
    std::chrono::milliseconds ServerRestartWait{15000};

    void BStartClick(TObject* Sender);
    void BZamknijClick(TObject* Sender);
};

extern TFMain* FMain;

// Runs one statement on FMain's Zmiany, in FMain's Transaction, which stays active.
void RunStatement(const std::string& statement);
// Commits FMain's Transaction and keeps it active.
void CommitRetained();
