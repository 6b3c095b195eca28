// The one way to write a file in the program folder: never through a link, always
// whole, with the rights the file needs.
#include "dorvzel2/archivo_programa.h"
#include "platform/ado/ado.h"
#include "platform/runtime/vberror.h"
#include "platform/ui/scripted_ui.h"
#include "support/archivos_hostiles.h"
#include "support/otro_usuario.h"
#include "support/procesos_base.h"
#include "support/test_support.h"

#include <sqlite3.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using dorvzel2::agregarArchivoPrograma;
using dorvzel2::escribirArchivoPrograma;

namespace {

// The message a refused write throws ("" when it was not refused).
QString rechazo(const std::function<void()> &f)
{
    try {
        f();
    } catch (const vb::VbError &e) {
        EXPECT_EQ(e.number(), 75);
        return e.description();
    }
    return {};
}

mode_t modo(const QString &ruta)
{
    struct stat st;
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

} // namespace

TEST(ArchivoPrograma, ALinkInTheFilesPlaceIsNeverWrittenThrough)
{
    testsupport::TempFolder carpeta, otra;
    const QString objetivo = otra.file(QStringLiteral("ajeno.txt"));
    testsupport::writeBytes(objetivo, "datos de otro usuario");
    struct Case {
        const char *nombre;
        bool colgante;                          // the link names no file
        std::function<void(const QString &)> escribir;
    };
    const Case cases[] = {
        {"whole file, link to a file", false, [](const QString &r) { escribirArchivoPrograma(r, "nuevo"); }},
        {"whole file, dangling link", true, [](const QString &r) { escribirArchivoPrograma(r, "nuevo"); }},
        {"append, link to a file", false, [](const QString &r) { agregarArchivoPrograma(r, "linea\r\n"); }},
        {"append, dangling link", true, [](const QString &r) { agregarArchivoPrograma(r, "linea\r\n"); }},
    };
    for (const Case &c : cases) {
        const QString ruta = carpeta.file(QStringLiteral("consultas.vml"));
        QFile::remove(ruta);
        const QString destino = c.colgante ? otra.file(QStringLiteral("no_existe.txt")) : objetivo;
        ASSERT_TRUE(QFile::link(destino, ruta)) << c.nombre;
        const QString mensaje = rechazo([&] { c.escribir(ruta); });
        EXPECT_TRUE(mensaje.contains(ruta)) << c.nombre << ": " << mensaje.toStdString();
        EXPECT_TRUE(mensaje.contains(QStringLiteral("enlace"))) << c.nombre;
        EXPECT_EQ(testsupport::readBytes(objetivo), QByteArray("datos de otro usuario")) << c.nombre;
        EXPECT_FALSE(QFileInfo::exists(otra.file(QStringLiteral("no_existe.txt")))) << c.nombre;
        EXPECT_TRUE(QFileInfo(ruta).isSymLink()) << c.nombre;
    }
}

TEST(ArchivoPrograma, WritesWholeFilesWithTheRightsTheyNeed)
{
    testsupport::TempFolder carpeta, otra;
    const QString ruta = carpeta.file(QStringLiteral("BASES.TXT"));
    // A new file, then a replaced one keeping the rights the old one had.
    escribirArchivoPrograma(ruta, "uno");
    EXPECT_EQ(testsupport::readBytes(ruta), QByteArray("uno"));
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0664), 0);
    escribirArchivoPrograma(ruta, "dos");
    EXPECT_EQ(testsupport::readBytes(ruta), QByteArray("dos"));
    EXPECT_EQ(modo(ruta), mode_t(0664));
    // A copy of another user's data: owner-only.
    const QString copia = carpeta.file(QStringLiteral("consultas.vml.danado"));
    escribirArchivoPrograma(copia, "x", {QFileDevice::ReadOwner | QFileDevice::WriteOwner});
    EXPECT_EQ(modo(copia), mode_t(0600));
    // A file that is run, such as the desktop shortcut: its execute rights too.
    const QString acceso = carpeta.file(QStringLiteral("acceso.desktop"));
    escribirArchivoPrograma(acceso, "[Desktop Entry]\n",
                            {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                             | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther});
    EXPECT_EQ(modo(acceso), mode_t(0754));
    // Each write has a work file of its own: another writer's work file, still being
    // written where the widths file's work file used to go, and a link planted beside,
    // are left as they stand, the link's target too.
    const QString objetivo = otra.file(QStringLiteral("ajeno.txt"));
    testsupport::writeBytes(objetivo, "ajeno");
    testsupport::writeBytes(carpeta.file(QStringLiteral("CONSULTASLEN.AUX")), "\"B\",\"2|\"\r\n");
    ASSERT_TRUE(QFile::link(objetivo, carpeta.file(QStringLiteral(".CONSULTASLEN.VML.AUX"))));
    escribirArchivoPrograma(carpeta.file(QStringLiteral("CONSULTASLEN.VML")), "\"A\",\"1|\"\r\n");
    EXPECT_EQ(testsupport::readBytes(carpeta.file(QStringLiteral("CONSULTASLEN.VML"))), QByteArray("\"A\",\"1|\"\r\n"));
    EXPECT_EQ(testsupport::readBytes(carpeta.file(QStringLiteral("CONSULTASLEN.AUX"))), QByteArray("\"B\",\"2|\"\r\n"));
    EXPECT_EQ(testsupport::readBytes(objetivo), QByteArray("ajeno"));
    EXPECT_TRUE(QFileInfo(carpeta.file(QStringLiteral(".CONSULTASLEN.VML.AUX"))).isSymLink());
    ASSERT_TRUE(QFile::remove(carpeta.file(QStringLiteral(".CONSULTASLEN.VML.AUX"))));
    ASSERT_TRUE(QFile::remove(carpeta.file(QStringLiteral("CONSULTASLEN.AUX"))));
    // Appending adds to what is there; a missing folder names the file.
    agregarArchivoPrograma(ruta, "tres");
    EXPECT_EQ(testsupport::readBytes(ruta), QByteArray("dostres"));
    const QString perdida = carpeta.file(QStringLiteral("no/hay/carpeta.txt"));
    EXPECT_TRUE(rechazo([&] { escribirArchivoPrograma(perdida, "x"); }).contains(perdida));
    // Nothing else is left in the folder: no work file remains.
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 4);
}

