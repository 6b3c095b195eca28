/*
 * Exercises the service layer through which the program shows boxes, modal windows, file and date
 * choices, starts processes and yields. It covers the scripted implementation, which records each
 * call and answers from queues, and the Qt implementation on a real display. ScopedServices
 * installs one implementation for a scope, so that ui::MsgBox, ui::services() and ui::DoEvents
 * reach it. The helpers beside them are checked too: file filters, key codes, twips, Enter on
 * buttons, DoEventsGuard and DoEventsOnTime. The real-window tests depend on activation and focus
 * settling, hence their short waits.
 */
#include "platform/ado/ado_fixture.h"
#include "platform/runtime/regional.h"
#include "platform/ui/button_keys.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"
#include "platform/ui/vkeys.h"
#include "support/como_persona.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QApplication>
#include <QScreen>
#include <QCalendarWidget>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using ui::ScriptedUi;

namespace {

// Each test gets a fresh ScriptedUi installed as the services. `script` is declared before
// `guard`, so the guard is built after it and destroyed before it, and the services never point at
// a dead object.
class ScriptedTest : public ::testing::Test {
protected:
    // The application title is set here and cleared in TearDown, so a box shown without a title of
    // its own shows this one, and later tests see no title.
    void SetUp() override { ui::setAppTitle(QStringLiteral("Planilla de prueba")); }
    void TearDown() override { ui::setAppTitle({}); }
    ScriptedUi script;
    ui::ScopedServices guard{script};
};

} // namespace

TEST_F(ScriptedTest, MessageBoxIsRecordedExactly)
{
    // The answer is queued before the box is shown, so the box takes it instead of its default
    // button, which is why `defaulted` is false below.
    script.pushMsgBoxAnswer(ui::vbNo);
    const QString text = QStringLiteral("Primera linea\r\nSegunda\rTercera");
    // The text mixes CR LF with a lone CR; the record must keep it unchanged, and keep the style
    // as the summed number the test expects, 36.
    const int answer = ui::MsgBox(text, ui::vbYesNo + ui::vbQuestion, QStringLiteral("Aviso al operador"));

    EXPECT_EQ(answer, ui::vbNo);
    ASSERT_EQ(script.records().size(), 1);
    const ScriptedUi::Record &r = script.records().first();
    EXPECT_EQ(r.kind, ScriptedUi::Kind::MsgBox);
    EXPECT_EQ(r.title, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.style, 36);
    EXPECT_EQ(r.answer, ui::vbNo);
    EXPECT_FALSE(r.defaulted);
}

// With nothing queued, each box answers its default button. vbDefaultButtonN picks the Nth button
// of the box, and a number beyond the box's buttons falls back to the first.
TEST_F(ScriptedTest, UnansweredBoxGetsItsDefaultButton)
{
    struct Case { int style; int expected; };
    const Case cases[] = {
        {ui::vbOKOnly, ui::vbOK},
        {ui::vbOKCancel + ui::vbDefaultButton2, ui::vbCancel},
        {ui::vbAbortRetryIgnore + ui::vbCritical, ui::vbAbort},
        {ui::vbAbortRetryIgnore + ui::vbDefaultButton2, ui::vbRetry},
        {ui::vbAbortRetryIgnore + ui::vbDefaultButton3, ui::vbIgnore},
        {ui::vbYesNoCancel + ui::vbDefaultButton3, ui::vbCancel},
        {ui::vbYesNo + ui::vbDefaultButton2, ui::vbNo},
        {ui::vbYesNo + ui::vbDefaultButton3, ui::vbYes}, // beyond the last button: the first
        {ui::vbRetryCancel, ui::vbRetry},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ui::MsgBox(QStringLiteral("x"), c.style), c.expected) << "style " << c.style;
        EXPECT_TRUE(script.records().last().defaulted);
    }
    // No title was passed to these boxes, so the title shown is the application title set in
    // SetUp.
    EXPECT_EQ(script.records().last().shownTitle(), QStringLiteral("Planilla de prueba"));
}

