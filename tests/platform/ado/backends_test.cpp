// One body per behaviour, run on the embedded engine and on the ODBC path (the
// SQLite ODBC driver stands in for the server; it loads the SQL Server functions
// and the SQLSRV collation as an extension, so the same T-SQL gives the same
// results on both).
#include "ado_fixture.h"

namespace {

using adotest::Motor;

class ConexionTest : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        cn_ = ado::Connection::create();
        cn_->Open(adotest::newDatabase(folder_.file(QStringLiteral("x.db")), GetParam()));
        cn_->Execute(QStringLiteral("CREATE TABLE T_ITEMS (ID int PRIMARY KEY, NAME varchar(10), NOTE varchar(20) NULL)"));
    }

    long count()
    {
        ado::RecordsetPtr rs = cn_->Execute(QStringLiteral("SELECT COUNT(*) AS N FROM T_ITEMS"));
        return rs->fields().Item(0).Value().toLong();
    }

    testsupport::LostLinkBackends lostLinks_;
    testsupport::TempFolder folder_;
    ado::ConnectionPtr cn_;
};

// Every kind of connection to a database file: the embedded engine, and the SQLite ODBC
// driver with the program's extension and without it.
class TodaConexionTest : public ConexionTest {};

// An engine that keeps its statements prepared: the connection then runs texts of one
// shape as one statement with their literals bound.
class MotorQueGuardaSentencias : public testsupport::LostLinkBackend {
public:
    using LostLinkBackend::LostLinkBackend;
    bool keepsPreparedStatements() const override { return true; }
};

class MotoresQueGuardanSentencias {
public:
    MotoresQueGuardanSentencias() : previa_(ado::detail::backendFactory())
    {
        ado::detail::setBackendFactory([](const ado::BackendTarget &target) -> std::unique_ptr<ado::detail::Backend> {
            return std::make_unique<MotorQueGuardaSentencias>(ado::detail::makeBackend(target));
        });
    }
    ~MotoresQueGuardanSentencias() { ado::detail::setBackendFactory(previa_); }

private:
    ado::detail::BackendFactory previa_;
};

} // namespace

TEST_P(ConexionTest, ScriptRunsToItsEndAndReportsTheFailedStatement)
{
    EXPECT_EQ(cn_->State(), ado::adStateOpen);
    EXPECT_EQ(cn_->backendName(), QStringLiteral("SQLite"));
    EXPECT_TRUE(cn_->errors().isEmpty());
    EXPECT_THROW(cn_->Execute(QStringLiteral("INSERT INTO T_ITEMS VALUES (1, 'a', NULL);\n"
                                             "INSERT INTO T_ITEMS VALUES (1, 'dup', NULL);\n"
                                             "INSERT INTO T_ITEMS VALUES (2, 'b', NULL);")),
                 vb::VbError);
    ASSERT_FALSE(cn_->errors().isEmpty());
    EXPECT_EQ(cn_->errors()[0].NativeError, long(ado::nativeDuplicateKey));
    EXPECT_EQ(cn_->errors()[0].Number, long(ado::adErrIntegrityViolation));
    EXPECT_EQ(count(), 2);

    long affected = -5;
    cn_->Execute(QStringLiteral("UPDATE T_ITEMS SET NAME = 'z' WHERE ID >= 1"), &affected);
    EXPECT_EQ(affected, 2);
    ado::RecordsetPtr rs = cn_->Execute(QStringLiteral("SELECT NAME FROM T_ITEMS ORDER BY ID"));
    EXPECT_EQ(rs->fields().Item(QStringLiteral("name")).Value().toString(), QStringLiteral("z"));
    EXPECT_EQ(rs->fields().Item(0).DefinedSize(), 10);
}

