// Text, date, number and hour helpers under two pinned regional settings.
#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "session/ayudas.h"
#include "session_fixture.h"

namespace {
session::SessionState &ss() { return session::session(); }

// Each test loops over both pinned settings, so every expectation holds with a comma decimal
// separator and with a dot one.
struct Region {
    const char *name;
    vb::RegionalSettings settings;
};
std::vector<Region> regions()
{
    return {{"es-AR", vb::RegionalSettings::spanishArgentina()}, {"en-US", vb::RegionalSettings::englishUS()}};
}
} // namespace

class AyudasTest : public SessionTest {};

TEST_F(AyudasTest, FmtMonedaByRegion)
{
    struct Case {
        QString valor;
        int decimales;
        QString cantidad;   // gCantidadDecimales
        bool miles;
        QString esAR;
        QString enUS;
    };
    const std::vector<Case> cases = {
        {"1234", -1, "2", true, "1.234,00", "1,234.00"},
        {"1234", -1, "2", false, "1234,00", "1234.00"},
        {"1234", -1, "0", true, "1.234,00", "1,234.00"},     // regional currency digits (2)
        {"1234", -1, "x", false, "1234,00", "1234.00"},      // no leading number: as 0
        {"1234", -2, "2", true, "1.234", "1,234"},           // no decimals, no separator left
        {"3", 3, "2", false, "3,000", "3.000"},
        {"no es numero", -3, "2", true, "no es numero", "no es numero"},
    };
    for (const Region &region : regions()) {
        vb::RegionalGuard guard(region.settings);
        // The expected column is picked by the decimal separator, not by the region's name, so any
        // new region with a comma separator is checked against the es-AR strings.
        const bool es = region.settings.decimalSeparator == QLatin1Char(',');
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(region.name) + " " + c.valor.toStdString());
            // The count of decimals is session-wide and is what a width of -1 falls back to, so
            // each case sets it before the call instead of leaving the previous case's value.
            ss().gCantidadDecimales = c.cantidad;
            EXPECT_EQ(session::FmtMoneda(c.valor, c.decimales, c.miles), es ? c.esAR : c.enUS);
        }
        // Halves go to the even number.
        const QString dosYMedio = es ? QStringLiteral("2,5") : QStringLiteral("2.5");
        const QString tresYMedio = es ? QStringLiteral("3,5") : QStringLiteral("3.5");
        EXPECT_EQ(session::FmtMoneda(dosYMedio, -2, false), QStringLiteral("2"));
        EXPECT_EQ(session::FmtMoneda(tresYMedio, -2, false), QStringLiteral("4"));
        // A width above 25 is lowered, in the caller's variable too.
        std::int16_t ancho = 30;
        ss().gCantidadDecimales = QStringLiteral("2");
        const QString t = session::FmtMoneda(QStringLiteral("1"), -1, false, ancho);
        EXPECT_EQ(ancho, 25);
        EXPECT_EQ(t.size(), 25);
        EXPECT_TRUE(t.endsWith(es ? QStringLiteral("1,00") : QStringLiteral("1.00")));
    }
    // Not even the text that is no number raises a message box; it comes back unchanged.
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AyudasTest, HoursToMinutesAndBack)
{
    // The demo database is needed because FormatoHoras reads the SEPARADORHORA key of
    // TA_CONFIGURACION.
    const QString db = openDemo();
    struct Minutos {
        QString horas;
        QString horasTexto;
        QString minutosTexto;
        bool soloTexto;
        double esperado;
    };
    // Hours and minutes become a count of minutes: "1:5" is 1*60+5 = 65 and "25:15" is 25*60+15 =
    // 1515. With the first text empty, the hour and minute texts are used apart, so "1" and "20"
    // give 80; all empty gives 0.
    const std::vector<Minutos> aMinutos = {
        {"2:30", "", "", true, 150}, {"10", "", "", true, 600}, {"1:5", "", "", true, 65},
        {"2:30", "", "", false, 150}, {"25:15", "", "", false, 1515}, {"", "1", "20", false, 80},
        {"", "", "", false, 0},
    };
    struct Texto {
        QString separador;   // "SeparadorHora", empty: no row
        double minutos;
        QString esperado;
        long horas;          // out values (-1: untouched)
        long mins;
    };
    // Without a row the separator is ':' and hours over 99 are kept whole (6000 gives "100:00").
    // With '.', the hours are decimal: 90 gives "1.50", 30 gives ".50" with no leading zero, and
    // both out values keep their -1.
    const std::vector<Texto> aTexto = {
        {"", 150, "02:30", 2, 30}, {"", 6000, "100:00", 100, 0}, {"h", 75, "01h15", 1, 15},
        {".", 90, "1.50", -1, -1}, {".", 30, ".50", -1, -1},
    };
    for (const Region &region : regions()) {
        vb::RegionalGuard guard(region.settings);
        for (const Minutos &c : aMinutos)
            EXPECT_EQ(session::HorasANumero(c.horas, c.horasTexto, c.minutosTexto, c.soloTexto), c.esperado)
                << region.name << " " << c.horas.toStdString();
        for (const Texto &c : aTexto) {
            SCOPED_TRACE(std::string(region.name) + " " + c.esperado.toStdString());
            // The row is deleted before every case so a separator set by an earlier case cannot
            // leak into one that expects none.
            rows(db, QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = 'SEPARADORHORA'"));
            if (!c.separador.isEmpty())
                rows(db, QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', "
                                        "'SEPARADORHORA', '") + c.separador + QStringLiteral("')"));
            long horas = -1, mins = -1;
            EXPECT_EQ(session::FormatoHoras(c.minutos, horas, mins), c.esperado);
            EXPECT_EQ(horas, c.horas);
            EXPECT_EQ(mins, c.mins);
            if (c.separador == QLatin1String(".")) {
                // With the fourth argument true, the result has ':' at index 2 even when the
                // configured separator is '.'.
                EXPECT_EQ(session::FormatoHoras(c.minutos, horas, mins, true).indexOf(QLatin1Char(':')), 2);
            }
        }
    }
    long h = 0, m = 0;
    EXPECT_THROW(session::FormatoHoras(QString(), h, m), vb::VbError);
}

