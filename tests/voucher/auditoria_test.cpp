// The audit row of a voucher action: the statement handed back or run, the
// action letter, the cut texts, quoting, the shared field list, and a value
// that cannot be had.
#include "platform/runtime/vberror.h"
#include "session/sentencias.h"
#include "voucher/auditoria.h"
#include "voucher/cls_cmn_cptes.h"
#include "voucher/voucher_settings.h"
#include "support/side_connection.h"
#include "support/voucher_fixture.h"

class AuditoriaTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        voucher::fuentesBuchon().nombrePC = [] { return QStringLiteral("PC-1"); };
        voucher::fuentesBuchon().programa = [] { return QStringLiteral("ORBELIAOC"); };
        voucher::fuentesBuchon().ahora = [] { return vb::makeDate(2026, 12, 14, 9, 5, 42); };
        session::session().gParametroAdicional = QStringLiteral("P1");
        trace.clear();
    }
    // The statement ActualizaBuchon hands back.
    QString sentencia(bool alta, bool modificacion, const QString &cuenta = {}, const QString &lote = {},
                      const QString &complemento = QStringLiteral("0"))
    {
        QString s = QStringLiteral("previa");
        voucher::ClsCmnCptes c;
        c.ActualizaBuchon(QStringLiteral("OC"), QStringLiteral("000100000123A"), complemento, alta, modificacion,
                          true, &s, {}, cuenta, lote);
        return s;
    }
    // A value of the file as another workstation reads it.
    QString valor(const QString &sqlText) { return testsupport::valueOf(folder.file(QStringLiteral("demo.db")), sqlText); }
};

TEST_F(AuditoriaTest, StatementOfEachAction)
{
    const QString proceso = QStringLiteral("ORBELIAOC P1").leftJustified(255, QLatin1Char(' '));
    EXPECT_EQ(sentencia(true, false, QStringLiteral("  100001 "), QStringLiteral("L7")),
              QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,FECHAHORA,"
                             "Usuario,PC,SYSTEMUSER,Proceso,ProcesoLote,Cuenta) VALUES ('OC','000100000123A',0,'A',"
                             "CONVERT(datetime, '2026-12-14 09:05:00', 120),'DEMO','PC-1','ORBELIAOC','")
                  + proceso + QStringLiteral("','L7','100001')"));
    struct Caso {
        bool alta, modificacion;
        const char *accion;
    };
    for (const Caso &c : {Caso{true, true, "'A'"}, Caso{true, false, "'A'"}, Caso{false, true, "'M'"},
                          Caso{false, false, "'B'"}}) {
        SCOPED_TRACE(c.accion);
        EXPECT_TRUE(sentencia(c.alta, c.modificacion).contains(QStringLiteral(",0,") + QLatin1String(c.accion) + ","));
    }
    // Nothing was run for a statement handed back.
    EXPECT_TRUE(statementsOn(QStringLiteral("V_MV_CPTEACCIONES")).isEmpty());
}

TEST_F(AuditoriaTest, RunNowWritesTheRow)
{
    voucher::ClsCmnCptes c;
    QString s = QStringLiteral("previa");
    c.ActualizaBuchon(QStringLiteral("FC"), QStringLiteral("000200000007B"), QStringLiteral("1"), false, true, false,
                      &s, QStringLiteral("15"), QString(30, QLatin1Char('c')), QString(20, QLatin1Char('p')));
    EXPECT_EQ(s, QStringLiteral("previa"));
    // The day-first text lands in the date column as 14 December.
    EXPECT_EQ(valor(QStringLiteral("SELECT TC || '|' || IdComprobante || '|' || IdComplemento || '|' || Tipo_accion "
                                   "|| '|' || FECHAHORA || '|' || length(Proceso) || '|' || ProcesoLote || '|' || Cuenta "
                                   "FROM V_MV_CPTEACCIONES")),
              QStringLiteral("FC|000200000007B|1|M|2026-12-14 09:05:00|255|") + QString(20, QLatin1Char('p'))
                  + QLatin1Char('|') + QString(15, QLatin1Char('c')));
    // A batch lot of 30 keeps 25.
    const QString largo = sentencia(false, false, {}, QString(30, QLatin1Char('x')));
    EXPECT_TRUE(largo.contains(QLatin1Char('\'') + QString(25, QLatin1Char('x')) + QStringLiteral("','')")));
}

