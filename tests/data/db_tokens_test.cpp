// The data layer reads a statement on its tokens: the administrator marker goes
// from names only, the words that choose how a batch runs are the statements' own,
// and a condition's WHERE is the one at its own level. A value, a bracketed name
// or a comment that holds the same letters is written, stored and found as it was.
#include "data_fixture.h"

#include "data/db_internal.h"
#include "platform/ado/tsql_text.h"

using data::DB_Dll;
using data::gDB;

namespace {

// Values a clerk may type that hold the marker or the words of a statement.
const QStringList kValores = {
    QStringLiteral("L@ADMIN_1"),
    QStringLiteral("L1"),
    QStringLiteral("0001@ADMIN_00000012X"),
    QStringLiteral("Tabla @admin_X"),
    QStringLiteral("CREATE table; DROP it"),
    QStringLiteral("a WHERE b"),
    QStringLiteral("x' --/* [@ADMIN_]"),
    QStringLiteral("BEGIN TRANS"),
};

QString literal(const QString &v) { return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

} // namespace

TEST_F(DataTest, TheMarkerLeavesNamesOnlyAndNeverAValue)
{
    struct Case {
        const char *in, *out;
    };
    const Case cases[] = {
        {"SELECT * FROM @ADMIN_V_TA_DEPOSITO WHERE IdDeposito = 'L@ADMIN_1'",
         "SELECT * FROM V_TA_DEPOSITO WHERE IdDeposito = 'L@ADMIN_1'"},
        {"SELECT * FROM [@ADMIN_V_TA_DEPOSITO] D, dbo.@admin_MA_CUENTAS -- @ADMIN_X\r\nWHERE N'@Admin_' = ''",
         "SELECT * FROM [V_TA_DEPOSITO] D, dbo.MA_CUENTAS -- @ADMIN_X\r\nWHERE N'@Admin_' = ''"},
        {"UPDATE T SET D = 'Tabla @admin_X' /* @ADMIN_ */ WHERE C IN (SELECT C FROM @ADMIN_U)",
         "UPDATE T SET D = 'Tabla @admin_X' /* @ADMIN_ */ WHERE C IN (SELECT C FROM U)"},
        {"INSERT INTO \"@ADMIN_T X\" VALUES ('0001@ADMIN_00000012X')", "INSERT INTO \"T X\" VALUES ('0001@ADMIN_00000012X')"},
        // A text the lexer cannot read whole keeps its open literal.
        {"SELECT * FROM @ADMIN_T WHERE D = '@ADMIN_", "SELECT * FROM T WHERE D = '@ADMIN_"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DB_Dll::removeAdminMarker(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    // The synonym stage reads names the same way, for a user who reads views.
    session::session().gSSConfidencialidad = true;
    DB_Dll db;
    const Case vistas[] = {
        {"SELECT * FROM MA_CUENTAS WHERE D = '@ADMIN_X'", "SELECT * FROM SS_MA_CUENTAS WHERE D = '@ADMIN_X'"},
        {"SELECT * FROM MA_CUENTAS /* @ADMIN_ */", "SELECT * FROM SS_MA_CUENTAS /* @ADMIN_ */"},
        {"SELECT * FROM MA_CUENTAS, [@ADMIN_V_TA_CAJAS]", "SELECT * FROM MA_CUENTAS, [V_TA_CAJAS]"},
        {"SELECT * FROM [MA_CUENTAS] WHERE D = 'MV_ASIENTOS'", "SELECT * FROM [SS_MA_CUENTAS] WHERE D = 'MV_ASIENTOS'"},
    };
    for (const Case &c : vistas)
        EXPECT_EQ(db.SS_TSinonimos(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    session::session().gSSConfidencialidad = false;
    EXPECT_EQ(db.SS_TSinonimos(QStringLiteral("SELECT * FROM MA_CUENTAS WHERE D = 'MV_ASIENTOS'")),
              QStringLiteral("SELECT * FROM SS_MA_CUENTAS WHERE D = 'MV_ASIENTOS'"));
}

TEST_F(DataTest, ValuesThatHoldTheMarkerOrStatementWordsAreStoredAndFoundAsTyped)
{
    // A user who reads the confidentiality views, journal entries included.
    openDemo(QStringLiteral("COMPRAS1"));
    ASSERT_FALSE(gDB().gEsAdmin);
    session::session().gSSConfidencialidad = true;
    for (const QString &v : kValores) {
        trace.clear();
        long escritas = 0;
        gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, Detalle) VALUES ('TK', %1)").arg(literal(v)),
                                 &escritas);
        EXPECT_EQ(escritas, 1) << v.toStdString();
        EXPECT_EQ(gDB().gCnn->errors().Count(), 0) << v.toStdString();
        // The statement reaches the engine as written: the base table, the value whole.
        EXPECT_EQ(trace, QStringList{QStringLiteral("INSERT INTO MV_ASIENTOS (TC, Detalle) VALUES ('TK', %1)").arg(literal(v))});
    }
    ado::RecordsetPtr rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT Detalle FROM MV_ASIENTOS WHERE TC = 'TK' ORDER BY Id"), rs);
    QStringList leidos;
    for (; !rs->EOF(); rs->MoveNext())
        leidos << rs->fields().Item(0).Value().toString();
    EXPECT_EQ(leidos, kValores);
    // Each value finds its own row, and only it.
    for (const QString &v : kValores) {
        EXPECT_EQ(gDB().DatosTabla(QStringLiteral("MV_ASIENTOS"), v, QStringLiteral("Detalle"), QStringLiteral("Detalle")).toString(), v);
        ado::RecordsetPtr fila = ado::Recordset::create();
        EXPECT_TRUE(gDB().ExisteEnTabla(QStringLiteral("@ADMIN_MV_ASIENTOS"), QString(), QString(), fila, 8,
                                        QStringLiteral("Detalle = %1 AND TC = 'TK'").arg(literal(v))))
            << v.toStdString();
        EXPECT_EQ(fila->fields().Item(QStringLiteral("Detalle")).Value().toString(), v);
        gDB().CierraRecordset(fila);
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(DataTest, OnlyTheStatementsOwnCreateAndDropTakeABatchThroughTheSynonymStage)
{
    openDemo(QStringLiteral("COMPRAS1"));
    struct Case {
        const char *in, *sent;
    };
    const Case cases[] = {
        // Words in a value or a comment choose nothing.
        {"SELECT * FROM MA_CUENTAS WHERE Descripcion = 'CREATE; DROP'",
         "SELECT * FROM MA_CUENTAS WHERE Descripcion = 'CREATE; DROP'"},
        {"/* CREATE ... DROP */ SELECT * FROM MA_CUENTAS WHERE 1 = 0", "/* CREATE ... DROP */ SELECT * FROM MA_CUENTAS WHERE 1 = 0"},
        {"SELECT [Create], [Drop] FROM (SELECT 1 AS [Create], 2 AS [Drop]) X", "SELECT [Create], [Drop] FROM (SELECT 1 AS [Create], 2 AS [Drop]) X"},
        // A DELETE that is only a value does not keep a CREATE and DROP batch out.
        {"CREATE TABLE TMP_X (A int)\rDROP TABLE TMP_X\rSELECT * FROM MA_CUENTAS WHERE Descripcion = 'DELETE'",
         "CREATE TABLE TMP_X (A int)\rDROP TABLE TMP_X\rSELECT * FROM SS_MA_CUENTAS WHERE Descripcion = 'DELETE'"},
    };
    for (const Case &c : cases) {
        trace.clear();
        gDB().EjecutaConsultaSQL(QString::fromUtf8(c.in));
        EXPECT_EQ(trace, QStringList{QString::fromUtf8(c.sent)}) << c.in;
        EXPECT_EQ(gDB().gCnn->errors().Count(), 0) << c.in;
    }
}

TEST_F(DataTest, AConditionsOwnWhereIsTheOneAtItsLevel)
{
    openDemo();
    gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('  12', 'a WHERE b')"));
    // A column named by a keyword, in brackets: a name, never the condition's WHERE.
    gDB().EjecutaConsultaSQL(QStringLiteral("ALTER TABLE V_TA_DEPOSITO ADD [WHERE] varchar(5) NULL"));
    struct Case {
        const char *condicion, *sql;
        bool found;
    };
    const QString head = QStringLiteral("SELECT TOP 1 * FROM V_TA_DEPOSITO with(nolock)");
    const Case cases[] = {
        {"Descripcion = 'a WHERE b'", " WHERE (Descripcion = 'a WHERE b') ", true},
        {"Descripcion = 'x WHERE y'", " WHERE (Descripcion = 'x WHERE y') ", false},
        {"IdDeposito IN (SELECT IdDeposito FROM V_TA_DEPOSITO WHERE Descripcion = 'a WHERE b')",
         " WHERE (IdDeposito IN (SELECT IdDeposito FROM V_TA_DEPOSITO WHERE Descripcion = 'a WHERE b')) ", true},
        {"Descripcion = 'a WHERE b' -- WHERE", " WHERE (Descripcion = 'a WHERE b' -- WHERE\n) ", true},
        {"[WHERE] = 'x' AND 1 = 0", " WHERE ([WHERE] = 'x' AND 1 = 0) ", false},
        // A condition joined as a condition: its own OR narrows nothing else.
        {"Descripcion = 'nada' OR IdDeposito = '  12'", " WHERE (Descripcion = 'nada' OR IdDeposito = '  12') ", true},
        // A condition that brings its own WHERE, behind a join or at its start.
        {"D JOIN V_TA_DEPOSITO E ON 1 = 1 WHERE D.Descripcion = 'a WHERE b'",
         " D JOIN V_TA_DEPOSITO E ON 1 = 1 WHERE (D.Descripcion = 'a WHERE b') ", true},
        {"WHERE Descripcion = 'a WHERE b'", " WHERE (Descripcion = 'a WHERE b') ", true},
    };
    for (const Case &c : cases) {
        trace.clear();
        EXPECT_EQ(gDB().ExisteEnTabla(QStringLiteral("V_TA_DEPOSITO"), QString(), QString(), nullptr, 8,
                                      QString::fromUtf8(c.condicion)),
                  c.found)
            << c.condicion;
        EXPECT_EQ(trace, QStringList{head + QString::fromUtf8(c.sql)}) << c.condicion;
    }
    EXPECT_TRUE(boxes().isEmpty());
    // The same rule for every user of a condition.
    EXPECT_EQ(ado::tsql::withCondition(QStringLiteral("SELECT * FROM T"), QStringLiteral("D = 'WHERE'")),
              QStringLiteral("SELECT * FROM T WHERE (D = 'WHERE')"));
}

TEST(DataWords, ReadingAndTransactionWordsAreTheStatementsOwn)
{
    struct Case {
        const char *sql;
        bool lee, transaccion;
    };
    const Case cases[] = {
        {"SELECT * FROM T WHERE D = 'UPDATE; DELETE'", true, false},
        {"SELECT * FROM T -- INSERT INTO X\r\nWHERE [Set] = 1", true, false},
        {"SELECT 'BEGIN TRANS' AS D", true, false},
        {"select * from MV_TRANSPORTE", true, false},
        {"SELECT * INTO X FROM T", false, false},
        {"UPDATE T SET D = 'SELECT'", false, false},
        {"  WITH Q AS (SELECT 1 AS A) SELECT A FROM Q", true, false},
        {"BEGIN TRAN\rUPDATE T SET A = 1", false, true},
        {"COMMIT TRANSACTION", false, true},
        {"", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(data::detail::isReadOnlyStatement(QString::fromUtf8(c.sql)), c.lee) << c.sql;
        EXPECT_EQ(data::detail::handlesTransaction(QString::fromUtf8(c.sql)), c.transaccion) << c.sql;
    }
}
