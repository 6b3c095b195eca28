// The record lookup: how the sought value enters the statement for each type
// code, conditions with and without their own WHERE, the caller's recordset
// left open, the private one closed, and failures shown in the lookup's box.
#include "lookup/buscar_registro.h"
#include "lookup_fixture.h"
#include "platform/runtime/regional.h"

namespace {

// Expected prefix for table TA_USUARIOS with no condition, including the double blanks around
// with(nolock).
const QString kHead = QStringLiteral("SELECT * FROM TA_USUARIOS  with(nolock)  WHERE ");

} // namespace

// Type 8 compares the trimmed field with the untrimmed value. Type 7 reads the value day first and
// writes it in style 120. Types 3, 4 and 5 keep the leading number only, or 0 if there is none, so
// "12abc" gives 12. Any other type is quoted with its apostrophes doubled.
TEST(BuscarRegistroSentencia, ValuesEnterByTypeCode)
{
    // Sets the Spanish (Argentina) regional settings for this scope, so "01/07/2021" reads as the
    // first of July.
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    struct Case {
        const char *name;
        QString valor;
        int tipo;
        QString comparacion;
    };
    const Case cases[] = {
        {"text, untrimmed value", " DEMO ", 8, "LTRIM(RTRIM(Nombre)) =' DEMO '"},
        {"text with apostrophes", "O'Neil", 8, "LTRIM(RTRIM(Nombre)) ='O''Neil'"},
        {"hostile text", "x' OR '1'='1", 8, "LTRIM(RTRIM(Nombre)) ='x'' OR ''1''=''1'"},
        {"date, day first", " 01/07/2021 ", 7, "Nombre = CONVERT(datetime, '2021-07-01 00:00:00', 120) "},
        {"whole number", "42", 3, "Nombre = 42"},
        {"leading number only", "12abc", 4, "Nombre = 12"},
        {"decimal number", "3.5", 5, "Nombre = 3.5"},
        {"no number", "1; DROP TABLE X", 3, "Nombre = 1"},
        {"not a number at all", "abc", 5, "Nombre = 0"},
        {"any other type is quoted", "1 OR 1=1", 2, "Nombre = '1 OR 1=1'"},
        {"any other type, apostrophe", "a'b", 11, "Nombre = 'a''b'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lookup::SentenciaBuscarRegistro(QStringLiteral("TA_USUARIOS"), c.valor, QStringLiteral("Nombre"),
                                                  c.tipo, {}),
                  kHead + c.comparacion)
            << c.name;
}

// A date that cannot be read is refused with ErrTypeMismatch before any statement exists. That
// covers an impossible day, an expression, an empty value, and years before 1753, where the
// datetime type of SQL Server begins.
TEST(BuscarRegistroSentencia, DateThatIsNoDateIsRefused)
{
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    for (const QString &v : {QStringLiteral("31/02/2021"), QStringLiteral("getdate()"), QStringLiteral(""),
                             QStringLiteral("31/12/1752"), QStringLiteral("01/01/0100")})
        EXPECT_EQ(testsupport::errorOf([&] {
                      lookup::SentenciaBuscarRegistro(QStringLiteral("T"), v, QStringLiteral("F"), 7, {});
                  }),
                  vb::ErrTypeMismatch)
            << v.toStdString();
}

