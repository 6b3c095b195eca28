// Scale labels: recognition, sign, and the eighteen layouts.
#include "lookup/etiquetas.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace lookup;

namespace {

// Outputs of one read: the code, quantity and price as the reader left them, and whether the entry
// counted as a scale label.
struct Resultado {
    QString codigo;
    double cantidad;
    double precio;
    bool etiqueta;
};

// Runs LeerEtiquetaBalanza on one entry with the given mask and decimals; the third setting is the
// same for every case.
Resultado leer(const QString &entrada, const QString &mascara, const QString &formato = QStringLiteral("2"))
{
    // Quantity 7 and price 9 are markers: a case that expects them back shows the reader left that
    // output untouched. The code starts as the whole entry.
    Resultado r{entrada, 7, 9, true};
    EstadoEtiqueta e;
    LeerEtiquetaBalanza(r.codigo, r.cantidad, r.precio, e, AjustesBalanza{mascara, formato, QStringLiteral("   2")});
    // The flag is read from the state, so the initial true never reaches a test.
    r.etiqueta = e.etiqueta;
    return r;
}

} // namespace

TEST(EtiquetasBalanza, EveryMaskOnOneThirteenDigitLabel)
{
    // "2123450012503": length 13, payload from position 2, no sign; two decimals.
    struct Case {
        const char *mascara, *codigo;
        double cantidad, precio;
    };
    // Each row holds a mask and the expected code, quantity and price. A 7 or 9 means that field
    // was not decoded, as with "CCCCC0QQQQQ", which yields only the code.
    const Case cases[] = {
        {"2CCCCCTTTTTT0", "12345", 1, 12.5}, {"0CCCCCPPPPPP", "12345", 1.25, 9}, {"0CCCCCTTTTT", "23450", 1, 12.5},
        {"CCCCCTTTTTT", "12345", 1, 12.5},   {"CCCC0TTTTTT", "1234", 1, 9},      {"CCCCCCTTTTT", "123450", 1, 12.5},
        {"CCCCC0PPPPP", "1234", 7, 9},       {"CCCCC0QQQQQ", "12345", 7, 9},     {"CCCCCCPPPPP", "123450", 1.25, 9},
        {"CCCCCTTTTT", "23450", 1, 12.5},    {"CCCCTTTTT", "3450", 1, 12.5},     {"CCCCCCQQQQQ", "123450", 12.5, 9},
        {"00CCCCPPPPP", "3450", 1.25, 9},    {"00CCCCQQQQQ", "3450", 12.5, 9},   {"0CCCCCPPPPP", "23450", 1.25, 9},
        {"0CCCCCQQQQQ", "23450", 12.5, 9},   {"7cccpppppp", "234", 1.25, 9},     {"CCCCCPPPPPP", "23450", 1.25, 9},
    };
    for (const Case &c : cases) {
        // Every row uses the same entry, so each difference in the results comes from the mask
        // alone.
        const Resultado r = leer(QStringLiteral("2123450012503"), QLatin1String(c.mascara));
        EXPECT_EQ(r.codigo, QLatin1String(c.codigo)) << c.mascara;
        EXPECT_DOUBLE_EQ(r.cantidad, c.cantidad) << c.mascara;
        EXPECT_DOUBLE_EQ(r.precio, c.precio) << c.mascara;
        EXPECT_TRUE(r.etiqueta) << c.mascara;
    }
}

