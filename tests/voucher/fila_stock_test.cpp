// The stock movement row of one item of an article-grid line: the exact INSERT
// of a plain line, the fields that come and go, the cells the row normalises,
// hostile text, and the row stored through the data layer on both ways to the
// database.
#include "support/voucher_fixture.h"

#include "platform/ui/grid_control.h"
#include "session/sentencias.h"
#include "support/side_connection.h"
#include "voucher/cls_cmn_cptes.h"
#include "voucher/fila_stock.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace {

using Celdas = std::initializer_list<std::pair<int, const char *>>;

// The 44 columns of a plain row, in INSERT order. FieldsThatComeAndGo shows a purchase with a
// blank cash box drops two of them, giving 42, while a technician and a transfer add two, giving
// 46.
const char *kColumnas =
    "TC,IdComprobante,IdComplemento,Secuencia,Fecha,IdCaja,IdDeposito,IdPosicion,IdArticulo,Descripcion,NroLote,"
    "ControladoPor,IdOrigen,NroSerie,IdUnidad,Cantidad,CantidadUD,IdUnidadBase,CuentaProveedor,IdMotivoStock,"
    "PrecioVenta,Importe_S_Iva,Costo,Impuestos,DtoItem,Tc_Origen,IdComprobante_Origen,Id_Origen,IVARI,IVARNI,"
    "EQUIV_UDBASE,IDINSERT,IDCOMPULSA,Oferta,IdVendedor,Importe_Ud,Ud_Pr,UNEGOCIO,ARTMONEDA,ARTCOTIZACION,"
    "EnComodato,CANT_BL,CANT_KG,CANT_M3";

// The literals of a row's INSERT by column name (names compared as written).
QMap<QString, QString> campos(const QString &insert)
{
    // Names run from the first '(' to the first ')', which works because no column name holds a
    // parenthesis.
    const qsizetype abre = insert.indexOf(QLatin1Char('('));
    const qsizetype cierra = insert.indexOf(QLatin1Char(')'));
    const QStringList nombres = insert.mid(abre + 1, cierra - abre - 1).split(QLatin1Char(','));
    // Values start after the 9 characters of " VALUES (", and the closing ')' is chopped.
    const QString valores = insert.mid(insert.indexOf(QStringLiteral(" VALUES (")) + 9).chopped(1);
    QStringList literales;
    QString actual;
    bool enTexto = false;
    for (QChar ch : valores) {
        // Each quote flips the in-literal state, and a doubled quote flips twice and stays inside.
        // So 'L''1;--' is one literal, and commas inside literals never split.
        if (ch == QLatin1Char('\''))
            enTexto = !enTexto;
        if (ch == QLatin1Char(',') && !enTexto) {
            literales << actual;
            actual.clear();
        } else {
            actual += ch;
        }
    }
    literales << actual;
    QMap<QString, QString> m;
    for (qsizetype i = 0; i < nombres.size() && i < literales.size(); ++i)
        m.insert(nombres[i], literales[i]);
    // Unequal counts mean a literal was split or merged and names would pair with the wrong
    // values.
    EXPECT_EQ(nombres.size(), literales.size()) << insert.toStdString();
    return m;
}

class FilaStockTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        // PIVA 21 is the rate a line not marked exempt takes when column 36 is empty.
        setting(QStringLiteral("PIVA"), QStringLiteral("21"));
        sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        sql(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO IN ('A1', 'B2')"));
        // A1 has an account and a cost and B2 has neither, so both paths are covered.
        sql(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CUENTAPROVEEDOR, Costo) "
                           "VALUES ('A1', 'Tornillo', 'UN', '2110', 12.5), ('B2', 'Arandela', 'UN', NULL, NULL)"));
        session::session().gCaja = QStringLiteral("1");
        session::session().gUNegocio = QStringLiteral("   1");
        grid.setCols(120);
        grid.setRows(3);
        p.TC = QStringLiteral("AJP");
        p.SucNroLetra = QStringLiteral("000100000012X");
        p.IdComplemento = QStringLiteral("0");
        p.fecha = QStringLiteral("05/03/2024");
        // Deposit and motive are passed as quoted literals; after a row is built the motive comes
        // back unquoted.
        p.IdDeposito = QStringLiteral("'   1'");
        p.IdMotivoStock = QStringLiteral("'   3'");
    }

    // A grid line from a compact table of (column, text).
    void linea(int fila, Celdas celdas)
    {
        for (const auto &[col, texto] : celdas)
            grid.setTextMatrix(fila, col, QString::fromUtf8(texto));
    }
    // Column 0 is the article, 1 the description, 5 the unit, 8 the quantity and 44 the base unit.
    void tornillo(int fila = 1) { linea(fila, {{0, "A1"}, {1, "Tornillo"}, {5, "UN"}, {8, "3"}, {44, "UN"}}); }

    QString fila(const voucher::ItemStock &item)
    {
        // The object is made once per test and reused with the same grid, parameters and posting
        // state, so later calls see what earlier ones left.
        if (!objeto)
            objeto = std::make_unique<voucher::ClsCmnCptes>();
        return voucher::ArmarFilaStock(*objeto, grid, item, p, estado);
    }
    static voucher::ItemStock item(int fila = 1, int signo = 1, double cantidad = 3, const QString &lote = {},
                                   const QString &serie = {})
    {
        voucher::ItemStock i;
        i.fila = fila;
        i.signo = signo;
        i.cantidad = cantidad;
        i.lote = lote;
        i.serie = serie;
        return i;
    }

    ui::MemoryGrid grid;
    voucher::ParametrosStock p;
    voucher::EstadoPosteo estado;
    std::unique_ptr<voucher::ClsCmnCptes> objeto;
};

TEST_F(FilaStockTest, PlainLineGivesTheExactInsert)
{
    tornillo();
    const QString sql = fila(item());
    EXPECT_EQ(sql, QStringLiteral("INSERT INTO V_MV_STOCK(") + QString::fromLatin1(kColumnas)
                       + QStringLiteral(") VALUES ('AJP','000100000012X',0,1,'05/03/2024','   1','   1','','A1',"
                                        "'Tornillo',NULL,'',NULL,NULL,'UN',3,3,'UN','2110','   3',0,0,12.5,0,0,NULL,"
                                        "NULL,0,21,0,1,0,0,0,'',0,'','   1','   1',1,0,0,0,0)"));
    // Building the row also writes the line: column 10 becomes "1" and column 79 "0".
    EXPECT_EQ(grid.TextMatrix(1, 10), QStringLiteral("1"));
    EXPECT_EQ(grid.TextMatrix(1, 79), QStringLiteral("0"));
    EXPECT_TRUE(session::gListaCampos().isEmpty());
    EXPECT_EQ(p.IdMotivoStock, QStringLiteral("   3"));
    EXPECT_EQ(estado.cuentaItem, QStringLiteral("2110"));
    EXPECT_EQ(estado.depositoLinea.value(1), QStringLiteral("'   1'"));

    // The statement runs as it is and stores the row.
    data::gDB().EjecutaConsultaSQL(sql);
    EXPECT_EQ(testsupport::valueOf(data::gDB().gDBName,
                                   QStringLiteral("SELECT IdArticulo || '|' || Cantidad || '|' || IdDeposito || '|' || "
                                                  "strftime('%Y-%m-%d', Fecha) FROM V_MV_STOCK")),
              QStringLiteral("A1|3.0|   1|2024-03-05"));
}

