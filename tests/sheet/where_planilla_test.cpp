// The WHERE clause of the sheet's query as a pure function of the filter texts.
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/vberror.h"
#include "sheet/where_planilla.h"

#include <gtest/gtest.h>

using sheet::FiltroPlanilla;

namespace {

// The filters every case starts from: branch "0001", the whole number range and letter "X", with
// dates, accounts, user and unit left empty so that they add no condition.
FiltroPlanilla base()
{
    FiltroPlanilla f;
    f.ocDesde = QStringLiteral("00000001");
    f.ocHasta = QStringLiteral("99999999");
    f.sucursal = QStringLiteral("0001");
    f.letra = QStringLiteral("X");
    return f;
}

// The conditions that base() yields on the voucher id: characters 1-4 hold the branch, 5-12 the
// number and 13 the letter. A case that changes any of these spells its clause out in full.
const QString kIdBase = QStringLiteral(
    " AND SUBSTRING(idcomprobante,1,4) = '0001' AND SUBSTRING(idcomprobante,5,8) BETWEEN '00000001' AND '99999999'"
    " AND SUBSTRING(idcomprobante,13,1) = 'X'");

} // namespace

TEST(WherePlanilla, ConditionsForTheFilterBoxes)
{
    // Dates are read day first under these regional settings ("1/3/2024" gives 2024-03-01). The
    // SQL Server dialect gives them the CONVERT(datetime, ..., 120) form.
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    dorvzel2::setSqlDialect(dorvzel2::SqlDialect::SqlServer);
    struct Case {
        const char *name;
        std::function<void(FiltroPlanilla &)> set;
        QString where;
    };
    // The expected texts show the quoting rules. An apostrophe is doubled inside its literal
    // ("O'BRIEN" gives 'O''BRIEN'). The user text goes between two % with its own % and _ kept.
    // The unit "1" is padded with spaces to '   1'.
    const std::vector<Case> cases = {
        {"defaults", [](FiltroPlanilla &) {}, QStringLiteral("WHERE tc = 'OC'") + kIdBase},
        {"empty branch: no branch condition, the number range stays on the number",
         [](FiltroPlanilla &f) { f.sucursal.clear(); },
         QStringLiteral("WHERE tc = 'OC' AND SUBSTRING(idcomprobante,5,8) BETWEEN '00000001' AND '99999999'"
                        " AND SUBSTRING(idcomprobante,13,1) = 'X'")},
        {"only the last date", [](FiltroPlanilla &f) { f.fechaHasta = QStringLiteral("31/12/2024"); },
         QStringLiteral("WHERE tc = 'OC' AND Fecha <= CONVERT(datetime, '2024-12-31 00:00:00', 120)") + kIdBase},
        {"only the first date", [](FiltroPlanilla &f) { f.fechaDesde = QStringLiteral("1/3/2024"); },
         QStringLiteral("WHERE tc = 'OC' AND Fecha >= CONVERT(datetime, '2024-03-01 00:00:00', 120)") + kIdBase},
        {"account range",
         [](FiltroPlanilla &f) {
             f.cuentaDesde = QStringLiteral("100010");
             f.cuentaHasta = QStringLiteral("100020");
         },
         QStringLiteral("WHERE tc = 'OC' AND Cuenta >= '100010' AND Cuenta <= '100020'") + kIdBase},
        {"user with an apostrophe", [](FiltroPlanilla &f) { f.usuario = QStringLiteral("O'BRIEN"); },
         QStringLiteral("WHERE tc = 'OC' AND USUARIO LIKE '%O''BRIEN%'") + kIdBase},
        {"user with wildcards: % and _ stay wildcards, the apostrophe doubled",
         [](FiltroPlanilla &f) { f.usuario = QStringLiteral("COMPRAS_%'"); },
         QStringLiteral("WHERE tc = 'OC' AND USUARIO LIKE '%COMPRAS_%''%'") + kIdBase},
        {"unit in its stored code form", [](FiltroPlanilla &f) { f.unegocio = QStringLiteral("1"); },
         QStringLiteral("WHERE tc = 'OC' AND UNEGOCIO = '   1'") + kIdBase},
        {"hostile account text stays one literal",
         [](FiltroPlanilla &f) { f.cuentaDesde = QStringLiteral("1' OR '1'='1"); },
         QStringLiteral("WHERE tc = 'OC' AND Cuenta >= '1'' OR ''1''=''1'") + kIdBase},
        {"letter C and a number range",
         [](FiltroPlanilla &f) {
             f.letra = QStringLiteral("C");
             f.ocDesde = QStringLiteral("00000015");
             f.ocHasta = QStringLiteral("00000020");
         },
         QStringLiteral("WHERE tc = 'OC' AND SUBSTRING(idcomprobante,1,4) = '0001' AND SUBSTRING(idcomprobante,5,8)"
                        " BETWEEN '00000015' AND '00000020' AND SUBSTRING(idcomprobante,13,1) = 'C'")},
    };
    for (const Case &c : cases) {
        FiltroPlanilla f = base();
        // Each case changes only the fields it names, on a fresh copy of base(), so no case sees
        // another's edits.
        c.set(f);
        EXPECT_EQ(sheet::ArmarWhere(f), c.where) << c.name;
    }
}

TEST(WherePlanilla, ADateBoxThatHoldsNoDateIsRefused)
{
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    // A day SQL Server's datetime cannot hold is no date either (the server's error 242).
    for (const char *texto : {"abc", "31/02/2024", "1/1/2024'--", "15/03/1752", "01012024", "00/00/0000"}) {
        // Each text is tried in both date boxes. Each must make ArmarWhere throw a type-mismatch
        // VbError rather than return a clause.
        for (const bool hasta : {false, true}) {
            FiltroPlanilla f = base();
            (hasta ? f.fechaHasta : f.fechaDesde) = QString::fromLatin1(texto);
            try {
                sheet::ArmarWhere(f);
                // Reached only when ArmarWhere returned for a text that holds no valid date.
                ADD_FAILURE() << texto << " was accepted";
            } catch (const vb::VbError &e) {
                EXPECT_EQ(e.number(), vb::ErrTypeMismatch) << texto;
            }
        }
    }
}

TEST(WherePlanilla, NumbersTakeTheirDigitsAndOtherTextsStay)
{
    struct Case {
        const char *texto;
        int digitos;
        const char *resultado;
    };
    // FormatoNumero pads a text of digits with zeros on the left to the given width ("15" at 8
    // gives "00000015"). A longer text ("123456789"), letters ("abc") or an empty text come back
    // unchanged.
    const std::vector<Case> cases = {
        {"15", 8, "00000015"}, {"1", 4, "0001"}, {"0001", 4, "0001"}, {"123456789", 8, "123456789"},
        {"abc", 8, "abc"},     {"", 4, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sheet::FormatoNumero(QString::fromLatin1(c.texto), c.digitos), QString::fromLatin1(c.resultado))
            << c.texto;
}
