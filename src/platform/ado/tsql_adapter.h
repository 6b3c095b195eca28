#pragma once
// The T-SQL adapter: turns the SQL Server dialect the program writes into what the
// embedded SQLite engine runs. It reads the text token by token (string literals,
// bracketed and quoted names and comments are never rewritten), splits a script into
// its statements (";" or a new statement keyword at the start of a line), and
// rewrites only what SQLite functions cannot express; functions such as ISNULL,
// LEN, CHARINDEX or GETDATE are registered on each SQLite connection instead.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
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
        Fail,       // raises the server error `native` with the message `sql` when reached
    };
    Kind kind = Sql;
    QString sql;                 // Sql: the statement; IfExists: the SELECT inside EXISTS (...)
    bool negate = false;         // IfExists: IF NOT EXISTS
    std::vector<Step> thenSteps;
    std::vector<Step> elseSteps;
    QString original;            // the T-SQL text of this statement, for error messages
    bool changesSchema = false;  // a step of CREATE, ALTER or DROP: later statements of the
                                 // script are read against the schema it leaves
    // Begin, Commit, Rollback: the transaction's name as written after TRAN (a bracketed
    // or quoted name without its quotes), empty when none. SQL Server keeps the name of
    // the outermost BEGIN only, compares names with their letter case, and ignores the
    // name of a COMMIT.
    QString name;
    long native = 0;             // Fail: SQL Server's error number
    QString sqlState;            // Fail: its SQL state
    // With Options::literalParameters, a Sql or IfExists step of a SELECT, INSERT,
    // UPDATE or DELETE: `sql` with each literal that reaches the engine as written
    // replaced by "?k"; literals[k - 1] is that literal's place among the text's
    // literals (Shape::literals). Empty when no literal became a parameter.
    QString boundSql;
    std::vector<int> literals;
};

struct Script {
    std::vector<Step> steps;
    QString error;               // not empty: the text could not be translated (says why)
    bool changesSchema = false;  // CREATE, ALTER or DROP: what was learnt of the schema is stale
    mutable bool compiled = false;  // the engine compiled its statements once (see the connection)
    bool ok() const { return error.isEmpty(); }
};

// What a column holds, as far as SQL Server's implicit conversions care.
enum class ColumnType { Unknown, Text, Number, Date };

// The declared type of a column ("varchar(4)", "datetime", "int" ...) as a ColumnType.
ColumnType columnTypeOf(const QString &declared);
// Whether a declared type holds whole numbers only (int, smallint, bigint, tinyint, bit):
// a text that meets such a column is read as an int.
bool wholeNumberType(const QString &declared);

// The columns of one table or view, in their order; names upper-cased.
struct TableColumns {
    QStringList names;
    std::vector<ColumnType> types;
    std::vector<bool> whole;     // per column, wholeNumberType; empty when not known
    ColumnType typeOf(const QString &upperName) const
    {
        const qsizetype i = names.indexOf(upperName);
        return i < 0 ? ColumnType::Unknown : types[size_t(i)];
    }
};

// The connected database's tables as the adapter asks for them: the columns of a
// table or view by name (any letter case), or null when there is no such table.
class SchemaSource {
public:
    virtual ~SchemaSource() = default;
    virtual std::shared_ptr<const TableColumns> columns(const QString &table) = 0;
};

// A stored procedure emulated for an engine that has none: its parameters ("@Campo")
// and a T-SQL body in which each parameter stands for the literal passed.
struct Procedure {
    QStringList parameters;
    QString body;
};
// Procedures by upper-cased name.
using Procedures = QHash<QString, Procedure>;

// How the engine's session reads a date written as day, month and year in text.
enum class DateOrder { DMY, MDY, YMD };

// How the statements are written for the engine at hand.
struct Options {
    // The engine has the SQLSRV collation: text columns and compared literals get
    // "COLLATE SQLSRV". Off (an engine the functions and the collation could not be
    // loaded into), no collation clause is written and a COLLATE of the statement is
    // dropped, so that the statements still run, with SQLite's own comparisons.
    bool collation = true;
    // The connected database, for the conversions SQL Server makes implicitly where a
    // text literal meets a date column or a number meets a text column. Null: none.
    SchemaSource *schema = nullptr;
    // The session's date order for text dates ('01/06/2024').
    DateOrder dateOrder = DateOrder::DMY;
    // Procedures EXEC can call. Null: EXEC is refused as unsupported; otherwise an
    // unknown name fails as SQL Server's error 2812 when the statement is reached.
    const Procedures *procedures = nullptr;
    // Parameters a command binds (upper-cased, "@CAMPO"): each stays a parameter of
    // the statement, written "?k" with k its place in this list from 1, and its value
    // never enters the text.
    QStringList boundParameters;
    // Each literal of a SELECT, INSERT, UPDATE or DELETE that reaches the engine as it
    // was written (not converted, not in a select list, ORDER BY or GROUP BY, where
    // it would name a column) is also written as a parameter: Step::boundSql.
    bool literalParameters = false;
    // Filled by translate() when literalParameters is on: each bindable literal by its
    // offset in the text, with its place and its token text.
    struct LiteralPlace { int place = 0; QString text; };
    const QHash<int, LiteralPlace> *literalPlaces = nullptr;
};

// A literal of a statement text as a parameter takes it: a text's value, or a
// number (whole numbers of 32 bits and decimals of up to 15 digits).
struct Literal {
    bool number = false;
    QString value;               // text: the value ('it''s' -> it's); number: as written
    int offset = 0;              // where the token starts in the text
};

// The shape of a statement text: its tokens with each bindable literal replaced by its
// kind and by the class of value the translation tells apart (a blank text, a text
// that reads as a number or, without the collation, as a date, any other text; a
// whole or a decimal number), so that two texts of one shape translate alike with
// the same options but for those literals. Empty key when the text cannot be read.
struct Shape {
    QString key;
    std::vector<Literal> literals;
};
Shape shapeOf(const QString &tsql, const Options &options);

// Translates a T-SQL statement or script.
Script translate(const QString &tsql, const Options &options = {});

// The clock GETDATE() reads; null: the system clock.
using ServerClock = QDateTime (*)();

// Registers the SQL Server functions and the collation on a SQLite connection, and
// makes it read a double-quoted name as a name only: a name that names nothing fails,
// as on SQL Server, instead of being taken for a text. Returns false (and leaves
// sqlite3_errmsg set) on failure.
bool registerSqliteExtensions(sqlite3 *db, ServerClock clock = nullptr);

} // namespace ado::tsql
