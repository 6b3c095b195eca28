// The article lookup: quantities and lots typed in front, the order of the
// searches, barcodes, supplier codes, scale labels, the business-unit check;
// and the customs dispatch of a lot.
#include "lookup/buscar_articulo.h"
#include "lookup/buscar_registro.h"
#include "lookup_fixture.h"

namespace {

// Articles beside the demo's: codes made of digits are stored right-aligned.
const char *const kArticulos =
    "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, codigobarra, CODIGOBARRA3, UMCB3,"
    " CodigoArtProveedor, CuentaProveedor, idTipo) VALUES"
    " ('ABC', 'ARTICULO ABC', '   1', NULL, NULL, NULL, NULL, NULL, '   1'),"
    " ('                     1234', 'ARTICULO 1234', '   1', NULL, NULL, NULL, NULL, NULL, '   1'),"
    " ('                    12345', 'QUESO POR PESO', '   1', NULL, NULL, NULL, NULL, NULL, '   1'),"
    " ('O''NEIL', NULL, '   4', NULL, NULL, NULL, NULL, NULL, '   1'),"
    " ('CB3', 'SOLO BARRA 3', '   1', NULL, 'X33333', '   7', NULL, NULL, '   1'),"
    " ('SUP1', 'DEL PROVEEDOR', '   1', NULL, NULL, NULL, 'PR.7', '100001', '   1'),"
    " ('DUAL', 'POR CODIGO', '   1', NULL, NULL, NULL, NULL, NULL, '   1'),"
    " ('OTRO', 'POR BARRA', '   1', 'DUAL', NULL, NULL, NULL, NULL, '   1'),"
    " ('OTRAUN', 'DE OTRA UNIDAD', '   1', NULL, NULL, NULL, NULL, NULL, '   2')";

// Prefix of the statement that finds an article by its code, copied exactly (including the double
// blank before FROM). Cases append the stored code and the closing quote, so an expected statement
// reads kPorCodigo + "ABC'".
const QString kPorCodigo = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = '");

// Inputs of one BuscarArticulo call. The const char* constructor lets the case tables use plain
// literals, and the QString one serves calls that build their text. tc and modo have no
// constructor argument, so a case sets them after building the entry.
struct Entrada {
    Entrada(const char *c, bool l = false, const char *cuenta = "", const char *lista = "")
        : codigo(QString::fromUtf8(c)), lector(l), cuentaProveedor(QString::fromUtf8(cuenta)),
          idLista(QString::fromUtf8(lista))
    {
    }
    Entrada(const QString &c, bool l = false, const QString &cuenta = {}, const QString &lista = {})
        : codigo(c), lector(l), cuentaProveedor(cuenta), idLista(lista)
    {
    }
    QString codigo;
    bool lector = false;
    QString cuentaProveedor;
    QString idLista;
    QString tc;
    std::int16_t modo = 0;
};

// What one call hands back. It holds the in/out values that BuscarArticulo may change, its boolean
// result in encontrado, and the recordset of its last query in rs.
struct Salida {
    bool encontrado = false;
    QString codigo;
    bool lector = false;
    QString descripcion, udBase, lote;
    double cantidad = 0, precio = 0;
    std::int16_t modo = 0;
    ado::RecordsetPtr rs;
};

} // namespace

// Every test starts from the demo database plus the extra articles in kArticulos and one purchase
// price-list row.
class BuscarArticuloTest : public LookupTest {
protected:
    // The order matters: the base SetUp comes first, then the demo is opened, then the rows are
    // inserted into it, and only then is trace emptied.
    void SetUp() override
    {
        LookupTest::SetUp();
        openDemo(false);
        data::gDB().EjecutaConsultaSQL(QLatin1String(kArticulos));
        // Price list 9 maps the supplier code LP-9 to article ABC with unit '   5'. The "purchase
        // price list" case reads this row, and UnitsDescriptionsAndTheCallersFlags later repoints
        // it to a missing article.
        data::gDB().EjecutaConsultaSQL(QStringLiteral(
            "INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, IDARTICULOPROVEEDOR, idunidad, TIPOLISTA)"
            " VALUES ('   9', 'ABC', 'LP-9', '   5', 'C')"));
        // Clears the statements run by the setup inserts, so they never count against a test.
        trace.clear();
    }