TEST_F(FilaStockTest, FieldsThatComeAndGo)
{
    // A purchase type has no complement; a blank cash box no IdCaja; a
    // technician and a transfer add theirs.
    tornillo();
    p.esCompras = true;
    // A cash box of blanks and an apostrophe adds no IdCaja, and the session value is left with
    // the apostrophe removed.
    session::session().gCaja = QStringLiteral(" ' ");
    auto m = campos(fila(item()));
    EXPECT_FALSE(m.contains(QStringLiteral("IdComplemento")));
    EXPECT_FALSE(m.contains(QStringLiteral("IdCaja")));
    EXPECT_EQ(session::session().gCaja, QStringLiteral("  "));
    // The 44 columns less IdComplemento and IdCaja.
    EXPECT_EQ(m.size(), 42);

    p.esCompras = false;
    p.IdTecnico = QStringLiteral("7");
    p.EsTransferencia = true;
    p.IdDepositoDestino = QStringLiteral("'   2'");
    session::session().gCaja = QStringLiteral("1");
    m = campos(fila(item()));
    EXPECT_EQ(m.size(), 46);
    // The technician code is padded to 4 like the deposits.
    EXPECT_EQ(m.value(QStringLiteral("IdTecnico")), QStringLiteral("'   7'"));
    EXPECT_EQ(m.value(QStringLiteral("IDDEPOSITO_DESTINO")), QStringLiteral("'   2'"));

    // The complement enters as its whole-number value, never as typed.
    p.IdComplemento = QStringLiteral("2;DELETE FROM V_MV_STOCK--");
    EXPECT_EQ(campos(fila(item())).value(QStringLiteral("IdComplemento")), QStringLiteral("2"));
    p.IdComplemento = QStringLiteral(" 12 ");
    EXPECT_EQ(campos(fila(item())).value(QStringLiteral("IdComplemento")), QStringLiteral("12"));
}

TEST_F(FilaStockTest, DescriptionAccountCostAndVat)
{
    // 60 x's, "O'B" and 87 y's make 150 characters, with the apostrophe at index 61, inside the
    // first 100.
    QString larga = QString(60, QLatin1Char('x')) + QStringLiteral("O'B") + QString(87, QLatin1Char('y'));
    ASSERT_EQ(larga.size(), 150);
    linea(1, {{0, "B2"}, {5, "UN"}, {8, "1"}, {19, "1"}, {36, "0"}});
    grid.setTextMatrix(1, 1, larga);
    auto m = campos(fila(item(1, 1, 1)));
    // The first 100 characters, less the apostrophe among them.
    EXPECT_EQ(m.value(QStringLiteral("Descripcion")), QLatin1Char('\'') + larga.left(100).remove(QLatin1Char('\'')) + QLatin1Char('\''));
    EXPECT_FALSE(m.contains(QStringLiteral("CuentaProveedor")));   // the article has no account
    // With no account, the posting state records the text NULL.
    EXPECT_EQ(estado.cuentaItem, QStringLiteral("NULL"));
    // The article's NULL cost becomes 0.
    EXPECT_EQ(m.value(QStringLiteral("Costo")), QStringLiteral("0"));
    EXPECT_EQ(m.value(QStringLiteral("IVARI")), QStringLiteral("0"));   // an exempt line
    // Column 19 set to "1" or "-1" marks the line exempt, giving IVARI 0; "0" takes PIVA, 21.
    for (const char *exento : {"-1", "1"}) {
        grid.setTextMatrix(1, 19, QString::fromLatin1(exento));
        EXPECT_EQ(campos(fila(item(1, 1, 1))).value(QStringLiteral("IVARI")), QStringLiteral("0")) << exento;
    }
    grid.setTextMatrix(1, 19, QStringLiteral("0"));
    EXPECT_EQ(campos(fila(item(1, 1, 1))).value(QStringLiteral("IVARI")), QStringLiteral("21"));
    // Column 36 is the line's own rate and column 41 the cost, both read with comma decimals:
    // "10,5" gives 10.5 and "7,25" gives 7.25.
    grid.setTextMatrix(1, 36, QStringLiteral("10,5"));
    grid.setTextMatrix(1, 41, QStringLiteral("7,25"));
    p.Cuenta = QString();
    m = campos(fila(item(1, 1, 1)));
    EXPECT_EQ(m.value(QStringLiteral("IVARI")), QStringLiteral("10.5"));
    EXPECT_EQ(m.value(QStringLiteral("Costo")), QStringLiteral("7.25"));
    // In this last call CuentaProveedor appears as an empty literal.
    EXPECT_EQ(m.value(QStringLiteral("CuentaProveedor")), QStringLiteral("''"));
}

