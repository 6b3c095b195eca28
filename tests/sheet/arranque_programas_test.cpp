// The three programs started for real, each in a process of its own, with a pipe
// (FIFO), a folder or a link to a pipe planted where a file they open at start-up goes:
// in the program folder (settings, logins, the query file, the window icon, a skin's
// picture, the action bar's icons) and beside the database (the engine's side files,
// the statistics database). None hangs; one message names the file; the run ends with
// status 1 where it cannot go on and opens its window where the file only counts as
// absent; a sparse file of gigabytes there is refused the same way without being read.
// And the requests program started on databases that each lack one table or
// column its statements read: one message naming it, status 1.
#include "demodb/demodb.h"
#include "support/archivos_hostiles.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <memory>

namespace {

// How long the harness lets a start take before it counts it as hung.
constexpr int kLimiteMs = 60000;

enum class Plantado { Tuberia, Carpeta, EnlaceATuberia };

const char *nombre(Plantado p)
{
    switch (p) {
    case Plantado::Tuberia: return "tubería";
    case Plantado::Carpeta: return "carpeta";
    case Plantado::EnlaceATuberia: return "enlace a una tubería";
    }
    return "";
}

// Plants `que` at `ruta` (the pipe a link names lies in `ajena`).
bool plantar(Plantado que, const QString &ruta, const QString &ajena)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    const QByteArray nativo = QFile::encodeName(ruta);
    switch (que) {
    case Plantado::Tuberia: return ::mkfifo(nativo.constData(), 0644) == 0;
    case Plantado::Carpeta: return ::mkdir(nativo.constData(), 0755) == 0;
    case Plantado::EnlaceATuberia: {
        const QString tuberia = ajena + QStringLiteral("/tuberia-") + QFileInfo(ruta).fileName();
        return (::mkfifo(QFile::encodeName(tuberia).constData(), 0644) == 0 || QFileInfo(tuberia).exists())
               && QFile::link(tuberia, ruta);
    }
    }
    return false;
}

// One start of one program in a folder of its own with its own copy of the database.
struct Arranque {
    QString programa;
    QString carpeta;
    QString base;
    QString salida;
    int estado = -1;
    bool colgado = false;

    QStringList cajas() const
    {
        QStringList out;
        for (const QString &l : salida.split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("CAJA ")))
                out << l.mid(5);
        return out;
    }
    bool ventana() const { return salida.contains(QLatin1String("VENTANA\n")); }
};

// Runs every start, a few at a time; a start still running at the harness's limit is
// killed and counted as hung.
void correr(std::vector<Arranque> &arranques)
{
    constexpr size_t kALaVez = 6;
    struct EnCurso {
        Arranque *a;
        std::unique_ptr<QProcess> p;
    };
    std::deque<Arranque *> pendientes;
    for (Arranque &a : arranques)
        pendientes.push_back(&a);
    std::vector<EnCurso> enCurso;
    while (!pendientes.empty() || !enCurso.empty()) {
        while (enCurso.size() < kALaVez && !pendientes.empty()) {
            Arranque *a = pendientes.front();
            pendientes.pop_front();
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->setWorkingDirectory(a->carpeta);   // started from its folder, as a launcher starts it
            p->start(QStringLiteral(ARRANQUE_HIJO), {a->programa, a->base, a->carpeta});
            enCurso.push_back({a, std::move(p)});
        }
        EnCurso e = std::move(enCurso.front());
        enCurso.erase(enCurso.begin());
        if (!e.p->waitForFinished(kLimiteMs)) {
            e.a->colgado = true;
            e.p->kill();
            e.p->waitForFinished();
        }
        e.a->salida = QString::fromUtf8(e.p->readAll());
        e.a->estado = e.p->exitStatus() == QProcess::NormalExit ? e.p->exitCode() : -1;
    }
}

class ArranqueProgramasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        demodb::Options opciones;
        opciones.orders = 10;
        QString error;
        plantilla = raiz.file(QStringLiteral("plantilla.db"));
        ASSERT_TRUE(demodb::create(plantilla, opciones, &error)) << error.toStdString();
        // The deletion program says at start when no deletion password is configured.
        sqlite3 *db = demodb::openDatabase(plantilla, &error);
        ASSERT_NE(db, nullptr) << error.toStdString();
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio) "
                                   "VALUES ('DATOS', 'CLAVEELIMINACION', 'sha256:00', 0)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        estadisticas = raiz.file(QStringLiteral("VM_ESTADISTICAS.db"));
        ASSERT_TRUE(demodb::createStatistics(estadisticas, false, &error)) << error.toStdString();
        QDir(raiz.path()).mkdir(QStringLiteral("ajena"));
    }

    // A program folder of its own with a copy of the demo database (and of the
    // statistics database beside it).
    Arranque nuevo(const QString &programa)
    {
        Arranque a;
        a.programa = programa;
        a.carpeta = raiz.file(QStringLiteral("c%1").arg(++carpetas));
        QDir().mkpath(a.carpeta);
        a.base = a.carpeta + QStringLiteral("/DEMO.db");
        QFile::copy(plantilla, a.base);
        QFile::copy(estadisticas, a.carpeta + QStringLiteral("/VM_ESTADISTICAS.db"));
        return a;
    }

    QString ajena() const { return raiz.file(QStringLiteral("ajena")); }

    testsupport::TempFolder raiz;
    QString plantilla, estadisticas;
    int carpetas = 0;
};

const QStringList kProgramas = {QStringLiteral("orbeliaoc"), QStringLiteral("orbeliaelim"), QStringLiteral("orbeliasol")};

} // namespace

TEST_F(ArranqueProgramasTest, EveryProgramStartsWithoutAMessage)
{
    std::vector<Arranque> arranques;
    for (const QString &p : kProgramas)
        arranques.push_back(nuevo(p));
    correr(arranques);
    for (const Arranque &a : arranques) {
        EXPECT_FALSE(a.colgado) << a.programa.toStdString();
        EXPECT_EQ(a.estado, 0) << a.programa.toStdString() << ": " << a.salida.toStdString();
        EXPECT_TRUE(a.ventana()) << a.programa.toStdString() << ": " << a.salida.toStdString();
        EXPECT_TRUE(a.cajas().isEmpty()) << a.programa.toStdString() << ": " << a.salida.toStdString();
    }
}

