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

INSTANTIATE_TEST_SUITE_P(Motores, ConexionTest, ::testing::Values(Motor::Embebido, Motor::Odbc), adotest::motorName);
