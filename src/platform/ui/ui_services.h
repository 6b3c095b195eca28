#pragma once
// Everything that waits on the user or on the desktop goes through one
// interface, UiServices: message boxes, input boxes, file and date dialogs,
// modal windows, yielding to pending events, sleeping, opening documents,
// starting and polling other programs, and ending the program.
//
// ui::services() is the current implementation (the Qt one unless a test
// installs another, see ScopedServices and scripted_ui.h).
#include "platform/runtime/vberror.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

class QWidget;

namespace ui {

// Message-box styles: buttons + icon + default button.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// Message-box answers.
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// Exit code of a started program that is still running.
constexpr long kStillActive = 259;

// The answers a message box of the given style offers, left to right.
QList<int> msgBoxButtons(int style);
// The answer of the style's default button (the first when the style names a
// button beyond the last).
int msgBoxDefaultAnswer(int style);
// The Spanish word of a box answer, as the error logs write it ("Reintentar", "Ignorar" ...).
QString answerWord(int answer);

// The program's title: shown on boxes that are given no title.
QString appTitle();
void setAppTitle(const QString &title);

// A file dialog request; the filter is in the "Text|*.txt|All|*.*" form.
struct FileDialogRequest {
    QString title;
    QString filter;
    QString folder;
};
// "Text|*.txt|All|*.*" -> "Text (*.txt);;All (*.*)".
QString qtFileFilter(const QString &pipeFilter);

// The result of starting a program: a handle (> 0) or, when it could not
// start, 0 and the reason.
struct ProcessStart {
    qint64 handle = 0;
    QString error;
    bool ok() const { return handle > 0; }
};

// Why a program could not be started, in the words a clerk reads: the file is
// missing, a folder, not allowed to run, or the system could not run it.
QString startFailureReason(const QString &program);

// Loads the toolkit's own translations (the texts of a text box's context
// menu, of its standard dialogs) for the language of the regional settings,
// from the toolkit's translations folder (Debian package qt6-translations-l10n);
// again after the regional language changed. Without the files the toolkit
// speaks English.
void installToolkitTranslations();

// Thrown by the scripted services' EndProcess so that the caller's flow stops
// where the program would have ended.
class ProcessEnded : public vb::EndSignal {
public:
    explicit ProcessEnded(int code) : code_(code) {}
    int code() const { return code_; }
private:
    int code_;
};

// The caption of a message-box button (vbOK ... vbNo) in the language of the
// regional settings: "Aceptar", "Cancelar", "Anular", "Reintentar", "Omitir",
// "Sí", "No" under the home settings.
QString buttonCaption(int answer);

// The status a process ends with when it ends at a prompt its user answered (a
// lost database, a cancelled login): 1, a failure, until the program's main
// window has opened, so that a launcher or script never takes a start-up that
// did not complete for a success; 0 afterwards.
int exitStatusOnClose();
void setStartupComplete(bool complete);

// Moves a window to the centre of its owner (its parent's window, else the
// active window) when it has a visible one, else to the middle of its screen;
// ShowModal does this for every window it shows.
void centreOnOwner(QWidget *window);

// Held while a box or a modal window shows: when it ends, the window the user was
// in is active again with its field, with or without a window manager.
class VueltaAlFoco {
public:
    VueltaAlFoco();
    ~VueltaAlFoco();
    VueltaAlFoco(const VueltaAlFoco &) = delete;
    VueltaAlFoco &operator=(const VueltaAlFoco &) = delete;
    QWidget *ventana() const;
private:
    QPointer<QWidget> ventana_;
    QPointer<QWidget> campo_;
};

class UiServices {
public:
    virtual ~UiServices() = default;

    // Returns the answer (vbOK ... vbNo). An empty title shows appTitle().
    virtual int MsgBox(const QString &prompt, int buttons = 0, const QString &title = {}) = 0;
    // The text typed, "" when cancelled.
    virtual QString InputBox(const QString &prompt, const QString &title = {},
                             const QString &defaultText = {}) = 0;
    // The chosen file's full path, or nothing when cancelled.
    virtual std::optional<QString> OpenFileDialog(const FileDialogRequest &request) = 0;
    // Lets the user pick a date, starting from `date`; true (and `date` set to a
    // day a statement may name) when accepted. `title`: the name the clerk knows
    // the field by, the picker's caption and the name a refused date is told by.
    virtual bool PickDate(QDate &date, const QString &title = {}) = 0;

    // Shows `window` modally and returns when it has hidden itself (or was
    // closed or destroyed). Keys typed for it before it is up reach it, in
    // order (TeclasAdelantadas); so do they reach the date picker.
    virtual void ShowModal(QWidget *window) = 0;

    // Lets pending window events run once.
    virtual void DoEvents() = 0;
    virtual void Sleep(int milliseconds) = 0;
    // Waits `milliseconds` while the window's events run (a poll that must
    // leave the windows usable).
    virtual void PauseWithEvents(int milliseconds) = 0;

