/*
 * Tests ClsUtil's helpers for codes, SQL date literals, stored passwords, error boxes and regional
 * reading of numbers and dates. Tests that depend on date or number formats install regional
 * settings through a RegionalGuard for their scope. Tests that show dialogs route them through a
 * ScriptedUi, which answers from a queue and records each call. Process-wide settings changed
 * inside a test, such as the SQL dialect, the password key and the application title, are set back
 * before it returns so later tests see the defaults.
 */
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/regional.h"
#include "platform/ui/scripted_ui.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

using dorvzel2::ClsUtil;

TEST(FormatoCodigo, StoredFormOfCodes)
{
    struct Case { QString code; int width; QString expected; };
    // Numeric codes are trimmed and right-aligned with spaces to the width, so 1 at width 4
    // becomes three spaces then 1. Codes with any non-digit, including a minus sign, or already
    // wider than the width are returned as given, and a negative width only trims.
    const Case cases[] = {
        {QStringLiteral("1"), 4, QStringLiteral("   1")},
        {QStringLiteral(" 12 "), 4, QStringLiteral("  12")},
        {QStringLiteral("1234"), 4, QStringLiteral("1234")},
        {QStringLiteral("12345"), 4, QStringLiteral("12345")},     // wider than the column: unchanged
        {QStringLiteral("OC"), 4, QStringLiteral("OC")},           // not numeric: unchanged
        {QStringLiteral("A-100"), 25, QStringLiteral("A-100")},
        {QStringLiteral("-1"), 4, QStringLiteral("-1")},
        {QString(), 4, QString()},
        {QStringLiteral("7"), 25, QString(24, QLatin1Char(' ')) + QLatin1Char('7')},
        {QStringLiteral("  OC  "), -1, QStringLiteral("OC")},       // no width: trimmed
        {QStringLiteral(" 1 "), -1, QStringLiteral("1")},
    };
    ClsUtil u;
    for (const Case &c : cases)
        EXPECT_EQ(u.FormatoCodigo(c.code, c.width), c.expected) << c.code.toStdString() << "/" << c.width;
}

TEST(FechaSQL, LiteralsByDialect)
{
    // Day-month-year order makes 01/02/2024 the first of February, which the expected ISO text
    // confirms.
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    ClsUtil u;
    // SQL Server is the default dialect: style 120 reads the yyyy-mm-dd hh:mi:ss text, and a date
    // given without a time gets midnight.
    EXPECT_EQ(u.FechaSQL(QStringLiteral("31/12/2024")), QStringLiteral("CONVERT(datetime, '2024-12-31 00:00:00', 120)"));
    EXPECT_EQ(u.FechaSQL(QStringLiteral("01/02/2024 13:45:10")),
              QStringLiteral("CONVERT(datetime, '2024-02-01 13:45:10', 120)"));
    dorvzel2::setSqlDialect(dorvzel2::SqlDialect::Oracle);
    EXPECT_EQ(u.FechaSQL(QStringLiteral("05/03/2024")),
              QStringLiteral("TO_DATE('2024-03-05 00:00:00', 'YYYY-MM-DD HH24:MI:SS')"));
    // Restoring the dialect lets later tests expect the CONVERT form again.
    dorvzel2::setSqlDialect(dorvzel2::SqlDialect::SqlServer);
}

