// The unixODBC back end against a real SQLite file through the SQLite3 ODBC driver
// (no SQL Server is reachable here: the FreeTDS path is covered by the connection
// string tests only).
#include "platform/ado/backend.h"
#include "platform/runtime/regional.h"
#include "support/lost_link_backend.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace ado;
using namespace ado::detail;

class OdbcBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The empty file has to exist before the open, because opening a missing file is refused
        // rather than creating it.
        testsupport::writeBytes(folder_.file("x.db"), QByteArray());   // the driver is not let create it
        // A "Driver=" string is classified as an ODBC target. When it is not, the ASSERT below
        // prints the translator's error text.
        target_ = translateConnectionString(QStringLiteral("Driver=SQLite3;Database=%1;").arg(folder_.file("x.db")));
        ASSERT_EQ(target_.kind, BackendTarget::Odbc) << target_.error.toStdString();
        // A failed open stops SetUp, and gtest then skips the test body, so no test runs on a
        // closed backend.
        ASSERT_TRUE(db_->open(target_, 5, errs_)) << describe();
        exec("CREATE TABLE T_ITEMS (ID integer PRIMARY KEY, CODE varchar(4), NAME nvarchar(20), "
             "PRICE decimal(10,2), BORN datetime, FLAG bit, RATIO float, NOTES text)");
    }

    // Joins every collected Error as "[SQLState/native] description", one per line, for use as a
    // failure message. It gives an empty string when errs_ is empty.
    std::string describe() const
    {
        std::string s;
        for (const Error &e : errs_)
            s += "[" + e.SQLState.toStdString() + "/" + std::to_string(e.NativeError) + "] " + e.Description.toStdString() + "\n";
        return s;
    }

    // Clears errs_ first so that describe shows only this statement's diagnostics. A failure is a
    // non-fatal EXPECT, so the caller still gets a (possibly empty) result and the test goes on.
    StatementResult exec(const QString &sql)
    {
        StatementResult r;
        errs_.clear();
        EXPECT_TRUE(db_->run(sql, r, errs_)) << sql.toStdString() << "\n" << describe();
        return r;
    }

    // Returns -1 instead of asserting when the query does not yield exactly one row, so a broken
    // count shows up as a mismatch with the expected number.
    long count()
    {
        StatementResult r = exec(QStringLiteral("SELECT COUNT(*) FROM T_ITEMS"));
        return r.table.rowCount() == 1 ? r.table.cell(0, 0).toLong() : -1;
    }

    // Members are destroyed in reverse order, so db_ goes before folder_ and target_.
    testsupport::TempFolder folder_;
    BackendTarget target_;
    // The backend is created with the fixture, before SetUp opens it.
    std::unique_ptr<Backend> db_ = makeOdbcBackend();
    std::vector<Error> errs_;
};

// After close, both isOpen and dbmsName fall back to their closed values: false and an empty
// string.
TEST_F(OdbcBackendTest, OpensAndNamesTheEngine)
{
    EXPECT_TRUE(db_->isOpen());
    EXPECT_EQ(db_->dbmsName(), QStringLiteral("SQLite"));
    EXPECT_TRUE(db_->needsTsqlAdapter());
    db_->close();
    EXPECT_FALSE(db_->isOpen());
    EXPECT_EQ(db_->dbmsName(), QString());
}

