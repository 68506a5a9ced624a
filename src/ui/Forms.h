#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "ApplicationRules.h"
#include "Component.h"
#include "Exception.h"
#include "FormRules.h"
#include "Graphics.h"
#include "TerminationRule.h"

class TApplication;
class TControl;

enum TPosition { poDesigned, poScreenCenter };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };

// The title-bar buttons, as a set of bits.
enum TBorderIcon : unsigned { biSystemMenu = 1u, biMinimize = 2u, biMaximize = 4u, biHelp = 8u };
using TBorderIcons = unsigned;

// Message box flags (one set of buttons, one icon) and results, with the values that Windows
// gives its own.
inline constexpr int mbOk = 0x00;
inline constexpr int mbOkCancel = 0x01;
inline constexpr int mbYesNoCancel = 0x03;
inline constexpr int mbYesNo = 0x04;
inline constexpr int mbIconError = 0x10;
inline constexpr int mbIconQuestion = 0x20;
inline constexpr int mbIconWarning = 0x30;
inline constexpr int mbIconInformation = 0x40;
inline constexpr int idOk = 1;
inline constexpr int idCancel = 2;
inline constexpr int idYes = 6;
inline constexpr int idNo = 7;

// A top-level window. Its owner is the application (directly or through other components).
class TForm : public TComponent {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    void SetName(const std::string& name) override;

    // The application that owns this form, or null when none does.
    TApplication* Application() const noexcept;

    const std::string& Caption() const noexcept { return caption_; }
    void SetCaption(const std::string& caption);

    // Design size of the inner area, scaled like the controls.
    int ClientWidth() const noexcept { return clientWidth_; }
    int ClientHeight() const noexcept { return clientHeight_; }
    void SetClientWidth(int width);
    void SetClientHeight(int height);

    TPosition Position() const noexcept { return position_; }
    void SetPosition(TPosition position) noexcept { position_ = position; }

    TFormBorderStyle BorderStyle() const noexcept { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const noexcept { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);

    TColor Color() const noexcept { return color_; }
    void SetColor(TColor color);

    const TFont& Font() const noexcept { return font_; }
    void SetFont(const TFont& font);

    // The density and text height the design values were made for.
    int PixelsPerInch() const noexcept { return pixelsPerInch_; }
    void SetPixelsPerInch(int pixelsPerInch);
    int TextHeight() const noexcept { return textHeight_; }
    void SetTextHeight(int textHeight);

    void Show();
    void Hide();
    bool Visible() const;
    // Closes the window; closing the application's main form ends the application. The title
    // bar's close box and the window manager's close reach the same operation.
    void Close();

    // Where poScreenCenter puts the outer frame of a window on a screen, and the scaling rule
    // (FormRules.h).
    static TPoint ScreenCenter(TSize screen, TSize window) noexcept { return ui_rules::ScreenCenter(screen, window); }
    static int ScaledFontHeight(int designHeight, int screenPixelsPerInch, int designPixelsPerInch) noexcept {
        return ui_rules::ScaledFontHeight(designHeight, screenPixelsPerInch, designPixelsPerInch);
    }
    static int ScaledLength(int length, int screenPixelsPerInch, int designPixelsPerInch, int textHeight,
                            int designTextHeight) noexcept {
        return ui_rules::ScaledLength(length, screenPixelsPerInch, designPixelsPerInch, textHeight, designTextHeight);
    }

    // For the backends: the controls on the form, in creation order.
    const std::vector<TControl*>& Controls() const noexcept { return controls_; }

    // The window layer's side of the form (its native window), which the backend makes and
    // releases.
    struct Impl;
    struct ImplDeleter {
        void operator()(Impl* impl) const noexcept;
    };
    Impl& Internal() const noexcept { return *impl_; }

private:
    friend class TControl;

    void ApplyWindowFlags();
    void ApplyLayout();

    std::unique_ptr<Impl, ImplDeleter> impl_;
    std::vector<TControl*> controls_;
    std::string caption_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    TPosition position_ = poDesigned;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TColor color_ = clBtnFace;
    TFont font_;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
};

// The application object: owns the forms, runs the message loop and shows the failures that
// reach it. Create one, before any form, on the thread that runs the loop.
class TApplication : public TComponent {
public:
    // Takes nothing from the command line. Made before any other thread, it takes the requests
    // to end the program (see RequestTermination).
    TApplication();
    // Hands `argc` and `argv`, which must outlive the object, to Qt (for tools and tests that
    // pass Qt's own options). The requests to end the program act as the system's default.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize() noexcept {}

    // Creates a form owned by the application and stores it in `reference`, which stays null
    // when the constructor fails. The first form created becomes the main form.
    template <class TFormClass>
    void CreateForm(TFormClass*& reference) {
        static_assert(std::is_base_of_v<TForm, TFormClass>);
        reference = nullptr;
        auto* form = new TFormClass(this);
        reference = form;
        if (!mainForm_) mainForm_ = form;
    }