// A batch is compiled whole before any of it runs: a statement that does not
// parse (the end of a text cut short by a typed quote, say) runs nothing.
TEST_P(ConexionTest, ABatchWithAStatementThatDoesNotParseRunsNothing)
{
    cn_->Execute(QStringLiteral("INSERT INTO T_ITEMS VALUES (1, 'a', NULL)"));
    struct Case {
        const char *batch, *named;   // the batch, and the statement its error names
    };
    const Case cases[] = {
        {"SELECT * FROM T_ITEMS WHERE NAME LIKE ' AND NAME LIKE 'x; DELETE FROM T_ITEMS --%' order by%' ORDER BY NAME",
         "LIKE ' AND NAME LIKE 'x"},
        {"INSERT INTO T_ITEMS VALUES (2, 'b', NULL);\nSELEC NAME FROM T_ITEMS;\nDELETE FROM T_ITEMS", "SELEC NAME"},
        {"DELETE FROM T_ITEMS\nIF EXISTS (SELECT * FROM T_ITEMS WHERE) DELETE FROM T_ITEMS", "T_ITEMS WHERE)"},
    };
    for (const Case &c : cases) {
        EXPECT_THROW(cn_->Execute(QString::fromLatin1(c.batch)), vb::VbError) << c.batch;
        ASSERT_EQ(cn_->errors().Count(), 1) << c.batch;
        EXPECT_TRUE(cn_->errors()[0].Description.contains(QLatin1String(c.named)))
            << cn_->errors()[0].Description.toStdString();
        EXPECT_EQ(count(), 1) << c.batch;
    }
    // A table the batch makes itself is no compile error.
    cn_->Execute(QStringLiteral("CREATE TABLE T_NEW (ID int);\nINSERT INTO T_NEW VALUES (1);\nDELETE FROM T_ITEMS"));
    EXPECT_EQ(count(), 0);
}

TEST_P(ConexionTest, LostLinkFailsWithTheNumbersTheReconnectionTests)
{
    cn_->BeginTrans();
    cn_->Execute(QStringLiteral("INSERT INTO T_ITEMS VALUES (1, 'a', NULL)"));
    testsupport::cutLink(*cn_);
    EXPECT_EQ(cn_->State(), ado::adStateOpen);   // as ADO: the connection still says it is open
    try {
        cn_->Execute(QStringLiteral("SELECT * FROM T_ITEMS"));
        FAIL() << "no error";
    } catch (const vb::VbError &e) {
        EXPECT_EQ(e.number(), -2147467259L);
    }
    ASSERT_FALSE(cn_->errors().isEmpty());
    EXPECT_EQ(cn_->errors()[0].NativeError, 11);
    EXPECT_EQ(cn_->errors()[0].SQLState, QStringLiteral("08S01"));

    cn_->Close();
    cn_->Open();
    EXPECT_EQ(count(), 0);   // what the lost link had not committed is gone
}

