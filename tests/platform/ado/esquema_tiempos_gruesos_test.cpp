// A kept connection on a database file whose file system keeps times by whole seconds
// (ext2 and ext3, ext4 with small inodes, FAT, network file systems that cache a file's
// attributes): another process's change of the schema made within the second of the
// file's last write leaves its times, and its size, as they were. The connection still
// answers as a fresh one.
#include "platform/ado/ado_fixture.h"
#include "support/procesos_base.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace adotest;

namespace {

// A file system of its own for a test: ext2 with 128-byte inodes, whose times have no
// fraction of a second, on a loop device (made by the superuser only).
class SistemaDeSegundos {
public:
    SistemaDeSegundos()
    {
        if (::geteuid() != 0) {
            motivo_ = "mounting a file system needs the superuser";
            return;
        }
        const QStringList donde = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
        QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.ext2"));
        if (mkfs.isEmpty())
            mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.ext2"), donde);
        QString mount = QStandardPaths::findExecutable(QStringLiteral("mount"));
        if (mount.isEmpty())
            mount = QStandardPaths::findExecutable(QStringLiteral("mount"), donde);
        if (mkfs.isEmpty() || mount.isEmpty()) {
            motivo_ = "mkfs.ext2 or mount is missing";
            return;
        }
        const QString imagen = temp_.file(QStringLiteral("segundos.img"));
        carpeta_ = temp_.file(QStringLiteral("montada"));
        QFile f(imagen);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(16 << 20) || !QDir().mkpath(carpeta_)) {
            motivo_ = "the image could not be made";
            return;
        }
        f.close();
        if (QProcess::execute(mkfs, {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-I"),
                                     QStringLiteral("128"), imagen})
            != 0) {
            motivo_ = "mkfs.ext2 failed";
            return;
        }
        if (QProcess::execute(mount, {QStringLiteral("-o"), QStringLiteral("loop"), imagen, carpeta_}) != 0) {
            motivo_ = "the image could not be mounted (no loop device?)";
            return;
        }
        montada_ = true;
    }
    ~SistemaDeSegundos()
    {
        if (montada_)
            ::umount2(QFile::encodeName(carpeta_).constData(), MNT_DETACH);
    }
    SistemaDeSegundos(const SistemaDeSegundos &) = delete;
    SistemaDeSegundos &operator=(const SistemaDeSegundos &) = delete;

    bool montada() const { return montada_; }
    const char *motivo() const { return motivo_; }
    QString file(const QString &nombre) const { return carpeta_ + QLatin1Char('/') + nombre; }

private:
    testsupport::TempFolder temp_;
    QString carpeta_;
    bool montada_ = false;
    const char *motivo_ = "";
};

QStringList ids(const ado::ConnectionPtr &c, const QString &sql)
{
    QStringList out;
    for (ado::RecordsetPtr rs = c->Execute(sql); !rs->EOF(); rs->MoveNext())
        out << cellText(rs->fields().Item(0).Value());
    return out;
}

struct stat estado(const QString &file)
{
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return st;
}

} // namespace

// The view V names a text column, then (changed by another process) a date column: a
// date typed day first finds the two rows of March 10 only in the second. The kept
// connection read V just after a write of the same second, the other process changed V
// within that second, and the file's times and size are what they were.
TEST(EsquemaTiemposGruesos, AKeptConnectionSeesAViewChangedWithinTheSameSecond)
{
    const SistemaDeSegundos fs;
    if (!fs.montada())
        GTEST_SKIP() << "no file system of whole seconds: " << fs.motivo();
    const QString file = fs.file(QStringLiteral("gruesa.db"));
    sqliteExec(file, "PRAGMA journal_mode = DELETE;"
                     "CREATE TABLE T (ID int PRIMARY KEY, dt datetime, tx varchar(20));"
                     "INSERT INTO T VALUES (1, '2024-03-10 00:00:00', 'uno');"
                     "INSERT INTO T VALUES (2, '2024-03-10 00:00:00', 'dos');"
                     "INSERT INTO T VALUES (3, '2024-03-11 00:00:00', 'tres');"
                     "CREATE VIEW V AS SELECT ID, tx AS d FROM T;");
    ado::ConnectionPtr cn = ado::Connection::create();
    cn->Open(connectionStringFor(file));
    const QString consulta = QStringLiteral("SELECT ID FROM V WHERE d = '10/03/2024'");
    bool probado = false;
    for (int intento = 0; intento < 20 && !probado; ++intento) {
        // The view back on the text column, seen by the kept connection.
        ASSERT_EQ(testsupport::escribirDesdeOtroProceso(file, QStringLiteral("DROP VIEW V; CREATE VIEW V AS SELECT ID, tx AS d FROM T;")), 0);
        EXPECT_EQ(ids(cn, consulta), QStringList());
        // Early in a second, with time left for what follows: a write, the kept
        // connection's read (a while after the write), the other process's change.
        while (QDateTime::currentMSecsSinceEpoch() % 1000 < 150 || QDateTime::currentMSecsSinceEpoch() % 1000 > 400)
            QThread::msleep(5);
        const qint64 segundo = QDateTime::currentMSecsSinceEpoch() / 1000;
        ASSERT_EQ(testsupport::escribirDesdeOtroProceso(
                      file, QStringLiteral("UPDATE T SET tx = 'tres %1' WHERE ID = 3;").arg(intento)),
                  0);
        const struct stat antes = estado(file);
        QThread::msleep(120);
        EXPECT_EQ(ids(cn, consulta), QStringList());
        ASSERT_EQ(testsupport::escribirDesdeOtroProceso(file, QStringLiteral("DROP VIEW V; CREATE VIEW V AS SELECT ID, dt AS d FROM T;")), 0);
        const struct stat despues = estado(file);
        // Only a change that left the file's times and size as they were shows the fault.
        if (antes.st_mtim.tv_sec != segundo || despues.st_mtim.tv_sec != antes.st_mtim.tv_sec
            || despues.st_mtim.tv_nsec != antes.st_mtim.tv_nsec || despues.st_ctim.tv_sec != antes.st_ctim.tv_sec
            || despues.st_ctim.tv_nsec != antes.st_ctim.tv_nsec || despues.st_size != antes.st_size)
            continue;
        probado = true;
        ado::ConnectionPtr nueva = ado::Connection::create();
        nueva->Open(connectionStringFor(file));
        EXPECT_EQ(ids(nueva, consulta), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        EXPECT_EQ(ids(cn, consulta), ids(nueva, consulta));
    }
    EXPECT_TRUE(probado) << "no try changed the view within the second of the file's last write";
    cn->Close();
}
