#pragma once
// Scripted UI services for tests: nothing waits on a user. Answers come from
// queues the test fills; every box, dialog, modal window, sleep, shell open,
// program start and program end is recorded exactly as it was asked for.
//
// When a box comes and no answer is queued it gets its default answer (the
// default button of a message box, the default text of an input box; file
// dialogs and date pickers are cancelled) and the record says so.
#include "platform/ui/ui_services.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

namespace ui {

class ScriptedUi : public UiServices {
public:
    enum class Kind { MsgBox, InputBox, FileDialog, DatePick, Modal, Sleep, Pause, ShellOpen, StartProcess, EndProcess,
                      BusyWait };

    // One recorded request.
    struct Record {
        Kind kind = Kind::MsgBox;
        QString title;       // as asked (empty stays empty); shownTitle() resolves the program title
        QString text;        // prompt, file filter, program, target ...
        int style = 0;       // message-box style; milliseconds for Sleep; exit code for EndProcess
        int answer = 0;      // message-box answer; 1 accepted / 0 cancelled for dialogs
        QString answerText;  // input-box text, chosen file, picked date (ISO), window name
        QStringList args;    // program arguments; folder of file dialogs and programs at the end
        QStringList environment; // "NAME=value" entries handed to a started program
        bool defaulted = false; // no answer was queued
        QString shownTitle() const { return title.isEmpty() ? appTitle() : title; }
    };

    using ModalScript = std::function<void(QWidget *)>;

    // --- answers -------------------------------------------------------------
    void pushMsgBoxAnswer(int answer) { msgAnswers_.push_back(answer); }
    void pushInput(const QString &text) { inputs_.push_back(text); }
    void pushInputCancel() { inputs_.push_back(std::nullopt); }
    void pushFile(const QString &path) { files_.push_back(path); }
    void pushFileCancel() { files_.push_back(std::nullopt); }
    void pushDate(const QDate &date) { dates_.push_back(date); }
    void pushDateCancel() { dates_.push_back(std::nullopt); }
    void pushShellOpenResult(bool ok) { shellResults_.push_back(ok); }

    // A modal window's script, by the window's objectName or class name; or the
    // next script for any window without one of its own.
    void setModalScript(const QString &windowName, ModalScript script) { modalScripts_[windowName] = std::move(script); }
    void pushModalScript(ModalScript script) { modalQueue_.push_back(std::move(script)); }

    // The next started program: it runs for `runningPolls` exit-code polls and
    // then ends with `exitCode`.
    void pushProcess(int runningPolls, long exitCode) { processes_.push_back({runningPolls, exitCode, {}}); }
    void pushProcessFailure(const QString &error) { processes_.push_back({0, 0, error}); }

    // --- what happened -------------------------------------------------------
    const QList<Record> &records() const { return records_; }
    QList<Record> recordsOf(Kind kind) const;
    void clearRecords() { records_.clear(); }

    // --- UiServices ----------------------------------------------------------
    int MsgBox(const QString &prompt, int buttons = 0, const QString &title = {}) override;
    QString InputBox(const QString &prompt, const QString &title = {},
                     const QString &defaultText = {}) override;
    std::optional<QString> OpenFileDialog(const FileDialogRequest &request) override;
    bool PickDate(QDate &date, const QString &title = {}) override;
    void ShowModal(QWidget *window) override;
    void DoEvents() override;
    void Sleep(int milliseconds) override;
    // Recorded as a Pause (style: the milliseconds); the events run once.
    void PauseWithEvents(int milliseconds) override;
    bool ShellOpen(const QString &target) override;
    ProcessStart StartProcess(const QString &program, const QStringList &args,
                              const QString &workingFolder = {}, const QStringList &environment = {}) override;
    long ProcessExitCode(qint64 handle) override;
    [[noreturn]] void EndProcess(int code) override;
    // Records the wait (style: the milliseconds waited) and answers with
    // busyAnswer (true, go on waiting, when none is set).
    bool BusyDatabaseWait(qint64 waitedMs) override;
    std::function<bool(qint64 waitedMs)> busyAnswer;

private:
    struct ScriptedProcess {
        int runningPolls = 0;
        long exitCode = 0;
        QString error;
    };

    std::deque<int> msgAnswers_;
    std::deque<std::optional<QString>> inputs_;
    std::deque<std::optional<QString>> files_;
    std::deque<std::optional<QDate>> dates_;
    std::deque<bool> shellResults_;
    QMap<QString, ModalScript> modalScripts_;
    std::deque<ModalScript> modalQueue_;
    std::deque<ScriptedProcess> processes_;
    QMap<qint64, ScriptedProcess> running_;
    qint64 nextHandle_ = 0;
    QList<Record> records_;
};

} // namespace ui
