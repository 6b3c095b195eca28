// The texts the window builds alone: the hand-off parameter and its refused
// separators, the print formulas, the prompt's number, and the requisition lines
// a save takes in each view.
#include "quotations/sentencias.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace quotations;

TEST(ParametroScot, ArticlesBetweenBarsTrimmedAndSeparatorsRefused)
{
    const QList<ArticuloParametro> dos = {{QStringLiteral("  A1 "), QStringLiteral(" Tornillo  largo "), QStringLiteral("2,00 ")},
                                          {QStringLiteral("B2"), QStringLiteral("Tuerca"), QStringLiteral("3,00")}};
    EXPECT_EQ(ParametroSCOT(QStringLiteral("000100000007X"), QStringLiteral("PROV1"), dos),
              QStringLiteral("SCOT000100000007X|PROV1|A1|Tornillo  largo|2,00|B2|Tuerca|3,00|"));
    EXPECT_EQ(ParametroSCOT(QStringLiteral("000100000007X"), QStringLiteral("PROV1"), {}),
              QStringLiteral("SCOT000100000007X|PROV1|"));
    struct Caso {
        const char *codigo, *descripcion;
        int mala;
    };
    for (const Caso &c : {Caso{"A1", "ok", -1}, Caso{"A|1", "ok", 1}, Caso{"A1", "x;y", 1}, Caso{"A1", "x\ny", 1},
                          Caso{"A1", "x\ry", 1}}) {
        const QList<ArticuloParametro> l = {dos[0], {QString::fromLatin1(c.codigo), QString::fromLatin1(c.descripcion), "1"}};
        EXPECT_EQ(ArticuloConSeparador(QStringLiteral("PROV1"), l), c.mala) << c.descripcion;
    }
    bool enCuenta = false;
    ArticuloConSeparador(QStringLiteral("PR;1"), dos, &enCuenta);
    EXPECT_TRUE(enCuenta);
}

TEST(FormulasDeImpresion, QuotesDoubledAndThePromptsNumberPadded)
{
    EXPECT_EQ(FormulaIgual(QStringLiteral("SolicitudCpra.NroSolicitud"), QStringLiteral("000100000025X")),
              QStringLiteral("{SolicitudCpra.NroSolicitud}='000100000025X'"));
    EXPECT_EQ(FormulaIgual(QStringLiteral("C_MV_CPTE.TC"), QStringLiteral("O'K"), true),
              QStringLiteral("{C_MV_CPTE.TC} = 'O''K'"));
    struct Caso {
        const char *suc, *nro, *letra, *numero;
    };
    for (const Caso &c : {Caso{"1", "25", "X", "000100000025X"}, Caso{"12", "1", "", "001200000001"},
                          Caso{"", "", "", ""}, Caso{"A", "b'", "X", "Ab'X"}, Caso{"12345", "1", "X", "1234500000001X"}})
        EXPECT_EQ(NumeroSolicitud(QString::fromLatin1(c.suc), QString::fromLatin1(c.nro), QString::fromLatin1(c.letra)),
                  QString::fromLatin1(c.numero));
}

