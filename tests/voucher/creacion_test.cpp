// The voucher object's settings, read once when it is created.
#include "voucher/cls_cmn_cptes.h"
#include "voucher/voucher_internal.h"
#include "support/voucher_fixture.h"

using voucher::ClsCmnCptes;

class VoucherCreation : public VoucherTest {};

// Each case writes LenDescripcion, where std::nullopt leaves it missing, and reads gLenDesc from a
// new object. A missing, blank, zero or non-numeric value falls back to 100, as do "1e9", 32768
// and -40000, while 32767 and -5 are kept. Halves round to the even neighbour, so "2.5" gives 2
// and "3.5" gives 4. A leading blank and trailing text still yield the number: " 60 caracteres"
// gives 60.
TEST_F(VoucherCreation, DescriptionLength)
{
    struct Case {
        std::optional<QString> value;
        int expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 100}, {QStringLiteral(" "), 100},    {QStringLiteral(""), 100},
        {QStringLiteral("0"), 100}, {QStringLiteral("abc"), 100}, {QStringLiteral("2.5"), 2},
        {QStringLiteral("3.5"), 4}, {QStringLiteral("150"), 150}, {QStringLiteral(" 60 caracteres"), 60},
        {QStringLiteral("-5"), -5}, {QStringLiteral("32767"), 32767}, {QStringLiteral("32768"), 100},
        {QStringLiteral("-40000"), 100}, {QStringLiteral("1e9"), 100},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.value ? k.value->toStdString() : std::string("<missing>"));
        setting(QStringLiteral("LenDescripcion"), k.value);
        // A fresh object is built for each case, because the setting is taken only when the object
        // is built.
        EXPECT_EQ(ClsCmnCptes().gLenDesc, k.expected);
    }
    // None of the bad values raises a message box.
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(VoucherCreation, FlagsAndRates)
{
    struct Case {
        std::optional<QString> value;
        bool on;
    };
    // "SI" is compared without regard to case but without trimming. A blank on either side, "NO"
    // or a missing setting all leave both flags off.
    const std::vector<Case> cases = {
        {QStringLiteral("SI"), true},   {QStringLiteral("si"), true},  {QStringLiteral("Si"), true},
        {QStringLiteral(" SI"), false}, {QStringLiteral("SI "), false}, {QStringLiteral("NO"), false},
        {std::nullopt, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.value ? k.value->toStdString() : std::string("<missing>"));
        setting(QStringLiteral("AsientosXStock"), k.value);
        setting(QStringLiteral("entregado_mostrador"), k.value);
        const ClsCmnCptes cpte;
        EXPECT_EQ(cpte.asientosXStock(), k.on);
        EXPECT_EQ(cpte.entregadoMostrador(), k.on);
    }

    setting(QStringLiteral("PIVA"), QStringLiteral("21"));
    // The comma is read as the decimal separator, so "10,5" gives 10.5.
    setting(QStringLiteral("PIVARec"), QStringLiteral("10,5"));
    ClsCmnCptes cpte;
    EXPECT_EQ(cpte.piva(), 21.0);
    EXPECT_EQ(cpte.pivaRec(), 10.5);
    // A missing or non-numeric rate reads as 0.
    setting(QStringLiteral("PIVA"), std::nullopt);
    setting(QStringLiteral("PIVARec"), QStringLiteral("no"));
    EXPECT_EQ(ClsCmnCptes().piva(), 0.0);
    EXPECT_EQ(ClsCmnCptes().pivaRec(), 0.0);

    // The public variables start empty.
    EXPECT_FALSE(cpte.DebitoProveedor);
    EXPECT_FALSE(cpte.esElectronica);
    EXPECT_FALSE(cpte.esCreditoElectronica);
    EXPECT_TRUE(cpte.NPP_Cliente.isEmpty());
    EXPECT_TRUE(cpte.NPP_IDCpte.isEmpty());
}

TEST_F(VoucherCreation, SettingsAreReadOncePerInstance)
{
    setting(QStringLiteral("entregado_mostrador"), QStringLiteral("NO"));
    setting(QStringLiteral("LenDescripcion"), QStringLiteral("40"));
    voucherType(QStringLiteral("FC"), QStringLiteral("Ventas"));
    // vieja reads flag NO and length 40, and the settings changed afterward do not reach it.
    ClsCmnCptes vieja;

    setting(QStringLiteral("entregado_mostrador"), QStringLiteral("SI"));
    setting(QStringLiteral("LenDescripcion"), QStringLiteral("60"));
    ClsCmnCptes nueva;
    EXPECT_EQ(vieja.gLenDesc, 40);
    EXPECT_EQ(nueva.gLenDesc, 60);

    // The delivered column follows the flag each instance read.
    VoucherWindow w(GridKind::Memory);
    // Both objects set up the same grid in turn, so column 9's width reflects the object that ran
    // last: 0 for vieja's NO, then 800 for nueva's SI.
    vieja.InicializaGrids(nullptr, w.grids[1], nullptr, nullptr, nullptr, nullptr, &w.measure, QStringLiteral("FC"));
    EXPECT_EQ(w.articulos().ColWidth(9), 0);
    nueva.InicializaGrids(nullptr, w.grids[1], nullptr, nullptr, nullptr, nullptr, &w.measure, QStringLiteral("FC"));
    EXPECT_EQ(w.articulos().ColWidth(9), 800);
}

TEST_F(VoucherCreation, PlainHelpers)
{
    using voucher::detail::nombrePropio;
    // Upper-cases the first letter of each blank-separated word and lower-cases the rest, keeping
    // every blank. A period does not start a new word, and a null string stays null.
    EXPECT_EQ(nombrePropio(QStringLiteral("ARTICULO")), QStringLiteral("Articulo"));
    EXPECT_EQ(nombrePropio(QStringLiteral("  prODUCTO  final")), QStringLiteral("  Producto  Final"));
    EXPECT_EQ(nombrePropio(QStringLiteral("cod.barra")), QStringLiteral("Cod.barra"));
    EXPECT_EQ(nombrePropio(QString()), QString());
}