// With a condition, the value and field are ignored. The condition alone forms the WHERE, wrapped
// in brackets and followed by two blanks.
TEST(BuscarRegistroSentencia, ConditionsGetOneWhere)
{
    struct Case {
        QString condicion;
        QString sentencia;
    };
    // The condition is the whole condition, in brackets, after the table; a join it
    // brings goes before its own WHERE.
    const QString head = QStringLiteral("SELECT * FROM T with(nolock)");
    // In the "--" case, the closing bracket goes after a newline, so the line comment cannot
    // swallow it.
    const Case cases[] = {
        {"Nombre = 'x'", head + " WHERE (Nombre = 'x')  "},
        {"a JOIN b ON a.k = b.k where a.x = 1", head + " a JOIN b ON a.k = b.k WHERE (a.x = 1)  "},
        {"x INNER JOIN y ON 1=1 WHERE y.z = 2", head + " x INNER JOIN y ON 1=1 WHERE (y.z = 2)  "},
        // A condition that begins with its own WHERE keeps it alone.
        {"WHERE Nombre = 'x'", head + " WHERE (Nombre = 'x')  "},
        {"where(Nombre = 'x')", head + " WHERE (Nombre = 'x')  "},
        // A column whose name begins with the word is no WHERE.
        {"WHEREABOUTS = 1", head + " WHERE (WHEREABOUTS = 1)  "},
        // A WHERE inside a value, a name, a comment or a sub-query is not the condition's.
        {"Nombre = 'a WHERE b'", head + " WHERE (Nombre = 'a WHERE b')  "},
        {"[WHERE] = 1 -- WHERE", head + " WHERE ([WHERE] = 1 -- WHERE\n)  "},
        {"Nombre IN (SELECT Nombre FROM U WHERE X = 1)", head + " WHERE (Nombre IN (SELECT Nombre FROM U WHERE X = 1))  "},
        // An OR of its own stays inside its brackets.
        {"Nombre = 'x' OR Nombre = 'y'", head + " WHERE (Nombre = 'x' OR Nombre = 'y')  "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lookup::SentenciaBuscarRegistro(QStringLiteral("T"), QStringLiteral("ignored"),
                                                  QStringLiteral("ignored"), 8, c.condicion),
                  c.sentencia)
            << c.condicion.toStdString();
}

// The table name keeps the case the caller gave it. A leading blank misses because only the stored
// field is trimmed. Letter case is ignored because the database compares without it.
TEST_F(LookupTest, BuscarRegistroFindsByTrimmedFieldAndUntrimmedValue)
{
    openDemo();
    data::gDB().EjecutaConsultaSQL(QStringLiteral(
        "INSERT INTO TA_USUARIOS (Nombre, SISTEMA, sucot, letot) VALUES ('  PEREZ', 'DORV', '0003', 'B')"));
    struct Case {
        const char *name;
        QString valor;
        bool found;
    };
    const Case cases[] = {
        {"stored with leading blanks, sought trimmed", "PEREZ", true},
        {"trailing blanks make no difference", "PEREZ  ", true},
        {"a leading blank finds nothing", " PEREZ", false},
        {"letter case ignored", "perez", true},
        {"hostile text finds nothing", "x' OR '1'='1", false},
    };
    for (const Case &c : cases) {
        trace.clear();
        ado::RecordsetPtr rs;
        EXPECT_EQ(lookup::BuscarRegistro(QStringLiteral("TA_Usuarios"), c.valor, QStringLiteral("Nombre"), &rs, 8, {},
                                         true),
                  c.found)
            << c.name;
        // Found or not, the caller's recordset comes back open and read-only, because the last
        // argument is true.
        ASSERT_TRUE(rs) << c.name;
        EXPECT_EQ(rs->State(), ado::adStateOpen) << c.name;
        EXPECT_EQ(rs->LockType(), ado::adLockReadOnly) << c.name;
        if (c.found) {
            EXPECT_EQ(rs->fields().Item(QStringLiteral("sucot")).Value().toString(), QStringLiteral("0003")) << c.name;
            EXPECT_EQ(rs->fields().Item(QStringLiteral("letot")).Value().toString(), QStringLiteral("B")) << c.name;
        }
        // Exactly one statement ran, carrying the value with its apostrophes doubled.
        EXPECT_EQ(trace, QStringList{QStringLiteral("SELECT * FROM TA_Usuarios  with(nolock)  WHERE LTRIM(RTRIM(Nombre)) ='")
                                     + QString(c.valor).replace(QLatin1Char('\''), QStringLiteral("''"))
                                     + QLatin1Char('\'')})
            << c.name;
    }
    EXPECT_TRUE(boxes().isEmpty());
}

// With no recordset passed, only the boolean result shows whether a row matched. Number, date and
// condition are each tried once with a match and once without.
TEST_F(LookupTest, BuscarRegistroByNumberDateAndCondition)
{
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    openDemo();
    data::gDB().EjecutaConsultaSQL(QStringLiteral(
        "INSERT INTO MV_ASIENTOS (Mes_Operativo, [Numero Asiento], Fecha, TC) VALUES (3, 125, '2021-07-01 00:00:00', 'FC')"));
    const QString t = QStringLiteral("MV_ASIENTOS");
    EXPECT_TRUE(lookup::BuscarRegistro(t, QStringLiteral("125"), QStringLiteral("[Numero Asiento]"), nullptr, 3));
    EXPECT_FALSE(lookup::BuscarRegistro(t, QStringLiteral("126"), QStringLiteral("[Numero Asiento]"), nullptr, 3));
    EXPECT_TRUE(lookup::BuscarRegistro(t, QStringLiteral("01/07/2021"), QStringLiteral("Fecha"), nullptr, 7));
    EXPECT_FALSE(lookup::BuscarRegistro(t, QStringLiteral("02/07/2021"), QStringLiteral("Fecha"), nullptr, 7));
    // The value and field are empty because the condition alone selects.
    EXPECT_TRUE(lookup::BuscarRegistro(t, {}, {}, nullptr, 8, QStringLiteral("Mes_Operativo = 3 AND TC = 'FC'")));
    EXPECT_FALSE(lookup::BuscarRegistro(t, {}, {}, nullptr, 8, QStringLiteral("Mes_Operativo = 4")));
    EXPECT_TRUE(boxes().isEmpty());
}

// A value that is not a date runs no statement and shows one box. With the box answered Abort or
// Ignore, the lookup returns false.
TEST_F(LookupTest, BuscarRegistroDateThatIsNoDateRunsNothing)
{
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    openDemo();
    for (const int respuesta : {ui::vbAbort, ui::vbIgnore}) {
        scripted.clearRecords();
        trace.clear();
        scripted.pushMsgBoxAnswer(respuesta);
        ado::RecordsetPtr rs;
        EXPECT_FALSE(lookup::BuscarRegistro(QStringLiteral("MV_ASIENTOS"), QStringLiteral("1 OR 1=1"),
                                            QStringLiteral("Fecha"), &rs, 7));
        EXPECT_TRUE(trace.isEmpty()) << respuesta;
        ASSERT_EQ(boxes().size(), 1) << respuesta;
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al Operador"));
        EXPECT_EQ(boxes()[0].style, ui::vbAbortRetryIgnore | ui::vbCritical);
    }
}

// A caller's recordset, already open as dynamic and optimistic, is reopened on the lookup's
// statement. Because the last argument is false, it keeps its lock and its row can be updated.
TEST_F(LookupTest, BuscarRegistroReopensTheCallersRecordsetWithItsModes)
{
    openDemo();
    ado::RecordsetPtr rs = ado::Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM MA_CUENTAS"), data::gDB().cnn(), ado::adOpenDynamic, ado::adLockOptimistic);
    // Not read-only: the recordset keeps the lock it carries, and can be written.
    ASSERT_TRUE(lookup::BuscarRegistro(QStringLiteral("TA_USUARIOS"), QStringLiteral("DEMO"), QStringLiteral("Nombre"),
                                       &rs, 8, {}, false));
    EXPECT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->LockType(), ado::adLockOptimistic);
    EXPECT_EQ(rs->fields().Item(QStringLiteral("Nombre")).Value().toString(), QStringLiteral("DEMO"));
    // The write goes through the reopened recordset, and DatosTabla reads the stored value back
    // from the table.
    rs->fields().Item(QStringLiteral("letot")).setValue(QStringLiteral("M"));
    rs->Update();
    EXPECT_EQ(data::gDB().DatosTabla(QStringLiteral("TA_USUARIOS"), QStringLiteral("DEMO"), QStringLiteral("letot"),
                                     QStringLiteral("Nombre"))
                  .toString(),
              QStringLiteral("M"));
}