TEST(ArchivoPrograma, OnlyARegularFileIsReadOrWrittenAndNothingWaitsOnAPipe)
{
    testsupport::TempFolder carpeta;
    const QString ruta = carpeta.file(QStringLiteral("vq318kt.ini"));
    // Absent: nothing to read. A regular file: its bytes, also through a link.
    EXPECT_FALSE(dorvzel2::leerArchivoPrograma(ruta, dorvzel2::ClaseArchivo::Ajustes));
    testsupport::writeBytes(ruta, "[S]\r\nK=V\r\n");
    EXPECT_EQ(dorvzel2::leerArchivoPrograma(ruta, dorvzel2::ClaseArchivo::Ajustes), QByteArray("[S]\r\nK=V\r\n"));
    ASSERT_TRUE(QFile::link(ruta, carpeta.file(QStringLiteral("enlace.ini"))));
    EXPECT_EQ(dorvzel2::leerArchivoPrograma(carpeta.file(QStringLiteral("enlace.ini")), dorvzel2::ClaseArchivo::Ajustes),
              QByteArray("[S]\r\nK=V\r\n"));
    ASSERT_TRUE(QFile::remove(ruta));
    ASSERT_TRUE(QFile::remove(carpeta.file(QStringLiteral("enlace.ini"))));
    struct Plantado {
        const char *nombre;
        std::function<int(const QByteArray &)> hacer;
    };
    const Plantado plantados[] = {
        {"tubería", [](const QByteArray &r) { return ::mkfifo(r.constData(), 0600); }},
        {"carpeta", [](const QByteArray &r) { return ::mkdir(r.constData(), 0700); }},
        {"dispositivo", [](const QByteArray &r) { return ::mknod(r.constData(), S_IFCHR | 0600, makedev(1, 3)); }},
    };
    for (const Plantado &p : plantados) {
        const QByteArray nativo = QFile::encodeName(ruta);
        if (p.hacer(nativo) != 0) {
            EXPECT_STREQ(p.nombre, "dispositivo");   // only a device may be out of this user's reach
            continue;
        }
        alarm(30);   // a wait on the pipe ends the test here
        for (const auto &usar : std::vector<std::function<void()>>{
                 [&] { dorvzel2::leerArchivoPrograma(ruta, dorvzel2::ClaseArchivo::Ajustes); },
                 [&] { escribirArchivoPrograma(ruta, "nuevo"); },
                 [&] { agregarArchivoPrograma(ruta, "linea\r\n"); }}) {
            QString mensaje;
            try {
                usar();
            } catch (const vb::VbError &e) {
                mensaje = e.description();
            }
            EXPECT_TRUE(mensaje.contains(ruta)) << p.nombre << ": " << mensaje.toStdString();
        }
        alarm(0);
        EXPECT_EQ(dorvzel2::rechazoDeLectura(ruta).isEmpty(), false) << p.nombre;
        // Nothing was written beside it: no work file is left.
        EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size(), 1)
            << p.nombre;
        if (::rmdir(nativo.constData()) != 0)
            ::unlink(nativo.constData());
    }
}

