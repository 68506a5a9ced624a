#include "uMain.h"

// RunStatement and CommitRetained work through this pointer, so the form must exist before either
// is called.
TFMain* FMain = nullptr;

namespace {

// The colours both buttons carry; every other colour keeps the button kind's default.
void ApplyButtonColours(TdxButton& button) {
    button.SetColorBackgroundTo(clSilver);
    button.SetColorFocuscFrom(clWhite);
    button.SetColorHighlightTo(RGBColor(0xE9, 0x96, 0x00));
    button.SetBackColor(clBtnFace);
}

}  // namespace

// The window's definition, in creation order.
TFMain::TFMain(TComponent* owner) : TForm(owner) {
    SetName("FMain");
    SetCaption("Usuwanie nieaktywnych użytkowników");
    SetPixelsPerInch(96);
    SetTextHeight(13);
    TFont font;
    font.Name = "MS Sans Serif";
    font.Height = -11;
    font.Charset = fcDefaultCharset;
    font.Color = clWindowText;
    SetFont(font);
    SetClientWidth(264);
    SetClientHeight(91);
    SetPosition(poScreenCenter);
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetColor(clBtnFace);

    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetBounds(8, 8, 143, 13);
    Label1->SetCaption("Hasło administratora SYSDBA");

    EPasswd = new TcxTextEdit(this);
    EPasswd->SetName("EPasswd");
    EPasswd->SetBounds(8, 24, 249, 21);
    EPasswd->Properties().SetEchoMode(eemPassword);
    EPasswd->Properties().SetPasswordChar('*');
    EPasswd->SetTabOrder(0);

    dxButton1 = new TdxButton(this);
    dxButton1->SetName("dxButton1");
    dxButton1->SetBounds(88, 56, 88, 25);
    dxButton1->SetCaption("START");
    dxButton1->OnClick = [this](TObject* sender) { BStartClick(sender); };
    ApplyButtonColours(*dxButton1);
    dxButton1->SetTabOrder(1);

    BZamknij = new TdxButton(this);
    BZamknij->SetName("BZamknij");
    BZamknij->SetBounds(196, 56, 60, 25);
    BZamknij->SetCaption("Zamknij");
    BZamknij->OnClick = [this](TObject* sender) { BZamknijClick(sender); };
    ApplyButtonColours(*BZamknij);
    BZamknij->SetTabOrder(2);

    Zmiany = new TIBQuery(this);
    Zmiany->SetName("Zmiany");
    Baza = new TIBDatabase(this);
    Baza->SetName("Baza");
    Transaction = new TIBTransaction(this);
    Transaction->SetName("Transaction");
    ConfigService = new TIBConfigService(this);
    ConfigService->SetName("ConfigService");

    Zmiany->SetDatabase(Baza);
    Zmiany->SetTransaction(Transaction);
    Zmiany->SetBufferChunks(1000);
    Baza->SetDefaultTransaction(Transaction);
    Baza->SetSQLDialect(3);
    Transaction->SetDefaultDatabase(Baza);
    Transaction->SetAutoStopAction(saNone);
    ConfigService->SetDatabaseName("Baza");
}

TFMain::~TFMain() = default;

void TFMain::BZamknijClick(TObject* /*Sender*/) { Close(); }
