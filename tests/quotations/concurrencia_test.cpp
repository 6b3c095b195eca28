// Two workstations saving new requests at once never take one number nor one
// requisition line, and a save killed at any point leaves the request whole or
// absent.
#include "quotations/quotations_fixture.h"

#include <QProcess>
#include <QRandomGenerator>

class ConcurrenciaTest : public QuotationsTest {
protected:
    // One open requisition line per request to save, described "<prefix>-k".
    void lineas(const QString &prefijo, int n)
    {
        solicitud(prefijo + QStringLiteral("00000001X"), prefijo);
        sql(QStringLiteral("BEGIN TRANSACTION"));
        for (int k = 1; k <= n; ++k)
            linea(prefijo + QStringLiteral("00000001X"), QStringLiteral("A1"), QStringLiteral("%1-%2").arg(prefijo).arg(k, 3, 10, QLatin1Char('0')), k);
        sql(QStringLiteral("COMMIT TRANSACTION"));
    }
    void cerrarBase()
    {
        // The children open the file themselves.
        data::gDB().gCnn->Close();
    }
    void reabrir()
    {
        data::DB_Dll &db = data::gDB();
        db.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(db.gOpenFlag);
    }
    QStringList argumentos(const QString &prefijo) const
    {
        return {data::gDB().gDBName, folder.path(), prefijo};
    }
    // Every stored request has its header, its one line and the one requisition
    // line it took, and the other way round.
    void todoOnada()
    {
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE c WHERE TC = 'SCOT' AND (SELECT COUNT(*) FROM "
                                        "C_MV_CPTEINSUMOS i WHERE i.TC = 'SCOT' AND i.IDCOMPROBANTE = c.IDCOMPROBANTE) <> 1")),
                  0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE c WHERE TC = 'SCOT' AND (SELECT COUNT(*) FROM "
                                        "SolicitudCpraDet d WHERE d.SCOT = c.IDCOMPROBANTE AND d.Estado = 0) <> 1")),
                  0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM SolicitudCpraDet d WHERE Estado = 0 AND NOT EXISTS "
                                        "(SELECT 1 FROM C_MV_CPTE c WHERE c.TC = 'SCOT' AND c.IDCOMPROBANTE = d.SCOT)")),
                  0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE TC = 'SCOT'")),
                  cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE TC = 'SCOT'")));
    }
};

TEST_F(ConcurrenciaTest, TwoProgramsSavingFiftyEachTakeOneHundredNumbers)
{
    libro(40);
    lineas(QStringLiteral("0001"), 50);
    lineas(QStringLiteral("0002"), 50);
    cerrarBase();
    QProcess a, b;
    a.start(QStringLiteral(GRABAR_HIJO), argumentos(QStringLiteral("0001-")));
    b.start(QStringLiteral(GRABAR_HIJO), argumentos(QStringLiteral("0002-")));
    ASSERT_TRUE(a.waitForStarted() && b.waitForStarted());
    ASSERT_TRUE(a.waitForFinished(240000));
    ASSERT_TRUE(b.waitForFinished(240000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    ASSERT_NO_FATAL_FAILURE(reabrir());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(DISTINCT IDCOMPROBANTE) FROM C_MV_CPTE WHERE TC = 'SCOT'")), 100);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT MIN(IDCOMPROBANTE) = '000100000040X' AND MAX(IDCOMPROBANTE) = "
                                    "'000100000139X' FROM C_MV_CPTE WHERE TC = 'SCOT'")),
              1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'SCOT'")), 140);
    todoOnada();
}

TEST_F(ConcurrenciaTest, AKilledSaveLeavesTheRequestWholeOrAbsent)
{
    libro(1);
    lineas(QStringLiteral("0001"), 40);
    cerrarBase();
    QRandomGenerator azar(20261214);
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        QProcess hijo;
        hijo.start(QStringLiteral(GRABAR_HIJO), argumentos(QStringLiteral("0001-")));
        ASSERT_TRUE(hijo.waitForStarted());
        const int guardadas = 1 + int(azar.bounded(4));
        QByteArray salida;
        while (salida.count("GUARDADA") < guardadas && hijo.waitForReadyRead(60000))
            salida += hijo.readAllStandardOutput();
        QThread::usleep(azar.bounded(3000));
        hijo.kill();
        ASSERT_TRUE(hijo.waitForFinished(60000));
    }
    ASSERT_NO_FATAL_FAILURE(reabrir());
    EXPECT_GE(cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE TC = 'SCOT'")), 4);
    todoOnada();
}

// Two workstations saving requests over the same open lines at once, twice:
// every line goes into exactly one request, no request is saved without the
// line it was made of, and every save that lost its line to the other was
// refused with its message and left nothing (no number, no audit row).
TEST_F(ConcurrenciaTest, TwoProgramsSavingOverTheSameLinesNeverMakeARequestThatTookNothing)
{
    libro(1);
    int rechazadas = 0;
    for (const char *prefijo : {"0003-", "0004-"}) {
        SCOPED_TRACE(prefijo);
        const QString p = QString::fromLatin1(prefijo);
        lineas(p.left(4), 40);
        const long antes = cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE TC = 'SCOT'"));
        const long libroAntes = cuenta(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'SCOT'"));
        cerrarBase();
        QProcess a, b;
        a.start(QStringLiteral(GRABAR_HIJO), argumentos(p));
        b.start(QStringLiteral(GRABAR_HIJO), argumentos(p));
        ASSERT_TRUE(a.waitForStarted() && b.waitForStarted());
        ASSERT_TRUE(a.waitForFinished(240000));
        ASSERT_TRUE(b.waitForFinished(240000));
        EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
        EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
        const QByteArray salida = a.readAllStandardOutput() + b.readAllStandardOutput();
        ASSERT_NO_FATAL_FAILURE(reabrir());
        EXPECT_EQ(salida.count("GUARDADA"), 40);
        rechazadas += int(salida.count("RECHAZADA"));
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM SolicitudCpraDet WHERE Estado = 1")), 0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE TC = 'SCOT'")) - antes, 40);
        // A refused save gave its number back: the book moved once per request.
        EXPECT_EQ(cuenta(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'SCOT'")) - libroAntes, 40);
        todoOnada();
    }
    RecordProperty("refused", rechazadas);
}