// A file far beyond what its kind holds is refused before a byte of it is kept, with a
// message naming it: a sparse file of gigabytes planted where a settings file goes never
// fills the memory. A file at its class's ceiling is still read whole; one that is there
// and cannot be read is refused by name, never taken for an absent one.
TEST(ArchivoPrograma, AFileBeyondItsClassOrOneThatCannotBeReadIsRefusedByName)
{
    using dorvzel2::ClaseArchivo;
    testsupport::TempFolder carpeta;
    const QString ruta = carpeta.file(QStringLiteral("consultas.vml"));
    // The number and text of the refusal ("" and -1 when none), and the size read.
    struct Resultado {
        long numero = -1;
        QString mensaje;
        qsizetype leidos = -1;
    };
    const auto leer = [&](ClaseArchivo clase) {
        Resultado r;
        try {
            if (const std::optional<QByteArray> b = dorvzel2::leerArchivoPrograma(ruta, clase))
                r.leidos = b->size();
        } catch (const vb::VbError &e) {
            r.numero = e.number();
            r.mensaje = e.description();
        }
        return r;
    };
    const struct {
        ClaseArchivo clase;
        qint64 limite;
    } clases[] = {
        {ClaseArchivo::Ajustes, qint64(16) << 20},
        {ClaseArchivo::Definiciones, qint64(64) << 20},
        {ClaseArchivo::Apariencia, qint64(64) << 20},
    };
    for (const auto &c : clases) {
        EXPECT_EQ(dorvzel2::limiteDeLectura(c.clase), c.limite);
        for (const qint64 tamano : {c.limite, c.limite + 1, qint64(3) << 30}) {
            ASSERT_TRUE(testsupport::archivoDisperso(ruta, tamano));
            alarm(60);   // a read of the whole file would end the test here
            const Resultado r = leer(c.clase);
            alarm(0);
            const std::string caso = std::to_string(int(c.clase)) + " " + std::to_string(tamano);
            if (tamano == c.limite) {
                EXPECT_EQ(r.leidos, tamano) << caso << ": " << r.mensaje.toStdString();
                continue;
            }
            EXPECT_EQ(r.numero, 75) << caso;
            EXPECT_TRUE(r.mensaje.contains(ruta)) << caso << ": " << r.mensaje.toStdString();
            EXPECT_TRUE(r.mensaje.contains(QString::number(tamano))) << caso << ": " << r.mensaje.toStdString();
            EXPECT_TRUE(r.mensaje.contains(QString::number(c.limite))) << caso << ": " << r.mensaje.toStdString();
            EXPECT_EQ(QFileInfo(ruta).size(), tamano) << caso;
        }
    }
    // There and not readable: refused (70), not read as absent; absent: nothing.
    testsupport::writeBytes(ruta, "registro");
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0), 0);
    Resultado r;
    {
        const testsupport::SinAccesoDeSuperusuario sinAcceso;
        ASSERT_FALSE(QFile(ruta).open(QIODevice::ReadOnly)) << "the file is still readable";
        r = leer(ClaseArchivo::Definiciones);
    }
    EXPECT_EQ(r.numero, 70);
    EXPECT_TRUE(r.mensaje.contains(ruta)) << r.mensaje.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0644), 0);
    EXPECT_EQ(leer(ClaseArchivo::Definiciones).leidos, 8);
    ASSERT_TRUE(QFile::remove(ruta));
    const Resultado ausente = leer(ClaseArchivo::Definiciones);
    EXPECT_EQ(ausente.numero, -1);
    EXPECT_EQ(ausente.leidos, -1);
}

// A path that names a database file a connection of the program has open, or one of
// its side files (by its name, another name of the same place, or another link to the
// same file), is refused by every reader and writer of program files, naming it: the
// descriptor's closing would drop the connection's locks, mid-transaction, and a file
// put there would replace the database or be read by its engine as its own.
TEST(ArchivoPrograma, ADatabaseFileTheProgramHasOpenOrItsSideFilesAreNeverOpened)
{
    for (const char *diario : {"DELETE", "WAL"}) {
        SCOPED_TRACE(diario);
        testsupport::TempFolder carpeta;
        const QString base = carpeta.file(QStringLiteral("base.db"));
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(base).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, QStringLiteral("PRAGMA journal_mode = %1; CREATE TABLE T (A int);")
                                       .arg(QLatin1String(diario)).toUtf8().constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        ado::ConnectionPtr cn = ado::Connection::create();
        cn->Open(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(base));
        cn->Execute(QStringLiteral("SELECT COUNT(*) FROM T"));
        cn->BeginTrans();
        cn->Execute(QStringLiteral("INSERT INTO T VALUES (1)"));
        ASSERT_TRUE(QFile::link(base, carpeta.file(QStringLiteral("enlace.db"))));
        ASSERT_EQ(::link(QFile::encodeName(base).constData(), QFile::encodeName(carpeta.file(QStringLiteral("VMERR.LOG"))).constData()), 0);
        QDir().mkdir(carpeta.file(QStringLiteral("sub")));
        const QStringList rutas = {base, carpeta.file(QStringLiteral("sub/../base.db")), carpeta.file(QStringLiteral("enlace.db")),
                                   carpeta.file(QStringLiteral("VMERR.LOG")), base + QStringLiteral("-journal"),
                                   base + QStringLiteral("-wal"), base + QStringLiteral("-shm")};
        for (const QString &ruta : rutas) {
            SCOPED_TRACE(ruta.toStdString());
            const bool existia = QFileInfo::exists(ruta);
            const auto nombrada = [&](const QString &m) { return m.contains(ruta) && m.contains(base); };
            EXPECT_TRUE(nombrada(rechazo([&] { dorvzel2::leerArchivoPrograma(ruta, dorvzel2::ClaseArchivo::Ajustes); })));
            EXPECT_TRUE(nombrada(rechazo([&] { agregarArchivoPrograma(ruta, "linea\r\n"); })));
            EXPECT_TRUE(nombrada(rechazo([&] { escribirArchivoPrograma(ruta, "contenido"); })));
            EXPECT_TRUE(nombrada(dorvzel2::rechazoDeLectura(ruta)));
            EXPECT_TRUE(nombrada(dorvzel2::rechazoDeEscritura(ruta)));
            EXPECT_EQ(QFileInfo::exists(ruta), existia);
            // The connection still holds its lock: another process may not write.
            QString mensaje;
            EXPECT_EQ(testsupport::escribirDesdeOtroProceso(base, QStringLiteral("INSERT INTO T VALUES (2)"), &mensaje), 5)
                << mensaje.toStdString();
        }
        cn->CommitTrans();
        cn->Close();
        // Once the program let go of the file, it is a file like any other.
        EXPECT_TRUE(dorvzel2::rechazoDeEscritura(carpeta.file(QStringLiteral("VMERR.LOG"))).isEmpty());
        EXPECT_NO_THROW(agregarArchivoPrograma(carpeta.file(QStringLiteral("otro.log")), "linea\r\n"));
    }
}