// A lot or serial that does not fit its column would be cut and merged with
// another lot: the item fails, naming the line, and builds nothing.
TEST_F(FilaStockTest, LotOrSerialOverTwentyFiveCharactersFailsTheItem)
{
    tornillo(2);
    const QString lote30 = QStringLiteral("LOTE-0123456789-0123456789-AB");
    // lote30 holds 29 characters, so treinta has 30, five over the column's 25.
    ASSERT_EQ(lote30.size(), 29);
    const QString treinta = lote30 + QLatin1Char('C');
    for (const bool esSerie : {false, true}) {
        // Number 0, so a call that threw nothing leaves a value the checks reject.
        vb::VbError fallo(0, {});
        try {
            fila(esSerie ? item(2, 1, 1, {}, treinta) : item(2, 1, 1, treinta));
            ADD_FAILURE() << "no failure";
        } catch (const vb::VbError &e) {
            fallo = e;
        }
        EXPECT_EQ(fallo.number(), 5);
        EXPECT_TRUE(fallo.description().contains(QStringLiteral("línea 2"))) << fallo.description().toStdString();
        EXPECT_TRUE(fallo.description().contains(treinta)) << fallo.description().toStdString();
        EXPECT_TRUE(session::gListaCampos().isEmpty());
        EXPECT_EQ(grid.TextMatrix(2, 10), QString());   // the line was not touched
    }
    // 25 characters, padded or not, are stored whole.
    const QString lote25 = lote30.left(25);
    EXPECT_EQ(campos(fila(item(2, 1, 1, lote25))).value(QStringLiteral("NroLote")), QLatin1Char('\'') + lote25 + QLatin1Char('\''));
}

TEST_F(FilaStockTest, WeightsAndQuantitiesRoundAndCarryTheSign)
{
    // Cells 65, 66 and 67 hold "0,5", "1,5" and "2,5".
    linea(1, {{0, "A1"}, {5, "UN"}, {8, "3"}, {44, "UN"}, {66, "1,5"}, {67, "2,5"}, {65, "0,5"}});
    auto m = campos(fila(item()));
    // Weights round half to even: column 67's 2.5 gives CANT_KG 2, 1.5 gives CANT_BL 2, 0.5 gives
    // CANT_M3 0, and 3.5 gives 4.
    EXPECT_EQ(m.value(QStringLiteral("CANT_KG")), QStringLiteral("2"));
    EXPECT_EQ(m.value(QStringLiteral("CANT_BL")), QStringLiteral("2"));
    EXPECT_EQ(m.value(QStringLiteral("CANT_M3")), QStringLiteral("0"));
    grid.setTextMatrix(1, 67, QStringLiteral("3,5"));
    EXPECT_EQ(campos(fila(item())).value(QStringLiteral("CANT_KG")), QStringLiteral("4"));
    // Sign -1 multiplies the weights and both quantities.
    m = campos(fila(item(1, -1)));
    EXPECT_EQ(m.value(QStringLiteral("CANT_KG")), QStringLiteral("-4"));
    EXPECT_EQ(m.value(QStringLiteral("Cantidad")), QStringLiteral("-3"));
    EXPECT_EQ(m.value(QStringLiteral("CantidadUD")), QStringLiteral("-3"));

    // An outgoing lot in another unit with a coefficient takes its own quantity,
    // not the whole line once per lot; the base-unit column is left alone.
    linea(2, {{0, "A1"}, {5, "CJ"}, {8, "2"}, {10, "12"}, {44, "UN"}, {77, "24"}});
    // The row takes the item's 1 with its sign, not the line's 2 or the 24 in column 77, and
    // column 77 keeps its value.
    m = campos(fila(item(2, -1, 1, QStringLiteral("L1"))));
    EXPECT_EQ(m.value(QStringLiteral("Cantidad")), QStringLiteral("-1"));
    EXPECT_EQ(grid.TextMatrix(2, 77), QStringLiteral("24"));
    // An incoming item takes the units the posting counted for it, a serial
    // of an article that asks for them too: the posting's one rule decides.
    linea(2, {{22, "SI"}});
    EXPECT_EQ(campos(fila(item(2, 1, 1, QStringLiteral("L1"), QStringLiteral("S1")))).value(QStringLiteral("Cantidad")),
              QStringLiteral("1"));
    auto i = item(2, 1, 2, QStringLiteral("L1"), QStringLiteral("S1"));
    i.cantidadItems = 3;
    EXPECT_EQ(campos(fila(i)).value(QStringLiteral("Cantidad")), QStringLiteral("2"));
}