    // Outputs start from marked values, so that a value left alone shows.
    Salida buscar(const Entrada &e)
    {
        Salida s;
        s.codigo = e.codigo;
        s.lector = e.lector;
        s.descripcion = QStringLiteral("<desc>");
        s.udBase = QStringLiteral("<ud>");
        s.lote = QStringLiteral("<lote>");
        s.cantidad = 7;
        s.precio = 9;
        s.modo = e.modo;
        // trace must hold only this call's statements, because the case tables count them and
        // compare the last one.
        trace.clear();
        // The third argument is true here. UnitsDescriptionsAndTheCallersFlags passes false
        // directly to check the caller's recordset. Code, recordset, reader flag, description,
        // unit, quantity, price, lot and modo come back through the Salida fields; supplier
        // account, list and tc are only read.
        s.encontrado = lookup::BuscarArticulo(s.codigo, s.rs, true, s.lector, s.descripcion, e.cuentaProveedor,
                                              s.udBase, e.idLista, s.cantidad, s.precio, s.lote, e.tc, s.modo);
        return s;
    }
};

// Drives BuscarArticulo through a table of entries and checks what it returns, which statements it
// ran, and that no message box appeared.
TEST_F(BuscarArticuloTest, EntriesAndWhatTheyFind)
{
    struct Case {
        const char *name;
        Entrada entrada;
        bool lotes;
        bool encontrado;
        QString codigo, lote;
        double cantidad;
        int sentencias;        // statements run
        QString ultima;        // the last statement
    };
    // Digit codes are stored right-aligned, so typing 1234 must yield the article code padded with
    // leading blanks, exactly as inserted in kArticulos.
    const QString pad1234 = QStringLiteral("                     1234");
    // Seven statements is the full run of an entry that nothing finds. A match by code stops after
    // one. A supplier account adds two statements, to nine. A star sets the quantity to 0 even
    // when the entry then falls back to being searched as typed. "25A1234" splits into lot 25 and
    // code 1234 only while lots are on.
    const Case cases[] = {
        {"quantity in front", {"3*ABC"}, false, true, "ABC", "<lote>", 3, 1, kPorCodigo + "ABC'"},
        {"zero quantity: searched as typed", {"0*ABC"}, false, false, "0*ABC", "<lote>", 0, 7, {}},
        {"no quantity: searched as typed", {"*ABC"}, false, false, "*ABC", "<lote>", 0, 7, {}},
        {"lot in front", {"25A1234"}, true, true, pad1234, "25", 7, 1, kPorCodigo + pad1234 + "'"},
        {"lower-case lot letter", {"25a1234"}, true, true, pad1234, "25", 7, 1, {}},
        {"no lot before the letter", {"A1234"}, true, true, pad1234, "", 7, 1, {}},
        {"letter first, then a lot: as typed", {"X25A1234"}, true, false, "X25A1234", "<lote>", 7, 7, {}},
        {"nothing after the lot: as typed", {"25A"}, true, false, "25A", "<lote>", 7, 7, {}},
        {"lots off: as typed", {"25A1234"}, false, false, "25A1234", "<lote>", 7, 7, {}},
        {"third alternative barcode: sixth statement", {"X33333"}, false, true, "CB3", "<lote>", 7, 6,
         "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB3,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA3 = 'X33333'"},
        // From a reader: the code and the barcode as typed, then the barcodes first.
        {"from a reader the barcode comes first", {"X33333", true}, false, true, "CB3", "<lote>", 7, 7, {}},
        {"code beats another's barcode", {"DUAL"}, false, true, "DUAL", "<lote>", 7, 1, {}},
        {"code beats another's barcode, reader", {"DUAL", true}, false, true, "DUAL", "<lote>", 7, 1, {}},
        {"an apostrophe finds its article", {"O'NEIL"}, false, true, "O'NEIL", "<lote>", 7, 1,
         kPorCodigo + "O''NEIL'"},
        {"hostile text finds nothing", {"x' OR '1'='1"}, false, false, "x' OR '1'='1", "<lote>", 7, 7, {}},
        {"supplier code with a point, trimmed", {" PR.7", false, "100001"}, false, true, "SUP1", "<lote>", 7, 9,
         "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = 'PR.7' and CuentaProveedor = '100001'"},
        {"supplier code without a supplier", {"PR.7"}, false, false, "PR.7", "<lote>", 7, 7, {}},
        {"supplier account with an apostrophe", {"PR.7", false, "10'01"}, false, false, "PR.7", "<lote>", 7, 9,
         "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = 'PR.7' and CuentaProveedor = '10''01'"},
        {"purchase price list", {"LP-9", false, "100001", "9"}, false, true, "ABC", "<lote>", 7, 9,
         "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE idarticulo = 'ABC'"},
        {"price list without the code: supplier query", {"PR.7", false, "100001", "9"}, false, true, "SUP1", "<lote>",
         7, 9, {}},
    };
    // The lot flag lives in the shared session, so each case sets it explicitly rather than
    // inheriting the previous case's value.
    for (const Case &c : cases) {
        session::session().gAsignacionAutomaticaDeLoteINGOP = c.lotes;
        const Salida s = buscar(c.entrada);
        EXPECT_EQ(s.encontrado, c.encontrado) << c.name;
        EXPECT_EQ(s.codigo, c.codigo) << c.name;
        EXPECT_EQ(s.lote, c.lote) << c.name;
        EXPECT_DOUBLE_EQ(s.cantidad, c.cantidad) << c.name;
        // On a wrong count, every statement run is printed so the order of the searches can be
        // read.
        EXPECT_EQ(trace.size(), c.sentencias) << c.name << "\n" << trace.join(QLatin1Char('\n')).toStdString();
        // Cases with an empty ultima check only the count, not the text of the last statement.
        if (!c.ultima.isEmpty() && !trace.isEmpty()) {
            EXPECT_EQ(trace.last(), c.ultima) << c.name;
        }
        // The recordset of the last query comes back open; its row gives the description.
        ASSERT_TRUE(s.rs) << c.name;
        EXPECT_EQ(s.rs->State(), ado::adStateOpen) << c.name;
        if (c.encontrado) {
            // A found article must overwrite the marked description; a miss must leave it as it
            // was.
            EXPECT_NE(s.descripcion, QStringLiteral("<desc>")) << c.name;
        } else {
            EXPECT_EQ(s.descripcion, QStringLiteral("<desc>")) << c.name;
        }
    }
    // No case, found or not, may raise a message box.
    EXPECT_TRUE(boxes().isEmpty());
}

