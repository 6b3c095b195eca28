// A pipe, a folder or a link planted where the embedded database or one of its engine's
// side files goes (-journal, -wal, -shm): the connection is refused before the engine
// opens anything, with an error naming the file, on either engine; it never waits.
#include "platform/ado/ado_fixture.h"
#include "platform/ado/registro_odbc.h"
#include "support/procesos_base.h"

#include <QDir>
#include <QElapsedTimer>
#include <sys/stat.h>
#include <unistd.h>

using namespace adotest;

namespace {
const auto *const kOdbc = ::testing::AddGlobalTestEnvironment(new RegistroOdbc);
} // namespace

class ArchivosBaseTest : public AdoTest, public ::testing::WithParamInterface<Motor> {};

TEST_P(ArchivosBaseTest, ASideFileThatIsNotTheEnginesOwnRegularFileRefusesTheOpen)
{
    const QString base = temp.file(QStringLiteral("base.db"));
    sqliteExec(base, "CREATE TABLE T (A int); INSERT INTO T VALUES (1);");
    QDir().mkdir(temp.file(QStringLiteral("ajena")));
    const QString tuberiaAjena = temp.file(QStringLiteral("ajena/tuberia"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberiaAjena).constData(), 0644), 0);
    enum Que { Tuberia, Carpeta, Enlace };
    for (const char *sufijo : {"", "-journal", "-wal", "-shm"}) {
        for (const Que que : {Tuberia, Carpeta, Enlace}) {
            const QString ruta = base + QLatin1String(sufijo);
            const QString copia = temp.file(QStringLiteral("copia.db"));
            if (*sufijo) {   // the database stays a regular file
                const QByteArray nativo = QFile::encodeName(ruta);
                if (que == Tuberia) { ASSERT_EQ(::mkfifo(nativo.constData(), 0644), 0); }
                if (que == Carpeta) { ASSERT_EQ(::mkdir(nativo.constData(), 0755), 0); }
                if (que == Enlace) { ASSERT_TRUE(QFile::link(tuberiaAjena, ruta)); }
            } else {         // the database itself: set aside, the thing planted in its place
                ASSERT_TRUE(QFile::rename(base, copia));
                const QByteArray nativo = QFile::encodeName(base);
                if (que == Tuberia) { ASSERT_EQ(::mkfifo(nativo.constData(), 0644), 0); }
                if (que == Carpeta) { ASSERT_EQ(::mkdir(nativo.constData(), 0755), 0); }
                if (que == Enlace) { ASSERT_TRUE(QFile::link(tuberiaAjena, base)); }
            }
            ado::ConnectionPtr c = ado::Connection::create();
            alarm(30);   // an open that waits on the pipe ends the test here
            const vb::ErrObject e = failure([&] { c->Open(connectionStringFor(base, GetParam())); });
            alarm(0);
            EXPECT_NE(c->State(), ado::adStateOpen) << sufijo << " " << que;
            ASSERT_FALSE(c->errors().isEmpty()) << sufijo << " " << que;
            EXPECT_EQ(c->errors().Item(0).NativeError, ado::nativeRefusedFile) << sufijo << " " << que;
            EXPECT_TRUE(c->errors().Item(0).Description.contains(ruta)) << c->errors().Item(0).Description.toStdString();
            (void)e;
            if (::rmdir(QFile::encodeName(ruta).constData()) != 0)
                ::unlink(QFile::encodeName(ruta).constData());
            if (!*sufijo) {
                ASSERT_TRUE(QFile::rename(copia, base));
            }
        }
    }
    // A side file of another user (one who could have planted a journal to be rolled back
    // into the database): refused too. Only a user who may give a file away can plant it.
    if (::geteuid() == 0) {
        const QString diario = base + QStringLiteral("-journal");
        testsupport::writeBytes(diario, QByteArray());
        ASSERT_EQ(::chown(QFile::encodeName(diario).constData(), 65534, 65534), 0);
        ado::ConnectionPtr c = ado::Connection::create();
        failure([&] { c->Open(connectionStringFor(base, GetParam())); });
        ASSERT_FALSE(c->errors().isEmpty());
        EXPECT_EQ(c->errors().Item(0).NativeError, ado::nativeRefusedFile);
        EXPECT_TRUE(c->errors().Item(0).Description.contains(diario)) << c->errors().Item(0).Description.toStdString();
        QFile::remove(diario);
    }
    // With the side files the engine's own, the database opens and reads.
    cn = ado::Connection::create();
    cn->Open(connectionStringFor(base, GetParam()));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toLong(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, ArchivosBaseTest, ::testing::Values(Motor::Embebido, Motor::Odbc), motorName);

