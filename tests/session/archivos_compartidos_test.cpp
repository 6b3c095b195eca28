// The program folder an office shares: clerks are separate users of the machine, in one
// group, in a folder of that group. A save by one clerk leaves every file (the widths,
// the settings, the registry, the definitions, the export page) with the group and mode
// it had, so that the other clerk keeps reading and saving it, and another clerk reading
// it meanwhile reads the old file or the new one, as does the next program after a save
// killed at any step; a file the clerk may not write, or one with other names, is
// refused by name and left as it was; every file a clerk makes (data files, locks, logs,
// a damaged copy) serves every clerk, whatever its umask; a definitions file linked to a
// central copy is read through the link. A work file a killed program left is removed
// by the next save. The clerks run as other users of the machine, which only the
// superuser can start: elsewhere these tests are skipped.
//
// A wait on a file's lock that another process holds ends, at each save and at the
// start-up, in a box naming the file that lets the clerk try again or give up.
#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/clsini.h"
#include "lookup/anchos.h"
#include "lookup/mascaras.h"
#include "session/cadena_sesion.h"
#include "session/registro_bases.h"
#include "session_fixture.h"
#include "support/otro_usuario.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <csignal>
#include <cstring>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr gid_t kOficina = 3000;
const testsupport::Empleado kPrimera{2001, 2001, {kOficina}, 022};
const testsupport::Empleado kSegunda{2002, 2002, {kOficina}, 022};
const testsupport::Empleado kTercera{2003, 2003, {kOficina}, 022};

using testsupport::identidad;
using testsupport::Identidad;

void darIdentidad(const QString &ruta, const Identidad &i)
{
    const QByteArray nativa = QFile::encodeName(ruta);
    ASSERT_EQ(::chown(nativa.constData(), i.uid, i.gid), 0) << ruta.toStdString();
    ASSERT_EQ(::chmod(nativa.constData(), i.modo), 0) << ruta.toStdString();
}

// A file of the folder, how a clerk saves it, how a clerk reads it back (empty when only
// its bytes tell), and what it holds before.
struct Archivo {
    const char *nombre;
    const char *guardar;
    const char *leer;
    QByteArray inicial;
};

QByteArray definicionDeProveedores()
{
    lookup::RegMascara r;
    r.Titulo = QStringLiteral("PROVEEDORES");
    r.Tabla = QStringLiteral("VT_PROVEEDORES");
    r.Campos = QStringLiteral("|RAZON_SOCIAL|CODIGO|");
    return r.toBytes();
}

const std::vector<Archivo> &archivos()
{
    static const std::vector<Archivo> a = {
        {"CONSULTASLEN.VML", "anchos", "leer-anchos", "\"OTRA\",\"1500|700|\"\r\n\"VT_PROVEEDORES\",\"0|\"\r\n"},
        {"vq318kt.ini", "ini", "leer-ini", "[S]\r\nK=0\r\n"},
        {"BASES.TXT", "bases", "", "A,B,U,,S\r\n"},
        {"consultas.vml", "consultas", "leer-consultas", definicionDeProveedores()},
        {"pcc.xls", "reporte", "", "<table></table>"},
    };
    return a;
}

// Whether a clerk's run reported success.
bool exito(const testsupport::CorridaComo &c)
{
    return c.estado == 0 && c.salida.contains(QRegularExpression(QStringLiteral("(^|\n)OK")))
           && !c.salida.contains(QStringLiteral("FALLO"));
}

} // namespace

