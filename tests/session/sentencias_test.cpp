// The statement builders, the batch runner, CondicionNula and AdaptarSQL.
#include "platform/runtime/regional.h"
#include "session/sentencias.h"
#include "session_fixture.h"
#include "support/fin_de_transaccion.h"
#include "support/side_connection.h"

using session::CampoValor;
using session::ListaCampos;

// Adds nothing to SessionTest; it only groups the statement tests under their own suite name.
class SentenciasTest : public SessionTest {};

TEST_F(SentenciasTest, BuildersMakeInsertAndUpdateTexts)
{
    openDemo();
    // The guard fixes English (US) regional settings for this test's scope, so the number text
    // "12.5" below is formatted the same whatever the machine's settings.
    vb::RegionalGuard region(vb::RegionalSettings::englishUS());
    QString nombre = QStringLiteral("O'Brien");
    QString importe = QStringLiteral("12.5");
    QString nulo = QStringLiteral("null");
    QString crudo = QStringLiteral("x'y");
    // The value is taken by reference: with the "'" delimiter the caller's text keeps its
    // apostrophe and the doubling appears only in the built statements, while the undelimited
    // "Raw" field loses its apostrophe in the caller's own variable.
    session::AgregarCampo(QStringLiteral("Nombre"), nombre, QStringLiteral("'"), true);
    session::AgregarCampo(QStringLiteral("Importe"), importe, QStringLiteral("@"), false);
    // The text "null" given with a quote delimiter ends up as the bare keyword Null in both
    // statements, not as the string 'null'.
    session::AgregarCampo(QStringLiteral("Obs"), nulo, QStringLiteral("'"), false);
    session::AgregarCampo(QStringLiteral("Raw"), crudo, QString(), false);
    EXPECT_EQ(nombre, QStringLiteral("O'Brien"));   // the apostrophe is kept
    EXPECT_EQ(crudo, QStringLiteral("xy"));         // an unquoted value loses it

    // The list starts with one empty entry; each build appends its statement and then an empty
    // entry, so after the UPDATE and the INSERT it holds five: empty, UPDATE, empty, INSERT,
    // empty.
    QStringList sentencias{QString()};
    QString condicion = QStringLiteral("Id = 1");
    // True as the fourth argument builds an UPDATE of T with the condition, false in the next call
    // an INSERT; both read the same four fields added above.
    session::ArmarSentencia(session::gListaCampos(), sentencias, QStringLiteral("T"), true, condicion, true);
    session::ArmarSentencia(session::gListaCampos(), sentencias, QStringLiteral("T"), false, condicion, false);
    // The UPDATE joins its assignments with bare commas and has two spaces before WHERE; the
    // INSERT lists the columns and then the values in the same order.
    EXPECT_EQ(sentencias, (QStringList{QString(),
                                       "UPDATE T SET Nombre = 'O''Brien',Importe = 12.5,Obs = Null,Raw = xy  WHERE Id = 1",
                                       QString(),
                                       "INSERT INTO T (Nombre,Importe,Obs,Raw) VALUES ('O''Brien',12.5,Null,xy)",
                                       QString()}));
    // The condition is changed in place to gain a leading " WHERE "; the INSERT build that
    // followed left it as it was, so a condition that already has its WHERE is not prefixed twice.
    EXPECT_EQ(condicion, QStringLiteral(" WHERE Id = 1"));
    // The condition's own WHERE is the word at its level, never one in a value or a sub-query.
    for (const auto &[dada, dejada] : std::vector<std::pair<QString, QString>>{
             {"Nombre = 'a WHERE b'", " WHERE Nombre = 'a WHERE b'"},
             {"Id IN (SELECT Id FROM U WHERE X = 1)", " WHERE Id IN (SELECT Id FROM U WHERE X = 1)"},
             {"WHERE Id = 1", "WHERE Id = 1"}}) {
        QStringList otras;
        QString cond = dada;
        // Each case builds into a fresh list and checks only the condition: a WHERE inside quotes
        // or inside parentheses still gets the prefix, and a condition starting with WHERE is kept
        // as given, with no added leading space.
        session::ArmarSentencia(session::gListaCampos(), otras, QStringLiteral("T"), true, cond, true);
        EXPECT_EQ(cond, dejada) << dada.toStdString();
    }
    EXPECT_EQ(session::gListaCampos().size(), 1);   // one empty entry

    session::AgregarCampo(QStringLiteral("A"), nombre, QStringLiteral("'"), true);
    QString texto = QStringLiteral(" INSERT INTO X ");
    // The text already holds the statement head; the column list and VALUES are appended after its
    // trailing space, and with true the global field list is left empty, as the next check shows.
    session::ArmarValores(texto, session::gListaCampos(), true);
    EXPECT_EQ(texto, QStringLiteral(" INSERT INTO X (A) VALUES ('O''Brien')"));
    EXPECT_TRUE(session::gListaCampos().isEmpty());
}

