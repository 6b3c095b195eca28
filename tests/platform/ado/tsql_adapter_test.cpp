// Translation of T-SQL text into SQLite statements and steps.
#include "platform/ado/tsql_adapter.h"
#include "platform/ado/tsql_lexer.h"

#include <gtest/gtest.h>

using ado::tsql::Script;
using ado::tsql::Step;
using ado::tsql::translate;

namespace {

// One single-statement case, shared by the plain and the schema-aware tables: name becomes the
// gtest test name, tsql is the input and sqlite the exact text expected back.
struct Case {
    const char *name;
    const char *tsql;
    const char *sqlite;
};

// Flattens a Script into comparable text: either "error: " plus the message, or one "kind:sql"
// line per top-level step, kind being the integer value of Step's kind. For "SELECT 1; SELECT 2;"
// it gives "0:SELECT 1\n0:SELECT 2\n". The then and else steps of an IfExists step are not
// printed, only its own query.
std::string describe(const Script &s)
{
    // A refused script prints only its error, whatever steps it may hold.
    if (!s.ok())
        return "error: " + s.error.toStdString();
    std::string out;
    for (const Step &st : s.steps)
        out += std::to_string(int(st.kind)) + ":" + st.sql.toStdString() + "\n";
    return out;
}

// Each instance checks one Case of kCases.
class SingleStatement : public ::testing::TestWithParam<Case> {};

// Passes only if the text becomes exactly one plain Sql step with the expected text; a wrong step
// count prints every step to show where the text was split.
TEST_P(SingleStatement, TranslatesToExactText)
{
    const Case &c = GetParam();
    // No options: with no schema and no procedures there are no date or number conversions, only
    // the rewrites that need no table knowledge.
    const Script s = translate(QString::fromUtf8(c.tsql));
    ASSERT_TRUE(s.ok()) << s.error.toStdString();
    ASSERT_EQ(s.steps.size(), 1u) << describe(s);
    EXPECT_EQ(s.steps[0].kind, Step::Sql);
    EXPECT_EQ(s.steps[0].sql.toStdString(), c.sqlite);
}

// TOP n moves to a LIMIT at the end of its own query level, inside a subquery's parentheses too;
// TOP n PERCENT counts the rows of the query without it and rounds up, so 15 rows at 10 percent
// give (150 + 99) / 100 = 2 in integer division, and TOP 100 PERCENT is dropped. A literal
// compared is followed by COLLATE SQLSRV, one assigned in SET or given in VALUES is not. A +
// between two number literals stays native; any other + becomes tsql_add, and a - chained with it
// tsql_sub, nested as the operators bind.
const Case kCases[] = {
    // Table hints
    {"NolockRemoved", "SELECT TOP 1 * FROM MA_X with(nolock)  WHERE A = 1",
     "SELECT * FROM MA_X  WHERE A = 1 LIMIT 1"},
    {"NolockSpacingsAndCase", "select * from A WITH ( NOLOCK ) inner join B (NoLock) on A.x = B.x",
     "select * from A inner join B on A.x = B.x"},
    {"NolockInsideLiteralStays", "SELECT * FROM T WHERE C = ' with(nolock) '",
     "SELECT * FROM T WHERE C = ' with(nolock) ' COLLATE SQLSRV"},
    {"NolockInsideCommentStays", "SELECT * FROM T -- with(nolock)\n WHERE A = 1",
     "SELECT * FROM T  \n WHERE A = 1"},
    // Each comment reaches SQLite as the blank it reads as, its line breaks kept.
    {"CommentsEndWhereTsqlEndsThem", "SELECT A FROM T /* a /* b */ c */ WHERE B = 1 --x\r AND /**/C = 2/*/ */ + 0",
     "SELECT A FROM T   WHERE B = 1  \r AND  C = 2  + 0"},
    {"SeveralHints", "SELECT * FROM T WITH (NOLOCK, READPAST)", "SELECT * FROM T"},
    // TOP
    {"TopWithOrderBy", "SELECT TOP 10 CODIGO FROM MA_CUENTAS WHERE X = 1 ORDER BY CODIGO",
     "SELECT CODIGO FROM MA_CUENTAS WHERE X = 1 ORDER BY CODIGO LIMIT 10"},
    {"TopParenthesised", "select top (5) a from t", "select a from t LIMIT (5)"},
    {"TopDistinct", "SELECT DISTINCT TOP 3 a FROM t", "SELECT DISTINCT a FROM t LIMIT 3"},
    {"TopInSubquery",
     "SELECT a, (SELECT TOP 5 b FROM u WHERE u.k = t.k ORDER BY b DESC) AS c FROM t",
     "SELECT a, (SELECT b FROM u WHERE u.k = t.k ORDER BY b DESC LIMIT 5) AS c FROM t"},
    {"TopInBothLevels", "SELECT TOP 1 * FROM (SELECT TOP 2 a FROM t) x",
     "SELECT * FROM (SELECT a FROM t LIMIT 2) x LIMIT 1"},
    {"Top100PercentDropped", "SELECT     TOP 100 PERCENT IdFamilia FROM V_TA_FAMILIAS b ORDER BY IdFamilia",
     "SELECT     IdFamilia FROM V_TA_FAMILIAS b ORDER BY IdFamilia"},
    {"TopPercent", "SELECT TOP 10 PERCENT a FROM t WHERE b > 0 ORDER BY a",
     "SELECT a FROM t WHERE b > 0 ORDER BY a LIMIT (SELECT (COUNT(*) * 10 + 99) / 100 FROM (SELECT a FROM t WHERE b > 0))"},
    {"TopInInsertSelect", "INSERT INTO t (a) SELECT TOP 2 a FROM u", "INSERT INTO t (a) SELECT a FROM u LIMIT 2"},
    // Names
    {"DboRemoved", "SELECT dbo.V_MV_Stock.TC FROM dbo.V_MV_Stock", "SELECT V_MV_Stock.TC FROM V_MV_Stock"},
    // A name in brackets or double quotes is written in double quotes, inner ones doubled:
    // one name to the SQLite ODBC driver's own statement scanner too, which knows no
    // backquotes.
    {"BracketedDbo", "SELECT * FROM [dbo].[MA_CUENTAS]", "SELECT * FROM \"MA_CUENTAS\""},
    {"BracketedName", "SELECT [NUMERO ASIENTO], [a]]b] FROM t", "SELECT \"NUMERO ASIENTO\", \"a]b\" FROM t"},
    {"QuotedName", "SELECT \"a\"\"b\", [c`d], \"e f\" FROM t WHERE [x] <> 'X'",
     "SELECT \"a\"\"b\", \"c`d\", \"e f\" FROM t WHERE \"x\" <> 'X' COLLATE SQLSRV"},
    {"DboInsideLiteralStays", "INSERT INTO t (a) VALUES ('dbo.x [y]')", "INSERT INTO t (a) VALUES ('dbo.x [y]')"},
    // The rows OFFSET skips and FETCH takes after an ORDER BY, in the engine's LIMIT.
    {"OffsetFetch", "SELECT a FROM t ORDER BY a OFFSET 2 ROWS FETCH NEXT 3 ROWS ONLY", "SELECT a FROM t ORDER BY a LIMIT 3 OFFSET 2"},
    {"OffsetAlone", "SELECT a FROM t ORDER BY a DESC OFFSET (1 + 1) ROW", "SELECT a FROM t ORDER BY a DESC LIMIT -1 OFFSET (1 + 1)"},
    {"OffsetInASubquery", "SELECT a FROM t WHERE a IN (SELECT b FROM u ORDER BY b OFFSET 0 ROWS FETCH FIRST 1 ROW ONLY)",
     "SELECT a FROM t WHERE a IN (SELECT b FROM u ORDER BY b LIMIT 1 OFFSET 0)"},
    {"AColumnNamedOffsetStays", "SELECT Offset FROM t ORDER BY Offset", "SELECT Offset FROM t ORDER BY Offset"},
    {"NStringLiteral", "UPDATE t SET a = N'ñu' WHERE b = N'it''s'",
     "UPDATE t SET a = 'ñu' WHERE b = 'it''s' COLLATE SQLSRV"},
    // DELETE without FROM
    {"DeleteWithoutFrom", "DELETE MA_X WHERE a='b'", "DELETE FROM MA_X WHERE a='b' COLLATE SQLSRV"},
    {"DeleteWholeTable", "DELETE MA_X", "DELETE FROM MA_X"},
    {"DeleteWithFromKept", "DELETE FROM MA_X WHERE a = 1", "DELETE FROM MA_X WHERE a = 1"},
    // Functions
    {"GetDate", "select  getDate() as fecha", "select  getDate() as fecha"},
    {"IsNull", "SELECT ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM t", "SELECT ifnull(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM t"},
    {"LeftRight", "SELECT LEFT(a, 2), right (b,3) FROM t LEFT JOIN u ON t.k = u.k",
     "SELECT tsql_left(a, 2), tsql_right (b,3) FROM t LEFT JOIN u ON t.k = u.k"},
    {"ConvertDatetimeStyle", "SELECT * FROM t WHERE Fecha >= CONVERT(datetime, '2024-01-31 00:00:00', 120)",
     "SELECT * FROM t WHERE Fecha >= convert('datetime', '2024-01-31 00:00:00', 120)"},
    {"ConvertVarcharLength", "SELECT CONVERT(VARCHAR (10), Fecha, 103) FROM t",
     "SELECT convert('varchar(10)', Fecha, 103) FROM t"},
    {"CastDecimal", "SELECT CAST(Importe AS decimal(18, 2)) FROM t", "SELECT convert('decimal(18,2)', Importe) FROM t"},
    {"DateInterval", "SELECT DATEADD(day, 1, Fecha), DATEDIFF(mm, a, b), DATEPART(year, c) FROM t",
     "SELECT DATEADD('day', 1, Fecha), DATEDIFF('mm', a, b), DATEPART('year', c) FROM t"},
    {"Identity", "SELECT @@IDENTITY, SCOPE_IDENTITY()", "SELECT last_insert_rowid(), last_insert_rowid()"},
    {"CollationName", "SELECT * FROM t WHERE a = b COLLATE Modern_Spanish_CI_AS",
     "SELECT * FROM t WHERE a = b COLLATE SQLSRV"},
    // + between texts and numbers
    {"PlusBecomesFunction", "SELECT RTRIM(TC) + '-' + IDCOMPROBANTE AS K FROM t",
     "SELECT tsql_add(tsql_add(RTRIM(TC), '-'), IDCOMPROBANTE) AS K FROM t"},
    {"PlusRespectsPrecedence", "SELECT a + b * c - d, x FROM t",
     "SELECT tsql_sub(tsql_add(a, b * c), d), x FROM t"},
    {"PlusInComparison", "SELECT * FROM t WHERE a + 1 > b AND c = 2",
     "SELECT * FROM t WHERE tsql_add(a, 1) > b AND c = 2"},
    {"NumberLiteralsStayNative", "SELECT 1 + 2, -3", "SELECT 1 + 2, -3"},
    {"PlusInsideLiteralStays", "SELECT 'a + b' FROM t", "SELECT 'a + b' FROM t"},
    {"PlusWithAlias", "SELECT a + b total FROM t", "SELECT tsql_add(a, b) total FROM t"},
    {"PlusInCase", "SELECT CASE WHEN a = 1 THEN b + c ELSE d END + 'x' FROM t",
     "SELECT tsql_add(CASE WHEN a = 1 THEN tsql_add(b, c) ELSE d END, 'x') FROM t"},
    // Collation of compared literals
    {"LiteralsComparedWithFunctions", "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='ab'",
     "SELECT * FROM T  WHERE LTRIM(RTRIM(Codigo)) ='ab' COLLATE SQLSRV LIMIT 1"},
    {"LiteralFollowedDirectlyByAnd", "SELECT * FROM C WHERE TC = 'OC  'AND (APROBADO = 1)",
     "SELECT * FROM C WHERE TC = 'OC  ' COLLATE SQLSRV AND (APROBADO = 1)"},
    {"UpdateAssignmentNotCollated", "UPDATE C_MV_CPTE SET IDDEPOSITODESTINO = '  01' WHERE TC = 'OC  '",
     "UPDATE C_MV_CPTE SET IDDEPOSITODESTINO = '  01' WHERE TC = 'OC  ' COLLATE SQLSRV"},
    // DDL
    {"CreateTableTypes",
     "CREATE TABLE [dbo].[MA_X] ([Codigo] [varchar](10) NOT NULL, Nombre nvarchar(max) NULL, Peso int, "
     "Obs char(3) COLLATE Modern_Spanish_CI_AS, CONSTRAINT [PK_MA_X] PRIMARY KEY CLUSTERED ([Codigo] ASC)) ON [PRIMARY]",
     "CREATE TABLE \"MA_X\" (\"Codigo\" varchar(10) COLLATE SQLSRV NOT NULL, Nombre nvarchar(2147483647) COLLATE SQLSRV NULL, "
     "Peso int, Obs char(3) COLLATE SQLSRV, CONSTRAINT \"PK_MA_X\" PRIMARY KEY (\"Codigo\" ASC))"},
    {"IdentityKey", "CREATE TABLE t (id int IDENTITY(1,1) NOT NULL PRIMARY KEY, a varchar(5))",
     "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, a varchar(5) COLLATE SQLSRV)"},
    {"IdentityWithTableKey", "CREATE TABLE t (id int IDENTITY(1,1) NOT NULL, a int, CONSTRAINT PK_t PRIMARY KEY (id))",
     "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, a int)"},
    {"AlterTableAdd", "ALTER TABLE dbo.MA_X ADD Peso int Not Null  CONSTRAINT DF_MA_X_Peso DEFAULT (0)",
     "ALTER TABLE MA_X ADD COLUMN Peso int Not Null  CONSTRAINT DF_MA_X_Peso DEFAULT (0)"},
    {"AlterTableAddText", "ALTER TABLE dbo.MA_X ADD Obs varchar(20) Null ",
     "ALTER TABLE MA_X ADD COLUMN Obs varchar(20) COLLATE SQLSRV Null"},
    {"CreateIndex", "CREATE UNIQUE NONCLUSTERED INDEX IX ON t (a) WITH (PAD_INDEX = OFF) ON [PRIMARY]",
     "CREATE UNIQUE INDEX IX ON t (a)"},
    {"TruncateTable", "TRUNCATE TABLE MA_X", "DELETE FROM MA_X"},
};

// The test names come from Case::name, so each name must be unique and a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Rewrites, SingleStatement, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------
// Scripts

struct ScriptCase {
    // Also the gtest test name, so unique and without spaces.
    const char *name;
    const char *tsql;
    // A refused text is written as describe writes it, "error: " and the message.
    const char *steps;       // one "kind:sql" line per step (kinds: 0 Sql 1 NoOp 2 Begin 3 Commit 4 Rollback)
};

// Each instance checks one ScriptCase of kScripts.
class Scripts : public ::testing::TestWithParam<ScriptCase> {};

// The whole describe output is compared, so the steps' kinds, texts and order, or the exact error
// message, must all match.
TEST_P(Scripts, SplitsIntoSteps)
{
    const ScriptCase &c = GetParam();
    EXPECT_EQ(describe(translate(QString::fromUtf8(c.tsql))), c.steps);
}

// A line break ends a statement only where the next line starts a new one: a line opening with SET
// after UPDATE, with UNION, or inside parentheses continues it. A bare carriage return counts as a
// line break, blank lines give no step, and trailing blanks are dropped. Transaction statements
// become steps of their own kind with no text. SET options that change nothing, GO and GRANT
// become NoOp steps, so the step count still follows the statements.
const ScriptCase kScripts[] = {
    {"LineBreaksWithoutSemicolons", "UPDATE a SET x = 1\r\nDELETE b WHERE y = 2\nINSERT INTO c (z) VALUES (3)",
     "0:UPDATE a SET x = 1\n0:DELETE FROM b WHERE y = 2\n0:INSERT INTO c (z) VALUES (3)\n"},
    {"CarriageReturnsOnly", "BEGIN TRANSACTION \r\r\rUPDATE a SET x = 1\rUPDATE b SET y = 2\r",
     "2:\n0:UPDATE a SET x = 1\n0:UPDATE b SET y = 2\n"},
    {"Semicolons", "SELECT 1; SELECT 2;", "0:SELECT 1\n0:SELECT 2\n"},
    {"TransactionInsideScript", "BEGIN TRANSACTION\nUPDATE a SET x = 1\nCOMMIT TRANSACTION\nROLLBACK TRAN",
     "2:\n0:UPDATE a SET x = 1\n3:\n4:\n"},
    {"StatementContinuesOnNextLines",
     "UPDATE a\n SET x = 1\n WHERE y IN\n(SELECT k FROM b)\nSELECT *\nFROM a\nWHERE x = 1",
     "0:UPDATE a\n SET x = 1\n WHERE y IN\n(SELECT k FROM b)\n0:SELECT *\nFROM a\nWHERE x = 1\n"},
    {"InsertSelectIsOneStatement", "INSERT INTO a (x)\nSELECT x FROM b\nUNION\nSELECT x FROM c",
     "0:INSERT INTO a (x)\nSELECT x FROM b\nUNION\nSELECT x FROM c\n"},
    {"UpdateSetOnItsOwnLine", "UPDATE a\nSET x = 1", "0:UPDATE a\nSET x = 1\n"},
    {"SetOptionsAreNoOps", "SET NOCOUNT ON\nSELECT 1\nSET NOCOUNT OFF\nSET XACT_ABORT OFF\nSET IMPLICIT_TRANSACTIONS OFF",
     "1:\n0:SELECT 1\n1:\n1:\n1:\n"},
    {"GoOnItsOwnLine", "SELECT 1\nGO\nSELECT 2", "0:SELECT 1\n1:\n0:SELECT 2\n"},
    {"KeywordInsideLiteralDoesNotSplit", "INSERT INTO t (a) VALUES ('x\nSELECT y')",
     "0:INSERT INTO t (a) VALUES ('x\nSELECT y')\n"},
    {"GrantIsNoOp", "GRANT SELECT ON t TO u", "1:\n"},
    {"Unterminated", "SELECT 'abc", "error: No se puede leer la sentencia: literal de texto sin cerrar"},
};

// Names come from ScriptCase::name and must be unique.
INSTANTIATE_TEST_SUITE_P(Splitting, Scripts, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<ScriptCase> &i) { return std::string(i.param.name); });