// The engine ends its reading of a text at a NUL: outside a literal one is refused
// before anything runs (it never hangs the engine nor cuts the statement short);
// inside a literal it is part of the value.
TEST_P(ConexionTest, ANulOutsideALiteralIsRefusedAndInsideOneIsAValue)
{
    cn_->Execute(QStringLiteral("INSERT INTO T_ITEMS VALUES (1, 'a', NULL), (2, 'b', NULL)"));
    const QChar nul(0);
    const QString sentencias[] = {
        QStringLiteral("SELECT ID FROM T_ITEMS") + nul,
        QStringLiteral("DELETE FROM T_ITEMS") + nul + QStringLiteral(" WHERE ID = 1"),
        QStringLiteral("UPDATE T_ITEMS SET NAME = 'z'") + nul + QStringLiteral(" WHERE ID = 1"),
        QStringLiteral("DELETE FROM T_ITEMS WHERE ID = 1;") + nul + QStringLiteral("DELETE FROM T_ITEMS"),
        QStringLiteral("SELECT [A") + nul + QStringLiteral("B] FROM T_ITEMS"),
    };
    for (const QString &sql : sentencias) {
        SCOPED_TRACE(QString(sql).replace(nul, QStringLiteral("<NUL>")).toStdString());
        EXPECT_THROW(cn_->Execute(sql), vb::VbError);
        EXPECT_FALSE(cn_->errors().isEmpty());
        EXPECT_EQ(count(), 2);
        ado::RecordsetPtr rs = cn_->Execute(QStringLiteral("SELECT NAME FROM T_ITEMS WHERE ID = 1"));
        EXPECT_EQ(rs->fields().Item(0).Value().toString(), QStringLiteral("a"));
    }
    // In a literal, and in a comment (which reaches the engine as a blank).
    const QString valor = QStringLiteral("x") + nul + QStringLiteral("y");
    cn_->Execute(QStringLiteral("UPDATE T_ITEMS SET NOTE = '") + valor + QStringLiteral("' /* a") + nul
                 + QStringLiteral(" */ WHERE ID = 1"));
    ado::RecordsetPtr rs = cn_->Execute(QStringLiteral("SELECT NOTE FROM T_ITEMS WHERE NOTE = '") + valor + u'\'');
    ASSERT_FALSE(rs->EOF());
    // The SQLite ODBC driver hands a text back up to its first NUL; the stored value is
    // whole all the same (it is told from 'x').
    if (GetParam() == Motor::Embebido)
        EXPECT_EQ(rs->fields().Item(0).Value().toString(), valor);
    EXPECT_TRUE(cn_->Execute(QStringLiteral("SELECT NOTE FROM T_ITEMS WHERE NOTE = 'x'"))->EOF());
    EXPECT_EQ(count(), 2);

    // In a select list, beside a literal of the WHERE (a statement run again with other
    // values keeps the list's literal in its text): through a statement, a recordset that
    // reads and one that may write.
    const QString lista = QStringLiteral("SELECT '") + valor + QStringLiteral("' AS V, ID FROM T_ITEMS WHERE ID = 1");
    for (int via = 0; via < 3; ++via) {
        SCOPED_TRACE(via);
        ado::RecordsetPtr r;
        try {
            if (via == 0) {
                r = cn_->Execute(lista);
            } else {
                r = ado::Recordset::create();
                r->Open(lista, cn_, via == 1 ? ado::adOpenForwardOnly : ado::adOpenKeyset,
                        via == 1 ? ado::adLockReadOnly : ado::adLockOptimistic);
            }
        } catch (const vb::VbError &e) {
            ADD_FAILURE() << e.description().toStdString();
            continue;
        }
        ASSERT_FALSE(r->EOF());
        const QString leido = r->fields().Item(0).Value().toString();
        // The driver's reading ends at the NUL.
        EXPECT_EQ(leido, GetParam() == Motor::Embebido ? valor : QStringLiteral("x"));
        EXPECT_EQ(r->fields().Item(1).Value().toLong(), 1);
    }
}