// The parameter picks the back end: false keeps the embedded engine that openDemo opens, true
// reopens the same database file through ODBC.
class SentenciasBackEndTest : public SentenciasTest, public ::testing::WithParamInterface<bool> {};

// The same batches on the embedded engine and through unixODBC (its SQLite driver).
TEST_P(SentenciasBackEndTest, BatchIsAllOrNothing)
{
    const QString db = openDemo();
    if (GetParam()) {
        data::DB_Dll &g = data::gDB();
        // The connection openDemo made is closed first, so the ODBC open works on the same file
        // and every later check sees the data through it.
        g.gCnn->Close();
        g.gServidor = QStringLiteral("odbc");
        g.OpenServerADODB(false, 3, QStringLiteral("Driver=SQLite3;Database=") + db + QLatin1Char(';'), false, false);
        ASSERT_TRUE(g.gOpenFlag);
        ASSERT_EQ(g.gCnn->State(), ado::adStateOpen);
    }
    // Counts only the two IDs the batches insert, read through a separate connection and returned
    // as text, so it is compared with "0" or "2".
    const auto count = [&] {
        return rows(db, QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IDCajas IN ('  91','  92')"))[0];
    };
    // One batch per case: its statements, whether a duplicate key is silenced, and what must hold
    // afterwards.
    struct Case {
        const char *name;
        QStringList sentencias;
        bool omitirDuplicado;
        bool huboError;
        QString filas;      // rows of the batch afterwards
        int cajas;          // message boxes
        int auxErr;         // AUX_ERR rows afterwards
    };
    const QString primera = QStringLiteral("INSERT INTO V_TA_CAJAS (IDCajas, Descripcion) VALUES ('  91', 'O''Brien')");
    const QString segunda = QStringLiteral("INSERT INTO V_TA_CAJAS (IDCajas, Descripcion) VALUES ('  92', 'x')");
    // Uses an ID the demo data already holds, so this insert fails on the key, as the duplicate
    // cases show.
    const QString falla = QStringLiteral("INSERT INTO V_TA_CAJAS (IDCajas, Descripcion) VALUES ('   1', 'duplicada')");
    // AUX_ERR is never emptied between cases, so its counts add up: the failed batch logs one row,
    // the silenced duplicate a second one with no box, the successful batch none and the refused
    // commit a third. In the first case the empty and blank entries sit between statements, and
    // primera is undone along with the failure, leaving 0 rows.
    std::vector<Case> cases = {
        {"second statement fails", {QString(), primera, QStringLiteral("  "), falla, QString()}, false, true, "0", 1, 1},
        {"duplicate silenced", {primera, falla}, true, true, "0", 0, 2},
        {"all succeed", {primera, segunda}, false, false, "2", 0, 2},
    };
    if (!GetParam()) {
        // A COMMIT the engine refuses (a deferred reference left unmet): the batch
        // fails as a failed statement does, told and logged after its roll-back.
        for (const char *sql : {"CREATE TABLE PADRE_DIF (ID int PRIMARY KEY)",
                                "CREATE TABLE HIJA_DIF (ID int, P int REFERENCES PADRE_DIF (ID) DEFERRABLE INITIALLY DEFERRED)"})
            ASSERT_TRUE(testsupport::execNativeOn(db, QString::fromLatin1(sql)));
        // The DELETE removes the two rows left by the successful batch, then the child row points
        // at a missing parent; the deferred check fails only at COMMIT and the whole batch is
        // rolled back, so the count stays "2" from the earlier case.
        cases.push_back({"commit refused", {QStringLiteral("DELETE FROM V_TA_CAJAS WHERE IDCajas IN ('  91','  92')"), primera,
                                            QStringLiteral("INSERT INTO HIJA_DIF VALUES (1, 99)")},
                         false, true, "2", 1, 3});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recorded UI, so the box count and box text belong to this case alone.
        scripted.clearRecords();
        session::ResultadoScript r;
        session::GActualizarDatoScript(c.sentencias, r, c.omitirDuplicado, false, true);
        EXPECT_EQ(r.HuboError, c.huboError);
        EXPECT_EQ(count(), c.filas);
        ASSERT_EQ(boxes().size(), c.cajas);
        if (c.cajas) {
            EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al Operador!"));
            EXPECT_EQ(boxes()[0].style, ui::vbCritical);
            // The box shows exactly the message returned in the result, which ends with a CR LF
            // pair.
            EXPECT_EQ(boxes()[0].text, r.MensajeError);
            EXPECT_TRUE(r.MensajeError.endsWith(QStringLiteral("\r\n")));
        }
        if (c.huboError) {
            EXPECT_NE(r.NativeError, 0);
            EXPECT_FALSE(r.MensajeError.isEmpty());
        }
        EXPECT_EQ(rows(db, QStringLiteral("SELECT COUNT(*) FROM AUX_ERR"))[0], QString::number(c.auxErr));
        // The connection's error collection is empty after each batch, failed or not, so one
        // case's errors do not leak into the next.
        EXPECT_TRUE(data::gDB().gCnn->errors().isEmpty());
    }
    // The batch text as the family builds it.
    session::ResultadoScript r;
    session::GActualizarDatoScript({QStringLiteral("DELETE FROM V_TA_CAJAS WHERE IDCajas = '  91'")}, r);
    // The recorded text is "BEGIN TRANSACTION ", three CRs, then each statement followed by a CR;
    // COMMIT TRANSACTION is not in it but does reach the connection, as the trace shows.
    EXPECT_EQ(r.SentenciaSQL, QStringLiteral("BEGIN TRANSACTION \r\r\rDELETE FROM V_TA_CAJAS WHERE IDCajas = '  91'\r"));
    EXPECT_TRUE(trace.contains(QStringLiteral("COMMIT TRANSACTION")));

    // Only blank statements: nothing runs and the out values stay.
    r.NativeError = 77;
    // The out values are preset so that the test can tell which ones a batch of blanks leaves
    // alone; only HuboError is reset to false.
    r.SentenciaSQL = QStringLiteral("antes");
    r.HuboError = true;
    trace.clear();
    session::GActualizarDatoScript({QString(), QStringLiteral("   ")}, r);
    EXPECT_FALSE(r.HuboError);
    EXPECT_EQ(r.NativeError, 77);
    EXPECT_EQ(r.SentenciaSQL, QStringLiteral("antes"));
    // The trace was cleared just before, so an empty trace means not even the BEGIN reached the
    // connection.
    EXPECT_TRUE(trace.isEmpty());
}

// A batch of statements A, B and C where the engine ends the transaction at B (a
// trigger's ROLLBACK, an I/O error on a read or a write, a full file): B stops the
// batch, nothing of A, B or C stays, and the failure is told once, HuboError set.
TEST_P(SentenciasBackEndTest, ABatchTheEngineEndsLeavesNothing)
{
    const QString db = makeDemo();
    ASSERT_TRUE(testsupport::execNativeOn(db, QStringLiteral("CREATE TABLE NOTAS (Texto text)")));
    const QString a = QStringLiteral("INSERT INTO V_TA_CAJAS (IDCajas, Descripcion) VALUES ('  91', 'A')");
    const QString b = QStringLiteral("INSERT INTO NOTAS VALUES (REPLICATE('b', 20000))");
    const QString c = QStringLiteral("INSERT INTO V_TA_CAJAS (IDCajas, Descripcion) VALUES ('  92', 'C')");
    // Both counts in one text, boxes then notes, so "0 0" means nothing of A, B or C stayed.
    const auto guardadas = [&] {
        return rows(db, QStringLiteral("SELECT (SELECT COUNT(*) FROM V_TA_CAJAS WHERE IDCajas IN ('  91','  92')) || ' ' || "
                                       "(SELECT COUNT(*) FROM NOTAS)"))[0];
    };
    for (const testsupport::FinDeTransaccion como : testsupport::kFinesDeTransaccion) {
        SCOPED_TRACE(testsupport::nombreDeFin(como));
        data::DB_Dll &g = data::gDB();
        // Closes any connection still open, so the open further on happens with this pass's
        // FinEnSentencia in place.
        if (g.gCnn && g.gCnn->State() == ado::adStateOpen)
            g.gCnn->Close();
        // The lambda reads gCnn only when it is called, so it gives the connection opened after
        // this object is built, not the closed one.
        const testsupport::FinEnSentencia fin(como, db, QStringLiteral("INSERT INTO NOTAS"), QStringLiteral("INSERT ON NOTAS"),
                                              [] { return data::gDB().gCnn; });
        // openDemo is not used here, so the user, server kind and file are set by hand; the
        // embedded engine opens from gDBName with an empty connection text, ODBC from the driver
        // text.
        session::session().gUsuarioLogeado = QStringLiteral("DEMO");
        g.gServidor = GetParam() ? QStringLiteral("odbc") : QStringLiteral("sqlite");
        g.gDBName = db;
        g.OpenServerADODB(false, 3, GetParam() ? QStringLiteral("Driver=SQLite3;Database=") + db + QLatin1Char(';') : QString(),
                          false, false);
        ASSERT_TRUE(g.gOpenFlag);
        scripted.clearRecords();
        session::ResultadoScript r;
        session::GActualizarDatoScript({a, b, c}, r, false, false, true);
        // Confirms that the transaction really did end at b, so the checks after it test that case
        // and not a plain run.
        EXPECT_TRUE(fin.alcanzado());
        EXPECT_TRUE(r.HuboError);
        EXPECT_EQ(guardadas(), QStringLiteral("0 0"));
        EXPECT_EQ(boxes().size(), 1);
        // The connection goes on with whole batches.
        session::GActualizarDatoScript({a, c}, r, false, false, true);
        EXPECT_FALSE(r.HuboError) << r.MensajeError.toStdString();
        EXPECT_EQ(guardadas(), QStringLiteral("2 0"));
        // Removes the two rows so the next pass starts again from "0 0".
        g.cnn()->Execute(QStringLiteral("DELETE FROM V_TA_CAJAS WHERE IDCajas IN ('  91','  92')"));
    }
}

// Names the two instances Embedded and Odbc instead of by their index.
INSTANTIATE_TEST_SUITE_P(BackEnds, SentenciasBackEndTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("Odbc") : std::string("Embedded"); });

