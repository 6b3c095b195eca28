// The column model, the SELECT text and the two column-expression members.
#include "sheet_fixture.h"

using sheet::gPlanilla;

namespace {

// Each column is followed by two spaces and the FROM by two, and the text ends in a space; the
// 226-character length check depends on these blanks.
const char *const kSelect =
    "SELECT C_MV_CPTE.TC  , C_MV_CPTE.IDCOMPROBANTE  , C_MV_CPTE.FECHA  , C_MV_CPTE.CUENTA  , "
    "C_MV_CPTE.Nombre  , C_MV_CPTE.Importe as Total  , C_MV_CPTE.IDDEPOSITODESTINO  , "
    "C_MV_CPTE.UNEGOCIO  , C_MV_CPTE.USUARIO FROM  C_MV_CPTE ";

} // namespace

TEST(ColumnModel, SelectTextIsThe226CharacterText)
{
    // Resetting to a default-constructed model first means leftovers from earlier tests cannot
    // affect the result.
    gPlanilla() = sheet::DefPlanilla();
    sheet::DefinirPlanilla();
    const sheet::DefPlanilla &p = gPlanilla();
    EXPECT_EQ(p.gSQL.size(), 226);
    EXPECT_EQ(p.gSQL.toLatin1(), QByteArray(kSelect));
    EXPECT_EQ(p.gTabla, QStringLiteral("C_MV_CPTE"));
    EXPECT_EQ(p.gSQLExtra, QString());
    const std::array<std::int32_t, 9> anchos = {600, 1900, 1000, 1200, 3600, 1200, 800, 800, 1900};
    EXPECT_EQ(p.gAnchos, anchos);
    // Five key slots: columns 0, 1 and 3, then zeros.
    const std::array<std::int16_t, 5> claves = {0, 1, 3, 0, 0};   // type, voucher id, account
    EXPECT_EQ(p.gClaves, claves);
}

TEST(ColumnModel, OnlyTheDepositColumnIsEditableAndPaddedAfterEveryBuild)
{
    gPlanilla() = sheet::DefPlanilla();
    sheet::DefinirPlanilla();
    // Every flag is set before each of three builds. ArmarSelect must clear all but column 6 on
    // each build, and gSQL must not grow.
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        gPlanilla().gEditable.fill(true);
        gPlanilla().gRellenar.fill(true);
        sheet::ArmarSelect();
        for (int i = 0; i <= 8; ++i) {
            EXPECT_EQ(gPlanilla().gEditable[size_t(i)], i == 6) << i;
            EXPECT_EQ(gPlanilla().gRellenar[size_t(i)], i == 6) << i;
        }
        EXPECT_EQ(gPlanilla().gSQL, QString::fromLatin1(kSelect));
    }
}

TEST_F(SheetTest, EliminaRestoCutsTheAliasAndTrimsTheArgument)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    struct Case {
        QString campo;
        QString resultado;
        QString argumentoDespues;
    };
    // "as" is cut without regard to case, keeping the text up to the space before it, and the
    // argument is left as given. Without an alias, the result and the argument are both trimmed,
    // and all-blank input becomes empty.
    const std::vector<Case> cases = {
        {QStringLiteral("C_MV_CPTE.Importe as Total"), QStringLiteral("C_MV_CPTE.Importe "),
         QStringLiteral("C_MV_CPTE.Importe as Total")},
        {QStringLiteral("C_MV_CPTE.Importe AS Total"), QStringLiteral("C_MV_CPTE.Importe "),
         QStringLiteral("C_MV_CPTE.Importe AS Total")},
        {QStringLiteral("  C_MV_CPTE.TC  "), QStringLiteral("C_MV_CPTE.TC"), QStringLiteral("C_MV_CPTE.TC")},
        {QStringLiteral("   "), QString(), QString()},
        {QString(), QString(), QString()},
        {QStringLiteral("C_MV_CPTE.Nombre"), QStringLiteral("C_MV_CPTE.Nombre"), QStringLiteral("C_MV_CPTE.Nombre")},
    };
    for (const Case &c : cases) {
        QString campo = c.campo;
        EXPECT_EQ(w.EliminaResto(campo), c.resultado) << c.campo.toStdString();
        EXPECT_EQ(campo, c.argumentoDespues) << c.campo.toStdString();
    }
}

TEST_F(SheetTest, IndiceFGFindsAResultHeaderIgnoringCaseAndBlanks)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    ejecutar(w);
    ASSERT_EQ(w.grilla()->TextMatrix(0, 5), QStringLiteral("Total"));
    // IndiceFG matches row 0 after trimming and ignoring case. An unknown name returns 0, the same
    // index as TC.
    EXPECT_EQ(w.IndiceFG(QStringLiteral("  total ")), 5);
    EXPECT_EQ(w.IndiceFG(QStringLiteral("iddepositodestino")), 6);
    EXPECT_EQ(w.IndiceFG(QStringLiteral("TC")), 0);
    EXPECT_EQ(w.IndiceFG(QStringLiteral("NoSuchColumn")), 0);
}
