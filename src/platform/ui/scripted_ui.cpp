/*
 * Implements UiServices for tests without waiting on anyone. Each call appends a Record of what
 * was asked to records_. Most calls take their answer from the front of a queue the test filled,
 * one answer per call in call order, and mark the record defaulted when that queue was empty.
 * Started programs get handles from a counter and are kept in running_, where ProcessExitCode
 * counts down their polls. MsgBox, ShowModal, DoEvents and BusyDatabaseWait hold an
 * ado::ReadGroupPause while they run.
 */
#include "platform/ui/scripted_ui.h"

#include "platform/ado/ado.h"

#include <QCoreApplication>
#include <QWidget>

namespace ui {

namespace {

// Moves the queue's first element into `out`; false when the queue is empty.
template <typename T>
bool takeFront(std::deque<T> &queue, T &out)
{
    // On an empty queue out is left untouched, so the caller's starting value becomes the default
    // answer.
    if (queue.empty())
        return false;
    out = std::move(queue.front());
    queue.pop_front();
    return true;
}

} // namespace

QList<ScriptedUi::Record> ScriptedUi::recordsOf(Kind kind) const
{
    QList<Record> out;
    for (const Record &r : records_)
        if (r.kind == kind)
            out << r;
    return out;
}

int ScriptedUi::MsgBox(const QString &prompt, int buttons, const QString &title)
{
    const ado::ReadGroupPause pausa;   // as the real window's turn
    Record r;
    r.kind = Kind::MsgBox;
    r.title = title;
    r.text = prompt;
    r.style = buttons;
    int answer = 0;
    // With nothing queued, msgBoxDefaultAnswer(buttons) picks the answer.
    r.defaulted = !takeFront(msgAnswers_, answer);
    r.answer = r.defaulted ? msgBoxDefaultAnswer(buttons) : answer;
    records_ << r;
    return r.answer;
}

QString ScriptedUi::InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    Record r;
    r.kind = Kind::InputBox;
    r.title = title;
    r.text = prompt;
    std::optional<QString> answer;
    // A queued nullopt (pushInputCancel) gives vbCancel and empty text; an empty queue gives
    // defaultText with vbOK.
    r.defaulted = !takeFront(inputs_, answer);
    if (r.defaulted)
        answer = defaultText;
    r.answer = answer ? vbOK : vbCancel;
    r.answerText = answer.value_or(QString());
    records_ << r;
    return r.answerText;
}

std::optional<QString> ScriptedUi::OpenFileDialog(const FileDialogRequest &request)
{
    Record r;
    r.kind = Kind::FileDialog;
    r.title = request.title;
    r.text = request.filter;
    r.args << request.folder;
    std::optional<QString> answer;
    // An empty queue leaves answer empty, so a defaulted dialog counts as cancelled with answer 0.
    r.defaulted = !takeFront(files_, answer);
    r.answer = answer ? 1 : 0;
    r.answerText = answer.value_or(QString());
    records_ << r;
    return answer;
}

bool ScriptedUi::PickDate(QDate &date, const QString &title)
{
    Record r;
    r.kind = Kind::DatePick;
    r.title = title;
    r.text = date.toString(Qt::ISODate);
    std::optional<QDate> answer;
    // On cancel or an empty queue, date keeps the caller's value.
    r.defaulted = !takeFront(dates_, answer);
    r.answer = answer ? 1 : 0;
    if (answer) {
        date = *answer;
        r.answerText = date.toString(Qt::ISODate);
    }
    records_ << r;
    return answer.has_value();
}

void ScriptedUi::ShowModal(QWidget *window)
{
    const ado::ReadGroupPause pausa;   // as the real window's turn
    Record r;
    r.kind = Kind::Modal;
    // A null window is recorded with empty fields and nothing is shown.
    if (!window) {
        records_ << r;
        return;
    }
    r.title = window->windowTitle();
    r.answerText = window->objectName();
    r.text = QString::fromLatin1(window->metaObject()->className());
    ModalScript script;
    // Lookup order: a script under the objectName, then one under the class name, then the next
    // queued script. Named scripts stay for later windows; a queued one is used once.
    if (!r.answerText.isEmpty() && modalScripts_.contains(r.answerText))
        script = modalScripts_.value(r.answerText);
    else if (modalScripts_.contains(r.text))
        script = modalScripts_.value(r.text);
    else
        takeFront(modalQueue_, script);
    r.defaulted = !script;
    records_ << r;
    // The window is shown before its script runs, and nothing waits for it to close.
    window->show();
    if (script)
        script(window);
}

void ScriptedUi::DoEvents()
{
    const ado::ReadGroupPause pausa;   // as the real window's turn
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void ScriptedUi::Sleep(int milliseconds)
{
    // Nothing waits; the delay is only recorded.
    Record r;
    r.kind = Kind::Sleep;
    r.style = milliseconds;
    records_ << r;
}

void ScriptedUi::PauseWithEvents(int milliseconds)
{
    Record r;
    r.kind = Kind::Pause;
    r.style = milliseconds;
    records_ << r;
    DoEvents();
}

bool ScriptedUi::ShellOpen(const QString &target)
{
    Record r;
    r.kind = Kind::ShellOpen;
    r.text = target;
    bool ok = true;
    // ok starts true, so a shell open with nothing queued succeeds.
    r.defaulted = !takeFront(shellResults_, ok);
    r.answer = ok ? 1 : 0;
    records_ << r;
    return r.answer == 1;
}

ProcessStart ScriptedUi::StartProcess(const QString &program, const QStringList &args,
                                      const QString &workingFolder, const QStringList &environment)
{
    Record r;
    r.kind = Kind::StartProcess;
    r.text = program;
    r.args = args;
    r.args << workingFolder;
    r.environment = environment;
    ScriptedProcess p;
    // With nothing queued, the default ScriptedProcess has no error, so the program starts, needs
    // no running polls and exits with 0.
    r.defaulted = !takeFront(processes_, p);
    ProcessStart result;
    if (!p.error.isEmpty()) {
        result.error = p.error;
        r.answerText = p.error;
    } else {
        // Handles count up from 1; a failed start takes none.
        result.handle = ++nextHandle_;
        running_[result.handle] = p;
        r.answer = static_cast<int>(result.handle);
    }
    records_ << r;
    return result;
}

bool ScriptedUi::BusyDatabaseWait(qint64 waitedMs)
{
    const ado::ReadGroupPause pausa;   // as the real window's turn
    Record r;
    r.kind = Kind::BusyWait;
    r.style = int(waitedMs);
    const bool seguir = busyAnswer ? busyAnswer(waitedMs) : true;
    r.answer = seguir ? 1 : 0;
    records_ << r;
    return seguir;
}

// Unknown handles give -1. After pushProcess(2, 7), the first two polls return kStillActive and
// every later poll returns 7.
long ScriptedUi::ProcessExitCode(qint64 handle)
{
    auto it = running_.find(handle);
    if (it == running_.end())
        return -1;
    if (it->runningPolls > 0) {
        --it->runningPolls;
        return kStillActive;
    }
    return it->exitCode;
}

void ScriptedUi::EndProcess(int code)
{
    Record r;
    r.kind = Kind::EndProcess;
    r.style = code;
    records_ << r;
    // The record is appended before the throw, so the end stays in records().
    throw ProcessEnded(code);
}

} // namespace ui