class OficinaCompartida : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::puedeCambiarDeUsuario())
            GTEST_SKIP() << "running programs as other users needs the superuser";
        // The test's own folder lets everyone pass; the clerks' temporary files go to a
        // folder of their own beside the office's.
        ASSERT_EQ(::chmod(QFile::encodeName(temp.path()).constData(), 0711), 0);
        ASSERT_TRUE(QDir().mkdir(temp.file(QStringLiteral("tmp"))));
        ASSERT_EQ(::chmod(QFile::encodeName(temp.file(QStringLiteral("tmp"))).constData(), 01777), 0);
        carpeta = temp.file(QStringLiteral("oficina"));
        ASSERT_TRUE(QDir().mkdir(carpeta));
        carpetaDe(0, kOficina, 0775);
        const testsupport::CorridaComo prueba = como(kPrimera, {QStringLiteral("leer-ini")});
        if (!prueba.arranco || !prueba.comoEmpleado)
            GTEST_SKIP() << "the test program cannot be run as another user: " << prueba.salida.toStdString();
    }

    void carpetaDe(uid_t uid, gid_t gid, mode_t modo) { darIdentidad(carpeta, {uid, gid, modo}); }

    QString ruta(const char *nombre) const { return carpeta + QLatin1Char('/') + QString::fromLatin1(nombre); }

    QProcessEnvironment entornoDeEmpleado() const
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("TMPDIR"), temp.file(QStringLiteral("tmp")));
        entorno.insert(QStringLiteral("XDG_CACHE_HOME"), temp.file(QStringLiteral("tmp")));
        entorno.insert(QStringLiteral("HOME"), temp.file(QStringLiteral("tmp")));
        return entorno;
    }

    testsupport::CorridaComo como(const testsupport::Empleado &e, const QStringList &args,
                                  const QProcessEnvironment &entorno)
    {
        return testsupport::correrComo(e, QStringLiteral(COMPARTIDO_HIJO), QStringList{carpeta} + args, entorno);
    }

    testsupport::CorridaComo como(const testsupport::Empleado &e, const QStringList &args)
    {
        return como(e, args, entornoDeEmpleado());
    }

    // Every file back as it was before a case: its bytes, owner, group and mode; no lock
    // or work file left beside.
    void reponer(const Identidad &i)
    {
        for (const QString &e : QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QFile::remove(carpeta + QLatin1Char('/') + e);
        for (const Archivo &a : archivos()) {
            testsupport::writeBytes(ruta(a.nombre), a.inicial);
            darIdentidad(ruta(a.nombre), i);
        }
    }

    // The files in the folder that are none of the files and none of their locks.
    QStringList sobrantes() const
    {
        QStringList out;
        for (const QString &e : QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            bool propio = false;
            for (const Archivo &a : archivos())
                propio = propio || e == QString::fromLatin1(a.nombre)
                         || e == QLatin1Char('.') + QString::fromLatin1(a.nombre) + QStringLiteral(".lock");
            if (!propio)
                out << e;
        }
        return out;
    }

    testsupport::TempFolder temp;
    QString carpeta;
};

// Clerks 2001 and 2002, both of group 3000; the folder root:3000 0775 without the
// set-group-id bit; every file 2001:3000 0660. Whichever clerk saves first, after each
// save every file is still of group 3000 and 0660 (its owner the clerk who saved it
// last: a clerk cannot give a file away), and both clerks keep reading and saving it.
TEST_F(OficinaCompartida, EachClerksSaveKeepsEveryFilesOwnerGroupAndModeAndBothKeepReadingAndSaving)
{
    const Identidad dada{2001, kOficina, 0660};
    for (const bool primeraAntes : {true, false}) {
        SCOPED_TRACE(primeraAntes ? "2001 saves first" : "2002 saves first");
        reponer(dada);
        const testsupport::Empleado &uno = primeraAntes ? kPrimera : kSegunda;
        const testsupport::Empleado &otro = primeraAntes ? kSegunda : kPrimera;
        int valor = 0;
        for (const testsupport::Empleado *e : {&uno, &otro, &uno, &otro}) {
            ++valor;
            for (const Archivo &a : archivos()) {
                SCOPED_TRACE(std::string(a.nombre) + " saved by " + std::to_string(e->uid));
                const QString v = QStringLiteral("V%1").arg(valor);
                const testsupport::CorridaComo c = como(*e, {QString::fromLatin1(a.guardar), v});
                EXPECT_TRUE(exito(c)) << c.salida.toStdString();
                EXPECT_EQ(identidad(ruta(a.nombre)), (Identidad{e->uid, kOficina, 0660}));
                EXPECT_TRUE(testsupport::readBytes(ruta(a.nombre)).contains(v.toLatin1()));
                // Both clerks read what was saved.
                if (*a.leer)
                    for (const testsupport::Empleado *lector : {&kPrimera, &kSegunda}) {
                        const testsupport::CorridaComo l = como(*lector, {QString::fromLatin1(a.leer)});
                        EXPECT_TRUE(exito(l)) << lector->uid << ": " << l.salida.toStdString();
                        EXPECT_FALSE(l.salida.contains(QStringLiteral("CAJA"))) << l.salida.toStdString();
                    }
            }
        }
        EXPECT_EQ(sobrantes(), QStringList());
    }
}