TEST_F(FilaStockTest, TransferSecondPassSwapsTheDeposits)
{
    linea(1, {{0, "A1"}, {5, "UN"}, {6, "4"}, {8, "3"}, {44, "UN"}});
    p.EsTransferencia = true;
    p.IdDepositoDestino = QStringLiteral("'   9'");
    auto m = campos(fila(item(1, -1)));
    // On the first pass, the line's deposit in column 6, "4", replaces p.IdDeposito, and the
    // destination comes from the parameters.
    EXPECT_EQ(m.value(QStringLiteral("IdDeposito")), QStringLiteral("'   4'"));
    EXPECT_EQ(m.value(QStringLiteral("IDDEPOSITO_DESTINO")), QStringLiteral("'   9'"));
    auto segunda = item(1, 1);
    // Pass 2 swaps origin and destination. Quantity 3 is positive from signo 1, and no serial is
    // written.
    segunda.pasada = 2;
    m = campos(fila(segunda));
    EXPECT_EQ(m.value(QStringLiteral("IdDeposito")), QStringLiteral("'   9'"));
    EXPECT_EQ(m.value(QStringLiteral("IDDEPOSITO_DESTINO")), QStringLiteral("'   4'"));
    EXPECT_EQ(m.value(QStringLiteral("NroSerie")), QStringLiteral("NULL"));
    EXPECT_EQ(m.value(QStringLiteral("Cantidad")), QStringLiteral("3"));
    // No deposit given and none on the line: no deposit, never a code 'NULL'.
    p.EsTransferencia = false;
    // A NULL parameter with an empty line deposit yields an unquoted NULL.
    p.IdDeposito = QStringLiteral("NULL");
    grid.setTextMatrix(1, 6, QString());
    EXPECT_EQ(campos(fila(item())).value(QStringLiteral("IdDeposito")), QStringLiteral("NULL"));
}