namespace {

// The SQLSRV order the files of earlier releases were indexed by: case and accents
// folded alike, trailing blanks ignored.
int ordenAnterior(void *, int la, const void *a, int lb, const void *b)
{
    const auto plegado = [](const void *p, int n) {
        QString s = QString::fromUtf8(static_cast<const char *>(p), n).normalized(QString::NormalizationForm_D);
        s.removeIf([](QChar c) { return c.isMark(); });
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s.toCaseFolded();
    };
    return plegado(a, la).compare(plegado(b, lb));
}

// A file whose index over a SQLSRV column (named `indice`) was built under that order:
// each accented code before its plain one, as they were inserted.
void archivoIndexadoAntes(const QString &file, int versionDeUsuario, const char *indice = "IX_T")
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    sqlite3_create_collation(db, "SQLSRV", SQLITE_UTF8, nullptr, &ordenAnterior);
    QString sql = QStringLiteral("CREATE TABLE T (K varchar(10) COLLATE SQLSRV); CREATE INDEX \"%2\" ON T (K);"
                                 "PRAGMA user_version = %1;")
                      .arg(versionDeUsuario)
                      .arg(QString::fromUtf8(indice).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
    for (int i = 0; i < 200; ++i)
        sql += QStringLiteral("INSERT INTO T VALUES ('Á%1'); INSERT INTO T VALUES ('A%1');").arg(i, 3, 10, QLatin1Char('0'));
    char *msg = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(db);
}

} // namespace

// A file indexed under the collation's earlier order (accents folded) is indexed again
// at its first open: each code is found by its index, and the file says it was; a file
// whose user version some other program set keeps it.
TEST_F(AdoTest, AFileIndexedUnderTheEarlierOrderIsFoundWholeAfterItsFirstOpen)
{
    const QString base = temp.file(QStringLiteral("anterior.db"));
    archivoIndexadoAntes(base, 0);
    cn = ado::Connection::create();
    cn->Open(connectionStringFor(base));
    for (const char *codigo : {"A050", "Á050", "A199", "Á000", "a123 "}) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM T WHERE K = '%1'").arg(QString::fromUtf8(codigo));
        EXPECT_EQ(scalar(sql).toLong(), 1) << codigo;
    }
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toLong(), 0x43494153);

    const QString ajeno = temp.file(QStringLiteral("ajeno.db"));
    archivoIndexadoAntes(ajeno, 7);
    cn->Close();
    cn->Open(connectionStringFor(ajeno));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toLong(), 7);
}

// An index out of the collation's order in a file whose user version another program
// set is indexed again by its own name, whatever the name: one named as a collation is
// (REINDEX with a bare name takes a collation's name first).
TEST_F(AdoTest, AnIndexNamedAsACollationIsIndexedAgainByItsName)
{
    int n = 0;
    for (const char *indice : {"NOCASE", "SQLSRV", "binary", "Ix \"T\""}) {
        SCOPED_TRACE(indice);
        const QString ajeno = temp.file(QStringLiteral("ajeno-%1.db").arg(++n));
        archivoIndexadoAntes(ajeno, 7, indice);
        cn = ado::Connection::create();
        cn->Open(connectionStringFor(ajeno));
        for (const char *codigo : {"A050", "Á050", "A199", "Á000", "a123 "}) {
            const QString sql = QStringLiteral("SELECT COUNT(*) FROM T WHERE K = '%1'").arg(QString::fromUtf8(codigo));
            EXPECT_EQ(scalar(sql).toLong(), 1) << codigo;
        }
        cn->Close();
    }
}