// The administrator's files in a folder every clerk may write (0777): root 0444, and
// another clerk's 0644; and another clerk's 0666 of that clerk's own group, which clerk
// 2002 may write but a new file of 2002's cannot have that group. Every save of clerk
// 2002 is refused: one message naming the file, and the file as it was, bytes, owner,
// group and mode.
TEST_F(OficinaCompartida, AFileTheClerkMayNotWriteIsRefusedByNameAndLeftAsItWas)
{
    carpetaDe(0, 0, 0777);
    for (const Identidad &dada : {Identidad{0, 0, 0444}, Identidad{2001, 2001, 0644}, Identidad{2001, 2001, 0666}}) {
        std::ostringstream caso;
        caso << dada;
        SCOPED_TRACE(caso.str());
        reponer(dada);
        for (const Archivo &a : archivos()) {
            SCOPED_TRACE(a.nombre);
            const testsupport::CorridaComo c = como(kSegunda, {QString::fromLatin1(a.guardar), QStringLiteral("NUEVO")});
            EXPECT_FALSE(exito(c)) << c.salida.toStdString();
            EXPECT_TRUE(c.salida.contains(ruta(a.nombre))) << c.salida.toStdString();
            EXPECT_EQ(testsupport::readBytes(ruta(a.nombre)), a.inicial);
            EXPECT_EQ(identidad(ruta(a.nombre)), dada);
        }
        EXPECT_EQ(sobrantes(), QStringList());
    }
}

