// Setting the deletion password as an administrator does it: the program hashes the
// password with no display at hand, and the README's statements store the hash in
// the embedded database through the sqlite3 shell.
#include "eliminacion/eliminacion.h"
#include "demodb/demodb.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

struct Salida {
    int estado = -1;
    QString salida, errores;
};

Salida correr(const QString &programa, const QStringList &argumentos, const QByteArray &entrada,
              const QProcessEnvironment &entorno = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(programa, argumentos);
    Salida s;
    if (!p.waitForStarted(10000))
        return s;
    p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return s;
    }
    s.estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    s.salida = QString::fromUtf8(p.readAllStandardOutput());
    s.errores = QString::fromUtf8(p.readAllStandardError());
    return s;
}

// The README's part on the deletion password.
QString partePassword()
{
    QFile f(QStringLiteral(ORB_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString t = QString::fromUtf8(f.readAll());
    const qsizetype desde = t.indexOf(QLatin1String("--hash-clave"));
    return desde < 0 ? QString() : t.mid(desde, 3000);
}

} // namespace

TEST(HashClave, RunsWithoutADisplayAndTheReadmesStatementsStoreItInTheEmbeddedDatabase)
{
    // No display of any kind: the platform the program would pick cannot open.
    QProcessEnvironment sinPantalla = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        sinPantalla.remove(QLatin1String(v));
    const Salida hash = correr(QStringLiteral(ORBELIAELIM), {QStringLiteral("--hash-clave")},
                               QByteArray("Cl'ave | --x\n"), sinPantalla);
    ASSERT_EQ(hash.estado, 0) << hash.errores.toStdString();
    const QString valor = hash.salida.trimmed();
    ASSERT_TRUE(valor.startsWith(QLatin1String("sha256:"))) << valor.toStdString();
    EXPECT_TRUE(voucherpicker::ClaveEliminacionCoincide(QStringLiteral("Cl'ave | --x"), valor));
    EXPECT_FALSE(hash.errores.contains(QLatin1String("display"))) << hash.errores.toStdString();
    // Nothing read: a failure status and a message, still without a display.
    const Salida vacia = correr(QStringLiteral(ORBELIAELIM), {QStringLiteral("--hash-clave")}, QByteArray(), sinPantalla);
    EXPECT_EQ(vacia.estado, 1);
    EXPECT_TRUE(vacia.salida.isEmpty());
    // An argument after the switch (a password typed on the command line, where every user
    // can read it): a message and a failure status, still without a display, never an abort.
    for (const QStringList &args : {QStringList{QStringLiteral("--hash-clave"), QStringLiteral("x")},
                                    QStringList{QStringLiteral("--hash-clave"), QStringLiteral("x"), QStringLiteral("y")}}) {
        const Salida extra = correr(QStringLiteral(ORBELIAELIM), args, QByteArray("clave\n"), sinPantalla);
        EXPECT_EQ(extra.estado, 1) << args.join(' ').toStdString() << ": " << extra.errores.toStdString();
        EXPECT_TRUE(extra.salida.isEmpty()) << extra.salida.toStdString();
        EXPECT_TRUE(extra.errores.contains(QLatin1String("--hash-clave"))) << extra.errores.toStdString();
    }

    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "no sqlite3 shell";
    const QString parte = partePassword();
    const QRegularExpressionMatch sql =
        QRegularExpression(QStringLiteral("```sql\\n(.*?)```"), QRegularExpression::DotMatchesEverythingOption).match(parte);
    ASSERT_TRUE(sql.hasMatch());
    const QRegularExpressionMatch orden =
        QRegularExpression(QStringLiteral("sqlite3 -bail -cmd '\\.load ([^']+)' EMPRESA\\.db < clave\\.sql")).match(parte);
    ASSERT_TRUE(orden.hasMatch()) << "the README's command for the embedded database";
    const QString extension = QFileInfo(QStringLiteral(ORB_SQLITE_EXT)).absolutePath() + QLatin1Char('/')
                              + QFileInfo(orden.captured(1)).fileName();
    EXPECT_TRUE(QStringLiteral(ORB_SQLITE_EXT).endsWith(orden.captured(1) + QLatin1String(".so")));

    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("EMPRESA.db"));
    demodb::Options opciones;
    opciones.orders = 20;
    QString error;
    ASSERT_TRUE(demodb::create(base, opciones, &error)) << error.toStdString();
    QString texto = sql.captured(1);
    texto.replace(QLatin1String("'sha256:...'"), QLatin1Char('\'') + valor + QLatin1Char('\''));
    // Twice: the second time the DELETE takes the first row away.
    for (int vez = 0; vez < 2; ++vez) {
        const Salida r = correr(shell, {QStringLiteral("-bail"), QStringLiteral("-cmd"), QStringLiteral(".load ") + extension, base},
                                texto.toUtf8());
        ASSERT_EQ(r.estado, 0) << r.errores.toStdString();
    }
    // The plain shell cannot: the reason the README loads the extension.
    const Salida plano = correr(shell, {QStringLiteral("-bail"), base}, texto.toUtf8());
    EXPECT_NE(plano.estado, 0);
    EXPECT_TRUE(plano.errores.contains(QLatin1String("SQLSRV"))) << plano.errores.toStdString();

    sqlite3 *db = demodb::openDatabase(base, &error);
    ASSERT_NE(db, nullptr) << error.toStdString();
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT Grupo, Valor FROM TA_CONFIGURACION WHERE Clave = 'CLAVEELIMINACION'", -1, &st,
                                 nullptr),
              SQLITE_OK);
    QStringList filas;
    while (sqlite3_step(st) == SQLITE_ROW)
        filas << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) + QLatin1Char('|')
                     + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(filas, QStringList{QStringLiteral("DATOS|") + valor});
}