    TForm* MainForm() const noexcept { return mainForm_; }

    // Shows the main form and runs the message loop until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const noexcept { return terminated_; }

    // Taken from the executable's file name (see TitleFromExeName).
    const std::string& Title() const noexcept { return title_; }

    // A box modal to the whole application; `flags` choose the buttons and the icon
    // (mbOk: one OK button, no icon). Returns the button pressed (idOk, ...).
    virtual int MessageBox(const std::string& text, const std::string& caption, int flags);
    // The exception display: ExceptionDisplayText of the message, the title as caption, an
    // error icon and one OK button, modal to the whole application.
    virtual void ShowException(const Exception& failure);
    // Shows a failure caught while dispatching an event: an Exception as it is, anything else
    // as an Exception with an empty message. Never throws.
    void HandleException(const std::exception_ptr& failure) noexcept;

    // The session or the user asks the program to end (on Linux: SIGTERM, SIGINT or SIGHUP). The
    // box that shows is answered OK, and so is every later box, at once, so that a run in
    // progress finishes its steps; the main form closes as soon as no event handler of the
    // program's own runs.
    void RequestTermination() noexcept;
    bool TerminationRequested() const noexcept { return termination_.Requested(); }

    // Work that must be done before the program ends, whichever way it ends (a database that
    // must not stay shut down). It is done once: by Run, else when the object goes (its event
    // handler returns, or leaves by a failure), else, while the object still exists, when the
    // process ends first (exit(), which Qt calls when the display goes away) or the Windows
    // session ends. While one is pending the system is told, with `reason`, why the program
    // would rather not be ended now (Windows: ShutdownBlockReasonCreate).
    class PendingWork {
    public:
        PendingWork(TApplication& application, std::string reason, std::function<void()> work);
        ~PendingWork();
        PendingWork(const PendingWork&) = delete;
        PendingWork& operator=(const PendingWork&) = delete;

        // Does the work now unless it was done already; its failure, now or when it was done
        // earlier, comes out here.
        void Run();
        bool Done() const noexcept { return done_; }

    private:
        friend class TApplication;
        void RunOnce() noexcept;

        TApplication& application_;
        std::string reason_;
        std::function<void()> work_;
        bool done_ = false;
        std::exception_ptr failure_;
    };

    // Does every pending work now: the window layer's side when the process or the session
    // ends under a running handler.
    void RunPendingWork() noexcept;

    // The system's wait cursor over the program's windows while the object exists, on the
    // screen before the call that follows it blocks the thread. Not across a box: the user
    // answers it with the usual pointer.
    class WaitCursor {
    public:
        explicit WaitCursor(TApplication& application);
        ~WaitCursor();
        WaitCursor(const WaitCursor&) = delete;
        WaitCursor& operator=(const WaitCursor&) = delete;

    private:
        TApplication& application_;
    };
    bool ShowsWaitCursor() const noexcept { return waitCursors_ > 0; }

    // For the backends: the session ends (Windows' WM_ENDSESSION). As a termination request,
    // and the pending work is done before this returns, since the process may be ended then.
    void EndSession() noexcept;

    // For the backends: marks the run of one event handler of the program's own.
    class HandlerScope {
    public:
        explicit HandlerScope(TApplication* application) noexcept;
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        TApplication* application_;
    };

    // The title and the exception display's text (ApplicationRules.h).
    static std::string TitleFromExeName(const std::string& path) { return ui_rules::TitleFromExeName(path); }
    static std::string ExceptionDisplayText(const std::string& message) {
        return ui_rules::ExceptionDisplayText(message);
    }

    // The window layer's side of the application, which the backend makes and releases.
    struct Impl;
    struct ImplDeleter {
        void operator()(Impl* impl) const noexcept;
    };
    Impl& Internal() const noexcept { return *impl_; }

private:
    friend class TForm;

    void Start(int& argc, char** argv);
    // A box as MessageBox and the exception display show it, with the termination rule applied.
    int ShowBoxUnlessTerminating(const std::string& text, const std::string& caption, int flags);
    // The backend's box, modal to the whole application; returns the button pressed.
    int ShowNativeBox(const std::string& text, const std::string& caption, int flags);
    // The backend's part of a termination request: the boxes that show are answered OK.
    void DismissShownBoxes() noexcept;
    void CloseMainFormWhenDue() noexcept;
    // The backend's side of the pending work: called when the first one comes and when the last
    // one goes (the block reason, the hook at the process's end).
    void PendingWorkChanged() noexcept;
    // The backend's side of the wait cursor: shown when the first one comes, gone with the last.
    void WaitCursorChanged() noexcept;

    std::unique_ptr<Impl, ImplDeleter> impl_;
    std::vector<PendingWork*> pendingWork_;
    int waitCursors_ = 0;
    ui_rules::TerminationRule termination_;
    TForm* mainForm_ = nullptr;
    std::string title_;
    bool terminated_ = false;
};
