#pragma once
// The T-SQL adapter: turns the SQL Server dialect the program writes into what the
// embedded SQLite engine runs. It reads the text token by token (string literals,
// bracketed and quoted names and comments are never rewritten), splits a script into
// its statements (";" or a new statement keyword at the start of a line), and
// rewrites only what SQLite functions cannot express; functions such as ISNULL,
// LEN, CHARINDEX or GETDATE are registered on each SQLite connection instead.
#include <QDateTime>
#include <QString>
#include <vector>

struct sqlite3;

namespace ado::tsql {

// Collation registered on each SQLite connection and used by the text columns of the
// schema: SQL Server's comparison rules (letter case and accents ignored, trailing
// blanks ignored by "=").
inline constexpr const char *kCollation = "SQLSRV";

// One step of a translated script.
struct Step {
    enum Kind {
        Sql,        // `sql` is a SQLite statement
        NoOp,       // nothing to run (SET NOCOUNT ON, GO, an empty statement)
        Begin,      // BEGIN TRANSACTION
        Commit,     // COMMIT TRANSACTION
        Rollback,   // ROLLBACK TRANSACTION
        IfExists,   // IF [NOT] EXISTS (`sql`) thenSteps [ELSE elseSteps]
    };
    Kind kind = Sql;
    QString sql;                 // Sql: the statement; IfExists: the SELECT inside EXISTS (...)
    bool negate = false;         // IfExists: IF NOT EXISTS
    std::vector<Step> thenSteps;
    std::vector<Step> elseSteps;
    QString original;            // the T-SQL text of this statement, for error messages
};

struct Script {
    std::vector<Step> steps;
    QString error;               // not empty: the text could not be translated (says why)
    bool ok() const { return error.isEmpty(); }
};

// How the statements are written for the engine at hand.
struct Options {
    // The engine has the SQLSRV collation: text columns and compared literals get
    // "COLLATE SQLSRV". Off (an engine the functions and the collation could not be
    // loaded into), no collation clause is written and a COLLATE of the statement is
    // dropped, so that the statements still run, with SQLite's own comparisons.
    bool collation = true;
};

// Translates a T-SQL statement or script.
Script translate(const QString &tsql, const Options &options = {});

// The clock GETDATE() reads; null: the system clock.
using ServerClock = QDateTime (*)();

// Registers the SQL Server functions and the collation on a SQLite connection.
// Returns false (and leaves sqlite3_errmsg set) on failure.
bool registerSqliteExtensions(sqlite3 *db, ServerClock clock = nullptr);

} // namespace ado::tsql
