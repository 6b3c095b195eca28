// Stock postings in processes of their own: one killed at random moments
// leaves all of its rows and entry lines or none, in either mode; two posting
// at once never share a "PE" id, an automatic lot or an entry number.
#include "support/voucher_fixture.h"

#include "support/proceso_hijo.h"
#include "support/side_connection.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PosteoProcesosTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        for (const auto &[k, v] : {std::pair{"AsientosXStock", "SI"}, {"PIVA", "21"}, {"DepositoDefault", "1"},
                                   {"MotivoStockDefault", "3"}, {"AsignacionAutomaticaDeLoteING", "SI"}})
            setting(QString::fromLatin1(k), QString::fromLatin1(v));
        for (const char *t : {"V_MV_STOCK", "V_TA_CPTE", "V_MA_INSUMOS", "MV_ASIENTOS", "STK_SERIES_Y_LOTES",
                              "TA_NUMERACION_SIN_TALONARIO"})
            sql(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        sql(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO IN ('P1', 'C1')"));
        sql(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, Costo, cuentacontableC) "
                           "VALUES ('P1', 'Mesa', 'UN', 50, '1.3.01'), ('C1', 'Tabla', 'UN', 4, '1.3.01')"));
        sql(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES "
                           "('P1', 'C1', 'UN', 2)"));
        sql(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, ES, Sistema) VALUES "
                           "('AJN', 'Ajuste', 'S', 'STOCK'), ('IR', 'Ingreso', 'E', 'STOCK')"));
        sql(QStringLiteral("DELETE FROM V_TA_MOTIVOSTOCK"));
        sql(QStringLiteral("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) VALUES "
                           "('   3', 'Ajuste', '5.1.03')"));
        data::gDB().cnn()->Close();
        base = folder.file(QStringLiteral("demo.db"));
    }

    // Runs the posting program; killed esperaMs after it says "LISTO" unless
    // esperaMs is negative. Its output; `terminado` when it said "FIN".
    QString correr(const QString &archivo, const QStringList &args, int esperaMs, bool *terminado, qint64 *ms = nullptr)
    {
        const testsupport::CorridaHija c = testsupport::correrHijo(
            QStringLiteral(POSTEO_PROCESO), QStringList{archivo, folder.path()} + args, esperaMs);
        if (ms)
            *ms = c.msTrasListo;
        *terminado = c.terminada;
        return c.salida;
    }

    QString copia()
    {
        const QString destino = folder.file(QStringLiteral("corrida.db"));
        QFile::remove(destino);
        QFile::remove(destino + QStringLiteral("-journal"));
        EXPECT_TRUE(QFile::copy(base, destino));
        return destino;
    }

    static long cuenta(const QString &archivo, const QString &consulta)
    {
        return testsupport::valueOf(archivo, consulta).toLong();
    }

    QString base;
};

// The posting of 1,000 lines of 3 lots killed at random moments, in execute
// mode and while a caller runs its text: each time the voucher has its 3,000
// rows and its entry, or nothing.
TEST_F(PosteoProcesosTest, AKillAtAnyMomentLeavesAllOrNone)
{
    const quint32 semilla = QRandomGenerator::global()->generate();
    SCOPED_TRACE(semilla);
    QRandomGenerator azar(semilla);
    const QString filas = QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'AJN'");
    const QString asiento = QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'AJN'");
    for (const char *modo : {"ejecutar", "texto"}) {
        SCOPED_TRACE(modo);
        const QStringList args{QString::fromLatin1(modo), QStringLiteral("AJN"), QStringLiteral("1"),
                               QStringLiteral("1000"), QStringLiteral("3"), QStringLiteral("A")};
        bool terminado = false;
        qint64 duracion = 0;
        QString archivo = copia();
        const QString completa = correr(archivo, args, -1, &terminado, &duracion);
        ASSERT_TRUE(terminado) << completa.toStdString();
        ASSERT_EQ(cuenta(archivo, filas), 3000);
        const long lineasAsiento = cuenta(archivo, asiento);
        ASSERT_GT(lineasAsiento, 0);
        int enteras = 0, vacias = 0;
        // Up to a quarter past the whole run, so that some kills come after the
        // commit, or too late to kill anything.
        for (int vuelta = 0; vuelta < 8; ++vuelta) {
            archivo = copia();
            const int espera = int(azar.bounded(quint32(duracion * 5 / 4 + 1)));
            const QString salida = correr(archivo, args, espera, &terminado);
            const long quedan = cuenta(archivo, filas);
            const long lineas = cuenta(archivo, asiento);
            EXPECT_TRUE(quedan == 0 || quedan == 3000) << espera << " ms: " << quedan << " rows";
            EXPECT_EQ(lineas, quedan == 0 ? 0 : lineasAsiento) << espera << " ms";
            if (terminado) {
                EXPECT_EQ(quedan, 3000) << salida.toStdString();
            }
            (quedan == 0 ? vacias : enteras)++;
        }
        RecordProperty(std::string(modo) + "_whole", enteras);
        RecordProperty(std::string(modo) + "_none", vacias);
    }
}