// A rewrite reads its file under the file's lock, the lock file beside it made by the
// first writer and left there; a file refused as it stands makes no lock file. A link
// planted as the lock file is refused naming it (its target untouched), and a pipe
// there is refused without a wait.
TEST(ArchivoPrograma, ARewriteReadsUnderTheFilesLockNeverThroughALink)
{
    testsupport::TempFolder carpeta, otra;
    const QString ruta = carpeta.file(QStringLiteral("BASES.TXT"));
    const QString cerrojo = dorvzel2::archivoDeCerrojo(ruta);
    EXPECT_EQ(cerrojo, carpeta.file(QStringLiteral(".BASES.TXT.lock")));
    const mode_t mascara = ::umask(022);
    const auto restaurar = qScopeGuard([&] { ::umask(mascara); });
    {
        const dorvzel2::LecturaParaReescribir l = dorvzel2::leerParaReescribir(ruta, dorvzel2::ClaseArchivo::Ajustes);
        EXPECT_FALSE(l.bytes);
        EXPECT_TRUE(QFileInfo(cerrojo).isFile());
    }
    testsupport::writeBytes(ruta, "uno\r\n");
    // The lock file takes the file's rights to read and write, whatever the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0664), 0);
    EXPECT_EQ(modo(cerrojo), mode_t(0644));
    EXPECT_EQ(dorvzel2::leerParaReescribir(ruta, dorvzel2::ClaseArchivo::Ajustes).bytes, QByteArray("uno\r\n"));
    EXPECT_TRUE(QFileInfo(cerrojo).isFile());
    EXPECT_EQ(modo(cerrojo), mode_t(0664));

    // Refused as it stands: nothing is made beside it.
    const QString carpetaEnSuLugar = carpeta.file(QStringLiteral("vq318kt.ini"));
    ASSERT_TRUE(QDir().mkdir(carpetaEnSuLugar));
    EXPECT_TRUE(rechazo([&] { dorvzel2::leerParaReescribir(carpetaEnSuLugar, dorvzel2::ClaseArchivo::Ajustes); })
                    .contains(carpetaEnSuLugar));
    EXPECT_FALSE(QFileInfo::exists(dorvzel2::archivoDeCerrojo(carpetaEnSuLugar)));

    const QString objetivo = otra.file(QStringLiteral("ajeno.txt"));
    testsupport::writeBytes(objetivo, "ajeno");
    ASSERT_TRUE(QFile::remove(cerrojo));
    ASSERT_TRUE(QFile::link(objetivo, cerrojo));
    const QString mensaje = rechazo([&] { dorvzel2::leerParaReescribir(ruta, dorvzel2::ClaseArchivo::Ajustes); });
    EXPECT_TRUE(mensaje.contains(cerrojo)) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains(QStringLiteral("enlace"))) << mensaje.toStdString();
    EXPECT_EQ(testsupport::readBytes(objetivo), QByteArray("ajeno"));
    ASSERT_TRUE(QFile::remove(cerrojo));
    ASSERT_EQ(::mkfifo(QFile::encodeName(cerrojo).constData(), 0600), 0);
    alarm(30);   // a wait on the pipe ends the test here
    EXPECT_TRUE(rechazo([&] { dorvzel2::leerParaReescribir(ruta, dorvzel2::ClaseArchivo::Ajustes); }).contains(cerrojo));
    alarm(0);
    EXPECT_EQ(testsupport::readBytes(ruta), QByteArray("uno\r\n"));
}

