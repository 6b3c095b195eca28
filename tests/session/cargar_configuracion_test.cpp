// The settings loader through the start-up, the company data and TextoABoolean.
#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "session/acceso.h"
#include "session/cadena_sesion.h"
#include "session/cargar_configuracion.h"
#include "session/iniciar_sistema.h"
#include "session_fixture.h"

namespace {
using session::SessionState;
// Flags become "1" or "0" text, so one table of strings covers booleans and text settings alike.
QString b(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
// Numbers are printed with no decimals, so a stored fraction is rounded in the comparison rather
// than checked.
QString n(double v) { return QString::number(v, 'f', 0); }

// One setting the start-up loads. It holds a label (labels in parentheses are values not read from
// a single configuration key) and how to read the loaded value from the session state. It also
// holds the expected text with the values the test stores and with an empty configuration table.
struct Setting {
    const char *key;
    std::function<QString(const SessionState &)> global;
    QString configured;   // with the values the test stores
    QString empty;        // with an empty configuration table
};

// The focus background the loader falls back on. Both columns expect it, and the start-up test
// also finds it written as CFONDO.
const QString kFoco = QString::number(session::rgb(230, 243, 255));

std::vector<Setting> settingsTable()
{
    // Some values are trimmed (' Clientes ', '   5', ' T '), while CantidadDecimales keeps ' 3'. A
    // blank TOP_DEFAULT gives 1000. 'si' and 'X' set flags, and ' SI' sets RazonSocialPorUneg but
    // not UsaConsultaLike. Missing keys give " " for CantidadDecimales and the VAT text, "" for
    // titles and units, 0 for most flags, and 1 for ModuloOrdenDeTrabajo.
    return {
        {"MostrarStockenConsultas", [](const SessionState &s) { return b(s.gMostrarStockenConsultas); }, "1", "0"},
        {"TituloClientes", [](const SessionState &s) { return s.gTituloClientes; }, "Clientes", ""},
        {"TituloProveedores", [](const SessionState &s) { return s.gTituloProveedores; }, "Proveedores", ""},
        {"(folder)", [](const SessionState &s) { return s.gRutaDocTareas.section(QLatin1Char('/'), -1); },
         "VMDOCTareas.vml", "VMDOCTareas.vml"},
        {"EXIGECLAVECONSULTALIKEARTICULOS", [](const SessionState &s) { return b(s.gExigeClaveConsultaLikeArticulos); },
         "0", "0"},
        {"UsaConsultaLike", [](const SessionState &s) { return b(s.gUsaConsultaLike); }, "0", "0"},
        {"CantidadDecimales", [](const SessionState &s) { return s.gCantidadDecimales; }, " 3", " "},
        {"SS_CONFIDENCIALIDAD", [](const SessionState &s) { return b(s.gSSConfidencialidad); }, "0", "0"},
        {"UsaMultilesMonedas", [](const SessionState &s) { return b(s.gUsaMultilesMonedas); }, "0", "0"},
        {"UsaFacturaProforma", [](const SessionState &s) { return b(s.gUsaFacturaProforma); }, "0", "0"},
        {"USACCOSTO", [](const SessionState &s) { return b(s.gUsaCCosto); }, "1", "0"},
        {"USA_STK_STOCK_UDKG", [](const SessionState &s) { return b(s.gUsaStkStockUdKg); }, "0", "0"},
        {"(user) UNegocio", [](const SessionState &s) { return s.gUNegocio; }, "   1", "   1"},
        {"(user) clasepusa", [](const SessionState &s) { return s.gClasePUsa; }, "1", "1"},
        {"UNIDADDEMEDIDA_M3", [](const SessionState &s) { return s.gUnidadMedidaM3; }, "5", ""},
        {"UNIDADDEMEDIDA_BL", [](const SessionState &s) { return s.gUnidadMedidaBL; }, "6", ""},
        {"UNIDADDEMEDIDA_KG", [](const SessionState &s) { return s.gUnidadMedidaKG; }, "2", ""},
        {"PERIODO", [](const SessionState &s) { return n(s.gPeriodo); }, "2", "0"},
        {"RazonSocialPorUneg", [](const SessionState &s) { return b(s.gRazonSocialPorUneg); }, "1", "0"},
        {"VALIDACODIGOBARRA", [](const SessionState &s) { return b(s.gValidaCodigoBarra); }, "0", "0"},
        {"(set)", [](const SessionState &s) { return b(s.gColoresFoco); }, "1", "1"},
        {"CFondo", [](const SessionState &s) { return n(s.gColorFondo); }, kFoco, kFoco},
        {"CLetra", [](const SessionState &s) { return n(s.gColorLetra); }, "0", "0"},
        {"ModuloOrdenDeTrabajo", [](const SessionState &s) { return b(s.gModuloOrdenDeTrabajo); }, "0", "1"},
        {"V_ModificaCPrecio", [](const SessionState &s) { return b(s.gVModificaCPrecio); }, "1", "0"},
        {"C_ModificaCPrecio", [](const SessionState &s) { return b(s.gCModificaCPrecio); }, "1", "0"},
        {"MADERERA", [](const SessionState &s) { return b(s.gMaderera); }, "1", "0"},
        {"MAD_TIRAS", [](const SessionState &s) { return s.gMadTiras; }, "T", ""},
        {"MAD_P2", [](const SessionState &s) { return s.gMadP2; }, "", ""},
        {"MAD_ML", [](const SessionState &s) { return s.gMadMl; }, "", ""},
        {"MAD_M2", [](const SessionState &s) { return s.gMadM2; }, "", ""},
        {"MAD_HOJAS", [](const SessionState &s) { return s.gMadHojas; }, "", ""},
        {"MAD_ML_P2", [](const SessionState &s) { return s.gMadMlP2; }, "", ""},
        {"MAD_M2_P2", [](const SessionState &s) { return s.gMadM2P2; }, "", ""},
        {"MAD_ML_M2", [](const SessionState &s) { return s.gMadMlM2; }, "", ""},
        {"CuentaCtroDist", [](const SessionState &s) { return s.gCuentaCtroDist; }, "", ""},
        {"MaxDto", [](const SessionState &s) { return n(s.gMaxDto.toDouble()); }, "15", "0"},
        {"MaxDtoProforma", [](const SessionState &s) { return n(s.gMaxDtoProforma.toDouble()); }, "10", "0"},
        {"PideClave_StockNeg", [](const SessionState &s) { return b(s.gPideClaveStockNeg); }, "0", "0"},
        {"PideClave_MarkUpBase", [](const SessionState &s) { return b(s.gPideClaveMarkUpBase); }, "0", "0"},
        {"PideClave_LimiteCredito", [](const SessionState &s) { return b(s.gPideClaveLimiteCredito); }, "0", "0"},
        {"SS_BloqueoActivo", [](const SessionState &s) { return b(s.gSSBloqueoActivo); }, "0", "0"},
        {"UTILIZARFECHADIA", [](const SessionState &s) { return b(s.gUtilizarFechaDia); }, "0", "0"},
        {"AsignacionAutomaticaDeLoteING", [](const SessionState &s) { return b(s.gAsignacionAutomaticaDeLoteING); },
         "0", "0"},
        {"AsignacionAutomaticaDeLoteINGOP",
         [](const SessionState &s) { return b(s.gAsignacionAutomaticaDeLoteINGOP); }, "0", "0"},
        {"CONDIVAEMPRESA", [](const SessionState &s) { return n(s.gCondIvaEmpresa); }, "6", "1"},
        {"(company data)", [](const SessionState &s) { return s.gCondIvaTexto; }, "6", " "},
        {"Top_Default", [](const SessionState &s) { return s.gTopDefault; }, "1000", "1000"},
    };
}
} // namespace

class CargarConfiguracionTest : public SessionTest {
protected:
    // The statement runs through rows and its result is discarded.
    void execute(const QString &db, const QString &sql) { rows(db, sql); }
    // Puts a standard session string for the sqlite demo and user DEMO on the command line. It
    // then returns whether startsUp succeeds with it.
    bool start(const QString &db)
    {
        session::setCommandLine(session::CadenaSesionEstandar(QStringLiteral("sqlite"), db, QStringLiteral("DEMO"),
                                                              QStringLiteral("demo"), QString(), QStringLiteral("DEMO"),
                                                              QStringLiteral("1")));
        return startsUp();
    }
};

TEST_F(CargarConfiguracionTest, StartUpLoadsEverySetting)
{
    // The access time is written with the workstation's separators: pin them.
    vb::RegionalGuard regional;
    // Argentine Spanish settings give day/month/two-digit year and a colon in the time, the form
    // of the Ingreso and EGRESO texts expected below. The guard restores the settings afterwards.
    vb::setRegional(vb::RegionalSettings::spanishArgentina());
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty configuration table" : "configured");
        // Globals are reset and the old database file removed, so each pass loads from a newly
        // made demo and nothing written by the first pass reaches the second.
        resetGlobals();
        QFile::remove(folder.file(QStringLiteral("demo.db")));
        const QString db = makeDemo();
        if (empty) {
            // With every row gone, each setting shows its fallback, the table's "empty" column.
            execute(db, QStringLiteral("DELETE FROM TA_CONFIGURACION"));
        } else {
            // Each entry is KEY=value. The split below takes the key before the first '=' and the
            // quoted value after it; the blanks inside the quotes test the loader's trimming.
            const QStringList updates = {
                "MOSTRARSTOCKENCONSULTAS='si'", "TITULOCLIENTES=' Clientes '", "USACONSULTALIKE=' SI'",
                "USACCOSTO='SI'", "CANTIDADDECIMALES=' 3'", "UNIDADDEMEDIDA_M3='   5'", "PERIODO='2.5'",
                "RAZONSOCIALPORUNEG=' SI'", "MADERERA='X'", "TOP_DEFAULT=' '"};
            for (const QString &u : updates)
                execute(db, QStringLiteral("UPDATE TA_CONFIGURACION SET Valor=") + u.section(QLatin1Char('='), 1)
                                + QStringLiteral(" WHERE Clave='") + u.section(QLatin1Char('='), 0, 0)
                                + QLatin1Char('\''));
            // MAD_TIRAS and the VAT condition of unit 1 are not in the demo table, so they are
            // inserted with blanks around their values.
            execute(db, QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES "
                                       "('DATOS','MAD_TIRAS',' T '), ('DATOS','CONDICIONIVA_UN_1',' 6 ')"));
        }
        // The pinned clock gives the access row's Ingreso a known text.
        vb::ClockGuard clock(QDateTime(QDate(2025, 7, 8), QTime(9, 5, 0)));
        ASSERT_TRUE(start(db));
        for (const Setting &k : settingsTable())
            EXPECT_EQ(k.global(session::session()), empty ? k.empty : k.configured) << k.key;