// IF NOT EXISTS becomes one IfExists step with negate set, its query in sql. Without BEGIN and END
// each branch takes a single statement, so the SELECT after the ELSE branch is the script's second
// top-level step.
TEST(IfExists, NotExistsWithElse)
{
    const Script s = translate(QStringLiteral(
        "IF NOT EXISTS (SELECT * FROM MA_X WHERE Codigo = 'A')\n"
        "  INSERT INTO MA_X (Codigo) VALUES ('A')\n"
        "ELSE\n"
        "  UPDATE MA_X SET N = N + 1 WHERE Codigo = 'A'\n"
        "SELECT 1"));
    ASSERT_TRUE(s.ok()) << s.error.toStdString();
    // The IfExists step and the trailing SELECT; the branch statements are not counted here.
    ASSERT_EQ(s.steps.size(), 2u);
    const Step &st = s.steps[0];
    EXPECT_EQ(st.kind, Step::IfExists);
    EXPECT_TRUE(st.negate);
    // The parentheses around the query are dropped, and the query gets the same rewrites as any
    // statement, here the collation of a compared literal.
    EXPECT_EQ(st.sql, QStringLiteral("SELECT * FROM MA_X WHERE Codigo = 'A' COLLATE SQLSRV"));
    ASSERT_EQ(st.thenSteps.size(), 1u);
    EXPECT_EQ(st.thenSteps[0].sql, QStringLiteral("INSERT INTO MA_X (Codigo) VALUES ('A')"));
    ASSERT_EQ(st.elseSteps.size(), 1u);
    // Branch statements are rewritten too: the + becomes tsql_add and the compared literal is
    // collated, while the assigned column stays as it is.
    EXPECT_EQ(st.elseSteps[0].sql, QStringLiteral("UPDATE MA_X SET N = tsql_add(N, 1) WHERE Codigo = 'A' COLLATE SQLSRV"));
    EXPECT_EQ(s.steps[1].sql, QStringLiteral("SELECT 1"));
}