namespace {

using testsupport::identidad;
using testsupport::Identidad;

// The umask for a block of a test.
class ConMascara {
public:
    explicit ConMascara(mode_t m) : antes_(::umask(m)) {}
    ~ConMascara() { ::umask(antes_); }
    ConMascara(const ConMascara &) = delete;
    ConMascara &operator=(const ConMascara &) = delete;

private:
    mode_t antes_;
};

// Scripted boxes whose answer to a box offering to try again is decided by the test.
class CajasConReintento : public ui::ScriptedUi {
public:
    std::function<int(const QString &)> alReintentar;
    int MsgBox(const QString &prompt, int buttons, const QString &title) override
    {
        const int r = ScriptedUi::MsgBox(prompt, buttons, title);
        return (buttons & 7) == ui::vbRetryCancel && alReintentar ? alReintentar(prompt) : r;
    }
};

} // namespace

// A file this user may not write in place (read-only to everyone, or another user's)
// is not replaced through a new file either: the save is refused naming the file, and
// its bytes, owner, group and mode stay as they were.
TEST(ArchivoPrograma, AFileThatMayNotBeWrittenInPlaceIsRefusedAndLeftAsItWas)
{
    testsupport::TempFolder carpeta;
    for (const char *nombre : {"CONSULTASLEN.VML", "vq318kt.ini", "pcc.xls"}) {
        SCOPED_TRACE(nombre);
        const QString ruta = carpeta.file(QString::fromLatin1(nombre));
        testsupport::writeBytes(ruta, "como estaba");
        ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0444), 0);
        const Identidad antes = identidad(ruta);
        long numero = 0;
        QString mensaje;
        {
            const testsupport::SinAccesoDeSuperusuario sinAcceso;
            try {
                escribirArchivoPrograma(ruta, "nuevo");
            } catch (const vb::VbError &e) {
                numero = e.number();
                mensaje = e.description();
            }
        }
        EXPECT_EQ(numero, 70);   // without the right to write it
        EXPECT_TRUE(mensaje.contains(ruta)) << mensaje.toStdString();
        EXPECT_EQ(testsupport::readBytes(ruta), QByteArray("como estaba"));
        EXPECT_EQ(identidad(ruta), antes);
    }
    // Nothing was left beside them.
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
}

// The superuser saving a clerk's file keeps its owner and group as well as its mode
// (another user's save, which cannot give a new file away, is in the tests of the
// shared folder).
TEST(ArchivoPrograma, ASaveKeepsTheOwnerAndGroupOfTheFileItReplaces)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs the superuser";
    testsupport::TempFolder carpeta;
    const QString ruta = carpeta.file(QStringLiteral("BASES.TXT"));
    testsupport::writeBytes(ruta, "uno");
    ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), 2001, 3000), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0640), 0);
    escribirArchivoPrograma(ruta, "dos");
    EXPECT_EQ(testsupport::readBytes(ruta), QByteArray("dos"));
    EXPECT_EQ(identidad(ruta), (Identidad{2001, 3000, 0640}));
}

// Another process holds the file's lock (a read-only descriptor locks as well as any):
// the rewrite waits a bounded time, then one box names the file and offers to try
// again. Giving up fails the rewrite naming the file; trying again once the other
// process let go reads the file.
TEST(ArchivoPrograma, AWaitOnAnotherWritersLockIsBoundedAndEndsInABoxNamingTheFile)
{
    testsupport::TempFolder carpeta;
    const QString ruta = carpeta.file(QStringLiteral("CONSULTASLEN.VML"));
    testsupport::writeBytes(ruta, "\"A\",\"1|\"\r\n");
    CajasConReintento cajas;
    const ui::ScopedServices servicios(cajas);
    for (const bool reintentar : {false, true}) {
        SCOPED_TRACE(reintentar ? "try again" : "give up");
        testsupport::CerrojoAjeno ajeno(dorvzel2::archivoDeCerrojo(ruta));
        ASSERT_TRUE(ajeno.tomado());
        cajas.clearRecords();
        cajas.alReintentar = [&](const QString &) {
            if (!reintentar)
                return int(ui::vbCancel);
            ajeno.soltar();
            return int(ui::vbRetry);
        };
        QString mensaje;
        std::optional<QByteArray> leido;
        alarm(120);   // a wait without end ends the test here
        try {
            leido = dorvzel2::leerParaReescribir(ruta, dorvzel2::ClaseArchivo::Ajustes).bytes;
        } catch (const vb::VbError &e) {
            mensaje = e.description();
        }
        alarm(0);
        const auto cajasMostradas = cajas.recordsOf(ui::ScriptedUi::Kind::MsgBox);
        ASSERT_EQ(cajasMostradas.size(), 1);
        EXPECT_EQ(cajasMostradas[0].style & 7, int(ui::vbRetryCancel));
        EXPECT_TRUE(cajasMostradas[0].text.contains(ruta)) << cajasMostradas[0].text.toStdString();
        if (reintentar) {
            EXPECT_EQ(leido, QByteArray("\"A\",\"1|\"\r\n")) << mensaje.toStdString();
        } else {
            EXPECT_TRUE(mensaje.contains(ruta)) << mensaje.toStdString();
            EXPECT_FALSE(leido.has_value());
        }
    }
}

