// SQL Server functions, the SQLSRV collation and LIKE on a real SQLite connection,
// with statements passed through the T-SQL adapter where T-SQL text is the input.
#include "platform/ado/sqlite_functions.h"
#include "platform/ado/tsql_adapter.h"
#include "platform/runtime/collation.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Each test gets a fresh memory database with the program's functions and collation registered, so
// tables created in one test never reach another.
class SqliteFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // A fatal failure in SetUp makes gtest skip the test body, so no case runs without the
        // functions.
        ASSERT_TRUE(ado::tsql::registerSqliteExtensions(db_)) << sqlite3_errmsg(db_);
    }
    void TearDown() override { sqlite3_close(db_); }

    // Runs SQLite text; the first column of the first row as text ("NULL" for null,
    // "error: ..." on failure).
    std::string scalar(const QString &sql)
    {
        sqlite3_stmt *st = nullptr;
        const QByteArray u = sql.toUtf8();
        // A prepare failure is returned as the result text, so a case can expect an error exactly
        // as the registered functions word it.
        if (sqlite3_prepare_v2(db_, u.constData(), -1, &st, nullptr) != SQLITE_OK)
            return std::string("error: ") + sqlite3_errmsg(db_);
        std::string out = "no row";
        // Only one step is taken, so a query returning several rows is read by its first. An error
        // raised while running, such as a failed conversion inside a function, surfaces here
        // rather than at prepare.
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            out = sqlite3_column_type(st, 0) == SQLITE_NULL ? "NULL" : reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        else if (rc != SQLITE_DONE)
            out = std::string("error: ") + sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return out;
    }

    // Translates T-SQL (one statement) and runs it.
    std::string tsql(const char *text)
    {
        // A translation that fails or splits into more than one step yields a marker that no
        // expected result equals, so such a case fails with its T-SQL shown.
        const ado::tsql::Script s = ado::tsql::translate(QString::fromUtf8(text));
        if (!s.ok() || s.steps.size() != 1)
            return "translate failed: " + s.error.toStdString();
        return scalar(s.steps[0].sql);
    }

    // Runs every step of the translation in order, each through its own sqlite3_exec. The first
    // failure stops the test with SQLite's message and the step's text.
    void exec(const char *text)
    {
        const ado::tsql::Script s = ado::tsql::translate(QString::fromUtf8(text));
        ASSERT_TRUE(s.ok()) << s.error.toStdString();
        for (const auto &step : s.steps) {
            char *err = nullptr;
            ASSERT_EQ(sqlite3_exec(db_, step.sql.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK)
                << (err ? err : "") << " in " << step.sql.toStdString();
        }
    }

    sqlite3 *db_ = nullptr;
};

