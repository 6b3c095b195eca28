// The program launcher: which program file starts, with exactly which
// argument vector, what a missing program shows, and the pages and documents
// opened with their associated program.
#include "session/cadena_sesion.h"
#include "session/menu_exes.h"

#include "session_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

using Kind = ui::ScriptedUi::Kind;

// Scripted boxes, but programs really start.
class RealProcessUi : public ui::ScriptedUi {
public:
    // Starts real processes while still recording each start, so a test can check both the
    // recorded call and what the started program itself reports.
    ui::ProcessStart StartProcess(const QString &program, const QStringList &args,
                                  const QString &workingFolder = {}, const QStringList &environment = {}) override
    {
        // Queues a result for the scripted base before it runs. Its StartProcess then records the
        // call, and the handle it returns is discarded.
        pushProcess(0, 0);
        ScriptedUi::StartProcess(program, args, workingFolder, environment);
        // The handle returned is the real one, so the test can pass the launcher's id to
        // ProcessExitCode below and reach a process that exists.
        return real.StartProcess(program, args, workingFolder, environment);
    }
    // Exit codes come from the real services, which own the handles that StartProcess returned.
    long ProcessExitCode(qint64 handle) override { return real.ProcessExitCode(handle); }
    ui::QtUiServices real;
};

// Expected as the last box whenever the operator ignores a launch error. The "\r" is the line
// break inside the message text.
const QString kNoImplementada = QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas");

// Each test starts from the same server, database, user, password and cash-register globals.
// cadena() must rebuild them in the launcher's exact format.
class MenuExesTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        data::gDB().gServidor = QStringLiteral("SRV01");
        data::gDB().gDBName = QStringLiteral("VENTAS");
        session::session().gUsuarioLogeado = QStringLiteral("JUAN PEREZ");
        // The blank inside the password checks that the session string carries it unsplit.
        session::session().gPassword = QStringLiteral("cl ave");
        session::session().gCaja = QStringLiteral("3");
    }

    // The session string that the launcher hands on with the extra argument `x`.
    static QString cadena(const QString &x)
    {
        // For example, cadena("1") gives "... @Password=cl ave; @ParametroAdicional=1; dorv@ ;
        // @UsuarioLogeado = JUAN PEREZ; @Caja=3;". The blanks around "=" and the "dorv@" field
        // must match byte for byte.
        return QStringLiteral(" ; @server=SRV01; @dbname=VENTAS; @usuario=JUAN PEREZ; @Password=cl ave; "
                              "@ParametroAdicional=")
               + x + QStringLiteral("; dorv@ ; @UsuarioLogeado = JUAN PEREZ; @Caja=3;");
    }

    // A program that writes the number of its arguments, each argument in
    // brackets, one a line, and the session string of its environment to `salida`.
    static void crearPrograma(const QString &ruta, const QString &salida)
    {
        // The program's folder may not exist yet, as with "otro/Prog" below.
        QDir().mkpath(QFileInfo(ruta).path());
        // The script writes to "$out.tmp" and then renames it with mv. The report file therefore
        // appears only when it is complete, and the polling loop never reads half a report.
        testsupport::writeBytes(ruta, QByteArrayLiteral("#!/bin/sh\n"
                                                        "out='") + salida.toUtf8()
                                          + QByteArrayLiteral("'\n"
                                                              "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
                                                              "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out.tmp\"; done\n"
                                                              "printf 'env:[%s]\\n' \"$ORB_CADENA_SESION\" >> \"$out.tmp\"\n"
                                                              "mv \"$out.tmp\" \"$out\"\n"));
        // Without the owner's execute bit the start would fail.
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Only the scripted UI's starts are returned; tests that install RealProcessUi read that
    // object's records instead.
    QList<ui::ScriptedUi::Record> starts() const { return scripted.recordsOf(Kind::StartProcess); }
};

