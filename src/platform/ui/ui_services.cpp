#include "platform/ui/ui_services.h"

#include "platform/ado/ado.h"
#include "platform/runtime/regional.h"
#include "platform/ui/selector_fecha.h"
#include "platform/ui/teclas_adelantadas.h"

#include <QApplication>
#include <QScreen>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QLabel>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QLocale>
#include <QTranslator>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace ui {

namespace {

QString &appTitleStore()
{
    static QString title;
    return title;
}

UiServices *&currentServices()
{
    static UiServices *current = nullptr;
    return current;
}

QtUiServices &qtServices()
{
    static QtUiServices qt;
    return qt;
}

QString titleOrApp(const QString &title) { return title.isEmpty() ? appTitle() : title; }

QMessageBox::StandardButton qtButton(int answer)
{
    switch (answer) {
    case vbOK: return QMessageBox::Ok;
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon qtIcon(int style)
{
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Quits a local event loop when the watched window hides, closes or goes away.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget *w, QEventLoop &loop) : loop_(loop) { w->installEventFilter(this); }
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Destroy)
            loop_.quit();
        return false;
    }
private:
    QEventLoop &loop_;
};

// Started programs by handle. The map and its processes are never destroyed,
// so programs still running when this one ends are not killed.
std::map<qint64, QProcess *> &processes()
{
    static auto *map = new std::map<qint64, QProcess *>();
    return *map;
}

// The window a dialog belongs to: its parent's window, else the active one.
QWidget *ownerOf(const QWidget *window)
{
    QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : QApplication::activeWindow();
    return owner && owner != window && owner->isVisible() ? owner : nullptr;
}

// The window the user is working in: the active one; else, when no window is
// active (no window manager gave a newly shown window the focus), the modal
// window on top, else the one window the program shows.
QWidget *ventanaDelUsuario()
{
    if (QWidget *w = QApplication::activeWindow())
        return w;
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    QWidget *unica = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType tipo = w->windowType();
        if (!w->isVisible() || (tipo != Qt::Window && tipo != Qt::Dialog))
            continue;
        if (unica)
            return nullptr;
        unica = w;
    }
    return unica;
}

} // namespace

// Without a window manager nobody gives the focus back when a box or a modal
// window closes, and the next keys would reach no window: the window the user was
// in is made active again, with its field.
VueltaAlFoco::VueltaAlFoco() : ventana_(ventanaDelUsuario()), campo_(ventana_ ? ventana_->focusWidget() : nullptr) {}

QWidget *VueltaAlFoco::ventana() const { return ventana_; }

VueltaAlFoco::~VueltaAlFoco()
{
    // A modal window opened meanwhile over it keeps the focus.
    const QWidget *modal = QApplication::activeModalWidget();
    if (!ventana_ || !ventana_->isVisible() || (modal && modal != ventana_))
        return;
    ventana_->activateWindow();
    if (campo_ && !ventana_->focusWidget() && campo_->isVisible() && campo_->isEnabled() && campo_->window() == ventana_)
        campo_->setFocus(Qt::ActiveWindowFocusReason);
}