namespace {

// What raw SQLite reads as the file's user version.
long versionDeUsuario(const QString &file)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    long v = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = long(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

enum class Via { Embebido, Driver, Fuente, OtroNombre };

std::string nombreVia(const ::testing::TestParamInfo<Via> &info)
{
    switch (info.param) {
    case Via::Embebido: return "Embebido";
    case Via::Driver: return "Driver";
    case Via::Fuente: return "Fuente";
    case Via::OtroNombre: return "OtroNombre";
    }
    return "";
}

const char *const kCodigos[] = {"A050", "Á050", "A199", "Á000", "a123 "};

} // namespace

// A file whose SQLSRV index is in the collation's earlier order, opened by each way
// to it: before any statement of the session it is indexed again (waiting for a
// reader of another process as a write waits) and every code is found once, or the
// open is refused with one message naming the file.
class OrdenAnteriorTest : public AdoTest, public ::testing::WithParamInterface<Via> {
protected:
    void SetUp() override
    {
        base = temp.file(QStringLiteral("anterior.db"));
        fuente = RegistroOdbc::fuente(QStringLiteral("SQLite3"), base);
    }

    QString cadena(const QString &file) const
    {
        switch (GetParam()) {
        case Via::Embebido: return connectionStringFor(file);
        case Via::Driver: return QStringLiteral("Driver=SQLite3;Database=%1;").arg(file);
        case Via::Fuente: return file == base ? QStringLiteral("DSN=%1;").arg(fuente) : QString();
        case Via::OtroNombre: return QStringLiteral("Driver=Motor;Database=%1;").arg(file);
        }
        return {};
    }

    void cadaCodigoUnaVez()
    {
        for (const char *codigo : kCodigos) {
            const QString sql = QStringLiteral("SELECT COUNT(*) FROM T WHERE K = '%1'").arg(QString::fromUtf8(codigo));
            EXPECT_EQ(scalar(sql).toLong(), 1) << codigo;
        }
    }