TEST_F(ScriptedTest, InputFileAndDateAnswers)
{
    // The queue holds an answer and then a cancel, which gives an empty string. The third call
    // finds the queue empty and returns the default it was given, "7".
    script.pushInput(QStringLiteral("0001"));
    script.pushInputCancel();
    EXPECT_EQ(ui::services().InputBox(QStringLiteral("Numero"), {}, QStringLiteral("1")), QStringLiteral("0001"));
    EXPECT_EQ(ui::services().InputBox(QStringLiteral("Numero"), {}, QStringLiteral("1")), QString());
    EXPECT_EQ(ui::services().InputBox(QStringLiteral("Numero"), {}, QStringLiteral("7")), QStringLiteral("7"));

    script.pushFile(QStringLiteral("/datos/base.mdb"));
    const auto chosen = ui::services().OpenFileDialog({QStringLiteral("Abrir"), QStringLiteral("Base|*.mdb"), {}});
    EXPECT_EQ(chosen.value_or(QString()), QStringLiteral("/datos/base.mdb"));
    // An empty file queue reads as a cancelled dialog: no value, not an empty path.
    EXPECT_FALSE(ui::services().OpenFileDialog({}).has_value()); // nothing queued: cancelled

    QDate d(2024, 1, 1);
    script.pushDate(QDate(2024, 3, 5));
    // A queued date is written into `d` and the call returns true. With nothing queued, the call
    // returns false and leaves `d` as it was.
    EXPECT_TRUE(ui::services().PickDate(d));
    EXPECT_EQ(d, QDate(2024, 3, 5));
    EXPECT_FALSE(ui::services().PickDate(d));
    EXPECT_EQ(d, QDate(2024, 3, 5));
}

// What the user does in a yield, and another user's write made meanwhile, meet
// no read lock that a read group of the program keeps: the yield ends it, on the
// real window and on the scripted one.
class YieldInAReadGroup : public adotest::AdoTest {
protected:
    void SetUp() override
    {
        // One table with one row, opened through the fixture's own connection `cn`.
        openWith("CREATE TABLE MA_DEPOSITOS (Codigo char(4) PRIMARY KEY, Descripcion varchar(40));"
                 "INSERT INTO MA_DEPOSITOS VALUES ('0001', 'Central');");
        other = ado::Connection::create();
        // A second connection on the same file with a command timeout of 1, so a write blocked by
        // a lock fails quickly instead of stalling the test.
        other->setCommandTimeout(1);
        other->Open(adotest::connectionStringFor(file));
    }

    // Whether another connection's write, posted to run in the next yield, went through
    // at once.
    bool writesDuringAYield(ui::UiServices &services)
    {
        // The services are installed only for this call, so ui::DoEvents below reaches the
        // implementation under test.
        const ui::ScopedServices scoped(services);
        // The select runs inside a read group and may leave a read lock until the group ends.
        cn->beginReadGroup();
        cn->Execute(QStringLiteral("SELECT * FROM MA_DEPOSITOS WHERE Codigo = '0001'"));
        bool wrote = false;
        QElapsedTimer took;
        // A zero-delay single shot does not run now. It runs in the next pass of the event loop,
        // that is, inside the DoEvents call below.
        QTimer::singleShot(0, [&] {
            took.start();
            try {
                other->Execute(QStringLiteral("UPDATE MA_DEPOSITOS SET Descripcion = 'Norte' WHERE Codigo = '0001'"));
                // The write counts only if it finished within 500 ms. A timeout throws VbError,
                // which is swallowed and leaves `wrote` false.
                wrote = took.elapsed() < 500;
            } catch (const vb::VbError &) {
            }
        });
        ui::DoEvents();
        // The group ends only after the yield, so a write that went through shows that the yield
        // itself released the lock.
        cn->endReadGroup();
        return wrote;
    }

    ado::ConnectionPtr other;
};

TEST_F(YieldInAReadGroup, OtherWritesGoThroughAtOnce)
{
    // The same check runs against both implementations: each one's DoEvents must end the read
    // group's lock.
    ui::QtUiServices real;
    EXPECT_TRUE(writesDuringAYield(real));
    ScriptedUi scripted;
    EXPECT_TRUE(writesDuringAYield(scripted));
}

TEST(FileFilter, PipeFormBecomesQtForm)
{
    // Each description|pattern pair becomes "description (pattern)", and the pairs are joined by
    // ";;". A pattern list split by ";" becomes one split by spaces, as the second case shows.
    EXPECT_EQ(ui::qtFileFilter(QStringLiteral("Texto|*.txt|Todos|*.*")), QStringLiteral("Texto (*.txt);;Todos (*.*)"));
    EXPECT_EQ(ui::qtFileFilter(QStringLiteral("Bases|*.mdb;*.accdb")), QStringLiteral("Bases (*.mdb *.accdb)"));
}

