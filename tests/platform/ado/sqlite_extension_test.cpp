// The SQL Server functions and the SQLSRV collation as a SQLite loadable extension,
// and the statements the T-SQL adapter writes for an engine without them.
#include "platform/ado/ado.h"
#include "platform/ado/tsql_adapter.h"
#include "support/test_support.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

// A plain SQLite connection (nothing registered by the program) on a memory database.
class RawConnection {
public:
    // Each instance owns its own memory database, which lives until the object is destroyed, so
    // the two connections of a test never share functions or data.
    RawConnection() { sqlite3_open(":memory:", &db_); }
    ~RawConnection() { sqlite3_close(db_); }
    sqlite3 *db() const { return db_; }

    // The first column of the first row as text, or "error: <message>".
    std::string value(const std::string &sql) const
    {
        sqlite3_stmt *st = nullptr;
        // A statement that fails to prepare comes back as its message instead of stopping the
        // test, so an unknown function or collation shows up as a mismatch with the expected text.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return std::string("error: ") + sqlite3_errmsg(db_);
        // A statement that yields no row returns this marker rather than an empty string, which
        // keeps it apart from an empty text result.
        std::string out = "<no rows>";
        if (sqlite3_step(st) == SQLITE_ROW) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            // sqlite3_column_text gives a null pointer for SQL NULL, hence the separate marker.
            out = t ? t : "<null>";
        }
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3 *db_ = nullptr;
};

TEST(SqliteExtension, LoadedModuleAnswersAsTheRegisteredFunctions)
{
    const QString path = ado::defaultSqliteExtensionPath();
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();

    RawConnection loaded, registered;
    // SQLite keeps extension loading off until it is enabled, and it is enabled here on the loaded
    // connection only; the other connection gets only what registerSqliteExtensions adds.
    sqlite3_enable_load_extension(loaded.db(), 1);
    char *message = nullptr;
    // With a null entry point SQLite derives the init function's name from the file name. The
    // message is allocated by SQLite, so it is copied into why before sqlite3_free.
    const int rc = sqlite3_load_extension(loaded.db(), QFile::encodeName(path).constData(), nullptr, &message);
    const std::string why = message ? message : "";
    sqlite3_free(message);
    ASSERT_EQ(rc, SQLITE_OK) << why;
    ASSERT_TRUE(ado::tsql::registerSqliteExtensions(registered.db()));

    struct Case {
        const char *sql;
        const char *expected;
    };
    // Every statement runs on both connections, so the module and the in-process registration must
    // agree: trailing blanks and case ignored, leading blanks and accents kept, ñ after nz, and
    // the helper functions' results.
    const std::vector<Case> cases = {
        {"SELECT 'OC  ' = 'oc' COLLATE SQLSRV", "1"},
        {"SELECT ' OC' = 'OC' COLLATE SQLSRV", "0"},
        {"SELECT 'Pérez' = 'PEREZ' COLLATE SQLSRV", "0"},
        {"SELECT 'Pérez' = 'PÉREZ' COLLATE SQLSRV", "1"},
        {"SELECT 'Pérez' < 'Perf' COLLATE SQLSRV", "1"},
        {"SELECT 'ñ' > 'nz' COLLATE SQLSRV", "1"},
        {"SELECT len('ab  ')", "2"},
        {"SELECT charindex('b', 'abcb', 3)", "4"},
        {"SELECT tsql_left('Pérez', 2)", "Pé"},
        {"SELECT like('p_r%', 'PÉREZ')", "1"},
        {"SELECT convert('int', '42')", "42"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(registered.value(c.sql), c.expected) << c.sql;
        EXPECT_EQ(loaded.value(c.sql), c.expected) << c.sql;
    }
}

TEST(TsqlWithoutCollation, WritesNoCollationClause)
{
    struct Case {
        const char *tsql;
        const char *withCollation;
        const char *without;
    };
    // The cases expect a server collation to become SQLSRV when collation is on and to disappear
    // when it is off. Text columns and comparisons against a literal gain SQLSRV only when it is
    // on, and ADD gains COLUMN either way. A COLLATE inside a string literal and an explicit
    // COLLATE NOCASE stay as written in both.
    const std::vector<Case> cases = {
        {"CREATE TABLE T (ID int PRIMARY KEY, NAME varchar(10) NOT NULL)",
         "CREATE TABLE T (ID int PRIMARY KEY, NAME varchar(10) COLLATE SQLSRV NOT NULL)",
         "CREATE TABLE T (ID int PRIMARY KEY, NAME varchar(10) NOT NULL)"},
        {"CREATE TABLE T (NAME varchar(10) COLLATE Modern_Spanish_CI_AS)",
         "CREATE TABLE T (NAME varchar(10) COLLATE SQLSRV)",
         "CREATE TABLE T (NAME varchar(10))"},
        {"ALTER TABLE T ADD CODE char(4)",
         "ALTER TABLE T ADD COLUMN CODE char(4) COLLATE SQLSRV",
         "ALTER TABLE T ADD COLUMN CODE char(4)"},
        {"SELECT ID FROM T WHERE LTRIM(NAME) = 'x' ORDER BY NAME COLLATE Latin1_General_CI_AS",
         "SELECT ID FROM T WHERE LTRIM(NAME) = 'x' COLLATE SQLSRV ORDER BY NAME COLLATE SQLSRV",
         "SELECT ID FROM T WHERE LTRIM(NAME) = 'x' ORDER BY NAME"},
        {"SELECT 'a COLLATE b' FROM T WHERE NAME COLLATE NOCASE = 'x'",
         "SELECT 'a COLLATE b' FROM T WHERE NAME COLLATE NOCASE = 'x' COLLATE SQLSRV",
         "SELECT 'a COLLATE b' FROM T WHERE NAME COLLATE NOCASE = 'x'"},
    };
    // Only the collation option differs between the two translations; the first uses default
    // Options.
    ado::tsql::Options off;
    off.collation = false;
    for (const Case &c : cases) {
        const ado::tsql::Script with = ado::tsql::translate(QString::fromUtf8(c.tsql));
        const ado::tsql::Script without = ado::tsql::translate(QString::fromUtf8(c.tsql), off);
        ASSERT_TRUE(with.ok() && without.ok()) << c.tsql;
        // Each case must stay a single step in both modes, so turning collation off adds or
        // removes no statements.
        ASSERT_EQ(with.steps.size(), 1u) << c.tsql;
        ASSERT_EQ(without.steps.size(), 1u) << c.tsql;
        EXPECT_EQ(with.steps[0].sql.toStdString(), c.withCollation);
        EXPECT_EQ(without.steps[0].sql.toStdString(), c.without);
    }
}

} // namespace