// Clerk 2001 makes the first save of each file in the empty office folder, at umask 022
// and at 077, in a folder root:3000 2775 and in one 0770 without the set-group-id bit
// (where a file takes its maker's own group unless given another): each file, its lock,
// and the copy the start-up keeps of a damaged definitions file are of group 3000 and
// read and write for the group. Clerk 2002, at the same umask, starts, reads and saves
// each.
TEST_F(OficinaCompartida, FilesAClerkMakesFirstServeTheOtherClerkWhateverTheUmask)
{
    for (const mode_t carpetaModo : {mode_t(02775), mode_t(0770)})
        for (const mode_t mascara : {mode_t(022), mode_t(077)}) {
            std::ostringstream caso;
            caso << "folder 0" << std::oct << carpetaModo << ", umask 0" << mascara;
            SCOPED_TRACE(caso.str());
            for (const QString &e : QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                QFile::remove(carpeta + QLatin1Char('/') + e);
            carpetaDe(0, kOficina, carpetaModo);
            testsupport::Empleado primera = kPrimera, segunda = kSegunda;
            primera.mascara = segunda.mascara = mascara;
            const auto deTodos = [&](const QString &archivo) {
                const Identidad i = identidad(archivo);
                EXPECT_EQ(i.gid, kOficina) << archivo.toStdString();
                EXPECT_EQ(i.modo & 0660, mode_t(0660)) << archivo.toStdString();
            };
            for (const Archivo &a : archivos()) {
                SCOPED_TRACE(a.nombre);
                const testsupport::CorridaComo c = como(primera, {QString::fromLatin1(a.guardar), QStringLiteral("V1")});
                ASSERT_TRUE(exito(c)) << c.salida.toStdString();
                deTodos(ruta(a.nombre));
                if (QByteArray(a.guardar) != "reporte")   // the export page is replaced under no lock
                    deTodos(dorvzel2::archivoDeCerrojo(ruta(a.nombre)));
            }
            // A damaged definitions file: the start-up of 2001 keeps it beside and makes
            // the defaults; 2002 reads the copy.
            testsupport::writeBytes(ruta("consultas.vml"), "cortado");
            darIdentidad(ruta("consultas.vml"), {2001, kOficina, 0660});
            const testsupport::CorridaComo inicio = como(primera, {QStringLiteral("preparar")});
            EXPECT_TRUE(exito(inicio) && inicio.salida.contains(QStringLiteral(".danado"))) << inicio.salida.toStdString();
            deTodos(ruta("consultas.vml.danado"));
            deTodos(ruta("consultas.vml"));
            // The other clerk starts, reads and saves each.
            const testsupport::CorridaComo suyo = como(segunda, {QStringLiteral("preparar")});
            EXPECT_TRUE(exito(suyo)) << suyo.salida.toStdString();
            for (const Archivo &a : archivos()) {
                SCOPED_TRACE(a.nombre);
                const testsupport::CorridaComo c = como(segunda, {QString::fromLatin1(a.guardar), QStringLiteral("V2")});
                EXPECT_TRUE(exito(c)) << c.salida.toStdString();
                EXPECT_TRUE(testsupport::readBytes(ruta(a.nombre)).contains("V2"));
                if (*a.leer) {
                    const testsupport::CorridaComo l = como(primera, {QString::fromLatin1(a.leer), QStringLiteral("V2")});
                    EXPECT_TRUE(exito(l) && l.salida.contains(QStringLiteral("V2"))) << l.salida.toStdString();
                }
            }
            EXPECT_EQ(testsupport::readBytes(ruta("consultas.vml.danado")), QByteArray("cortado"));
        }
}

// The logs of the program folder: the one who makes a log makes it for every clerk who
// may write the folder, whatever its umask; the other clerk's lines are added after it.
TEST_F(OficinaCompartida, ALogOneClerkMadeTakesTheOtherClerksLines)
{
    for (const char *log : {"vmeli", "vmerr"}) {
        SCOPED_TRACE(log);
        const QString archivo = ruta(QByteArray(log) == "vmeli" ? "VMELI.LOG" : "VMERR.LOG");
        const testsupport::CorridaComo primera = como(kPrimera, {QString::fromLatin1(log), QStringLiteral("linea de 2001")});
        EXPECT_TRUE(exito(primera)) << primera.salida.toStdString();
        const testsupport::CorridaComo segunda = como(kSegunda, {QString::fromLatin1(log), QStringLiteral("linea de 2002")});
        EXPECT_TRUE(exito(segunda)) << segunda.salida.toStdString();
        EXPECT_EQ(testsupport::readBytes(archivo), QByteArray("linea de 2001\r\nlinea de 2002\r\n"));
        EXPECT_EQ(identidad(archivo).gid, kOficina);
    }
}

// A clerk's program killed while it writes the export page leaves its work file; the
// next save, by the other clerk, removes it. No save goes through a second name of the
// file (a hard link).
TEST_F(OficinaCompartida, AWorkFileAKilledProgramLeftIsRemovedAndNoSaveGoesThroughAHardLink)
{
    reponer({2001, kOficina, 0660});
    const QRegularExpression trabajo(QStringLiteral("^\\.pcc\\.xls\\.[A-Za-z0-9]{6}$"));
    QStringList dejados;
    for (int intento = 0; intento < 10 && dejados.isEmpty(); ++intento) {
        QProcess p;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("TMPDIR"), temp.file(QStringLiteral("tmp")));
        p.setProcessEnvironment(entorno);
        const testsupport::Empleado e = kPrimera;
        p.setChildProcessModifier([e] {
            if (::setgroups(e.grupos.size(), e.grupos.data()) != 0 || ::setgid(e.gid) != 0 || ::setuid(e.uid) != 0)
                ::_exit(70);
        });
        p.start(QStringLiteral(COMPARTIDO_HIJO), {carpeta, QStringLiteral("reporte-grande"), QStringLiteral("64")});
        ASSERT_TRUE(p.waitForStarted(30000));
        QByteArray salida;
        while (!salida.contains("LISTO\n") && p.waitForReadyRead(30000))
            salida += p.readAllStandardOutput();
        QThread::msleep(30 + 20 * intento);
        p.kill();
        p.waitForFinished(30000);
        dejados = QDir(carpeta).entryList(QDir::Files | QDir::Hidden).filter(trabajo);
    }
    ASSERT_FALSE(dejados.isEmpty()) << "no kill came while the page was written";
    const testsupport::CorridaComo c = como(kSegunda, {QStringLiteral("reporte"), QStringLiteral("<table>2002</table>")});
    EXPECT_TRUE(exito(c)) << c.salida.toStdString();
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden).filter(trabajo), QStringList());
    EXPECT_EQ(testsupport::readBytes(ruta("pcc.xls")), QByteArray("<table>2002</table>"));
    EXPECT_EQ(identidad(ruta("pcc.xls")), (Identidad{2002, kOficina, 0660}));

    // A second name of the widths file outside the folder: 2002's save is refused naming
    // the file, and the other name's bytes stay.
    const QString fuera = temp.file(QStringLiteral("fuera.vml"));
    ASSERT_EQ(::link(QFile::encodeName(ruta("CONSULTASLEN.VML")).constData(), QFile::encodeName(fuera).constData()), 0);
    const QByteArray antes = testsupport::readBytes(fuera);
    const testsupport::CorridaComo enlace = como(kSegunda, {QStringLiteral("anchos"), QStringLiteral("9")});
    EXPECT_FALSE(exito(enlace)) << enlace.salida.toStdString();
    EXPECT_TRUE(enlace.salida.contains(ruta("CONSULTASLEN.VML"))) << enlace.salida.toStdString();
    EXPECT_EQ(testsupport::readBytes(fuera), antes);
    EXPECT_EQ(testsupport::readBytes(ruta("CONSULTASLEN.VML")), antes);
}