TEST(SentenciasAvisos, WarningsAreNotErrors)
{
    const auto error = [](const char *state) {
        ado::Error e;
        e.SQLState = QString::fromLatin1(state);
        return e;
    };
    // The cases show that SQLStates of class 01 count as warnings and any other state, the empty
    // one included, does not.
    EXPECT_TRUE(session::EsAviso(error("01000")));
    EXPECT_TRUE(session::EsAviso(error("01003")));
    EXPECT_FALSE(session::EsAviso(error("23000")));
    EXPECT_FALSE(session::EsAviso(error("")));
    EXPECT_FALSE(session::EsAviso(error("42S02")));
}

TEST(SentenciasCondicionNula, BuildsTheCondition)
{
    struct Case {
        QStringList valores;
        QString delimitador;
        vb::Variant nulos;
        bool omitir;
        QString esperado;
    };
    // Each value becomes field, operator and delimited value, joined by " OR ", with apostrophes
    // doubled. With omitir true, blank entries after the first are skipped: A, " ", B gives only A
    // and B. True in nulos appends an "is null" term. An empty list or a nulos that is not a
    // boolean gives "1=1".
    const std::vector<Case> cases = {
        {{"A", "B"}, "'", vb::Variant(false), false, " idarticulo ='A' OR  idarticulo ='B'"},
        {{"A", " ", "B"}, "'", vb::Variant(false), true, " idarticulo ='A' OR  idarticulo ='B'"},
        {{" ", ""}, "'", vb::Variant(), true, " idarticulo =' '"},              // entry 0 is never skipped
        {{"O'B"}, "'", vb::Variant(true), false, " idarticulo ='O''B' OR  idarticulo  is null "},
        {{"1", "2"}, "", vb::Variant(), false, " idarticulo =1 OR  idarticulo =2"},
        {{}, "'", vb::Variant(false), false, "1=1"},
        {{"A"}, "'", vb::Variant(QStringLiteral("quizas")), false, "1=1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(session::CondicionNula(QStringLiteral(" idarticulo "), QStringLiteral("="), c.valores,
                                         QStringLiteral(" OR "), c.delimitador, c.nulos, c.omitir),
                  c.esperado);
}