// The row's time is the clock's, to the minute, whatever the region the program
// runs in and the order in which the database reads a text date: a day-first text
// ("02/01/30 09:05") was read month first under an English region (1 February).
TEST_F(AuditoriaTest, TheTimeStoredIsTheClocksInEveryRegion)
{
    voucher::fuentesBuchon().ahora = [] { return vb::makeDate(2030, 1, 2, 9, 5, 42); };
    for (const char *region : {"en_US", "es_AR", "es_CL", "sv_SE"}) {
        SCOPED_TRACE(region);
        vb::setRegional(vb::RegionalSettings::ofWorkstation(QLocale(QString::fromLatin1(region))));
        ASSERT_NO_FATAL_FAILURE(reabrir(false));   // the database reads text dates in the region's order
        sql(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        voucher::ClsCmnCptes c;
        c.ActualizaBuchon(QStringLiteral("OC"), QStringLiteral("000100000123A"), QStringLiteral("0"), true, false,
                          false, nullptr, {}, {}, {});
        EXPECT_EQ(testsupport::storedNative(folder.file(QStringLiteral("demo.db")), "SELECT FECHAHORA FROM V_MV_CPTEACCIONES"),
                  QStringLiteral("2030-01-02 09:05:00 (text)"));
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AuditoriaTest, ApostrophesAreDoubled)
{
    session::session().gUsuarioLogeado = QStringLiteral("D'ANGELO");
    session::session().gParametroAdicional = QStringLiteral("x'y");
    voucher::fuentesBuchon().nombrePC = [] { return QStringLiteral("PC'2"); };
    voucher::ClsCmnCptes c;
    c.ActualizaBuchon(QStringLiteral("OC"), QStringLiteral("000100000123A"), QStringLiteral("0"), true, false, false,
                      nullptr, {}, QStringLiteral("O'BRIEN"), QStringLiteral("L'1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Usuario || '|' || PC || '|' || trim(Proceso) || '|' || ProcesoLote || '|' "
                                   "|| Cuenta FROM V_MV_CPTEACCIONES")),
              QStringLiteral("D'ANGELO|PC'2|ORBELIAOC x'y|L'1|O'BRIEN"));
    EXPECT_TRUE(boxes().isEmpty());
    // The physical deletion turns the action into 'E' by its text.
    QString s = sentencia(true, false);
    EXPECT_EQ(s.count(QStringLiteral("'A'")), 1);
}

TEST_F(AuditoriaTest, FieldListIsEmptyAfterwards)
{
    session::gListaCampos() = {{QStringLiteral("OTRO"), QStringLiteral("1")}, {QStringLiteral("MAS"), QStringLiteral("2")}};
    const QString s = sentencia(true, false);
    EXPECT_TRUE(session::gListaCampos().isEmpty());
    EXPECT_FALSE(s.contains(QStringLiteral("OTRO")));
}

TEST_F(AuditoriaTest, AValueThatCannotBeHadIsWrittenEmpty)
{
    voucher::fuentesBuchon().nombrePC = []() -> QString {
        throw vb::VbError(429, QStringLiteral("El componente ActiveX no puede crear el objeto"), QStringLiteral("PC"));
    };
    const QString s = sentencia(true, false, QStringLiteral("100001"), {}, QStringLiteral("2x"));
    EXPECT_TRUE(s.contains(QStringLiteral(",2,'A',")));
    EXPECT_TRUE(s.contains(QStringLiteral("'DEMO','','ORBELIAOC'")));
    // One whole INSERT that the engine takes.
    data::gDB().cnn()->Execute(s);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) || '|' || PC || '|' || Cuenta FROM V_MV_CPTEACCIONES")),
              QStringLiteral("1||100001"));
    EXPECT_TRUE(boxes().isEmpty());
}

// The shared reset puts the workstation's own sources and the empty program
// names back: no test leaves its stand-ins to the next one.
TEST_F(AuditoriaTest, TheSharedResetGivesBackTheWorkstationsSourcesAndNoProgramNames)
{
    voucher::voucherSettings().programaEntregas = QStringLiteral("ENTREGAS");
    voucher::voucherSettings().programaVentasSoloEntrega = QStringLiteral("SOLOENTREGA");
    testsupport::resetSharedState();
    EXPECT_EQ(voucher::voucherSettings().programaEntregas, QString());
    EXPECT_EQ(voucher::voucherSettings().programaVentasSoloEntrega, QString());
    EXPECT_FALSE(voucher::fuentesBuchon().nombrePC);
    EXPECT_FALSE(voucher::fuentesBuchon().ahora);
    // The workstation's own program name and clock are written.
    dorvzel2::setProgramFileName(QStringLiteral("PROPIO"));
    const QString s = sentencia(true, false);
    EXPECT_TRUE(s.contains(QStringLiteral("'PROPIO'"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("2026-12-14 09:05")));
}
