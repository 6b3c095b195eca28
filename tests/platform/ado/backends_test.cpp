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

// SQL Server reads [x] and "x" as names: one that names no column fails ("Invalid
// column name") and nothing runs. The engine must never take it for the text 'x',
// which would make "WHERE [NoSuchColumn] <> 'X'" hold for every row.
TEST_P(ConexionTest, ANameThatNamesNoColumnFailsAndChangesNothing)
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
}

INSTANTIATE_TEST_SUITE_P(Motores, ConexionTest, ::testing::Values(Motor::Embebido, Motor::Odbc), adotest::motorName);
