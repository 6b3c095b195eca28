// A statement's own words on tokens: keywords, clauses at the statement's level,
// the SELECTs of a compound and its names. Literals, bracketed and quoted names,
// comments and sub-queries hold words that are not the statement's.
#include "platform/ado/tsql_text.h"
#include "platform/runtime/vberror.h"

#include <gtest/gtest.h>

#include <functional>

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
    EXPECT_EQ(withCondition(QStringLiteral("SELECT * FROM T"), QStringLiteral("D = 'a WHERE b'")),
              QStringLiteral("SELECT * FROM T WHERE (D = 'a WHERE b')"));
    EXPECT_EQ(withCondition(QStringLiteral("SELECT * FROM T"), QStringLiteral("A IN (SELECT A FROM B WHERE C = 1)")),
              QStringLiteral("SELECT * FROM T WHERE (A IN (SELECT A FROM B WHERE C = 1))"));
    EXPECT_EQ(withCondition(QStringLiteral("SELECT * FROM x"), QStringLiteral("JOIN y ON 1=1 where y.z = 2")),
              QStringLiteral("SELECT * FROM x JOIN y ON 1=1 WHERE (y.z = 2)"));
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

// A condition joined as a condition: each side in brackets, after the last word of the
// SELECT's own WHERE, before its closing clause, a comment that ends the statement and
// a final ";".
TEST(TsqlText, AConditionIsJoinedAsACondition)
{
    struct Case {
        const char *sql, *narrowed;
    };
    const Case cases[] = {
        {"SELECT A FROM T", "SELECT A FROM T WHERE (c = 1)"},
        {"SELECT A FROM T WHERE B = 0 OR B IS NULL", "SELECT A FROM T WHERE (B = 0 OR B IS NULL) AND (c = 1)"},
        {"SELECT A FROM T WHERE (B = 0) OR (B IS NULL) ORDER BY A",
         "SELECT A FROM T WHERE ((B = 0) OR (B IS NULL)) AND (c = 1) ORDER BY A"},
        {"SELECT A FROM T WHERE (B = 0 OR B IS NULL)", "SELECT A FROM T WHERE (B = 0 OR B IS NULL) AND (c = 1)"},
        {"SELECT * FROM T -- every row", "SELECT * FROM T WHERE (c = 1) -- every row"},
        {"SELECT * FROM T;", "SELECT * FROM T WHERE (c = 1);"},
        {"SELECT * FROM T WHERE B = 1 /* c */ ; ", "SELECT * FROM T WHERE (B = 1) AND (c = 1) /* c */ ; "},
        {"SELECT * FROM T WHERE B = 1 -- activos\r\nORDER BY A", "SELECT * FROM T WHERE (B = 1) AND (c = 1) -- activos\r\nORDER BY A"},
        {"SELECT A, COUNT(*) FROM T WHERE B = 1 GROUP BY A HAVING COUNT(*) > 1",
         "SELECT A, COUNT(*) FROM T WHERE (B = 1) AND (c = 1) GROUP BY A HAVING COUNT(*) > 1"},
        {"SELECT A FROM T WHERE A IN (SELECT A FROM U WHERE D = 1 OR D = 2) OR E = 'x ORDER BY'",
         "SELECT A FROM T WHERE (A IN (SELECT A FROM U WHERE D = 1 OR D = 2) OR E = 'x ORDER BY') AND (c = 1)"},
        {"SELECT A FROM T WHERE B = 1 UNION SELECT A FROM U ORDER BY A",
         "SELECT A FROM T WHERE (B = 1) AND (c = 1) UNION SELECT A FROM U WHERE (c = 1) ORDER BY A"},
        {"(SELECT A FROM T WHERE B = 1 OR B = 2) UNION ALL (SELECT A FROM U)",
         "(SELECT A FROM T WHERE (B = 1 OR B = 2) AND (c = 1)) UNION ALL (SELECT A FROM U WHERE (c = 1))"},
        {"UPDATE T SET A = 1 WHERE B = 1 OR B = 2", "UPDATE T SET A = 1 WHERE (B = 1 OR B = 2) AND (c = 1)"},
        {"SELECT [where] FROM [order by] with(nolock)", "SELECT [where] FROM [order by] with(nolock) WHERE (c = 1)"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(withCondition(QString::fromUtf8(k.sql), QStringLiteral("c = 1")).toStdString(), k.narrowed);

    // The condition's own OR, comment and final ";" stay inside its brackets.
    EXPECT_EQ(withCondition(QStringLiteral("SELECT A FROM T WHERE B = 1"), QStringLiteral(" D = 0 OR E = 1 -- activos")),
              QStringLiteral("SELECT A FROM T WHERE (B = 1) AND (D = 0 OR E = 1 -- activos\n)"));
    EXPECT_EQ(withCondition(QStringLiteral("SELECT A FROM T ORDER BY A"), QStringLiteral("D = 0;")),
              QStringLiteral("SELECT A FROM T WHERE (D = 0) ORDER BY A"));
    // A condition behind a join puts the join before the SELECT's WHERE.
    EXPECT_EQ(withCondition(QStringLiteral("SELECT T.A FROM T WHERE T.B = 1 ORDER BY T.A"),
                            QStringLiteral("LEFT JOIN P ON P.K = T.K WHERE P.L = 1 OR P.L = 2")),
              QStringLiteral("SELECT T.A FROM T LEFT JOIN P ON P.K = T.K WHERE (T.B = 1) AND (P.L = 1 OR P.L = 2) ORDER BY T.A"));
    // A join's trailing comment ends with its line: it never swallows the WHERE.
    EXPECT_EQ(withCondition(QStringLiteral("SELECT T.A FROM T WHERE T.B = 1"),
                            QStringLiteral("LEFT JOIN P ON P.K = T.K -- c\n WHERE P.L = 1")),
              QStringLiteral("SELECT T.A FROM T LEFT JOIN P ON P.K = T.K -- c\n WHERE (T.B = 1) AND (P.L = 1)"));
    EXPECT_EQ(withCondition(QStringLiteral("SELECT A FROM T"), QStringLiteral("   ")), QStringLiteral("SELECT A FROM T"));

    // Two conditions.
    EXPECT_EQ(bothConditions(QStringLiteral("A = 1 OR B = 2"), QStringLiteral("Dada_De_Baja = 0")),
              QStringLiteral("(A = 1 OR B = 2) AND (Dada_De_Baja = 0)"));
    EXPECT_EQ(bothConditions(QStringLiteral(" "), QStringLiteral("(A) OR (B)")), QStringLiteral("((A) OR (B))"));
    EXPECT_EQ(bothConditions(QStringLiteral("(A OR B)"), QString()), QStringLiteral("(A OR B)"));

    // FETCH after OFFSET ... ROW(S) is the SELECT's own (its first rows after the offset),
    // in a condition's sub-query as in a column's; a FETCH anywhere else begins a statement.
    for (const char *primeras : {"A IN (SELECT A FROM U ORDER BY A OFFSET 0 ROWS FETCH NEXT 1 ROWS ONLY)",
                                 "A IN (SELECT A FROM U ORDER BY A OFFSET (1 + 1) ROW FETCH FIRST 2 ROW ONLY)",
                                 "A = (SELECT B FROM U ORDER BY B DESC OFFSET 3 ROWS) OR fetch_count > 1"}) {
        EXPECT_EQ(withCondition(QStringLiteral("SELECT A FROM T"), QString::fromUtf8(primeras)),
                  QStringLiteral("SELECT A FROM T WHERE (") + QString::fromUtf8(primeras) + u')');
        EXPECT_EQ(notOneExpression(QStringLiteral("(SELECT TOP 1 B FROM U WHERE ") + QString::fromUtf8(primeras) + u')'),
                  QString());
    }
    EXPECT_EQ(notOneExpression(QStringLiteral("(SELECT B FROM U ORDER BY B OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY) AS x")),
              QString());
    for (const char *cursor : {"A = 1 FETCH NEXT FROM c", "A IN (SELECT A FROM U) FETCH NEXT 1 ROWS ONLY",
                               "A IN (SELECT A FROM U ORDER BY A OFFSET 1 ROWS) FETCH NEXT FROM c",
                               "A = 1 AND ROWS FETCH c"}) {
        try {
            withCondition(QStringLiteral("SELECT A FROM T"), QString::fromUtf8(cursor));
            ADD_FAILURE() << cursor;
        } catch (const vb::VbError &e) {
            EXPECT_TRUE(e.description().contains(QLatin1String("FETCH empieza otra sentencia"))) << cursor;
        }
    }

    // A condition that could close the brackets put round it, or end the statement, is refused.
    for (const char *hostil : {"A = 1) OR (1 = 1", "A = 'x", "A = 1 /* ", "A = 1; DELETE FROM T", "(A = 1",
                               "JOIN P ON (P.K = T.K WHERE P.L = 1", "JOIN P ON P.K = T.K) WHERE (1 = 1",
                               "JOIN P ON 1 = 1; DELETE FROM T WHERE 1 = 1"}) {
        try {
            withCondition(QStringLiteral("SELECT A FROM T"), QString::fromUtf8(hostil));
            ADD_FAILURE() << hostil;
        } catch (const vb::VbError &e) {
            EXPECT_EQ(e.number(), 5) << hostil;
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(hostil))) << hostil;
        }
    }

    // A clause at the end: before a comment that ends the statement and its ";".
    EXPECT_EQ(withClauseAtEnd(QStringLiteral("SELECT A FROM T -- todo"), QStringLiteral("order by Fecha")),
              QStringLiteral("SELECT A FROM T order by Fecha -- todo"));
    EXPECT_EQ(withClauseAtEnd(QStringLiteral("SELECT A FROM T WHERE B = ';';"), QStringLiteral("order by Fecha desc")),
              QStringLiteral("SELECT A FROM T WHERE B = ';' order by Fecha desc;"));
}