// Checks the outputs beside the found flag: description and unit, the reader flag, a blank entry,
// and reuse of the caller's recordset.
TEST_F(BuscarArticuloTest, UnitsDescriptionsAndTheCallersFlags)
{
    Salida s = buscar({QStringLiteral("3*ABC")});
    // The "3*" prefix is already gone from the first statement.
    EXPECT_EQ(trace.first(), kPorCodigo + QStringLiteral("ABC'"));
    EXPECT_EQ(s.descripcion, QStringLiteral("ARTICULO ABC"));
    // udBase comes from IDUNIDAD, read back through the UDBASE alias of the query.
    EXPECT_EQ(s.udBase, QStringLiteral("   1"));
    // A Null description reads as empty.
    s = buscar({QStringLiteral("O'NEIL")});
    EXPECT_EQ(s.descripcion, QString());
    EXPECT_EQ(s.udBase, QStringLiteral("   4"));
    // The price list's unit stays when the article it names is not found.
    data::gDB().EjecutaConsultaSQL(QStringLiteral("UPDATE V_MA_PRECIOS SET IDARTICULO = 'NO' WHERE IDLISTA = '   9'"));
    // LP-9 now maps to article NO, which no row holds. The code still becomes NO, and the unit '
    // 5' comes from the price row.
    s = buscar({QStringLiteral("LP-9"), false, QStringLiteral("100001"), QStringLiteral("9")});
    EXPECT_FALSE(s.encontrado);
    EXPECT_EQ(s.codigo, QStringLiteral("NO"));
    EXPECT_EQ(s.udBase, QStringLiteral("   5"));
    // Nothing found: no unit, the description untouched.
    s = buscar({QStringLiteral("NADA")});
    EXPECT_EQ(s.udBase, QString());
    // Short entries never count as read by a reader.
    s = buscar({QStringLiteral("ABC"), true});
    EXPECT_TRUE(s.encontrado);
    // "ABC" counts as typed even though the caller said it came from a reader.
    EXPECT_FALSE(s.lector);
    // A blank entry changes nothing.
    s = buscar({QStringLiteral("   "), true});
    EXPECT_FALSE(s.encontrado);
    EXPECT_EQ(s.udBase, QStringLiteral("<ud>"));
    EXPECT_TRUE(s.lector);
    EXPECT_TRUE(trace.isEmpty());
    // No statement ran, so no recordset was created to hand back.
    EXPECT_FALSE(s.rs);
    // The caller's recordset is the one reused and handed back.
    ado::RecordsetPtr propio = ado::Recordset::create();
    ado::RecordsetPtr rs = propio;
    QString codigo = QStringLiteral("ABC"), d, u, l;
    bool lector = false;
    double cantidad = 0, precio = 0;
    std::int16_t modo = 0;
    // With false as the third argument and a recordset passed in, the same object comes back. Its
    // optimistic lock is checked by the next expectations.
    ASSERT_TRUE(lookup::BuscarArticulo(codigo, rs, false, lector, d, {}, u, {}, cantidad, precio, l, {}, modo));
    EXPECT_EQ(rs, propio);
    EXPECT_EQ(rs->LockType(), ado::adLockOptimistic);
}