TEST(FechaSQL, TextThatIsNoDateRaisesTypeMismatch)
{
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    ClsUtil u;
    // Both FechaDeTexto and FechaSQL must refuse every one of these: empty text, impossible days,
    // a date followed by quoted SQL, days before 1753, and digits without separators.
    const QString bad[] = {
        QString(), QStringLiteral("hola"), QStringLiteral("32/13/2024"),
        QStringLiteral("31/12/2024' OR '1'='1"), QStringLiteral("01/01/2024'); DELETE FROM MA_CUENTAS; --"),
        // Days SQL Server's datetime cannot hold (its error 242): none before 1753.
        QStringLiteral("31/12/1752"), QStringLiteral("15/03/1752 10:00"), QStringLiteral("01/01/0100"),
        QStringLiteral("01012024"), QStringLiteral("00/00/0000"),
    };
    for (const QString &t : bad) {
        EXPECT_FALSE(u.FechaDeTexto(t).has_value()) << t.toStdString();
        // The refusal is a thrown VbError 13 whose description quotes up to the first 40
        // characters of the trimmed text; returning any literal fails the case.
        try {
            const QString literal = u.FechaSQL(t);
            ADD_FAILURE() << "accepted " << t.toStdString() << " as " << literal.toStdString();
        } catch (const vb::VbError &e) {
            EXPECT_EQ(e.number(), 13) << t.toStdString();
            EXPECT_TRUE(e.description().contains(t.trimmed().left(40))) << e.description().toStdString();
        }
    }
    // The ends of the accepted range, 1753-01-01 and 9999-12-31, still produce literals.
    EXPECT_EQ(u.FechaSQL(QStringLiteral("01/01/1753")), QStringLiteral("CONVERT(datetime, '1753-01-01 00:00:00', 120)"));
    EXPECT_EQ(u.FechaSQL(QStringLiteral("31/12/9999")), QStringLiteral("CONVERT(datetime, '9999-12-31 00:00:00', 120)"));
}

// A date held as a value reaches a statement only where the server can hold it.
TEST(FechaSQL, ValuesBefore1753AreRefused)
{
    ClsUtil u;
    EXPECT_EQ(u.FechaHoraSQL(vb::makeDate(1753, 1, 1, 6, 0, 0)), QStringLiteral("CONVERT(datetime, '1753-01-01 06:00:00', 120)"));
    // A serial of 1e300, beyond any calendar day, must be refused with error 13 like the days
    // before 1753.
    for (const vb::DateValue d : {vb::makeDate(1752, 12, 31, 23, 59, 59), vb::makeDate(100, 1, 1), vb::DateValue{1e300}}) {
        try {
            const QString literal = u.FechaHoraSQL(d);
            ADD_FAILURE() << "accepted " << d.serial << " as " << literal.toStdString();
        } catch (const vb::VbError &e) {
            EXPECT_EQ(e.number(), 13) << d.serial;
        }
    }
}

TEST(CodificarClave, RoundTripsWithoutCommasOrLineBreaks)
{
    // The plain texts include commas, line breaks, non-ASCII letters, blanks, quotes and a
    // 40-character run. The stored form of each must hold no comma or line break and must not
    // contain the plain text.
    const QString plains[] = {
        QString(), QStringLiteral("secreto"), QStringLiteral("a,b,,c"), QStringLiteral("ñandú Ñ"),
        QStringLiteral("dos\r\nlineas\n"), QStringLiteral("  blancos  "), QStringLiteral("'; DROP --"),
        QString(40, QLatin1Char('x')),
    };
    ClsUtil u;
    for (const QString &plain : plains) {
        const QString stored = u.CodificarClave(plain);
        EXPECT_FALSE(stored.contains(QLatin1Char(','))) << stored.toStdString();
        EXPECT_FALSE(stored.contains(QLatin1Char('\r')) || stored.contains(QLatin1Char('\n')));
        if (!plain.isEmpty()) {
            EXPECT_FALSE(stored.contains(plain)) << "stored in clear: " << plain.toStdString();
        }
        EXPECT_EQ(u.DecodificarClave(stored), plain);
    }
    // The key is a setting: another key gives another stored form.
    const QString withDefault = u.CodificarClave(QStringLiteral("secreto"));
    // A different key must change the stored form yet still decode under that key; an empty key
    // restores the default, which reproduces the first stored form.
    dorvzel2::setPasswordKey("otra clave");
    EXPECT_NE(u.CodificarClave(QStringLiteral("secreto")), withDefault);
    EXPECT_EQ(u.DecodificarClave(u.CodificarClave(QStringLiteral("secreto"))), QStringLiteral("secreto"));
    dorvzel2::setPasswordKey({});
    EXPECT_EQ(u.CodificarClave(QStringLiteral("secreto")), withDefault);
    // Text that is not in the stored form decodes to an empty string instead of throwing.
    EXPECT_EQ(u.DecodificarClave(QStringLiteral("no es,valido")), QString());
}

