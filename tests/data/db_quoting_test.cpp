// Value quoting, type tests, provider names and the object-name helpers.
#include "data_fixture.h"

#include "data/literal_sql.h"
#include "platform/runtime/regional.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>

using data::DB_Dll;

TEST_F(DataTest, SqlValueWritesLiterals)
{
    // Expected literal on a month-first, decimal-point workstation and on a
    // day-first, decimal-comma one: a number marked "@" is the same on both.
    struct Case {
        vb::Variant value;
        QString marker;
        QString us;
        QString ar;
    };
    // Under '@', null gives 0, non-numeric text 0, and numbers round to four decimals (1234.56789
    // to 1234.5679); a Currency scaled -123456 is -12.3456. Text under '@' is parsed as the
    // workstation reads numbers: 12.30000 is 12.3 in en-US but 1230000 in es-AR, where the point
    // groups thousands. The empty marker passes text verbatim, so getdate() stays a call.
    const std::vector<Case> cases = {
        {vb::Variant::null(), "'", "NULL", "NULL"},
        {vb::Variant::null(), "", "NULL", "NULL"},
        {vb::Variant::null(), "@", "0", "0"},
        {"O'Brien", "'", "'O''Brien'", "'O''Brien'"},
        {"'; DROP TABLE MA_CUENTAS; --", "'", "'''; DROP TABLE MA_CUENTAS; --'", "'''; DROP TABLE MA_CUENTAS; --'"},
        {"", "'", "''", "''"},
        {"", "", "", ""},
        {"getdate()", "", "getdate()", "getdate()"},
        {1234.5, "@", "1234.5", "1234.5"},
        {-0.25, "@", "-0.25", "-0.25"},
        {1234.56789, "@", "1234.5679", "1234.5679"},
        {vb::Variant(vb::Currency::fromScaled(-123456)), "@", "-12.3456", "-12.3456"},
        {vb::Variant::single(2.5f), "@", "2.5", "2.5"},
        {42, "@", "42", "42"},
        {"abc", "@", "0", "0"},
        // A text is read as the workstation writes numbers.
        {"12.30000", "@", "12.3", "1230000"},
        {"12,30000", "@", "1230000", "12.3"},
        {"1.234,5", "@", "0", "1234.5"},
        {"1,234.5", "@", "1234.5", "0"},
        // The default marker quotes the regional text form.
        {42, "'", "'42'", "'42'"},
        {1234.5, "'", "'1234.5'", "'1234,5'"},
        {vb::Variant(vb::DateValue{45657.5}), "'", "'12/31/2024 12:00:00 PM'", "'31/12/2024 12:00:00'"},
    };
    const struct {
        const char *name;
        vb::RegionalSettings settings;
        // A pointer to member picks the us or ar column for each workstation.
        QString Case::*expected;
    } workstations[] = {
        {"en-US", vb::RegionalSettings::englishUS(), &Case::us},
        {"es-AR", vb::RegionalSettings::spanishArgentina(), &Case::ar},
    };
    DB_Dll db;
    for (const auto &w : workstations) {
        const vb::RegionalGuard regional(w.settings);
        for (const Case &c : cases) {
            const QString &expected = c.*w.expected;
            SCOPED_TRACE(std::string(w.name) + " " + expected.toStdString());
            EXPECT_EQ(db.SQLValue(c.value, c.marker).toString(), expected);
            // SQLValue and SQLValue2 must give the same literal in every case.
            EXPECT_EQ(db.SQLValue2(c.value, c.marker).toString(), expected);
        }
    }
}

