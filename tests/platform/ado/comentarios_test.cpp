// Comments as T-SQL ends them, on SQLite too: a "/* */" nests and a "--" ends at a
// carriage return as well as at a line feed. A condition joined to a statement, a
// statement run whole and the reading the start check runs are each run by the
// engine exactly as the join and the adapter read them: the rows both conditions
// allow, or a refusal, and never a statement the adapter did not see. Read on a
// generated database through the embedded engine and through the SQLite ODBC driver.
#include "ado_fixture.h"

#include "platform/ado/backend.h"
#include "platform/ado/tsql_text.h"

#include <functional>

namespace {

using adotest::Motor;

// Rows 1 to 8: a, b and c take 1 or 2 (the bits of ID - 1); the column "n--/*" holds c.
struct Fila {
    int id, a, b, c;
};

std::vector<Fila> filas()
{
    std::vector<Fila> out;
    for (int i = 0; i < 8; ++i)
        out.push_back({i + 1, 1 + (i & 1), 1 + ((i >> 1) & 1), 1 + ((i >> 2) & 1)});
    return out;
}

const char *const kEsquema = "CREATE TABLE T (ID int PRIMARY KEY, a int, b int, c int, \"n--/*\" int);"
                             "INSERT INTO T VALUES (1,1,1,1,1),(2,2,1,1,1),(3,1,2,1,1),(4,2,2,1,1),"
                             "(5,1,1,2,2),(6,2,1,2,2),(7,1,2,2,2),(8,2,2,2,2);";

class ComentariosTest : public adotest::AdoTest, public ::testing::WithParamInterface<Motor> {
protected:
    void SetUp() override { openWith(kEsquema, GetParam()); }

    long cuantas() { return scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toLong(); }

    // The IDs the statement returns, sorted (repeated ones too); nullopt when refused.
    std::optional<QList<long>> ids(const QString &sql, bool actualizable)
    {
        try {
            ado::RecordsetPtr rs = ado::Recordset::create();
            rs->Open(sql, cn, ado::adOpenForwardOnly, actualizable ? ado::adLockOptimistic : ado::adLockReadOnly);
            QList<long> out;
            for (; !rs->EOF(); rs->MoveNext())
                out << rs->fields().Item(QStringLiteral("ID")).Value().toLong();
            std::sort(out.begin(), out.end());
            return out;
        } catch (const vb::VbError &) {
            return std::nullopt;
        }
    }
};

// How many times the base statement alone returns a row.
struct Base {
    const char *sql;
    std::function<int(const Fila &)> veces;
    bool ambas = false;   // joined with bothConditions to its own condition "a = 1 OR b = 1"
};

// A condition as T-SQL reads it: the rows it allows; null: it is refused.
struct Condicion {
    const char *nombre;
    const char *texto;
    std::function<bool(const Fila &)> admite;
};

} // namespace

TEST_P(ComentariosTest, JoinedConditionsReturnTheRowsBothAllowOrAreRefused)
{
    const auto aob = [](const Fila &f) { return f.a == 1 || f.b == 1 ? 1 : 0; };
    const Base bases[] = {
        {"SELECT ID FROM T WHERE a = 1 OR b = 1", aob},
        {"SELECT ID FROM T WHERE a = 1 OR b = 1 ORDER BY ID", aob},
        {"SELECT ID FROM T WHERE a = 1 UNION ALL SELECT ID FROM T WHERE b = 1",
         [](const Fila &f) { return (f.a == 1 ? 1 : 0) + (f.b == 1 ? 1 : 0); }},
        {"SELECT ID FROM T WHERE a = 1 OR b = 1 GROUP BY ID", aob},
        {"SELECT ID FROM T WHERE a = 1 EXCEPT SELECT ID FROM T WHERE b = 1",
         [](const Fila &f) { return f.a == 1 && f.b != 1 ? 1 : 0; }},
        {"SELECT ID FROM T WHERE a = 1 INTERSECT SELECT ID FROM T WHERE b = 1",
         [](const Fila &f) { return f.a == 1 && f.b == 1 ? 1 : 0; }},
        {"SELECT ID FROM T WHERE ", aob, true},
    };
    const auto c1 = [](const Fila &f) { return f.c == 1; };
    const auto c1a1 = [](const Fila &f) { return f.c == 1 && f.a == 1; };
    const auto todas = [](const Fila &) { return true; };
    const Condicion condiciones[] = {
        {"nested comment hiding OR and --", "c = 1 /* /* */ OR 1 = 1 -- */ --", c1},
        {"nested comment hiding a statement", "c = 1 /* /* */ ; DELETE FROM T; -- */", c1},
        {"nested comment alone", "c = 1 /* /* nested */ OR 1 = 1 */", c1},
        {"-- ended by CR", "c = 1 --\r AND a = 1 --", c1a1},
        {"-- ended by LF", "c = 1 -- x\n AND a = 1", c1a1},
        {"-- ended by CR LF", "c = 1 -- x\r\n AND a = 1 -- y", c1a1},
        {"OR on the line after a -- ended by CR", "c = 1 -- x\r OR 1 = 1", todas},
        {"comment inside a bracketed name", "[n--/*] = 1", c1},
        {"bracketed name before a comment", "[c] = 1 /* ] OR 1 = 1 -- */", c1},
        {"comment openers inside literals", "c = 1 AND 'x /* y' = 'x /* y' AND '-- z' <> ''", c1},
        {"literal closing nothing inside a comment", "c = 1 /* ' */ AND 'a' = 'a'", c1},
        {"comment left open", "c = 1 /* OR 1 = 1", nullptr},
        {"comment closed twice", "c = 1 */ OR 1 = 1 /*", nullptr},
        {"parameter SQLite would leave NULL", "c = 1 OR ? IS NULL", nullptr},
        {"named parameter SQLite would leave NULL", "c = 1 OR :x IS NULL", nullptr},
        {"backquoted name", "c = 1 OR `x` IS NULL", nullptr},
    };
    for (const Base &base : bases) {
        for (const Condicion &cond : condiciones) {
            for (const bool actualizable : {false, true}) {
                SCOPED_TRACE(std::string(base.sql) + " | " + cond.nombre + (actualizable ? " | updatable" : ""));
                const QString texto = QString::fromUtf8(cond.texto);
                std::optional<QList<long>> halladas;
                try {
                    const QString sql = base.ambas
                        ? QString::fromUtf8(base.sql) + ado::tsql::bothConditions(QStringLiteral("a = 1 OR b = 1"), texto)
                        : ado::tsql::withCondition(QString::fromUtf8(base.sql), texto);
                    halladas = ids(sql, actualizable);
                } catch (const vb::VbError &e) {
                    EXPECT_TRUE(e.description().contains(QStringLiteral("la condición"))) << e.description().toStdString();
                }
                if (!cond.admite) {
                    EXPECT_FALSE(halladas.has_value());
                } else {
                    QList<long> esperadas;
                    for (const Fila &f : filas())
                        for (int k = cond.admite(f) ? base.veces(f) : 0; k > 0; --k)
                            esperadas << f.id;
                    ASSERT_TRUE(halladas.has_value());
                    EXPECT_EQ(*halladas, esperadas);
                }
                ASSERT_EQ(cuantas(), 8);
            }
        }
    }
}