        // The missing focus colours were written; one access row of the run.
        EXPECT_EQ(rows(db, QStringLiteral("SELECT Grupo, Clave, Valor FROM TA_CONFIGURACION WHERE Clave IN "
                                          "('CFONDO','CLETRA') ORDER BY Clave")),
                  (QStringList{QStringLiteral("DATOS|CFONDO|") + kFoco, QStringLiteral("DATOS|CLETRA|0")}));
        // The access row stores the machine name trimmed and in upper case.
        const QString maquina = dorvzel2::gSistema().NombrePC().trimmed().toUpper();
        // Exactly one access row follows the start-up, its EGRESO still null.
        EXPECT_EQ(rows(db, QStringLiteral("SELECT Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario, EGRESO "
                                          "FROM Control_Acceso")),
                  QStringList{maquina + QStringLiteral("|DEMO|ORBELIAOC|PLANILLA CONTROL DE ORDENES DE COMPRA|"
                                                       "08/07/25 09:05|DEMO|<null>")});
        // Closing the system fills EGRESO of that same row with the pinned time.
        session::FinalizarSistema();
        EXPECT_EQ(rows(db, QStringLiteral("SELECT EGRESO FROM Control_Acceso")), QStringList{"08/07/25 09:05"});
    }
}

TEST_F(CargarConfiguracionTest, ColourRules)
{
    const QString db = openDemo();
    struct Case {
        QString fondo, letra;   // empty: no row
        long gFondo, gLetra;
        QString storedFondo, storedLetra;
    };
    const long foco = session::rgb(230, 243, 255);
    // Each row gives stored CFONDO and CLETRA, then the loaded colours and the stored values
    // afterwards. Equal background and letter (255, 255) load the focus background and rewrite the
    // rows to the focus colour and 0, yet the loaded letter stays 255. A cyan background loads as
    // the focus colour but stays stored. A black background loads rgb(255, 252, 229) and both rows
    // stay.
    const std::vector<Case> cases = {
        {"255", "255", foco, 255, QString::number(foco), "0"},
        {QString::number(session::rgb(0, 255, 255)), "0", foco, 0, QString::number(session::rgb(0, 255, 255)), "0"},
        {"0", "255", session::rgb(255, 252, 229), 255, "0", "255"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fondo.toStdString());
        // Both rows are replaced before each case, so every case starts from exactly its own two
        // values.
        execute(db, QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave IN ('CFONDO','CLETRA')"));
        execute(db, QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS','CFONDO','")
                        + c.fondo + QStringLiteral("'), ('DATOS','CLETRA','") + c.letra + QStringLiteral("')"));
        // Only the loader runs here, not the whole start-up, and the folder path ends in '/'.
        session::CargarConfiguracion(folder.path() + QLatin1Char('/'));
        EXPECT_EQ(session::session().gColorFondo, c.gFondo);
        EXPECT_EQ(session::session().gColorLetra, c.gLetra);
        EXPECT_EQ(rows(db, QStringLiteral("SELECT Valor FROM TA_CONFIGURACION WHERE Clave IN ('CFONDO','CLETRA') "
                                          "ORDER BY Clave")),
                  (QStringList{c.storedFondo, c.storedLetra}));
    }
}

TEST_F(CargarConfiguracionTest, CompanyDataOfAUnit)
{
    const QString db = openDemo();
    execute(db, QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES "
                               "('DATOS','INICIO_ACTIVIDADES_UN_2',' 01/01/2020 '), ('DATOS','INGRESOS_BRUTOS_UN_2','IB2'),"
                               "('DATOS','CONDICIONIVA_UN_2','4'), ('DATOS','DOMICILIO_UN_2','NORTE 1')"));
    struct Case {
        QString unidad;
        QStringList esperado;   // razon, cuit, inicio, ingresos, condicion, pdv, domicilio
    };
    const QString domicilio = QStringLiteral("AV. SIEMPRE VIVA 742  1 A");
    // Unit "   1" takes the company-wide keys. Unit 2 takes the rows inserted above, trimmed, with
    // name and tax number the test does not insert. Unit "   3" has no keys of its own and falls
    // back to the company's, but its point of sale is still built from the unit as "0003". An
    // empty unit gives an empty point of sale.
    const std::vector<Case> cases = {
        {"   1", {"ORBELIA DEMO S.A.", "30712345679", "01/03/2010", "901-123456-7", "1", "0001", domicilio}},
        {"2", {"ORBELIA NORTE S.R.L.", "30712345687", "01/01/2020", "IB2", "4", "0002", "NORTE 1"}},
        {"   3", {"ORBELIA DEMO S.A.", "30712345679", "01/03/2010", "901-123456-7", "1", "0003", domicilio}},
        {"", {"ORBELIA DEMO S.A.", "30712345679", "01/03/2010", "901-123456-7", "1", "", domicilio}},
    };
    for (const Case &c : cases) {
        // Seven empty strings that DatosEmpresa fills through its reference parameters.
        QStringList o(7);
        session::DatosEmpresa(c.unidad, o[0], o[1], o[2], o[3], o[4], o[5], o[6]);
        EXPECT_EQ(o, c.esperado) << c.unidad.toStdString();
        // DatosEmpresa also stores the VAT condition in the session, as text and as a number.
        EXPECT_EQ(session::session().gCondIvaTexto, c.esperado[4]);
        EXPECT_EQ(session::session().gCondIvaEmpresa, c.esperado[4].toInt());
    }
    // Without the company-wide keys: blanks, and a VAT condition that is no number fails.
    execute(db, QStringLiteral("DELETE FROM TA_CONFIGURACION"));
    QStringList o(7);
    // With no rows the VAT condition reads as " ", which is no number, so the call throws VbError.
    // The outputs set before the throw remain, checked next, with the address as eight blanks.
    EXPECT_THROW(session::DatosEmpresa(QString(), o[0], o[1], o[2], o[3], o[4], o[5], o[6]), vb::VbError);
    EXPECT_EQ(o, (QStringList{" ", " ", "", "", " ", "", QString(8, QLatin1Char(' '))}));
    // The last loop case had left "1", so " " shows the session's VAT text was set before the
    // throw.
    EXPECT_EQ(session::session().gCondIvaTexto, QStringLiteral(" "));
}

TEST(TextoABoolean, ReadsStoredFlags)
{
    struct Case {
        QString texto;
        bool porDefecto;
        bool esperado;
        QString despues;
    };
    // Empty text gives false whatever the default and becomes "0". An unknown word like "x" gives
    // the default and stays unchanged. "Verdadero", "si" and "-1" give true, and "n" gives false
    // even with a true default. " SI" with its leading blank is not read as yes.
    const std::vector<Case> cases = {
        {"", true, false, "0"}, {"", false, false, "0"}, {"x", true, true, "x"}, {"x", false, false, "x"},
        {"Verdadero", true, true, "Verdadero"}, {"Verdadero", false, true, "Verdadero"},
        {" SI", false, false, " SI"}, {"si", false, true, "si"}, {"n", true, false, "n"}, {"-1", false, true, "-1"},
    };
    for (const Case &c : cases) {
        // A copy, because TextoABoolean takes the text by reference and may rewrite it.
        QString t = c.texto;
        EXPECT_EQ(session::TextoABoolean(t, c.porDefecto), c.esperado) << c.texto.toStdString() << c.porDefecto;
        EXPECT_EQ(t, c.despues);
    }
}