TEST(EtiquetasBalanza, SignsLengthsAndEntriesThatAreNoLabels)
{
    struct Case {
        const char *entrada, *mascara, *formato, *codigo;
        double cantidad, precio;
        bool etiqueta;
    };
    // Rows hold the entry, mask, decimals, expected code, quantity, price and flag. A leading
    // minus turns 1 and 12.5 into -1 and -12.5. A point or minus inside the digits, or only five
    // characters, makes no label and keeps the entry whole.
    const Case cases[] = {
        {"-2123450012503", "2CCCCCTTTTTT0", "2", "12345", -1, -12.5, true},
        {"123450012503", "2CCCCCTTTTTT0", "2", "12345", 1, 12.5, true},
        {"0123450012503", "0CCCCCPPPPPP", "2", "12345", 1.25, 9, true},
        {"ABCDEFGHIJKL", "CCCCC0QQQQQ", "2", "ABCDE", 7, 9, true},
        {"7790001234567", "2CCCCCTTTTTT0", "2", "7790001234567", 7, 9, false},
        {"21234.0012503", "2CCCCCTTTTTT0", "2", "21234.0012503", 7, 9, false},
        {"2123-50012503", "2CCCCCTTTTTT0", "2", "2123-50012503", 7, 9, false},
        {"12345", "2CCCCCTTTTTT0", "2", "12345", 7, 9, false},
        // No mask: a recognised label only loses its leading minus.
        {"-012345001250", "", "2", "012345001250", 7, 9, true},
        {"-2123450012503", "", "2", "2123450012503", 7, 9, true},
        // Decimals: empty reads 0 (D = 1), 3 gives 1000, outside 0 to 4 decodes nothing.
        {"2123450012503", "2CCCCCTTTTTT0", "", "12345", 1, 1250, true},
        {"2123450012503", "2CCCCCTTTTTT0", "3", "12345", 1, 1.25, true},
        {"2123450012503", "2CCCCCTTTTTT0", "7", "2123450012503", 7, 9, true},
        // A length that is neither 12 nor 13: the code stays, the price only takes the sign.
        {"  012345001250", "0CCCCCTTTTT", "2", "  012345001250", 1, 9, true},
        {"2123450012503", "XYZ", "2", "2123450012503", 7, 9, true},
    };
    for (const Case &c : cases) {
        const Resultado r = leer(QLatin1String(c.entrada), QLatin1String(c.mascara), QLatin1String(c.formato));
        EXPECT_EQ(r.codigo, QLatin1String(c.codigo)) << c.entrada << " " << c.mascara;
        EXPECT_DOUBLE_EQ(r.cantidad, c.cantidad) << c.entrada << " " << c.mascara;
        EXPECT_DOUBLE_EQ(r.precio, c.precio) << c.entrada << " " << c.mascara;
        EXPECT_EQ(r.etiqueta, c.etiqueta) << c.entrada << " " << c.mascara;
    }
}

TEST(EtiquetasBalanza, WeightsAndCountsFollowTheBaseUnit)
{
    // The weight mask with two decimals, used by every call but the third.
    const AjustesBalanza peso{QStringLiteral("0CCCCCPPPPPP"), QStringLiteral("2"), QStringLiteral("   2")};
    EstadoEtiqueta e;
    double cantidad = 1.25;
    AjustarUnidadEtiqueta(cantidad, QStringLiteral("2"), e, peso);
    EXPECT_DOUBLE_EQ(cantidad, 1.25);   // the kilogram
    // With format "1" the same reading is multiplied by a thousand: 1.25 becomes 1250.
    AjustarUnidadEtiqueta(cantidad, QStringLiteral("1"), e, peso);
    EXPECT_DOUBLE_EQ(cantidad, 1250);
    e.signo = -1;
    cantidad = 4;
    // Under a Q mask with sign -1, a quantity of 4 comes back as -1 rather than -4.
    AjustarUnidadEtiqueta(cantidad, QStringLiteral("1"), e, {QStringLiteral("0CCCCCQQQQQ"), {}, QStringLiteral("2")});
    EXPECT_DOUBLE_EQ(cantidad, -1);
    e.etiqueta = false;   // found directly: nothing changes
    AjustarUnidadEtiqueta(cantidad, QStringLiteral("1"), e, peso);
    EXPECT_DOUBLE_EQ(cantidad, -1);
}