TEST(SentenciasGrabacion, EachGroupOfLinesIsTakenByItselfAndTextsAreLiterals)
{
    Cotizacion c;
    c.id = QStringLiteral("000100000001X");
    c.cuenta = QStringLiteral("P'1");
    c.nombre = QStringLiteral("O'Brien");
    c.fechaSQL = QStringLiteral("CONVERT(datetime, '2026-12-14 00:00:00', 120)");
    c.ccosto = QStringLiteral("   1");
    LineaCotizacion l;
    l.idArticulo = QStringLiteral("A1");
    l.descripcion = QStringLiteral("x';--");
    l.cantidadSQL = QStringLiteral("2.5");
    c.lineas = {l};
    const QStringList s = SentenciasGrabacion(c);
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s.value(2), QStringLiteral("INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,CUENTA,NOMBRE,FECHA,CCOSTO) VALUES "
                                         "('SCOT','000100000001X','P''1','O''Brien',CONVERT(datetime, '2026-12-14 00:00:00', 120),'   1')"));
    EXPECT_EQ(s.value(3), QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC,IDCOMPROBANTE,CUENTA,IDARTICULO,DESCRIPCION,"
                                         "CANTIDAD) VALUES('SCOT','000100000001X','P''1','A1','x'';--',2.5)"));

    // A group names its requisition, article, description and unit; a NULL unit
    // is a unit of its own.
    FuenteLinea f;
    f.nroSolicitud = QStringLiteral("R'2");
    f.idArticulo = QStringLiteral("A1");
    f.descripcion = QStringLiteral("x';--");
    f.uniMed = QStringLiteral("U'N");
    EXPECT_EQ(SentenciaTomaLineas(c.id, f),
              QStringLiteral("UPDATE SOLICITUDCPRADET SET ESTADO = 0, SCOT = '000100000001X' WHERE NROSOLICITUD = 'R''2' "
                             "AND IDARTICULO = 'A1' AND DESCRIPCION = 'x'';--' AND UNIMED = 'U''N' AND ESTADO = 1"));
    f.uniMed.clear();
    f.uniMedNula = true;
    EXPECT_TRUE(SentenciaTomaLineas(c.id, f).endsWith(QLatin1String(" AND UNIMED IS NULL AND ESTADO = 1")));
    EXPECT_EQ(SentenciaLineasAbiertasDeSolicitud(QStringLiteral("R'2")),
              QStringLiteral("SELECT NroSolicitud, IdArticulo, Descripcion, UniMed, COUNT(*) AS Lineas, SUM(Cantidad) AS "
                             "Cantidad FROM SolicitudCpraDet WHERE Estado = 1 AND NroSolicitud = 'R''2' GROUP BY "
                             "NroSolicitud, IdArticulo, Descripcion, UniMed"));
    EXPECT_TRUE(SentenciaLineasAbiertasDeArticulo(QStringLiteral("A1"), QStringLiteral("x';--"), QString())
                    .contains(QLatin1String("WHERE Estado = 1 AND IdArticulo = 'A1' AND Descripcion = 'x'';--' AND "
                                            "(UniMed IS NULL OR UniMed = '') GROUP BY")));
}

// The groups a request's line is made of: joining one already held replaces
// it, so that nothing is counted twice, and the quantity is theirs.
TEST(FuentesLinea, AGroupHeldAlreadyIsNeverCountedTwice)
{
    const auto grupo = [](const char *nro, const char *unidad, qint64 cantidad, long lineas = 1) {
        FuenteLinea f;
        f.nroSolicitud = QString::fromLatin1(nro);
        f.idArticulo = QStringLiteral("                       A1");
        f.descripcion = QStringLiteral("Tornillo");
        f.uniMed = QString::fromLatin1(unidad);
        f.lineas = lineas;
        f.cantidad = vb::Currency::fromScaled(cantidad * 10000);
        return f;
    };
    Fuentes a{grupo("R1", "UN", 7), grupo("R2", "UN", 7)};
    // The same groups read again, one of them with a line fewer.
    const Fuentes otraVez = UnirFuentes(a, {grupo("R1", "UN", 7), grupo("R2", "UN", 3)});
    EXPECT_EQ(otraVez.size(), 2);
    EXPECT_EQ(CantidadDe(otraVez), vb::Currency::fromScaled(100000));
    const Fuentes conCaja = UnirFuentes(a, {grupo("R1", "CJ", 2)});
    EXPECT_EQ(CantidadDe(conCaja), vb::Currency::fromScaled(160000));
    EXPECT_EQ(QuitarFuentes(conCaja, {grupo("R1", "UN", 0)}).size(), 2);
    EXPECT_EQ(CantidadDe(QuitarFuentes(conCaja, a)), vb::Currency::fromScaled(20000));
    EXPECT_TRUE(a[0].deLinea(QStringLiteral("a1"), QStringLiteral("TORNILLO")));
    EXPECT_FALSE(a[0].deLinea(QStringLiteral("A1"), QStringLiteral("Tornillo fino")));
}