// OFFSET ... ROWS [FETCH FIRST|NEXT ... ROWS ONLY] reads the rows SQL Server reads: in a
// statement and in a sub-query, with and without the FETCH, ROW or ROWS, FIRST or NEXT, a
// count that is an expression, and a statement run again with other counts.
TEST_P(ConexionTest, OffsetAndFetchReadTheRowsTheServerReads)
{
    cn_->Execute(QStringLiteral("INSERT INTO T_ITEMS VALUES (1, 'a', NULL), (2, 'b', NULL), (3, 'c', NULL), (4, 'd', NULL), "
                                "(5, 'e', NULL)"));
    struct Caso {
        const char *sql, *ids;
    };
    const Caso casos[] = {
        {"SELECT ID FROM T_ITEMS ORDER BY ID OFFSET 1 ROWS FETCH NEXT 2 ROWS ONLY", "2 3"},
        {"SELECT ID FROM T_ITEMS ORDER BY ID OFFSET 2 ROWS FETCH NEXT 2 ROWS ONLY", "3 4"},
        {"SELECT ID FROM T_ITEMS ORDER BY ID DESC OFFSET 3 ROWS", "2 1"},
        {"SELECT ID FROM T_ITEMS ORDER BY ID OFFSET 0 ROW FETCH FIRST 1 ROW ONLY", "1"},
        {"SELECT ID FROM T_ITEMS ORDER BY ID OFFSET (1 + 1) ROWS FETCH NEXT (4 - 3) ROWS ONLY", "3"},
        {"SELECT ID FROM T_ITEMS WHERE ID IN (SELECT ID FROM T_ITEMS ORDER BY NAME DESC OFFSET 0 ROWS "
         "FETCH NEXT 2 ROWS ONLY) ORDER BY ID", "4 5"},
        {"SELECT ID FROM T_ITEMS WHERE ID > 1 ORDER BY ID OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY", "3"},
        {"SELECT ID FROM T_ITEMS WHERE ID > 2 ORDER BY ID OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY", "4"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        QStringList ids;
        try {
            for (ado::RecordsetPtr rs = cn_->Execute(QString::fromLatin1(c.sql)); !rs->EOF(); rs->MoveNext())
                ids << rs->fields().Item(0).Value().toString();
        } catch (const vb::VbError &e) {
            ADD_FAILURE() << e.description().toStdString();
        }
        EXPECT_EQ(ids.join(u' '), QLatin1String(c.ids));
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, ConexionTest, ::testing::Values(Motor::Embebido, Motor::Odbc), adotest::motorName);

// SQL Server reads [x] and "x" as names: one that names no column fails ("Invalid
// column name") and nothing runs, on every connection, whatever the engine's own
// settings (the driver without the program's extension reads "x" that names nothing as
// the text 'x'). The engine must never take it for a text, which would make "WHERE
// [NoSuchColumn] <> 'X'" hold for every row.
TEST_P(TodaConexionTest, ANameThatNamesNoColumnFailsAndChangesNothing)
{
    cn_->Execute(QStringLiteral("INSERT INTO T_ITEMS VALUES (1, 'a', NULL), (2, 'b', 'n')"));
    const char *const sentencias[] = {
        "DELETE FROM T_ITEMS WHERE [IdArticulo] <> 'X'",
        "DELETE FROM T_ITEMS WHERE \"IdArticulo\" <> 'X'",
        "DELETE FROM T_ITEMS WHERE IdArticulo <> 'X'",
        "DELETE T_ITEMS WHERE [IdArticulo] IS NOT NULL",
        "UPDATE T_ITEMS SET NAME = 'z' WHERE [IdArticulo] <> 'X'",
        "UPDATE T_ITEMS SET NAME = [nocol]",
        "UPDATE T_ITEMS SET NAME = \"nocol\"",
        "SELECT [nocol] FROM T_ITEMS",
        "SELECT \"nocol\" FROM T_ITEMS",
        "SELECT ID FROM T_ITEMS WHERE [nocol] = 'nocol'",
        "INSERT INTO T_ITEMS (ID, NAME) SELECT 9, [nocol] FROM T_ITEMS",
    };
    for (const char *sql : sentencias) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(cn_->Execute(QString::fromLatin1(sql)), vb::VbError);
        const QString error = cn_->errors().isEmpty() ? QString() : cn_->errors()[0].Description;
        EXPECT_TRUE(error.contains(QLatin1String("nocol"), Qt::CaseInsensitive)
                    || error.contains(QLatin1String("IdArticulo"), Qt::CaseInsensitive))
            << error.toStdString();
        ado::RecordsetPtr rs = cn_->Execute(QStringLiteral("SELECT ID, NAME FROM T_ITEMS ORDER BY ID"));
        QStringList filas;
        for (; !rs->EOF(); rs->MoveNext())
            filas << rs->fields().Item(0).Value().toString() + u'=' + rs->fields().Item(1).Value().toString();
        EXPECT_EQ(filas.join(u' '), QStringLiteral("1=a 2=b"));
    }
    // A name that names a column reads it, in any quotes.
    ado::RecordsetPtr rs = cn_->Execute(QStringLiteral("SELECT [NAME], \"NOTE\" FROM T_ITEMS WHERE \"ID\" = 2"));
    EXPECT_EQ(rs->fields().Item(0).Value().toString(), QStringLiteral("b"));
    EXPECT_EQ(rs->fields().Item(1).Value().toString(), QStringLiteral("n"));
}

// A bracketed or quoted name is the name it holds on every connection, whatever
// characters it holds (a blank, a backquote, a doubled bracket or quote): created, written,
// read, updated through a recordset and dropped by it.
TEST_P(TodaConexionTest, ANameInBracketsOrQuotesIsTheNameItHolds)
{
    cn_->Execute(QStringLiteral("CREATE TABLE [Tabla X] ([a`b] int PRIMARY KEY, [c]]d] varchar(5), [\"e\"] int, \"f\"\"g\" int)"));
    cn_->Execute(QStringLiteral("INSERT INTO [Tabla X] ([a`b], [c]]d], [\"e\"], \"f\"\"g\") VALUES (1, 'uno', 2, 3)"));
    ado::RecordsetPtr rs = cn_->Execute(
        QStringLiteral("SELECT [c]]d], \"\"\"e\"\"\", [f\"g] AS [x`y] FROM \"Tabla X\" WHERE [a`b] = 1 AND [\"e\"] = 2"));
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(rs->fields().Item(0).Name(), QStringLiteral("c]d"));
    EXPECT_EQ(rs->fields().Item(0).Value().toString(), QStringLiteral("uno"));
    EXPECT_EQ(rs->fields().Item(1).Value().toLong(), 2);
    EXPECT_EQ(rs->fields().Item(2).Name(), QStringLiteral("x`y"));
    EXPECT_EQ(rs->fields().Item(2).Value().toLong(), 3);

    ado::RecordsetPtr editable = ado::Recordset::create();
    editable->Open(QStringLiteral("SELECT * FROM [Tabla X]"), cn_, ado::adOpenKeyset, ado::adLockOptimistic);
    ASSERT_FALSE(editable->EOF());
    editable->fields().Item(QStringLiteral("c]d")).setValue(vb::Variant(QStringLiteral("dos")));
    editable->Update();
    editable->AddNew();
    editable->fields().Item(QStringLiteral("a`b")).setValue(vb::Variant(5));
    editable->fields().Item(QStringLiteral("\"e\"")).setValue(vb::Variant(6));
    editable->Update();
    rs = cn_->Execute(QStringLiteral("SELECT [c]]d] FROM [Tabla X] WHERE [a`b] = 1"));
    EXPECT_EQ(rs->fields().Item(0).Value().toString(), QStringLiteral("dos"));
    rs = cn_->Execute(QStringLiteral("SELECT [\"e\"] FROM [Tabla X] WHERE [a`b] = 5"));
    EXPECT_EQ(rs->fields().Item(0).Value().toLong(), 6);
    editable->Delete();
    rs = cn_->Execute(QStringLiteral("SELECT COUNT(*) FROM [Tabla X]"));
    EXPECT_EQ(rs->fields().Item(0).Value().toLong(), 1);
    cn_->Execute(QStringLiteral("DROP TABLE [Tabla X]"));
}

// A name holding what a statement scanner on the way could take for the end of a
// statement, a parameter, a literal or a name's end (";", "?", "'", a double quote, a
// backquote, blanks) is one name on every connection, in every statement after it, in
// the table's and in the column's place, and in a recordset's writes.
TEST_P(TodaConexionTest, ANameHoldingWhatEndsAStatementIsOneName)
{
    for (const char *raro : {"a;b", "c?d", "e'f", "g\"h", "i j ", "k`l", "m;'?\"n"}) {
        const QString n = QString::fromLatin1(raro);
        SCOPED_TRACE(raro);
        const QString tabla = QStringLiteral("[T ") + n + u']';
        const QString clave = u'[' + n + u']';
        const QString valor = QStringLiteral("[v ") + n + u']';
        cn_->Execute(QStringLiteral("CREATE TABLE %1 (%2 int PRIMARY KEY, %3 varchar(5))").arg(tabla, clave, valor));
        cn_->Execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, 'uno')").arg(tabla, clave, valor));
        cn_->Execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (2, 'dos')").arg(tabla, clave, valor));
        cn_->Execute(QStringLiteral("UPDATE %1 SET %3 = 'UNO' WHERE %2 = 1").arg(tabla, clave, valor));
        ado::RecordsetPtr rs = cn_->Execute(QStringLiteral("SELECT %3 FROM %1 WHERE %2 = 1").arg(tabla, clave, valor));
        ASSERT_FALSE(rs->EOF());
        EXPECT_EQ(rs->fields().Item(0).Name(), QStringLiteral("v ") + n);
        EXPECT_EQ(rs->fields().Item(0).Value().toString(), QStringLiteral("UNO"));

        ado::RecordsetPtr editable = ado::Recordset::create();
        editable->Open(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(tabla, clave), cn_, ado::adOpenKeyset,
                       ado::adLockOptimistic);
        ASSERT_FALSE(editable->EOF());
        editable->fields().Item(QStringLiteral("v ") + n).setValue(vb::Variant(QStringLiteral("once")));
        editable->Update();
        editable->MoveNext();
        editable->Delete();
        editable->AddNew();
        editable->fields().Item(n).setValue(vb::Variant(3));
        editable->fields().Item(QStringLiteral("v ") + n).setValue(vb::Variant(QStringLiteral("tres")));
        editable->Update();

        rs = cn_->Execute(QStringLiteral("SELECT %2, %3 FROM %1 ORDER BY %2").arg(tabla, clave, valor));
        QStringList filas;
        for (; !rs->EOF(); rs->MoveNext())
            filas << rs->fields().Item(0).Value().toString() + u'=' + rs->fields().Item(1).Value().toString();
        EXPECT_EQ(filas.join(u' '), QStringLiteral("1=once 3=tres"));
        cn_->Execute(QStringLiteral("DROP TABLE %1").arg(tabla));
    }
}