// BEGIN and END group several statements into one branch. The END that closes a CASE expression
// must not close the block, and "END ELSE BEGIN" on one line ends the first branch and opens the
// second.
TEST(IfExists, BlocksAndCaseEnd)
{
    const Script s = translate(QStringLiteral(
        "IF EXISTS(select 1 from t) BEGIN\n"
        "  UPDATE t SET a = CASE WHEN b = 1 THEN 2 ELSE 3 END\n"
        "  DELETE t\n"
        "END ELSE BEGIN\n"
        "  INSERT INTO t (a) VALUES (1)\n"
        "END"));
    ASSERT_TRUE(s.ok()) << s.error.toStdString();
    ASSERT_EQ(s.steps.size(), 1u);
    const Step &st = s.steps[0];
    // EXISTS without NOT leaves negate false; EXISTS written straight against its parenthesis is
    // still recognised.
    EXPECT_FALSE(st.negate);
    EXPECT_EQ(st.sql, QStringLiteral("select 1 from t"));
    ASSERT_EQ(st.thenSteps.size(), 2u);
    EXPECT_EQ(st.thenSteps[0].sql, QStringLiteral("UPDATE t SET a = CASE WHEN b = 1 THEN 2 ELSE 3 END"));
    // DELETE without FROM gets its FROM inside a branch as it does at top level.
    EXPECT_EQ(st.thenSteps[1].sql, QStringLiteral("DELETE FROM t"));
    // Only the count of the else branch is checked; its statement is an ordinary INSERT.
    ASSERT_EQ(st.elseSteps.size(), 1u);
}