TEST_F(AyudasTest, PatternsListsAndCleaning)
{
    for (const Region &region : regions()) {
        vb::RegionalGuard guard(region.settings);
        vb::ClockGuard clock(QDateTime(QDate(2025, 1, 2), QTime(14, 7, 0)));
        // The same strings are expected under both regions, so these patterns give
        // day/month/two-digit year and a 24-hour time whatever the regional settings.
        EXPECT_EQ(vb::Format(vb::Now(), session::FormatoFechaHora()), QStringLiteral("02/01/25 14:07")) << region.name;
        EXPECT_EQ(vb::Format(vb::Now(), session::FormatoFecha()), QStringLiteral("02/01/25"));
        EXPECT_EQ(vb::Format(vb::Now(), session::FormatoHora()), QStringLiteral("14:07"));
    }

    // The lookup ignores case, surrounding spaces, QChar(255) and NUL, and returns the zero-based
    // index, or -1 when the name is missing or the list is empty.
    session::gTotalizador() = {{QStringLiteral("NETO"), QStringLiteral("1")},
                               {QStringLiteral(" iva ") + QChar(255), QStringLiteral("2")},
                               {QStringLiteral("TOTAL") + QChar(0), QStringLiteral("3")}};
    EXPECT_EQ(session::BuscarEnLista(QStringLiteral("IVA")), 1);
    EXPECT_EQ(session::BuscarEnLista(QStringLiteral(" total ")), 2);
    EXPECT_EQ(session::BuscarEnLista(QStringLiteral("OTRO")), -1);
    session::gTotalizador().clear();
    EXPECT_EQ(session::BuscarEnLista(QStringLiteral("NETO")), -1);

    const QStringList lista = {"a", "B", " b", "b"};
    struct Pos {
        QString texto;
        int desde;
        int esperado;
    };
    // The search is case-insensitive but does not trim: from 2 it skips " b" and finds index 3. A
    // start at or past the end gives -1, and a negative start throws.
    for (const Pos &p : std::vector<Pos>{{"b", 0, 1}, {"b", 2, 3}, {"B", 4, -1}, {"B", 9, -1}, {"c", 0, -1}})
        EXPECT_EQ(session::PosicionEnArray(lista, p.texto, p.desde), p.esperado) << p.texto.toStdString() << p.desde;
    EXPECT_THROW(session::PosicionEnArray(lista, QStringLiteral("a"), -1), vb::VbError);

    // Spaces, NUL, the newline and QChar(255) are all removed, a number comes back as its text,
    // and null throws.
    EXPECT_EQ(session::LimpiarValor(vb::Variant(QStringLiteral(" ab") + QChar(0) + QStringLiteral("c\n") + QChar(255)
                                                + QStringLiteral(" "))),
              QStringLiteral("abc"));
    EXPECT_EQ(session::LimpiarValor(vb::Variant(12)), QStringLiteral("12"));
    EXPECT_THROW(session::LimpiarValor(vb::Variant::null()), vb::VbError);
}