// Another process holds a file's lock (through a descriptor it may only read, as any
// user who may read the lock file can): each save waits a bounded time, then shows one
// box naming the file that offers to try again; giving up fails the save naming the
// file, which stays as it was. The start-up that must make the definitions file waits
// the same way, and giving up ends it with a failure status.
class CerrojoTomadoTest : public SessionTest {
protected:
    // The box of the wait on `ruta`'s lock answered Cancelar, and what the save did.
    struct Espera {
        QString caja;        // the text of the box offering to try again
        int esperas = 0;     // boxes offering to try again
        QStringList otras;   // the other boxes' texts (the caller's word on the failed save)
        QString fallo;       // what the save threw, or "" (a false result: "falso")
    };

    Espera esperar(const QString &ruta, const std::function<void()> &guardar)
    {
        testsupport::CerrojoAjeno ajeno(dorvzel2::archivoDeCerrojo(ruta));
        EXPECT_TRUE(ajeno.tomado());
        scripted.clearRecords();
        scripted.pushMsgBoxAnswer(ui::vbCancel);
        Espera e;
        alarm(120);   // a wait without end ends the test here
        try {
            guardar();
        } catch (const vb::VbError &err) {
            e.fallo = err.description();
        }
        alarm(0);
        for (const auto &b : boxes()) {
            if ((b.style & 7) == ui::vbRetryCancel) {
                e.caja = b.text;
                ++e.esperas;
            } else {
                e.otras << b.text;
            }
        }
        return e;
    }
};

