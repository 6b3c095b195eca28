// Units and equivalences of an article: direct, reversed and through the base
// unit into the kilogram unit; rounding; a coefficient of 0; the equivalent
// columns of an articles-grid row.
#include "numbering/stock.h"
#include "numbering_fixture.h"
#include "platform/ui/grid_control.h"

namespace {
// A numeric article code as V_MA_ARTICULOS stores it: right-aligned in 25.
const QString kArt = QStringLiteral("1001").rightJustified(25, QLatin1Char(' '));
} // namespace

// Each test starts from article 1001 with base unit UN and one equivalence row of 12 UN to a CJ,
// with KG, BL and M3 set as the session's special units; later rows are added per test.
class UnidadesTest : public NumeracionTest {
protected:
    void SetUp() override
    {
        NumeracionTest::SetUp();
        openDemo();
        session::session().gUnidadMedidaKG = QStringLiteral("KG");
        session::session().gUnidadMedidaBL = QStringLiteral("BL");
        session::session().gUnidadMedidaM3 = QStringLiteral("M3");
        articulo(kArt, QStringLiteral("UN"));
        equiv(kArt, QStringLiteral("CJ"), QStringLiteral("UN"), 12);
    }
    void articulo(const QString &codigo, const vb::Variant &unidad)
    {
        exec(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) VALUES (%1, 'X', %2)")
                 .arg(lit(codigo), lit(unidad)));
    }
    // QString::number writes the coefficient in its shortest form, so 0.5 is stored as "0.5" and
    // 12 as "12".
    void equiv(const QString &art, const QString &de, const QString &a, double c)
    {
        exec(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
                            "(%1, %2, %3, %4)")
                 .arg(lit(art), lit(de), lit(a), QString::number(c)));
    }
    // Counts the traced statements naming S_TA_EQUIV, which are the equivalence lookups made since
    // the trace was last cleared.
    int consultas() const { return trace.filter(QStringLiteral("S_TA_EQUIV")).size(); }
};

