// A statement's own words on tokens: keywords, clauses at the statement's level,
// the SELECTs of a compound and its names. Literals, bracketed and quoted names,
// comments and sub-queries hold words that are not the statement's.
#include "platform/ado/tsql_text.h"

#include <gtest/gtest.h>

using namespace ado::tsql;

TEST(TsqlText, ClausesAreTheStatementsOwn)
{
    struct Case {
        const char *sql;
        const char *where;    // the text from the statement's own WHERE on ("" when none)
        const char *from;     // nameAfterTopLevelWord(FROM)
        bool select;          // hasWord(SELECT)
    };
    const Case cases[] = {
        {"SELECT A FROM T WHERE B = 1", "WHERE B = 1", "T", true},
        {"SELECT FechaFrom, 'where' FROM dbo.V_X with(nolock)", "", "dbo.V_X", true},
        {"SELECT (SELECT MAX(F) FROM U WHERE U.K = T.K) AS M FROM [Tabla X] T WHERE 1=1", "WHERE 1=1", "[Tabla X]", true},
        {"SELECT \"from\", [where] /* FROM Z WHERE */ FROM @ADMIN_T -- WHERE", "", "@ADMIN_T", true},
        {"V_SELECTOS", "", "", false},
        {"SELECT 'SELECT' FROM (SELECT 1 AS A) Q", "", "", true},
        {"SELECT A FROM T WHERE D = 'x", "WHERE D = 'x", "T", true},   // an open literal ends the reading
    };
    for (const Case &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        const qsizetype at = topLevelWord(sql, "WHERE");
        EXPECT_EQ(at < 0 ? QString() : sql.mid(at), QString::fromUtf8(c.where)) << c.sql;
        EXPECT_EQ(nameAfterTopLevelWord(sql, "FROM"), QString::fromUtf8(c.from)) << c.sql;
        EXPECT_EQ(hasWord(sql, "SELECT"), c.select) << c.sql;
    }
    EXPECT_EQ(whereJoin(QStringLiteral("D = 'a WHERE b'")), QStringLiteral(" WHERE "));
    EXPECT_EQ(whereJoin(QStringLiteral("A IN (SELECT A FROM B WHERE C = 1)")), QStringLiteral(" WHERE "));
    EXPECT_EQ(whereJoin(QStringLiteral("x JOIN y ON 1=1 where y.z = 2")), QStringLiteral(" "));
    EXPECT_EQ(withoutTopLevelWord(QStringLiteral("WHERE A IN (SELECT A FROM B WHERE C = 'where') AND [Where] = 1"), "WHERE"),
              QStringLiteral(" A IN (SELECT A FROM B WHERE C = 'where') AND [Where] = 1"));
}

TEST(TsqlText, TheSelectsOfACompoundAndTheirClauses)
{
    const QString sql = QStringLiteral("SELECT A FROM T WHERE B = 'x UNION y' UNION ALL SELECT A FROM U GROUP BY A "
                                       "EXCEPT SELECT (SELECT 1 UNION SELECT 2) FROM V ORDER BY 1");
    const std::vector<SelectPart> parts = selectParts(sql);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(sql.mid(parts[0].start, parts[0].end - parts[0].start), QStringLiteral("SELECT A FROM T WHERE B = 'x UNION y' "));
    EXPECT_EQ(parts[0].where, 16);
    EXPECT_EQ(parts[0].closing, -1);
    EXPECT_EQ(sql.mid(parts[1].closing, 8), QStringLiteral("GROUP BY"));
    EXPECT_EQ(parts[1].where, -1);
    EXPECT_EQ(sql.mid(parts[2].closing), QStringLiteral("ORDER BY 1"));
    EXPECT_EQ(parts[2].end, sql.size());
    EXPECT_EQ(selectParts(QStringLiteral("SELECT A FROM T -- UNION SELECT 1")).size(), 1u);
}

TEST(TsqlText, NamesAreMappedInsideTheirQuotesAndLiteralsNever)
{
    const NameMap upper = [](const QString &n) -> std::optional<QString> {
        if (n.startsWith(QLatin1String("t"), Qt::CaseSensitive))
            return n.toUpper() + QStringLiteral("]\"");
        return std::nullopt;
    };
    EXPECT_EQ(mapNames(QStringLiteral("SELECT t1.a, 't1' FROM t1 JOIN [t 2] ON \"t3\" = @t4 -- t5\r\n/* t6 */"), upper),
              QStringLiteral("SELECT T1]\".a, 't1' FROM T1]\" JOIN [T 2]]\"] ON \"T3]\"\"\" = @t4 -- t5\r\n/* t6 */"));
    EXPECT_TRUE(anyName(QStringLiteral("SELECT * FROM [@ADMIN_X]"), [](const QString &n) { return n == QLatin1String("@ADMIN_X"); }));
    EXPECT_FALSE(anyName(QStringLiteral("SELECT '@ADMIN_X' -- @ADMIN_X"), [](const QString &n) { return n.startsWith(QLatin1Char('@')); }));
}
