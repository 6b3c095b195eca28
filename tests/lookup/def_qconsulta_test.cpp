// Table-lookup definitions: the naming rules and the lookup over them.
#include "lookup/def_qconsulta.h"
#include "lookup_fixture.h"

// Each table name maps to its description, key and extra columns. The key follows the name's own
// spelling, for example v_ta_rubros giving IDrubro. A bracketed name such as [MA_CAMPOS] is
// accepted.
TEST(ReglasCamposTabla, FieldsByTheNamingRules)
{
    struct Case {
        const char *tabla, *descripcion, *clave, *extra;
    };
    const Case cases[] = {
        {"V_TA_Bancos", "DESCRIPCION", "IDBanco", ""},          {"V_TA_Tecnicos", "NOMBRE", "IDTecnico", ""},
        {"V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""}, {"V_TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},       {"P_TA_IDIOMAS", "Descripcion", "IDIDIOMA", ""},
        {"P_TA_TITULOs", "Descripcion", "IDTITULO", ""},        {"P_MA_Empresas", "NombreEmpresa", "IDEmpresa", ""},
        {"P_TA_Areas", "Descripcion", "IDAreas", ""},           {"P_TA_Funciones", "DESCRIPCION", "IDFunciones", ""},
        {"TA_Rubros", "DESCRIPCION", "IDRubro", ""},            {"v_ta_rubros", "DESCRIPCION", "IDrubro", ""},
        {"V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"TA_Cpte", "DESCRIPCION", "CODIGO", "DESCRIPCION"},     {"TA_OTRA", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"MA_PROVEEDORES", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_CLIENTES", "Razon_Social", "Codigo", "Codigo_sucursal"},
        {"MA_CUENTAS", "Descripcion", "Codigo", "Descripcion"}, {"MA_CHOFERES", "APELLIDO", "CODIGO", "NOMBRES"},
        {"V_TA_RETENCIONES", "Descripcion", "IdRetencion", ""},  {"TA_USUARIOS", "NOMBRE", "NOMBRE", ""},
        {"[MA_CAMPOS]", "nombre", "Codigo", "nombre"},          {"MV_PROYECTOS", "ASUNTO", "ID", "ASUNTO"},
    };
    for (const Case &c : cases) {
        // The result converts to false when no rule applies, so it is checked before its fields
        // are read.
        const auto r = lookup::ReglasCamposTabla(QLatin1String(c.tabla));
        ASSERT_TRUE(r) << c.tabla;
        EXPECT_EQ(r->descripcion, QLatin1String(c.descripcion)) << c.tabla;
        EXPECT_EQ(r->clave, QLatin1String(c.clave)) << c.tabla;
        EXPECT_EQ(r->extra, QLatin1String(c.extra)) << c.tabla;
    }
    // Names outside the rules give nothing rather than a guessed set of columns.
    for (const char *sinRegla : {"V_XX", "MV_STOCK"})
        EXPECT_FALSE(lookup::ReglasCamposTabla(QLatin1String(sinRegla))) << sinRegla;
}

TEST_F(LookupTest, ConsultaTablaSetsTheFieldsAndRunsTheLookup)
{
    openDemo();
    QString d = QStringLiteral("d"), k = QStringLiteral("k"), x = QStringLiteral("x");
    // A table with no rule leaves all three fields untouched.
    lookup::ConsultaTabla(QStringLiteral("V_XX"), d, k, x, false, {});
    EXPECT_EQ((QStringList{d, k, x}), (QStringList{"d", "k", "x"}));
    // With the last flag false, only the fields are filled and no dialog opens.
    lookup::ConsultaTabla(QStringLiteral("V_TA_Deposito"), d, k, x, false, {});
    EXPECT_EQ(k, QStringLiteral("IDDeposito"));
    EXPECT_TRUE(modals().isEmpty());
    // The lookup: accepted, then cancelled.
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), pickFirst(QStringLiteral("DEPOSITO N")));
    lookup::ConsultaTabla(QStringLiteral("V_TA_Deposito"), d, k, x, true, QStringLiteral("where Confidencial = 0"));
    // On accept the key field is overwritten with the chosen row's key value.
    EXPECT_EQ(k, QStringLiteral("2"));
    ASSERT_FALSE(trace.isEmpty());
    EXPECT_EQ(trace.last(), QStringLiteral("select DESCRIPCION,IDDeposito from V_TA_Deposito where Confidencial = 0 "));
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"),
                            [](QWidget *w) { qobject_cast<lookup::Lib_FrmCons3 *>(w)->CmdCancelar()->click(); });
    lookup::ConsultaTabla(QStringLiteral("V_TA_Deposito"), d, k, x, true, {});
    // Cancelling empties the key field but leaves the description column name in place.
    EXPECT_EQ(k, QString());
    EXPECT_EQ(d, QStringLiteral("DESCRIPCION"));
}