    QString base;
    QString fuente;
};

TEST_P(OrdenAnteriorTest, IsIndexedAgainBeforeAnyStatementWaitingForAReader)
{
    archivoIndexadoAntes(base, 0);
    {
        testsupport::LectorEnOtroProceso lector(base, 1500);
        ASSERT_TRUE(lector.leyendo());
        cn = ado::Connection::create();
        QElapsedTimer reloj;
        reloj.start();
        try {
            cn->Open(cadena(base));
        } catch (const vb::VbError &e) {
            FAIL() << e.description().toStdString();
        }
        EXPECT_GE(reloj.elapsed(), 1000) << "the open waits for the reader";
    }
    cadaCodigoUnaVez();
    long borradas = 0;
    cn->Execute(QStringLiteral("DELETE FROM T WHERE K = 'Á050'"), &borradas);
    EXPECT_EQ(borradas, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE K = 'A050'")).toLong(), 1);
    cn->Close();
    EXPECT_EQ(versionDeUsuario(base), 0x43494153);

    // A file whose user version another program set: its indexes are looked at, those
    // out of order indexed again, and the user version stays the other program's.
    if (GetParam() == Via::Fuente)
        return;   // the data source names the one file
    const QString ajeno = temp.file(QStringLiteral("ajeno.db"));
    archivoIndexadoAntes(ajeno, 7);
    cn->Open(cadena(ajeno));
    cadaCodigoUnaVez();
    cn->Close();
    EXPECT_EQ(versionDeUsuario(ajeno), 7);
}

TEST_P(OrdenAnteriorTest, AReaderLongerThanTheTimeOutRefusesTheOpenNamingTheFile)
{
    archivoIndexadoAntes(base, 0);
    {
        testsupport::LectorEnOtroProceso lector(base, 4000);
        ASSERT_TRUE(lector.leyendo());
        cn = ado::Connection::create();
        cn->setCommandTimeout(1);
        failure([&] { cn->Open(cadena(base)); });
        EXPECT_NE(cn->State(), ado::adStateOpen);
        ASSERT_EQ(cn->errors().Count(), 1);
        EXPECT_TRUE(cn->errors().Item(0).Description.contains(base)) << cn->errors().Item(0).Description.toStdString();
        EXPECT_EQ(versionDeUsuario(base), 0);
    }
    cn->Open(cadena(base));
    cadaCodigoUnaVez();
}

TEST_P(OrdenAnteriorTest, AReadOnlyFileInTheEarlierOrderIsRefusedOneInTheCollationsOrderOpens)
{
    archivoIndexadoAntes(base, 0);
    bool abrio = true;
    const QStringList leido = testsupport::conexionSoloLectura(
        base, cadena(base), {QStringLiteral("SELECT COUNT(*) FROM T WHERE K = 'A050'")}, &abrio);
    EXPECT_FALSE(abrio) << leido.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(leido.size(), 1) << leido.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(leido[0].contains(base)) << leido[0].toStdString();
    EXPECT_EQ(versionDeUsuario(base), 0);

    // The same file indexed in the collation's order, its user version 0 again (a file
    // some tool wrote): read-only, it opens and finds each code.
    ::chmod(QFile::encodeName(base).constData(), 0644);
    cn = ado::Connection::create();
    cn->Open(connectionStringFor(base));
    cn->Close();
    sqliteExec(base, "PRAGMA user_version = 0;");
    const QStringList bueno = testsupport::conexionSoloLectura(
        base, cadena(base),
        {QStringLiteral("SELECT COUNT(*) FROM T WHERE K = 'A050'"), QStringLiteral("SELECT COUNT(*) FROM T WHERE K = 'Á050'")},
        &abrio);
    EXPECT_TRUE(abrio) << bueno.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(bueno, (QStringList{"1", "1"}));
}

// What the README says of the user version: a writable file at user version 0 is
// stamped at its open by either engine, even one without an index over SQLSRV; a file
// whose user version another program set keeps it, by either engine, its indexes out
// of the collation's order built again.
TEST_F(AdoTest, AFileAtUserVersionZeroIsStampedByEitherEngineAndAnotherVersionIsKept)
{
    int n = 0;
    for (const Motor motor : {Motor::Embebido, Motor::Odbc}) {
        SCOPED_TRACE(motor == Motor::Odbc ? "Odbc" : "Embebido");
        const QString sinIndice = temp.file(QStringLiteral("sin-indice-%1.db").arg(++n));
        sqliteExec(sinIndice, "CREATE TABLE T (K varchar(10)); INSERT INTO T VALUES ('A');");
        ASSERT_EQ(versionDeUsuario(sinIndice), 0);
        cn = ado::Connection::create();
        cn->Open(connectionStringFor(sinIndice, motor));
        cn->Close();
        EXPECT_EQ(versionDeUsuario(sinIndice), 0x43494153);

        const QString ajeno = temp.file(QStringLiteral("ajeno-%1.db").arg(n));
        archivoIndexadoAntes(ajeno, 7);
        cn = ado::Connection::create();
        cn->Open(connectionStringFor(ajeno, motor));
        for (const char *codigo : kCodigos) {
            const QString sql = QStringLiteral("SELECT COUNT(*) FROM T WHERE K = '%1'").arg(QString::fromUtf8(codigo));
            EXPECT_EQ(scalar(sql).toLong(), 1) << codigo;
        }
        cn->Close();
        EXPECT_EQ(versionDeUsuario(ajeno), 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Vias, OrdenAnteriorTest,
                         ::testing::Values(Via::Embebido, Via::Driver, Via::Fuente, Via::OtroNombre), nombreVia);

// The connection opens the file again after it was replaced under it: the file put
// in its place is indexed again as at a first open, waiting for its reader.
TEST_F(AdoTest, AFileReplacedUnderTheConnectionIsIndexedAgainWhenOpenedAgain)
{
    const QString base = temp.file(QStringLiteral("base.db"));
    archivoIndexadoAntes(base, 0);
    cn = ado::Connection::create();
    cn->Open(connectionStringFor(base));
    const QString otro = temp.file(QStringLiteral("otro.db"));
    archivoIndexadoAntes(otro, 0);
    ASSERT_TRUE(QFile::remove(base));
    ASSERT_TRUE(QFile::rename(otro, base));
    failure([&] { cn->Execute(QStringLiteral("SELECT COUNT(*) FROM T")); });
    testsupport::LectorEnOtroProceso lector(base, 1500);
    ASSERT_TRUE(lector.leyendo());
    for (const char *codigo : kCodigos) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM T WHERE K = '%1'").arg(QString::fromUtf8(codigo));
        EXPECT_EQ(scalar(sql).toLong(), 1) << codigo;
    }
    EXPECT_EQ(versionDeUsuario(base), 0x43494153);
}