TEST_F(CerrojoTomadoTest, ASaveWaitsABoundedTimeForAnotherWriterThenOneBoxNamesTheFile)
{
    const auto ruta = [&](const char *nombre) { return folder.file(QString::fromLatin1(nombre)); };
    testsupport::writeBytes(ruta("CONSULTASLEN.VML"), "\"OTRA\",\"1|\"\r\n");
    testsupport::writeBytes(ruta("vq318kt.ini"), "[S]\r\nK=0\r\n");
    testsupport::writeBytes(ruta("BASES.TXT"), "A,B,U,,S\r\n");
    lookup::gConsulta().gRutaMascaraConsultas = ruta("consultas.vml");
    lookup::CrearMascaraConsultas();
    struct Caso {
        const char *archivo;
        std::function<void()> guardar;
    };
    const Caso casos[] = {
        {"CONSULTASLEN.VML", [&] { lookup::reescribirAnchos(folder.path() + QLatin1Char('/'), QStringLiteral("X"), QStringLiteral("1|")); }},
        {"vq318kt.ini", [&] {
             if (!dorvzel2::gIni().EscribirIni(ruta("vq318kt.ini"), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1")))
                 throw vb::VbError(75, QStringLiteral("falso"));
         }},
        {"BASES.TXT", [&] {
             session::GrabaBaseEnBasesTxt(QStringLiteral("N"), QStringLiteral("B"), QStringLiteral("U"), QStringLiteral("S"),
                                          QString(), false);
         }},
        {"consultas.vml", [&] {
             lookup::RegMascara r;
             r.Tabla = QStringLiteral("V_TA_MIA");
             r.Campos = QStringLiteral("|Descripcion|Codigo|");
             lookup::agregarMascara(ruta("consultas.vml"), r);
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.archivo);
        const QByteArray antes = testsupport::readBytes(ruta(c.archivo));
        const Espera e = esperar(ruta(c.archivo), c.guardar);
        EXPECT_TRUE(e.caja.contains(ruta(c.archivo))) << e.caja.toStdString();
        EXPECT_EQ(e.esperas, 1);
        for (const QString &otra : e.otras)
            EXPECT_TRUE(otra.contains(ruta(c.archivo))) << otra.toStdString();
        EXPECT_FALSE(e.fallo.isEmpty());
        EXPECT_TRUE(e.fallo == QStringLiteral("falso") || e.fallo.contains(ruta(c.archivo))) << e.fallo.toStdString();
        EXPECT_EQ(testsupport::readBytes(ruta(c.archivo)), antes);
    }
}

TEST_F(CerrojoTomadoTest, AStartUpThatMustMakeTheDefinitionsFileWaitsABoundedTimeThenEndsNamingIt)
{
    const QString db = makeDemo();
    const QString consultas = folder.file(QStringLiteral("consultas.vml"));
    session::setCommandLine(session::CadenaSesionEstandar(QStringLiteral("sqlite"), db, QStringLiteral("DEMO"),
                                                          QStringLiteral("demo"), QStringLiteral("OC1"),
                                                          QStringLiteral("DEMO"), QStringLiteral("2")));
    bool arranco = true;
    const Espera e = esperar(consultas, [&] { arranco = startsUp(); });
    EXPECT_FALSE(arranco);
    EXPECT_TRUE(e.caja.contains(consultas)) << e.caja.toStdString();
    EXPECT_EQ(e.esperas, 1);
    const auto fin = scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess);
    ASSERT_EQ(fin.size(), 1);
    EXPECT_NE(fin[0].style, 0);
    // The start-up's last box says why it ends, naming the file.
    EXPECT_TRUE(boxes().last().text.contains(consultas)) << boxes().last().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(consultas));
}

// Clerk 2002 saving the export page 2001 made on a full disk: the save is refused naming
// the file before a byte of the file changes, and the file stays byte for byte. A small
// file system of its own (made by the superuser only) is filled for it.
TEST_F(OficinaCompartida, ASaveOnAFullDiskIsRefusedBeforeAByteChanges)
{
    const QString montada = temp.file(QStringLiteral("llena"));
    ASSERT_TRUE(QDir().mkdir(montada));
    if (::mount("tmpfs", QFile::encodeName(montada).constData(), "tmpfs", 0, "size=2m,mode=0775,gid=3000") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here: " << std::strerror(errno);
    const auto desmontar = qScopeGuard([&] { ::umount2(QFile::encodeName(montada).constData(), MNT_DETACH); });
    carpeta = montada;
    const QByteArray antes = QByteArray(200 * 1024, 'a') + "\r\n";
    testsupport::writeBytes(ruta("pcc.xls"), antes);
    darIdentidad(ruta("pcc.xls"), {2001, kOficina, 0660});
    // What is left of the disk: less than the new page.
    QFile relleno(ruta("relleno"));
    ASSERT_TRUE(relleno.open(QIODevice::WriteOnly));
    const QByteArray bloque(64 * 1024, 'r');
    while (relleno.write(bloque) == bloque.size() && relleno.flush()) {
    }
    relleno.close();
    QFile::resize(ruta("relleno"), QFileInfo(ruta("relleno")).size() - 512 * 1024);
    const testsupport::CorridaComo c = como(kSegunda, {QStringLiteral("reporte-grande"), QStringLiteral("1")});
    EXPECT_FALSE(exito(c)) << c.salida.toStdString();
    EXPECT_TRUE(c.salida.contains(ruta("pcc.xls"))) << c.salida.toStdString();
    EXPECT_TRUE(testsupport::readBytes(ruta("pcc.xls")) == antes);
    EXPECT_EQ(identidad(ruta("pcc.xls")), (Identidad{2001, kOficina, 0660}));
    EXPECT_EQ(sobrantes(), QStringList{QStringLiteral("relleno")});
    // With room again, the same save is made.
    ASSERT_TRUE(QFile::remove(ruta("relleno")));
    const testsupport::CorridaComo otra = como(kSegunda, {QStringLiteral("reporte-grande"), QStringLiteral("1")});
    EXPECT_TRUE(exito(otra)) << otra.salida.toStdString();
    EXPECT_EQ(QFileInfo(ruta("pcc.xls")).size(), 1 << 20);
    EXPECT_EQ(identidad(ruta("pcc.xls")), (Identidad{2002, kOficina, 0660}));
}

// Clerk 2001 made the settings (2001:3000 0660); clerk 2002 saves them 400 times,
// alternately a 60-letter value and "x", while clerk 2003 reads them over and over
// through the settings reader: every reading is the one file or the other, whole.
TEST_F(OficinaCompartida, AnotherClerkReadsTheOldFileOrTheNewOneWhileAClerkSavesOverAndOver)
{
    carpetaDe(0, kOficina, 02775);
    testsupport::writeBytes(ruta("vq318kt.ini"), "[S]\r\nK=x\r\n[T]\r\nServidor=SRV\r\nDbName=GESTION\r\n");
    darIdentidad(ruta("vq318kt.ini"), {2001, kOficina, 0660});
    const QString fin = temp.file(QStringLiteral("tmp/fin"));
    QProcess lector;
    lector.setProcessEnvironment(entornoDeEmpleado());
    const testsupport::Empleado e = kTercera;
    lector.setChildProcessModifier([e] {
        if (::setgroups(e.grupos.size(), e.grupos.data()) != 0 || ::setgid(e.gid) != 0 || ::setuid(e.uid) != 0)
            ::_exit(70);
    });
    lector.start(QStringLiteral(COMPARTIDO_HIJO), {carpeta, QStringLiteral("leer-ini-bucle"), fin});
    ASSERT_TRUE(lector.waitForStarted(30000));
    const testsupport::CorridaComo escritor = como(kSegunda, {QStringLiteral("ini-bucle"), QStringLiteral("400")});
    testsupport::writeBytes(fin, "");
    ASSERT_TRUE(lector.waitForFinished(120000));
    const QString leido = QString::fromUtf8(lector.readAllStandardOutput() + lector.readAllStandardError());
    EXPECT_TRUE(exito(escritor)) << escritor.salida.toStdString();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^OK (\\d+) (\\d+)")).match(leido);
    ASSERT_TRUE(m.hasMatch()) << leido.toStdString();
    EXPECT_GE(m.captured(1).toLong(), 1000);
    EXPECT_EQ(m.captured(2).toLong(), 0) << leido.toStdString();
    EXPECT_EQ(identidad(ruta("vq318kt.ini")), (Identidad{2002, kOficina, 0660}));
    EXPECT_EQ(sobrantes(), QStringList());
}

// Clerk 2002's save of a file 2001 made, killed (kill -9) at each step of its way: the
// file then holds, byte for byte, the old file or the new one, with its group and mode;
// the next save, by 2001, saves and removes the work file the killed one left, once it
// was given the file's rights (before, it is 2002's alone, and 2002's next save removes
// it).
TEST_F(OficinaCompartida, ASaveKilledAtEachStepLeavesTheOldFileOrTheNewOne)
{
    const char *const pasos[] = {"hecho", "derechos", "mitad", "escrito", "renombrado"};
    for (const Archivo &a : archivos()) {
        if (!*a.leer && QByteArray(a.guardar) != "reporte")
            continue;
        SCOPED_TRACE(a.nombre);
        // The new file as an unkilled save writes it.
        reponer({2001, kOficina, 0660});
        ASSERT_TRUE(exito(como(kSegunda, {QString::fromLatin1(a.guardar), QStringLiteral("NUEVO")})));
        const QByteArray nuevo = testsupport::readBytes(ruta(a.nombre));
        for (const char *paso : pasos) {
            SCOPED_TRACE(paso);
            reponer({2001, kOficina, 0660});
            QProcessEnvironment entorno = entornoDeEmpleado();
            entorno.insert(QStringLiteral("ORB_GUARDADO_MUERE_EN"), QString::fromLatin1(paso));
            const testsupport::CorridaComo c = como(kSegunda, {QString::fromLatin1(a.guardar), QStringLiteral("NUEVO")}, entorno);
            EXPECT_EQ(c.estado, -1) << "not killed: " << c.salida.toStdString();
            const QByteArray queda = testsupport::readBytes(ruta(a.nombre));
            EXPECT_TRUE(queda == (QByteArray(paso) == "renombrado" ? nuevo : a.inicial)) << queda.toStdString();
            EXPECT_EQ(identidad(ruta(a.nombre)).gid, kOficina);
            EXPECT_EQ(identidad(ruta(a.nombre)).modo, mode_t(0660));
            const testsupport::CorridaComo siguiente = como(kPrimera, {QString::fromLatin1(a.guardar), QStringLiteral("OTRO")});
            EXPECT_TRUE(exito(siguiente)) << siguiente.salida.toStdString();
            EXPECT_TRUE(testsupport::readBytes(ruta(a.nombre)).contains("OTRO"));
            if (QByteArray(paso) != "hecho")
                EXPECT_EQ(sobrantes(), QStringList());
            const testsupport::CorridaComo suya = como(kSegunda, {QString::fromLatin1(a.guardar), QStringLiteral("OTRO2")});
            EXPECT_TRUE(exito(suya)) << suya.salida.toStdString();
            EXPECT_EQ(sobrantes(), QStringList());
        }
    }
}

// The definitions file is a link to a sound central copy an administrator put there:
// each clerk's start-up reads through it and goes on, and a lookup finds its
// definitions; a save through it is refused naming the file, whoever saves, and the
// central copy stays as it was.
TEST_F(OficinaCompartida, ADefinitionsFileLinkedToACentralCopyLetsTheStartUpGoOn)
{
    const QString central = temp.file(QStringLiteral("central"));
    ASSERT_TRUE(QDir().mkdir(central));
    darIdentidad(central, {0, kOficina, 02775});
    const QString copia = central + QStringLiteral("/consultas.vml");
    testsupport::writeBytes(copia, definicionDeProveedores());
    darIdentidad(copia, {2001, kOficina, 0660});
    ASSERT_TRUE(QFile::link(copia, ruta("consultas.vml")));
    for (const testsupport::Empleado *e : {&kPrimera, &kSegunda}) {
        SCOPED_TRACE(e->uid);
        const testsupport::CorridaComo inicio = como(*e, {QStringLiteral("preparar")});
        EXPECT_TRUE(exito(inicio)) << inicio.salida.toStdString();
        const testsupport::CorridaComo l = como(*e, {QStringLiteral("leer-consultas")});
        EXPECT_TRUE(exito(l) && l.salida.contains(QStringLiteral("VT_PROVEEDORES"))) << l.salida.toStdString();
        const testsupport::CorridaComo g = como(*e, {QStringLiteral("consultas"), QStringLiteral("V_TA_MIA")});
        EXPECT_FALSE(exito(g)) << g.salida.toStdString();
        EXPECT_TRUE(g.salida.contains(ruta("consultas.vml")) && g.salida.contains(QStringLiteral("enlace simbólico")))
            << g.salida.toStdString();
        EXPECT_EQ(testsupport::readBytes(copia), definicionDeProveedores());
        EXPECT_TRUE(QFileInfo(ruta("consultas.vml")).isSymLink());
    }
}

// Files with a second name in a central folder (a hard link): the save of the clerk who
// owns them and of the other clerk get one answer, refused naming the file before
// anything changes; both names keep one file and its bytes.
TEST_F(OficinaCompartida, AHardLinkedFileIsRefusedTheSameWayWhoeverSaves)
{
    reponer({2001, kOficina, 0660});
    const QString central = temp.file(QStringLiteral("central"));
    ASSERT_TRUE(QDir().mkdir(central));
    for (const Archivo &a : archivos()) {
        const QString otro = central + QLatin1Char('/') + QString::fromLatin1(a.nombre);
        ASSERT_EQ(::link(QFile::encodeName(ruta(a.nombre)).constData(), QFile::encodeName(otro).constData()), 0);
    }
    for (const testsupport::Empleado *e : {&kPrimera, &kSegunda})
        for (const Archivo &a : archivos()) {
            SCOPED_TRACE(std::string(a.nombre) + " saved by " + std::to_string(e->uid));
            const testsupport::CorridaComo c = como(*e, {QString::fromLatin1(a.guardar), QStringLiteral("NUEVO")});
            EXPECT_FALSE(exito(c)) << c.salida.toStdString();
            EXPECT_TRUE(c.salida.contains(ruta(a.nombre)) && c.salida.contains(QStringLiteral("enlace duro")))
                << c.salida.toStdString();
            EXPECT_EQ(testsupport::readBytes(ruta(a.nombre)), a.inicial);
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(ruta(a.nombre)).constData(), &st), 0);
            EXPECT_EQ(st.st_nlink, nlink_t(2));
        }
    EXPECT_EQ(sobrantes(), QStringList());
}
