// Statements that differ only in their literals: the embedded engine runs them as one
// kept statement with the literals bound. Each statement must answer as its own text
// does on a fresh connection and through the SQLite ODBC driver, where every text is
// translated and run as it stands: texts against number columns and numbers against
// text columns, dates, Null, apostrophes, a literal that names a column or a result.
#include "ado_fixture.h"
#include "platform/ado/ado.h"
#include "platform/runtime/datetime.h"
#include "support/lost_link_backend.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <sqlite3.h>
#include <algorithm>

namespace {

using adotest::Motor;

const char *kSchema = "CREATE TABLE ART (ID int, CODIGO varchar(25), NOMBRE varchar(60), CANT int, PRECIO money,"
                      " ALTA datetime, NOTA varchar(60))\n"
                      "INSERT INTO ART VALUES (1, '0012', 'Tornillo', 5, 1.5, '2024-06-01 00:00:00', NULL),"
                      " (2, '12', 'O''Brien', 0, 2.25, '2024-06-15 10:30:00', 'x'),"
                      " (3, '7790001', 'Pérez', 12, NULL, NULL, 'y'),"
                      " (4, 'A-1', 'perez', -3, 0, '2023-12-31 00:00:00', NULL)";

// One statement and the literals put into it in turn ("%1", "%2" ...).
struct Case {
    const char *statement;
    std::vector<std::vector<const char *>> literals;
};

const Case kCases[] = {
    // Text literals and numbers against a code column (a number converts the codes).
    {"SELECT ID FROM ART WHERE CODIGO = %1 ORDER BY ID",
     {{"'0012'"}, {"'12'"}, {"12"}, {"'12 '"}, {"''"}, {"'A-1'"}, {"7790001"}}},
    {"SELECT ID, NOMBRE FROM ART WHERE NOMBRE = %1 ORDER BY ID",
     {{"'O''Brien'"}, {"N'PÉREZ'"}, {"'perez'"}, {"'x''; DROP TABLE ART; --'"}, {"'/* ] order by'"}}},
    // Texts and numbers against a number column: an empty text is 0, a word fails.
    {"SELECT ID FROM ART WHERE CANT = %1 ORDER BY ID", {{"5"}, {"'5'"}, {"''"}, {"-3"}, {"5.0"}, {"'abc'"}, {"0"}}},
    {"SELECT ID FROM ART WHERE PRECIO > %1 ORDER BY ID", {{"1"}, {"1.5"}, {"'2'"}, {"0.0001"}}},
    // Day-first texts against a date column; an impossible date fails.
    {"SELECT ID FROM ART WHERE ALTA = %1 ORDER BY ID",
     {{"'01/06/2024'"}, {"'2024-06-15 10:30:00'"}, {"'15/06/2024 10:30'"}, {"''"}, {"'31/02/2024'"}, {"'2024-06-01'"}}},
    {"SELECT ID FROM ART WHERE ALTA >= %1 AND ISNULL(PRECIO, %2) > %3 ORDER BY ID",
     {{"'01/01/2024'", "0", "1"}, {"'01/01/2024'", "9", "1.5"}, {"'31/12/2023'", "-1", "-1"}}},
    // Null and the literal of a result column, which names it.
    {"SELECT ISNULL(NOTA, %1) AS N, ID FROM ART WHERE ID = %2", {{"'-'", "1"}, {"'?'", "1"}, {"'-'", "3"}}},
    {"SELECT %1, ID FROM ART WHERE ID = %2", {{"'7'", "1"}, {"8", "2"}, {"NULL", "3"}}},
    // A number that names a column, and a count of rows.
    {"SELECT CODIGO, NOMBRE FROM ART ORDER BY %1", {{"1"}, {"2"}}},
    {"SELECT TOP %1 ID FROM ART ORDER BY ID DESC", {{"1"}, {"3"}}},
    {"SELECT ID FROM ART WHERE NOMBRE LIKE %1 ORDER BY ID", {{"'p%'"}, {"'%Brien'"}, {"'_orn%'"}}},
    {"SELECT ID FROM ART WHERE ID IN (%1, %2) OR CODIGO IN (SELECT CODIGO FROM ART WHERE NOMBRE = %3) ORDER BY ID",
     {{"1", "3", "'perez'"}, {"2", "4", "'nadie'"}}},
    {"IF EXISTS (SELECT 1 FROM ART WHERE CODIGO = %1) SELECT 'si' AS R ELSE SELECT 'no' AS R", {{"'12'"}, {"'zz'"}}},
    // A text that meets a number-valued function, an expression of numbers or a number
    // literal is read as a number; a text that is no number fails.
    {"SELECT ID FROM ART WHERE YEAR(ALTA) = %1 ORDER BY ID", {{"'2024'"}, {"2023"}, {"' 2024 '"}, {"''"}, {"'dos mil'"}}},
    {"SELECT ID FROM ART WHERE MONTH(ALTA) = %1 AND DAY(ALTA) >= %2 ORDER BY ID", {{"'6'", "'15'"}, {"'12'", "'1'"}, {"6", "1"}}},
    {"SELECT ID FROM ART WHERE LEN(CODIGO) = %1 OR CHARINDEX(%2, CODIGO) = %3 ORDER BY ID",
     {{"'4'", "'A'", "'1'"}, {"'2'", "'9'", "'3'"}, {"7", "'-'", "2"}}},
    {"SELECT ID FROM ART WHERE DATEPART(month, ALTA) = %1 OR DATEDIFF(day, ALTA, '2024-06-15') = %2 ORDER BY ID",
     {{"'12'", "'14'"}, {"'1'", "'0'"}}},
    {"SELECT ID FROM ART WHERE CANT * 2 = %1 OR %2 = CANT + 1 OR CANT % 5 = %3 ORDER BY ID",
     {{"'10'", "'13'", "'9'"}, {"'0'", "'-2'", "'2'"}}},
    {"SELECT ID FROM ART WHERE %1 = %2 AND ID < 3 ORDER BY ID",
     {{"'1'", "1"}, {"'01'", "1"}, {"'1'", "2"}, {"1", "'1'"}, {"'x'", "1"}, {"'1.5'", "1.5"}}},
    {"SELECT ID FROM ART WHERE YEAR(ALTA) IN (%1, %2) OR LEN(CODIGO) BETWEEN %3 AND %4 ORDER BY ID",
     {{"'2023'", "'1999'", "'7'", "'9'"}, {"'2024'", "2023", "'3'", "'3'"}}},
    {"SELECT ID FROM ART WHERE CASE WHEN CANT > 0 THEN 1 ELSE 0 END = %1 ORDER BY ID", {{"'1'"}, {"'0'"}, {"1"}}},
    // A simple CASE compares its operand with each WHEN value as "=" does.
    {"SELECT ID, CASE YEAR(ALTA) WHEN %1 THEN 1 ELSE 0 END AS R FROM ART ORDER BY ID", {{"'2024'"}, {"2023"}, {"' 2023 '"}}},
    {"SELECT ID FROM ART WHERE CASE ALTA WHEN %1 THEN 1 WHEN %2 THEN 2 END > 0 ORDER BY ID",
     {{"'01/06/2024'", "'31/12/2023'"}, {"45442", "''"}, {"'2024-06-15 10:30'", "'15/06/2024 10:30'"}}},
    {"SELECT ID, CASE CODIGO WHEN %1 THEN 'si' ELSE '-' END AS R FROM ART WHERE ID < 4 ORDER BY ID", {{"12"}, {"'12'"}, {"'0012'"}}},
    {"SELECT YEAR(A.ALTA) AS Y, COUNT(*) AS N FROM ART A JOIN ART B ON B.ID = A.ID AND LEN(B.CODIGO) > %1"
     " GROUP BY YEAR(A.ALTA) HAVING COUNT(*) = %2 ORDER BY Y",
     {{"'1'", "'2'"}, {"'3'", "'1'"}}},
    // Day-first texts against a date that an expression yields, and a text beside a
    // date inside ISNULL, COALESCE or a CASE; a number against a date counts days
    // from 1 January 1900.
    {"SELECT ID FROM ART WHERE ISNULL(ALTA, %1) >= %2 ORDER BY ID",
     {{"'01/06/2024'", "'01/06/2024'"}, {"'01/01/2020'", "'31/12/2023'"}, {"'15/06/2024'", "'02/06/2024'"}}},
    {"SELECT ID FROM ART WHERE COALESCE(ALTA, %1) > %2 ORDER BY ID",
     {{"'~'", "'01/01/2024'"}, {"'01/01/2030'", "'01/01/2024'"}, {"''", "'01/01/1990'"}, {"45000", "'01/06/2024'"}}},
    {"SELECT ID FROM ART WHERE COALESCE(ALTA, %1, GETDATE()) < %2 ORDER BY ID",
     {{"'01/01/2000'", "'01/01/2024'"}, {"'31/12/2030'", "'01/06/2024'"}}},
    {"SELECT ID FROM ART WHERE CASE WHEN CANT > %1 THEN ALTA ELSE %2 END = %3 ORDER BY ID",
     {{"0", "'31/12/2023'", "'31/12/2023'"}, {"0", "'01/06/2024'", "'01/06/2024'"}, {"5", "NULL", "'01/06/2024'"}}},
    {"SELECT ID FROM ART WHERE DATEADD(day, %1, ALTA) = %2 OR ALTA = CAST(%3 AS datetime) OR ALTA - 1 = %4 ORDER BY ID",
     {{"14", "'15/06/2024'", "'31/12/2023'", "'01/01/2024'"}, {"1", "'16/06/2024 10:30'", "'01/01/2000'", "'31/05/2024'"}}},
    {"SELECT ID FROM ART WHERE GETDATE() > %1 AND ID = %2", {{"'01/01/2000'", "1"}, {"'31/12/9998'", "1"}}},
    {"SELECT ID FROM ART WHERE ALTA > %1 ORDER BY ID", {{"45350"}, {"45442"}, {"45442.5"}, {"0"}, {"-1"}}},
    {"SELECT ID FROM ART WHERE ALTA BETWEEN %1 AND %2 OR ALTA IN (%3) ORDER BY ID",
     {{"45290", "45443", "45289"}, {"45442", "45460", "45289"}}},
    // Writes, read back by the next case.
    {"UPDATE ART SET NOTA = %1, CANT = CANT + %2 WHERE CODIGO = %3",
     {{"'z'", "1", "'12'"}, {"'O''Neil'", "2", "'0012'"}, {"NULL", "3", "'A-1'"}, {"''", "-1", "7790001"}}},
    {"INSERT INTO ART (ID, CODIGO, NOMBRE, ALTA, PRECIO) VALUES (%1, %2, %3, %4, %5)",
     {{"5", "'0005'", "'Cinco'", "'05/05/2024'", "5.5"}, {"6", "'6'", "'Seis''s'", "''", "'6'"},
      {"7", "'7'", "N'Ñandú 😀 ✓'", "NULL", "7"}, {"8", "'8'", "'Ocho'", "45350", "8"}}},
    {"UPDATE ART SET ALTA = %1 WHERE ID = %2", {{"45351", "3"}, {"'02/03/2024'", "4"}}},
    // A text beyond Latin-1 and beyond UTF-16's single units, written and found again.
    {"SELECT ID FROM ART WHERE NOMBRE = %1 ORDER BY ID", {{"N'ÑANDU 😀 ✓'"}, {"N'Ñandú 😀'"}}},
    {"SELECT ID, CODIGO, NOMBRE, CANT, PRECIO, ALTA, NOTA FROM ART WHERE ID > %1 ORDER BY ID", {{"0"}}},
    {"DELETE FROM ART WHERE CODIGO = %1; SELECT COUNT(*) AS N FROM ART WHERE CODIGO <> %2", {{"'6'", "''"}, {"5", "'x'"}}},
};

QString withLiterals(const char *statement, const std::vector<const char *> &literals)
{
    QString text = QString::fromUtf8(statement);
    for (size_t i = literals.size(); i > 0; --i)
        text.replace(QStringLiteral("%") + QString::number(i), QString::fromUtf8(literals[i - 1]));
    return text;
}

// What a statement answers: the fields' names and rows, or the rows it changed, or
// its failure's native number.
QString answer(ado::Connection &cn, const QString &sql)
{
    try {
        long affected = -1;
        ado::RecordsetPtr rs = cn.Execute(sql, &affected);
        if (rs->State() != ado::adStateOpen)
            return QStringLiteral("changed %1").arg(affected);
        QStringList out;
        QStringList names;
        for (int f = 0; f < rs->fields().Count(); ++f)
            names << rs->fields().Item(f).Name();
        out << names.join(QLatin1Char('|'));
        for (; !rs->EOF(); rs->MoveNext()) {
            QStringList row;
            for (int f = 0; f < rs->fields().Count(); ++f)
                row << adotest::cellText(rs->fields().Item(f).Value());
            out << row.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char(';'));
    } catch (const vb::VbError &e) {
        return QStringLiteral("error %1").arg(e.err().NativeError);
    }
}

// An engine that counts what it is asked to run.
class CountingBackend : public testsupport::LostLinkBackend {
public:
    using LostLinkBackend::LostLinkBackend;
    bool run(const QString &sql, ado::detail::StatementResult &out, std::vector<ado::Error> &errs) override
    {
        ++plainRuns;
        return LostLinkBackend::run(sql, out, errs);
    }
    bool runPrepared(const QString &sql, const std::vector<vb::Variant> &params, ado::detail::StatementResult &out,
                     std::vector<ado::Error> &errs) override
    {
        preparedTexts.insert(sql);
        ++boundRuns;
        return LostLinkBackend::runPrepared(sql, params, out, errs);
    }
    int plainRuns = 0;
    int boundRuns = 0;
    QSet<QString> preparedTexts;
};

class LiteralShapes : public ::testing::Test {
protected:
    ado::ConnectionPtr open(const QString &name, Motor motor)
    {
        const QString file = folder_.file(name);
        adotest::sqliteExec(file, "SELECT 1");
        ado::ConnectionPtr cn = ado::Connection::create();
        cn->Open(adotest::connectionStringFor(file, motor));
        return cn;
    }

