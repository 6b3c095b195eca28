// The configuration table: readers, writers, quoting and the group rule.
#include "session/configuracion.h"
#include "session_fixture.h"

#include "support/bloqueo.h"
#include "support/operador_bloqueo.h"

using session::Cfg;
using session::GrabaDfg;

class ConfiguracionTest : public SessionTest {};

TEST_F(ConfiguracionTest, ReadsByTheTableRules)
{
    const QString db = openDemo();
    rows(db, QStringLiteral("SELECT 1"));
    testsupport::execOn(db, QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, ValorAux) VALUES "
                              "('DATOS', 'NULO', NULL, NULL), ('OTRO', 'SOLOOTRO', ' v ', 'aux'),"
                              "('DATOS ', 'CONBLANCO', 'b', NULL)"));
    testsupport::execOn(db, QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '' WHERE Clave = 'THEME'"));

    struct Case {
        QString clave;
        QString grupo;
        QString valor;
        QString aux;
    };
    const std::vector<Case> cases = {
        {"TituloClientes", "DATOS", "Clientes", ""},   // stored in upper case, read in mixed case
        {"NO_EXISTE", "DATOS", " ", ""},
        {"NULO", "DATOS", "", ""},
        {"Theme", "DATOS", "1", ""},                   // blank THEME gives "1"
        {"SOLOOTRO", "datos", " v ", "aux"},           // DATOS (any case) reads by key alone
        {"SOLOOTRO", "OTRO", " v ", "aux"},
        {"SOLOOTRO", "TERCERO", " ", ""},
        {"CONBLANCO", "DATOS ", "b", ""},              // "DATOS " filters by group (trailing blanks
        {"SOLOOTRO", "DATOS ", " ", ""},               // are not significant in the comparison)
    };
    for (const Case &k : cases) {
        QString aux = QStringLiteral("previo");
        EXPECT_EQ(Cfg(k.clave, &aux, k.grupo), k.valor) << k.clave.toStdString() << "/" << k.grupo.toStdString();
        EXPECT_EQ(aux, k.aux) << k.clave.toStdString();
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ConfiguracionTest, StatementsQuoteKeyAndGroup)
{
    openDemo();
    trace.clear();
    Cfg(QStringLiteral(" O'Key "), nullptr, QStringLiteral("G'1"));
    Cfg(QStringLiteral("[fecha hasta]"));
    ASSERT_GE(trace.size(), 2);
    EXPECT_EQ(trace[0], QStringLiteral("SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = "
                                       "'O''Key' AND GRUPO ='G''1'"));
    EXPECT_EQ(trace[1], QStringLiteral("SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WITH(NOLOCK)  WHERE CLAVE = "
                                       "'[FECHA HASTA]'"));
}

TEST_F(ConfiguracionTest, WriteAndReadBackWithApostrophe)
{
    const QString db = openDemo();
    GrabaDfg(QStringLiteral(" d'Artagnan "), vb::Variant(QStringLiteral(" 15 ")), QStringLiteral(" x "), false,
             QStringLiteral("DATOS"), true, false);
    EXPECT_EQ(rows(db, QStringLiteral("SELECT Grupo, Clave, Valor, ValorAux FROM TA_CONFIGURACION WHERE Clave = 'D''ARTAGNAN'")),
              QStringList{QStringLiteral("DATOS|D'ARTAGNAN|15|x")});
    QString aux;
    EXPECT_EQ(Cfg(QStringLiteral("d'artagnan"), &aux), QStringLiteral("15"));
    EXPECT_EQ(aux, QStringLiteral("x"));

    // An update without ValorAux keeps the stored one; Recortar off keeps blanks.
    GrabaDfg(QStringLiteral("D'ARTAGNAN"), vb::Variant(QStringLiteral(" 7 ")), QString(), false,
             QStringLiteral("DATOS"), false, false);
    EXPECT_EQ(Cfg(QStringLiteral("d'artagnan"), &aux), QStringLiteral(" 7 "));
    EXPECT_EQ(aux, QStringLiteral("x"));

    // A hostile key changes nothing else.
    GrabaDfg(QStringLiteral("X' OR '1'='1"), vb::Variant(QStringLiteral("mal")));
    EXPECT_EQ(Cfg(QStringLiteral("TituloClientes")), QStringLiteral("Clientes"));

    GrabaDfg(QStringLiteral("D'ARTAGNAN"), vb::Variant(), QString(), false, QStringLiteral("DATOS"), true, true);
    EXPECT_EQ(Cfg(QStringLiteral("d'artagnan")), QStringLiteral(" "));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ConfiguracionTest, ClosedConnectionGivesEmptyText)
{
    QString aux = QStringLiteral("sin tocar");
    EXPECT_EQ(Cfg(QStringLiteral("THEME"), &aux), QString());
    EXPECT_EQ(aux, QStringLiteral("sin tocar"));
}

TEST_F(ConfiguracionTest, StatisticsReaderAndWriter)
{
    openDemo();
    makeStatistics(QStringLiteral("30"));
    session::ConectarEstadisticas();
    EXPECT_EQ(session::CfgVm(QStringLiteral("timeout")), QStringLiteral("30"));
    session::GrabaCfgVm(QStringLiteral("Nueva"), vb::Variant(QStringLiteral(" 5 ")), QStringLiteral(" a "), false,
                        QStringLiteral("BaseDeDatos"), false);
    QString aux;
    EXPECT_EQ(session::CfgVm(QStringLiteral("NUEVA"), &aux), QStringLiteral(" 5 "));
    EXPECT_EQ(aux, QStringLiteral("a"));
}

TEST_F(ConfiguracionTest, WriterUnderDatosSelectsByKeyAloneAsTheReaderDoes)
{
    const QString db = openDemo();
    rows(db, QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('OTRO', 'CLAVEX', 'de otro')"));
    ASSERT_EQ(Cfg(QStringLiteral("ClaveX")), QStringLiteral("de otro"));
    // The row found by key alone is overwritten and takes the group "DATOS":
    // no second row, and the reader gives the new value.
    GrabaDfg(QStringLiteral("ClaveX"), vb::Variant(QStringLiteral("de datos")));
    EXPECT_EQ(Cfg(QStringLiteral("ClaveX")), QStringLiteral("de datos"));
    EXPECT_EQ(rows(db, QStringLiteral("SELECT Grupo, Clave, Valor FROM TA_CONFIGURACION WHERE Clave = 'CLAVEX'")),
              QStringList{QStringLiteral("DATOS|CLAVEX|de datos")});
    // Another group selects by key and group.
    GrabaDfg(QStringLiteral("clavex"), vb::Variant(QStringLiteral("otro nuevo")), QString(), false, QStringLiteral("OTRO"));
    EXPECT_EQ(Cfg(QStringLiteral("clavex"), nullptr, QStringLiteral("OTRO")), QStringLiteral("otro nuevo"));
    EXPECT_EQ(rows(db, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = 'CLAVEX'")),
              QStringList{QStringLiteral("2")});
    EXPECT_TRUE(boxes().isEmpty());
}

// A statistics setting read that meets a lock, answered Reintentar and then read, is a
// read like any other: the value comes back and no failed read is counted (a posting
// refuses while a failed settings read stands). A read whose retries end in Anular
// still counts.
TEST_F(ConfiguracionTest, AStatisticsReadRetriedWithSuccessCountsNoFailure)
{
    openDemo();
    makeStatistics(QStringLiteral("1"));
    const QString vm = folder.file(QStringLiteral("VM_ESTADISTICAS.db"));
    for (const int respuesta : {int(ui::vbRetry), int(ui::vbAbort)}) {
        SCOPED_TRACE(respuesta);
        testsupport::BloqueoEnSentencia bloqueo(vm, QStringLiteral("'Prueba'"));
        session::ConectarEstadisticas();
        data::gDBEstadisticas().cnn()->setCommandTimeout(1);
        testsupport::OperadorDelBloqueo operador;
        operador.bloqueo = &bloqueo;
        operador.respuestas = {respuesta};
        ui::ScopedServices servicios(operador);
        const std::uint64_t antes = session::LecturasCfgFallidas();
        const QString valor = session::CfgVm(QStringLiteral("Prueba"));
        EXPECT_TRUE(bloqueo.alcanzado());
        EXPECT_EQ(operador.recordsOf(ui::ScriptedUi::Kind::MsgBox).size(), 1);
        if (respuesta == ui::vbRetry) {
            EXPECT_EQ(valor, QStringLiteral(" "));   // no such setting: read, and empty
            EXPECT_EQ(session::LecturasCfgFallidas(), antes);
        } else {
            EXPECT_EQ(valor, QString());
            EXPECT_EQ(session::LecturasCfgFallidas(), antes + 1);
        }
    }
}
