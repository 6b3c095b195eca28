// Which table, fields and condition serve each name the host gives the control.
#include "codesearch/configuracion.h"
#include "codesearch_fixture.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace {

using codesearch::Configuracion;
using codesearchtest::CodeSearchTest;

// Checks Configurar, which maps the name the host gives to a table, a description field, a code
// field and a condition. It writes them into a Configuracion, may rewrite the caller's name, and
// reports whether the search is available. FiltroVendedor builds the seller condition with the
// seller as a quoted literal. Through the control, BusquedaDisponible adds that condition for
// customers of a user tied to a seller and applies the two switches read once its connection is
// open. It shows quick-add according to the table and the user's tasks, and sets the code length
// and the text box limit.
struct Caso {
    // The name handed to Configurar.
    const char *nombre;
    // Table, description field, code field and condition expected afterwards.
    const char *tabla, *descripcion, *codigo, *filtro;
    // Expected availability.
    bool disponible;
    const char *nombreDespues;   // the caller's variable afterwards
};

// Each case starts from the fields "D0"/"C0" of an earlier configuration.
const Caso kCasos[] = {
    {"MA_CUENTAS", "MA_CUENTAS", "Descripcion", "Codigo", " and Dada_De_Baja = 0 ", true, "MA_CUENTAS"},
    {"MA_CUENTAS_CAJAYBANCO", "MA_CUENTAS", "Descripcion", "CodigoOpcional",
     "and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1", true, "MA_CUENTAS_CAJAYBANCO"},
    {"MA_CUENTAS/SOLOIMPUTABLES", "MA_CUENTAS", "Descripcion", "Codigo",
     " and (TIPOVISTA IS NULL OR TIPOVISTA = '') AND (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '' OR MEDIODEPAGO = 'RI'"
     " OR MEDIODEPAGO = 'RG' OR MEDIODEPAGO = 'RB')  AND TITULO = 0 AND Dada_De_Baja = 0 ", true, "MA_CUENTAS/SOLOIMPUTABLES"},
    {"MA_CONTACTOS", "MA_CONTACTOS", "Nombre_y_Apellido", "IdContacto", "", true, "MA_CONTACTOS"},
    {"V_TA_FAMILIAS", "V_TA_FAMILIAS", "DESCRIPCION", "IDFAMILIA", "", true, "V_TA_FAMILIAS"},
    {"VT_MA_ARTICULOS", "VT_MA_ARTICULOS", "D0", "C0", "and SUSPENDIDO = 0", true, "VT_MA_ARTICULOS"},
    {"V_MA_ARTICULOS", "V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "and SUSPENDIDO = 0", true, "V_MA_ARTICULOS"},
    {"FIS_TA_PROVINCIAS", "TA_PROVINCIAS", "DESCRIPCION", "CODIGO", "", true, "TA_PROVINCIAS"},
    {"FIS_TA_COMPROBANTES_1", "TA_COMPROBANTES", "DESCRIPCION", "CODIGO", "", true, "TA_COMPROBANTES"},
    {"TC", "TA_COMPROBANTES", "DESCRIPCION", "CODIGO", "", true, "TA_COMPROBANTES"},
    {"TA_COMPROBANTES", "TA_COMPROBANTES", "Descripcion", "Codigo", "", true, "VT_TA_Cpte"},
    {"VT_TA_Cpte", "VT_TA_Cpte", "D0", "C0", "", false, "VT_TA_Cpte"},
    {"v_ta_rubros", "v_ta_rubros", "DESCRIPCION", "IDrubro", "", true, "v_ta_rubros"},
    {" V_TA_Rubros", "V_TA_Rubros", "D0", "C0", "", false, " V_TA_Rubros"},
    {"P_TA_Areas", "P_TA_Areas", "Descripcion", "IDAreas", "", true, "P_TA_Areas"},
    {"P_TA_TITULOs", "P_TA_TITULOs", "Descripcion", "IDTITULO", "", true, "P_TA_TITULOs"},
    {"P_TA_Funciones", "P_TA_Funciones", "DESCRIPCION", "IDFunciones", "", true, "P_TA_Funciones"},
    {"P_MA_Empresas", "P_MA_Empresas", "NombreEmpresa", "IDEmpresa", "", true, "P_MA_Empresas"},
    {"V_TA_Tecnicos", "V_TA_Tecnicos", "NOMBRE", "IDTecnico", "", true, "V_TA_Tecnicos"},
    {"V_TA_CPRA_VTA", "V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", "", true, "V_TA_CPRA_VTA"},
    {"V_TA_TipoArticulo", "V_TA_TipoArticulo", "DESCRIPCION", "IDTIPO", "", true, "V_TA_TipoArticulo"},
    {"TA_TipoArticulo", "TA_TipoArticulo", "DESCRIPCION", "IDTIPO", "", true, "TA_TipoArticulo"},
    {"TA_MotivoStock", "TA_MotivoStock", "DESCRIPCION", "IDMotivoStock", "", true, "TA_MotivoStock"},
    {"V_TA_VENDEDORES", "V_TA_VENDEDORES", "NOMBRE", "idvendedor", "", true, "V_TA_VENDEDORES"},
    {"MA_ARTICULOS", "MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "", true, "MA_ARTICULOS"},
    {"MA_PROVEEDORES", "MA_PROVEEDORES", "Razon_Social", "Codigo", "", true, "MA_PROVEEDORES"},
    {"MA_VEHICULOS", "MA_VEHICULOS", "PATENTE", "PATENTE", "", true, "MA_VEHICULOS"},
    {"MA_MODELOS", "MA_MODELOS", "NOMBRE", "NOMBRE", "", true, "MA_MODELOS"},
    {"[MA_CAMIONES]", "[MA_CAMIONES]", "nombre", "Codigo", "", true, "[MA_CAMIONES]"},
    {"MV_PROYECTOS", "MV_PROYECTOS", "ASUNTO", "ID", "", true, "MV_PROYECTOS"},
    {"MV_OTROS", "MV_OTROS", "D0", "C0", "", true, "MV_OTROS"},
    {"mpago", "VT_MP_PAGOS", "Descripcion", "CodigoOpcional", "", true, "mpago"},
    {"VT_CLIENTES", "VT_CLIENTES", "Razon_Social", "Codigo", "and Dada_De_Baja = 0", true, "VT_CLIENTES"},
    {"VT_PROVEEDORES", "VT_PROVEEDORES", "Razon_Social", "Codigo", "and Dada_De_Baja = 0", true, "VT_PROVEEDORES"},
    {"'; DROP TABLE x; --", "'; DROP TABLE x; --", "D0", "C0", "", false, "'; DROP TABLE x; --"},
};

TEST(Configuracion, EachNameGivesItsTableFieldsAndCondition)
{
    for (const Caso &k : kCasos) {
        Configuracion c;
        // Starting fields D0/C0 and the condition "and antes = 1": a case expecting D0 or C0 shows
        // that its name leaves that field alone, while the condition is replaced in every case.
        c.campoDescripcion = QStringLiteral("D0");
        c.campoCodigo = QStringLiteral("C0");
        c.filtroTabla = QStringLiteral("and antes = 1");
        QString nombre = QString::fromUtf8(k.nombre);
        // The name may be rewritten: "TA_COMPROBANTES" becomes "VT_TA_Cpte" and
        // "FIS_TA_PROVINCIAS" becomes "TA_PROVINCIAS". False leaves the articles switch off.
        const auto r = codesearch::Configurar(nombre, c, false);
        SCOPED_TRACE(k.nombre);
        // "v_ta_rubros" in lower case is available, but " V_TA_Rubros" with its leading blank is
        // not; "MV_OTROS" keeps D0/C0 and is available.
        EXPECT_EQ(r.disponible, k.disponible);
        EXPECT_EQ(c.tabla, QString::fromUtf8(k.tabla));
        EXPECT_EQ(c.campoDescripcion, QString::fromUtf8(k.descripcion));
        EXPECT_EQ(c.campoCodigo, QString::fromUtf8(k.codigo));
        EXPECT_EQ(c.filtroTabla, QString::fromUtf8(k.filtro));
        EXPECT_EQ(nombre, QString::fromUtf8(k.nombreDespues));
    }
}

TEST(Configuracion, TheDisabledArticlesRefuseOnlyTheArticleView)
{
    for (const char *n : {"V_MA_ARTICULOS", "MA_ARTICULOS", "VT_MA_ARTICULOS"}) {
        Configuracion c;
        QString nombre = QString::fromLatin1(n);
        // With the articles switch true, only V_MA_ARTICULOS is refused; MA_ARTICULOS and
        // VT_MA_ARTICULOS stay available.
        const auto r = codesearch::Configurar(nombre, c, true);
        EXPECT_EQ(r.disponible, QByteArray(n) != "V_MA_ARTICULOS") << n;
    }
}

TEST(Configuracion, TheSellerConditionHoldsTheSellerAsALiteral)
{
    EXPECT_EQ(codesearch::FiltroVendedor(QStringLiteral("V1")), QStringLiteral(" and IDVENDEDOR = 'V1'"));
    // The quote in O'B is doubled, so the seller stays one literal.
    EXPECT_EQ(codesearch::FiltroVendedor(QStringLiteral("O'B")), QStringLiteral(" and IDVENDEDOR = 'O''B'"));
}

TEST_F(CodeSearchTest, CustomersOfAUserTiedToASellerCarryTheSellersCondition)
{
    admin->Execute(QStringLiteral("INSERT INTO TA_USUARIOS VALUES ('ana', 'V1'), ('luis', NULL)"));
    // Only ana, who has seller V1, gets the seller condition. A NULL seller, an empty user or a
    // name not in TA_USUARIOS keeps only Dada_De_Baja.
    const struct { const char *usuario, *filtro; } casos[] = {
        {"ana", "and Dada_De_Baja = 0 and IDVENDEDOR = 'V1'"},
        {"luis", "and Dada_De_Baja = 0"},
        {"", "and Dada_De_Baja = 0"},
        {"' OR 1=1 --", "and Dada_De_Baja = 0"},
    };
    for (const auto &k : casos) {
        auto c = control();
        // Usuario is set before BusquedaDisponible, which looks up the user's seller.
        c->Usuario = QString::fromUtf8(k.usuario);
        EXPECT_TRUE(c->BusquedaDisponible(QStringLiteral("VT_CLIENTES"))) << k.usuario;
        EXPECT_EQ(c->FiltroTabla(), QString::fromUtf8(k.filtro)) << k.usuario;
    }
}

TEST_F(CodeSearchTest, TheSwitchesRefuseAfterTheConnectionOpened)
{
    setting(QStringLiteral("DeshabilitaBusquedaCodigoArt"), QStringLiteral("si"));
    auto c = control();
    // Not connected yet: the first configuration is not refused by the switch.
    EXPECT_TRUE(c->BusquedaDisponible(QStringLiteral("MA_CUENTAS")));
    // That first call opened the connection and read the articles switch as true.
    EXPECT_TRUE(c->DeshabilitarBCArticulos);
    EXPECT_FALSE(c->BusquedaDisponible(QStringLiteral("V_MA_ARTICULOS")));
    EXPECT_TRUE(c->BusquedaDisponible(QStringLiteral("VT_MA_ARTICULOS")));

    // With every search disabled, V_TA_Rubros is refused. Its name still goes into the text box's
    // Tag, but Tabla keeps the last available table, and the limit stays at the 7 set here instead
    // of 50.
    c->DeshabilitarBCTodos = true;
    c->TxtBusqueda()->setMaxLength(7);
    EXPECT_FALSE(c->BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    EXPECT_EQ(c->TxtBusqueda()->property("Tag").toString(), QStringLiteral("V_TA_Rubros"));
    EXPECT_EQ(c->Tabla(), QStringLiteral("VT_MA_ARTICULOS"));
    EXPECT_EQ(c->TxtBusqueda()->maxLength(), 7);
}

TEST_F(CodeSearchTest, QuickAddIsOfferedByTheTableAndTheUsersRight)
{
    admin->Execute(QStringLiteral("INSERT INTO TA_TAREAS VALUES ('ana', 'D010301'), ('ana', 'D010180')"));
    // Quick-add shows for V_TA_Rubros with no user or with ana, but not for pedro or a name with
    // no tasks. V_MA_MANTENIMIENTOS has code length 25 and the rest have four; the limit is 50
    // each time.
    const struct { const char *tabla, *usuario; bool ofrecida; int largo; } casos[] = {
        {"V_TA_Rubros", "", true, 4},
        {"V_TA_Rubros", "ana", true, 4},
        {"V_TA_Rubros", "pedro", false, 4},
        {"V_TA_Rubros", "' OR 1=1 --", false, 4},
        {"V_MA_MANTENIMIENTOS", "ana", true, 25},
        {"V_TA_VENDEDORES", "ana", false, 4},
        {"MA_CUENTAS", "", false, 4},
        {"TA_PROVINCIAS", "", false, 4},
    };
    for (const auto &k : casos) {
        auto c = control();
        // The control is shown so that isVisible reflects whether imgMas itself was shown.
        c->show();
        c->Usuario = QString::fromUtf8(k.usuario);
        c->BusquedaDisponible(QString::fromLatin1(k.tabla));
        SCOPED_TRACE(std::string(k.tabla) + " / " + k.usuario);
        EXPECT_EQ(c->imgMas()->isVisible(), k.ofrecida);
        EXPECT_EQ(c->LargoCodigo(), k.largo);
        EXPECT_EQ(c->TxtBusqueda()->maxLength(), 50);
    }
    // A rights query that cannot run offers nothing.
    codesearch::BusquedaCodigo sinBase;
    sinBase.show();
    sinBase.Usuario = QStringLiteral("ana");
    sinBase.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    EXPECT_FALSE(sinBase.imgMas()->isVisible());
}

} // namespace
