// Every file the program reads and writes in its folder, where every clerk can
// write, with a link, a pipe, a folder or a device planted in its place, or a file
// that cannot be read or is far too big: the link's target is never written, a
// missing target is never created, nothing waits on a pipe or reads gigabytes, a
// file is never rewritten from a read that failed, and one message names the file.
#include "data/database_logins.h"
#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/clsini.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/anchos.h"
#include "lookup/mascaras.h"
#include "session/ajustes_programa.h"
#include "session/registro_bases.h"
#include "session_fixture.h"
#include "support/archivos_hostiles.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <vector>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The text of the error `f` throws ("" when none).
QString errorDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const vb::VbError &e) {
        return e.description();
    }
    return {};
}

} // namespace

class ArchivosProgramaTest : public SessionTest {
protected:
    // The message of the refusal `f` meets: thrown, or shown once in a box however often
    // the file is read; what came instead otherwise.
    QString unaCaja(const std::function<void()> &f)
    {
        scripted.clearRecords();
        const QString lanzado = errorDe(f);
        const auto b = boxes();
        if (lanzado.isEmpty() == (b.size() == 1))
            return b.isEmpty() ? lanzado : b[0].text;
        return QStringLiteral("%1 cajas y el error \"%2\"").arg(b.size()).arg(lanzado);
    }

    // A use of a file of the program folder: the file, and what it does with it, giving
    // the message naming the file ("" when none).
    struct Uso {
        const char *archivo;
        std::function<QString()> usar;
    };

