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

TEST(SentenciasGrabacion, EachViewTakesItsLinesAndTextsAreLiterals)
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
    l.solicitudes = {QStringLiteral("R1"), QStringLiteral("R'2")};
    c.lineas = {l};
    c.porArticulo = false;
    const QStringList s = SentenciasGrabacion(c);
    EXPECT_EQ(s.value(2), QStringLiteral("INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,CUENTA,NOMBRE,FECHA,CCOSTO) VALUES "
                                         "('SCOT','000100000001X','P''1','O''Brien',CONVERT(datetime, '2026-12-14 00:00:00', 120),'   1')"));
    EXPECT_EQ(s.value(3), QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC,IDCOMPROBANTE,CUENTA,IDARTICULO,DESCRIPCION,"
                                         "CANTIDAD) VALUES('SCOT','000100000001X','P''1','A1','x'';--',2.5)"));
    EXPECT_EQ(s.value(4), QStringLiteral("UPDATE SOLICITUDCPRADET SET ESTADO = 0, SCOT = '000100000001X' WHERE "
                                         "NROSOLICITUD = 'R1' AND IDARTICULO = 'A1' AND DESCRIPCION = 'x'';--' AND ESTADO = 1"));
    EXPECT_EQ(s.value(5), QStringLiteral("UPDATE SOLICITUDCPRADET SET ESTADO = 0, SCOT = '000100000001X' WHERE "
                                         "NROSOLICITUD = 'R''2' AND IDARTICULO = 'A1' AND DESCRIPCION = 'x'';--' AND ESTADO = 1"));
    EXPECT_EQ(s.size(), 7);
    c.porArticulo = true;
    EXPECT_EQ(SentenciasGrabacion(c).value(4),
              QStringLiteral("UPDATE SOLICITUDCPRADET SET ESTADO = 0, SCOT = '000100000001X' WHERE IDARTICULO = 'A1' AND "
                             "DESCRIPCION = 'x'';--' AND ESTADO = 1"));
}