TEST_F(DataTest, TypeTestsSortAdoTypes)
{
    struct Case {
        vb::Variant code;
        bool date, text, numeric, currency, boolean;
        QString quote;
    };
    // Text "133" classifies like the number; 139 and an empty Variant fall in no group; only the
    // date and text codes get the apostrophe quote.
    const std::vector<Case> cases = {
        {7, true, false, false, false, false, "'"},      {135, true, false, false, false, false, "'"},
        {"133", true, false, false, false, false, "'"},  {202, false, true, false, false, false, "'"},
        {8, false, true, false, false, false, "'"},      {3, false, false, true, false, false, ""},
        {131, false, false, true, false, false, ""},     {6, false, false, false, true, false, ""},
        {11, false, false, false, false, true, ""},      {139, false, false, false, false, false, ""},
        {vb::Variant(), false, false, false, false, false, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DB_Dll::adodate(c.code), c.date);
        EXPECT_EQ(DB_Dll::ADOText(c.code), c.text);
        EXPECT_EQ(DB_Dll::ADONumeric(c.code), c.numeric);
        EXPECT_EQ(DB_Dll::ADOCurrency(c.code), c.currency);
        EXPECT_EQ(DB_Dll::ADOBoolean(c.code), c.boolean);
        EXPECT_EQ(DB_Dll::ADOComilla(c.code), c.quote);
    }
    DB_Dll db;
    EXPECT_EQ(db.pJETOLEDB40(), QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    EXPECT_EQ(db.pJETOLEDB35(), QStringLiteral("Microsoft.Jet.OLEDB.3.51"));
    EXPECT_EQ(db.pSQLOLEDB(), QStringLiteral("SQLOLEDB"));
}

TEST_F(DataTest, NameHelpers)
{
    DB_Dll db;
    QString name = QStringLiteral("dbo.MA_CUENTAS");
    // For a two-part name, index 0 is the owner and 1 the object.
    EXPECT_EQ(db.stSTF(name, 0), QStringLiteral("dbo"));
    EXPECT_EQ(db.stSTF(name, 1), QStringLiteral("MA_CUENTAS"));
    QString three = QStringLiteral("base.dbo.MA_X");
    // A three-part name loses its leading database part, and the argument itself is rewritten to
    // the shorter name.
    EXPECT_EQ(db.stSTF(three, 0), QStringLiteral("dbo.MA_X"));
    EXPECT_EQ(three, QStringLiteral("dbo.MA_X"));
    EXPECT_EQ(DB_Dll::AddBrackets(QStringLiteral("Mi Tabla")), QStringLiteral("[Mi Tabla]"));
    // AddBrackets leaves an already bracketed name alone.
    EXPECT_EQ(DB_Dll::AddBrackets(QStringLiteral("[Mi Tabla]")), QStringLiteral("[Mi Tabla]"));
    // StripConnect cuts at the arrow and the blank before it.
    EXPECT_EQ(DB_Dll::StripConnect(QStringLiteral("CLIENTES -> conexion")), QStringLiteral("CLIENTES"));
    EXPECT_EQ(DB_Dll::StripBrackets(QStringLiteral("[Mi Tabla]")), QStringLiteral("Mi Tabla"));
    QString owned = QStringLiteral("dbo.MA_X");
    EXPECT_EQ(DB_Dll::StripOwner(owned), QStringLiteral("MA_X"));
    EXPECT_EQ(owned, QStringLiteral("MA_X"));
    // StripFileName returns the folder without its trailing backslash, or empty when there is
    // none.
    EXPECT_EQ(DB_Dll::StripFileName(QStringLiteral("C:\\datos\\base.mdb")), QStringLiteral("C:\\datos"));
    EXPECT_EQ(DB_Dll::StripFileName(QStringLiteral("base.mdb")), QString());
    // numericReading skips blanks, keeps a leading minus, digits and one point, stops at the first
    // other character (a comma here) and drops trailing zeros; nothing numeric gives 0.
    EXPECT_EQ(data::numericReading(QStringLiteral("12,5")), QStringLiteral("12"));
    EXPECT_EQ(data::numericReading(QStringLiteral("3.50x")), QStringLiteral("3.5"));
    EXPECT_EQ(data::numericReading(QStringLiteral("abc")), QStringLiteral("0"));
    EXPECT_EQ(data::numericReading(QStringLiteral(" - 1 2")), QStringLiteral("-12"));
}

// The program's one quoting rule: any text, hostile ones among them, comes back
// from the engine exactly as it went in.
TEST(LiteralSQL, AnyTextComesBackFromTheEngineAsItWentIn)
{
    // Apostrophes, a CR LF, LIKE wildcards and accented letters must all survive the round trip.
    const QStringList texts = {
        "", "O'Brien", "''", "'", "'; DROP TABLE MA_CUENTAS; --", "a''b'c", "línea\r\notra", "100%_[x]",
        QString::fromUtf8("Año ñandú"),
    };
    testsupport::TempFolder temp;
    const QString file = temp.file(QStringLiteral("literal.db"));
    // An empty file opened with the SQLite provider serves as a fresh database.
    testsupport::writeBytes(file, QByteArray());
    ado::ConnectionPtr cn = ado::Connection::create();
    cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + file + QLatin1Char(';'));
    for (const QString &text : texts) {
        const QString literal = data::LiteralSQL(text);
        EXPECT_TRUE(literal.startsWith(QLatin1Char('\'')) && literal.endsWith(QLatin1Char('\''))) << literal.toStdString();
        // Between the quotes the literal is exactly ApostrofesDoblados of the text.
        EXPECT_EQ(literal.mid(1, literal.size() - 2), data::ApostrofesDoblados(text));
        ado::RecordsetPtr rs = cn->Execute(QStringLiteral("SELECT ") + literal + QStringLiteral(" AS T"));
        EXPECT_EQ(rs->fields().Item(0).Value().toString(), text);
    }
    EXPECT_EQ(data::LiteralSQL(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
}

// An amount written straight into a statement reads as the one that went through
// its regional text: the posting builds its rows' numbers without the round trip.
TEST_F(DataTest, AnAmountEntersAStatementAsItsRegionalTextWould)
{
    // Fixed amounts cover zero, single units, sign changes and both extremes before the sweep is
    // added.
    std::vector<std::int64_t> scaled = {0, 1, -1, 5, 50, 500, 5000, 10000, -10000, 12345, 12345678, -123456,
                                        100000000, 922337203685477LL, -922337203685477LL,
                                        // the largest amounts whose text reads back (900 billion)
                                        9000000000000000000LL, -9000000000000000000LL};
    std::uint64_t x = 88172645463325252ULL;   // a fixed sweep of amounts of every size
    for (int i = 0; i < 2000; ++i) {
        // One xorshift step per amount keeps the sweep identical from run to run.
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // The remainder minus 1e15 spans -1e15 to just under 1e15; the right shift, applied after
        // the subtraction, scales it down by up to 39 bits so small amounts appear too.
        scaled.push_back(std::int64_t(x % 2000000000000000ULL) - 1000000000000000LL >> (i % 40));
    }
    DB_Dll db;
    for (const vb::RegionalSettings &w : {vb::RegionalSettings::englishUS(), vb::RegionalSettings::spanishArgentina()}) {
        const vb::RegionalGuard regional(w);
        for (const std::int64_t s : scaled) {
            const vb::Currency c = vb::Currency::fromScaled(s);
            // ImporteSQL must equal the '@' literal under both workstations, so its text never
            // depends on the regional settings.
            EXPECT_EQ(data::ImporteSQL(c), db.SQLValue(vb::Variant(c), QStringLiteral("@")).toString()) << s;
        }
    }
    // Trailing zeros are dropped: -500 scaled is -0.0500, written -0.05.
    EXPECT_EQ(data::ImporteSQL(vb::Currency::fromScaled(-500)), QStringLiteral("-0.05"));
    EXPECT_EQ(data::ImporteSQL(vb::Currency::fromScaled(12340000)), QStringLiteral("1234"));
    // A quantity keeps every digit its double carries, never an amount's four.
    for (const auto &[q, t] : {std::pair{1.23456, "1.23456"}, std::pair{0.00004, "0.00004"}, std::pair{-3.0, "-3"},
                               std::pair{0.1 + 0.2, "0.30000000000000004"}, std::pair{0.0, "0"}, std::pair{-0.0, "0"},
                               std::pair{2.5e7, "25000000"}})
        EXPECT_EQ(data::CantidadSQL(q), QString::fromLatin1(t)) << t;
    // Whatever the double, the embedded engine reads its text in a statement back as
    // that very double: the shortest text of some is read a unit in the last place off
    // (a request's sum of such lines, stored and then looked for, was not found).
    sqlite3 *mem = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &mem), SQLITE_OK);
    // leido returns the double the engine reads from SELECT text, or NaN if prepare or step fails;
    // NaN never equals v, so such a failure counts as a misread.
    const auto leido = [&](const QString &texto) {
        sqlite3_stmt *st = nullptr;
        double d = std::nan("");
        if (sqlite3_prepare_v2(mem, ("SELECT " + texto.toLatin1()).constData(), -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            d = sqlite3_column_double(st, 0);
        // sqlite3_finalize accepts a null statement, so it runs even when prepare failed.
        sqlite3_finalize(st);
        return d;
    };
    std::vector<double> valores = {35157996443.0 / 1000000.0, 343.2018452263396, 0.004057440704504573,
                                   -35157996443.0 / 1000000.0, 1.23456 + 3, 0.1 + 0.2, 1e15 / 3, 123456789.123456789};
    quint32 semilla = 2024;
    for (int i = 0; i < 20000; ++i) {
        // Two linear congruential steps per value: one for the digits, one for the power of ten
        // from 0 to 9 that divides them.
        semilla = semilla * 1103515245u + 12345u;
        const quint32 a = semilla;
        semilla = semilla * 1103515245u + 12345u;
        valores.push_back(double(a % 100000000u) / std::pow(10.0, double(semilla % 10u)));
    }
    int malLeidos = 0;
    for (const double v : valores) {
        const QString t = data::CantidadSQL(v);
        // The text must use a point and no exponent so the statement holds a plain decimal.
        EXPECT_FALSE(t.contains(QLatin1Char('e')) || t.contains(QLatin1Char(','))) << t.toStdString();
        // Only the first five misreads are itemised; any of them already fails the test.
        if (leido(t) != v && ++malLeidos <= 5)
            ADD_FAILURE() << "written " << t.toStdString() << " for " << QString::number(v, 'g', 17).toStdString();
    }
    sqlite3_close(mem);
}