// A lock file and a log are shared by every writer of the folder: made under a narrow
// umask they still take read and write for each class of users that may write the
// folder (a group's clerks, everyone), and the folder's group.
TEST(ArchivoPrograma, ALockFileAndALogMadeUnderANarrowUmaskServeEveryWriterOfTheFolder)
{
    testsupport::TempFolder temp;
    for (const mode_t carpetaModo : {mode_t(0770), mode_t(0777), mode_t(0700)}) {
        SCOPED_TRACE(carpetaModo);
        const QString carpeta = temp.file(QStringLiteral("c%1").arg(carpetaModo, 0, 8));
        ASSERT_TRUE(QDir().mkdir(carpeta));
        ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), carpetaModo), 0);
        const mode_t esperado = 0600 | (carpetaModo & 0020 ? 0060 : 0) | (carpetaModo & 0002 ? 0006 : 0);
        const ConMascara mascara(077);
        const QString ruta = carpeta + QStringLiteral("/CONSULTASLEN.VML");
        { const dorvzel2::LecturaParaReescribir l = dorvzel2::leerParaReescribir(ruta, dorvzel2::ClaseArchivo::Ajustes); }
        EXPECT_EQ(identidad(dorvzel2::archivoDeCerrojo(ruta)).modo, esperado);
        agregarArchivoPrograma(carpeta + QStringLiteral("/VMELI.LOG"), "linea\r\n");
        EXPECT_EQ(identidad(carpeta + QStringLiteral("/VMELI.LOG")).modo, esperado);
    }
}

namespace {

// A work file of the program's at `carpeta` for the file `base`: `bytes` under the
// name a save gives its work file, which bears its inode number.
QString trabajoDelPrograma(const testsupport::TempFolder &carpeta, const QString &base, const char *sufijo,
                           const QByteArray &bytes)
{
    const QString provisional = carpeta.file(QStringLiteral("provisional"));
    testsupport::writeBytes(provisional, bytes);
    struct stat st {};
    ::stat(QFile::encodeName(provisional).constData(), &st);
    const QString ruta = carpeta.file(QStringLiteral(".%1.orbeliaoc-guardado-%2-%3")
                                          .arg(base)
                                          .arg(qulonglong(st.st_ino))
                                          .arg(QString::fromLatin1(sufijo)));
    QFile::rename(provisional, ruta);
    return ruta;
}

} // namespace

// A work file of the program's a killed writer left beside the file (its lock free:
// the writer is gone, its name bearing its own number) is removed by the next save of
// the file; another writer's work file still in use, a link or a pipe at such a name,
// a file at such a name whose number is not its own, another program's file of six
// letters beside, and the work files of other files are left as they stand, the
// link's target too.
TEST(ArchivoPrograma, ASaveRemovesTheWorkFilesOfWritersThatAreGone)
{
    testsupport::TempFolder carpeta, otra;
    const QString ruta = carpeta.file(QStringLiteral("CONSULTASLEN.VML"));
    testsupport::writeBytes(ruta, "\"A\",\"1|\"\r\n");
    const QString base = QStringLiteral("CONSULTASLEN.VML");
    const QString muerto = trabajoDelPrograma(carpeta, base, "Ab12Cd", "\"A\",\"1|\"\r\n\"B\"");
    const QString vivo = trabajoDelPrograma(carpeta, base, "Ef34Gh", "\"A\",\"2|\"\r\n");
    const QString deOtro = trabajoDelPrograma(carpeta, QStringLiteral("BASES.TXT"), "Qw12Er", "A,B");
    const QString enlace = carpeta.file(QStringLiteral(".CONSULTASLEN.VML.orbeliaoc-guardado-1-zz99zz"));
    const QString tuberia = carpeta.file(QStringLiteral(".CONSULTASLEN.VML.orbeliaoc-guardado-2-ff00ff"));
    const QString ajeno = carpeta.file(QStringLiteral(".CONSULTASLEN.VML.Ab12Cd"));
    const QString otroNumero = carpeta.file(QStringLiteral(".CONSULTASLEN.VML.orbeliaoc-guardado-3-Ab12Cd"));
    const QString objetivo = otra.file(QStringLiteral("ajeno.txt"));
    testsupport::writeBytes(objetivo, "ajeno");
    testsupport::writeBytes(ajeno, "otro programa");
    testsupport::writeBytes(otroNumero, "otro programa");
    ASSERT_TRUE(QFile::link(objetivo, enlace));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    testsupport::CerrojoAjeno enUso(vivo);
    ASSERT_TRUE(enUso.tomado());
    alarm(30);   // a wait on the pipe ends the test here
    escribirArchivoPrograma(ruta, "\"A\",\"3|\"\r\n");
    alarm(0);
    EXPECT_EQ(testsupport::readBytes(ruta), QByteArray("\"A\",\"3|\"\r\n"));
    EXPECT_FALSE(QFileInfo::exists(muerto));
    EXPECT_EQ(testsupport::readBytes(vivo), QByteArray("\"A\",\"2|\"\r\n"));
    EXPECT_TRUE(QFileInfo(enlace).isSymLink());
    EXPECT_EQ(testsupport::readBytes(objetivo), QByteArray("ajeno"));
    EXPECT_TRUE(QFileInfo::exists(tuberia));
    EXPECT_EQ(testsupport::readBytes(deOtro), QByteArray("A,B"));
    EXPECT_EQ(testsupport::readBytes(ajeno), QByteArray("otro programa"));
    EXPECT_EQ(testsupport::readBytes(otroNumero), QByteArray("otro programa"));
    // Nothing else: the file, the six names left, and no work file of this save.
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 7);
}