TEST(ManejarError, ShowsTheContractBoxAndReturnsTheAnswer)
{
    ui::ScriptedUi script;
    ui::ScopedServices guard(script);
    ui::setAppTitle(QStringLiteral("Orbeliaoc"));
    ClsUtil u;

    // The queued answer is what ManejarError returns; the box text joins a fixed prefix, the error
    // number in parentheses and the description.
    script.pushMsgBoxAnswer(ui::vbRetry);
    vb::ErrObject err;
    err.Number = 3704;
    // The CRLF inside the description reaches the box text unchanged.
    err.Description = QStringLiteral("La operación no está permitida\r\nsi el objeto está cerrado.");
    EXPECT_EQ(u.ManejarError(err, 18, QStringLiteral("AbrirRecordset")), ui::vbRetry);
    ASSERT_EQ(script.records().size(), 1);
    const auto &r = script.records().first();
    EXPECT_EQ(r.text, QStringLiteral("Ha ocurrido el Siguiente Error (3704) La operación no está permitida\r\nsi el objeto está cerrado."));
    EXPECT_EQ(r.style, 18);
    EXPECT_EQ(r.title, QStringLiteral("Orbeliaoc"));

    // Default buttons: abort, retry, ignore with the critical icon; unanswered -> abort.
    EXPECT_EQ(u.ManejarError(vb::VbError(13, QStringLiteral("Type mismatch"))), ui::vbAbort);
    EXPECT_EQ(script.records().last().style, 18);
    EXPECT_EQ(script.records().last().text, QStringLiteral("Ha ocurrido el Siguiente Error (13) Type mismatch"));

    // Error number 0 shows nothing.
    EXPECT_EQ(u.ManejarError(vb::ErrObject{}), 0);
    EXPECT_EQ(script.records().size(), 2);
    // Clearing the title keeps later tests from seeing it in their dialogs.
    ui::setAppTitle({});
}

