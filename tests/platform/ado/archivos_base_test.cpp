// A pipe, a folder or a link planted where the embedded database or one of its engine's
// side files goes (-journal, -wal, -shm): the connection is refused before the engine
// opens anything, with an error naming the file, on either engine; it never waits.
#include "platform/ado/ado_fixture.h"

#include <QDir>
#include <sys/stat.h>
#include <unistd.h>

using namespace adotest;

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

// A file whose index over a SQLSRV column was built under that order: each accented
// code before its plain one, as they were inserted.
void archivoIndexadoAntes(const QString &file, int versionDeUsuario)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    sqlite3_create_collation(db, "SQLSRV", SQLITE_UTF8, nullptr, &ordenAnterior);
    QString sql = QStringLiteral("CREATE TABLE T (K varchar(10) COLLATE SQLSRV); CREATE INDEX IX_T ON T (K);"
                                 "PRAGMA user_version = %1;").arg(versionDeUsuario);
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
// whose user version some other program set is left as it is.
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