// Two programs posting 100 incoming vouchers each at once: every voucher has a
// "PE" voucher, an automatic lot and an entry number of its own.
TEST_F(PosteoProcesosTest, TwoProcessesNeverShareANumber)
{
    for (const char *modo : {"ejecutar", "texto"}) {
        SCOPED_TRACE(modo);
        const QString archivo = copia();
        QProcess uno, otro;
        const auto args = [&](const char *letra) {
            return QStringList{archivo, folder.path(), QString::fromLatin1(modo), QStringLiteral("IR"),
                               QStringLiteral("100"), QStringLiteral("2"), QStringLiteral("0"),
                               QString::fromLatin1(letra)};
        };
        uno.start(QStringLiteral(POSTEO_PROCESO), args("A"));
        otro.start(QStringLiteral(POSTEO_PROCESO), args("B"));
        ASSERT_TRUE(uno.waitForFinished(300000));
        ASSERT_TRUE(otro.waitForFinished(300000));
        EXPECT_EQ(uno.exitCode(), 0) << (uno.readAllStandardOutput() + uno.readAllStandardError()).toStdString();
        EXPECT_EQ(otro.exitCode(), 0) << (otro.readAllStandardOutput() + otro.readAllStandardError()).toStdString();

        EXPECT_EQ(cuenta(archivo, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR'")), 400);
        // One automatic lot per voucher, never another voucher's.
        EXPECT_EQ(cuenta(archivo, QStringLiteral("SELECT COUNT(DISTINCT NROLOTE) FROM V_MV_STOCK WHERE TC = 'IR'")),
                  200);
        EXPECT_EQ(cuenta(archivo, QStringLiteral("SELECT COUNT(*) FROM (SELECT IDCOMPROBANTE FROM V_MV_STOCK WHERE "
                                                 "TC = 'IR' GROUP BY IDCOMPROBANTE HAVING COUNT(DISTINCT NROLOTE) <> 1)")),
                  0);
        // One "PE" voucher per posting, of one origin.
        EXPECT_EQ(cuenta(archivo,
                         QStringLiteral("SELECT COUNT(DISTINCT IDCOMPROBANTE) FROM V_MV_STOCK WHERE TC = 'PE'")),
                  200);
        EXPECT_EQ(cuenta(archivo, QStringLiteral("SELECT COUNT(*) FROM (SELECT IDCOMPROBANTE FROM V_MV_STOCK WHERE "
                                                 "TC = 'PE' GROUP BY IDCOMPROBANTE HAVING COUNT(DISTINCT "
                                                 "IdComprobante_Origen) <> 1)")),
                  0);
        // One entry number per voucher.
        EXPECT_EQ(cuenta(archivo, QStringLiteral("SELECT COUNT(DISTINCT [Numero Asiento]) FROM MV_ASIENTOS")), 200);
        EXPECT_EQ(cuenta(archivo, QStringLiteral("SELECT COUNT(*) FROM (SELECT [Numero Asiento] FROM MV_ASIENTOS "
                                                 "GROUP BY [Numero Asiento] HAVING COUNT(DISTINCT NUMERO || LETRA) "
                                                 "<> 1)")),
                  0);
    }
}

} // namespace