    struct Run {
        ado::ConnectionPtr kept;
        int failures = 0;   // the texts that failed through the ODBC driver
    };

    // Runs each case's texts, their literals in the order given or reversed, on one
    // kept connection and on a fresh connection per text, each answering as the ODBC
    // driver does; each order on its own databases, made by `schema`.
    template <size_t N>
    Run compareWithFresh(const char *schema, const Case (&cases)[N], bool reverse)
    {
        const QString tag = reverse ? QStringLiteral("r") : QStringLiteral("f");
        Run run{open(tag + QStringLiteral("kept.db"), Motor::Embebido)};
        ado::ConnectionPtr plain = open(tag + QStringLiteral("plain.db"), Motor::Odbc);
        ado::ConnectionPtr fresh0 = open(tag + QStringLiteral("fresh.db"), Motor::Embebido);
        for (ado::Connection *cn : {run.kept.get(), plain.get(), fresh0.get()})
            cn->Execute(QString::fromUtf8(schema));
        fresh0.reset();
        for (const Case &c : cases) {
            std::vector<std::vector<const char *>> literals = c.literals;
            if (reverse)
                std::reverse(literals.begin(), literals.end());
            for (const auto &l : literals) {
                const QString sql = withLiterals(c.statement, l);
                ado::ConnectionPtr fresh = open(tag + QStringLiteral("fresh.db"), Motor::Embebido);
                const QString expected = answer(*plain, sql);
                EXPECT_EQ(answer(*run.kept, sql), expected) << (reverse ? "reverse: " : "") << sql.toStdString();
                EXPECT_EQ(answer(*fresh, sql), expected) << (reverse ? "reverse: " : "") << sql.toStdString();
                run.failures += expected.startsWith(QLatin1String("error")) ? 1 : 0;
            }
        }
        return run;
    }

