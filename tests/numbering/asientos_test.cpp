// The accounting-entry lookups: a voucher's entry and its label, the
// registration type of a voucher type, and the next entry number.
#include "numbering/asientos.h"
#include "numbering_fixture.h"

class AsientosTest : public NumeracionTest {
protected:
    void SetUp() override
    {
        NumeracionTest::SetUp();
        openDemo();
        exec(QStringLiteral("DELETE FROM MV_ASIENTOS"));
    }
};

// The three rows share the voucher key "000100000057A", which is branch "0001", number "00000057"
// and letter "A" packed together, as the lookups below pass them; the rows differ in type, and the
// NC row's month is Null.
TEST_F(AsientosTest, VoucherEntryAndItsLabel)
{
    asiento(QStringLiteral("FC"), QStringLiteral("000100000057A"), 3, 125);
    asiento(QStringLiteral("NC"), QStringLiteral("000100000057A"), vb::Variant::null(), 7);
    asiento(QStringLiteral("OC"), QStringLiteral("000100000057A"), 3, 9);
    struct Caso {
        const char *nombre;
        QString tc, cuenta;
        bool sinBloqueo;
        bool existe;
        QString etiqueta;     // "sin tocar" when not written
    };
    // The label is the month padded to two digits, " - ", then the entry number padded to six:
    // month 3 and 125 give "03 - 000125"; the Null month leaves the part before the dash empty.
    const Caso casos[] = {
        {"an entry line", "FC", "", true, true, "03 - 000125"},
        {"without the hint", "FC", "", false, true, "03 - 000125"},
        {"a Null month", "NC", "", true, true, " - 000007"},
        {"the account's line", "FC", "100001", true, true, "03 - 000125"},
        {"another account", "FC", "999", true, false, "sin tocar"},
        {"a purchase order never has one", "OC", "", true, false, "sin tocar"},
        // The type as a char(4) column hands it: compared as the database does.
        {"nor one whose type comes with its blanks", "OC  ", "", true, false, "sin tocar"},
        {"no entry", "ND", "", true, false, "sin tocar"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Reset on each case, so a case that finds nothing shows the lookup leaves the label as it
        // came instead of clearing it.
        QString etiqueta = QStringLiteral("sin tocar");
        EXPECT_EQ(numbering::ExisteAsientoComprobante(c.tc, QStringLiteral("0001"), QStringLiteral("00000057"),
                                                      QStringLiteral("A"), etiqueta, c.cuenta, c.sinBloqueo),
                  c.existe);
        EXPECT_EQ(etiqueta, c.etiqueta);
    }
    trace.clear();
    QString etiqueta;
    numbering::ExisteAsientoComprobante(QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("00000057"),
                                        QStringLiteral("A"), etiqueta, QStringLiteral("O'1"), false);
    // A given account adds a CUENTA condition to the four voucher fields, and its quote is doubled
    // inside the literal: "O'1" becomes 'O''1'.
    EXPECT_EQ(trace, QStringList{"SELECT * FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL = '0001' AND NUMERO = "
                                 "'00000057' AND LETRA = 'A' AND CUENTA = 'O''1'"});
    // A failure is the caller's.
    exec(QStringLiteral("DROP VIEW SS_MV_ASIENTOS"));
    // With both the view and the table gone the SELECT fails; the data layer's box is answered
    // Abort, and the error leaves ExisteAsientoComprobante for errorOf to see as a nonzero code.
    exec(QStringLiteral("DROP TABLE MV_ASIENTOS"));
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    EXPECT_NE(testsupport::errorOf([&] {
                  numbering::ExisteAsientoComprobante(QStringLiteral("FC"), QStringLiteral("0001"),
                                                      QStringLiteral("00000057"), QStringLiteral("A"), etiqueta, {}, true);
              }),
              0);
}

TEST_F(AsientosTest, RegistrationTypeOfAVoucherType)
{
    // The subdiary code is stored with its trailing blanks, and the answer keeps them.
    exec(QStringLiteral("INSERT INTO MA_SUBDIARIOS (CODIGO, Descripcion) VALUES ('VE  ', 'Ventas')"));
    exec(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('FC', 'VE  '), ('NC', 'ZZ')"));
    EXPECT_EQ(numbering::ObtieneTipoRegCont(QStringLiteral("FC")), QStringLiteral("VE  "));
    // The given type is matched even with surrounding blanks and lower case.
    EXPECT_EQ(numbering::ObtieneTipoRegCont(QStringLiteral(" fc ")), QStringLiteral("VE  "));
    // NC maps to 'ZZ', which has no subdiary row, so the answer is four blanks, the same as for a
    // type with no mapping at all.
    EXPECT_EQ(numbering::ObtieneTipoRegCont(QStringLiteral("NC")), QStringLiteral("    "));   // subdiary missing
    EXPECT_EQ(numbering::ObtieneTipoRegCont(QStringLiteral("ND")), QStringLiteral("    "));   // not mapped
    trace.clear();
    numbering::ObtieneTipoRegCont(QStringLiteral("FC"));
    // Two reads in this order: the type's mapping, then the subdiary by the code exactly as the
    // mapping stores it, blanks included.
    EXPECT_EQ(trace, (QStringList{"SELECT * FROM MA_SUBDIARIOSCOMPROBANTES  with(nolock)  WHERE TC = 'FC'",
                                  "SELECT * FROM MA_SUBDIARIOS  with(nolock)  WHERE CODIGO = 'VE  '"}));
    // Leaving after a failure gives an empty text, which callers refuse. The
    // data layer's box of the open is the one box: the read of the recordset
    // it left closed is that failure's consequence, not one of its own.
    exec(QStringLiteral("DROP TABLE MA_SUBDIARIOS"));
    scripted.clearRecords();
    scripted.pushMsgBoxAnswer(ui::vbAbort);   // the data layer's box of the open
    EXPECT_EQ(numbering::ObtieneTipoRegCont(QStringLiteral("FC")), QString());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().last().text.contains(QStringLiteral("MA_SUBDIARIOS"))) << boxes().last().text.toStdString();
}

TEST_F(AsientosTest, NextEntryNumber)
{
    // The Chr(255)RS type the cases name, built once because it takes part both in the data and in
    // the expected statement.
    const QString rs = QStringLiteral("\u00FFRS");
    struct Caso {
        const char *nombre;
        std::function<void()> datos;
        QString tipo;
        long esperado;
    };
    // The candidate is one past the greatest MV_ASIENTOS number; if the cost-centre table already
    // uses it, the result is one past that table's greatest. So 41 gives 42, 42 is taken there and
    // its greatest is 57, so 58; with only 57 there, 42 is free.
    const std::vector<Caso> casos = {
        {"no entries", [] {}, "", 1},
        {"greatest 41, cost-centre 42 used, their greatest 57",
         [&] {
             asiento("FC", "000100000001A", 3, 41);
             asientoCentro(3, 42);
             asientoCentro(3, 57);
         },
         "", 58},
        {"greatest 41, no cost-centre 42",
         [&] {
             asiento("FC", "000100000001A", 3, 41);
             asientoCentro(3, 57);
         },
         "", 42},
        {"only the empty and the Chr(255)RS types count when none is given",
         [&] {
             asiento("FC", "000100000001A", 3, 41, "2024", rs);
             asiento("FC", "000100000002A", 3, 90, "2024", "VE");
         },
         "", 42},
        {"a given type", [&] { asiento("FC", "000100000002A", 3, 90, "2024", "VE"); }, " VE ", 91},
        {"other months and periods do not count",
         [&] {
             asiento("FC", "000100000001A", 4, 80);
             asiento("FC", "000100000002A", 3, 81, "2023");
         },
         "", 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Both tables are emptied on each case, so one case's rows never count in the next.
        exec(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        exec(QStringLiteral("DELETE FROM MV_ASIENTOSCCOSTO"));
        c.datos();
        // Month 3 and period 2024 are fixed; only the type and the rows change between cases.
        EXPECT_EQ(numbering::ValidaTCRegistraciones(3, QStringLiteral("2024"), c.tipo), c.esperado);
    }
    // Month and period enter as numbers, whatever text they came as.
    trace.clear();
    EXPECT_EQ(numbering::ValidaTCRegistraciones(QStringLiteral("3 OR 1=1"), QStringLiteral("2024'; DROP TABLE X"),
                                                QStringLiteral("O'K")),
              1);
    // With no rows the candidate is 1, so the second read asks the cost-centre table for number 1;
    // the type's quote is doubled, as in the voucher lookup.
    EXPECT_EQ(trace, (QStringList{
        "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM MV_ASIENTOS WITH (UPDLOCK, HOLDLOCK) WHERE MES_OPERATIVO = 3 AND "
        "TIPO_REG = 'O''K' AND PERIODO = 2024",
        "SELECT [NUMERO ASIENTO] AS [NRO_ASIENTO] FROM MV_ASIENTOSCCOSTO WITH (UPDLOCK, HOLDLOCK) WHERE MES_OPERATIVO = 3 AND "
        "TIPO_REG = 'O''K' AND PERIODO = 2024 AND [NUMERO ASIENTO] = 1"}));
    trace.clear();
    // Without a type the filter takes either the Chr(255)RS type or the empty one, which is why
    // the VE entry at 90 did not count in the fourth case.
    numbering::ValidaTCRegistraciones(3, 2024);
    EXPECT_EQ(trace.first(), "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM MV_ASIENTOS WITH (UPDLOCK, HOLDLOCK) WHERE "
                             "MES_OPERATIVO = 3 AND (TIPO_REG = '" + rs + "' OR TIPO_REG = '') AND PERIODO = 2024");
    // Nothing in this test asked the clerk anything.
    EXPECT_TRUE(boxes().isEmpty());
}