// The connection text alone decides whether AdaptarSQL changes anything: with SQLOLEDB even "len"
// is returned as given.
TEST_F(SentenciasTest, AdaptarSQLForOracle)
{
    data::DB_Dll &db = data::gDB();
    const QString top = QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) ");
    db.gConnString = QStringLiteral("PROVIDER=SQLOLEDB;Server=S;");
    EXPECT_EQ(session::AdaptarSQL(top), top);
    EXPECT_EQ(session::AdaptarSQL(QStringLiteral("len")), QStringLiteral("len"));
    db.gConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=X;");
    // For Oracle, TOP n is removed and "ROWNUM <= n" is added: as a new WHERE, or ANDed after the
    // old condition, which is put in parentheses, and placed before ORDER BY. The whole text "len"
    // becomes LENGTH, while SUBSTRING and a query without TOP stay the same.
    const std::vector<std::pair<QString, QString>> cases = {
        {top, "Select * from Control_Acceso  with(nolock) WHERE (ROWNUM <= 1) "},
        {"Select TOP 1 * from Control_Acceso WHERE Usuario = 'A' OR Usuario = 'B' ORDER BY Id",
         "Select * from Control_Acceso WHERE (Usuario = 'A' OR Usuario = 'B') AND (ROWNUM <= 1) ORDER BY Id"},
        {"len", "LENGTH"},
        {"SUBSTRING", "SUBSTRING"},
        {"select a from b", "select a from b"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(session::AdaptarSQL(in), out) << in.toStdString();
    // A lower-case "top" with a count of 5 makes it throw vb::VbError.
    EXPECT_THROW(session::AdaptarSQL(QStringLiteral("select top 5 a from b")), vb::VbError);
}