    testsupport::TempFolder folder_;
};

TEST_F(LiteralShapes, EachTextAnswersAsItsOwnTranslationDoes)
{
    // One connection keeps the statements; a new connection for each statement
    // starts with nothing kept; the ODBC driver runs each text as it stands. Each
    // statement's literals come in both orders, each order on its own databases.
    for (const bool reverse : {false, true}) {
        // 'A-1' against a number (two reads, an UPDATE and a DELETE), 'abc' as a number,
        // the 31st of February, 'dos mil' as a year, 'x' against 1
        EXPECT_EQ(compareWithFresh(kSchema, kCases, reverse).failures, 8) << (reverse ? "reverse" : "");
    }
}

// What SQL Server answers where a text, a number or a date meets a value of another
// type (the lower type converts to the higher: a date beats a number and a text, a
// number beats a text), on a kept connection with the statements in both orders and
// through the ODBC driver.
struct Answer {
    const char *statement;
    const char *expected;
};

const Answer kSqlServerAnswers[] = {
    {"SELECT ID FROM ART WHERE YEAR(ALTA) = '2024' ORDER BY ID", "ID;1;2"},
    {"SELECT ID FROM ART WHERE YEAR(ALTA) = '2023' ORDER BY ID", "ID;4"},
    {"SELECT ID FROM ART WHERE YEAR(ALTA) = 'dos mil' ORDER BY ID", "error 245"},
    {"SELECT ID FROM ART WHERE MONTH(ALTA) = '6' AND DAY(ALTA) >= '15' ORDER BY ID", "ID;2"},
    {"SELECT ID FROM ART WHERE LEN(CODIGO) = '4' OR CHARINDEX('A', CODIGO) = '1' ORDER BY ID", "ID;1;4"},
    {"SELECT ID FROM ART WHERE DATEPART(month, ALTA) = '12' OR DATEDIFF(day, ALTA, '2024-06-15') = '14' ORDER BY ID", "ID;1;4"},
    {"SELECT ID FROM ART WHERE CANT * 2 = '0' OR '-2' = CANT + 1 OR CANT % 5 = '2' ORDER BY ID", "ID;2;3;4"},
    {"SELECT ID FROM ART WHERE '1' = 1 AND ID < 3 ORDER BY ID", "ID;1;2"},
    {"SELECT ID FROM ART WHERE '01' = 1 AND ID < 3 ORDER BY ID", "ID;1;2"},
    {"SELECT ID FROM ART WHERE 'x' = 1 AND ID < 3 ORDER BY ID", "error 245"},
    {"SELECT ID FROM ART WHERE YEAR(ALTA) IN ('2023', '1999') OR LEN(CODIGO) BETWEEN '7' AND '9' ORDER BY ID", "ID;3;4"},
    {"SELECT ID FROM ART WHERE CASE WHEN CANT > 0 THEN 1 ELSE 0 END = '1' ORDER BY ID", "ID;1;3"},
    {"SELECT YEAR(A.ALTA) AS Y, COUNT(*) AS N FROM ART A JOIN ART B ON B.ID = A.ID AND LEN(B.CODIGO) > '1'"
     " GROUP BY YEAR(A.ALTA) HAVING COUNT(*) = '2' ORDER BY Y",
     "Y|N;2024|2"},
    {"SELECT ID FROM ART WHERE ISNULL(ALTA, '01/06/2024') >= '01/06/2024' ORDER BY ID", "ID;1;2;3"},
    {"SELECT ID FROM ART WHERE ISNULL(ALTA, '01/01/2020') >= '31/12/2023' ORDER BY ID", "ID;1;2;4"},
    {"SELECT ID FROM ART WHERE COALESCE(ALTA, '01/01/2000', GETDATE()) < '01/01/2024' ORDER BY ID", "ID;3;4"},
    {"SELECT ID FROM ART WHERE CASE WHEN CANT > 0 THEN ALTA ELSE '31/12/2023' END = '31/12/2023' ORDER BY ID", "ID;2;4"},
    {"SELECT ID FROM ART WHERE DATEADD(day, 14, ALTA) = '15/06/2024' OR ALTA = CAST('31/12/2023' AS datetime)"
     " OR ALTA - 1 = '31/05/2024' ORDER BY ID",
     "ID;1;4"},
    {"SELECT ID FROM ART WHERE GETDATE() > '01/01/2000' AND ID = 1", "ID;1"},
    // A simple CASE: each WHEN value meets the operand as in "operand = value".
    {"SELECT ID, CASE YEAR(ALTA) WHEN '2024' THEN 1 ELSE 0 END AS R FROM ART ORDER BY ID", "ID|R;1|1;2|1;3|0;4|0"},
    {"SELECT ID FROM ART WHERE CASE YEAR(ALTA) WHEN '2023' THEN 1 WHEN 'dos mil' THEN 2 END = 1", "error 245"},
    {"SELECT ID, CASE ALTA WHEN '01/06/2024' THEN 'a' WHEN '31/12/2023' THEN 'b' ELSE '-' END AS R FROM ART ORDER BY ID",
     "ID|R;1|a;2|-;3|-;4|b"},
    {"SELECT ID FROM ART WHERE CASE ALTA WHEN 45442 THEN 1 END = 1", "ID;1"},
    {"SELECT ID, CASE CODIGO WHEN 12 THEN 'doce' ELSE '-' END AS R FROM ART WHERE ID < 4 ORDER BY ID", "ID|R;1|doce;2|doce;3|-"},
    {"SELECT ID FROM ART WHERE CASE CANT WHEN '5' THEN 1 WHEN '' THEN 2 END > 0 ORDER BY ID", "ID;1;2"},
    // COALESCE's text beside a date is read as a date only where it is reached.
    {"SELECT ID FROM ART WHERE COALESCE(ALTA, '~') > '01/01/2024' AND ID < 3 ORDER BY ID", "ID;1;2"},
    // 45350 days after 1 January 1900 is 1 March 2024, 45442 is 1 June 2024.
    {"SELECT ID FROM ART WHERE ALTA > 45350 ORDER BY ID", "ID;1;2"},
    {"SELECT ID FROM ART WHERE ALTA > 45442 ORDER BY ID", "ID;2"},
    {"SELECT ID FROM ART WHERE ALTA = 45442 ORDER BY ID", "ID;1"},
    {"SELECT ID FROM ART WHERE ALTA > 45442.5 ORDER BY ID", "ID;2"},
    {"SELECT ID FROM ART WHERE ALTA BETWEEN 45290 AND 45443 OR ALTA IN (45289) ORDER BY ID", "ID;1;4"},
    {"SELECT ID FROM ART WHERE ALTA > -1 ORDER BY ID", "ID;1;2;4"},
};

TEST_F(LiteralShapes, ConversionsAnswerAsSqlServerDoes)
{
    ado::ConnectionPtr kept = open(QStringLiteral("sqlserver.db"), Motor::Embebido);
    ado::ConnectionPtr plain = open(QStringLiteral("sqlserver-odbc.db"), Motor::Odbc);
    for (ado::Connection *cn : {kept.get(), plain.get()})
        cn->Execute(QString::fromUtf8(kSchema));
    std::vector<Answer> answers(std::begin(kSqlServerAnswers), std::end(kSqlServerAnswers));
    for (const bool reverse : {false, true}) {
        if (reverse)
            std::reverse(answers.begin(), answers.end());
        for (const Answer &a : answers) {
            const QString sql = QString::fromUtf8(a.statement);
            EXPECT_EQ(answer(*kept, sql), QLatin1String(a.expected)) << (reverse ? "reverse: " : "") << a.statement;
            EXPECT_EQ(answer(*plain, sql), QLatin1String(a.expected)) << a.statement;
        }
    }
    // Written into a date column, a number is that day and a day-first text is read as one.
    for (ado::Connection *cn : {kept.get(), plain.get()}) {
        cn->Execute(QStringLiteral("INSERT INTO ART (ID, ALTA) VALUES (8, 45350)"));
        cn->Execute(QStringLiteral("UPDATE ART SET ALTA = 45351 WHERE ID = 3"));
        cn->Execute(QStringLiteral("UPDATE ART SET ALTA = '02/03/2024' WHERE ID = 4"));
        EXPECT_EQ(answer(*cn, QStringLiteral("SELECT ID, ALTA FROM ART WHERE ALTA < '01/06/2024' ORDER BY ID")),
                  QStringLiteral("ID|ALTA;3|2024-03-02 00:00;4|2024-03-02 00:00;8|2024-03-01 00:00"));
    }
}

TEST_F(LiteralShapes, StatementsThatDifferInTheirLiteralsRunAsOneKeptStatement)
{
    ado::detail::BackendFactory previous = ado::detail::backendFactory();
    CountingBackend *engine = nullptr;
    ado::detail::setBackendFactory([&engine](const ado::BackendTarget &target) {
        auto b = std::make_unique<CountingBackend>(ado::detail::makeBackend(target));
        engine = b.get();
        return std::unique_ptr<ado::detail::Backend>(std::move(b));
    });
    ado::ConnectionPtr cn = open(QStringLiteral("k.db"), Motor::Embebido);
    ado::detail::setBackendFactory(previous);
    cn->Execute(QString::fromUtf8(kSchema));
    cn->Execute(QStringLiteral("UPDATE ART SET NOTA = 'a', CANT = 0 WHERE ID = 0"));   // reads the table's columns
    QStringList traced;
    ado::setStatementTrace([&traced](const QString &s) { traced << s; });
    QStringList sent;
    engine->plainRuns = engine->boundRuns = 0;
    engine->preparedTexts.clear();
    for (int i = 0; i < 200; ++i) {
        const QString note = i % 3 == 0 ? QStringLiteral("'it''s %1'").arg(i) : QStringLiteral("'%1'").arg(i);
        sent << QStringLiteral("UPDATE ART SET NOTA = %1, CANT = %2 WHERE ID = %3").arg(note).arg(i).arg(i % 4 + 1);
        cn->Execute(sent.back());
    }
    ado::setStatementTrace({});
    EXPECT_EQ(traced, sent);            // the trace shows the texts as the program wrote them
    EXPECT_EQ(engine->boundRuns, 200);
    EXPECT_EQ(engine->plainRuns, 0);
    EXPECT_EQ(engine->preparedTexts.size(), 1);
    EXPECT_EQ(answer(*cn, QStringLiteral("SELECT NOTA, CANT FROM ART WHERE ID >= 3 ORDER BY ID")),
              QStringLiteral("NOTA|CANT;it's 198|198;199|199"));
}

TEST_F(LiteralShapes, ASchemaChangeTranslatesTheShapeAgain)
{
    ado::ConnectionPtr cn = open(QStringLiteral("s.db"), Motor::Embebido);
    cn->Execute(QStringLiteral("CREATE TABLE T (F datetime, C varchar(10))\n"
                               "INSERT INTO T VALUES ('2024-06-01 00:00:00', '0007')"));
    const auto count = [&](const char *f, const char *c) {
        return answer(*cn, QStringLiteral("SELECT COUNT(*) AS N FROM T WHERE F = %1 OR C = %2").arg(QLatin1String(f), QLatin1String(c)));
    };
    EXPECT_EQ(count("'01/06/2024'", "'x'"), QStringLiteral("N;1"));
    EXPECT_EQ(count("'02/06/2024'", "7"), QStringLiteral("N;1"));   // the number converts the code
    EXPECT_EQ(count("'02/06/2024'", "'7'"), QStringLiteral("N;0"));
    // The same names with other types: the day-first text is now a text, the code a number.
    cn->Execute(QStringLiteral("DROP TABLE T\n"
                               "CREATE TABLE T (F varchar(10), C int)\n"
                               "INSERT INTO T VALUES ('01/06/2024', 7)"));
    EXPECT_EQ(count("'02/06/2024'", "'x'"), QStringLiteral("error 245"));
    EXPECT_EQ(count("'01/06/2024'", "'0'"), QStringLiteral("N;1"));
    EXPECT_EQ(count("'2024-06-01'", "'7'"), QStringLiteral("N;1"));
    EXPECT_EQ(count("'2024-06-01'", "'8'"), QStringLiteral("N;0"));
}

TEST_F(LiteralShapes, AKeptStatementAnswersWithTheColumnsTheTableHasNow)
{
    // The kept statement of "SELECT *" meets a column added on its own connection
    // and one added by another: each run answers as a fresh connection does.
    ado::ConnectionPtr cn = open(QStringLiteral("c.db"), Motor::Embebido);
    cn->Execute(QStringLiteral("CREATE TABLE T (A varchar(10), B int)\n"
                               "INSERT INTO T VALUES ('x', 1), ('y', 2)"));
    const auto both = [&](const QString &sql) {
        ado::ConnectionPtr fresh = open(QStringLiteral("c.db"), Motor::Embebido);
        const QString expected = answer(*fresh, sql);
        EXPECT_EQ(answer(*cn, sql), expected) << sql.toStdString();
        return expected;
    };
    EXPECT_EQ(both(QStringLiteral("SELECT * FROM T WHERE A = 'x'")), QStringLiteral("A|B;x|1"));
    cn->Execute(QStringLiteral("ALTER TABLE T ADD C varchar(5)"));
    cn->Execute(QStringLiteral("UPDATE T SET C = 'z'"));
    EXPECT_EQ(both(QStringLiteral("SELECT * FROM T WHERE A = 'y'")), QStringLiteral("A|B|C;y|2|z"));
    {
        ado::ConnectionPtr other = open(QStringLiteral("c.db"), Motor::Embebido);
        other->Execute(QStringLiteral("ALTER TABLE T ADD D datetime"));
        other->Execute(QStringLiteral("UPDATE T SET D = '2024-06-01 00:00:00'"));
    }
    EXPECT_EQ(both(QStringLiteral("SELECT * FROM T WHERE A = 'x'")), QStringLiteral("A|B|C|D;x|1|z|2024-06-01 00:00"));
    EXPECT_EQ(both(QStringLiteral("SELECT * FROM T WHERE A = 'nadie'")), QStringLiteral("A|B|C|D"));
    // As many columns as before, of other types: the dates are dates, the numbers numbers.
    {
        ado::ConnectionPtr other = open(QStringLiteral("c.db"), Motor::Embebido);
        other->Execute(QStringLiteral("DROP TABLE T\n"
                                      "CREATE TABLE T (A varchar(10), B datetime, C int, D varchar(20))\n"
                                      "INSERT INTO T VALUES ('x', '2024-06-15 10:30:00', 7, '2024-06-01 00:00:00')"));
    }
    EXPECT_EQ(both(QStringLiteral("SELECT * FROM T WHERE A = 'x'")),
              QStringLiteral("A|B|C|D;x|2024-06-15 10:30|7|2024-06-01 00:00:00"));
}

// Statements whose literals the translation copies or reads: a TOP n PERCENT counts
// over a copy of the statement's body, decimals are read into numbers, rows written
// by text before are found by the same literals. Each sequence runs in both orders
// on a kept connection and answers as a fresh connection and the ODBC driver do.
const char *kCopiesSchema =
    "CREATE TABLE T (ID int, G varchar(5))\n"
    "INSERT INTO T VALUES (1, 'G1'), (2, 'G1'), (10, 'G5'), (11, 'G5'), (12, 'G5')\n"
    "CREATE TABLE U (ID int)\n"
    "CREATE TABLE R (ID int, COTIZACION float)\n"
    // Rows written by text: a select list's literals stay in the statement.
    "INSERT INTO R (ID, COTIZACION) SELECT 1, 0.955262\n"
    "INSERT INTO R (ID, COTIZACION) SELECT 2, 948.507047\n"
    "INSERT INTO R (ID, COTIZACION) SELECT 3, 6.264154\n"
    "INSERT INTO R (ID, COTIZACION) SELECT 4, 0.123456789012345\n"
    "INSERT INTO R (ID, COTIZACION) SELECT 5, 12345.6789012345";

const Case kCopyCases[] = {
    {"SELECT TOP 50 PERCENT ID FROM T WHERE G = %1 ORDER BY ID", {{"'G1'"}, {"'G5'"}, {"'G9'"}}},
    {"SELECT TOP 34.5 PERCENT ID FROM T WHERE G = %1 OR ID = %2 ORDER BY ID DESC", {{"'G5'", "1"}, {"'G1'", "12"}}},
    {"SELECT X.ID FROM (SELECT TOP 50 PERCENT ID FROM T WHERE G = %1 ORDER BY ID) X ORDER BY X.ID", {{"'G1'"}, {"'G5'"}}},
    {"INSERT INTO U (ID) SELECT TOP 50 PERCENT ID FROM T WHERE G = %1 ORDER BY ID", {{"'G5'"}, {"'G1'"}}},
    {"SELECT ID FROM U ORDER BY ID", {{}}},
    {"INSERT INTO R (ID, COTIZACION) VALUES (%1, %2)",
     {{"6", "0.955262"}, {"7", "948.507047"}, {"8", "6.264154"}, {"9", "0.123456789012345"}, {"10", "12345.6789012345"},
      {"11", "1.5"}}},
    {"SELECT ID FROM R WHERE COTIZACION = %1 ORDER BY ID",
     {{"0.955262"}, {"948.507047"}, {"6.264154"}, {"0.123456789012345"}, {"12345.6789012345"}, {"1.5"}, {"1.50"}}},
    {"SELECT COUNT(*) AS N FROM R WHERE COTIZACION IN (%1, %2) AND ID > %3", {{"0.955262", "6.264154", "0"}, {"948.507047", "2", "5"}}},
    {"UPDATE R SET COTIZACION = COTIZACION * %1 WHERE ID = %2", {{"1.000001", "3"}, {"0.999999", "8"}}},
    {"SELECT ID, COTIZACION FROM R WHERE ID IN (%1, %2) ORDER BY ID", {{"3", "8"}}},
};

TEST_F(LiteralShapes, CopiedAndDecimalLiteralsAnswerAsTheirOwnTextInEitherOrder)
{
    for (const bool reverse : {false, true}) {
        ado::ConnectionPtr kept = compareWithFresh(kCopiesSchema, kCopyCases, reverse).kept;
        // What SQL Server answers: half of three rounded up, and each decimal finds
        // the row written by text and the row written with the same literal.
        EXPECT_EQ(answer(*kept, QStringLiteral("SELECT TOP 50 PERCENT ID FROM T WHERE G = 'G5' ORDER BY ID")),
                  QStringLiteral("ID;10;11"));
        EXPECT_EQ(answer(*kept, QStringLiteral("SELECT ID FROM R WHERE COTIZACION = 0.955262 ORDER BY ID")),
                  QStringLiteral("ID;1;6"));
        EXPECT_EQ(answer(*kept, QStringLiteral("SELECT ID FROM R WHERE COTIZACION = 948.507047 ORDER BY ID")),
                  QStringLiteral("ID;2;7"));
        EXPECT_EQ(answer(*kept, QStringLiteral("SELECT COUNT(*) AS N FROM U")), QStringLiteral("N;3"));
    }
}

// A statement first run while its table is missing: once another connection has
// made the table, the same shape reads the table's columns (a day-first text meets
// a date) and answers as a fresh connection does.
TEST_F(LiteralShapes, AShapeFirstRunBeforeItsTableExistsIsTranslatedAgainOnceItDoes)
{
    ado::ConnectionPtr kept = open(QStringLiteral("m.db"), Motor::Embebido);
    const auto sql = [](const char *fecha) {
        return QStringLiteral("SELECT ID FROM T2 WHERE F = '%1' ORDER BY ID").arg(QLatin1String(fecha));
    };
    EXPECT_TRUE(answer(*kept, sql("05/03/2024")).startsWith(QLatin1String("error")));
    EXPECT_TRUE(answer(*kept, sql("06/03/2024")).startsWith(QLatin1String("error")));
    {
        ado::ConnectionPtr other = open(QStringLiteral("m.db"), Motor::Embebido);
        other->Execute(QStringLiteral("CREATE TABLE T2 (ID int, F datetime)\n"
                                      "INSERT INTO T2 VALUES (2, '2024-03-06 00:00:00'), (3, '2024-03-05 00:00:00')"));
    }
    for (const char *fecha : {"06/03/2024", "05/03/2024", "07/03/2024"}) {
        ado::ConnectionPtr fresh = open(QStringLiteral("m.db"), Motor::Embebido);
        const QString expected = answer(*fresh, sql(fecha));
        EXPECT_EQ(answer(*kept, sql(fecha)), expected) << fecha;
        EXPECT_FALSE(expected.startsWith(QLatin1String("error"))) << expected.toStdString();
    }
    EXPECT_EQ(answer(*kept, sql("06/03/2024")), QStringLiteral("ID;2"));
}

// The first statement on a table meets another connection's lock while the table's
// columns are read, and the wait is given up: the statement fails as locked, and once
// the lock is gone the same text compares its day-first text as a date, as a fresh
// connection does (no translation made without the columns is kept or run).
TEST_F(LiteralShapes, AStatementWhoseColumnsCouldNotBeReadFailsAndKeepsNothing)
{
    ado::ConnectionPtr kept = open(QStringLiteral("l.db"), Motor::Embebido);
    kept->Execute(QStringLiteral("CREATE TABLE T3 (ID int, F datetime)\n"
                                 "INSERT INTO T3 VALUES (2, '2024-03-06 00:00:00')"));
    kept.reset();
    kept = open(QStringLiteral("l.db"), Motor::Embebido);   // nothing read of T3 yet
    const QString file = folder_.file(QStringLiteral("l.db"));
    sqlite3 *otro = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &otro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    int waits = 0;
    ado::setBusyWaitHook([&](qint64) {
        ++waits;
        return false;   // the user stops waiting
    });
    const QString sql = QStringLiteral("SELECT ID FROM T3 WHERE F = '06/03/2024'");
    const QString locked = answer(*kept, sql);
    sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    ado::setBusyWaitHook({});
    EXPECT_TRUE(locked.startsWith(QLatin1String("error"))) << locked.toStdString();
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(answer(*kept, sql), QStringLiteral("ID;2"));
    EXPECT_EQ(answer(*kept, QStringLiteral("SELECT ID FROM T3 WHERE F = '07/03/2024'")), QStringLiteral("ID"));
}

} // namespace
