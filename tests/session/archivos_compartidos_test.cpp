// The program folder an office shares: clerks are separate users of the machine, in one
// group, in a folder of that group. A save by one clerk leaves every file (the widths,
// the settings, the registry, the definitions, the export page) with what every person
// could do with it, so that the other clerk keeps reading and saving it (in a folder
// with the sticky bit it is refused naming the folder), and another clerk reading
// it meanwhile reads the old file or the new one, as does the next program after a save
// killed at any step; a file the clerk may not write, or one with other names, is
// refused by name and left as it was; every file a clerk makes (data files, locks, logs,
// a damaged copy) serves every clerk, whatever its umask; a definitions file linked to a
// central copy is read through the link. A work file a killed program left is removed
// by the next save, and no file the program did not make. The clerks run as other
// users of the machine, which only the superuser can start: elsewhere these tests are
// skipped.
//
// A wait on a file's lock that another process holds ends, at each save and at the
// start-up, in a box naming the file that lets the clerk try again or give up.
#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/clsini.h"
#include "dorvzel2/derechos_archivo.h"
#include "lookup/anchos.h"
#include "lookup/mascaras.h"
#include "session/cadena_sesion.h"
#include "session/registro_bases.h"
#include "session_fixture.h"
#include "support/otro_usuario.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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
        return testsupport::correrComo(e, QStringLiteral(COMPARTIDO_HIJO), QStringList{carpeta} + args, entorno, cuentas);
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

    // Gives the clerks' programs the accounts written as /etc/passwd and /etc/group
    // (`passwd`, `group`), or, both empty, the machine's again.
    void cuentasDe(const QByteArray &passwd, const QByteArray &group)
    {
        cuentas = {};
        if (passwd.isEmpty())
            return;
        const QString pw = temp.file(QStringLiteral("passwd")), gr = temp.file(QStringLiteral("group"));
        testsupport::writeBytes(pw, passwd);
        testsupport::writeBytes(gr, group);
        cuentas = {QFile::encodeName(pw), QFile::encodeName(gr)};
    }

    // Mounts a small file system of the kind `tipo` with `opciones` on a folder of the
    // test's own, `nombre`, and makes it the office's folder until the test ends: "" once
    // mounted, else why it could not be (only the superuser may mount).
    std::string montarCarpeta(const char *nombre, const char *tipo, const char *opciones)
    {
        const QString montada = temp.file(QString::fromLatin1(nombre));
        if (!QDir().mkdir(montada))
            return "no folder " + montada.toStdString() + " could be made";
        if (::mount(tipo, QFile::encodeName(montada).constData(), tipo, 0, opciones) != 0)
            return std::strerror(errno);
        montadas << montada;
        carpeta = montada;
        return {};
    }

    void TearDown() override
    {
        for (const QString &m : montadas)
            ::umount2(QFile::encodeName(m).constData(), MNT_DETACH);
    }

    testsupport::TempFolder temp;
    QString carpeta;
    testsupport::Cuentas cuentas;   // the accounts the clerks' programs see
    QStringList montadas;           // the file systems the test mounted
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
// another clerk's 0644. Every save of clerk 2002 is refused: one message naming the
// file, and the file as it was, bytes, owner, group and mode. (Another clerk's 0666 of
// that clerk's own group is saved: see the table of rights below.)
TEST_F(OficinaCompartida, AFileTheClerkMayNotWriteIsRefusedByNameAndLeftAsItWas)
{
    carpetaDe(0, 0, 0777);
    for (const Identidad &dada : {Identidad{0, 0, 0444}, Identidad{2001, 2001, 0644}}) {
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

// A clerk's program killed once its work file of the export page took its name, just
// before it replaced the page, leaves that work file; the next save, by the other
// clerk, removes it. No save goes through a second name of the file (a hard link).
TEST_F(OficinaCompartida, AWorkFileAKilledProgramLeftIsRemovedAndNoSaveGoesThroughAHardLink)
{
    reponer({2001, kOficina, 0660});
    const QRegularExpression trabajo(QStringLiteral("^\\.pcc\\.xls\\.orbeliaoc-guardado-[0-9]+-[A-Za-z0-9]{6}$"));
    QProcessEnvironment entorno = entornoDeEmpleado();
    entorno.insert(QStringLiteral("ORB_GUARDADO_MUERE_EN"), QStringLiteral("nombrado"));
    const testsupport::CorridaComo muerta = como(kPrimera, {QStringLiteral("reporte"), QStringLiteral("<table>2001</table>")}, entorno);
    EXPECT_EQ(muerta.estado, -1) << "not killed: " << muerta.salida.toStdString();
    const QStringList dejados = QDir(carpeta).entryList(QDir::Files | QDir::Hidden).filter(trabajo);
    ASSERT_EQ(dejados.size(), 1) << sobrantes().join(QLatin1Char(' ')).toStdString();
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
    if (const std::string no = montarCarpeta("llena", "tmpfs", "size=2m,mode=0775,gid=3000"); !no.empty())
        GTEST_SKIP() << "a small file system cannot be mounted here: " << no;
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
// the next save, by 2001, saves and removes the work file the killed one left (named
// only once whole, with the file's rights: before, nothing is left).
TEST_F(OficinaCompartida, ASaveKilledAtEachStepLeavesTheOldFileOrTheNewOne)
{
    const char *const pasos[] = {"hecho", "derechos", "escrito", "nombrado", "renombrado"};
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

namespace {

// What `e` may do with the file `ruta`: 4 when it can open it for reading, 2 for
// writing (nothing is written), each tried by a process of that clerk.
int puede(const testsupport::Empleado &e, const QString &ruta)
{
    const QByteArray nativa = QFile::encodeName(ruta);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        if (::setgroups(e.grupos.size(), e.grupos.data()) != 0 || ::setgid(e.gid) != 0 || ::setuid(e.uid) != 0)
            ::_exit(100);
        int r = 0;
        for (const auto &[banderas, bit] : {std::pair{O_RDONLY, 4}, std::pair{O_WRONLY, 2}}) {
            const int fd = ::open(nativa.constData(), banderas | O_NOFOLLOW | O_NONBLOCK);
            if (fd >= 0) {
                r |= bit;
                ::close(fd);
            }
        }
        ::_exit(r);
    }
    int estado = 0;
    if (hijo < 0 || ::waitpid(hijo, &estado, 0) != hijo || !WIFEXITED(estado))
        return -1;
    return WEXITSTATUS(estado);
}

// The people of the office and around it: the clerk who makes the files, the one who
// saves them, another clerk of the office; one the administrator names, one of a group
// the administrator names, one of the first clerk's own group, and one of no group.
const std::vector<testsupport::Empleado> &personas()
{
    static const std::vector<testsupport::Empleado> p = {
        {2001, 2001, {kOficina}, 022}, {2002, 2002, {kOficina}, 022}, {2003, 2003, {kOficina}, 022},
        {2004, 2004, {}, 022},         {2005, 2005, {4000}, 022},     {2006, 2006, {2001}, 022},
        {2007, 2007, {}, 022},
    };
    return p;
}

// What each person may do with the file `ruta`, "uid:rights" each.
QString quePuedeCadaUno(const QString &ruta)
{
    QStringList out;
    for (const testsupport::Empleado &e : personas())
        out << QStringLiteral("%1:%2").arg(e.uid).arg(puede(e, ruta));
    return out.join(QLatin1Char(' '));
}

// The rights of the file or folder `ruta` read as the program reads them.
std::optional<dorvzel2::Derechos> derechosEn(const QString &ruta)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    std::optional<dorvzel2::Derechos> d = dorvzel2::derechosDe(fd);
    ::close(fd);
    return d;
}

// Gives `ruta` the list `d` as the attribute `cual` (an access or a default list).
bool ponerLista(const QString &ruta, const char *cual, const dorvzel2::Derechos &d)
{
    const QByteArray lista = dorvzel2::listaEnBytes(d);
    return ::setxattr(QFile::encodeName(ruta).constData(), cual, lista.constData(), size_t(lista.size()), 0) == 0;
}

// The administrator adds the entry `e` for a user or a group to the file's list.
bool nombrar(const QString &ruta, bool usuario, dorvzel2::DerechoNombrado e)
{
    std::optional<dorvzel2::Derechos> d = derechosEn(ruta);
    if (!d)
        return false;
    if (!d->mascara)
        d->mascara = d->delGrupo;
    *d->mascara |= e.derechos;
    auto &v = usuario ? d->usuarios : d->grupos;
    v.push_back(e);
    std::sort(v.begin(), v.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    return ponerLista(ruta, "system.posix_acl_access", *d);
}

} // namespace

// The table of the office's folders (root:3000 2775; root:root 0777 with clerks whose
// own group is their own; root:root 0770 whose list lets group 3000 in and hands it
// read and write down, without the set-group-id bit; root:3000 3775, with the sticky
// bit) x the umask under which clerk 2001 makes every file first (022, 077) x what the
// administrator changes then (0666; 0640 with clerk 2002 named to write; clerk 2004
// named to write; group 4000 named to write) x a save of every file by clerk 2002:
// afterwards each person (the two clerks, another clerk of the office, a named person,
// a member of a named group, a member of 2001's own group, anyone else) may read and
// write the file exactly as before, tried by opening it; in the folder with the sticky
// bit the save is refused naming the folder and the bit, and the file is as it was.
TEST_F(OficinaCompartida, ASaveByAnotherClerkKeepsWhatEveryPersonMayDoWithTheFileOrIsRefusedByName)
{
    struct Carpeta {
        const char *nombre;
        Identidad identidad;
        bool lista;
        bool permanencia;
    };
    const Carpeta carpetas[] = {
        {"root:3000 2775", {0, kOficina, 02775}, false, false},
        {"root:root 0777", {0, 0, 0777}, false, false},
        {"root:root 0770 with a list for 3000", {0, 0, 0770}, true, false},
        {"root:3000 3775 (sticky)", {0, kOficina, 03775}, false, true},
    };
    struct Cambio {
        const char *nombre;
        std::function<bool(const QString &)> hacer;
    };
    const Cambio cambios[] = {
        {"0666", [](const QString &r) { return ::chmod(QFile::encodeName(r).constData(), 0666) == 0; }},
        {"0640 and user 2002 rw",
         [](const QString &r) { return ::chmod(QFile::encodeName(r).constData(), 0640) == 0 && nombrar(r, true, {2002, 6}); }},
        {"user 2004 rw", [](const QString &r) { return nombrar(r, true, {2004, 6}); }},
        {"group 4000 rw", [](const QString &r) { return nombrar(r, false, {4000, 6}); }},
    };
    for (const Carpeta &f : carpetas)
        for (const mode_t mascara : {mode_t(022), mode_t(077)})
            for (const Cambio &cambio : cambios) {
                std::ostringstream caso;
                caso << f.nombre << ", umask 0" << std::oct << mascara << ", then " << cambio.nombre;
                SCOPED_TRACE(caso.str());
                for (const QString &e : QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                    QFile::remove(carpeta + QLatin1Char('/') + e);
                const QByteArray nativa = QFile::encodeName(carpeta);
                ::removexattr(nativa.constData(), "system.posix_acl_default");
                ::removexattr(nativa.constData(), "system.posix_acl_access");
                carpetaDe(f.identidad.uid, f.identidad.gid, f.identidad.modo);
                if (f.lista) {
                    dorvzel2::Derechos propia{0, 7, 0, 7, {}, {{kOficina, 7}}, 7, 0, 0};
                    dorvzel2::Derechos heredada{0, 7, 0, 7, {}, {{kOficina, 6}}, 7, 0, 0};
                    if (!ponerLista(carpeta, "system.posix_acl_access", propia)
                        || !ponerLista(carpeta, "system.posix_acl_default", heredada))
                        GTEST_SKIP() << "this file system keeps no lists of rights: " << std::strerror(errno);
                }
                testsupport::Empleado primera = kPrimera, segunda = kSegunda;
                primera.mascara = segunda.mascara = mascara;
                for (const Archivo &a : archivos()) {
                    SCOPED_TRACE(a.nombre);
                    const testsupport::CorridaComo hecho = como(primera, {QString::fromLatin1(a.guardar), QStringLiteral("V1")});
                    ASSERT_TRUE(exito(hecho)) << hecho.salida.toStdString();
                    ASSERT_TRUE(cambio.hacer(ruta(a.nombre))) << std::strerror(errno);
                    const QString antes = quePuedeCadaUno(ruta(a.nombre));
                    const QByteArray bytes = testsupport::readBytes(ruta(a.nombre));
                    const Identidad suya = identidad(ruta(a.nombre));
                    const testsupport::CorridaComo c = como(segunda, {QString::fromLatin1(a.guardar), QStringLiteral("V2")});
                    if (f.permanencia) {
                        EXPECT_FALSE(exito(c)) << c.salida.toStdString();
                        EXPECT_TRUE(c.salida.contains(ruta(a.nombre)) && c.salida.contains(QStringLiteral("\"") + carpeta + QStringLiteral("\""))
                                    && c.salida.contains(QStringLiteral("bit de permanencia")))
                            << c.salida.toStdString();
                        EXPECT_EQ(testsupport::readBytes(ruta(a.nombre)), bytes);
                        EXPECT_EQ(identidad(ruta(a.nombre)), suya);
                    } else {
                        EXPECT_TRUE(exito(c)) << c.salida.toStdString();
                        EXPECT_TRUE(testsupport::readBytes(ruta(a.nombre)).contains("V2"));
                        EXPECT_EQ(identidad(ruta(a.nombre)).uid, uid_t(2002));
                    }
                    EXPECT_EQ(quePuedeCadaUno(ruta(a.nombre)), antes);
                }
            }
}

// Beside the shared files, hidden files the administrator and other tools made, of
// every shape (a backup, a copy, another tool's temporary file of six letters, a name
// like a work file's whose number is not its own, a link, a pipe, a folder): every
// clerk's save of every file leaves each as it was. A save killed once its work file
// took its name leaves that file, which the next save removes, and only it.
TEST_F(OficinaCompartida, HiddenFilesBesideTheSharedFilesSurviveEveryClerksSave)
{
    reponer({2001, kOficina, 0660});
    struct Ajeno {
        const char *nombre;
        Identidad identidad;
    };
    const Ajeno ajenos[] = {
        {".vq318kt.ini.backup", {0, 0, 0644}},
        {".pcc.xls.Copia1", {0, 0, 0444}},
        {".CONSULTASLEN.VML.a1B2c3", {2001, kOficina, 0660}},
        {".BASES.TXT.tmp123", {2003, kOficina, 0666}},
        {".consultas.vml.orbeliaoc-guardado-1-abcdef", {2001, kOficina, 0660}},
        {".pcc.xls.orbeliaoc-nuevo-XyZ123", {2001, kOficina, 0660}},
    };
    for (const Ajeno &a : ajenos) {
        testsupport::writeBytes(ruta(a.nombre), QByteArray("copia de ") + a.nombre);
        darIdentidad(ruta(a.nombre), a.identidad);
    }
    ASSERT_TRUE(QFile::link(ruta("vq318kt.ini"), ruta(".vq318kt.ini.zzzzzz")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(ruta(".pcc.xls.fifo01")).constData(), 0666), 0);
    ASSERT_TRUE(QDir().mkdir(ruta(".BASES.TXT.dir001")));
    const QStringList todos = sobrantes();
    for (const testsupport::Empleado *e : {&kPrimera, &kSegunda, &kTercera, &kPrimera})
        for (const Archivo &a : archivos()) {
            SCOPED_TRACE(std::string(a.nombre) + " saved by " + std::to_string(e->uid));
            const testsupport::CorridaComo c = como(*e, {QString::fromLatin1(a.guardar), QStringLiteral("V")});
            EXPECT_TRUE(exito(c)) << c.salida.toStdString();
            EXPECT_EQ(sobrantes(), todos);
        }
    for (const Ajeno &a : ajenos) {
        SCOPED_TRACE(a.nombre);
        EXPECT_EQ(testsupport::readBytes(ruta(a.nombre)), QByteArray("copia de ") + a.nombre);
        EXPECT_EQ(identidad(ruta(a.nombre)), a.identidad);
    }
    EXPECT_TRUE(QFileInfo(ruta(".vq318kt.ini.zzzzzz")).isSymLink());

    // Killed with its work file named: the next save, by another clerk, removes that
    // file alone.
    for (const Archivo &a : archivos()) {
        SCOPED_TRACE(a.nombre);
        QProcessEnvironment entorno = entornoDeEmpleado();
        entorno.insert(QStringLiteral("ORB_GUARDADO_MUERE_EN"), QStringLiteral("nombrado"));
        const testsupport::CorridaComo muerta = como(kSegunda, {QString::fromLatin1(a.guardar), QStringLiteral("M")}, entorno);
        EXPECT_EQ(muerta.estado, -1) << "not killed: " << muerta.salida.toStdString();
        EXPECT_EQ(sobrantes().size(), todos.size() + 1) << sobrantes().join(QLatin1Char(' ')).toStdString();
        const testsupport::CorridaComo c = como(kTercera, {QString::fromLatin1(a.guardar), QStringLiteral("W")});
        EXPECT_TRUE(exito(c)) << c.salida.toStdString();
        EXPECT_EQ(sobrantes(), todos);
    }
}

// A folder clerk 2002 may not write (root:3000 2755), its files 2001:3000 0660, which
// 2002 may write: every save is refused naming the folder and what it needs, with one
// error number from every writer, and each file stays as it was; a log that is not
// there yet is refused the same way.
TEST_F(OficinaCompartida, ASaveInAFolderTheClerkMayNotWriteNamesTheFolderWithOneErrorNumber)
{
    reponer({2001, kOficina, 0660});
    carpetaDe(0, kOficina, 02755);
    const QString carpetaNombrada = QStringLiteral("\"") + carpeta + QStringLiteral("\"");
    for (const Archivo &a : archivos()) {
        SCOPED_TRACE(a.nombre);
        const testsupport::CorridaComo c = como(kSegunda, {QString::fromLatin1(a.guardar), QStringLiteral("NUEVO")});
        EXPECT_FALSE(exito(c)) << c.salida.toStdString();
        EXPECT_TRUE(c.salida.contains(ruta(a.nombre)) && c.salida.contains(carpetaNombrada)
                    && c.salida.contains(QStringLiteral("no puede crear archivos en su carpeta")))
            << c.salida.toStdString();
        // The settings' writer answers true or false; every other tells the number.
        if (QByteArray(a.guardar) != "ini") {
            EXPECT_TRUE(c.salida.contains(QStringLiteral("FALLO [70]"))) << c.salida.toStdString();
        }
        EXPECT_EQ(testsupport::readBytes(ruta(a.nombre)), a.inicial);
        EXPECT_EQ(identidad(ruta(a.nombre)), (Identidad{2001, kOficina, 0660}));
    }
    const testsupport::CorridaComo log = como(kSegunda, {QStringLiteral("vmeli"), QStringLiteral("linea")});
    EXPECT_TRUE(log.salida.contains(QStringLiteral("FALLO [70]")) && log.salida.contains(carpetaNombrada)) << log.salida.toStdString();
    EXPECT_EQ(sobrantes(), QStringList());
}

// The administrator names clerk 2004, of no group of the office, to write the folder
// (root:3000 2770) and every file (2001:3000 0660); clerk 2001, at umask 077, saves
// each (its lock made 0660), then 2004 does, through each file's lock: every save is
// made, and each person may still do what they could.
TEST_F(OficinaCompartida, APersonTheListNamesToWriteSavesThroughTheFilesLock)
{
    carpetaDe(0, kOficina, 02770);
    if (!ponerLista(carpeta, "system.posix_acl_access", {0, 7, kOficina, 7, {{2004, 7}}, {}, 7, 0, 0}))
        GTEST_SKIP() << "this file system keeps no lists of rights: " << std::strerror(errno);
    reponer({2001, kOficina, 0660});
    const testsupport::Empleado nombrada{2004, 2004, {}, 022};
    testsupport::Empleado primeraEstrecha = kPrimera;
    primeraEstrecha.mascara = 077;
    for (const Archivo &a : archivos()) {
        SCOPED_TRACE(a.nombre);
        ASSERT_TRUE(nombrar(ruta(a.nombre), true, {2004, 6})) << std::strerror(errno);
        const testsupport::CorridaComo primera = como(primeraEstrecha, {QString::fromLatin1(a.guardar), QStringLiteral("V1")});
        EXPECT_TRUE(exito(primera)) << primera.salida.toStdString();
        const QString antes = quePuedeCadaUno(ruta(a.nombre));
        const testsupport::CorridaComo suya = como(nombrada, {QString::fromLatin1(a.guardar), QStringLiteral("V4")});
        EXPECT_TRUE(exito(suya)) << suya.salida.toStdString();
        EXPECT_TRUE(testsupport::readBytes(ruta(a.nombre)).contains("V4"));
        EXPECT_EQ(quePuedeCadaUno(ruta(a.nombre)), antes);
    }
}

// A folder on a file system that keeps no lists of rights (a small one of its own, made
// by the superuser only), root:3000 2775, and a file 2001:3000 0660. The clerks' programs
// see accounts of the test's own: 2002 and 2003 of their own groups and members of 3000,
// and 2001 with no account, of group 3000, of his own group and a member of 3000, or of
// his own group and 4000 alone. Where 2001's account puts him in 3000, the group keeps
// his rights: clerk 2002's save is made, each person may read and write the file as
// before, and 2001 saves it again. Else the new file would need an entry keeping 2001's
// rights: 2002's save is refused naming the folder and what it needs, the file is as it
// was, and 2001's own save is made (his programs still of 3000, taken at a login before
// his account changed). A file 2001:2001 0666 in a folder 0777: 2002's save needs no
// list, and is made.
TEST_F(OficinaCompartida, OnAFileSystemWithoutListsASaveThatNeedsOneIsRefusedByName)
{
    if (const std::string no = montarCarpeta("sinlistas", "ramfs", "mode=0775"); !no.empty())
        GTEST_SKIP() << "a file system without lists cannot be mounted here: " << no;
    carpetaDe(0, kOficina, 02775);
    reponer({2001, kOficina, 0660});
    if (ponerLista(ruta("pcc.xls"), "system.posix_acl_access", {2001, 6, kOficina, 6, {{2004, 6}}, {}, 6, 0, 0}))
        GTEST_SKIP() << "this file system keeps lists of rights";
    const QByteArray otrosEmpleados = "empleado2002:x:2002:2002::/:/bin/false\nempleado2003:x:2003:2003::/:/bin/false\n";
    const QByteArray grupos = "empleado2002:x:2002:\nempleado2003:x:2003:\nempleado2001:x:2001:\notros:x:4000:\n";
    struct Caso {
        const char *nombre;
        QByteArray passwd;
        QByteArray group;
        const char *cuenta;              // the groups 2001's account puts him in, as a save reads them
        testsupport::Empleado primera;   // 2001's programs
        bool guarda;                     // 2002's save is made
    };
    const Caso casos[] = {
        {"2001 has no account", otrosEmpleados, grupos + "oficina:x:3000:empleado2002,empleado2003\n", "(sin cuenta)",
         kPrimera, false},
        {"2001 of group 3000", "empleado2001:x:2001:3000::/:/bin/false\n" + otrosEmpleados,
         grupos + "oficina:x:3000:empleado2002,empleado2003\n", "3000", {2001, kOficina, {}, 022}, true},
        {"2001 of his own group, a member of 3000", "empleado2001:x:2001:2001::/:/bin/false\n" + otrosEmpleados,
         grupos + "oficina:x:3000:empleado2002,empleado2001,empleado2003\n", "2001 3000", kPrimera, true},
        {"2001 of his own group and 4000, not of 3000", "empleado2001:x:2001:2001::/:/bin/false\n" + otrosEmpleados,
         "empleado2002:x:2002:\nempleado2003:x:2003:\nempleado2001:x:2001:\notros:x:4000:empleado2001\n"
         "oficina:x:3000:empleado2002,empleado2003\n",
         "2001 4000", kPrimera, false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        cuentasDe(caso.passwd, caso.group);
        const testsupport::CorridaComo vista = como(kSegunda, {QStringLiteral("cuenta"), QStringLiteral("2001")});
        if (!vista.conCuentas)
            GTEST_SKIP() << "the clerks' programs cannot be given accounts of their own here (a private mount "
                            "namespace with /etc/passwd and /etc/group bound over): "
                         << vista.salida.toStdString();
        if (vista.salida.trimmed() == QStringLiteral("OK (sin cuenta)") && caso.passwd != otrosEmpleados)
            GTEST_SKIP() << "the clerks' programs do not read their accounts from /etc/passwd and /etc/group here";
        ASSERT_EQ(vista.salida.trimmed(), QStringLiteral("OK ") + QString::fromLatin1(caso.cuenta));
        reponer({2001, kOficina, 0660});
        for (const Archivo &a : archivos()) {
            SCOPED_TRACE(a.nombre);
            const QString antes = quePuedeCadaUno(ruta(a.nombre));
            const testsupport::CorridaComo c = como(kSegunda, {QString::fromLatin1(a.guardar), QStringLiteral("NUEVO")});
            if (caso.guarda) {
                EXPECT_TRUE(exito(c)) << c.salida.toStdString();
                EXPECT_TRUE(testsupport::readBytes(ruta(a.nombre)).contains("NUEVO"));
                EXPECT_EQ(identidad(ruta(a.nombre)), (Identidad{2002, kOficina, 0660}));
                EXPECT_EQ(quePuedeCadaUno(ruta(a.nombre)), antes);
            } else {
                EXPECT_FALSE(exito(c)) << c.salida.toStdString();
                EXPECT_TRUE(c.salida.contains(ruta(a.nombre))
                            && c.salida.contains(QStringLiteral("\"") + carpeta + QStringLiteral("\""))
                            && c.salida.contains(QStringLiteral("el usuario 2001"))
                            && c.salida.contains(QStringLiteral("listas de derechos")))
                    << c.salida.toStdString();
                EXPECT_EQ(testsupport::readBytes(ruta(a.nombre)), a.inicial);
                EXPECT_EQ(identidad(ruta(a.nombre)), (Identidad{2001, kOficina, 0660}));
            }
            const testsupport::CorridaComo suya = como(caso.primera, {QString::fromLatin1(a.guardar), QStringLiteral("V1")});
            EXPECT_TRUE(exito(suya)) << suya.salida.toStdString();
            EXPECT_TRUE(testsupport::readBytes(ruta(a.nombre)).contains("V1"));
            EXPECT_EQ(identidad(ruta(a.nombre)), (Identidad{2001, kOficina, 0660}));
        }
        EXPECT_EQ(sobrantes(), QStringList());
    }
    cuentasDe({}, {});

    carpetaDe(0, 0, 0777);
    reponer({2001, 2001, 0666});
    for (const Archivo &a : archivos()) {
        SCOPED_TRACE(a.nombre);
        const QString antes = quePuedeCadaUno(ruta(a.nombre));
        const testsupport::CorridaComo c = como(kSegunda, {QString::fromLatin1(a.guardar), QStringLiteral("V2")});
        EXPECT_TRUE(exito(c)) << c.salida.toStdString();
        EXPECT_EQ(identidad(ruta(a.nombre)), (Identidad{2002, 2002, 0666}));
        EXPECT_EQ(quePuedeCadaUno(ruta(a.nombre)), antes);
    }
}