TEST_F(UnidadesTest, ConversionsBothWays)
{
    equiv(kArt, QStringLiteral("KG"), QStringLiteral("UN"), 4);
    equiv(kArt, QStringLiteral("PQ"), QStringLiteral("UN"), 3);
    struct Caso {
        const char *nombre;
        QString de;
        double cantidad;
        QString a;
        double directa;   // ConvierteCantidadUnidad
        double inversa;   // ConvierteCantidadUnidadInversa
    };
    // Worked numbers: 2 CJ times 12 gives 24 UN, and the inverse divides to 2/12. With KG at 4 UN,
    // 2 CJ are 24 UN, which is 6 KG, and the inverse is 2/3. With no row to PQ, and PQ not the
    // kilogram unit, the direct result is 0 and the inverse hands back the quantity unchanged.
    const Caso casos[] = {
        {"the row as stored", "CJ", 2, "UN", 24, 2.0 / 12},
        {"the row reversed", "UN", 24, "CJ", 2, 288},
        {"the inverse of boxes", "CJ", 24, "UN", 288, 2},
        {"a third: rounded one way, whole the other", "PQ", 1, "UN", 3, 1.0 / 3},
        {"a third of a box", "UN", 4, "CJ", 0.3333, 48},
        {"through the base into kilograms", "CJ", 2, "KG", 6, 2.0 / 3},
        {"no row and not the kilogram unit", "CJ", 2, "PQ", 0, 2},
        {"no quantity", "CJ", 0, "UN", 0, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        QString de = c.de;
        EXPECT_DOUBLE_EQ(numbering::ConvierteCantidadUnidad(kArt, de, c.cantidad, c.a), c.directa);
        EXPECT_DOUBLE_EQ(numbering::ConvierteCantidadUnidadInversa(kArt, de, c.cantidad, c.a), c.inversa);
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UnidadesTest, EqualUnitsNeedNoQuery)
{
    // Equal as the database compares units: letter case and trailing blanks (a
    // char(4) column's) aside.
    for (const char *otra : {"KG", "KG  ", "kg "}) {
        SCOPED_TRACE(otra);
        QString kg = QStringLiteral("kg");
        trace.clear();
        EXPECT_DOUBLE_EQ(numbering::ConvierteCantidadUnidad(kArt, kg, 2.5, QString::fromLatin1(otra)), 2.5);
        EXPECT_DOUBLE_EQ(numbering::ConvierteCantidadUnidadInversa(kArt, kg, 2.5, QString::fromLatin1(otra)), 2.5);
        EXPECT_EQ(consultas(), 0);
        EXPECT_TRUE(trace.isEmpty());
    }
}

TEST_F(UnidadesTest, AnEmptyUnitIsTheBaseUnit)
{
    QString unidad;
    QString op = QStringLiteral("?");
    double c = -1;
    bool sinUnidad = true;
    // An empty unit is read as the article's base unit UN, and the CJ row is found with operator
    // "*" and coefficient 12.
    EXPECT_TRUE(numbering::IdArticuloTieneEquivalencias(kArt, QStringLiteral("CJ"), op, unidad, c, sinUnidad));
    EXPECT_EQ(unidad, QStringLiteral("UN"));
    EXPECT_EQ(op, QStringLiteral("*"));
    EXPECT_DOUBLE_EQ(c, 12);
    EXPECT_FALSE(sinUnidad);
    // Through the conversion, the caller's variable holds the base unit afterwards.
    unidad.clear();
    EXPECT_DOUBLE_EQ(numbering::ConvierteCantidadUnidad(kArt, unidad, 24, QStringLiteral("CJ")), 2);
    EXPECT_EQ(unidad, QStringLiteral("UN"));
    // An article without a base unit has nothing to convert from.
    const QString sinBase = QStringLiteral("1002").rightJustified(25, QLatin1Char(' '));
    // With a null base unit the lookup fails and flags the missing unit. The operator keeps its
    // "?" and the coefficient is reset from -1 to 0.
    articulo(sinBase, vb::Variant::null());
    unidad.clear();
    op = QStringLiteral("?");
    EXPECT_FALSE(numbering::IdArticuloTieneEquivalencias(sinBase, QStringLiteral("CJ"), op, unidad, c, sinUnidad));
    EXPECT_TRUE(sinUnidad);
    EXPECT_EQ(op, QStringLiteral("?"));
    EXPECT_DOUBLE_EQ(c, 0);
    // Into the kilogram unit with no equivalence: the base unit read once is the
    // line's unit, so there is no way through it to look for.
    const QString sinEquiv = QStringLiteral("1003").rightJustified(25, QLatin1Char(' '));
    articulo(sinEquiv, QStringLiteral("UN"));
    unidad.clear();
    trace.clear();
    // One article read supplies the base unit, and the S_TA_EQUIV rows are tried once in each
    // direction between UN and KG. The base unit is the line's unit, so no pass through it is
    // tried.
    EXPECT_FALSE(numbering::IdArticuloTieneEquivalencias(sinEquiv, QStringLiteral("KG"), op, unidad, c, sinUnidad));
    EXPECT_EQ(unidad, QStringLiteral("UN"));
    EXPECT_EQ(trace.filter(QStringLiteral("V_MA_ARTICULOS")).size(), 1);
    EXPECT_EQ(consultas(), 2);   // the two directions of the line's unit
}

TEST_F(UnidadesTest, CoefficientZeroIsNoEquivalence)
{
    // A coefficient of 0 behaves like a missing row: the direct conversion gives 0 and the inverse
    // returns the quantity untouched.
    equiv(kArt, QStringLiteral("BL"), QStringLiteral("UN"), 0);
    equiv(kArt, QStringLiteral("KG"), QStringLiteral("UN"), 0);
    QString de = QStringLiteral("BL");
    EXPECT_DOUBLE_EQ(numbering::ConvierteCantidadUnidad(kArt, de, 5, QStringLiteral("UN")), 0);
    EXPECT_DOUBLE_EQ(numbering::ConvierteCantidadUnidadInversa(kArt, de, 5, QStringLiteral("UN")), 5);
    de = QStringLiteral("UN");
    EXPECT_DOUBLE_EQ(numbering::ConvierteCantidadUnidad(kArt, de, 5, QStringLiteral("BL")), 0);
    EXPECT_DOUBLE_EQ(numbering::ConvierteCantidadUnidadInversa(kArt, de, 5, QStringLiteral("BL")), 5);
    // Through the base unit into a kilogram unit whose own coefficient is 0.
    de = QStringLiteral("CJ");
    EXPECT_DOUBLE_EQ(numbering::ConvierteCantidadUnidad(kArt, de, 2, QStringLiteral("KG")), 0);
    EXPECT_DOUBLE_EQ(numbering::ConvierteCantidadUnidadInversa(kArt, de, 2, QStringLiteral("KG")), 2);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UnidadesTest, CoefficientZeroIsNotFoundInAnyWay)
{
    equiv(kArt, QStringLiteral("TN"), QStringLiteral("UN"), 0);
    equiv(kArt, QStringLiteral("BL"), QStringLiteral("UN"), 0);
    // A NULL coefficient counts as 0 too.
    exec(QStringLiteral("UPDATE S_TA_EQUIV SET Coeficiente = NULL WHERE IDUNIDAD = 'BL'"));
    equiv(kArt, QStringLiteral("PQ"), QStringLiteral("UN"), 0);   // the other way holds the true one
    equiv(kArt, QStringLiteral("UN"), QStringLiteral("PQ"), 6);
    equiv(kArt, QStringLiteral("KG"), QStringLiteral("UN"), 4);
    equiv(kArt, QStringLiteral("M3"), QStringLiteral("UN"), 0);
    struct Caso {
        const char *nombre;
        QString de, a, kilos;   // kilos: the kilogram unit of the installation
        bool hallada;
        QString operador;
        double coeficiente;
    };
    // In the last case, 12 UN a CJ over 4 UN a KG gives operator "/" and coefficient 3. For PQ,
    // the zero in the direct row is passed over and the reversed row's 6 is used with "*".
    const Caso casos[] = {
        {"direct 0", "TN", "UN", "KG", false, "?", 0},
        {"reversed 0", "UN", "TN", "KG", false, "?", 0},
        {"direct Null", "BL", "UN", "KG", false, "?", 0},
        {"direct 0, reversed true", "PQ", "UN", "KG", true, "*", 6},
        {"through the base, the kilogram unit's row 0", "CJ", "TN", "TN", false, "?", 0},
        {"through the base, the line unit's row 0", "M3", "KG", "KG", false, "?", 0},
        {"through the base, both true", "CJ", "KG", "KG", true, "/", 3},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The kilogram unit is set per case, so TN can play that role for the through-the-base
        // case.
        session::session().gUnidadMedidaKG = c.kilos;
        QString de = c.de, op = QStringLiteral("?");
        double coef = -1;
        bool sinUnidad = true;
        EXPECT_EQ(numbering::IdArticuloTieneEquivalencias(kArt, c.a, op, de, coef, sinUnidad), c.hallada);
        EXPECT_EQ(op, c.operador);
        EXPECT_DOUBLE_EQ(coef, c.coeficiente);
        EXPECT_FALSE(sinUnidad);
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UnidadesTest, HostileTextsStayLiterals)
{
    const QString sql = numbering::detail::sentenciaEquivalencia(QStringLiteral("O'BRIEN"), QStringLiteral("C'J"),
                                                                 QStringLiteral("12"));
    // Single quotes are doubled, and the third unit is right-justified to four characters, so "12"
    // becomes "  12".
    EXPECT_EQ(sql, QStringLiteral("SELECT * FROM  S_TA_EQUIV  with(nolock)  WHERE IdArticulo = 'O''BRIEN' AND "
                                  "IDUNIDAD = 'C''J' AND IDUNIDAD_EQUIV = '  12'"));
    QString de = QStringLiteral("C'J");
    // The quoted code stays one literal, matches no article, and the conversion gives 0.
    EXPECT_DOUBLE_EQ(numbering::ConvierteCantidadUnidad(QStringLiteral("x' OR '1'='1"), de, 2, QStringLiteral("UN")), 0);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UnidadesTest, EquivalentColumnsOfARow)
{
    equiv(kArt, QStringLiteral("KG"), QStringLiteral("UN"), 4);
    equiv(kArt, QStringLiteral("UN"), QStringLiteral("BL"), 0.5);
    equiv(kArt, QStringLiteral("UN"), QStringLiteral("M3"), 0.25);
    struct Caso {
        const char *nombre;
        QString unidad, cantidad, udEquiv, cantEquiv, pide;
        QString m3, bl, kg;
    };
    // The grid columns used are 0 article, 5 unit, 8 quantity, 11 and 12 the chosen equivalent
    // unit and quantity, 97 the ask flag, and 65/66/67 the M3, BL and KG results. For a line of 8
    // UN: M3 is 8×0.25=2, BL is 8×0.5=4 and KG is 8/4=2. Where the chosen equivalent is KG or BL,
    // its quantity (7 or 5) is used instead. With a flag of -1, column 66 keeps what it held.
    const Caso casos[] = {
        {"a line in units", "UN", "8", "CJ", "0.6667", "0", "2", "4", "2"},
        {"a line of boxes", "CJ", "2", "CJ", "2", "0", "0", "0", "6"},
        {"the article asks for its equivalence", "UN", "8", "CJ", "0.6667", "-1", "2", "sin tocar", "2"},
        {"in kilograms, the line's own unit", "KG", "3", "kg", "9", "0", "0", "0", "3"},
        {"in units with the kilogram equivalent", "UN", "8", "KG", "7", "0", "2", "4", "7"},
        {"bulks chosen as the equivalent", "UN", "8", "BL", "5", "0", "2", "5", "2"},
    };
    ui::MemoryGrid g;
    g.setCols(120);
    g.setRows(3);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        g.setRow(2);
        g.setTextMatrix(2, 0, kArt);
        g.setTextMatrix(2, 5, c.unidad);
        g.setTextMatrix(2, 8, c.cantidad);
        g.setTextMatrix(2, 11, c.udEquiv);
        g.setTextMatrix(2, 12, c.cantEquiv);
        g.setTextMatrix(2, 97, c.pide);
        // The marker shows whether column 66 was written or skipped.
        g.setTextMatrix(2, 66, QStringLiteral("sin tocar"));
        numbering::CalculaCantidadesEquivalentesFila(&g);
        EXPECT_EQ(g.TextMatrix(2, 65), c.m3);
        EXPECT_EQ(g.TextMatrix(2, 66), c.bl);
        EXPECT_EQ(g.TextMatrix(2, 67), c.kg);
        EXPECT_EQ(g.TextMatrix(1, 65), QString());   // only the current row
    }
}

// The bulks of a row convert the line's quantity as the posting reads it, every
// digit, and round the result once: 0.00123 units of 1000 a bulk are 1.23
// bulks, not the 1.2 of a quantity first cut to four decimals.
TEST_F(UnidadesTest, BulksOfALineOfFiveDecimals)
{
    equiv(kArt, QStringLiteral("UN"), QStringLiteral("BL"), 1000);
    ui::MemoryGrid g;
    g.setCols(120);
    g.setRows(2);
    g.setRow(1);
    g.setTextMatrix(1, 0, kArt);
    g.setTextMatrix(1, 5, QStringLiteral("UN"));
    // The quantity goes in as CStr text, with all five decimals.
    g.setTextMatrix(1, 8, vb::CStr(vb::Variant(0.00123)));
    g.setTextMatrix(1, 11, QStringLiteral("CJ"));
    g.setTextMatrix(1, 97, QStringLiteral("0"));
    numbering::CalculaCantidadesEquivalentesFila(&g);
    // The expectation is built through CStr as well, so both sides share one number format.
    EXPECT_EQ(g.TextMatrix(1, 66), vb::CStr(vb::Variant(1.23)));
}