TEST_F(SqliteFunctions, ScalarFunctionsBehaveAsSqlServer)
{
    // The expectations follow SQL Server. LEN drops trailing blanks only ('ab  ' gives 2, '  ab'
    // gives 4), and CHARINDEX is 1-based, ignores case and starts at its third argument. SUBSTRING
    // from 0 keeps one character fewer ('abcdef', 0, 3 gives 'ab'). + joins texts, yields NULL
    // with a NULL, and adds when a number meets a numeric text ('5' + 3 gives 8).
    const struct {
        const char *tsql;
        const char *result;
    } cases[] = {
        {"SELECT LEN('ab  ')", "2"},
        {"SELECT LEN('  ab')", "4"},
        {"SELECT LEN(NULL)", "NULL"},
        {"SELECT CHARINDEX('b', 'abcb')", "2"},
        {"SELECT CHARINDEX('B', 'abcb', 3)", "4"},
        {"SELECT CHARINDEX('Í', 'martínez')", "5"},
        {"SELECT CHARINDEX('x', 'abc')", "0"},
        {"SELECT LEFT('abcd', 2) + RIGHT('abcd', 1)", "abd"},
        {"SELECT SUBSTRING('abcdef', 0, 3)", "ab"},
        {"SELECT SUBSTRING('abcdef', 3, 100)", "cdef"},
        {"SELECT UPPER('ñandú') + LOWER('ÁRBOL')", "ÑANDÚárbol"},
        {"SELECT REPLICATE('0', 3) + SPACE(2) + 'x'", "000  x"},
        {"SELECT STR(12.345, 8, 2)", "   12.35"},
        {"SELECT STR(123456, 3)", "***"},
        {"SELECT ISNULL(NULL, 'b')", "b"},
        {"SELECT 'a' + NULL", "NULL"},
        {"SELECT 'a' + 'b' + 'c'", "abc"},
        {"SELECT '5' + 3", "8"},
        {"SELECT 7 - '2'", "5"},
        {"SELECT 'x' + 1", "error: Conversion failed when converting the varchar value 'x' to data type int."},
        {"SELECT '2024-02-28 10:00:00' + 1", "2024-02-29 10:00:00"},
        {"SELECT YEAR('2024-03-05 10:00:00') * 10000 + MONTH('2024-03-05') * 100 + DAY('2024-03-05')", "20240305"},
        {"SELECT DATEPART(month, '2024-03-05')", "3"},
        {"SELECT DATEPART(dw, '2024-03-03')", "1"},
        {"SELECT DATEADD(month, 1, '2024-01-31')", "2024-02-29 00:00:00"},
        {"SELECT DATEADD(dd, -1, '2024-03-01 08:30:00')", "2024-02-29 08:30:00"},
        {"SELECT DATEDIFF(day, '2024-01-31 23:59:00', '2024-02-01 00:01:00')", "1"},
        {"SELECT DATEDIFF(year, '2023-12-31', '2024-01-01')", "1"},
        {"SELECT DATEDIFF(month, '2024-01-15', '2023-11-30')", "-2"},
        {"SELECT LEN(NEWID())", "36"},
    };
    // Dates follow the server too. Adding 1 to a date adds a day, and DATEADD of a month from 31
    // January clamps to 29 February in 2024. DATEDIFF counts boundaries crossed, so two minutes
    // across midnight give 1 day and 31 December to 1 January gives 1 year. DATEPART(dw) gives 1
    // for 3 March 2024, a Sunday.
    for (const auto &c : cases)
        EXPECT_EQ(tsql(c.tsql), c.result) << c.tsql;
}