// A write whose rows depend on comparisons of texts changes the rows SQL Server's
// comparisons choose (letter case and trailing blanks ignored, LIKE's brackets a set).
// Where the driver runs without the program's extension, and so without those
// comparisons, such a write is refused before any of its text runs, naming the
// statement, and the rows stay as they were; writes that compare no texts, and reads,
// still run there.
TEST_P(TodaConexionTest, AWriteByComparisonsOfTextsIsMadeAsTheServerMakesItOrRefused)
{
    const bool sinIntercalacion = GetParam() == Motor::OdbcSinExtension;
    cn_->Execute(QStringLiteral("CREATE TABLE T_TEXTOS (ID int PRIMARY KEY, C varchar(10))"));
    const QString filas = QStringLiteral("1=ABC 2=abc 3=abc  4=Abd 5=b 6=1x");
    auto guardadas = [&] {
        ado::RecordsetPtr rs = cn_->Execute(QStringLiteral("SELECT ID, C FROM T_TEXTOS ORDER BY ID"));
        QStringList out;
        for (; !rs->EOF(); rs->MoveNext())
            out << rs->fields().Item(0).Value().toString() + u'=' + rs->fields().Item(1).Value().toString();
        return out.join(u' ');
    };
    const struct {
        const char *sql;
        long afectadas;   // as SQL Server changes them
    } casos[] = {
        {"DELETE FROM T_TEXTOS WHERE C <> 'ABC'", 3},
        {"DELETE FROM T_TEXTOS WHERE C = 'abc'", 3},
        {"DELETE FROM T_TEXTOS WHERE C NOT LIKE '[a]%'", 2},
        {"UPDATE T_TEXTOS SET C = 'z' WHERE ID IN (SELECT ID FROM T_TEXTOS WHERE C > 'AB')", 5},
        {"INSERT INTO T_TEXTOS (ID, C) SELECT ID + 10, C FROM T_TEXTOS WHERE C = 'ABC '", 3},
        {"INSERT INTO T_TEXTOS VALUES (20, 'x')\nDELETE FROM T_TEXTOS WHERE C = 'abc'", 4},
        {"IF EXISTS (SELECT 1 FROM T_TEXTOS WHERE C = 'b ') DELETE FROM T_TEXTOS WHERE ID = 1", 1},
    };
    auto reponer = [&] {
        cn_->Execute(QStringLiteral("DELETE FROM T_TEXTOS"));
        cn_->Execute(QStringLiteral("INSERT INTO T_TEXTOS VALUES (1, 'ABC'), (2, 'abc'), (3, 'abc '), (4, 'Abd'), "
                                    "(5, 'b'), (6, '1x')"));
    };
    auto cadaCaso = [&] {
        for (const auto &caso : casos) {
            SCOPED_TRACE(caso.sql);
            reponer();
            long afectadas = -1;
            if (!sinIntercalacion) {
                cn_->Execute(QString::fromLatin1(caso.sql), &afectadas);
                EXPECT_EQ(afectadas, caso.afectadas);
                continue;
            }
            EXPECT_THROW(cn_->Execute(QString::fromLatin1(caso.sql), &afectadas), vb::VbError);
            ASSERT_FALSE(cn_->errors().isEmpty());
            const QString error = cn_->errors()[0].Description;
            EXPECT_TRUE(error.contains(QLatin1String("SQLSRV")) && error.contains(QLatin1String("T_TEXTOS")))
                << error.toStdString();
            EXPECT_EQ(guardadas(), filas);
        }
    };
    cadaCaso();
    {
        // The same where the engine keeps statements prepared, run as the kept statement
        // of their shape.
        SCOPED_TRACE("statements kept prepared");
        const MotoresQueGuardanSentencias guardan;
        const QString cadena = cn_->ConnectionString();
        cn_->Close();
        cn_->Open(cadena);
        cadaCaso();
    }
    // The same through a command whose text's value is bound.
    reponer();
    ado::Command cmd;
    cmd.ActiveConnection = cn_;
    cmd.CommandText = QStringLiteral("DELETE FROM T_TEXTOS WHERE C = @C");
    cmd.Parameters.push_back(
        ado::Command::CreateParameter(QStringLiteral("@C"), ado::adChar, ado::adParamInput, 10, QStringLiteral("abc")));
    if (sinIntercalacion) {
        EXPECT_THROW(cmd.Execute(), vb::VbError);
        EXPECT_EQ(guardadas(), filas);
    } else {
        long borradas = -1;
        cmd.Execute(&borradas);
        EXPECT_EQ(borradas, 3);
    }

    // Writes that compare no texts, and reads, run on every connection.
    long afectadas = -1;
    cn_->Execute(QStringLiteral("UPDATE T_TEXTOS SET C = 'q' WHERE ID = 5"), &afectadas);
    EXPECT_EQ(afectadas, 1);
    EXPECT_NO_THROW(cn_->Execute(QStringLiteral("SELECT COUNT(*) FROM T_TEXTOS WHERE C = 'abc'")));
}

INSTANTIATE_TEST_SUITE_P(Conexiones, TodaConexionTest,
                         ::testing::Values(Motor::Embebido, Motor::Odbc, Motor::OdbcSinExtension), adotest::motorName);

