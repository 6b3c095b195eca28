// The date mask alone: one key on a field of ten places.
#include "codesearch/mascara_fecha.h"

#include <gtest/gtest.h>

namespace {

using codesearch::kTeclaBorrarAtras;
using codesearch::kTeclaSuprimir;

TEST(MascaraFecha, AKeyOverwritesOrBlanksOnePlaceAndNeverShiftsTheOthers)
{
    const struct { const char *texto; int desde, hasta; QChar tecla; const char *queda; int cursor; } casos[] = {
        {"", 0, 0, u'1', "1 /  /    ", 1},
        {"1 /  /    ", 1, 1, u'5', "15/  /    ", 3},            // the caret steps over the slash
        {"15/  /    ", 2, 2, u'0', "15/0 /    ", 4},            // a caret left on the slash
        {"15/03/2024", 10, 10, u'7', "15/03/2024", 10},         // the field is full: dropped
        {"15/03/2024", 10, 10, kTeclaBorrarAtras, "15/03/202 ", 9},
        {"15/03/2024", 6, 6, kTeclaBorrarAtras, "15/0 /2024", 4},   // Backspace steps back over the slash
        {"15/03/2024", 0, 0, kTeclaBorrarAtras, "15/03/2024", 0},
        {"15/03/2024", 5, 5, kTeclaSuprimir, "15/03/ 024", 5},      // Delete on the slash blanks the place after it
        {"15/03/2024", 10, 10, kTeclaSuprimir, "15/03/2024", 10},
        {"15/03/2024", 0, 10, u'0', "0 /  /    ", 1},            // a selection is blanked, the digit at its start
        {"15/03/2024", 3, 5, kTeclaBorrarAtras, "15/  /2024", 3},
        {"15/03/2024", 4, 4, u'a', "15/03/2024", 4},             // no other key changes a place
        {"15/03/2024", 0, 0, QChar(0x0661), "15/03/2024", 0},    // a digit of another script is no digit here
        {"1a/0'/20;4xx", 0, 0, QChar(0), "1 /0 /20 4", 0},         // the field's shape: digits and blanks
    };
    for (const auto &k : casos) {
        const codesearch::CampoFecha r = codesearch::teclaEnFecha(QString::fromUtf8(k.texto), k.desde, k.hasta, k.tecla);
        EXPECT_EQ(r.texto, QString::fromUtf8(k.queda)) << k.texto << " " << k.desde;
        EXPECT_EQ(r.cursor, k.cursor) << k.texto << " " << k.desde;
    }
}

TEST(MascaraFecha, PastedAndUnmaskedTextsKeepTheirDigitsInOrder)
{
    const struct { const char *pegado, *queda; } pegados[] = {
        {"1.2.2023", "01/02/2023"}, {" 1/12/2023 ", "01/12/2023"}, {"01-02-23", "01/02/23  "}, {"01022023", "01/02/2023"},
        {"1/2/20233", "12/20/233 "}, {"'; DROP--01x02 2023", "01/02/2023"}, {"", "15/03/2024"},
    };
    for (const auto &p : pegados)
        EXPECT_EQ(codesearch::pegarEnFecha(QStringLiteral("15/03/2024"), 0, 10, QString::fromUtf8(p.pegado)).texto,
                  QString::fromUtf8(p.queda)) << p.pegado;
    EXPECT_EQ(codesearch::pegarEnFecha(QStringLiteral("15/03/    "), 6, 6, QStringLiteral("20245")).texto,
              QStringLiteral("15/03/2024"));
    EXPECT_EQ(codesearch::fechaEnForma(QStringLiteral("15/0/32024"), 0).texto, QStringLiteral("15/03/2024"));
    EXPECT_EQ(codesearch::fechaEnForma(QStringLiteral("' OR 1=1 --"), 0).texto, QStringLiteral("11/  /    "));
    EXPECT_TRUE(codesearch::fechaVacia(QStringLiteral("  /  /    ")));
    EXPECT_FALSE(codesearch::fechaVacia(QStringLiteral("  /  /   1")));
    const struct { const char *texto; bool completa; } fechas[] = {
        {"29/02/2024", true}, {"29/02/2023", false}, {"15/03/24", true}, {"15/03/202", false},
        {"5/3/2024", true}, {"15/ 3/2024", true}, {"00/00/2024", false}, {"31/04/2024", false}, {"15/03/20245", false},
        // Two-digit years are read as every date is: 00 is 2000, a leap year.
        {"15/03/00", true}, {"29/02/00", true}, {"29/02/30", false}, {"15/03/0024", false},
        // No year SQL Server's datetime cannot hold: nothing before 1753.
        {"15/03/0100", false}, {"20/3 /0245", false}, {"31/12/1752", false}, {"01/01/1753", true}, {"31/12/9999", true},
    };
    for (const auto &f : fechas)
        EXPECT_EQ(codesearch::fechaCompleta(QString::fromUtf8(f.texto)), f.completa) << f.texto;
}

// Whatever the field receives besides its own keys (a day click, a stored value, a
// host's text, a paste) takes the mask's ten places before a key applies: a digit
// never stands where the mask keeps a slash, and the caret keeps its digit.
TEST(MascaraFecha, AReceivedTextTakesTheMasksPlacesAndTheCaretKeepsItsDigit)
{
    const struct { const char *texto; int cursor; const char *queda; int lugar; } casos[] = {
        {"20/3/2024", 9, "20/03/2024", 10},              // a day click's month without its zero, End
        {"20/3/2024", 0, "20/03/2024", 0},               // Home
        {"20/3/2024", 4, "20/03/2024", 5},               // after the month
        {"20/3/2024", 3, "20/03/2024", 3},               // at the month's start
        {"5/3/24", 1, "05/03/24  ", 2},
        {"5.3.2024", 8, "05/03/2024", 10},
        {"20/03/2024 00:00:00", 19, "20/03/2024", 10},   // a stored date and time
        {"2024-03-20", 10, "20/03/2024", 10},            // a stored date, year first
        {"15/03/20", 8, "15/03/20  ", 8},                // the mask's own places stay
        {"15/3 /2024", 5, "15/3 /2024", 5},
        {" 5/03/2024", 0, " 5/03/2024", 0},
        {"1a/0'/20;4", 4, "1 /0 /20 4", 4},
        {"15/0/32024", 10, "15/03/2024", 10},            // any other text: its digits in order
        {"' OR 1=1 --", 11, "11/  /    ", 3},
        {"", 0, "", 0},
    };
    for (const auto &k : casos) {
        const codesearch::CampoFecha r = codesearch::fechaEnForma(QString::fromUtf8(k.texto), k.cursor);
        EXPECT_EQ(r.texto, QString::fromUtf8(k.queda)) << k.texto << " " << k.cursor;
        EXPECT_EQ(r.cursor, k.lugar) << k.texto << " " << k.cursor;
        EXPECT_EQ(codesearch::fechaEnForma(r.texto, r.cursor).texto, r.texto) << k.texto;   // a shape is kept
    }
    // One key after a day click's text: the year stays the year typed.
    const struct { const char *texto; int desde; QChar tecla; const char *queda; } teclas[] = {
        {"20/3/2024", 9, u'5', "20/03/2024"},                                 // End, 5: the field is full
        {"20/3/2024", 9, codesearch::kTeclaBorrarAtras, "20/03/202 "},        // End, Backspace
        {"20/3/2024", 0, codesearch::kTeclaSuprimir, " 0/03/2024"},           // Home, Delete
        {"20/3/2024", 0, u'1', "10/03/2024"},                                 // Home, 1
    };
    for (const auto &k : teclas)
        EXPECT_EQ(codesearch::teclaEnFecha(QString::fromUtf8(k.texto), k.desde, k.desde, k.tecla).texto,
                  QString::fromUtf8(k.queda)) << k.texto << " " << k.desde;
    // What is handed over is the date the field reads, written whole.
    EXPECT_EQ(codesearch::fechaEntregada(QStringLiteral("15/03/30  ")), QStringLiteral("15/03/1930"));
    EXPECT_EQ(codesearch::fechaEntregada(QStringLiteral("15/ 3/2024")), QStringLiteral("15/03/2024"));
    EXPECT_EQ(codesearch::fechaEntregada(QStringLiteral("20/3 /0245")), QString());
}

} // namespace