// In the programs named here, a star or a lot letter is part of the code, not a prefix.
TEST_F(BuscarArticuloTest, TheArticleMasterReadsNoQuantityOrLotInFront)
{
    // The program the fixture runs as must match one of these names, since the first calls already
    // read no prefix.
    lookup::lookupSettings().programasMaestroArticulos = {QStringLiteral("maestroart.EXE"), QStringLiteral("ORBELIAOC")};
    session::session().gAsignacionAutomaticaDeLoteING = true;
    Salida s = buscar({QStringLiteral("3*ABC")});
    EXPECT_FALSE(s.encontrado);
    EXPECT_DOUBLE_EQ(s.cantidad, 7);
    // The whole entry, star included, went into the code query.
    EXPECT_EQ(trace.first(), kPorCodigo + QStringLiteral("3*ABC'"));
    s = buscar({QStringLiteral("25A1234")});
    EXPECT_FALSE(s.encontrado);
    EXPECT_EQ(s.lote, QStringLiteral("<lote>"));
    // A name that differs only in case and lacks the .EXE of the list still counts as the article
    // master.
    dorvzel2::setProgramFileName(QStringLiteral("MaestroArt"));
    EXPECT_FALSE(buscar({QStringLiteral("3*ABC")}).encontrado);
    dorvzel2::setProgramFileName(QStringLiteral("otro"));
    // A program not in the list reads the quantity again.
    EXPECT_TRUE(buscar({QStringLiteral("3*ABC")}).encontrado);
}

// A scale label read through the mask gives both the code and a weight. The weight turns into
// kilograms only when the article's unit is the session's kilogram unit.
TEST_F(BuscarArticuloTest, ScaleLabelIsDecodedSearchedAndSetToTheBaseUnit)
{
    lookup::lookupSettings().gMascaraBalanza = QStringLiteral("0CCCCCPPPPPP");
    lookup::lookupSettings().gFormatoBalanza = QStringLiteral("2");
    session::session().gUnidadMedidaKG = QStringLiteral("   3");
    // Traced against the mask "0CCCCCPPPPPP", the label's characters give the code 12345 and the
    // weight 001250. The trailing 3 lies outside the mask's twelve characters.
    Salida s = buscar({QStringLiteral("0123450012503")});
    EXPECT_TRUE(s.encontrado);
    // The decoded code is searched in its stored form, padded like every digit code.
    EXPECT_EQ(s.codigo, QStringLiteral("                    12345"));
    EXPECT_DOUBLE_EQ(s.cantidad, 1250);   // the article's unit is not the kilogram
    // Makes the article's unit the session's kilogram unit '   3'.
    data::gDB().EjecutaConsultaSQL(QStringLiteral("UPDATE V_MA_ARTICULOS SET IDUNIDAD = '   3' WHERE DESCRIPCION = 'QUESO POR PESO'"));
    s = buscar({QStringLiteral("0123450012503")});
    // The same 1250 now reads as 1.25, which is 1250 divided by 1000.
    EXPECT_DOUBLE_EQ(s.cantidad, 1.25);
    // A quantity typed in front turns the label off.
    s = buscar({QStringLiteral("2*12345")});
    EXPECT_DOUBLE_EQ(s.cantidad, 2);
    // No mask: a label only loses its minus and is searched so.
    lookup::lookupSettings().gMascaraBalanza.clear();
    s = buscar({QStringLiteral("-012345001250")});
    // Without a mask, the 12 digits are searched as an ordinary code, padded with leading blanks.
    EXPECT_EQ(trace.first(), kPorCodigo + QStringLiteral("             012345001250'"));
    // The quantity keeps its marked 7, because nothing was decoded.
    EXPECT_DOUBLE_EQ(s.cantidad, 7);
}