// MenuExes drops the extra argument's first word, "x", and keeps the rest. If a shell ran that
// rest, "$(touch hacked)" would create a file.
TEST_F(MenuExesTest, StartsTheProgramWithTheSessionStringInItsEnvironmentNotOnItsCommandLine)
{
    RealProcessUi real;
    // RealProcessUi serves MenuExes until the end of this scope.
    ui::ScopedServices using_(real);
    const QString salida = folder.file(QStringLiteral("args.txt"));
    // No program folder is set here, so "COMPRAS.exe" has to resolve to this file, named
    // "Compras", in the test folder.
    crearPrograma(folder.file(QStringLiteral("Compras")), salida);

    // The extra argument's text after its first blank would run a command in a shell.
    QString programa = QStringLiteral("SHELL:COMPRAS.exe");
    QString parametro = QStringLiteral("x $(touch hacked); 'a b' \"c\"");
    qint32 id = 0;
    session::MenuExes(programa, parametro, id);

    // A positive id means a process was started, and that id is the handle polled below.
    ASSERT_GT(id, 0);
    // The program runs on its own: wait until its report is there.
    QElapsedTimer reloj;
    reloj.start();
    // The process runs independently of the test, so the test polls for up to 30 s and keeps the
    // event loop turning meanwhile.
    while (!QFileInfo::exists(salida) && reloj.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    // IdProceso is the started program's handle.
    while (real.ProcessExitCode(id) == ui::kStillActive && reloj.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(real.ProcessExitCode(id), 0);
    const QString esperado = QStringLiteral("$(touch hacked); 'a b' \"c\"");
    // The caller's variable is changed in place. "x $(touch hacked); ..." loses "x " and nothing
    // else.
    EXPECT_EQ(parametro, esperado);
    EXPECT_EQ(QString::fromUtf8(testsupport::readBytes(salida)),
              QStringLiteral("0\nenv:[") + cadena(esperado) + QStringLiteral("]\n"));
    // The launching program keeps no copy of it in its own environment.
    EXPECT_FALSE(qEnvironmentVariableIsSet(session::kVariableSesion));
    // Neither the test folder nor the current folder gains the file, so no shell expanded the
    // text.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("hacked"))));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("hacked"))));
    EXPECT_TRUE(real.recordsOf(Kind::MsgBox).isEmpty());
}

// Program names are matched without regard to case, and ".exe" is added or dropped as needed. For
// example, "shell:STOCK" finds "stock.exe" and "ventas" finds "Ventas.EXE".
TEST_F(MenuExesTest, TargetFormsChooseTheProgramFile)
{
    // Bare names are looked up in this folder. The full-path case below does not use it.
    session::lanzadorSettings().carpetaProgramas = folder.file(QStringLiteral("progs"));
    const QString progs = folder.file(QStringLiteral("progs"));
    crearPrograma(progs + QStringLiteral("/Compras"), folder.file(QStringLiteral("a")));
    crearPrograma(progs + QStringLiteral("/stock.exe"), folder.file(QStringLiteral("a")));
    crearPrograma(progs + QStringLiteral("/Ventas.EXE"), folder.file(QStringLiteral("a")));
    crearPrograma(folder.file(QStringLiteral("otro/Prog")), folder.file(QStringLiteral("a")));

    struct Caso {
        QString programa;
        QString parametro;
        QString archivo;        // expected program file
        QString parametroFinal; // the caller's variable afterwards
    };
    // Each extra argument loses its first word, for example "uno dos tres" becomes "dos tres". A
    // one-word argument like "1" is kept whole.
    const QList<Caso> casos = {
        {QStringLiteral("SHELL:Compras.exe"), QStringLiteral("1"), progs + QStringLiteral("/Compras"), QStringLiteral("1")},
        {QStringLiteral("shell:STOCK"), QString(), progs + QStringLiteral("/stock.exe"), QString()},
        {QStringLiteral("ventas"), QStringLiteral("uno dos"), progs + QStringLiteral("/Ventas.EXE"), QStringLiteral("dos")},
        {QStringLiteral("compras.exe"), QStringLiteral("uno dos tres"), progs + QStringLiteral("/Compras"),
         QStringLiteral("dos tres")},
        // A program-folder name stays inside the folder, whatever it begins with.
        {QStringLiteral("SHELL:/Compras"), QString(), progs + QStringLiteral("/Compras"), QString()},
        // A full path after the six-character prefix runs unchanged, without the folder.
        {QStringLiteral("SHELL:") + folder.path() + QStringLiteral("\\otro\\PROG.exe"), QString(),
         folder.file(QStringLiteral("otro/Prog")), QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.programa.toStdString());
        scripted.clearRecords();
        // Each start needs one queued result from the scripted UI.
        scripted.pushProcess(0, 0);
        QString programa = c.programa;
        QString parametro = c.parametro;
        qint32 id = 0;
        session::MenuExes(programa, parametro, id);
        ASSERT_EQ(starts().size(), 1);
        EXPECT_EQ(starts()[0].text, c.archivo);
        EXPECT_EQ(starts()[0].args, QStringList{QString()});   // no arguments: the password is no one's to read
        // The environment holds only the session variable, which carries the extra argument as it
        // stands after the first word was dropped.
        EXPECT_EQ(starts()[0].environment,
                  QStringList{QStringLiteral("ORB_CADENA_SESION=") + cadena(c.parametroFinal)});
        EXPECT_EQ(parametro, c.parametroFinal);
        // A program name is left unchanged. Only a web address is rewritten into the caller's
        // variable, as the web-page test shows.
        EXPECT_EQ(programa, c.programa);
        EXPECT_GT(id, 0);
        EXPECT_TRUE(boxes().isEmpty());
    }
}

// The queued answers drive the error handler. Retry shows the same error box again, Ignore adds
// the "not implemented" box, and Abort ends with no further box.
TEST_F(MenuExesTest, MissingProgramGoesToTheErrorHandlerAndStartsNothing)
{
    struct Caso {
        QList<int> respuestas;
        int cajasError;
        bool noImplementada;
    };
    // vbRetry followed by vbIgnore gives two identical error boxes and then the closing message.
    const QList<Caso> casos = {
        {{ui::vbIgnore}, 1, true},
        {{ui::vbAbort}, 1, false},
        {{ui::vbRetry, ui::vbIgnore}, 2, true},
    };
    for (const Caso &c : casos) {
        scripted.clearRecords();
        for (int r : c.respuestas)
            scripted.pushMsgBoxAnswer(r);
        QString programa = QStringLiteral("SHELL:Inexistente.exe");
        QString parametro;
        qint32 id = 0;
        session::MenuExes(programa, parametro, id);

        EXPECT_EQ(id, 0);
        EXPECT_TRUE(starts().isEmpty());
        const auto cajas = boxes();
        // The box count is the error boxes plus one when the last answer was Ignore.
        ASSERT_EQ(cajas.size(), c.cajasError + (c.noImplementada ? 1 : 0));
        for (int i = 0; i < c.cajasError; ++i) {
            EXPECT_EQ(cajas[i].title, QStringLiteral("ORBELIAOC - MenuExes Aviso al operador!!! - 2 "));
            EXPECT_EQ(cajas[i].style, 18);
            EXPECT_EQ(cajas[i].text, QStringLiteral("Ha ocurrido el Siguiente Error (53) No se pudo iniciar el programa \"")
                                         + folder.path() + QStringLiteral("/Inexistente.exe\": el archivo no existe"));
        }
        if (c.noImplementada) {
            EXPECT_EQ(cajas.last().text, kNoImplementada);
            EXPECT_EQ(cajas.last().style, ui::vbCritical);
            EXPECT_EQ(cajas.last().title, QStringLiteral("Atención"));
        }
    }
}

// The program file exists, but the scripted start fails. The message then carries error number 5,
// the resolved path and the reason given.
TEST_F(MenuExesTest, ProgramThatCannotStartIsNamedInTheMessage)
{
    crearPrograma(folder.file(QStringLiteral("Compras")), folder.file(QStringLiteral("a")));
    // This queued failure takes the place of a process result for the next start.
    scripted.pushProcessFailure(QStringLiteral("Permission denied"));
    scripted.pushMsgBoxAnswer(ui::vbIgnore);
    // This overload takes only the program and returns 0 when nothing started.
    EXPECT_EQ(session::MenuExes(QStringLiteral("Compras")), 0);
    const auto cajas = boxes();
    ASSERT_EQ(cajas.size(), 2);
    EXPECT_EQ(cajas[0].text, QStringLiteral("Ha ocurrido el Siguiente Error (5) No se pudo iniciar el programa \"")
                                 + folder.file(QStringLiteral("Compras")) + QStringLiteral("\": Permission denied"));
    EXPECT_EQ(cajas[1].text, kNoImplementada);
}

// A "SHELL:" web address goes to the desktop instead of a process start. Every "localhost", in any
// case, is replaced by the server's host.
TEST_F(MenuExesTest, LocalWebPageOpensOnTheDatabaseServer)
{
    struct Caso {
        QString servidor;
        QString direccion;
    };
    // The host is cut at "/" or "\", so "SRV01\SQLEXPRESS" gives "SRV01". An empty server or
    // "sqlite" keeps "localhost".
    const QList<Caso> casos = {
        {QStringLiteral("SRV01"), QStringLiteral("http://SRV01:5055/clientes?id=SRV01")},
        {QStringLiteral("SRV01/ALIAS"), QStringLiteral("http://SRV01:5055/clientes?id=SRV01")},
        {QStringLiteral("SRV01\\SQLEXPRESS"), QStringLiteral("http://SRV01:5055/clientes?id=SRV01")},
        {QString(), QStringLiteral("http://localhost:5055/clientes?id=localhost")},
        {QStringLiteral("sqlite"), QStringLiteral("http://localhost:5055/clientes?id=localhost")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.servidor.toStdString());
        scripted.clearRecords();
        data::gDB().gServidor = c.servidor;
        QString programa = QStringLiteral("SHELL:http://LOCALHOST:5055/clientes?id=localhost");
        QString parametro = QStringLiteral("7");
        qint32 id = 0;
        session::MenuExes(programa, parametro, id);

        // A page opened through the shell reports id 1 instead of a process handle.
        EXPECT_EQ(id, 1);
        EXPECT_TRUE(starts().isEmpty());
        EXPECT_TRUE(boxes().isEmpty());
        const auto abiertos = scripted.recordsOf(Kind::ShellOpen);
        ASSERT_EQ(abiertos.size(), 1);
        // Every occurrence of the loopback host is replaced, the page's own texts included.
        EXPECT_EQ(abiertos[0].text, c.direccion);
        // The caller's program variable receives the rewritten address.
        EXPECT_EQ(programa, c.direccion);
    }
}

// A blank URL is refused before the shell is called. A refusal from the shell is reported with a
// code: 2 for the missing file and 31 for the http address here.
TEST_F(MenuExesTest, AbrirUrlReportsEmptyAndFailedAddresses)
{
    struct Caso {
        QString url;
        bool abre;         // the shell's answer
        bool llamaShell;
        QString mensaje;   // empty: none
        int estilo;
    };
    const QString faltante = folder.file(QStringLiteral("no esta.html"));
    // The path contains a blank, so the message must show it whole.
    const QList<Caso> casos = {
        {QStringLiteral("   "), true, false, QStringLiteral("URL vacía"), ui::vbExclamation},
        {QStringLiteral("  http://srv:5055/  "), true, true, QString(), 0},
        {faltante, false, true, QStringLiteral("No se pudo abrir la URL: ") + faltante + QStringLiteral("\r\nCódigo: 2"),
         ui::vbCritical},
        {QStringLiteral("http://srv:5055/"), false, true,
         QStringLiteral("No se pudo abrir la URL: http://srv:5055/\r\nCódigo: 31"), ui::vbCritical},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.url.toStdString());
        scripted.clearRecords();
        // A shell result is queued only when the shell is expected to be called.
        if (c.llamaShell)
            scripted.pushShellOpenResult(c.abre);
        session::AbrirURL(c.url);
        const auto abiertos = scripted.recordsOf(Kind::ShellOpen);
        ASSERT_EQ(abiertos.size(), c.llamaShell ? 1 : 0);
        if (c.llamaShell) {
            // The shell receives the URL without its surrounding blanks.
            EXPECT_EQ(abiertos[0].text, c.url.trimmed());
        }
        const auto cajas = boxes();
        ASSERT_EQ(cajas.size(), c.mensaje.isEmpty() ? 0 : 1);
        if (!c.mensaje.isEmpty()) {
            EXPECT_EQ(cajas[0].text, c.mensaje);
            EXPECT_EQ(cajas[0].style, c.estilo);
            EXPECT_EQ(cajas[0].title, QString());
        }
    }
}

// Whether the caller passes the path bare or already quoted, the shell receives the same bare
// path.
TEST_F(MenuExesTest, AbrirDocumentoOpensPathsWithBlanksWhole)
{
    // The document is quoted for the library, which hands the bare path to the desktop.
    const QList<QPair<QString, QString>> casos = {
        {QStringLiteral("/datos/informe.pdf"), QStringLiteral("/datos/informe.pdf")},
        {QStringLiteral("/datos/mi informe.pdf"), QStringLiteral("/datos/mi informe.pdf")},
        {QStringLiteral("\"/datos/mi informe.pdf\""), QStringLiteral("/datos/mi informe.pdf")},
    };
    // Each pair holds the path given and the text the shell is expected to receive.
    for (const auto &[archivo, esperado] : casos) {
        scripted.clearRecords();
        session::AbrirDocumento(archivo, true);
        const auto abiertos = scripted.recordsOf(Kind::ShellOpen);
        ASSERT_EQ(abiertos.size(), 1);
        EXPECT_EQ(abiertos[0].text, esperado);
    }
}

} // namespace