namespace {

// A small dialog that keeps the typed name when "Aceptar" is pressed.
struct NameDialog : QDialog {
    // The edit and the button are created with the dialog as parent, so the dialog owns and
    // deletes them.
    QLineEdit *edit = new QLineEdit(this);
    QPushButton *ok = new QPushButton(QStringLiteral("Aceptar"), this);
    QString result;
    NameDialog()
    {
        setObjectName(QStringLiteral("frmNombre"));
        edit->setObjectName(QStringLiteral("TxtNombre"));
        ok->setObjectName(QStringLiteral("CmdAceptar"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(ok);
        // Pressing the button keeps the text and hides the dialog, without accepting it; ShowModal
        // must return on that hide.
        QObject::connect(ok, &QPushButton::clicked, this, [this] {
            result = edit->text();
            hide();
        });
    }
};

} // namespace

TEST_F(ScriptedTest, ModalWindowRunsItsScript)
{
    // This script is bound to the object name "frmNombre" and runs on the shown window. It types a
    // non-ASCII name to check that the text arrives intact.
    script.setModalScript(QStringLiteral("frmNombre"), [](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("TxtNombre"))->setText(QStringLiteral("Proveedor ñ"));
        w->findChild<QPushButton *>(QStringLiteral("CmdAceptar"))->click();
    });
    NameDialog dialog;
    ui::services().ShowModal(&dialog);
    EXPECT_EQ(dialog.result, QStringLiteral("Proveedor ñ"));
    EXPECT_FALSE(dialog.isVisible());

    // A window without a script of its own takes the next queued one.
    NameDialog other;
    // "frmOtro" has no script bound to its name, so ShowModal falls back to the queued script.
    other.setObjectName(QStringLiteral("frmOtro"));
    // findChild with no name returns the first QPushButton, and this dialog has only `ok`.
    script.pushModalScript([](QWidget *w) { w->findChild<QPushButton *>()->click(); });
    ui::services().ShowModal(&other);
    EXPECT_FALSE(other.isVisible());
    // One Modal record for each ShowModal call, whichever script answered it.
    EXPECT_EQ(script.recordsOf(ScriptedUi::Kind::Modal).size(), 2);
}

TEST(QtServices, ModalWindowReturnsWhenItHides)
{
    ui::QtUiServices qt;
    QWidget window;
    QLineEdit edit(&window);
    // The single shot runs inside ShowModal's loop. The window is a plain QWidget, not a dialog,
    // so only the hide can end the call.
    QTimer::singleShot(0, &window, [&] {
        edit.setText(QStringLiteral("listo"));
        window.hide();
    });
    qt.ShowModal(&window);
    EXPECT_EQ(edit.text(), QStringLiteral("listo"));
    EXPECT_FALSE(window.isVisible());
}

// With or without a window manager, the window the user was in is active again
// when a box or a modal window closes, with the field that had the focus: the next
// key lands there. Without a window manager no window is active after a box (nobody
// gives the focus back), hence the cases that start with no active window.
TEST(QtServices, AfterABoxOrModalWindowTheWindowAndItsFieldHaveTheFocusAgain)
{
    ui::QtUiServices qt;
    QDate fecha(2024, 3, 15);
    QDialog dialogo;
    QWidget ventanaModal;
    new QLineEdit(&ventanaModal);
    // The five ways a box can open, each with the key that answers it. The plain window has no
    // key: its own 50 ms timer hides it.
    const struct { const char *caso; std::function<void()> mostrar; Qt::Key responde; } cajas[] = {
        {"MsgBox", [&] { qt.MsgBox(QStringLiteral("No hay disponible para esa posicion")); }, Qt::Key_Return},
        {"InputBox", [&] { qt.InputBox(QStringLiteral("Clave")); }, Qt::Key_Return},
        {"PickDate", [&] { qt.PickDate(fecha); }, Qt::Key_Escape},
        {"ShowModal of a dialog", [&] { qt.ShowModal(&dialogo); }, Qt::Key_Escape},
        {"ShowModal of a window", [&] {
             // The timer is parented to the window, so it is dropped if the window goes away
             // first.
             QTimer::singleShot(50, &ventanaModal, [&] { ventanaModal.hide(); });
             qt.ShowModal(&ventanaModal);
         }, Qt::Key_unknown},
    };
    // Each box runs twice: once with the user's window active, and once with no window active at
    // all.
    for (const bool activaAntes : {true, false}) {
        for (const auto &k : cajas) {
            QWidget ventana;
            auto *capa = new QVBoxLayout(&ventana);
            auto *primero = new QLineEdit(&ventana);
            auto *campo = new QLineEdit(&ventana);
            capa->addWidget(primero);
            capa->addWidget(campo);
            ventana.show();
            ventana.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
            // The focus goes to the second field, so the check below fails if the focus comes back
            // to the window's first field instead.
            campo->setFocus();
            if (!activaAntes) {
                // What a box closed without a window manager leaves: no active window.
                QWidget otra;
                // A second window is shown, activated and hidden, which leaves no window active.
                // The assertion confirms this before the box opens.
                otra.show();
                otra.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&otra));
                otra.hide();
                QTest::qWait(20);
                ASSERT_EQ(QApplication::activeWindow(), nullptr) << k.caso;
            }
            std::optional<testsupport::TeclaEnModal> respuesta;
            // The key is armed before the box is shown, because `mostrar` blocks until the box
            // closes.
            if (k.responde != Qt::Key_unknown)
                respuesta.emplace(k.responde);
            k.mostrar();
            // A short wait lets the window activation that follows the closing settle.
            QTest::qWait(30);
            EXPECT_EQ(QApplication::activeWindow(), &ventana) << k.caso << " active before: " << activaAntes;
            EXPECT_EQ(QApplication::focusWidget(), campo) << k.caso << " active before: " << activaAntes;
            // Typing "7" proves that the next key lands in the field that had the focus, not only
            // that the focus is reported there.
            testsupport::teclearPausado(QStringLiteral("7"), 10);
            EXPECT_EQ(campo->text(), QStringLiteral("7")) << k.caso << " active before: " << activaAntes;
            if (respuesta) {
                // Checks that the armed key reached a box, so the box really opened and was
                // answered by that key.
                EXPECT_TRUE(respuesta->vista()) << k.caso;
            }
        }
    }
}