TEST_F(FilaStockTest, HostileTextStaysInsideItsLiterals)
{
    // The dispatch row of lot L'1;-- supplies IdOrigen, written padded to 4: "  7" becomes "   7".
    sql(QStringLiteral("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen) VALUES "
                       "('L''1;--', 'Aduana X', 'Despacho', '  7')"));
    tornillo();
    // Column 90 gives ControladoPor. Column 37 holds the origin voucher: its first two characters
    // become Tc_Origen "OP", and what follows the first four becomes IdComprobante_Origen. The
    // *DelGrid flags make the row take these from the grid.
    linea(1, {{90, "Ctrl'); DROP TABLE V_MV_STOCK;--"}, {37, "OP  0001000000'5X"}, {89, "3"}});
    p.motivoDelGrid = true;
    p.tcOrigenDelGrid = true;
    p.comprobanteOrigenDelGrid = true;
    p.IdVendedor = QStringLiteral("V'1");
    const QString sql = fila(item(1, 1, 3, QStringLiteral("L'1;--"), QStringLiteral("S/*'*/ order by 1")));
    const auto m = campos(sql);
    // Each apostrophe is doubled inside its literal.
    EXPECT_EQ(m.value(QStringLiteral("NroLote")), QStringLiteral("'L''1;--'"));
    EXPECT_EQ(m.value(QStringLiteral("NroSerie")), QStringLiteral("'S/*''*/ order by 1'"));
    EXPECT_EQ(m.value(QStringLiteral("ControladoPor")), QStringLiteral("'Ctrl''); DROP TABLE V_MV_STOCK;--'"));
    EXPECT_EQ(m.value(QStringLiteral("IdOrigen")), QStringLiteral("'   7'"));   // from the lot's dispatch
    EXPECT_EQ(m.value(QStringLiteral("IdComprobante_Origen")), QStringLiteral("'0001000000''5X'"));
    EXPECT_EQ(m.value(QStringLiteral("Tc_Origen")), QStringLiteral("'OP'"));
    EXPECT_EQ(m.value(QStringLiteral("IdVendedor")), QStringLiteral("'V''1'"));
    EXPECT_EQ(p.IdMotivoStock, QStringLiteral("   3"));
    // Executing the statement stores the raw text, apostrophes and markers unchanged.
    data::gDB().EjecutaConsultaSQL(sql);
    EXPECT_EQ(testsupport::valueOf(data::gDB().gDBName,
                                   QStringLiteral("SELECT NroLote || '|' || ControladoPor FROM V_MV_STOCK")),
              QStringLiteral("L'1;--|Ctrl'); DROP TABLE V_MV_STOCK;--"));
    EXPECT_TRUE(boxes().isEmpty());
}

// A numeric article code (as the demo's) is written and looked up in its stored form.
TEST_F(FilaStockTest, NumericArticleCodeInItsStoredForm)
{
    // The article is stored right-aligned in 25 characters, the stored form of a numeric code.
    sql(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CUENTAPROVEEDOR, Costo) VALUES "
                       "('                     1234', 'Clavo', 'UN', '2120', 0.75)"));
    linea(1, {{0, "1234"}, {1, "Clavo"}, {5, "UN"}, {8, "10"}, {44, "UN"}});
    // The lot already fills 25 characters with leading blanks and is written unchanged.
    const QString lote = QStringLiteral("7790001234567").rightJustified(25, QLatin1Char(' '));
    const auto m = campos(fila(item(1, 1, 10, lote)));
    // "1234" from the grid is written padded, and the lookup in that form finds account 2120 and
    // cost 0.75.
    EXPECT_EQ(m.value(QStringLiteral("IdArticulo")), QStringLiteral("'                     1234'"));
    EXPECT_EQ(m.value(QStringLiteral("NroLote")), QLatin1Char('\'') + lote + QLatin1Char('\''));
    EXPECT_EQ(m.value(QStringLiteral("CuentaProveedor")), QStringLiteral("'2120'"));
    EXPECT_EQ(m.value(QStringLiteral("Costo")), QStringLiteral("0.75"));
}

// The row's INSERT runs unchanged over ODBC too.
TEST_F(FilaStockTest, RowStoredOverOdbc)
{
    data::DB_Dll &g = data::gDB();
    // Taken before reopening, so the check reads the same database file directly after the ODBC
    // session.
    const QString path = g.gDBName;
    ASSERT_NO_FATAL_FAILURE(reabrirPorOdbc());
    tornillo();
    // The lot's apostrophe travels over ODBC inside its literal. The connection reports no errors,
    // and the row reads back with L'9.
    g.EjecutaConsultaSQL(fila(item(1, 1, 3, QStringLiteral("L'9"))));
    EXPECT_EQ(g.gCnn->errors().Count(), 0);
    EXPECT_EQ(testsupport::valueOf(path, QStringLiteral("SELECT TC || '|' || NroLote || '|' || Costo || '|' || "
                                                        "IdMotivoStock FROM V_MV_STOCK")),
              QStringLiteral("AJP|L'9|12.5|   3"));
}

} // namespace
