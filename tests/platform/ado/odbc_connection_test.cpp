// A Connection on the ODBC path: the SQLite ODBC driver stands in for the server.
#include "platform/ado/ado.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class OdbcConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The schema exists beforehand, as on a server (the T-SQL adapter's DDL needs the
        // collation that can only be registered on the embedded engine).
        const QByteArray file = folder_.file("x.db").toUtf8();
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(file.constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE T_ITEMS (ID int PRIMARY KEY, NAME varchar(10))", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        cn_->Open(QStringLiteral("Driver=SQLite3;Database=%1;").arg(folder_.file("x.db")));
    }

    long count()
    {
        ado::RecordsetPtr rs = cn_->Execute(QStringLiteral("SELECT COUNT(*) AS N FROM T_ITEMS"));
        return rs->fields().Item(0).Value().toLong();
    }

    testsupport::TempFolder folder_;
    ado::ConnectionPtr cn_ = ado::Connection::create();
};

TEST_F(OdbcConnectionTest, ScriptRunsToItsEndAndReportsTheFailedStatement)
{
    EXPECT_EQ(cn_->State(), ado::adStateOpen);
    EXPECT_EQ(cn_->backendName(), QStringLiteral("SQLite"));
    EXPECT_THROW(cn_->Execute(QStringLiteral("INSERT INTO T_ITEMS VALUES (1, 'a');\n"
                                             "INSERT INTO T_ITEMS VALUES (1, 'dup');\n"
                                             "INSERT INTO T_ITEMS VALUES (2, 'b');")),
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

TEST_F(OdbcConnectionTest, LostLinkFailsWithTheNumbersTheReconnectionTests)
{
    cn_->simulateLostConnection();
    try {
        cn_->Execute(QStringLiteral("SELECT * FROM T_ITEMS"));
        FAIL() << "no error";
    } catch (const vb::VbError &e) {
        EXPECT_EQ(e.number(), -2147467259L);
    }
    ASSERT_FALSE(cn_->errors().isEmpty());
    EXPECT_EQ(cn_->errors()[0].NativeError, 11);

    cn_->Close();
    cn_->Open();
    EXPECT_EQ(count(), 0);
}

} // namespace