// A statement run whole, and the reading the start check makes of it, run as the
// adapter reads it: what a comment holds never runs, and a line comment ended by a
// carriage return leaves the next line live.
TEST_P(ComentariosTest, StatementsAndTheirReadingsRunAsTheAdapterReadsThem)
{
    struct Caso {
        const char *sql;
        long quedan;   // the rows left after running it
    };
    const Caso casos[] = {
        {"SELECT ID FROM T /* /* */ ; DELETE FROM T; -- */", 8},
        {"DELETE FROM T -- nota\rWHERE ID = 1", 7},
        {"DELETE FROM T /* /* */ WHERE ID = 0; -- */ WHERE ID = 2", 7},
        {"UPDATE T SET a = 9 /* /* */ ; DELETE FROM T; -- */ WHERE ID = 3", 8},
        {"DELETE FROM T WHERE ID = 4 -- x\r AND 1 = 0", 8},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        const QString lectura = ado::tsql::readingOf(sql);
        ASSERT_FALSE(lectura.isEmpty());
        EXPECT_NO_THROW(cn->Execute(lectura)) << lectura.toStdString();
        EXPECT_EQ(cuantas(), 8) << lectura.toStdString();
        EXPECT_NO_THROW(cn->Execute(sql));
        EXPECT_EQ(cuantas(), c.quedan);
        cn->Execute(QStringLiteral("DELETE FROM T"));
        cn->Execute(QString::fromLatin1(kEsquema).section(QLatin1Char(';'), 1, 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, ComentariosTest, ::testing::Values(Motor::Embebido, Motor::Odbc), adotest::motorName);

// The engine runs one statement where one is handed to it: a text in which it finds a
// second one (a comment it ends elsewhere than the writer of the text) runs neither,
// whether run once or kept prepared.
TEST(MotorEmbebido, ATextOfOneStatementThatTheEngineReadsAsTwoRunsNeither)
{
    testsupport::TempFolder temp;
    const QString file = temp.file(QStringLiteral("uno.db"));
    adotest::sqliteExec(file, kEsquema);
    ado::detail::Backend *motor = nullptr;
    const ado::detail::BackendFactory anterior = ado::detail::backendFactory();
    ado::detail::setBackendFactory([&motor](const ado::BackendTarget &target) {
        std::unique_ptr<ado::detail::Backend> b = ado::detail::makeBackend(target);
        motor = b.get();
        return b;
    });
    ado::ConnectionPtr cn = ado::Connection::create();
    cn->Open(adotest::connectionStringFor(file));
    ado::detail::setBackendFactory(anterior);
    ASSERT_NE(motor, nullptr);
    const auto filas = [&] { return cn->Execute(QStringLiteral("SELECT COUNT(*) FROM T"))->fields().Item(0).Value().toLong(); };
    for (const char *texto : {"SELECT ID FROM T /* /* */ ; DELETE FROM T; -- */", "SELECT ID FROM T; DELETE FROM T"}) {
        SCOPED_TRACE(texto);
        ado::detail::StatementResult r;
        std::vector<ado::Error> errores;
        EXPECT_FALSE(motor->run(QString::fromLatin1(texto), r, errores));
        ASSERT_EQ(errores.size(), 1u);
        EXPECT_TRUE(errores[0].Description.contains(QLatin1String(texto)));
        EXPECT_FALSE(r.hasRows);
        errores.clear();
        EXPECT_FALSE(motor->runPrepared(QString::fromLatin1(texto), {}, r, errores));
        EXPECT_EQ(errores.size(), 1u);
        EXPECT_EQ(filas(), 8);
    }
    // Blanks and comments after the one statement are no second one.
    ado::detail::StatementResult r;
    std::vector<ado::Error> errores;
    EXPECT_TRUE(motor->run(QStringLiteral("SELECT ID FROM T ; -- fin\n /* y */"), r, errores));
    EXPECT_EQ(r.table.rowCount(), 8);
}