TEST_F(ArranqueProgramasTest, AFileThatIsNotARegularOneNeverHangsAStartAndIsNamedOnce)
{
    struct Archivo {
        const char *ruta;          // in the program folder
        bool sigue;                // the run goes on without it (its window opens)
        QStringList programas;     // empty: every program
        const char *hoja = nullptr;   // a skin to write first, naming the planted picture
    };
    // The sheet alone dresses its window with the icon file and its bar with icon files.
    const QStringList soloPlanilla = {QStringLiteral("orbeliaoc")};
    const Archivo archivos[] = {
        {"vq318kt.ini", true, {}},
        {"orbeliaoc.ini", true, {}},
        {"dblogins.ini", true, {}},
        {"consultas.vml", false, {}},
        {"valmora.ico", true, soloPlanilla},
        {"img_menu/CERRAR.png", true, soloPlanilla},
        {"fondo.png", true, {}, "QWidget { background-image: url(fondo.png); }"},
        // Beside the database: the database, its engine's side files, the statistics database.
        {"DEMO.db", false, {}},
        {"DEMO.db-journal", false, {}},
        {"DEMO.db-wal", false, {}},
        {"DEMO.db-shm", false, {}},
        {"VM_ESTADISTICAS.db", false, {}},
        {"VM_ESTADISTICAS.db-journal", false, {}},
    };
    std::vector<Arranque> arranques;
    struct Esperado {
        QString ruta;
        bool sigue;
        Plantado que;
    };
    std::vector<Esperado> esperados;
    for (const Archivo &f : archivos) {
        for (const QString &programa : kProgramas) {
            if (!f.programas.isEmpty() && !f.programas.contains(programa))
                continue;
            for (const Plantado que : {Plantado::Tuberia, Plantado::Carpeta, Plantado::EnlaceATuberia}) {
                Arranque a = nuevo(programa);
                const QString ruta = a.carpeta + QLatin1Char('/') + QString::fromLatin1(f.ruta);
                QFile::remove(ruta);
                ASSERT_TRUE(QDir().mkpath(a.carpeta + QStringLiteral("/Styles/iTunes")));
                if (f.hoja)
                    testsupport::writeBytes(a.carpeta + QStringLiteral("/Styles/iTunes/Normalitunes.qss"), f.hoja);
                ASSERT_TRUE(plantar(que, ruta, ajena())) << f.ruta << " " << nombre(que);
                arranques.push_back(a);
                esperados.push_back({ruta, f.sigue, que});
            }
        }
    }
    correr(arranques);
    for (size_t i = 0; i < arranques.size(); ++i) {
        const Arranque &a = arranques[i];
        const Esperado &e = esperados[i];
        const std::string caso = a.programa.toStdString() + " " + e.ruta.toStdString() + " (" + nombre(e.que) + ")";
        EXPECT_FALSE(a.colgado) << caso;
        const QStringList cajas = a.cajas();
        EXPECT_EQ(cajas.size(), 1) << caso << ": " << a.salida.toStdString();
        EXPECT_TRUE(!cajas.isEmpty() && cajas[0].contains(e.ruta)) << caso << ": " << a.salida.toStdString();
        if (e.sigue) {
            EXPECT_EQ(a.estado, 0) << caso << ": " << a.salida.toStdString();
            EXPECT_TRUE(a.ventana()) << caso << ": " << a.salida.toStdString();
        } else {
            EXPECT_EQ(a.estado, 1) << caso << ": " << a.salida.toStdString();
            EXPECT_FALSE(a.ventana()) << caso;
        }
    }
}

// A sparse file of gigabytes (no room taken on the disk) where a file the programs read
// whole at start-up goes: each program refuses it at once with one message naming it and
// never reads it; the run ends with status 1 where it cannot go on without the file (the
// query definitions) and opens its window where the file counts as absent.
TEST_F(ArranqueProgramasTest, AFileFarBeyondWhatItsKindHoldsIsRefusedAtOnceAndNamedOnce)
{
    struct Archivo {
        const char *ruta;          // in the program folder
        bool sigue;                // the run goes on without it (its window opens)
        QStringList programas;     // empty: every program
    };
    const QStringList soloPlanilla = {QStringLiteral("orbeliaoc")};
    const Archivo archivos[] = {
        {"vq318kt.ini", true, {}},
        {"orbeliaoc.ini", true, {}},
        {"dblogins.ini", true, {}},
        {"consultas.vml", false, {}},
        {"Styles/iTunes/Normalitunes.qss", true, {}},
        {"fondo.png", true, {}},
        {"valmora.ico", true, soloPlanilla},
        {"img_menu/CERRAR.png", true, soloPlanilla},
    };
    constexpr qint64 kEnorme = qint64(3) << 30;
    std::vector<Arranque> arranques;
    std::vector<const Archivo *> de;
    for (const Archivo &f : archivos) {
        for (const QString &programa : kProgramas) {
            if (!f.programas.isEmpty() && !f.programas.contains(programa))
                continue;
            Arranque a = nuevo(programa);
            ASSERT_TRUE(QDir().mkpath(a.carpeta + QStringLiteral("/Styles/iTunes")));
            ASSERT_TRUE(QDir().mkpath(a.carpeta + QStringLiteral("/img_menu")));
            // The skin names a picture of the program folder.
            const QString hoja = a.carpeta + QStringLiteral("/Styles/iTunes/Normalitunes.qss");
            testsupport::writeBytes(hoja, "QWidget { background-image: url(fondo.png); }");
            const QString ruta = a.carpeta + QLatin1Char('/') + QString::fromLatin1(f.ruta);
            QFile::remove(ruta);
            // Owner-only: the logins file is refused for its size, not for being readable by others.
            ASSERT_TRUE(testsupport::archivoDisperso(ruta, kEnorme, 0600)) << f.ruta;
            arranques.push_back(a);
            de.push_back(&f);
        }
    }
    correr(arranques);
    for (size_t i = 0; i < arranques.size(); ++i) {
        const Arranque &a = arranques[i];
        const Archivo &f = *de[i];
        const QString ruta = a.carpeta + QLatin1Char('/') + QString::fromLatin1(f.ruta);
        const std::string caso = a.programa.toStdString() + " " + f.ruta;
        EXPECT_FALSE(a.colgado) << caso;
        const QStringList cajas = a.cajas();
        EXPECT_EQ(cajas.size(), 1) << caso << ": " << a.salida.toStdString();
        EXPECT_TRUE(!cajas.isEmpty() && cajas[0].contains(ruta) && cajas[0].contains(QString::number(kEnorme)))
            << caso << ": " << a.salida.toStdString();
        if (f.sigue) {
            EXPECT_EQ(a.estado, 0) << caso << ": " << a.salida.toStdString();
            EXPECT_TRUE(a.ventana()) << caso << ": " << a.salida.toStdString();
        } else {
            EXPECT_EQ(a.estado, 1) << caso << ": " << a.salida.toStdString();
            EXPECT_FALSE(a.ventana()) << caso;
        }
        EXPECT_EQ(QFileInfo(ruta).size(), kEnorme) << caso;
    }
}

