// The LIKE lookup: the statement it builds per table and the code it returns.
#include "lookup_fixture.h"

using lookup::ArmarConsultaLike;

// Text is trimmed and its quotes doubled. Customers search name or document and skip removed ones,
// the caller's condition is bracketed and ANDed, and accounts and tasks get no brackets. Articles
// match by prefix, and by code they search IdArticulo with SUSPENDIDO = 0 replacing the caller's
// "X = 1". The returned field is CODIGO or IDARTICULO, except Descripcion for tasks.
TEST_F(LookupTest, LikeStatementsPerTable)
{
    openDemo();
    struct Case {
        const char *tabla;
        QString texto;
        bool porCodigo;
        QString condicion;
        QString sql;
        QString campo;
    };
    const Case cases[] = {
        {"VT_CLIENTES", "ab", false, {},
         "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock) WHERE (RAZON_SOCIAL LIKE '%ab%' "
         "OR NUMERO_DOCUMENTO LIKE '%ab%') AND (Dada_De_Baja = 0)", "CODIGO"},
        {"vt_clientes", "", false, {},
         "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM vt_clientes with(nolock) WHERE (Dada_De_Baja = 0)", "CODIGO"},
        {"VT_CLIENTES", " O'HIG ", false, {},
         "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock) WHERE (RAZON_SOCIAL LIKE "
         "'%O''HIG%' OR NUMERO_DOCUMENTO LIKE '%O''HIG%') AND (Dada_De_Baja = 0)", "CODIGO"},
        // The caller's OR stays inside its brackets: a removed customer never comes back.
        {"VT_CLIENTES", "ab", false, "CODIGO = '1' OR CODIGO = '2'",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock) WHERE (RAZON_SOCIAL LIKE '%ab%' "
         "OR NUMERO_DOCUMENTO LIKE '%ab%') AND ((CODIGO = '1' OR CODIGO = '2') AND (Dada_De_Baja = 0))", "CODIGO"},
        {"VT_PROVEEDORES", "x", false, "CODIGO > '1'",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES with(nolock) WHERE (RAZON_SOCIAL LIKE '%x%') AND (CODIGO > '1')",
         "CODIGO"},
        {"ma_Cuentas", "10_", false, {},
         "SELECT top 1000 DESCRIPCION,CODIGO FROM ma_Cuentas with(nolock) WHERE DESCRIPCION LIKE '%10_%'", "CODIGO"},
        {"V_MA_ARTICULOS", "torn 8", false, {},
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS with(nolock) "
         "WHERE V_MA_ARTICULOS.DESCRIPCION LIKE 'torn 8%'", "IDARTICULO"},
        {"V_MA_ARTICULOS", "A1", true, "X = 1",
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS with(nolock) "
         "WHERE (IdArticulo LIKE 'A1%') AND (SUSPENDIDO = 0)", "IDARTICULO"},
        {"V_TA_Tareas", "t", false, {},
         "SELECT top 1000 Descripcion,IdTarea FROM V_TA_Tareas with(nolock) WHERE Descripcion LIKE '%t%'", "Descripcion"},
    };
    for (const Case &c : cases) {
        const auto like = ArmarConsultaLike(QString::fromLatin1(c.tabla), c.texto, c.porCodigo, c.condicion);
        EXPECT_TRUE(like.abrir) << c.tabla;
        EXPECT_EQ(like.sql, c.sql) << c.tabla;
        EXPECT_EQ(like.campoDevuelto, c.campo) << c.tabla;
    }
    // Articles matched anywhere, blanks as wildcards.
    config[QStringLiteral("UsaConsultaLike")] = QStringLiteral("si");
    EXPECT_TRUE(ArmarConsultaLike(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("torn 8"), false, {})
                    .sql.endsWith(QStringLiteral("LIKE '%torn%8%'")));
    // A title typed as text searches for nothing; the row limit follows TopConsArt.
    lookup::lookupSettings().gTituloClientes = QStringLiteral("Clientes");
    config[QStringLiteral("TopConsArt")] = QStringLiteral("250");
    EXPECT_EQ(ArmarConsultaLike(QStringLiteral("VT_CLIENTES"), QStringLiteral("CLIENTES"), false, {}).sql,
              QStringLiteral("SELECT top 250 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock) WHERE (Dada_De_Baja = 0)"));
    EXPECT_TRUE(boxes().isEmpty());
}

// With no definition, customers still open with SELECT * and no WHERE, suppliers and articles do
// not open, and each gives a critical message in call order; customers and suppliers are named by
// title and articles by table.
TEST_F(LookupTest, LikeLookupMessagesWhenNoColumnsAreListed)
{
    openDemo(false);   // no definition file
    const auto sinArchivo = ArmarConsultaLike(QStringLiteral("VT_CLIENTES"), QStringLiteral("ab"), false, {});
    EXPECT_TRUE(sinArchivo.abrir);
    EXPECT_EQ(sinArchivo.sql, QStringLiteral("SELECT top 1000 * FROM VT_CLIENTES with(nolock)"));
    EXPECT_FALSE(ArmarConsultaLike(QStringLiteral("VT_PROVEEDORES"), QStringLiteral("ab"), false, {}).abrir);
    // Articles without a definition have no column to search: nothing is sent.
    trace.clear();
    EXPECT_FALSE(ArmarConsultaLike(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("ab"), false, {}).abrir);
    // Articles must fail before any statement with LIKE reaches the database.
    EXPECT_TRUE(trace.filter(QStringLiteral(" LIKE ")).isEmpty()) << trace.join('\n').toStdString();
    ASSERT_EQ(boxes().size(), 3);
    EXPECT_EQ(boxes()[2].text, QStringLiteral("No hay seleccionados campos personalizados para la consulta de V_MA_ARTICULOS"));
    EXPECT_EQ(boxes()[0].text, QStringLiteral("No hay seleccionados campos personalizados para la consulta de Clientes"));
    EXPECT_EQ(boxes()[1].text, QStringLiteral("No hay seleccionados campos personalizados para la consulta de Proveedores"));
    EXPECT_EQ(boxes()[1].title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(boxes()[1].style, int(ui::vbCritical));
}

// The search by document number finds demo customer 100007 as the first row; the statement sent
// ends with a blank.
TEST_F(LookupTest, SubConsultaLikeReturnsTheChosenCode)
{
    openDemo();
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), pickFirst({}));
    QString valor = QStringLiteral("previo");
    lookup::SubConsultaLike(QStringLiteral("VT_CLIENTES"), QStringLiteral("30700008226"), valor, 0, 0);
    EXPECT_EQ(valor, QStringLiteral("100007")) << trace.join('\n').toStdString();
    ASSERT_FALSE(trace.isEmpty());
    EXPECT_EQ(trace.last(), QStringLiteral(
        "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock) WHERE (RAZON_SOCIAL LIKE "
        "'%30700008226%' OR NUMERO_DOCUMENTO LIKE '%30700008226%') AND (Dada_De_Baja = 0) "));

    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [](QWidget *w) {
        qobject_cast<lookup::Lib_FrmCons3 *>(w)->CmdCancelar_Click();
    });
    // Cancel empties `valor`; the quote in the text is doubled, so the text stays a LIKE pattern
    // and MA_CUENTAS still answers for account 100001.
    lookup::SubConsultaLike(QStringLiteral("VT_CLIENTES"), QStringLiteral("'; DROP TABLE MA_CUENTAS --"), valor);
    EXPECT_EQ(valor, QString());
    QString cuenta = QStringLiteral("100001");
    EXPECT_TRUE(lookup::ExisteCuenta(cuenta));   // the table is still there
}