namespace {

// Polls the exit code up to 6000 times, yielding and sleeping 5 ms between polls, roughly 30
// seconds in all. It returns kStillActive if the process has not ended by then.
long waitForExit(ui::UiServices &s, qint64 handle)
{
    long code = ui::kStillActive;
    for (int i = 0; i < 6000 && code == ui::kStillActive; ++i) {
        code = s.ProcessExitCode(handle);
        if (code == ui::kStillActive) {
            s.DoEvents();
            s.Sleep(5);
        }
    }
    return code;
}

} // namespace

TEST(QtServices, StartsProgramsWithoutShellAndReadsExitCode)
{
    testsupport::TempFolder temp;
    // The marker file is in the temporary folder. The last case finds "marca" only if the process
    // runs in the working folder it was given.
    testsupport::writeBytes(temp.file(QStringLiteral("marca")), "x");
    struct Case { QString program; QStringList args; QString folder; long expected; };
    const Case cases[] = {
        {QStringLiteral("/bin/true"), {}, {}, 0},
        {QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}, {}, 3},
        // Shell characters reach the program as they are: "a;b" = "a;b" holds.
        {QStringLiteral("/usr/bin/test"), {QStringLiteral("a;b"), QStringLiteral("="), QStringLiteral("a;b")}, {}, 0},
        {QStringLiteral("/usr/bin/test"), {QStringLiteral("-f"), QStringLiteral("marca")}, temp.path(), 0},
    };
    ui::QtUiServices qt;
    for (const Case &c : cases) {
        const ui::ProcessStart started = qt.StartProcess(c.program, c.args, c.folder);
        ASSERT_TRUE(started.ok()) << c.program.toStdString() << ": " << started.error.toStdString();
        EXPECT_EQ(waitForExit(qt, started.handle), c.expected) << c.args.join(' ').toStdString();
    }
    // A program that does not exist fails to start with a non-empty reason, instead of starting
    // and exiting.
    const ui::ProcessStart missing = qt.StartProcess(QStringLiteral("/no/existe/programa"), {});
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error.isEmpty());
    // A handle that was never returned by StartProcess reads as -1, not as still active.
    EXPECT_EQ(qt.ProcessExitCode(12345), -1);
}