// What a statement reads, as a read that returns no row: the start check of a program
// runs it to learn whether the database has every table and column the statement names.
TEST(TsqlText, AStatementsReadingNamesWhatItReadsAndWrites)
{
    struct Case {
        const char *sql, *lectura;
    };
    const Case cases[] = {
        {"SELECT A FROM T WHERE B = 1 OR B = 2 ORDER BY A", "SELECT A FROM T WHERE (B = 1 OR B = 2) AND (1 = 0) ORDER BY A"},
        {"SELECT A FROM T; DELETE FROM T", "SELECT A FROM T WHERE (1 = 0)"},
        {"UPDATE SOLICITUDCPRADET SET ESTADO = 0, SCOT = 'a,b' WHERE NROSOLICITUD = '1'",
         "SELECT ESTADO, SCOT FROM SOLICITUDCPRADET WHERE (NROSOLICITUD = '1') AND (1 = 0)"},
        {" UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 1, F = CONVERT(datetime, '2024', 120) WHERE CODIGO = 'SCOT'",
         "SELECT X_ULTIMO_NRO, F FROM V_TA_CPTE WHERE (CODIGO = 'SCOT') AND (1 = 0)"},
        {"UPDATE C_MV_CPTE SET ANULADA = 1", "SELECT ANULADA FROM C_MV_CPTE WHERE (1 = 0)"},
        {"DELETE C_MV_CPTEINSUMOS WHERE TC = 'SCOT'", "SELECT 1 FROM C_MV_CPTEINSUMOS WHERE (TC = 'SCOT') AND (1 = 0)"},
        {"DELETE FROM V_MV_CPTEACCIONES", "SELECT 1 FROM V_MV_CPTEACCIONES WHERE (1 = 0)"},
        {"INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,CUENTA) VALUES ('SCOT', 'x', ')')",
         "SELECT TC,IDCOMPROBANTE,CUENTA FROM C_MV_CPTE WHERE 1 = 0"},
        {"EXEC sp1_getCfg 'X'", ""},
        {"SELECT 'x", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readingOf(QString::fromUtf8(c.sql)).toStdString(), c.lectura) << c.sql;
}

// A look-up's statement written in two parts, a head ending in its own WHERE and the
// comparison after it, is joined to a condition exactly as the whole statement is,
// and refused as it is: the same heads, comparisons and conditions, well formed and
// not, through both.
TEST(TsqlText, AConditionJoinedAfterAWhereIsJoinedAsToTheWholeStatement)
{
    const char *const cabezas[] = {
        "SELECT TOP 1 * FROM v_mv_stock with(nolock)  WHERE ",
        "SELECT TOP 1 * FROM [Tabla X] with(nolock)  WHERE ",
        "SELECT TOP 1 * FROM dbo.T with(nolock) where  ",
        "SELECT TOP 1 * FROM T WHERE",                              // no blank after the WHERE
        "SELECT TOP 1 * FROM T UNION SELECT TOP 1 * FROM U WHERE ",  // a compound
        "SELECT TOP 1 * FROM T WHERE A = 1 AND WHERE ",              // a WHERE before
        "SELECT TOP 1 * FROM (SELECT * FROM U WHERE K = 1) Q WHERE ",
        "SELECT TOP 1 * FROM T -- WHERE ",                           // the WHERE in a comment
        "SELECT TOP 1 * FROM [T WHERE ",                             // a name not closed
    };
    const char *const comparaciones[] = {
        "TC_origen ='OC' ",
        "LTRIM(RTRIM(Codigo)) ='100''1' ",
        "(A = 1 OR B = 2)",
        "Fecha = '10/03/2024' /* dia */ ",
        "",
        "  ",
        "A = 1 ORDER BY B",
        "A = 1 GROUP BY A",
        "A = 1 UNION SELECT 1",
        "A = 1; DELETE FROM T",
        "A = 'x",
        "A = (1",
        "A = 1)",
        "A = 1 WHERE B = 2",
    };
    const char *const condiciones[] = {
        " TC = 'IR' AND TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN ='000100000019A'",
        "A = 1 OR B = 2",
        "(A = 1)",
        "INNER JOIN P ON P.K = T.K WHERE P.L = 1",
        "LEFT JOIN P ON P.K = T.K WHERE",
        "A = 1 -- hasta el fin",
        "   ",
        "A = 1 UPDATE T SET B = 2",
        "A = 'x",
        "A = 1) OR (1 = 1",
        "((A = 1) OR (B = 2))",
        "(A = 1) OR (B = 2)",
        "  ( A = 1 )  ",
        "[UPDATE] = 1 AND \"Set\" = N'WHERE'",
        "Año = 1 AND ſet = 2",
        "A IN (SELECT A FROM B WHERE C = 1)",
        "a = 1 and b = 2 update t set c = 3",
        "A = @P AND B <> 0x1F AND C LIKE '%x%'",
        "A = 1 /* comentario */",
        "A = 1;",
        "(A = 1",
    };
    const auto leer = [](const std::function<QString()> &f) {
        try {
            return QStringLiteral("= ") + f();
        } catch (const vb::VbError &e) {
            return QStringLiteral("! %1 %2").arg(e.number()).arg(e.description());
        }
    };
    for (const char *cabeza : cabezas) {
        for (const char *comparacion : comparaciones) {
            for (const char *condicion : condiciones) {
                const QString h = QString::fromUtf8(cabeza), c = QString::fromUtf8(comparacion),
                              d = QString::fromUtf8(condicion);
                SCOPED_TRACE(std::string(cabeza) + " | " + comparacion + " | " + condicion);
                EXPECT_EQ(leer([&] { return withConditionAfterWhere(h, c, d); }).toStdString(),
                          leer([&] { return withCondition(h + c, d); }).toStdString());
            }
        }
    }
    // The look-up's own case: the comparison in brackets, the condition after it.
    EXPECT_EQ(withConditionAfterWhere(QString::fromUtf8(cabezas[0]), QString::fromUtf8(comparaciones[0]),
                                      QString::fromUtf8(condiciones[0])),
              QStringLiteral("SELECT TOP 1 * FROM v_mv_stock with(nolock)  WHERE (TC_origen ='OC') AND (TC = 'IR' AND "
                             "TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN ='000100000019A') "));
}