void centreOnOwner(QWidget *window)
{
    if (!window)
        return;
    QRect r = window->frameGeometry();
    if (const QWidget *owner = ownerOf(window))
        r.moveCenter(owner->frameGeometry().center());
    else if (const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        r.moveCenter(screen->availableGeometry().center());   // a window of its own: the middle of its screen
    else
        return;
    window->move(r.topLeft());
}

QList<int> msgBoxButtons(int style)
{
    switch (style & 0xF) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

QString answerWord(int answer)
{
    switch (answer) {
    case vbRetry: return QStringLiteral("Reintentar");
    case vbIgnore: return QStringLiteral("Ignorar");
    case vbAbort: return QStringLiteral("Abortar");
    case vbCancel: return QStringLiteral("Cancelar");
    case vbYes: return QStringLiteral("Sí");
    case vbNo: return QStringLiteral("No");
    default: return QString();
    }
}

QString buttonCaption(int answer)
{
    const bool es = vb::regional().spanish();
    switch (answer) {
    case vbOK: return es ? QStringLiteral("Aceptar") : QStringLiteral("OK");
    case vbCancel: return es ? QStringLiteral("Cancelar") : QStringLiteral("Cancel");
    case vbAbort: return es ? QStringLiteral("Anular") : QStringLiteral("Abort");
    case vbRetry: return es ? QStringLiteral("Reintentar") : QStringLiteral("Retry");
    case vbIgnore: return es ? QStringLiteral("Omitir") : QStringLiteral("Ignore");
    case vbYes: return es ? QStringLiteral("Sí") : QStringLiteral("Yes");
    case vbNo: return QStringLiteral("No");
    default: return QString();
    }
}

int msgBoxDefaultAnswer(int style)
{
    const QList<int> buttons = msgBoxButtons(style);
    const int index = (style & 0x300) >> 8;
    return index < buttons.size() ? buttons[index] : buttons[0];
}

QString appTitle()
{
    if (!appTitleStore().isEmpty())
        return appTitleStore();
    return QCoreApplication::applicationName();
}

void setAppTitle(const QString &title) { appTitleStore() = title; }

namespace {
bool &startupComplete()
{
    static bool complete = false;
    return complete;
}
} // namespace

int exitStatusOnClose() { return startupComplete() ? 0 : 1; }
void setStartupComplete(bool complete) { startupComplete() = complete; }

QString qtFileFilter(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

UiServices &services()
{
    UiServices *s = currentServices();
    return s ? *s : qtServices();
}

void setServices(UiServices *s) { currentServices() = s; }

ScopedServices::ScopedServices(UiServices &s) : previous_(currentServices()) { setServices(&s); }
ScopedServices::~ScopedServices() { setServices(previous_); }

void DoEventsOnTime()
{
    static QElapsedTimer last;
    if (last.isValid() && last.elapsed() < kFrameMs)
        return;
    services().DoEvents();
    last.start();
}

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

QString startFailureReason(const QString &program)
{
    // A bare name is looked for along PATH, as the start itself looks for it.
    QString ruta = program;
    if (!program.contains(QLatin1Char('/'))) {
        ruta = QStandardPaths::findExecutable(program);
        if (ruta.isEmpty())
            return QStringLiteral("el archivo no existe");
    }
    const QFileInfo archivo(ruta);
    if (!archivo.exists())
        return QStringLiteral("el archivo no existe");
    if (archivo.isDir())
        return QStringLiteral("es una carpeta, no un programa");
    if (!archivo.isExecutable())
        return QStringLiteral("el archivo no tiene permiso de ejecución");
    return QStringLiteral("el sistema no pudo ejecutarlo");
}

void installToolkitTranslations()
{
    static QPointer<QTranslator> instalada;
    static QLocale::Language idioma = QLocale::AnyLanguage;
    if (!qApp)
        return;
    const QLocale regional = vb::regional().locale();
    if (instalada && idioma == regional.language())
        return;
    if (instalada) {
        QCoreApplication::removeTranslator(instalada);
        delete instalada;
    }
    idioma = regional.language();
    auto *t = new QTranslator(qApp);
    if (regional.language() != QLocale::English
        && t->load(regional, QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t);
        instalada = t;
    } else {
        delete t;
    }
}

BusyCommands::BusyCommands(const QList<QWidget *> &commands)
{
    for (QWidget *c : commands)
        if (c && c->isEnabled()) {
            c->setEnabled(false);
            disabled_ << c;
        }
}

BusyCommands::~BusyCommands()
{
    for (const QPointer<QWidget> &c : disabled_)
        if (c)
            c->setEnabled(true);
}

namespace {

// The arrow over a box shown while a busy cursor is up.
class FlechaSobreCaja {
public:
    FlechaSobreCaja() : activa_(QApplication::overrideCursor() != nullptr)
    {
        if (activa_)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~FlechaSobreCaja()
    {
        if (activa_)
            QApplication::restoreOverrideCursor();
    }
    FlechaSobreCaja(const FlechaSobreCaja &) = delete;
    FlechaSobreCaja &operator=(const FlechaSobreCaja &) = delete;
private:
    bool activa_;
};

} // namespace

// --- Qt implementation ---------------------------------------------------
// Every call that gives the user a turn (a box, a dialog, a yield) or waits is
// made inside a ReadGroupPause: a read group of this program keeps no lock while
// the user acts or other users write.

int QtUiServices::MsgBox(const QString &prompt, int buttons, const QString &title)
{
    const ado::ReadGroupPause pausa;   // the user's turn keeps no read lock of a group
    const VueltaAlFoco vuelta;
    QMessageBox box(qtIcon(buttons), titleOrApp(title), prompt, QMessageBox::NoButton, vuelta.ventana());
    const QList<int> answers = msgBoxButtons(buttons);
    std::map<QAbstractButton *, int> byButton;
    for (int answer : answers) {
        QPushButton *button = box.addButton(qtButton(answer));
        button->setText(buttonCaption(answer));
        byButton[button] = answer;
    }
    box.setDefaultButton(qtButton(msgBoxDefaultAnswer(buttons)));
    const FlechaSobreCaja flecha;
    box.exec();
    const auto it = byButton.find(box.clickedButton());
    if (it != byButton.end())
        return it->second;
    // Closed without a button: the cancelling answer the box offers, else its default.
    if (answers.contains(vbCancel))
        return vbCancel;
    return answers.size() == 1 ? answers[0] : msgBoxDefaultAnswer(buttons);
}

QString QtUiServices::InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    const ado::ReadGroupPause pausa;   // the user's turn keeps no read lock of a group
    const VueltaAlFoco vuelta;
    QInputDialog dialog(vuelta.ventana());
    dialog.setWindowTitle(titleOrApp(title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(buttonCaption(vbOK));
    dialog.setCancelButtonText(buttonCaption(vbCancel));
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

std::optional<QString> QtUiServices::OpenFileDialog(const FileDialogRequest &request)
{
    const ado::ReadGroupPause pausa;   // the user's turn keeps no read lock of a group
    const VueltaAlFoco vuelta;
    const QString file = QFileDialog::getOpenFileName(vuelta.ventana(), titleOrApp(request.title),
                                                      request.folder, qtFileFilter(request.filter));
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

namespace {

// Runs a dialog modal as its exec does, with the keys typed ahead of it; its result.
int ejecutarDialogo(QDialog &dialog, TeclasAdelantadas &teclas)
{
    const QPointer<QDialog> guard(&dialog);
    const bool eraModal = dialog.testAttribute(Qt::WA_ShowModal);
    dialog.setAttribute(Qt::WA_ShowModal, true);
    teclas.mostrar(&dialog);
    if (guard && dialog.isVisible())
        dialog.exec();
    if (!guard)
        return QDialog::Rejected;
    if (!eraModal)
        dialog.setAttribute(Qt::WA_ShowModal, false);
    return dialog.result();
}

} // namespace

bool QtUiServices::PickDate(QDate &date, const QString &title)
{
    const ado::ReadGroupPause pausa;   // the user's turn keeps no read lock of a group
    TeclasAdelantadas teclas;
    const VueltaAlFoco vuelta;
    SelectorFecha dialog(date, title, vuelta.ventana());
    if (ejecutarDialogo(dialog, teclas) != QDialog::Accepted)
        return false;
    date = dialog.fecha();
    return true;
}

void QtUiServices::ShowModal(QWidget *window)
{
    const ado::ReadGroupPause pausa;   // the user's turn keeps no read lock of a group
    if (!window)
        return;
    TeclasAdelantadas teclas;
    const VueltaAlFoco vuelta;
    centreOnOwner(window);
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        ejecutarDialogo(*dialog, teclas);
        return;
    }
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    HideWatcher watcher(window, loop);
    window->setWindowModality(Qt::ApplicationModal);
    teclas.mostrar(window);
    if (guard && window->isVisible())
        loop.exec();
    if (guard)
        guard->setWindowModality(Qt::NonModal);
}

namespace {

// The window of a wait for a locked database; it closes itself when no call
// has come for a moment (the statement ended).
class VentanaEspera : public QDialog {
public:
    VentanaEspera()
    {
        setWindowTitle(QStringLiteral("Base de datos ocupada"));
        setWindowModality(Qt::ApplicationModal);
        auto *texto = new QLabel(QStringLiteral("La base de datos está bloqueada por otra conexión.\n"
                                                "Esperando a que se libere..."),
                                 this);
        auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
        cancelar->setAutoDefault(true);
        auto *capa = new QVBoxLayout(this);
        capa->addWidget(texto);
        capa->addWidget(cancelar, 0, Qt::AlignRight);
        connect(cancelar, &QPushButton::clicked, this, [this] { cancelada = true; });
        connect(&vigia_, &QTimer::timeout, this, [this] {
            if (ultimaLlamada.elapsed() > 300)
                cerrar();
        });
        vigia_.start(100);
    }
    void mostrar()
    {
        ultimaLlamada.start();
        if (isVisible())
            return;
        cancelada = false;
        QApplication::setOverrideCursor(Qt::BusyCursor);
        cursor_ = true;
        vuelta_.emplace();
        show();
    }
    void cerrar()
    {
        if (cursor_)
            QApplication::restoreOverrideCursor();
        cursor_ = false;
        hide();
        vuelta_.reset();
    }
    bool cancelada = false;
    QElapsedTimer ultimaLlamada;

protected:
    void reject() override { cancelada = true; }   // Esc gives up too

private:
    QTimer vigia_;
    bool cursor_ = false;
    std::optional<VueltaAlFoco> vuelta_;
};

} // namespace

bool QtUiServices::BusyDatabaseWait(qint64 waitedMs)
{
    const ado::ReadGroupPause pausa;   // the user's turn keeps no read lock of a group
    (void)waitedMs;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    static VentanaEspera *ventana = new VentanaEspera();
    ventana->mostrar();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!ventana->cancelada)
        return true;
    ventana->cerrar();
    return false;
}

void QtUiServices::DoEvents()
{
    const ado::ReadGroupPause pausa;   // the user's turn keeps no read lock of a group
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtUiServices::Sleep(int milliseconds)
{
    const ado::ReadGroupPause pausa;   // the user's turn keeps no read lock of a group
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void QtUiServices::PauseWithEvents(int milliseconds)
{
    const ado::ReadGroupPause pausa;   // the user's turn keeps no read lock of a group
    QEventLoop loop;
    QTimer::singleShot(std::max(0, milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}

bool QtUiServices::ShellOpen(const QString &target)
{
    if (target.trimmed().isEmpty())
        return false;
    const QFileInfo info(target);
    const QUrl url = info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl::fromUserInput(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

ProcessStart QtUiServices::StartProcess(const QString &program, const QStringList &args,
                                        const QString &workingFolder, const QStringList &environment)
{
    static qint64 nextHandle = 0;
    auto *process = new QProcess();
    process->setProgram(program);
    process->setArguments(args);
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &entry : environment) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            if (eq > 0)
                env.insert(entry.left(eq), entry.mid(eq + 1));
        }
        process->setProcessEnvironment(env);
    }
    if (!workingFolder.isEmpty())
        process->setWorkingDirectory(workingFolder);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted(30000)) {
        ProcessStart failed;
        failed.error = process->error() == QProcess::Timedout ? QStringLiteral("no terminó de iniciarse a tiempo")
                                                               : startFailureReason(program);
        delete process;
        return failed;
    }
    ProcessStart started;
    started.handle = ++nextHandle;
    processes()[started.handle] = process;
    return started;
}

long QtUiServices::ProcessExitCode(qint64 handle)
{
    const auto it = processes().find(handle);
    if (it == processes().end())
        return -1;
    QProcess *process = it->second;
    if (process->state() != QProcess::NotRunning)
        process->waitForFinished(0);
    if (process->state() != QProcess::NotRunning)
        return kStillActive;
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : 1;
}

void QtUiServices::EndProcess(int code)
{
    std::fflush(nullptr);
    std::exit(code);
}

} // namespace ui