// In the listed programs, with business units on, an article whose idTipo differs from the
// session's unit is checked against modo and tc.
TEST_F(BuscarArticuloTest, AnArticleOfAnotherBusinessUnit)
{
    const QString mensaje = QStringLiteral("Este articulo pertenece a una unidad de negocio distinta a la seleccionada");
    lookup::lookupSettings().programasVentaPorUNegocio = {QStringLiteral("ventas"), QStringLiteral("orbeliaoc.exe")};
    // Both the flag and the user's unit '   1' must be set for the check to run. OTRAUN differs
    // from ABC in carrying idTipo '   2'.
    session::session().gRazonSocialPorUneg = true;
    session::session().gUNegocio = QStringLiteral("   1");
    struct Case {
        const char *name;
        QString codigo, tc;
        std::int16_t modo;
        bool encontrado;
        std::int16_t modoDespues;
        bool mensaje;
    };
    // modo 0 shows the box and refuses the article. modo 1 accepts it and returns modo 2. Other
    // modes pass the article without touching modo. tc NCFP skips the check. ABC carries the
    // user's own unit.
    const Case cases[] = {
        {"told and refused", "OTRAUN", "FC", 0, false, 0, true},
        {"accepted and marked", "OTRAUN", "FC", 1, true, 2, false},
        {"other modes: nothing", "OTRAUN", "FC", 5, true, 5, false},
        {"pro-forma types are not checked", "OTRAUN", "NCFP", 0, true, 0, false},
        {"the user's own unit", "ABC", "FC", 0, true, 0, false},
    };
    for (const Case &c : cases) {
        // Clears the recorded boxes so that boxes() counts only this case.
        scripted.clearRecords();
        Entrada e{c.codigo};
        e.tc = c.tc;
        e.modo = c.modo;
        const Salida s = buscar(e);
        EXPECT_EQ(s.encontrado, c.encontrado) << c.name;
        EXPECT_EQ(s.modo, c.modoDespues) << c.name;
        // ASSERT, so that boxes()[0] is never read when no box was recorded.
        ASSERT_EQ(boxes().size(), c.mensaje ? 1 : 0) << c.name;
        if (c.mensaje) {
            EXPECT_EQ(boxes()[0].text, mensaje);
            EXPECT_EQ(boxes()[0].style, int(ui::vbOKOnly));
        }
    }
    // Another program accepts it silently.
    dorvzel2::setProgramFileName(QStringLiteral("compras"));
    scripted.clearRecords();
    EXPECT_TRUE(buscar({QStringLiteral("OTRAUN")}).encontrado);
    EXPECT_TRUE(boxes().isEmpty());
}

// When the article query cannot be opened, the error surfaces from BuscarArticulo once the box is
// answered with Abort.
TEST_F(BuscarArticuloTest, AQueryThatCannotBeOpenedReachesTheCaller)
{
    // The two views are dropped before the table they read from, and all three are gone by the
    // time the lookup runs.
    data::gDB().EjecutaConsultaSQL(QStringLiteral("DROP VIEW STK_MA_ARTICULOS"));
    data::gDB().EjecutaConsultaSQL(QStringLiteral("DROP VIEW VT_MA_ARTICULOS"));
    data::gDB().EjecutaConsultaSQL(QStringLiteral("DROP TABLE V_MA_ARTICULOS"));
    // The answer is queued before the call, for the box the failure raises.
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    QString codigo = QStringLiteral("ABC"), d = QStringLiteral("<desc>"), u, l;
    bool lector = false;
    double cantidad = 4, precio = 0;
    std::int16_t modo = 0;
    ado::RecordsetPtr rs;
    // errorOf runs the lambda and returns the error code it raised; non-zero means the error
    // reached the caller.
    EXPECT_NE(testsupport::errorOf([&] {
                  lookup::BuscarArticulo(codigo, rs, true, lector, d, {}, u, {}, cantidad, precio, l, {}, modo);
              }),
              0);
    // The description keeps its value, since no row was read.
    EXPECT_EQ(d, QStringLiteral("<desc>"));
}