// This test has no fixture, so each case gets a fresh backend and error list. The third case has
// an empty text, and contains(QString()) is true for any string, so that case checks only the
// general rules on the first error.
TEST(OdbcBackendOpen, FailuresFillTheErrorList)
{
    struct Case { const char *name; QString odbc; QString text; };
    const std::vector<Case> cases = {
        {"driver not installed", QStringLiteral("Driver={No Such Driver};Database=x;"), QStringLiteral("No Such Driver")},
        {"data source not defined", QStringLiteral("DSN=NoSuchSource;"), QStringLiteral("not found")},
        {"file in a missing folder", QStringLiteral("Driver=SQLite3;Database=/nonexistent/dir/x.db;"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BackendTarget t;
        t.kind = BackendTarget::Odbc;
        t.odbcString = c.odbc;
        auto db = makeOdbcBackend();
        std::vector<Error> errs;
        EXPECT_FALSE(db->open(t, 2, errs));
        EXPECT_FALSE(db->isOpen());
        ASSERT_FALSE(errs.empty());
        EXPECT_NE(errs[0].Number, 0);
        EXPECT_FALSE(errs[0].Description.isEmpty());
        EXPECT_FALSE(errs[0].Description.startsWith(u'['));   // component prefixes removed
        EXPECT_TRUE(errs[0].Description.contains(c.text)) << errs[0].Description.toStdString();
    }
}

TEST_F(OdbcBackendTest, ReadsValuesAndColumnDescriptions)
{
    // A 10000-character value checks that a long text comes back whole, not cut to a buffer.
    const QString longText(10000, u'x');
    exec("INSERT INTO T_ITEMS VALUES (1, 'AB', 'Ñandú €', 12.5, '2024-12-31 09:05:07', 1, 0.25, '" + longText + "')");
    // The second row sets only ID, so every other column of that row must read as Null; the loop
    // at the end checks this.
    exec("INSERT INTO T_ITEMS (ID) VALUES (2)");
    StatementResult r = exec(QStringLiteral("SELECT ID, CODE, NAME, PRICE, BORN, FLAG, RATIO, NOTES AS N FROM T_ITEMS ORDER BY ID"));
    ASSERT_TRUE(r.hasRows);
    // A row-returning statement reports -1 affected rows, not the row count.
    EXPECT_EQ(r.affected, -1);
    ASSERT_EQ(r.table.columnCount(), 8);
    ASSERT_EQ(r.table.rowCount(), 2);

    struct Col { const char *name; int type; long definedSize; };
    // What the SQLite ODBC driver reports: the declared width of varchar(4) and
    // nvarchar(20) (as SQL_VARCHAR, the driver has no wide types), "bit" as SQL_BIT;
    // "text", which the driver caps at 65536, as the long text the embedded engine
    // reads from its declared type; decimal(10,2), which the driver calls a text, is
    // read as the number its type name declares.
    const std::vector<Col> cols = {
        {"ID", adInteger, 4}, {"CODE", adVarChar, 4}, {"NAME", adVarChar, 20},
        {"PRICE", adNumeric, 19}, {"BORN", adDBTimeStamp, 16}, {"FLAG", adBoolean, 2},
        {"RATIO", adDouble, 8}, {"N", adLongVarChar, 2147483647},
    };
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(cols[size_t(c)].name);
        const ColumnInfo &info = r.table.columns[size_t(c)];
        EXPECT_EQ(info.name, QLatin1String(cols[size_t(c)].name));
        EXPECT_EQ(info.type, cols[size_t(c)].type);
        // For the long-text column, the defined size is 2147483647 (the largest 32-bit signed
        // integer), not the driver's 65536 cap.
        EXPECT_EQ(info.definedSize, cols[size_t(c)].definedSize);
    }

    EXPECT_EQ(r.table.cell(0, 0).toLong(), 1);
    EXPECT_EQ(r.table.cell(0, 1).toString(), QStringLiteral("AB"));
    EXPECT_EQ(r.table.cell(0, 2).toString(), QStringLiteral("Ñandú €"));
    // The decimal column arrives as a Double, neither as Currency nor as text.
    EXPECT_EQ(r.table.cell(0, 3).type(), vb::VarType::Double);
    EXPECT_DOUBLE_EQ(r.table.cell(0, 3).rawDouble(), 12.5);
    const vb::Variant born = r.table.cell(0, 4);
    EXPECT_EQ(born.type(), vb::VarType::Date);
    // Worked value: 09:05:07 is 32707 seconds, and 32707 / 86400 ≈ 0.378553, so the serial is
    // about 45657.378553 (day 45657 plus the time fraction). The 1e-9 tolerance is under a tenth
    // of a millisecond.
    EXPECT_NEAR(born.rawDate().serial, 45657.0 + (9 * 3600 + 5 * 60 + 7) / 86400.0, 1e-9);
    EXPECT_EQ(r.table.cell(0, 5).type(), vb::VarType::Boolean);
    EXPECT_TRUE(r.table.cell(0, 5).rawBool());
    EXPECT_DOUBLE_EQ(r.table.cell(0, 6).toDouble(), 0.25);
    EXPECT_EQ(r.table.cell(0, 7).toString(), longText);
    // The loop starts at column 1 because ID holds 2 in that row.
    for (int c = 1; c < 8; ++c)
        EXPECT_TRUE(r.table.cell(1, c).isNull()) << c;
}

// Each case runs against rows 1 and 2, both with CODE 'A', plus whatever the earlier cases left.
TEST_F(OdbcBackendTest, CountsAffectedRows)
{
    exec(QStringLiteral("INSERT INTO T_ITEMS (ID, CODE) VALUES (1, 'A')"));
    exec(QStringLiteral("INSERT INTO T_ITEMS (ID, CODE) VALUES (2, 'A')"));
    struct Case { const char *sql; long affected; };
    const std::vector<Case> cases = {
        {"INSERT INTO T_ITEMS (ID, CODE) VALUES (3, 'B')", 1},
        {"UPDATE T_ITEMS SET NAME = 'n' WHERE CODE = 'A'", 2},
        {"UPDATE T_ITEMS SET NAME = 'n' WHERE CODE = 'Z'", 0},
        {"DELETE FROM T_ITEMS WHERE ID = 3", 1},
        {"DELETE FROM T_ITEMS WHERE ID = 99", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const StatementResult r = exec(QString::fromUtf8(c.sql));
        EXPECT_FALSE(r.hasRows);
        EXPECT_EQ(r.affected, c.affected);
    }
    // The last successful insert was row 3. The later deletes, including the deletion of row 3
    // itself, do not change it.
    EXPECT_EQ(db_->lastInsertId(), 3);
}

TEST_F(OdbcBackendTest, PreparedStatementsBindEveryValueType)
{
    const vb::DateValue when{45657.5};   // 2024-12-31 12:00
    // The values cover integer, text with a quote and SQL comment marks, non-ASCII text, currency,
    // date, boolean and Null. Binding must store each literally, which the read-back below checks.
    const std::vector<vb::Variant> params = {
        vb::Variant(7), vb::Variant("O'Brien; --"), vb::Variant(QStringLiteral("Ñandú €")),
        vb::Variant(vb::Currency::fromScaled(-123456)), vb::Variant(when), vb::Variant(true),
        vb::Variant::null(),
    };
    StatementResult r;
    ASSERT_TRUE(db_->runPrepared(QStringLiteral("INSERT INTO T_ITEMS (ID, CODE, NAME, PRICE, BORN, FLAG, NOTES) "
                                                "VALUES (?, ?, ?, ?, ?, ?, ?)"), params, r, errs_)) << describe();
    EXPECT_EQ(r.affected, 1);
    r = exec(QStringLiteral("SELECT ID, CODE, NAME, PRICE, BORN, FLAG, NOTES FROM T_ITEMS"));
    ASSERT_EQ(r.table.rowCount(), 1);
    EXPECT_EQ(r.table.cell(0, 0).toLong(), 7);
    EXPECT_EQ(r.table.cell(0, 1).toString(), QStringLiteral("O'Brien; --"));
    EXPECT_EQ(r.table.cell(0, 2).toString(), QStringLiteral("Ñandú €"));
    // fromScaled(-123456) has four implied decimals, so it reads back as -12.3456.
    EXPECT_DOUBLE_EQ(r.table.cell(0, 3).toDouble(), -12.3456);
    EXPECT_NEAR(r.table.cell(0, 4).rawDate().serial, when.serial, 1e-9);
    EXPECT_TRUE(r.table.cell(0, 5).toBool());
    // A Null parameter is stored as SQL NULL.
    EXPECT_TRUE(r.table.cell(0, 6).isNull());
}

TEST_F(OdbcBackendTest, MoneyAndDecimalColumnsReadAsNumbersOnADecimalCommaWorkstation)
{
    // The driver describes these columns as texts; their values must still arrive
    // as numbers, not as texts that the workstation would read with its own
    // separators ("-12.3456" is -123456 where "." groups thousands).
    const vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    exec(QStringLiteral("CREATE TABLE T_AMOUNTS (M money, S smallmoney, D decimal(10,2), N numeric(18,4))"));
    exec(QStringLiteral("INSERT INTO T_AMOUNTS VALUES (-12.3456, 1234.5, 0.25, 1000.125)"));
    exec(QStringLiteral("INSERT INTO T_AMOUNTS VALUES (0.123456, 1e14, NULL, NULL)"));
    StatementResult r = exec(QStringLiteral("SELECT M, S, D, N FROM T_AMOUNTS"));
    ASSERT_EQ(r.table.rowCount(), 2);
    struct Col { int type; int scale; };
    // Only M, S and D are checked. decimal(10,2) reports scale 0 here, while both money types
    // report scale 4.
    const Col cols[] = {{adCurrency, 4}, {adCurrency, 4}, {adNumeric, 0}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(r.table.columns[size_t(c)].type, cols[c].type) << c;
        EXPECT_EQ(r.table.columns[size_t(c)].scale, cols[c].scale) << c;
    }
    EXPECT_EQ(r.table.cell(0, 0).type(), vb::VarType::Currency);
    // -12.3456 × 10000 = -123456.
    EXPECT_EQ(r.table.cell(0, 0).rawCurrency().scaled, -123456);
    // 1234.5 × 10000 = 12345000.
    EXPECT_EQ(r.table.cell(0, 1).rawCurrency().scaled, 12345000);
    EXPECT_DOUBLE_EQ(r.table.cell(0, 2).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(r.table.cell(0, 3).toDouble(), 1000.125);
    // Converting to text uses the workstation's decimal comma.
    EXPECT_EQ(r.table.cell(0, 0).toString(), QStringLiteral("-12,3456"));
    // More decimals than money keeps are rounded; large amounts stay exact.
    EXPECT_EQ(r.table.cell(1, 0).rawCurrency().scaled, 1235);
    // 1e14 × 10000 = 1e18, which is still below the 64-bit limit of about 9.22e18, so it is exact.
    EXPECT_EQ(r.table.cell(1, 1).rawCurrency().scaled, 100000000000000LL * 10000);

    // The column schema rowset has one row per column, and its column 3 holds the same ADO type as
    // the query reported.
    ASSERT_TRUE(db_->columns(QStringLiteral("T_AMOUNTS"), QString(), r, errs_)) << describe();
    ASSERT_EQ(r.table.rowCount(), 4);
    EXPECT_EQ(r.table.cell(0, 3).toLong(), long(adCurrency));
    EXPECT_EQ(r.table.cell(2, 3).toLong(), long(adNumeric));
}

TEST_F(OdbcBackendTest, FailingStatementsReportTheDriverDiagnostics)
{
    // The driver's SQLite messages get the SQL Server numbers the program branches on.
    struct Case { const char *sql; const char *text; long number; long native; };
    const std::vector<Case> cases = {
        {"SELECT * FROM NO_SUCH_TABLE", "no such table", adErrNoSuchTable, 208},
        {"SELEC 1", "syntax error", adErrSyntax, 102},
        {"INSERT INTO T_ITEMS (ID) VALUES (NULL), (1), (1)", "UNIQUE", adErrIntegrityViolation, nativeDuplicateKey},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        StatementResult r;
        std::vector<Error> errs;
        EXPECT_FALSE(db_->run(QString::fromUtf8(c.sql), r, errs));
        ASSERT_FALSE(errs.empty());
        // A SQLSTATE always has five characters, whatever the message.
        EXPECT_EQ(errs[0].SQLState.size(), 5);
        EXPECT_TRUE(errs[0].Description.contains(QLatin1String(c.text), Qt::CaseInsensitive))
            << errs[0].Description.toStdString();
        EXPECT_EQ(errs[0].Number, c.number);
        EXPECT_EQ(errs[0].NativeError, c.native);
    }
    // The two rows inserted before the duplicate are not kept, so the statement is all or nothing.
    EXPECT_EQ(count(), 0);   // the failed INSERT left nothing
}

TEST_F(OdbcBackendTest, RollbackLeavesNothingAndCommitKeeps)
{
    ASSERT_TRUE(db_->begin(errs_));
    EXPECT_TRUE(db_->transactionStands());
    EXPECT_FALSE(db_->begin(errs_));   // no nesting on the driver's transaction
    exec(QStringLiteral("INSERT INTO T_ITEMS (ID) VALUES (1)"));
    exec(QStringLiteral("INSERT INTO T_ITEMS (ID) VALUES (2)"));
    // The refused nested begin left an error in errs_. Clearing it keeps describe limited to the
    // rollback's own diagnostics.
    errs_.clear();
    ASSERT_TRUE(db_->rollback(errs_)) << describe();
    EXPECT_FALSE(db_->transactionStands());
    EXPECT_EQ(count(), 0);

    ASSERT_TRUE(db_->begin(errs_));
    exec(QStringLiteral("INSERT INTO T_ITEMS (ID) VALUES (3)"));
    ASSERT_TRUE(db_->commit(errs_)) << describe();
    exec(QStringLiteral("INSERT INTO T_ITEMS (ID) VALUES (4)"));   // back to committing each statement
    db_->close();
    // Reopening reads the file afresh. A count of 2 shows that rows 3 and 4 were kept and rows 1
    // and 2 were not.
    ASSERT_TRUE(db_->open(target_, 5, errs_));
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(db_->commit(errs_));   // nothing to commit
}

TEST_F(OdbcBackendTest, BrokenLinkFailsAsALostConnectionUntilReopened)
{
    exec(QStringLiteral("INSERT INTO T_ITEMS (ID) VALUES (1)"));
    // The raw pointer is kept only so that cut can be called; ownership passes to db_, which keeps
    // the wrapper alive for the rest of the test.
    auto *link = new testsupport::LostLinkBackend(std::move(db_));
    db_.reset(link);
    link->cut();
    EXPECT_TRUE(db_->isOpen());   // as ADO: the connection still says it is open
    EXPECT_EQ(db_->dbmsName(), QStringLiteral("SQLite"));

    StatementResult r;
    std::vector<Error> errs;
    // A query, a begin and a schema call each fail with the same native error while the link is
    // cut.
    EXPECT_FALSE(db_->run(QStringLiteral("SELECT * FROM T_ITEMS"), r, errs));
    ASSERT_FALSE(errs.empty());
    EXPECT_EQ(errs[0].Number, -2147467259L);
    EXPECT_EQ(errs[0].NativeError, 11);
    errs.clear();
    EXPECT_FALSE(db_->begin(errs));
    ASSERT_FALSE(errs.empty());
    EXPECT_EQ(errs[0].NativeError, 11);
    errs.clear();
    EXPECT_FALSE(db_->tables(QString(), QString(), r, errs));
    ASSERT_FALSE(errs.empty());
    EXPECT_EQ(errs[0].NativeError, 11);

    errs.clear();
    // Opening through the wrapper makes a new connection, and the count of 1 shows the row
    // inserted before the cut is still there.
    ASSERT_TRUE(db_->open(target_, 5, errs));
    EXPECT_EQ(count(), 1);
}

TEST_F(OdbcBackendTest, SchemaRowsMatchNamesExactly)
{
    exec(QStringLiteral("CREATE TABLE T_ITEMSX (A int)"));   // "_" must not act as a wildcard
    exec(QStringLiteral("CREATE TABLE TXITEMS (A int)"));
    exec(QStringLiteral("CREATE VIEW V_ITEMS AS SELECT ID FROM T_ITEMS"));
    // (The driver numbers key columns in table order, so they are declared in key order.)
    exec(QStringLiteral("CREATE TABLE T_KEYS (A int, B int, C varchar(7) NOT NULL, PRIMARY KEY (A, B))"));

    StatementResult r;
    // The lowercase name still finds T_ITEMS, but "_" is matched literally, so T_ITEMSX and
    // TXITEMS stay out and exactly one row comes back.
    ASSERT_TRUE(db_->tables(QStringLiteral("t_items"), QString(), r, errs_)) << describe();
    ASSERT_EQ(r.table.columnCount(), 4);
    EXPECT_EQ(r.table.columns[2].name, QStringLiteral("TABLE_NAME"));
    ASSERT_EQ(r.table.rowCount(), 1);
    EXPECT_EQ(r.table.cell(0, 2).toString(), QStringLiteral("T_ITEMS"));
    EXPECT_EQ(r.table.cell(0, 3).toString(), QStringLiteral("TABLE"));

    // An empty name with the type "VIEW" lists only views, so the tables created above are
    // excluded.
    ASSERT_TRUE(db_->tables(QString(), QStringLiteral("VIEW"), r, errs_)) << describe();
    ASSERT_EQ(r.table.rowCount(), 1);
    EXPECT_EQ(r.table.cell(0, 2).toString(), QStringLiteral("V_ITEMS"));

    ASSERT_TRUE(db_->columns(QStringLiteral("T_KEYS"), QString(), r, errs_)) << describe();
    ASSERT_EQ(r.table.columnCount(), 6);
    ASSERT_EQ(r.table.rowCount(), 3);
    // Row 2 describes C: ordinal 3, varchar, size 7. Column 5 is false for C, which is declared
    // NOT NULL, and true for A.
    EXPECT_EQ(r.table.cell(2, 1).toString(), QStringLiteral("C"));
    EXPECT_EQ(r.table.cell(2, 2).toLong(), 3);
    EXPECT_EQ(r.table.cell(2, 3).toLong(), long(adVarChar));
    EXPECT_EQ(r.table.cell(2, 4).toLong(), 7);
    EXPECT_FALSE(r.table.cell(2, 5).toBool());
    EXPECT_TRUE(r.table.cell(0, 5).toBool());

    // Key columns come back in key order: A then B.
    EXPECT_EQ(db_->primaryKey(QStringLiteral("T_KEYS")), QStringList({"A", "B"}));
    EXPECT_EQ(db_->primaryKey(QStringLiteral("T_ITEMS")), QStringList({"ID"}));
}

} // namespace
