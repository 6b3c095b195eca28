// The texts the window builds alone: the hand-off parameter and its refused
// separators, the print formulas, the prompt's number, and the requisition lines
// a save takes in each view.
#include "quotations/sentencias.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>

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

    // A group names its requisition, article, description and unit, and takes
    // exactly the lines read, each with the quantity read (a NULL one as NULL,
    // a fraction as the very number stored); a NULL unit or description is one of
    // its own.
    FuenteLinea f;
    f.nroSolicitud = QStringLiteral("R'2");
    f.idArticulo = QStringLiteral("A1");
    f.descripcion = QStringLiteral("x';--");
    f.uniMed = QStringLiteral("U'N");
    f.lineas = {LineaLeida{5, 3.0}, LineaLeida{7, std::nullopt}, LineaLeida{9, 0.125}, LineaLeida{11, 0.1 + 0.2},
                LineaLeida{12, 1e-5}};
    EXPECT_EQ(SentenciaTomaLineas(c.id, f),
              QStringLiteral("UPDATE SOLICITUDCPRADET SET ESTADO = 0, SCOT = '000100000001X' WHERE NROSOLICITUD = 'R''2' "
                             "AND IDARTICULO = 'A1' AND DESCRIPCION = 'x'';--' AND UNIMED = 'U''N' AND ESTADO = 1 AND "
                             "((ID = 5 AND CANTIDAD = 3) OR (ID = 7 AND CANTIDAD IS NULL) OR (ID = 9 AND CANTIDAD = 0.125) "
                             "OR (ID = 11 AND CANTIDAD = 0.30000000000000004) OR (ID = 12 AND CANTIDAD = 0.00001))"));
    f.uniMed.clear();
    f.uniMedNula = true;
    f.descripcion.clear();
    f.descripcionNula = true;
    f.lineas.clear();
    EXPECT_TRUE(SentenciaTomaLineas(c.id, f).endsWith(
        QLatin1String(" AND DESCRIPCION IS NULL AND UNIMED IS NULL AND ESTADO = 1 AND (1 = 0)")))
        << SentenciaTomaLineas(c.id, f).toStdString();
    EXPECT_EQ(SentenciaLineasAbiertasDeSolicitud(QStringLiteral("R'2")),
              QStringLiteral("SELECT Id, NroSolicitud, IdArticulo, Descripcion, UniMed, Cantidad FROM SolicitudCpraDet "
                             "WHERE Estado = 1 AND (NroSolicitud = 'R''2') ORDER BY NroSolicitud, Id"));
    EXPECT_TRUE(SentenciaLineasAbiertasDeArticulo(QStringLiteral("A1"), QStringLiteral("x';--"), QString())
                    .contains(QLatin1String("WHERE Estado = 1 AND (IdArticulo = 'A1' AND Descripcion = 'x'';--' AND "
                                            "(UniMed IS NULL OR UniMed = '')) ORDER BY")));
    EXPECT_TRUE(SentenciaLineasAbiertasDeGrupo(f).contains(
        QLatin1String("WHERE Estado = 1 AND (NROSOLICITUD = 'R''2' AND IDARTICULO = 'A1' AND DESCRIPCION IS NULL AND "
                      "UNIMED IS NULL) ORDER BY")));
}

// The groups a request's line is made of: joining one already held replaces
// it, so that nothing is counted twice, and the quantity is theirs.
// The test a take makes of a quantity it read, asked of the engine: through a
// way in that hands floats back with 15 digits, true for the very value stored
// (whatever digits past the 15th it has) and false for a value that differs from
// it in a digit handed back; through one that hands every digit, true for that
// value alone.
TEST(SentenciasGrabacion, AQuantityReadIsFoundAsTheEngineStoresIt)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const auto literal = [](double x) {
        char t[40];
        std::snprintf(t, sizeof t, "%.17g", x);
        return QString::fromLatin1(t);
    };
    // Whether the engine finds `guardado` where the take looks for `condicion`.
    const auto halla = [&](double guardado, const QString &condicion) {
        const QByteArray sql =
            (QStringLiteral("SELECT COUNT(*) FROM (SELECT ") + literal(guardado) + QStringLiteral(" AS CANTIDAD) WHERE ")
             + condicion)
                .toUtf8();
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sql.constData();
        const bool si = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
        sqlite3_finalize(st);
        return si;
    };
    const double valores[] = {0.1 + 0.2, 0.1 * 3, 1.0 / 3.0, 343.20184522633957, 2.0 / 3.0 * 1e-20,
                              -7.0 / 3.0, 123456789012345678.0, 0.99999999999999994, 5.0, 1e-5};
    for (const double x : valores) {
        const QString leido15 = QString::number(x, 'g', 15);
        SCOPED_TRACE(literal(x).toStdString() + " read as " + leido15.toStdString());
        const double v = leido15.toDouble();
        EXPECT_TRUE(halla(x, CondicionLeida(QStringLiteral("CANTIDAD"), v, 15)));
        // One unit more or less in the 15th digit handed back.
        const double unidad = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 14);
        EXPECT_FALSE(halla(v + unidad, CondicionLeida(QStringLiteral("CANTIDAD"), v, 15)));
        EXPECT_FALSE(halla(v - unidad, CondicionLeida(QStringLiteral("CANTIDAD"), v, 15)));
        // Every digit handed back: the value alone.
        EXPECT_TRUE(halla(x, CondicionLeida(QStringLiteral("CANTIDAD"), x, 0)));
        if (v != x)
            EXPECT_FALSE(halla(v, CondicionLeida(QStringLiteral("CANTIDAD"), x, 0)));
    }
    EXPECT_TRUE(halla(0, CondicionLeida(QStringLiteral("CANTIDAD"), 0, 15)));
    EXPECT_FALSE(halla(1e-300, CondicionLeida(QStringLiteral("CANTIDAD"), 0, 15)));
    sqlite3_close(db);
}