// IDENTITY(5,1) on the key becomes AUTOINCREMENT plus an insert into SQLite's sqlite_sequence of
// seed minus one: seq 4, so the first row gets Id 5. Both steps sit in the guarded branch, so the
// seed row is written only when the table is created. A bare carriage return separates the
// condition from its statement.
TEST(IfExists, GuardedCreateTableStaysGuarded)
{
    const Script s = translate(QStringLiteral(
        "IF NOT EXISTS (SELECT name FROM sqlite_master WHERE name = 'AUX_ERR')\r"
        "CREATE TABLE AUX_ERR (Id int IDENTITY(5,1) PRIMARY KEY, Texto varchar(200))"));
    ASSERT_TRUE(s.ok()) << s.error.toStdString();
    ASSERT_EQ(s.steps.size(), 1u);
    // Two steps, not one: the CREATE TABLE and the sequence row; with a seed of 1 no extra step
    // appears, as the single-statement IDENTITY cases show.
    ASSERT_EQ(s.steps[0].thenSteps.size(), 2u) << describe(s);
    EXPECT_EQ(s.steps[0].thenSteps[0].sql.toStdString(),
              "CREATE TABLE AUX_ERR (Id INTEGER PRIMARY KEY AUTOINCREMENT, Texto varchar(200) COLLATE SQLSRV)");
    EXPECT_EQ(s.steps[0].thenSteps[1].sql,
              QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('AUX_ERR', 4)"));
}

// SQLite's ADD COLUMN takes one column per statement, so each column listed becomes an ALTER TABLE
// step of its own, each with its own text-column collation.
TEST(AlterTable, SeveralColumnsBecomeSeveralSteps)
{
    const Script s = translate(QStringLiteral("ALTER TABLE t ADD a int NULL, b varchar(3) NULL"));
    EXPECT_EQ(describe(s), "0:ALTER TABLE t ADD COLUMN a int NULL\n0:ALTER TABLE t ADD COLUMN b varchar(3) COLLATE SQLSRV NULL\n");
}

// Constructs whose meaning SQLite cannot keep are refused with the reason.
TEST(Unsupported, ReportsWhatCannotBeTranslated)
{
    // Each refused text paired with a fragment its message must name. The IDENTITY case is refused
    // because the column is not the key, and SQLite's AUTOINCREMENT needs INTEGER PRIMARY KEY. An
    // IF whose condition is not EXISTS names EXISTS.
    const struct {
        const char *tsql;
        const char *reason;
    } cases[] = {
        {"DECLARE @x int", "DECLARE"},
        {"EXEC sp1_getCfg 'a'", "EXEC"},
        {"WHILE 1 = 1 SELECT 1", "WHILE"},
        {"SELECT * FROM t WHERE a = @x", "@x"},
        {"SET @x = 1", "variables"},
        {"IF @@ROWCOUNT = 0 SELECT 1", "EXISTS"},
        {"SELECT TOP 1 a FROM t UNION SELECT b FROM u", "UNION"},
        {"SELECT TOP 5 WITH TIES a FROM t ORDER BY a", "TIES"},
        {"SELECT a INTO t2 FROM t", "INTO"},
        {"UPDATE t SET a = 1 FROM t INNER JOIN u ON t.k = u.k", "UPDATE ... FROM"},
        {"DELETE t FROM t INNER JOIN u ON t.k = u.k", "DELETE tabla FROM"},
        {"CREATE PROCEDURE p AS SELECT 1", "PROCEDURE"},
        {"ALTER TABLE t ALTER COLUMN a int", "ALTER COLUMN"},
        {"SELECT 1\nELSE SELECT 2", "ELSE"},
        {"BEGIN\nSELECT 1", "END"},
        {"SET ROWCOUNT 10", "ROWCOUNT"},
        {"SET XACT_ABORT ON\nINSERT INTO t VALUES (1)", "XACT_ABORT ON"},
        {"SET IMPLICIT_TRANSACTIONS ON", "IMPLICIT_TRANSACTIONS ON"},
        {"SAVE TRANSACTION s1", "SAVE"},
        {"BEGIN TRAN a\nROLLBACK TRAN @t", "@t"},
        {"CREATE TABLE t (a int IDENTITY(1,1), b int PRIMARY KEY)", "IDENTITY"},
    };
    // A refused part refuses the whole text: the INSERT after SET XACT_ABORT ON, and the BEGIN
    // TRAN before a ROLLBACK naming a variable, give no steps either.
    for (const auto &c : cases) {
        const Script s = translate(QString::fromUtf8(c.tsql));
        EXPECT_FALSE(s.ok()) << c.tsql;
        // No step survives, so nothing of a refused text runs.
        EXPECT_TRUE(s.steps.empty()) << c.tsql;
        EXPECT_TRUE(s.error.contains(QLatin1String(c.reason))) << c.tsql << " -> " << s.error.toStdString();
        // The clerk's box reads it in Spanish.
        EXPECT_TRUE(s.error.startsWith(QStringLiteral("La sentencia no se puede ejecutar en SQLite: ")))
            << s.error.toStdString();
        // Checks that the English word "supported" does not appear in the message.
        EXPECT_FALSE(s.error.contains(QLatin1String("supported"))) << s.error.toStdString();
    }
}

// ---------------------------------------------------------------------------------
// Implicit conversions read from the schema

class TwoTables : public ado::tsql::SchemaSource {
public:
    // Answers the translator's question about a table's columns, names matched without letter
    // case. Names and types are parallel lists by position, which INSERT without a column list
    // relies on. D's NUM is text while C's NUM is a number, so a join of the two compares a code
    // with a number.
    std::shared_ptr<const ado::tsql::TableColumns> columns(const QString &table) override
    {
        using ado::tsql::ColumnType;
        // A new description on each call; the caller shares ownership of it.
        auto t = std::make_shared<ado::tsql::TableColumns>();
        if (table.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) {
            t->names = {QStringLiteral("NUM"), QStringLiteral("COD"), QStringLiteral("IDDEPOSITO"), QStringLiteral("FECHA")};
            t->types = {ColumnType::Number, ColumnType::Text, ColumnType::Text, ColumnType::Date};
        } else if (table.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0) {
            t->names = {QStringLiteral("COD"), QStringLiteral("NUM")};
            t->types = {ColumnType::Text, ColumnType::Text};
        } else {
            // An unknown table: the translator then leaves its columns unconverted, as
            // UnknownTablesAreLeftAlone shows.
            return nullptr;
        }
        return t;
    }
};

// Each instance translates one case of kSchemaCases against TwoTables.
class WithSchema : public ::testing::TestWithParam<Case> {};

// A text column compared with a number becomes tsql_num(column, 'int'), or 'numeric' against 1.5.
// A text column in a comparison, IN, BETWEEN, GROUP BY or ORDER BY is collated on its own side,
// while a number column is left as it is. DISTINCT over a collated expression gets an alias, so
// the result column keeps the unchanged expression as its name.
TEST_P(WithSchema, ConvertsAsSqlServerDoes)
{
    TwoTables schema;
    // Options keeps only the schema's address, so schema must stay alive through translate.
    ado::tsql::Options options;
    options.schema = &schema;
    const Case &c = GetParam();
    const Script s = translate(QString::fromUtf8(c.tsql), options);
    ASSERT_TRUE(s.ok()) << s.error.toStdString();
    ASSERT_EQ(s.steps.size(), 1u) << describe(s);
    EXPECT_EQ(s.steps[0].sql.toStdString(), c.sqlite);
}

// A text literal met by a Date column is read day first and written as 'yyyy-mm-dd hh:mm:ss':
// '01/06/2024' gives 2024-06-01, '1/6/24 10:30' gives 2024-06-01 10:30:00, and '20240101' gives
// 2024-01-01. The empty text gives 1900-01-01. A text the translator cannot read as a date is
// wrapped in tsql_date(..., 'dmy') and left to fail when run. In SET and VALUES, the date column
// is converted, '' into a number column becomes 0, and a text column keeps its text.
const Case kSchemaCases[] = {
    {"DayFirstDate", "SELECT * FROM C WHERE FECHA >= '01/06/2024'", "SELECT * FROM C WHERE FECHA >= '2024-06-01 00:00:00'"},
    {"DateOnTheLeftWithTime", "SELECT * FROM C x WHERE '1/6/24 10:30' < x.FECHA",
     "SELECT * FROM C x WHERE '2024-06-01 10:30:00' < x.FECHA"},
    {"NoDateFailsWhenRun", "SELECT * FROM C WHERE FECHA = 'hoy'", "SELECT * FROM C WHERE FECHA = tsql_date('hoy', 'dmy')"},
    {"EmptyTextIsTheFirstDay", "SELECT * FROM C WHERE FECHA > ''", "SELECT * FROM C WHERE FECHA > '1900-01-01 00:00:00'"},
    {"TextColumnAgainstDate", "SELECT * FROM C JOIN D ON C.FECHA = D.COD",
     "SELECT * FROM C JOIN D ON C.FECHA = tsql_date(D.COD, 'dmy')"},
    {"DatesInListAndBetween", "SELECT * FROM C WHERE FECHA IN ('2/1/2024') OR FECHA NOT BETWEEN '20240101' AND '31/1/2024'",
     "SELECT * FROM C WHERE FECHA IN ('2024-01-02 00:00:00') OR FECHA NOT BETWEEN '2024-01-01 00:00:00' AND '2024-01-31 00:00:00'"},
    {"CodeAgainstNumber", "SELECT * FROM C WHERE IDDEPOSITO =    1 AND NUM = 2",
     "SELECT * FROM C WHERE tsql_num(IDDEPOSITO, 'int') =    1 AND NUM = 2"},
    {"CodeAgainstDecimal", "SELECT * FROM C WHERE 1.5 < COD", "SELECT * FROM C WHERE 1.5 < tsql_num(COD, 'numeric')"},
    {"CodeAgainstNumberColumn", "SELECT * FROM C a, D b WHERE b.NUM = a.NUM",
     "SELECT * FROM C a, D b WHERE tsql_num(b.NUM, 'int') = a.NUM"},
    {"CodeInNumbersAndBetweenNumbers", "SELECT * FROM C WHERE COD IN (1, 2) AND IDDEPOSITO BETWEEN 1 AND 3",
     "SELECT * FROM C WHERE tsql_num(COD, 'int') IN (1, 2) AND tsql_num(IDDEPOSITO, 'int') BETWEEN 1 AND 3"},
    {"FunctionsCompareWithTheCollation", "SELECT * FROM C a INNER JOIN D b ON ltrim(a.COD)=ltrim(b.COD)",
     "SELECT * FROM C a INNER JOIN D b ON ltrim(a.COD) COLLATE SQLSRV =ltrim(b.COD)"},
    {"ColumnsInListAndBetween", "SELECT * FROM C WHERE UPPER(COD) IN (SELECT COD FROM D) AND LTRIM(COD) BETWEEN 'a' AND 'b'",
     "SELECT * FROM C WHERE UPPER(COD) COLLATE SQLSRV IN (SELECT COD FROM D) AND LTRIM(COD) COLLATE SQLSRV BETWEEN 'a' AND 'b'"},
    {"NumbersStayUncollated", "SELECT * FROM C WHERE NUM = LEN(COD)", "SELECT * FROM C WHERE NUM = LEN(COD)"},
    {"OrderAndGroupByTexts", "SELECT COD, COUNT(*) FROM C GROUP BY COD, NUM ORDER BY LTRIM(COD) DESC, 2",
     "SELECT COD, COUNT(*) FROM C GROUP BY COD COLLATE SQLSRV , NUM ORDER BY LTRIM(COD) COLLATE SQLSRV DESC, 2"},
    {"DistinctFunctionKeepsItsName", "SELECT DISTINCT RTRIM(COD), NUM FROM C",
     "SELECT DISTINCT RTRIM(COD) COLLATE SQLSRV AS \"RTRIM(COD)\", NUM FROM C"},
    {"UpdateSetsDateAndNumber", "UPDATE C SET FECHA = '31/12/2024 23:59:59', NUM = '', COD = '1/2/2024' WHERE NUM = 1",
     "UPDATE C SET FECHA = '2024-12-31 23:59:59', NUM = 0, COD = '1/2/2024' WHERE NUM = 1"},
    {"InsertByPosition", "INSERT INTO C VALUES (1, 'a', '   1', '5/7/2024')",
     "INSERT INTO C VALUES (1, 'a', '   1', '2024-07-05 00:00:00')"},
    {"InsertByNamesAndFromSelect", "INSERT INTO dbo.C (FECHA, NUM) SELECT '5/7/2024', 'x' FROM D",
     "INSERT INTO C (FECHA, NUM) SELECT '2024-07-05 00:00:00', tsql_num('x', 'int') FROM D"},
    {"UnknownTablesAreLeftAlone", "SELECT * FROM Z WHERE FECHA >= '01/06/2024' ORDER BY COD",
     "SELECT * FROM Z WHERE FECHA >= '01/06/2024' COLLATE SQLSRV ORDER BY COD"},
};

// Names come from Case::name and must be unique.
INSTANTIATE_TEST_SUITE_P(Schema, WithSchema, ::testing::ValuesIn(kSchemaCases),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

// EXEC is replaced by the procedure's body with its parameters filled in. The procedure name drops
// dbo. and brackets and is matched without letter case, as are the parameter names. Named
// arguments come in any order, positional ones by declared order; N'b' becomes 'b', and a bare
// word becomes a text literal.
TEST(Procedures, ExecCallsTheEmulationWithItsArguments)
{
    ado::tsql::Procedures procs;
    // Each entry holds the parameter names and the body.
    procs.insert(QStringLiteral("SP_A"), {{QStringLiteral("@X"), QStringLiteral("@y")}, QStringLiteral("SELECT @x, @Y")});
    ado::tsql::Options options;
    options.procedures = &procs;
    // @y = N'b' and @x = -2 land where @Y and @x stand in the body, whatever the order and letter
    // case.
    EXPECT_EQ(describe(translate(QStringLiteral("EXEC dbo.sp_a @y = N'b', @x = -2"), options)), "0:SELECT -2, 'b'\n");
    EXPECT_EQ(describe(translate(QStringLiteral("exec [sp_a] 1, texto"), options)), "0:SELECT 1, 'texto'\n");
    // An unknown procedure does not refuse the text: it becomes a Fail step carrying the server's
    // number and message, and the statements around it stay.
    const Script unknown = translate(QStringLiteral("SELECT 1\nEXEC sp_b\nSELECT 2"), options);
    ASSERT_TRUE(unknown.ok());
    ASSERT_EQ(unknown.steps.size(), 3u);
    EXPECT_EQ(unknown.steps[1].kind, Step::Fail);
    EXPECT_EQ(unknown.steps[1].native, 2812);
    EXPECT_EQ(unknown.steps[1].sql, QStringLiteral("Could not find stored procedure 'sp_b'."));
    // One argument more than declared gives a single step with native 8144 instead of a refusal.
    const Script many = translate(QStringLiteral("EXEC sp_a 1, 2, 3"), options);
    ASSERT_EQ(many.steps.size(), 1u);
    EXPECT_EQ(many.steps[0].native, 8144);
    // An OUTPUT argument refuses the whole text.
    EXPECT_FALSE(translate(QStringLiteral("EXEC sp_a @x = 1 OUTPUT, 2"), options).ok());
}

// Joining every token's text gives back the input exactly, blanks and comments included. Counting
// tokens from zero: [a b] is the 2nd, "c""d" the 5th, N'x''y' the 8th, and the nested comment, a
// single token, is the 13th.
TEST(Lexer, TokensGiveTheTextBack)
{
    const QString text = QStringLiteral("SELECT [a b], \"c\"\"d\", N'x''y', 'z' /* c /* n */ */ -- e\r\n 1.5e3 <> @@IDENTITY;");
    const ado::tsql::LexResult r = ado::tsql::lex(text);
    ASSERT_TRUE(r.error.isEmpty());
    QString joined;
    for (const auto &t : r.tokens)
        joined += t.text;
    EXPECT_EQ(joined, text);
    // nameValue drops the brackets or quotes and undoes doubled closing marks.
    EXPECT_EQ(ado::tsql::nameValue(r.tokens[2]), QStringLiteral("a b"));
    EXPECT_EQ(ado::tsql::nameValue(r.tokens[5]), QStringLiteral("c\"d"));
    EXPECT_EQ(r.tokens[8].kind, ado::tsql::Token::NString);
    // stringValue drops the N and the quotes and turns '' into '.
    EXPECT_EQ(ado::tsql::stringValue(r.tokens[8]), QStringLiteral("x'y"));
    EXPECT_EQ(r.tokens[13].kind, ado::tsql::Token::Comment);
}


// A text read again, after others, gives the tokens of its first reading; letters,
// digits and blanks beyond ASCII are told apart as in ASCII.
TEST(Lexer, ATextReadAgainGivesTheSameTokens)
{
    using ado::tsql::Token;
    // Each text is read once, then again in reverse order over three rounds, so every reading
    // follows different texts than the first; any state kept between calls to lex would show as a
    // difference. An empty text and an unterminated literal are included.
    const QStringList texts = {
        QStringLiteral("SELECT Ñandú, año FROM T WHERE x = '١٢' AND y =\u00A01"),
        QStringLiteral("SELECT ١٢ + 3.5e2, $x, #t, @v\tFROM\r\n[a]"),
        QStringLiteral("INSERT INTO T (A) VALUES ('it''s', N'ñ', 0x1F, .5)"),
        QString(),
        QStringLiteral("'sin cerrar"),
    };
    struct Expected {
        Token::Kind kind;
        const char16_t *text;
    };
    const std::vector<Expected> first = {{Token::Word, u"SELECT"}, {Token::Space, u" "},
                                         {Token::Word, u"Ñandú"},  {Token::Comma, u","},
                                         {Token::Space, u" "},     {Token::Word, u"año"}};
    // One line per token, kind:pos:text, with the error as the last line, so an empty error is
    // compared too.
    const auto read = [](const QString &t) {
        QStringList out;
        const ado::tsql::LexResult r = ado::tsql::lex(t);
        for (const Token &k : r.tokens)
            out << QString::number(k.kind) + QLatin1Char(':') + QString::number(k.pos) + QLatin1Char(':') + k.text;
        return out << r.error;
    };
    std::vector<QStringList> firstReading;
    for (const QString &t : texts)
        firstReading.push_back(read(t));
    // Counts i down from size to 0.
    for (int round = 0; round < 3; ++round)
        for (size_t i = texts.size(); i-- > 0;)
            EXPECT_EQ(read(texts[int(i)]), firstReading[i]) << texts[int(i)].toStdString();

    // Letters beyond ASCII stay inside a word, so Ñandú and año are single Word tokens.
    const ado::tsql::LexResult r = ado::tsql::lex(texts[0]);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(r.tokens[i].kind, first[i].kind) << i;
        EXPECT_EQ(r.tokens[i].text, QString::fromUtf16(first[i].text)) << i;
    }
    // The no-break space is a blank, the Arabic-Indic digits a number.
    EXPECT_EQ(r.tokens[r.tokens.size() - 2].kind, Token::Space);
    const ado::tsql::LexResult digits = ado::tsql::lex(texts[1]);
    // In "SELECT ١٢ + ..." the third token, after SELECT and a blank, is the digits.
    EXPECT_EQ(digits.tokens[2].kind, Token::Number);
    EXPECT_EQ(digits.tokens[2].text, QStringLiteral("١٢"));
    // An unterminated literal sets the error.
    EXPECT_FALSE(ado::tsql::lex(texts[4]).error.isEmpty());
}

// The places of a text's tokens, read without a text of their own (a statement's
// shape), are its tokens: the same kinds, starts and texts, and the same error.
TEST(Lexer, ThePlacesOfTheTokensAreTheTokens)
{
    // The same shapes as the other lexer tests, plus a long digit run inside a literal, and both
    // an unterminated literal and an unterminated comment.
    const QStringList texts = {
        QStringLiteral("SELECT TOP 1 * FROM v_mv_stock with(nolock)  WHERE TC_origen =' OC' AND IDCOMPROBANTE_ORIGEN='0001X'"),
        QStringLiteral("SELECT 'a''|b' -- c\n, N'\u00FF' || x /* y /* z */ */ FROM [T]]x] WHERE c = '") + QString(60, u'9')
            + QStringLiteral("' AND d = 1.5e3 AND e = 0x1F AND f = .5 AND g <> -2"),
        QStringLiteral("SELECT Ñandú, año FROM T WHERE x = '١٢' AND y =\u00A01 AND \"q\"\"r\" = @v"),
        QString(),
        QStringLiteral("SELECT 'sin cerrar"),
        QStringLiteral("/* sin cerrar"),
    };
    for (const QString &t : texts) {
        QStringList tokens, places;
        const ado::tsql::LexResult lexed = ado::tsql::lex(t);
        for (const ado::tsql::Token &k : lexed.tokens)
            tokens << QString::number(k.kind) + QLatin1Char(':') + QString::number(k.pos) + QLatin1Char(':') + k.text;
        // lexSpans returns each token's kind, start and size with no text of its own; the text is
        // taken from the input with mid, so a wrong size or start shows as a different text.
        const ado::tsql::TokenPlaces read = ado::tsql::lexSpans(t);
        for (const ado::tsql::TokenPlace &p : read.spans)
            places << QString::number(p.kind) + QLatin1Char(':') + QString::number(p.pos) + QLatin1Char(':')
                          + t.mid(p.pos, p.size);
        // The error is appended to both lists, so errors must match too, including when both are
        // empty.
        EXPECT_EQ(places << read.error, tokens << lexed.error) << t.toStdString();
    }
}

} // namespace