// Runs on the base fixture, so it opens the demo itself. Lots L0001 and L0002 come from the demo;
// the rows inserted here add a padded lot, a blank control, a null origin and a lot with an
// apostrophe.
TEST_F(LookupTest, BuscarDespachoCopiesWhatTheDispatchRowHolds)
{
    openDemo(false);
    data::gDB().EjecutaConsultaSQL(QStringLiteral(
        "INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen) VALUES"
        " ('  L0003 ', '  ', 'CON DESCRIPCION', NULL), ('O''X', 'AFIP', 'D', '   9')"));
    struct Case {
        const char *name;
        QString lote, controlado, origen;
    };
    // Each case starts from "<c>" and "<o>". An expected "<c>" or "<o>" therefore means that
    // BuscarDespacho left that output as the caller had it.
    const Case cases[] = {
        {"both read, trimmed", "L0001", "ADUANA BS AS", "1"},
        {"lot trimmed", "  L0001 ", "ADUANA BS AS", "1"},
        {"null control, empty description: as they came", "L0002", "<c>", "<o>"},
        {"blank control kept; a null origin read as empty", "L0003", "<c>", ""},
        {"no dispatch row", "L9999", "<c>", "<o>"},
        {"a lot with an apostrophe", "O'X", "AFIP", "9"},
    };
    for (const Case &c : cases) {
        QString controlado = QStringLiteral("<c>"), origen = QStringLiteral("<o>");
        trace.clear();
        lookup::BuscarDespacho(c.lote, controlado, origen);
        EXPECT_EQ(controlado, c.controlado) << c.name;
        EXPECT_EQ(origen, c.origen) << c.name;
        // Each lookup runs exactly one statement, whether it finds a row or not.
        ASSERT_EQ(trace.size(), 1) << c.name;
    }
    // NroLote is trimmed inside the statement. Of the sought value " O'X ", the leading blank is
    // dropped and the trailing one kept, and the apostrophe is doubled.
    EXPECT_EQ(lookup::SentenciaDespacho(QStringLiteral(" O'X ")),
              QStringLiteral("SELECT * FROM stk_despachos  with(nolock) WHERE ltrim(rtrim(NroLote)) = 'O''X '"));
    EXPECT_TRUE(boxes().isEmpty());
}

// A new user finds the demo's articles by their numeric code and by the EAN a
// reader scans, whether the entry comes from the keyboard or from the reader;
// barcodes are compared as scanned (trimmed), codes in their stored form.
TEST_F(BuscarArticuloTest, TheDemosArticlesAreFoundByNumericCodeAndScannedBarcode)
{
    // The stored form of demo code 0001, padded with leading blanks.
    const QString stored = QStringLiteral("                     0001");
    struct Case {
        const char *name;
        Entrada entrada;
        QString codigo;
        QString ultima;   // the statement that found it
    };
    // The EAN queries compare codigobarra with a double blank after the equals sign. The package
    // barcode is searched in CODIGOBARRADUN and takes its unit from UD_TTE, falling back to
    // IDUNIDAD.
    const Case cases[] = {
        {"code typed", {"0001"}, stored, kPorCodigo + stored + "'"},
        {"code typed with blanks", {" 0001 "}, stored, kPorCodigo + stored + "'"},
        {"EAN typed", {"7791234500001"}, stored,
         "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE codigobarra =  '7791234500001'"},
        {"EAN scanned", {"7791234500001", true}, stored,
         "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE codigobarra =  '7791234500001'"},
        {"EAN scanned with a trailing blank", {"7791234500002 ", true}, QStringLiteral("                     0002"), {}},
        {"package barcode", {"1791234500003"}, QStringLiteral("                     0003"),
         "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE "
         "CODIGOBARRADUN = '1791234500003'"},
        {"second barcode scanned", {"2791234500004", true}, QStringLiteral("                     0004"), {}},
        {"quantity in front of an EAN", {"3*7791234500005"}, QStringLiteral("                     0005"), {}},
    };
    for (const Case &c : cases) {
        const Salida s = buscar(c.entrada);
        EXPECT_TRUE(s.encontrado) << c.name << "\n" << trace.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(s.codigo, c.codigo) << c.name;
        // Every demo article found here has MODELO in its description, which shows the row was
        // actually read.
        EXPECT_TRUE(s.descripcion.contains(QStringLiteral("MODELO"))) << c.name;
        if (!c.ultima.isEmpty() && !trace.isEmpty()) {
            EXPECT_EQ(trace.last(), c.ultima) << c.name;
        }
    }
    // A numeric barcode that no article carries finds nothing, and hostile text stays one literal.
    EXPECT_FALSE(buscar({"7791234599999", true}).encontrado);
    EXPECT_FALSE(buscar({"7791' OR '1'='1", true}).encontrado);
}