    // Opens a file or address with its associated program; true on success.
    virtual bool ShellOpen(const QString &target) = 0;

    // Starts `program` with the argument vector (no shell), in `workingFolder`
    // when not empty, with this process's environment plus the "NAME=value"
    // entries of `environment` (the way to hand a child a secret: unlike the
    // command line, another user of the machine cannot read it).
    virtual ProcessStart StartProcess(const QString &program, const QStringList &args,
                                      const QString &workingFolder = {}, const QStringList &environment = {}) = 0;
    // kStillActive (259) while the program runs, then its exit code; -1 for an
    // unknown handle.
    virtual long ProcessExitCode(qint64 handle) = 0;

    // Ends the program with `code` at once.
    [[noreturn]] virtual void EndProcess(int code) = 0;

    // A database statement has waited `waitedMs` for a database that another
    // connection holds locked (called again every few milliseconds while the
    // wait lasts): shows the wait and lets the user give up. False: give up.
    virtual bool BusyDatabaseWait(qint64 waitedMs)
    {
        (void)waitedMs;
        return true;
    }
};

// The current services (the Qt implementation unless replaced).
UiServices &services();
// Installs `s` as the current services; nullptr restores the Qt implementation.
void setServices(UiServices *s);

// Installs services for the lifetime of the guard and then restores the
// previous ones (tests).
class ScopedServices {
public:
    explicit ScopedServices(UiServices &s);
    ~ScopedServices();
    ScopedServices(const ScopedServices &) = delete;
    ScopedServices &operator=(const ScopedServices &) = delete;
private:
    UiServices *previous_;
};

// The Qt implementation.
class QtUiServices : public UiServices {
public:
    int MsgBox(const QString &prompt, int buttons = 0, const QString &title = {}) override;
    QString InputBox(const QString &prompt, const QString &title = {},
                     const QString &defaultText = {}) override;
    std::optional<QString> OpenFileDialog(const FileDialogRequest &request) override;
    bool PickDate(QDate &date, const QString &title = {}) override;
    void ShowModal(QWidget *window) override;
    void DoEvents() override;
    void Sleep(int milliseconds) override;
    void PauseWithEvents(int milliseconds) override;
    bool ShellOpen(const QString &target) override;
    ProcessStart StartProcess(const QString &program, const QStringList &args,
                              const QString &workingFolder = {}, const QStringList &environment = {}) override;
    long ProcessExitCode(qint64 handle) override;
    [[noreturn]] void EndProcess(int code) override;
    // A small application-modal window with a busy cursor, "Cancelar" (or Esc)
    // gives up; it closes itself once the calls stop.
    bool BusyDatabaseWait(qint64 waitedMs) override;
};

// Re-entrancy guard for code that yields to events: an event handler that must
// not run again while an earlier call of it is still in progress (because that
// call yielded) takes a guard on its own flag and leaves when reentered() says so.
//
//     static bool busy = false;
//     ui::DoEventsGuard guard(busy);
//     if (guard.reentered()) return;
class DoEventsGuard {
public:
    explicit DoEventsGuard(bool &flag) : flag_(flag), reentered_(flag) { flag_ = true; }
    ~DoEventsGuard() { if (!reentered_) flag_ = false; }
    bool reentered() const { return reentered_; }
    DoEventsGuard(const DoEventsGuard &) = delete;
    DoEventsGuard &operator=(const DoEventsGuard &) = delete;
private:
    bool &flag_;
    bool reentered_;
};

// The busy cursor over the whole program while a long step runs on the window's
// thread (a query, a sort, a report); a box shown meanwhile gets the arrow
// back while it waits for its answer.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// A window waiting for another program it started: the busy cursor, and the
// window's commands (its action bar, its buttons) shown disabled; those that
// were enabled come back when the wait ends.
class BusyCommands {
public:
    explicit BusyCommands(const QList<QWidget *> &commands);
    ~BusyCommands();
    BusyCommands(const BusyCommands &) = delete;
    BusyCommands &operator=(const BusyCommands &) = delete;
private:
    WaitCursor cursor_;
    QList<QPointer<QWidget>> disabled_;
};

// Shorthands for the current services.
inline int MsgBox(const QString &prompt, int buttons = 0, const QString &title = {})
{
    return services().MsgBox(prompt, buttons, title);
}
inline void DoEvents() { services().DoEvents(); }

// A loop's yield that lets the window have its turn as often as a screen shows a
// frame: it yields when a frame's time (kFrameMs) has passed since the last yield
// made through it, else returns at once. A loop that yields on every row or item
// (a posting, a list filling, a fill-down) gives the user's keys, clicks and the
// repaint the same turns at a fraction of the cost.
constexpr int kFrameMs = 16;
void DoEventsOnTime();

} // namespace ui