// A program that cannot be started says why in Spanish, whatever the system's
// own words ("execve: Permission denied").
TEST(QtServices, AProgramThatCannotStartSaysWhyInSpanish)
{
    testsupport::TempFolder temp;
    const QString sinPermiso = temp.file(QStringLiteral("compras"));
    // A script with no execute bit for its owner.
    testsupport::writeBytes(sinPermiso, "#!/bin/sh\nexit 0\n");
    QFile(sinPermiso).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString interpreteFalta = temp.file(QStringLiteral("roto"));
    // A script with the execute bit whose interpreter does not exist, so the failure comes from
    // the system's attempt to run it.
    testsupport::writeBytes(interpreteFalta, "#!/no/existe/interprete\n");
    QFile(interpreteFalta).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Each failure has its own Spanish reason. A name not found in the PATH gets the same reason
    // as a missing file.
    const struct { QString programa, motivo; } casos[] = {
        {QStringLiteral("/no/existe/programa"), QStringLiteral("el archivo no existe")},
        {QStringLiteral("programa-que-no-esta-en-el-path"), QStringLiteral("el archivo no existe")},
        {sinPermiso, QStringLiteral("el archivo no tiene permiso de ejecución")},
        {temp.path(), QStringLiteral("es una carpeta, no un programa")},
        {interpreteFalta, QStringLiteral("el sistema no pudo ejecutarlo")},
    };
    ui::QtUiServices qt;
    for (const auto &c : casos) {
        const ui::ProcessStart r = qt.StartProcess(c.programa, {});
        EXPECT_FALSE(r.ok()) << c.programa.toStdString();
        EXPECT_EQ(r.error, c.motivo) << c.programa.toStdString();
    }
}

// The toolkit's own texts (a text box's context menu) speak the regional
// language, as the program's boxes do.
TEST(QtServices, AContextMenuSpeaksTheRegionalLanguage)
{
    // For each setting, every expected text must be in the menu, and none of the other language's
    // texts.
    const struct { vb::RegionalSettings settings; QStringList esperados, ajenos; } casos[] = {
        {vb::RegionalSettings::spanishArgentina(), {"Deshacer", "Rehacer", "Cortar", "Copiar", "Pegar"},
         {"Undo", "Redo", "Cut", "Copy", "Paste", "Select All"}},
        {vb::RegionalSettings::englishUS(), {"Undo", "Redo", "Cut", "Copy", "Paste", "Select All"}, {"Deshacer", "Pegar"}},
    };
    for (const auto &c : casos) {
        vb::RegionalGuard guard(c.settings);
        // The translations are installed again after the guard switches the settings, so the menu
        // built below uses the new language.
        ui::installToolkitTranslations();
        QLineEdit caja;
        caja.setText(QStringLiteral("texto"));
        caja.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&caja));
        caja.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&caja));
        // The right button, as a clerk presses it, through the window as the
        // window system delivers it: the menu opens and holds the loop; its
        // texts are read there, Esc closes it, and the release comes after.
        QStringList textos;
        QTimer::singleShot(50, &caja, [&textos] {
            (void)QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000);
            QWidget *menu = QApplication::activePopupWidget();
            if (!menu)
                return;
            for (const QAction *a : menu->actions())
                if (!a->isSeparator())
                    textos << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QWindow *ventana = caja.windowHandle();
        const QPoint donde = caja.rect().center();
        QTest::mousePress(ventana, Qt::RightButton, Qt::NoModifier, donde);
        QTest::qWait(20);
        QTest::mouseRelease(ventana, Qt::RightButton, Qt::NoModifier, donde);
        // Esc from the timer closes the menu. Waiting for no popup keeps one case's menu from
        // leaking into the next.
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
        ASSERT_FALSE(textos.isEmpty());
        for (const QString &t : c.esperados)
            EXPECT_TRUE(textos.contains(t)) << t.toStdString() << " in " << textos.join(", ").toStdString();
        for (const QString &t : c.ajenos)
            EXPECT_FALSE(textos.contains(t)) << t.toStdString() << " in " << textos.join(", ").toStdString();
    }
    ui::installToolkitTranslations();   // back to the settings the other tests run under
}

TEST_F(ScriptedTest, ProcessesAndEndAreScripted)
{
    // As the checks below show, after this push the first two polls answer kStillActive and the
    // third answers 5.
    script.pushProcess(2, 5);
    const ui::ProcessStart p = ui::services().StartProcess(QStringLiteral("COMPRAS"), {QStringLiteral("@server=s;")}, QStringLiteral("/opt"));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(ui::services().ProcessExitCode(p.handle), ui::kStillActive);
    EXPECT_EQ(ui::services().ProcessExitCode(p.handle), ui::kStillActive);
    EXPECT_EQ(ui::services().ProcessExitCode(p.handle), 5);
    const auto starts = script.recordsOf(ScriptedUi::Kind::StartProcess);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].text, QStringLiteral("COMPRAS"));
    // The working folder is recorded after the arguments.
    EXPECT_EQ(starts[0].args, (QStringList{QStringLiteral("@server=s;"), QStringLiteral("/opt")}));

    script.pushProcessFailure(QStringLiteral("no se pudo iniciar"));
    EXPECT_EQ(ui::services().StartProcess(QStringLiteral("X"), {}).error, QStringLiteral("no se pudo iniciar"));

    // Sleep is recorded rather than slept, with its milliseconds kept in the record's style field.
    ui::services().Sleep(1000);
    EXPECT_EQ(script.recordsOf(ScriptedUi::Kind::Sleep).first().style, 1000);

    try {
        // EndProcess must not return. It throws ProcessEnded carrying the exit code, and it leaves
        // an EndProcess record behind.
        ui::services().EndProcess(2);
        FAIL() << "EndProcess returned";
    } catch (const ui::ProcessEnded &e) {
        EXPECT_EQ(e.code(), 2);
    }
    EXPECT_EQ(script.records().last().kind, ScriptedUi::Kind::EndProcess);
}