TEST(FuentesLinea, AGroupHeldAlreadyIsNeverCountedTwice)
{
    const auto grupo = [](const char *nro, const char *unidad, qint64 cantidad, long lineas = 1) {
        static qint64 id = 0;
        FuenteLinea f;
        f.nroSolicitud = QString::fromLatin1(nro);
        f.idArticulo = QStringLiteral("                       A1");
        f.descripcion = QStringLiteral("Tornillo");
        f.uniMed = QString::fromLatin1(unidad);
        for (long i = 0; i < lineas; ++i)
            f.lineas << LineaLeida{++id, double(cantidad) / lineas};
        return f;
    };
    Fuentes a{grupo("R1", "UN", 7), grupo("R2", "UN", 7)};
    // The same groups read again, one of them with a line fewer.
    const Fuentes otraVez = UnirFuentes(a, {grupo("R1", "UN", 7), grupo("R2", "UN", 3)});
    EXPECT_EQ(otraVez.size(), 2);
    EXPECT_EQ(CantidadDe(otraVez), 10.0);
    const Fuentes conCaja = UnirFuentes(a, {grupo("R1", "CJ", 2)});
    EXPECT_EQ(CantidadDe(conCaja), 16.0);
    EXPECT_EQ(QuitarFuentes(conCaja, {grupo("R1", "UN", 0)}).size(), 2);
    EXPECT_EQ(CantidadDe(QuitarFuentes(conCaja, a)), 2.0);
    EXPECT_TRUE(a[0].deLinea(QStringLiteral("a1"), QStringLiteral("TORNILLO")));
    EXPECT_FALSE(a[0].deLinea(QStringLiteral("A1"), QStringLiteral("Tornillo fino")));
}

// Lines read one by one gather into the groups the database tells apart: case
// and trailing blanks of description and unit aside, an accent or a NULL
// apart; a group matches a request's line and another group as the database
// compares them.
TEST(FuentesLinea, LinesGatherIntoTheGroupsTheDatabaseTellsApart)
{
    const auto linea = [](const char *nro, const char *descripcion, const char *unidad, qint64 id, double cantidad) {
        FuenteLinea f;
        f.nroSolicitud = QString::fromLatin1(nro);
        f.idArticulo = QStringLiteral("                     0002");
        f.descripcionNula = descripcion == nullptr;
        f.descripcion = QString::fromUtf8(descripcion ? descripcion : "");
        f.uniMedNula = unidad == nullptr;
        f.uniMed = QString::fromLatin1(unidad ? unidad : "");
        return std::pair{f, LineaLeida{id, cantidad}};
    };
    const Fuentes g = AgruparLineas({
        linea("R1", "TUERCA MODELO 2", "UN", 1, 12),
        linea("R1", "tuerca modelo 2 ", "un", 2, 0.125),
        linea("R1", "TÚERCA MODELO 2", "UN", 3, 5),
        linea("R1", nullptr, "UN", 4, 1),
        linea("R1", "", "UN", 5, 1),
        linea("R1", "TUERCA MODELO 2", nullptr, 6, 2),
        linea("r1 ", "TUERCA MODELO 2", "UN  ", 7, 2.3333),
    });
    ASSERT_EQ(g.size(), 5);
    EXPECT_EQ(g[0].lineas, (QList<LineaLeida>{{1, 12}, {2, 0.125}, {7, 2.3333}}));
    EXPECT_EQ(SumaDeLineas(g[0].lineas), 14.4583);
    EXPECT_TRUE(g[0].deLinea(QStringLiteral("0002"), QStringLiteral("Tuerca Modelo 2  ")));
    EXPECT_FALSE(g[0].deLinea(QStringLiteral("0002"), QStringLiteral("TÚERCA MODELO 2")));
    EXPECT_FALSE(g[0].deLinea(QStringLiteral("0002"), QStringLiteral(" TUERCA MODELO 2")));
    EXPECT_FALSE(g[0].mismoGrupo(g[1]));
    EXPECT_FALSE(g[2].mismoGrupo(g[3]));   // NULL is no empty text
    FuenteLinea otraLectura = g[0];
    otraLectura.descripcion = QStringLiteral("tuerca modelo 2");
    otraLectura.uniMed = QStringLiteral("Un ");
    EXPECT_TRUE(g[0].mismoGrupo(otraLectura));
    EXPECT_EQ(UnirFuentes(g, {otraLectura}).size(), 5);
    EXPECT_TRUE(otraLectura.compartenLineas(g[0]));
    EXPECT_FALSE(g[1].compartenLineas(g[0]));
}