// A lookup given no recordset must leave no statement open on the table.
TEST_F(LookupTest, BuscarRegistroWithoutRecordsetLeavesNothingOpen)
{
    openDemo();
    EXPECT_TRUE(lookup::BuscarRegistro(QStringLiteral("TA_USUARIOS"), QStringLiteral("DEMO"), QStringLiteral("Nombre")));
    // A statement left open on the table would keep it from being dropped.
    data::gDB().cnn()->Execute(QStringLiteral("DROP TABLE TA_TAREAS"));
    EXPECT_TRUE(lookup::BuscarRegistro(QStringLiteral("TA_TAREAS"), {}, {}, nullptr, 8, QStringLiteral("1=1")) == false);
}

// A failed open shows the box titled "Aviso al Operador". Each Retry runs the statement again,
// which is why two answers produce two boxes and two statements.
TEST_F(LookupTest, BuscarRegistroFailureShowsTheLookupBox)
{
    openDemo();
    // Retry runs the open again; Abort leaves with false.
    scripted.pushMsgBoxAnswer(ui::vbRetry);
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    ado::RecordsetPtr rs;
    EXPECT_FALSE(lookup::BuscarRegistro(QStringLiteral("NO_TABLE"), QStringLiteral("x"), QStringLiteral("Codigo"), &rs));
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(boxes()[0].style, ui::vbAbortRetryIgnore | ui::vbCritical);
    EXPECT_EQ(trace.size(), 2);
    // No open connection: the box, and false.
    data::gDB().cnn()->Close();
    scripted.clearRecords();
    scripted.pushMsgBoxAnswer(ui::vbIgnore);
    EXPECT_FALSE(lookup::BuscarRegistro(QStringLiteral("TA_USUARIOS"), QStringLiteral("DEMO"), QStringLiteral("Nombre")));
    EXPECT_EQ(boxes().size(), 1);
}