TEST(DoEventsGuard, TellsAReenteredHandler)
{
    bool busy = false;
    // The outer guard finds `busy` clear and sets it. The inner guard finds it set, which is what
    // `reentered` reports.
    ui::DoEventsGuard outer(busy);
    EXPECT_FALSE(outer.reentered());
    {
        ui::DoEventsGuard inner(busy);
        EXPECT_TRUE(inner.reentered());
    }
    EXPECT_TRUE(busy); // the inner guard does not release the outer one
}

TEST(Keys, QtKeysMapToVirtualKeyCodes)
{
    struct Case { int qtKey; Qt::KeyboardModifiers mods; int expected; };
    // Letters and top-row digits keep their codes whatever the modifiers, while keypad digits and
    // operators take codes of their own, so keypad 5 is 101, not 53.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 13},     {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Backspace, Qt::NoModifier, 8},   {Qt::Key_Tab, Qt::NoModifier, 9},
        {Qt::Key_Escape, Qt::NoModifier, 27},     {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_PageUp, Qt::NoModifier, 33},     {Qt::Key_PageDown, Qt::NoModifier, 34},
        {Qt::Key_End, Qt::NoModifier, 35},        {Qt::Key_Home, Qt::NoModifier, 36},
        {Qt::Key_Left, Qt::NoModifier, 37},       {Qt::Key_Up, Qt::NoModifier, 38},
        {Qt::Key_Right, Qt::NoModifier, 39},      {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_Insert, Qt::NoModifier, 45},     {Qt::Key_Delete, Qt::NoModifier, 46},
        {Qt::Key_0, Qt::NoModifier, 48},          {Qt::Key_9, Qt::ShiftModifier, 57},
        {Qt::Key_A, Qt::NoModifier, 65},          {Qt::Key_Z, Qt::ControlModifier, 90},
        {Qt::Key_5, Qt::KeypadModifier, 101},     {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
        {Qt::Key_Plus, Qt::KeypadModifier, 107},  {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_Slash, Qt::KeypadModifier, 111}, {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F12, Qt::NoModifier, 123},
    };
    for (const Case &c : cases) {
        const QKeyEvent e(QEvent::KeyPress, c.qtKey, c.mods);
        EXPECT_EQ(ui::vbKeyCode(&e), c.expected) << "qt key " << c.qtKey;
    }
    // Shift is 1, Control 2 and Alt 4, summed, so Shift with Control gives 3.
    EXPECT_EQ(ui::vbShiftState(Qt::ShiftModifier | Qt::ControlModifier), 3);
    EXPECT_EQ(ui::vbShiftState(Qt::AltModifier), 4);
    EXPECT_EQ(ui::qtKeyFromVbKey(13), Qt::Key_Return);
    EXPECT_EQ(ui::qtKeyFromVbKey(40), Qt::Key_Down);
}

TEST(Keys, KeyAsciiOfKeyPresses)
{
    struct Case { int qtKey; Qt::KeyboardModifiers mods; QString text; int expected; };
    // keyAscii gives the character code of the typed text. Ctrl+C without text gives 3, ñ gives
    // its Latin-1 value 0xF1, and a key with no character, such as an arrow, gives 0.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), 13},
        {Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), 13},
        {Qt::Key_Backspace, Qt::NoModifier, QString(), 8},
        {Qt::Key_Escape, Qt::NoModifier, QString(), 27},
        {Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), 97},
        {Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), 65},
        {Qt::Key_C, Qt::ControlModifier, QString(), 3},
        {Qt::Key_Ntilde, Qt::NoModifier, QStringLiteral("ñ"), 0xF1},
        {Qt::Key_Left, Qt::NoModifier, QString(), 0},
    };
    for (const Case &c : cases) {
        const QKeyEvent e(QEvent::KeyPress, c.qtKey, c.mods, c.text);
        EXPECT_EQ(ui::keyAscii(&e), c.expected) << "qt key " << c.qtKey;
    }
}