// A second name of another file (a hard link) planted as a file's lock or as a log is
// never written through: the lock's rights are never widened on it, no line goes into
// it; the refusal names the name, and the file it also names stays as it was.
TEST(ArchivoPrograma, AHardLinkAtALockOrALogNameIsRefused)
{
    testsupport::TempFolder carpeta, otra;
    const QString objetivo = otra.file(QStringLiteral("secreto.txt"));
    testsupport::writeBytes(objetivo, "secreto");
    ASSERT_EQ(::chmod(QFile::encodeName(objetivo).constData(), 0600), 0);
    const auto enlazar = [&](const QString &nombre) {
        QFile::remove(nombre);
        return ::link(QFile::encodeName(objetivo).constData(), QFile::encodeName(nombre).constData()) == 0;
    };
    const QString ruta = carpeta.file(QStringLiteral("BASES.TXT"));
    testsupport::writeBytes(ruta, "A,B\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0666), 0);
    const QString cerrojo = dorvzel2::archivoDeCerrojo(ruta);
    ASSERT_TRUE(enlazar(cerrojo));
    const QString mensaje = rechazo([&] { dorvzel2::leerParaReescribir(ruta, dorvzel2::ClaseArchivo::Ajustes); });
    EXPECT_TRUE(mensaje.contains(cerrojo)) << mensaje.toStdString();
    EXPECT_EQ(modo(objetivo), mode_t(0600));
    for (const char *log : {"VMELI.LOG", "VMERR.LOG"}) {
        SCOPED_TRACE(log);
        const QString ruta = carpeta.file(QString::fromLatin1(log));
        ASSERT_TRUE(enlazar(ruta));
        EXPECT_TRUE(rechazo([&] { agregarArchivoPrograma(ruta, "linea\r\n"); }).contains(ruta));
        dorvzel2::olvidarAvisosDeArchivos();
        EXPECT_TRUE(dorvzel2::agregarArchivoProgramaSinCaja(ruta, "linea\r\n").contains(ruta));
    }
    EXPECT_EQ(testsupport::readBytes(objetivo), QByteArray("secreto"));
    EXPECT_EQ(modo(objetivo), mode_t(0600));
}

// A file of the folder with a second name elsewhere (a hard link), saved by its own
// owner: refused naming the file before anything changes, so that both names keep one
// file and its bytes (a new file would leave the other name with the old bytes).
TEST(ArchivoPrograma, AFileWithOtherNamesIsRefusedBeforeAnythingChanges)
{
    testsupport::TempFolder carpeta, central;
    for (const char *nombre : {"consultas.vml", "vq318kt.ini", "CONSULTASLEN.VML"}) {
        SCOPED_TRACE(nombre);
        const QString ruta = carpeta.file(QString::fromLatin1(nombre));
        const QString otro = central.file(QString::fromLatin1(nombre));
        testsupport::writeBytes(otro, "como estaba");
        ASSERT_EQ(::link(QFile::encodeName(otro).constData(), QFile::encodeName(ruta).constData()), 0);
        const QString mensaje = rechazo([&] { escribirArchivoPrograma(ruta, "nuevo"); });
        EXPECT_TRUE(mensaje.contains(ruta) && mensaje.contains(QStringLiteral("enlace duro"))) << mensaje.toStdString();
        EXPECT_EQ(testsupport::readBytes(otro), QByteArray("como estaba"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(ruta).constData(), &st), 0);
        EXPECT_EQ(st.st_nlink, nlink_t(2));
    }
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
}

namespace {

// A POSIX access or default ACL as the kernel keeps it in its extended attribute: the
// owner `dueno`, a user 2003 and the group 3000 each given `extra`, the owning group
// `grupo`, everyone else `otros`.
QByteArray listaDeDerechos(unsigned dueno, unsigned extra, unsigned grupo, unsigned otros)
{
    QByteArray b;
    const auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b += char((v >> (8 * i)) & 0xFF);
    };
    const auto entrada = [&](quint16 etiqueta, quint16 permiso, quint32 id) {
        b += char(etiqueta & 0xFF);
        b += char(etiqueta >> 8);
        b += char(permiso & 0xFF);
        b += char(permiso >> 8);
        u32(id);
    };
    u32(2);
    entrada(0x01, quint16(dueno), 0xFFFFFFFF);   // the owner
    entrada(0x02, quint16(extra), 2003);         // a user
    entrada(0x04, quint16(grupo), 0xFFFFFFFF);   // the owning group
    entrada(0x08, quint16(extra), 3000);         // a group
    entrada(0x10, quint16(extra | grupo), 0xFFFFFFFF);   // the mask
    entrada(0x20, quint16(otros), 0xFFFFFFFF);   // everyone else
    return b;
}

std::optional<QByteArray> listaDe(const QString &ruta, const char *cual)
{
    QByteArray b(4096, '\0');
    const ssize_t n = ::getxattr(QFile::encodeName(ruta).constData(), cual, b.data(), size_t(b.size()));
    if (n < 0)
        return std::nullopt;
    b.truncate(n);
    return b;
}

} // namespace