    // The uses every refusal of a file in place of the program folder's own meets the same
    // way, whatever stands there: each gives one message naming the file.
    std::vector<Uso> usosComunes()
    {
        const auto ruta = [this](const char *nombre) { return folder.file(QString::fromLatin1(nombre)); };
        return {
            {"consultas.vml", [=, this] { return unaCaja([&] { lookup::PrepararMascaraConsultas(ruta("consultas.vml")); }); }},
            {"consultas.vml", [=, this] {
                 lookup::gConsulta().gRutaMascaraConsultas = ruta("consultas.vml");
                 return unaCaja([] { lookup::CrearMascaraConsultas(); });
             }},
            {"consultas.vml", [=, this] {
                 return unaCaja([&] {
                     lookup::buscarMascara(ruta("consultas.vml"), QStringLiteral("VT_CLIENTES"));
                     lookup::buscarMascara(ruta("consultas.vml"), QStringLiteral("MA_CUENTAS"));
                 });
             }},
            {"CONSULTASLEN.VML", [this] {
                 return unaCaja([&] { lookup::reescribirAnchos(folder.path() + QLatin1Char('/'), QStringLiteral("X"), QStringLiteral("1|")); });
             }},
            {"BASES.TXT", [this] {
                 return unaCaja([] {
                     session::GrabaBaseEnBasesTxt(QStringLiteral("N"), QStringLiteral("B"), QStringLiteral("U"),
                                                  QStringLiteral("S"), QString(), false);
                 });
             }},
            {"vq318kt.ini", [=, this] {
                 return unaCaja([&] {
                     EXPECT_EQ(dorvzel2::gIni().LeerIni(ruta("vq318kt.ini"), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")),
                               QStringLiteral("d"));
                     EXPECT_FALSE(dorvzel2::gIni().EscribirIni(ruta("vq318kt.ini"), QStringLiteral("S"), QStringLiteral("K"),
                                                               QStringLiteral("V")));
                 });
             }},
            {"orbeliaoc.ini", [this] {
                 return unaCaja([] {
                     EXPECT_EQ(session::AjustePrograma(QStringLiteral("Programa"), QStringLiteral("X"), QStringLiteral("d")),
                               QStringLiteral("d"));
                 });
             }},
            {"dblogins.ini", [this] { return unaCaja([] { EXPECT_FALSE(data::databaseLogin(QStringLiteral("demo.db"))); }); }},
        };
    }

    // Two errors through the data layer's handler in a new run, with the log refused: the
    // refusal comes once, after the first error's box; its text, or what came instead.
    QString dosErroresDelRegistro()
    {
        dorvzel2::olvidarAvisosDeArchivos();
        scripted.clearRecords();
        vb::ErrObject e;
        e.Number = 5;
        e.Description = QStringLiteral("prueba");
        data::gDB().TratamientoErrores(e, ui::vbOKOnly, QStringLiteral("Prueba"));
        data::gDB().TratamientoErrores(e, ui::vbOKOnly, QStringLiteral("Prueba"));
        const auto b = boxes();
        if (b.size() == 3 && b[0].text == b[2].text && b[0].text.contains(QLatin1String("prueba")))
            return b[1].text;
        return QStringLiteral("%1 cajas, no el error, el rechazo una vez y el error").arg(b.size());
    }
};

TEST_F(ArchivosProgramaTest, NoFileOfTheProgramFolderIsWrittenThroughALink)
{
    openDemo();
    testsupport::TempFolder ajena;
    const QString objetivo = ajena.file(QStringLiteral("ajeno.txt"));
    const QString ausente = ajena.file(QStringLiteral("ausente.txt"));
    const QByteArray original(1000, 'a');   // not one whole record: a damaged query file
    struct Case {
        const char *archivo;
        std::function<QString()> escribir;   // the message naming the file ("" when none was given)
    };
    const auto ruta = [&](const char *nombre) { return folder.file(QString::fromLatin1(nombre)); };
    const Case cases[] = {
        {"consultas.vml", [&] {
             lookup::gConsulta().gRutaMascaraConsultas = ruta("consultas.vml");
             return errorDe([] { lookup::CrearMascaraConsultas(); });
         }},
        {"consultas.vml", [&] {   // its damaged copy is never taken from a link
             return errorDe([&] { lookup::PrepararMascaraConsultas(ruta("consultas.vml")); });
         }},
        {"CONSULTASLEN.VML", [&] {
             return errorDe([&] { lookup::reescribirAnchos(folder.path() + QLatin1Char('/'), QStringLiteral("X"), QStringLiteral("1|")); });
         }},
        {"BASES.TXT", [&] {
             return errorDe([] {
                 session::GrabaBaseEnBasesTxt(QStringLiteral("N"), QStringLiteral("B"), QStringLiteral("U"),
                                              QStringLiteral("S"), QString(), false);
             });
         }},
        {"VMERR.LOG", [&] { return dosErroresDelRegistro(); }},
        {"vq318kt.ini", [&] {
             const bool escrito = dorvzel2::gIni().EscribirIni(ruta("vq318kt.ini"), QStringLiteral("S"),
                                                              QStringLiteral("K"), QStringLiteral("V"));
             return escrito ? QString() : ruta("vq318kt.ini");
         }},
    };
    for (const Case &c : cases) {
        for (const bool colgante : {false, true}) {
            testsupport::writeBytes(objetivo, original);
            QFile::remove(ruta(c.archivo));
            ASSERT_TRUE(QFile::link(colgante ? ausente : objetivo, ruta(c.archivo))) << c.archivo;
            const QString mensaje = c.escribir();
            EXPECT_TRUE(mensaje.contains(ruta(c.archivo))) << c.archivo << " " << colgante << ": " << mensaje.toStdString();
            EXPECT_EQ(testsupport::readBytes(objetivo), original) << c.archivo;
            EXPECT_FALSE(QFileInfo::exists(ausente)) << c.archivo;
            EXPECT_FALSE(QFileInfo::exists(ruta(c.archivo) + QStringLiteral(".danado"))) << c.archivo;
            QFile::remove(ruta(c.archivo));
        }
    }
    // A sound definitions file behind the link (a central copy): the start-up only reads
    // it, through the link, and goes on; nothing is written.
    lookup::RegMascara r;
    r.Tabla = QStringLiteral("VT_PROVEEDORES");
    r.Campos = QStringLiteral("|RAZON_SOCIAL|CODIGO|");
    testsupport::writeBytes(objetivo, r.toBytes());
    ASSERT_TRUE(QFile::link(objetivo, ruta("consultas.vml")));
    EXPECT_EQ(errorDe([&] { EXPECT_EQ(lookup::PrepararMascaraConsultas(ruta("consultas.vml")), QString()); }), QString());
    EXPECT_EQ(testsupport::readBytes(objetivo), r.toBytes());
    EXPECT_TRUE(QFileInfo(ruta("consultas.vml")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(ruta("consultas.vml") + QStringLiteral(".danado")));
}

namespace {

// What a clerk may plant in a file's place besides a link.
enum class Plantado { Tuberia, Carpeta, Dispositivo };

// Plants `que` at `ruta`; false when this user cannot make it (a device needs the
// right to make one).
bool plantar(Plantado que, const QString &ruta)
{
    const QByteArray nativo = QFile::encodeName(ruta);
    switch (que) {
    case Plantado::Tuberia: return ::mkfifo(nativo.constData(), 0600) == 0;
    case Plantado::Carpeta: return ::mkdir(nativo.constData(), 0700) == 0;
    case Plantado::Dispositivo: return ::mknod(nativo.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;   // as /dev/null
    }
    return false;
}

// The kind of file at `ruta` (0 when nothing stands there).
mode_t tipoDe(const QString &ruta)
{
    struct stat st;
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

void quitar(const QString &ruta)
{
    if (::rmdir(QFile::encodeName(ruta).constData()) != 0)
        ::unlink(QFile::encodeName(ruta).constData());
}

} // namespace

// A pipe, a folder or a device planted where a file of the program folder goes:
// every read and write of it is refused without a wait, with one message naming
// the file; what was planted stays as it was and nothing is written beside it.
TEST_F(ArchivosProgramaTest, NoFileOfTheProgramFolderIsReadOrWrittenButARegularOne)
{
    openDemo();
    const auto ruta = [&](const char *nombre) { return folder.file(QString::fromLatin1(nombre)); };
    std::vector<Uso> cases = usosComunes();
    cases.insert(cases.end(), {
        {"CONSULTASLEN.VML", [&] {
             return unaCaja([&] {
                 lookup::anchosGuardados(folder.path() + QLatin1Char('/'), QStringLiteral("X"));
                 lookup::anchosGuardados(folder.path() + QLatin1Char('/'), QStringLiteral("Y"));
             });
         }},
        {"VMERR.LOG", [&] { return dosErroresDelRegistro(); }},
        {"pcc.xls", [&] { return unaCaja([&] { dorvzel2::escribirArchivoPrograma(ruta("pcc.xls"), "<table>"); }); }},
        {"VMELI.LOG", [&] { return unaCaja([&] { dorvzel2::agregarArchivoPrograma(ruta("VMELI.LOG"), "linea\r\n"); }); }},
    });
    for (const Plantado que : {Plantado::Tuberia, Plantado::Carpeta, Plantado::Dispositivo}) {
        for (const Uso &c : cases) {
            const QString donde = ruta(c.archivo);
            QFile::remove(donde);
            if (!plantar(que, donde)) {
                ASSERT_EQ(que, Plantado::Dispositivo) << c.archivo;   // only a device may be out of this user's reach
                continue;
            }
            const mode_t tipo = tipoDe(donde);
            const QStringList antes = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
            dorvzel2::olvidarAvisosDeArchivos();
            alarm(30);   // a read or write that waits on the pipe ends the test here
            const QString mensaje = c.usar();
            alarm(0);
            EXPECT_TRUE(mensaje.contains(donde)) << c.archivo << " " << int(que) << ": " << mensaje.toStdString();
            EXPECT_EQ(tipoDe(donde), tipo) << c.archivo << " " << int(que);
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), antes)
                << c.archivo << " " << int(que);
            quitar(donde);
        }
    }
}

// A pipe named dblogins.ini made with the usual permissions (readable by the group and
// others) is refused for what it is, once, and never waited on: no login is read.
TEST_F(ArchivosProgramaTest, APipeNamedDbloginsIsRefusedAsNotARegularFile)
{
    openDemo();
    const QString logins = folder.file(QStringLiteral("dblogins.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(logins).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(logins).constData(), 0644), 0);
    dorvzel2::olvidarAvisosDeArchivos();
    scripted.clearRecords();
    alarm(30);   // a read that waits on the pipe ends the test here
    EXPECT_FALSE(data::databaseLogin(QStringLiteral("demo.db")));
    EXPECT_FALSE(data::databaseLogin(QStringLiteral("VM_ESTADISTICAS")));
    alarm(0);
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1);
    EXPECT_TRUE(b[0].text.contains(logins)) << b[0].text.toStdString();
    EXPECT_TRUE(b[0].text.contains(QStringLiteral("tubería"))) << b[0].text.toStdString();
    EXPECT_FALSE(b[0].text.contains(QLatin1String("otros usuarios"))) << b[0].text.toStdString();
}

namespace {

// What stands where a file of the program folder goes: a file this user may not read,
// or a sparse file of gigabytes, far beyond what any file of the folder holds.
enum class Hostil { Ilegible, Enorme };

constexpr qint64 kEnorme = qint64(3) << 30;

} // namespace

// Every reader and rewriter of a file of the program folder, with a file there that
// cannot be read or is far beyond what its kind holds: the file is refused at once with a
// message naming it (thrown, or one box however often it is read), never taken for an
// absent one, and stays as it was: a rewrite from what was read would have replaced it
// whole, every other table's widths or setting lost.
TEST_F(ArchivosProgramaTest, AFileThatCannotBeReadOrIsFarTooBigIsRefusedByNameAndLeftAsItWas)
{
    openDemo();
    const auto ruta = [&](const char *nombre) { return folder.file(QString::fromLatin1(nombre)); };
    lookup::gConsulta().gRutaMascaraConsultas = ruta("consultas.vml");
    const QString carpeta = folder.path() + QLatin1Char('/');
    std::vector<Uso> cases = usosComunes();
    cases.insert(cases.end(), {
        {"CONSULTASLEN.VML", [&] {
             return unaCaja([&] {
                 lookup::anchosGuardados(carpeta, QStringLiteral("X"));
                 lookup::anchosGuardados(carpeta, QStringLiteral("Y"));
                 lookup::GrabarLargos(QStringLiteral("X"), QStringLiteral("1|"));   // the shared writer says nothing more
             });
         }},
        {"vq318kt.ini", [&] {   // written before it is ever read in the run
             return unaCaja([&] {
                 EXPECT_FALSE(dorvzel2::gIni().EscribirIni(ruta("vq318kt.ini"), QStringLiteral("S"), QStringLiteral("K"),
                                                           QStringLiteral("V")));
             });
         }},
    });
    const QByteArray contenido = "\"OTRA\",\"1500|700|\"\r\n[S]\r\nK=propio\r\n";
    for (const Hostil h : {Hostil::Ilegible, Hostil::Enorme}) {
        for (const Uso &c : cases) {
            const std::string caso = std::string(c.archivo) + (h == Hostil::Ilegible ? " ilegible" : " enorme");
            const QString donde = ruta(c.archivo);
            QFile::remove(donde);
            if (h == Hostil::Ilegible) {
                testsupport::writeBytes(donde, contenido);
                ASSERT_EQ(::chmod(QFile::encodeName(donde).constData(), 0), 0);
            } else {
                ASSERT_TRUE(testsupport::archivoDisperso(donde, kEnorme, 0600)) << caso;
            }
            const QStringList antes = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
            dorvzel2::olvidarAvisosDeArchivos();
            QString mensaje;
            {
                const testsupport::SinAccesoDeSuperusuario sinAcceso;
                alarm(30);   // a read of the whole file ends the test here
                mensaje = c.usar();
                alarm(0);
            }
            EXPECT_TRUE(mensaje.contains(donde)) << caso << ": " << mensaje.toStdString();
            ::chmod(QFile::encodeName(donde).constData(), 0600);
            if (h == Hostil::Ilegible)
                EXPECT_EQ(testsupport::readBytes(donde), contenido) << caso;
            else
                EXPECT_EQ(QFileInfo(donde).size(), kEnorme) << caso;
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), antes) << caso;
            QFile::remove(donde);
        }
    }
}