TEST(Twips, FifteenTwipsPerPixel)
{
    struct Case { int twips; int pixels; };
    // Rounds to the nearest pixel, halves away from zero: 7/15 is below a half and gives 0, 8/15
    // gives 1, and -8 gives -1. 1440 twips is 96 pixels.
    const Case cases[] = {{0, 0}, {15, 1}, {7, 0}, {8, 1}, {1440, 96}, {-15, -1}, {-8, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(ui::twipsToPixels(c.twips), c.pixels) << c.twips;
    EXPECT_EQ(ui::pixelsToTwips(96), 1440);
    QWidget w;
    // Each of x, y, width and height is converted on its own: 150, 300, 1500 and 450 twips become
    // 10, 20, 100 and 30 pixels.
    ui::placeTwips(&w, 150, 300, 1500, 450);
    EXPECT_EQ(w.geometry(), QRect(10, 20, 100, 30));
}

namespace {

// Runs `check` on the modal window that `show` opens, as soon as it is up,
// and then closes it.
void onModal(const std::function<void()> &show, const std::function<void(QWidget *)> &check)
{
    bool seen = false;
    QTimer timer;
    timer.setInterval(10);
    // The timer polls every 10 ms while `show` runs its modal loop. `seen` makes `check` run only
    // once, and the close ends the loop so that `show` returns.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || seen)
            return;
        seen = true;
        check(modal);
        modal->close();
    });
    timer.start();
    show();
    EXPECT_TRUE(seen);
}

QStringList buttonTexts(QWidget *w)
{
    QStringList out;
    // Buttons without text are skipped and the rest sorted, so the comparison does not depend on
    // layout order.
    for (const QAbstractButton *b : w->findChildren<QAbstractButton *>())
        if (!b->text().isEmpty())
            out << b->text();
    out.sort();
    return out;
}

} // namespace

// Message boxes and the date picker speak the regional settings' language:
// Spanish buttons, month names and week under the home settings.
TEST(QtServices, BoxesAndDatePickerFollowTheRegionalLanguage)
{
    ui::QtUiServices qt;
    struct Case {
        vb::RegionalSettings settings;
        QStringList abortRetryIgnore, yesNoCancel, picker;
        QString march;
    };
    const Case cases[] = {
        {vb::RegionalSettings::spanishArgentina(),
         {"Anular", "Omitir", "Reintentar"}, {"Cancelar", QString::fromUtf8("Sí"), "No"}, {"Aceptar", "Cancelar"}, "marzo"},
        {vb::RegionalSettings::englishUS(), {"Abort", "Ignore", "Retry"}, {"Cancel", "No", "Yes"}, {"Cancel", "OK"}, "March"},
    };
    for (const Case &c : cases) {
        vb::RegionalGuard guard(c.settings);
        QStringList sorted;
        onModal([&] { qt.MsgBox(QStringLiteral("x"), ui::vbAbortRetryIgnore); },
                [&](QWidget *box) { sorted = buttonTexts(box); });
        // The expected texts are sorted the same way as the ones read.
        QStringList expected = c.abortRetryIgnore;
        expected.sort();
        EXPECT_EQ(sorted, expected);
        onModal([&] { qt.MsgBox(QStringLiteral("x"), ui::vbYesNoCancel); },
                [&](QWidget *box) { sorted = buttonTexts(box); });
        expected = c.yesNoCancel;
        expected.sort();
        EXPECT_EQ(sorted, expected);

        // The input box too: its buttons are those of every other box.
        QString respuesta;
        // The input box's buttons are compared with the picker's list, since both are expected to
        // be the same OK and Cancel pair.
        onModal([&] { respuesta = qt.InputBox(QStringLiteral("Cantidad"), QStringLiteral("Carga"), QStringLiteral("5")); },
                [&](QWidget *dialog) {
                    QStringList botones;
                    for (const QPushButton *b : dialog->findChildren<QPushButton *>())
                        botones << b->text();
                    botones.sort();
                    EXPECT_EQ(botones, c.picker);
                    auto *edit = dialog->findChild<QLineEdit *>();
                    ASSERT_NE(edit, nullptr);
                    EXPECT_EQ(edit->text(), QStringLiteral("5"));
                    edit->setFocus();
                    // End, then ",5", appends to the default "5", so the returned answer is "5,5"
                    // and the default is not replaced.
                    QTest::keyClick(edit, Qt::Key_End);
                    QTest::keyClicks(edit, QStringLiteral(",5"));
                    QTest::keyClick(edit, Qt::Key_Return);
                });
        EXPECT_EQ(respuesta, QStringLiteral("5,5"));

        QDate date(2025, 3, 10);
        onModal([&] { qt.PickDate(date); },
                [&](QWidget *dialog) {
                    QStringList dialogButtons;
                    for (const QPushButton *b : dialog->findChildren<QPushButton *>())
                        if (b->parentWidget() && b->parentWidget()->inherits("QDialogButtonBox"))
                            dialogButtons << b->text();
                    dialogButtons.sort();
                    EXPECT_EQ(dialogButtons, c.picker);
                    auto *calendar = dialog->findChild<QCalendarWidget *>();
                    ASSERT_NE(calendar, nullptr);
                    EXPECT_EQ(calendar->locale().standaloneMonthName(3), c.march);
                    // The week starts on Monday under Spanish settings and on Sunday otherwise.
                    EXPECT_EQ(calendar->firstDayOfWeek(), c.settings.spanish() ? Qt::Monday : Qt::Sunday);
                });
    }
}