// The list of rights an administrator gave a file beyond its mode (a user and a group
// that may read and write it) is kept by a save; a file without one does not take the
// list the folder hands down to new files.
TEST(ArchivoPrograma, ASaveKeepsTheFilesListOfRightsAndTakesNoOtherOne)
{
    testsupport::TempFolder carpeta;
    const QString ruta = carpeta.file(QStringLiteral("vq318kt.ini"));
    testsupport::writeBytes(ruta, "[S]\r\nK=0\r\n");
    const QByteArray lista = listaDeDerechos(6, 6, 4, 0);
    if (::setxattr(QFile::encodeName(ruta).constData(), "system.posix_acl_access", lista.constData(), size_t(lista.size()), 0)
        != 0)
        GTEST_SKIP() << "this file system keeps no lists of rights: " << std::strerror(errno);
    const mode_t antes = identidad(ruta).modo;
    escribirArchivoPrograma(ruta, "[S]\r\nK=1\r\n");
    EXPECT_EQ(testsupport::readBytes(ruta), QByteArray("[S]\r\nK=1\r\n"));
    EXPECT_EQ(listaDe(ruta, "system.posix_acl_access"), lista);
    EXPECT_EQ(identidad(ruta).modo, antes);

    // The folder hands a list down to new files; a file that had none keeps none.
    const QString otro = carpeta.file(QStringLiteral("BASES.TXT"));
    testsupport::writeBytes(otro, "A,B\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(otro).constData(), 0640), 0);
    const QByteArray heredada = listaDeDerechos(7, 7, 5, 5);
    ASSERT_EQ(::setxattr(QFile::encodeName(carpeta.path()).constData(), "system.posix_acl_default", heredada.constData(),
                         size_t(heredada.size()), 0),
              0)
        << std::strerror(errno);
    escribirArchivoPrograma(otro, "C,D\r\n");
    EXPECT_EQ(testsupport::readBytes(otro), QByteArray("C,D\r\n"));
    EXPECT_FALSE(listaDe(otro, "system.posix_acl_access").has_value());
    EXPECT_EQ(identidad(otro).modo, mode_t(0640));
}

// A folder that hands a list of rights down to its new files (everyone else nothing,
// the office's user and group read and write): a data file, a lock file and a log made
// there keep what the list gives, whatever the umask, and take no rights beside it,
// even in a folder everyone may write.
TEST(ArchivoPrograma, ANewFileInAFolderThatHandsDownAListOfRightsKeepsWhatTheListGives)
{
    testsupport::TempFolder carpeta;
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta.path()).constData(), 0777), 0);
    const QByteArray heredada = listaDeDerechos(7, 6, 6, 0);
    if (::setxattr(QFile::encodeName(carpeta.path()).constData(), "system.posix_acl_default", heredada.constData(),
                   size_t(heredada.size()), 0)
        != 0)
        GTEST_SKIP() << "this file system keeps no lists of rights: " << std::strerror(errno);
    const ConMascara mascara(022);
    const QString datos = carpeta.file(QStringLiteral("vq318kt.ini"));
    escribirArchivoPrograma(datos, "[S]\r\nK=1\r\n");
    const QString log = carpeta.file(QStringLiteral("VMELI.LOG"));
    agregarArchivoPrograma(log, "linea\r\n");
    const QString ajustes = carpeta.file(QStringLiteral("CONSULTASLEN.VML"));
    { const dorvzel2::LecturaParaReescribir l = dorvzel2::leerParaReescribir(ajustes, dorvzel2::ClaseArchivo::Ajustes); }
    for (const QString &hecho : {datos, log, dorvzel2::archivoDeCerrojo(ajustes)}) {
        SCOPED_TRACE(hecho.toStdString());
        EXPECT_EQ(modo(hecho), mode_t(0660));
        EXPECT_TRUE(listaDe(hecho, "system.posix_acl_access").has_value());
    }
}

// The program takes no step of a save from its environment: a fresh program whose
// environment names each step in ORB_GUARDADO_MUERE_EN saves through all of them.
TEST(ArchivoPrograma, TheProgramTakesNoStepOfASaveFromItsEnvironment)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::TempFolder carpeta;
    const QString ruta = carpeta.file(QStringLiteral("pcc.xls"));
    EXPECT_EXIT(
        {
            for (const char *paso : {"hecho", "derechos", "mitad", "escrito", "nombrado", "renombrado"}) {
                ::setenv("ORB_GUARDADO_MUERE_EN", paso, 1);
                escribirArchivoPrograma(ruta, paso);
            }
            std::_Exit(testsupport::readBytes(ruta) == QByteArray("renombrado") ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
