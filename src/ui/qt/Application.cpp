#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "DesignFont.h"
#include "Forms.h"
#include "MainIcon.h"
#include "ProgramPath.h"
#include "TerminationSignals.h"
#include "WindowLayer.h"
#include "X11WindowNames.h"

using ui_detail::ToQString;

namespace {

// The Qt application of a program that made none itself. Whatever an event handler lets
// through still goes to the exception display rather than into Qt.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv, TApplication& owner) : QApplication(argc, argv), owner_(owner) {}

    TApplication& Owner() const noexcept { return owner_; }

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            owner_.HandleException(std::current_exception());
            return false;
        }
    }

private:
    TApplication& owner_;
};

// Qt ends the process with exit() when the X server goes away ("The X11 connection broke"),
// inside whatever handler runs: the work that must not be left undone is done here. Reached
// through Qt's application, which belongs to the program's TApplication while that exists.
void RunPendingWorkAtExit() {
    if (auto* application = dynamic_cast<GuardedApplication*>(QCoreApplication::instance())) {
        application->Owner().RunPendingWork();
    }
}

// The program's own file, for the title and as Qt's one argument, so that no command line
// changes anything.
std::string ProgramPath() {
    const std::filesystem::path self = platform::ProgramPath();
    return self.empty() ? std::string("usuwanie") : self.string();
}

// A box modal to the whole application, listed in `shown` while it shows; afterwards the
// window that was active and its focused control get the focus back.
int ShowBox(std::vector<QPointer<QMessageBox>>& shown, const std::string& text, const std::string& caption,
            QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) {
    QPointer<QWidget> active = QApplication::activeWindow();
    QPointer<QWidget> focused = QApplication::focusWidget();
    QString message = ToQString(text);
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(icon, ToQString(caption), message, buttons, active);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // Windows' boxes have plain text buttons, whatever icons the desktop's style would add.
    for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
    if (caption.empty()) ui_detail::KeepEmptyTitleEmpty(box);
    shown.emplace_back(&box);
    const int pressed = box.exec();
    shown.erase(std::remove(shown.begin(), shown.end(), &box), shown.end());
    if (active) active->activateWindow();
    if (focused) focused->setFocus(Qt::ActiveWindowFocusReason);
    return pressed;
}

int ToResult(int pressed) {
    switch (pressed) {
        case QMessageBox::Cancel: return idCancel;
        case QMessageBox::Yes: return idYes;
        case QMessageBox::No: return idNo;
        default: return idOk;
    }
}

}  // namespace

struct TApplication::Impl {
    std::string programPath = ProgramPath();
    int argc = 1;
    char* argv[2] = {programPath.data(), nullptr};
    bool takeTerminationSignals = false;
    // Made before the Qt application, whose threads must inherit the signal block.
    std::unique_ptr<TerminationSignals> terminationSignals;
    std::unique_ptr<QApplication> ownApplication;
    std::unique_ptr<QSocketNotifier> terminationNotifier;
    std::vector<QPointer<QMessageBox>> shownBoxes;
    // Declared after the Qt application, so that it goes first.
    std::unique_ptr<ui_detail::AddedDesignFont> designFont;
    bool running = false;
    bool exitHookAdded = false;
};

void TApplication::ImplDeleter::operator()(Impl* impl) const noexcept { delete impl; }

TApplication::TApplication() : TComponent(nullptr), impl_(new Impl()) {
    impl_->takeTerminationSignals = true;
    Start(impl_->argc, impl_->argv);
}

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr), impl_(new Impl()) { Start(argc, argv); }

// Uses the Qt application that already runs (a Qt test's, say), else makes one.
void TApplication::Start(int& argc, char** argv) {
    if (!QCoreApplication::instance()) {
        // The forms scale themselves by the screen's density; Qt must not multiply every size
        // once more (on X11 it would turn Xft.dpi 120 into 96 dpi times 1.25).
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        // Only where no other thread runs yet can the signals be kept from every thread.
        if (impl_->takeTerminationSignals) impl_->terminationSignals = std::make_unique<TerminationSignals>();
        impl_->ownApplication = std::make_unique<GuardedApplication>(argc, argv, *this);
        // Only closing the main form ends the program, not the last box that closes.
        QApplication::setQuitOnLastWindowClosed(false);
        if (const int descriptor = impl_->terminationSignals ? impl_->terminationSignals->Descriptor() : -1;
            descriptor >= 0) {
            impl_->terminationNotifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
            QObject::connect(impl_->terminationNotifier.get(), &QSocketNotifier::activated, [this] {
                if (impl_->terminationSignals->Take()) RequestTermination();
            });
        }
    }
    title_ = TitleFromExeName(impl_->programPath);
    if (impl_->ownApplication) QCoreApplication::setApplicationName(ToQString(title_));
    QApplication::setWindowIcon(QIcon(MainIcon()));
    impl_->designFont = std::make_unique<ui_detail::AddedDesignFont>();
}

const ui_detail::AddedDesignFont* ui_detail::DesignFontOf(const TApplication* application) {
    return application ? application->Internal().designFont.get() : nullptr;
}

void TApplication::Run() {
    if (mainForm_) mainForm_->Show();
    if (terminated_) return;
    impl_->running = true;
    QApplication::exec();
    impl_->running = false;
}

void TApplication::Terminate() {
    terminated_ = true;
    // Ends the loop of Run, and any box open inside it. Outside Run there is no loop to end (and
    // Qt would refuse every later box).
    if (impl_->running) QCoreApplication::exit(0);
}

int TApplication::ShowNativeBox(const std::string& text, const std::string& caption, int flags) {
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (flags & 0x0F) {
        case mbOkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
        case mbYesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        case mbYesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
        default: break;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & 0xF0) {
        case mbIconError: icon = QMessageBox::Critical; break;
        case mbIconQuestion: icon = QMessageBox::Question; break;
        case mbIconWarning: icon = QMessageBox::Warning; break;
        case mbIconInformation: icon = QMessageBox::Information; break;
        default: break;
    }
    return ToResult(ShowBox(impl_->shownBoxes, text, caption, icon, buttons));
}

void TApplication::DismissShownBoxes() noexcept {
    for (const QPointer<QMessageBox>& box : impl_->shownBoxes) {
        if (box) box->done(QMessageBox::Ok);
    }
}

// The hook goes in once the first work is pending, after the client library has set up its own
// handlers for the process's end: those added later run first, so the library is still whole
// when the work runs.
void TApplication::PendingWorkChanged() noexcept {
    if (pendingWork_.empty() || impl_->exitHookAdded || !impl_->ownApplication) return;
    impl_->exitHookAdded = std::atexit(&RunPendingWorkAtExit) == 0;
}

void TApplication::WaitCursorChanged() noexcept {
    if (ShowsWaitCursor()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
    // The thread is about to block in a call that takes no events: the change must be on the
    // display before it.
    ui_detail::FlushX11();
}