// A dialog opens centred on the window it belongs to, wherever it was placed.
TEST(QtServices, ModalWindowsOpenCentredOnTheirOwner)
{
    ui::QtUiServices qt;
    QWidget owner;
    owner.setGeometry(300, 200, 800, 600);
    owner.show();
    owner.activateWindow();
    QApplication::processEvents();
    // The dialog is tried with the owner as parent and without one. In both cases it must centre
    // on the active owner, within 8 pixels.
    for (const bool child : {true, false}) {
        owner.activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &owner);
        QDialog dialog(child ? &owner : nullptr);
        dialog.setGeometry(0, 0, 300, 200);   // as a window placed at 0, 0 at design time
        QPoint centre;
        onModal([&] { qt.ShowModal(&dialog); }, [&](QWidget *w) { centre = w->frameGeometry().center(); });
        EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 8) << child;
    }

    // With no window of the program shown, the middle of the screen.
    owner.hide();
    QApplication::processEvents();
    QDialog alone;
    alone.setGeometry(0, 0, 300, 200);
    QPoint centre;
    onModal([&] { qt.ShowModal(&alone); }, [&](QWidget *w) { centre = w->frameGeometry().center(); });
    EXPECT_LE((centre - QGuiApplication::primaryScreen()->availableGeometry().center()).manhattanLength(), 8);
}

// Enter on a focused button presses it, once per key press; the Enter that
// moved the focus onto the button is not a press of it.
TEST(ButtonKeys, EnterOnAFocusedButtonPressesIt)
{
    ui::installButtonKeys();
    // If the second call added a second handler, each Enter would count two presses and the counts
    // below would be wrong.
    ui::installButtonKeys();   // a second call adds nothing
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *box = new QLineEdit(&w);
    auto *button = new QPushButton(QStringLiteral("Conectar"), &w);
    auto *off = new QPushButton(QStringLiteral("Apagado"), &w);
    off->setEnabled(false);
    layout->addWidget(box);
    layout->addWidget(button);
    layout->addWidget(off);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // The box's Return moves the focus to the button. The same key press must not then press the
    // button.
    QObject::connect(box, &QLineEdit::returnPressed, [&] { button->setFocus(); });
    w.show();
    w.activateWindow();
    box->setFocus();
    QApplication::processEvents();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), button);
    EXPECT_EQ(clicks, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    // Keypad Enter presses the button just as Return does, and Space keeps its usual press.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(clicks, 3);
    // Return with Control held is not taken as a press.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 3);
}

// A loop's yield made once a frame: the first call after a frame yields, calls
// in a tight loop do not.
TEST(DoEventsOnTime, YieldsOnceAFrameAtMost)
{
    // Counts each yield and then forwards it, so the scripted behaviour stays the same.
    struct Counting : ui::ScriptedUi {
        int yields = 0;
        void DoEvents() override
        {
            ++yields;
            ScriptedUi::DoEvents();
        }
    } counting;
    ui::ScopedServices services(counting);
    // Sleeping past one frame makes the first call due to yield.
    QThread::msleep(ui::kFrameMs + 5);
    ui::DoEventsOnTime();
    EXPECT_EQ(counting.yields, 1);
    for (int i = 0; i < 10000; ++i)
        ui::DoEventsOnTime();
    EXPECT_LE(counting.yields, 5);   // a loaded machine may stall the loop a frame or two
    // After another frame has passed, the next call yields exactly once more.
    QThread::msleep(ui::kFrameMs + 5);
    const int before = counting.yields;
    ui::DoEventsOnTime();
    EXPECT_EQ(counting.yields, before + 1);
}