TEST_F(ArranqueProgramasTest, TheRequestsProgramOnADatabaseWithoutATableOrColumnItReadsEndsWithOneMessage)
{
    struct Caso {
        const char *sql;
        const char *nombrado;
    };
    const Caso casos[] = {
        {"DROP TABLE VT_PROVEEDORES", "VT_PROVEEDORES"},
        {"DROP TABLE V_MA_POSIC", "V_MA_POSIC"},
        {"DROP TABLE SolicitudCpraDet", "SolicitudCpraDet"},
        {"ALTER TABLE SolicitudCpra DROP COLUMN ProveedorSug", "ProveedorSug"},
        {"ALTER TABLE V_MA_POSIC DROP COLUMN Capacidad", "Capacidad"},
        {"ALTER TABLE V_TA_CPTE DROP COLUMN X_ULTIMO_NRO", "X_ULTIMO_NRO"},
        {"ALTER TABLE C_MV_CPTEINSUMOS RENAME COLUMN CANTIDAD TO CANT", "CANTIDAD"},
        {"DROP TABLE V_MV_CPTEACCIONES", "V_MV_CPTEACCIONES"},
    };
    std::vector<Arranque> arranques;
    for (const Caso &c : casos) {
        Arranque a = nuevo(QStringLiteral("orbeliasol"));
        QString error;
        sqlite3 *db = demodb::openDatabase(a.base, &error);
        ASSERT_NE(db, nullptr) << error.toStdString();
        char *mensaje = nullptr;
        const int rc = sqlite3_exec(db, c.sql, nullptr, nullptr, &mensaje);
        const std::string texto = mensaje ? mensaje : "";
        sqlite3_free(mensaje);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << c.sql << ": " << texto;
        arranques.push_back(a);
    }
    correr(arranques);
    for (size_t i = 0; i < arranques.size(); ++i) {
        const Arranque &a = arranques[i];
        EXPECT_FALSE(a.colgado) << casos[i].sql;
        EXPECT_EQ(a.estado, 1) << casos[i].sql << ": " << a.salida.toStdString();
        EXPECT_FALSE(a.ventana()) << casos[i].sql;
        const QStringList cajas = a.cajas();
        EXPECT_EQ(cajas.size(), 1) << casos[i].sql << ": " << a.salida.toStdString();
        EXPECT_TRUE(!cajas.isEmpty() && cajas[0].contains(QLatin1String(casos[i].nombrado), Qt::CaseInsensitive))
            << casos[i].sql << ": " << a.salida.toStdString();
    }
}