TEST(ClsUtil, TextAndNumberHelpers)
{
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    ClsUtil u;
    struct Case { QString got; QString expected; };
    // AjustarLargo pads or cuts to an exact length, while AlinearNumero right-aligns but never
    // cuts. ReemplazarTexto matches regardless of case, and TextoDeFijo drops trailing blanks and
    // the NUL. ConvertirTipo strips quotes and blanks and upper-cases, and AgregarBarra adds a
    // slash only when neither separator ends the path.
    const Case cases[] = {
        {u.AjustarLargo(QStringLiteral("abc"), 5), QStringLiteral("abc  ")},
        {u.AjustarLargo(QStringLiteral("abcdef"), 3), QStringLiteral("abc")},
        {u.AjustarLargo(QString(), 2), QStringLiteral("  ")},
        {u.AlinearNumero(QStringLiteral("12,50"), 8), QStringLiteral("   12,50")},
        {u.AlinearNumero(QStringLiteral("123456"), 3), QStringLiteral("123456")},
        {u.QuitarCaracteres(QStringLiteral("a=b,c'd"), QStringLiteral("="), QStringLiteral(","), QStringLiteral("'")), QStringLiteral("abcd")},
        {u.QuitarCaracteres(QStringLiteral("L1") + QChar(255) + QStringLiteral("S1") + QChar(0), QString(QChar(255)), QString(QChar(0))), QStringLiteral("L1S1")},
        {u.Reemplazar(QStringLiteral("|a|b|"), QStringLiteral("|"), QStringLiteral(",T.")), QStringLiteral(",T.a,T.b,T.")},
        {u.ReemplazarTexto(QStringLiteral("from v_ma_articulos"), QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS")), QStringLiteral("from VT_MA_ARTICULOS")},
        {u.TextoDeFijo(QStringLiteral("|A|B|   ") + QChar(0)), QStringLiteral("|A|B|")},
        {u.ConvertirTipo(QStringLiteral("'oc' ")), QStringLiteral("OC")},
        {u.AgregarBarra(QStringLiteral("/opt/prog")), QStringLiteral("/opt/prog/")},
        {u.AgregarBarra(QStringLiteral("/opt/prog/")), QStringLiteral("/opt/prog/")},
        {u.AgregarBarra(QStringLiteral("C:\\prog\\")), QStringLiteral("C:\\prog\\")},
        {u.ValorSinNulo(vb::Variant::null()).toString(), QString()},
        {u.ValorSinNulo(vb::Variant(QStringLiteral("x"))).toString(), QStringLiteral("x")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.expected.toStdString();

    EXPECT_EQ(u.CantidadPalabras(QStringLiteral("  SELECT *\r\n FROM\tT ")), 4);
    EXPECT_EQ(u.CantidadPalabras(QStringLiteral("   ")), 0);
    // Under Argentine settings the dot groups thousands and the comma marks decimals, so
    // 1.234,5678 is 1234.5678, held scaled by 10000 as 12345678; blank or non-numeric text gives
    // zero.
    EXPECT_EQ(u.ValorMoneda(QStringLiteral("1.234,5678")), vb::Currency::fromScaled(12345678));
    EXPECT_EQ(u.ValorMoneda(QStringLiteral("  ")), vb::Currency{});
    EXPECT_EQ(u.ValorMoneda(QStringLiteral("abc")), vb::Currency{});
    EXPECT_DOUBLE_EQ(u.ValorDoble(QStringLiteral("2,5")), 2.5);
    EXPECT_DOUBLE_EQ(u.ValorDoble(QString()), 0.0);
    EXPECT_EQ(u.ValorEntero(QStringLiteral("3")), 3);
    // The comparison trims and ignores case, so fc with trailing blanks matches FC.
    EXPECT_TRUE(u.EstaEnArreglo(QStringLiteral("fc  "), {QStringLiteral("FC"), QStringLiteral("FP")}));
    EXPECT_FALSE(u.EstaEnArreglo(QStringLiteral("NC"), {QStringLiteral("FC"), QStringLiteral("FP")}));
}

TEST(ClsUtil, ElegirFechaWritesTheShortDate)
{
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    ui::ScriptedUi script;
    ui::ScopedServices guard(script);
    ClsUtil u;
    QString t = QStringLiteral("10/01/2024");
    // The queued date is what the picker returns; ElegirFecha writes it into the text in the
    // region's short form, day first.
    script.pushDate(QDate(2024, 3, 5));
    EXPECT_TRUE(u.ElegirFecha(t));
    EXPECT_EQ(t, QStringLiteral("05/03/2024"));
    EXPECT_EQ(script.records().last().text, QStringLiteral("2024-01-10")); // started from the text's date
    // Nothing is queued this time, so the picker reports no choice and ElegirFecha returns false
    // without touching the text.
    EXPECT_FALSE(u.ElegirFecha(t)); // cancelled: unchanged
    EXPECT_EQ(t, QStringLiteral("05/03/2024"));
    // A picker that hands back no day a statement may name has chosen nothing.
    for (const QDate &nada : {QDate(), QDate(1752, 12, 31)}) {
        script.pushDate(nada);
        EXPECT_FALSE(u.ElegirFecha(t));
        EXPECT_EQ(t, QStringLiteral("05/03/2024"));
    }
}

// In every region the program is run in, the date the picker hands over is written
// in the region's order and separator with four digits of year, and reads back as
// that date: a year of two digits read 2030 as 1930.
TEST(ClsUtil, ElegirFechaWritesADateThatReadsBackInEveryRegion)
{
    // Only 2030-01-01 is compared with a spelled-out text; the other dates, around 2030 and in
    // 1999, check that the four-digit year appears and the text reads back to the same day.
    const struct {
        const char *region, *escrita;   // how 2030-01-01 is written
    } regiones[] = {{"es_AR", "01/01/2030"}, {"es_ES", "01/01/2030"}, {"es_CL", "01-01-2030"},
                    {"en_US", "01/01/2030"}, {"C", "01/01/2030"},     {"es_UY", "01/01/2030"}};
    const QDate fechas[] = {QDate(2029, 12, 31), QDate(2030, 1, 1), QDate(2045, 3, 15), QDate(1999, 7, 4)};
    ClsUtil u;
    for (const auto &r : regiones) {
        // The settings are built from the locale alone, so es_CL's expected text uses dashes.
        const vb::RegionalGuard regional(vb::RegionalSettings::ofWorkstation(QLocale(QString::fromLatin1(r.region))));
        ui::ScriptedUi script;
        ui::ScopedServices guard(script);
        for (const QDate &f : fechas) {
            SCOPED_TRACE(std::string(r.region) + " " + f.toString(Qt::ISODate).toStdString());
            QString t = QStringLiteral("10/01/2024");
            script.pushDate(f);
            ASSERT_TRUE(u.ElegirFecha(t, QStringLiteral("Fecha desde")));
            EXPECT_EQ(script.records().last().title, QStringLiteral("Fecha desde"));
            EXPECT_TRUE(t.contains(QString::number(f.year()))) << t.toStdString();
            const std::optional<vb::DateValue> leida = u.FechaDeTexto(t);
            ASSERT_TRUE(leida.has_value()) << t.toStdString();
            EXPECT_EQ(vb::toQDate(*leida), f) << t.toStdString();
            if (f == QDate(2030, 1, 1))
                EXPECT_EQ(t, QString::fromLatin1(r.escrita));
        }
    }
}

// Plain digits are read without the regional reader, and every text reads as that
// reader does: the same amount, double and whole number under both workstations.
TEST(ClsUtil, PlainDigitsReadAsTheRegionalReaderReadsThem)
{
    // The texts probe plain digits and near misses: leading zeros, fifteen digits, lone, doubled
    // or trailing signs, -0, grouped and decimal forms, a non-ASCII digit and digits followed by a
    // letter.
    const QStringList texts = {QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("-7"), QStringLiteral("0012"),
                               QStringLiteral("123456789012345"), QStringLiteral("-123456789012345"),
                               QStringLiteral("900000000000000"), QStringLiteral(" 5 "), QStringLiteral("-"),
                               QStringLiteral("--5"), QStringLiteral("5-"), QStringLiteral("+5"), QString(),
                               QStringLiteral("1.234"), QStringLiteral("2,5"), QStringLiteral("-0"),
                               QStringLiteral("٣"), QStringLiteral("12a")};
    ClsUtil u;
    for (const vb::RegionalSettings &w : {vb::RegionalSettings::englishUS(), vb::RegionalSettings::spanishArgentina()}) {
        const vb::RegionalGuard regional(w);
        for (const QString &t : texts) {
            SCOPED_TRACE(t.toStdString());
            const vb::Variant v(t.trimmed());
            // A text counts as a number only when it is not blank and IsNumeric accepts it;
            // otherwise all three readers must return zero.
            const bool numero = !t.trimmed().isEmpty() && vb::IsNumeric(v);
            EXPECT_EQ(u.ValorMoneda(t), numero ? vb::CCur(v) : vb::Currency{});
            EXPECT_EQ(u.ValorDoble(t), numero ? vb::CDbl(v) : 0.0);
            // ValorEntero is compared only below two billion in size, because CLng cannot hold the
            // fifteen-digit values.
            if (!numero || std::abs(vb::CDbl(v)) < 2e9)
                EXPECT_EQ(u.ValorEntero(t), numero ? vb::CLng(v) : 0);
        }
    }
}

// A number the program writes into a grid cell in the region's plain form (CStr of
// a quantity or an amount) reads back as the same number through ValorDoble and
// ValorMoneda in every region the program runs in.
TEST(ClsUtil, ANumberWrittenInTheRegionsFormReadsBackInEveryRegion)
{
    // Each value has at most four decimals, so its Currency form can round-trip exactly.
    const double cantidades[] = {0.5, -0.25, 1234.5, 1234567.125, 0.0001, 10};
    ClsUtil u;
    for (const char *region : {"es_AR", "es_ES", "es_CL", "es_UY", "en_US", "C", "sv_SE"}) {
        const vb::RegionalGuard regional(vb::RegionalSettings::ofWorkstation(QLocale(QString::fromLatin1(region))));
        for (const double n : cantidades) {
            const QString doble = vb::CStr(vb::Variant(n));
            const QString importe = vb::CStr(vb::Variant(vb::Currency::fromDouble(n)));
            SCOPED_TRACE(std::string(region) + " " + doble.toStdString() + " " + importe.toStdString());
            EXPECT_EQ(u.ValorDoble(doble), n);
            // Comparing the scaled integers catches a difference in the last of the four decimals
            // exactly.
            EXPECT_EQ(u.ValorMoneda(importe).scaled, vb::Currency::fromDouble(n).scaled);
            // CDbl on the same text checks that the regional reader itself agrees with ValorDoble.
            EXPECT_EQ(vb::CDbl(vb::Variant(doble)), n);
        }
    }
}