TEST_F(SqliteFunctions, ConvertAndCast)
{
    // Style numbers choose the layout: 120 is ISO, 103 is day/month/year, 101 is month/day/year
    // and 112 is yyyymmdd. An impossible date such as 31/02 fails with the server's message.
    // varchar(n) cuts and char(n) pads with blanks. decimal(10,2) rounds 2.345 to 2.35, money
    // keeps four places, and smalldatetime rounds to the minute (13:45:40 becomes 13:46:00).
    const struct {
        const char *tsql;
        const char *result;
    } cases[] = {
        {"SELECT CONVERT(datetime, '2024-01-31 13:45:10', 120)", "2024-01-31 13:45:10"},
        {"SELECT CONVERT(datetime, '31/01/2024', 103)", "2024-01-31 00:00:00"},
        {"SELECT CONVERT(datetime, '01/31/2024', 101)", "2024-01-31 00:00:00"},
        {"SELECT CONVERT(datetime, '20240131')", "2024-01-31 00:00:00"},
        {"SELECT CONVERT(datetime, '31/02/2024', 103)", "error: Conversion failed when converting date and/or time from character string."},
        {"SELECT CONVERT(varchar(10), '2024-01-31 13:45:10', 103)", "31/01/2024"},
        {"SELECT CONVERT(varchar, '2024-01-31 13:45:10', 112)", "20240131"},
        {"SELECT CONVERT(varchar(19), '2024-01-31 13:45:10.250', 120)", "2024-01-31 13:45:10"},
        {"SELECT CONVERT(varchar(3), 'abcdef')", "abc"},
        {"SELECT CONVERT(char(4), 'ab') + '|'", "ab  |"},
        {"SELECT CONVERT(NVARCHAR, 15)", "15"},
        {"SELECT CONVERT(INT, ' 42 ')", "42"},
        {"SELECT CONVERT(int, 'x1')", "error: Conversion failed when converting the varchar value 'x1' to data type int."},
        {"SELECT CAST(12.7 AS int)", "12"},
        {"SELECT CAST('2.345' AS decimal(10,2))", "2.35"},
        {"SELECT CAST(3.14159 AS money)", "3.1416"},
        {"SELECT CAST('2024-01-31' AS datetime)", "2024-01-31 00:00:00"},
        {"SELECT CAST(NULL AS varchar(5))", "NULL"},
        // The target is text or a date by the same mapping that types declared columns.
        {"SELECT CONVERT(sysname, 15)", "15"},
        {"SELECT CONVERT(ntext, 'abc')", "abc"},
        {"SELECT CONVERT(varchar(max), 'abc')", "abc"},
        {"SELECT CONVERT(date, '2024-01-31 13:45:10')", "2024-01-31"},
        {"SELECT CONVERT(time, '2024-01-31 13:45:10')", "13:45:10"},
        {"SELECT CONVERT(smalldatetime, '2024-01-31 13:45:40')", "2024-01-31 13:46:00"},
        {"SELECT CONVERT(datetime2, 'x')", "error: Conversion failed when converting date and/or time from character string."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tsql(c.tsql), c.result) << c.tsql;
}

TEST_F(SqliteFunctions, GetDateIsLocalTimeWithMilliseconds)
{
    // The mixed case and the double blank reach the adapter as written, so the case also covers
    // that spelling of getDate.
    const QString now = QString::fromStdString(tsql("select  getDate() as fecha"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}$")).match(now).hasMatch())
        << now.toStdString();
    const QDateTime parsed = ado::tsql::parseSqlDateTime(now);
    ASSERT_TRUE(parsed.isValid());
    // The parsed value must lie within 5 seconds of the test's local clock; a UTC value would be
    // off by the zone offset wherever that is not zero.
    EXPECT_LT(std::llabs(parsed.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(SqliteFunctions, CollationComparesAsSqlServer)
{
    // k is declared varchar, which the adapter translates with the SQLSRV collation, so every
    // comparison against k below uses it.
    exec("CREATE TABLE t (k varchar(10), n int)");
    exec("INSERT INTO t (k, n) VALUES ('OC  ', 1)");
    exec("INSERT INTO t (k, n) VALUES ('   1', 2)");
    exec("INSERT INTO t (k, n) VALUES ('áb', 3)");
    exec("INSERT INTO t (k, n) VALUES ('nino', 4)");
    // Trailing blanks and case are ignored ('OC  ' equals 'oc   '), but leading blanks are kept ('
    // 1' is not '1   '). Accents are kept ('áb' is not 'AB' but is 'ÁB'), and ñ is not n. The
    // range cases place 'nino' between NINA and ÑA and 'áb' between AB and AC, and LTRIM(RTRIM(k))
    // compares the same way as k.
    const struct {
        const char *tsql;
        const char *result;
    } cases[] = {
        {"SELECT n FROM t WHERE k = 'OC'", "1"},
        {"SELECT n FROM t WHERE k = 'oc   '", "1"},
        {"SELECT COUNT(*) FROM t WHERE k = '1   '", "0"},
        {"SELECT n FROM t WHERE k = '   1'", "2"},
        {"SELECT COUNT(*) FROM t WHERE k = 'AB'", "0"},
        {"SELECT n FROM t WHERE k = 'ÁB'", "3"},
        {"SELECT COUNT(*) FROM t WHERE k = 'niño'", "0"},
        {"SELECT n FROM t WHERE LTRIM(RTRIM(k)) = 'ÁB'", "3"},
        {"SELECT n FROM t WHERE k > 'NINA' AND k < 'ÑA'", "4"},
        {"SELECT n FROM t WHERE k > 'AB' AND k < 'AC'", "3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tsql(c.tsql), c.result) << c.tsql;
}

// The embedded collation against pairs whose answers a Modern_Spanish_CI_AS
// server gives: case and trailing blanks ignored, accents and leading blanks
// kept, ñ a letter of its own after n ("ñandú" after "nz", where
// SQL_Latin1_General_CP1_CI_AS puts it before); an accented letter sorts after
// its plain one and before the next letter. Widths are not folded (a server
// would take "ＦＣ" for "FC"), as the README says. The program's own comparison
// answers every pair the same.
TEST_F(SqliteFunctions, CollationAnswersPairsAsCiAs)
{
    const struct {
        const char *a, *b;
        int orden;   // a against b: -1, 0, 1
    } pares[] = {
        {"FC", "fc", 0},          {"FC", "FC   ", 0},        {"fc ", "FC", 0},
        {"FC", " FC", 1},         {"FÇ", "FC", 1},          {"Fç", "FC", 1},
        {"óC", "OC", 1},          {"ŃC", "NC", 1},          {"áJP", "AJP", 1},
        {"á", "A", 1},            {"Á", "á", 0},            {"PÉREZ", "pérez", 0},
        {"Pérez", "Perez", 1},    {"Pérez", "Peres", 1},    {"Pérez", "Perf", -1},
        {"niño", "nino", 1},      {"niño", "NIÑO", 0},      {"ñ", "nz", 1},
        {"ñ", "o", -1},           {"nz", "ña", -1},         {"ñz", "oa", -1},
        {"UN", "un", 0},          {"UN", "ún", -1},         {"TUERCA MODELO 2 ", "tuerca modelo 2", 0},
        {"a", "ab", -1},          {"á", "ab", -1},          {"", "   ", 0},
        {"ñandú", "nz", 1},       {"ＦＣ", "FC", 1},
        // A trailing blank meeting another character ends its text.
        {"ab ", "ab\x01", -1},    {"a ", "a\t", -1},          {"á ", "a!", -1},
        {"ab  c", "ab", 1},       {"a b", "a  ", 1},         {"a\x01 ", "a ", 1},
    };
    // Each pair is checked five ways: the engine's = and < under SQLSRV, compararEnBase both ways
    // (the reverse must give the negated order), igualEnBase, and equality of claveEnBase keys.
    for (const auto &p : pares) {
        const QString a = QString::fromUtf8(p.a);
        const QString b = QString::fromUtf8(p.b);
        // The CASE turns = and < into 0, -1 or 1. An explicit COLLATE on either operand decides
        // SQLite's comparison, so SQLSRV on the right literal governs both.
        const QString sql = QStringLiteral("SELECT CASE WHEN '%1' = '%2' COLLATE SQLSRV THEN 0 WHEN '%1' < '%2' COLLATE SQLSRV "
                                           "THEN -1 ELSE 1 END").arg(a, b);
        EXPECT_EQ(scalar(sql), std::to_string(p.orden)) << p.a << " / " << p.b;
        EXPECT_EQ(vb::compararEnBase(a, b), p.orden) << p.a << " / " << p.b;
        EXPECT_EQ(vb::compararEnBase(b, a), -p.orden) << p.b << " / " << p.a;
        EXPECT_EQ(vb::igualEnBase(a, b), p.orden == 0) << p.a << " / " << p.b;
        // Keys must be equal exactly when the texts compare equal, so grouping by key and
        // comparing give the same classes.
        EXPECT_EQ(vb::claveEnBase(a) == vb::claveEnBase(b), p.orden == 0) << p.a << " / " << p.b;
    }
    // Texts of blanks, control characters, accented letters and a character outside
    // the basic plane, compared read in place, answer as their whole weights compared
    // after their trailing blanks are left out, in the program and in the engine.
    const QList<QString> letras = {QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\x01"), QStringLiteral("a"),
                                   QStringLiteral("A"), QString::fromUtf8("á"), QString::fromUtf8("ñ"), QStringLiteral("b"),
                                   QString::fromUtf8("\xF0\x9D\x90\x80")};
    // The fixed seed and linear congruential step make the 400 random pairs the same on every run;
    // the result is taken from the upper bits of the state.
    quint32 semilla = 12345;
    const auto azar = [&](int n) {
        semilla = semilla * 1103515245u + 12345u;
        return int((semilla >> 16) % quint32(n));
    };
    const auto texto = [&] {
        QString t;
        // Each text has 0 to 5 characters drawn from letras, so empty texts, texts of blanks only
        // and repeated letters all occur.
        for (int k = azar(6); k > 0; --k)
            t += letras[azar(int(letras.size()))];
        return t;
    };
    // The reference order first drops trailing blank weights. It then compares primary weights
    // position by position, puts the shorter text first when one is a prefix, and lets secondary
    // weights decide only when primaries and lengths agree. So 'á' against 'ab' is -1 by length
    // before any accent counts, while 'á' against 'a' is decided by the secondary weight.
    const auto porPesos = [](const QString &a, const QString &b) {
        const auto pesos = [](const QString &s) {
            std::vector<vb::PesoLetra> w;
            // toUcs4 gives one code point per element, so the character outside the basic plane
            // weighs once, not as two UTF-16 units.
            for (const char32_t c : s.toUcs4())
                w.push_back(vb::pesoLetra(c));
            // Blankness is judged on the weight, so which characters count as trailing blanks is
            // whatever pesoLetra and esBlanco make of them; the pairs above expect a tab and \x01
            // not to be blanks.
            while (!w.empty() && vb::esBlanco(w.back()))
                w.pop_back();
            return w;
        };
        const auto wa = pesos(a), wb = pesos(b);
        for (size_t i = 0; i < wa.size() && i < wb.size(); ++i)
            if (wa[i].primario != wb[i].primario)
                return wa[i].primario < wb[i].primario ? -1 : 1;
        if (wa.size() != wb.size())
            return wa.size() < wb.size() ? -1 : 1;
        for (size_t i = 0; i < wa.size(); ++i)
            if (wa[i].secundario != wb[i].secundario)
                return wa[i].secundario < wb[i].secundario ? -1 : 1;
        return 0;
    };
    for (int n = 0; n < 400; ++n) {
        const QString a = texto(), b = texto();
        const int esperado = porPesos(a, b);
        EXPECT_EQ(vb::compararEnBase(a, b), esperado) << a.toStdString() << " / " << b.toStdString();
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db_, "SELECT CASE WHEN ?1 = ?2 COLLATE SQLSRV THEN 0 WHEN ?1 < ?2 COLLATE SQLSRV THEN -1 "
                                          "ELSE 1 END", -1, &st, nullptr), SQLITE_OK);
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        // Bound parameters carry the exact UTF-8 bytes without quoting. SQLITE_STATIC holds
        // because ua and ub outlive the step and the finalize.
        sqlite3_bind_text(st, 1, ua.constData(), int(ua.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, ub.constData(), int(ub.size()), SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), esperado) << a.toStdString() << " / " << b.toStdString();
        sqlite3_finalize(st);
    }

    // GROUP BY and DISTINCT keep apart what "=" keeps apart.
    exec("CREATE TABLE u (m varchar(10))");
    // 'UN', 'un' and 'UN  ' compare equal under SQLSRV, as do 'ÚN' and 'ún', so DISTINCT must find
    // 2 groups.
    for (const char *m : {"'UN'", "'un'", "'UN  '", "'ÚN'", "'ún'"})
        exec(QStringLiteral("INSERT INTO u (m) VALUES (%1)").arg(QString::fromUtf8(m)).toUtf8().constData());
    EXPECT_EQ(tsql("SELECT COUNT(DISTINCT m) FROM u"), "2");
}

TEST_F(SqliteFunctions, LikeIgnoresCaseAndKeepsAccentsWithClasses)
{
    // LIKE folds case but keeps accents, so '%TIN%' misses 'Martínez' while '%TÍN%' finds it.
    // Bracket ranges follow the collation order, so 'Á' falls in [a-c] but not in [b-c]. Trailing
    // blanks of the text are ignored ('%ez' matches 'Martínez  '), [[] matches a literal bracket,
    // and ñ never matches n.
    const struct {
        const char *pattern;
        const char *text;
        bool match;
    } cases[] = {
        {"ma%", "Martínez", true},
        {"%TIN%", "Martínez", false},
        {"%TÍN%", "Martínez", true},
        {"%tÍn%", "MARTÍNEZ", true},
        {"[a-c]%", "Álvaro", true},
        {"[b-c]%", "Álvaro", false},
        {"%ez", "Martínez  ", true},
        {"m_rt%", "Martínez", true},
        {"[a-c]%", "Beto", true},
        {"[^a-c]%", "Beto", false},
        {"[xyz]_", "Ya", true},
        {"%[[]%", "a[b", true},
        {"ni%", "niño", true},
        {"nin%", "NINO", true},
        {"nin%", "niño", false},
        {"100!%", "100%", true},
        {"a%b%c", "aXbYbZc", true},
        {"a%b%c", "aXbYbZ", false},
    };
    for (const auto &c : cases) {
        // The text goes left of LIKE and the pattern right, and these statements go to SQLite
        // directly, not through the adapter. ESCAPE '!' is added only when the pattern holds a
        // '!', so '100!%' matches a literal percent sign.
        const QString sql = QStringLiteral("SELECT '%1' LIKE '%2'%3").arg(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern),
                                                                           QString::fromUtf8(c.pattern).contains(QLatin1Char('!')) ? QStringLiteral(" ESCAPE '!'") : QString());
        EXPECT_EQ(scalar(sql), c.match ? "1" : "0") << c.pattern << " ~ " << c.text;
    }
    // A NULL operand gives NULL, not 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NULL LIKE 'a'")), "NULL");
}

TEST_F(SqliteFunctions, LikeOverManyRows)
{
    exec("CREATE TABLE u (USUARIO varchar(20))");
    // A recursive CTE fills 20000 rows in one statement, every tenth a Martínez, so 2000 rows must
    // match. It is SQLite text with ||, so it bypasses the adapter.
    ASSERT_EQ(sqlite3_exec(db_, "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 20000) "
                                "INSERT INTO u SELECT CASE WHEN i % 10 = 0 THEN 'Martínez ' || i ELSE 'Pérez ' || i END FROM c",
                          nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(tsql("SELECT COUNT(*) FROM u WHERE USUARIO LIKE '%MARTÍN%'"), "2000");
    // Without the accent no row matches, so the accent is kept on every row, not only in short
    // texts.
    EXPECT_EQ(tsql("SELECT COUNT(*) FROM u WHERE USUARIO LIKE '%MARTIN%'"), "0");
}

TEST_F(SqliteFunctions, TopAndTopPercentCountRows)
{
    exec("CREATE TABLE r (n int)");
    for (int i = 1; i <= 11; ++i)
        exec(QStringLiteral("INSERT INTO r (n) VALUES (%1)").arg(i).toUtf8().constData());
    // TOP n PERCENT rounds the row count up: 10% of 11 rows is 1.1, giving 2; 50% of the 10 rows
    // above 1 is 5; 12.5% of 11 is 1.375, giving 2.
    EXPECT_EQ(tsql("SELECT COUNT(*) FROM (SELECT TOP 10 PERCENT n FROM r ORDER BY n) x"), "2");
    EXPECT_EQ(tsql("SELECT COUNT(*) FROM (SELECT TOP 50 PERCENT n FROM r WHERE n > 1) x"), "5");
    EXPECT_EQ(tsql("SELECT COUNT(*) FROM (SELECT TOP 12.5 PERCENT n FROM r) x"), "2");
    // with(nolock) must translate and leave the result unchanged.
    EXPECT_EQ(tsql("SELECT TOP 1 n FROM r with(nolock) ORDER BY n DESC"), "11");
    EXPECT_EQ(tsql("SELECT (SELECT TOP 1 n FROM r WHERE n < 5 ORDER BY n DESC) AS x"), "4");
}

TEST_F(SqliteFunctions, IdentityColumnAndSeed)
{
    // IDENTITY(100,1) starts the column at 100 and steps by 1, so the first insert gets 100 and
    // the second 101.
    exec("CREATE TABLE AUX (Id int IDENTITY(100,1) NOT NULL, Texto varchar(20), CONSTRAINT PK_AUX PRIMARY KEY (Id))");
    exec("INSERT INTO AUX (Texto) VALUES ('a')");
    EXPECT_EQ(tsql("SELECT @@IDENTITY"), "100");
    exec("INSERT INTO AUX (Texto) VALUES ('b')");
    // 'B' finds the row holding 'b' because the varchar column compares under SQLSRV.
    EXPECT_EQ(tsql("SELECT MAX(Id) FROM AUX WHERE Texto = 'B'"), "101");
}

} // namespace

// The order check tells every failure of its reads and writes, never leaves quietly:
// a failed read of the user version, a failed look at the indexes, a failed write.
TEST(OrdenDeIntercalacion, EveryFailureIsTold)
{
    struct Caso {
        const char *falla;        // the first statement that fails (its start)
        const char *version;      // the user version read
        bool soloLectura;
        const char *dicho;
    };
    // The user version steers the path the check takes. At 0 a writable check reaches BEGIN
    // IMMEDIATE and COMMIT, and at 7 it reaches the query of tables. A read-only check reaches the
    // integrity check even at 0, and each case expects the step named in dicho.
    const Caso casos[] = {
        {"PRAGMA user_version", "0", false, "versión de usuario"},
        {"BEGIN IMMEDIATE", "0", false, "indexar de nuevo"},
        {"COMMIT", "0", false, "indexar de nuevo"},
        {"SELECT DISTINCT m.tbl_name", "7", false, "orden de sus índices"},
        {"PRAGMA integrity_check", "0", true, "orden de sus índices"},
    };
    for (const Caso &c : casos) {
        QStringList corridas;
        // The fake runner records each statement and fails the first whose text starts with falla,
        // using a fixed message. Otherwise it answers the version, table and index queries, and
        // every other statement succeeds with no rows.
        const QString dicho = ado::tsql::reindexForCollation(
            [&](const QString &sql, QString &error) -> std::optional<QStringList> {
                corridas << sql;
                if (sql.startsWith(QLatin1String(c.falla))) {
                    error = QStringLiteral("disk I/O error");
                    return std::nullopt;
                }
                if (sql == QLatin1String("PRAGMA user_version"))
                    return QStringList{QString::fromLatin1(c.version)};
                if (sql.startsWith(QLatin1String("SELECT DISTINCT m.tbl_name")))
                    return QStringList{QStringLiteral("T")};
                if (sql.startsWith(QLatin1String("SELECT DISTINCT m.name")))
                    return QStringList{QStringLiteral("IX_T")};
                return QStringList{};
            },
            c.soloLectura);
        // The returned text must name the step that failed and carry the runner's own error
        // message.
        EXPECT_TRUE(dicho.contains(QString::fromUtf8(c.dicho)) && dicho.contains(QLatin1String("disk I/O error")))
            << c.falla << ": " << dicho.toStdString();
        // A write that failed is rolled back.
        if (QLatin1String(c.falla) == QLatin1String("COMMIT")) {
            // After a failed COMMIT, ROLLBACK must be the last statement run.
            EXPECT_EQ(corridas.last(), QStringLiteral("ROLLBACK"));
        }
    }
}

// A table whose integrity check stops at its hundredth finding may hold indexes out of
// order that it never named: every SQLSRV index of that table is indexed again. Below
// that, the indexes named alone are.
TEST(OrdenDeIntercalacion, ACheckCutShortIndexesEveryIndexOfItsTable)
{
    // Builds n findings in the integrity check's wording, each naming the given index.
    const auto hallazgos = [](int n, const char *indice) {
        QStringList out;
        for (int i = 1; i <= n; ++i)
            out << QStringLiteral("row %1 missing from index %2").arg(i).arg(QLatin1String(indice));
        return out;
    };
    struct Caso {
        const char *nombre;
        QStringList mensajes;   // what the check of table T says
        QStringList reindexados;
    };
    // At 100 findings the check counts as cut short, so both SQLSRV indexes IA and IB are rebuilt,
    // even when the findings name only IA or an index outside the list. At 99 findings only the
    // named IB is rebuilt, and an 'ok' table rebuilds nothing.
    const Caso casos[] = {
        {"one index fills the findings", hallazgos(100, "IA"), {"REINDEX main.\"IA\"", "REINDEX main.\"IB\""}},
        {"an index of another order fills them", hallazgos(100, "IX_BINARIO"), {"REINDEX main.\"IA\"", "REINDEX main.\"IB\""}},
        {"fewer findings name their indexes", hallazgos(99, "IB"), {"REINDEX main.\"IB\""}},
        {"a sound table", {QStringLiteral("ok")}, {}},
    };
    for (const Caso &c : casos) {
        QStringList reindexados;
        const QString dicho = ado::tsql::reindexForCollation(
            [&](const QString &sql, QString &) -> std::optional<QStringList> {
                if (sql.startsWith(QLatin1String("REINDEX")))
                    reindexados << sql;
                if (sql == QLatin1String("PRAGMA user_version"))
                    return QStringList{QStringLiteral("7")};
                if (sql.startsWith(QLatin1String("SELECT DISTINCT m.tbl_name")))
                    return QStringList{QStringLiteral("T")};
                if (sql.startsWith(QLatin1String("SELECT DISTINCT m.name")))
                    return QStringList{QStringLiteral("IA"), QStringLiteral("IB")};
                if (sql.startsWith(QLatin1String("PRAGMA integrity_check")))
                    return c.mensajes;
                return QStringList{};
            },
            false);
        // Every runner call succeeds here, so an empty text is expected: nothing failed.
        EXPECT_TRUE(dicho.isEmpty()) << c.nombre << ": " << dicho.toStdString();
        // Joining with '; ' compares the REINDEX statements in the order they ran, not only as a
        // set.
        EXPECT_EQ(reindexados.join(QStringLiteral("; ")).toStdString(), c.reindexados.join(QStringLiteral("; ")).toStdString())
            << c.nombre;
    }
}
