// Statements and recordsets on the shared connection.
#include "data_fixture.h"

#include <sqlite3.h>

using data::DB_Dll;
using data::gDB;

TEST_F(DataTest, StatementLosesItsMarkersAndRuns)
{
    // Under COMPRAS1 the markers "@admin_" and "@ADMIN_" are stripped regardless of case and the
    // SQL is rewritten in place; 'MA_CUENTAS' inside quotes stays as written.
    openDemo(QStringLiteral("COMPRAS1"));
    QString sql = QStringLiteral("UPDATE @admin_V_TA_DEPOSITO SET Descripcion = 'X' WHERE IdDeposito IN "
                                 "(SELECT IdDeposito FROM @ADMIN_V_TA_DEPOSITO) AND Unidad <> 'MA_CUENTAS'");
    long affected = 0;
    gDB().EjecutaConsultaSQL(sql, &affected);
    const QString expected = QStringLiteral("UPDATE V_TA_DEPOSITO SET Descripcion = 'X' WHERE IdDeposito IN "
                                            "(SELECT IdDeposito FROM V_TA_DEPOSITO) AND Unidad <> 'MA_CUENTAS'");
    EXPECT_EQ(sql, expected);
    EXPECT_EQ(trace, QStringList{expected});
    // Every deposit matches the subquery, so the affected count equals kDeposits.
    EXPECT_EQ(affected, demodb::kDeposits);
    EXPECT_EQ(gDB().gCnn->errors().Count(), 0);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(DataTest, StatementHandsBackItsRecordsetWhenAsked)
{
    openDemo();
    ado::RecordsetPtr rs = ado::Recordset::create();
    gDB().EjecutaConsultaSQL(QStringLiteral("SELECT IdDeposito FROM V_TA_DEPOSITO ORDER BY IdDeposito"), nullptr, &rs);
    ASSERT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->fields().Item(0).Value().toString(), QStringLiteral("   1"));

    // A null RecordsetPtr passed in is left null.
    ado::RecordsetPtr none;
    gDB().EjecutaConsultaSQL(QStringLiteral("SELECT 1"), nullptr, &none);
    EXPECT_FALSE(none);
}

TEST_F(DataTest, FailedStatementLeavesItsErrorsForTheCaller)
{
    openDemo();
    // The errors stay on the connection for the caller and no box is shown; 208 is the native code
    // the test expects for the missing table.
    gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO NO_EXISTE (A) VALUES (1)"));
    ASSERT_GE(gDB().gCnn->errors().Count(), 1);
    EXPECT_EQ(gDB().gCnn->errors().Item(0).NativeError, 208);
    EXPECT_TRUE(boxes().isEmpty());

    // A duplicate key inside a transaction script: the caller reads the list.
    gDB().EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION\rINSERT INTO V_TA_DEPOSITO (IdDeposito) VALUES ('   1')"));
    ASSERT_GE(gDB().gCnn->errors().Count(), 1);
    EXPECT_EQ(gDB().gCnn->errors().Item(0).NativeError, 2627);
    // The rollback ends the transaction the failed script began.
    gDB().EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(DataTest, CreateAndDropScriptPassesTheSynonymStage)
{
    openDemo(QStringLiteral("COMPRAS1"));
    // The script is split at carriage returns; the temporary table's name is untouched while
    // MA_CUENTAS outside quotes gets the SS_ prefix.
    QString sql = QStringLiteral("CREATE TABLE TMP_X (A int)\rDROP TABLE TMP_X\rSELECT * FROM MA_CUENTAS WHERE 1=0");
    gDB().EjecutaConsultaSQL(sql);
    EXPECT_EQ(sql, QStringLiteral("CREATE TABLE TMP_X (A int)\rDROP TABLE TMP_X\rSELECT * FROM SS_MA_CUENTAS WHERE 1=0"));
}

TEST_F(DataTest, RecordsetReadsThroughSynonymViewsAndYields)
{
    openDemo(QStringLiteral("COMPRAS1"));
    QString sql = QStringLiteral("SELECT Codigo FROM MA_CUENTAS ORDER BY Codigo");
    ado::RecordsetPtr rs = ado::Recordset::create();
    gDB().AbrirRecordset(sql, rs);
    EXPECT_EQ(sql, QStringLiteral("SELECT Codigo FROM SS_MA_CUENTAS ORDER BY Codigo"));
    // The trace holds the rewritten text, so the rewrite is done before the statement is sent.
    EXPECT_EQ(trace, QStringList{sql});
    ASSERT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_FALSE(rs->BOF());

    // Reopening the same recordset closes it first.
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_DEPOSITO WHERE 1 = 0"), rs);
    EXPECT_TRUE(rs->BOF() && rs->EOF());
}

TEST_F(DataTest, RecordsetFailureGoesToTheErrorBox)
{
    struct Case {
        QList<int> answers;
        int boxes;
    };
    openDemo();
    // Abort gives one box; Retry runs the failing query again, giving a second box answered
    // Ignore; in both cases the recordset stays closed.
    for (const Case &c : {Case{{ui::vbAbort}, 1}, Case{{ui::vbRetry, ui::vbIgnore}, 2}}) {
        scripted.clearRecords();
        for (int a : c.answers)
            scripted.pushMsgBoxAnswer(a);
        ado::RecordsetPtr rs = ado::Recordset::create();
        gDB().AbrirRecordset(QStringLiteral("SELECT NoHay FROM V_TA_DEPOSITO"), rs);
        EXPECT_EQ(rs->State(), ado::adStateClosed);
        ASSERT_EQ(boxes().size(), c.boxes);
        EXPECT_TRUE(boxes().first().text.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (")));
        EXPECT_EQ(boxes().first().style, 18);
    }
}

TEST_F(DataTest, RecordsetWithoutConnectionReportsIt)
{
    scripted.pushMsgBoxAnswer(ui::vbAbort);   // the guard's own failure
    scripted.pushMsgBoxAnswer(ui::vbAbort);   // "No hay conexión con la base de datos."
    ado::RecordsetPtr rs = ado::Recordset::create();
    gDB().AbrirRecordset(QStringLiteral("SELECT 1"), rs);
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes().at(1).text,
              QStringLiteral("Ha ocurrido el Siguiente Error (-2147221503) No hay conexión con la base de datos."));
    // No openDemo was called, so there is no connection and nothing reaches the trace.
    EXPECT_FALSE(gDB().gOpenFlag);
    EXPECT_TRUE(trace.isEmpty());
}

TEST_F(DataTest, ClosingRecordsetsInEveryState)
{
    openDemo();
    ado::RecordsetPtr rs = ado::Recordset::create();
    gDB().CierraRecordset(rs);   // never opened
    // Cursor 2 and lock 3 open a recordset that accepts AddNew.
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_DEPOSITO"), rs, nullptr, 2, 3);
    rs->AddNew();
    rs->fields().Item(QStringLiteral("IdDeposito")).setValue(QStringLiteral("  99"));
    gDB().CierraRecordset(rs);   // pending new row: cancelled, closed, nothing shown
    EXPECT_EQ(rs->State(), ado::adStateClosed);
    EXPECT_TRUE(boxes().isEmpty());
    // The cancelled row was never written to the table.
    EXPECT_FALSE(gDB().ExisteEnTabla(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("99"), QStringLiteral("IdDeposito")));

    // A null recordset pointer raises a CierraRecordset box and writes VMERR.LOG in the fixture
    // folder.
    ado::RecordsetPtr nothing;
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    gDB().CierraRecordset(nothing);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().title.endsWith(QStringLiteral(" - CierraRecordset Aviso al operador!!! - 5 ")));
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("VMERR.LOG"))));
}

TEST_F(DataTest, RecordsetStatementOnOtherConnection)
{
    openDemo();
    DB_Dll other;
    other.gServidor = QStringLiteral("sqlite");
    other.gDBName = folder.file(QStringLiteral("demo.db"));
    // A second connection to the same file, opened through gServidor "sqlite" and gDBName.
    other.OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(other.gOpenFlag);
    ado::RecordsetPtr rs = ado::Recordset::create();
    // Passing the other connection binds the recordset to it instead of the shared one.
    gDB().AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM V_TA_DEPOSITO"), rs, other.gCnn);
    ASSERT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->ActiveConnection(), other.gCnn);
    EXPECT_EQ(rs->fields().Item(QStringLiteral("N")).Value().toLong(), demodb::kDeposits);
}

// A value too long for its column stops the statement (the server's 8152): nothing
// is written and the user is told, once; the list keeps the error for the caller.
// Inside a script with TRANS the caller alone reads it.
TEST_F(DataTest, TruncationIsShownAsTheFailureItIs)
{
    openDemo();
    // The server's check of the column's length, written as a trigger of the file.
    QString error;
    // The trigger is added through a raw SQLite handle outside the data layer and raises the
    // truncation message whenever Texto exceeds five characters.
    sqlite3 *raw = demodb::openDatabase(folder.file(QStringLiteral("demo.db")), &error, false);
    ASSERT_TRUE(raw) << error.toStdString();
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE T_NOTAS (Texto varchar(5));"
                           "CREATE TRIGGER T_NOTAS_LARGO BEFORE INSERT ON T_NOTAS WHEN length(NEW.Texto) > 5 "
                           "BEGIN SELECT RAISE(ABORT, 'String or binary data would be truncated.'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    // Outside a transaction script the failure shows one box and still leaves the error in the
    // list.
    gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO T_NOTAS (Texto) VALUES ('demasiado largo')"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al operador!!!"));
    EXPECT_TRUE(boxes()[0].text.contains(QLatin1String("would be truncated"))) << boxes()[0].text.toStdString();
    ASSERT_GE(gDB().gCnn->errors().Count(), 1);
    EXPECT_EQ(gDB().gCnn->errors().Item(0).NativeError, ado::nativeTruncation);

    // Inside a BEGIN TRANSACTION script no second box appears; only the list carries the error.
    gDB().EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION\rINSERT INTO T_NOTAS (Texto) VALUES ('otro largo')"));
    EXPECT_EQ(gDB().gCnn->errors().Item(0).NativeError, ado::nativeTruncation);
    gDB().EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(boxes().size(), 1);

    ado::RecordsetPtr rs = ado::Recordset::create();
    gDB().AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM T_NOTAS"), rs);
    // Zero rows show that neither insert was written.
    EXPECT_EQ(rs->fields().Item(0).Value().toLong(), 0);
}

TEST_F(DataTest, ReadsRememberedWhileAGuardLivesAndForgottenOnAWrite)
{
    openDemo();
    const QString sql = QStringLiteral("SELECT IdDeposito, Descripcion FROM V_TA_DEPOSITO WHERE IdDeposito = '   1'");
    // Defaults cursor 0 and lock 1 make a plain read; the recordset is closed before returning the
    // description, or "(ninguna)" when there is no row.
    const auto leer = [&](long cursor = 0, long lock = 1) {
        ado::RecordsetPtr rs = ado::Recordset::create();
        gDB().AbrirRecordset(sql, rs, nullptr, cursor, lock);
        const QString d = rs->EOF() ? QStringLiteral("(ninguna)") : rs->fields().Item(1).Value().toString();
        gDB().CierraRecordset(rs);
        return d;
    };
    // Counts trace entries naming the table, that is, reads actually sent.
    const auto veces = [&] { return int(trace.filter(QStringLiteral("V_TA_DEPOSITO")).size()); };
    const QString antes = leer();
    leer();
    EXPECT_EQ(veces(), 2);   // without a guard every read runs
    trace.clear();
    {
        const data::LecturasRecordadas guarda;
        EXPECT_EQ(leer(), antes);
        // A copy of its own: reading one to its end leaves the next at its first row.
        EXPECT_EQ(leer(), antes);
        EXPECT_EQ(leer(), antes);
        // Three reads under the guard send one statement.
        EXPECT_EQ(veces(), 1);
        {
            const data::LecturasRecordadas anidada;
            EXPECT_EQ(leer(), antes);
        }
        EXPECT_EQ(veces(), 1);   // an inner guard's end forgets nothing
        // A write through the data objects forgets, so the new text is read.
        gDB().EjecutaConsultaSQL(QStringLiteral("UPDATE V_TA_DEPOSITO SET Descripcion = 'O''Brien' WHERE IdDeposito = '   1'"));
        EXPECT_EQ(leer(), QStringLiteral("O'Brien"));
        EXPECT_EQ(veces(), 3);
        // So does a recordset opened to write.
        leer(1, 3);
        leer();
        EXPECT_EQ(veces(), 5);
        // A statement that fails is not remembered.
        gDB().cnn()->errors().Clear();
        // Cancel answers the failure's box; the failed read leaves the recordset not open.
        scripted.pushMsgBoxAnswer(ui::vbCancel);
        ado::RecordsetPtr mal = ado::Recordset::create();
        gDB().AbrirRecordset(QStringLiteral("SELECT * FROM NO_EXISTE"), mal);
        EXPECT_NE(mal->State(), ado::adStateOpen);
    }
    trace.clear();
    leer();
    // Once the guard has ended, a read is sent again, so the count is 1.
    EXPECT_EQ(veces(), 1);   // the guard's end forgot it

    // A long result (a voucher's lines) is read each time, not kept.
    gDB().EjecutaConsultaSQL(QStringLiteral("CREATE TABLE LARGA (N int)"));
    // Sixty rows; both opens appear in the trace even under a guard, so a result this long is not
    // kept.
    for (int i = 0; i < 60; ++i)
        gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO LARGA VALUES (%1)").arg(i));
    const data::LecturasRecordadas guarda;
    trace.clear();
    for (int vez = 0; vez < 2; ++vez) {
        ado::RecordsetPtr rs = ado::Recordset::create();
        gDB().AbrirRecordset(QStringLiteral("SELECT N FROM LARGA ORDER BY N"), rs);
        EXPECT_EQ(rs->RecordCount(), 60);
        gDB().CierraRecordset(rs);
    }
    EXPECT_EQ(trace.filter(QStringLiteral("LARGA")).size(), 2);
}

TEST_F(DataTest, ARecordsetCopyHasItsRowsFieldsAndAPositionOfItsOwn)
{
    openDemo();
    const ado::ConnectionPtr cn = gDB().cnn();
    cn->Execute(QStringLiteral("CREATE TABLE T (A int, B varchar(10), C datetime, D money)"));
    cn->Execute(QStringLiteral("INSERT INTO T VALUES (1, 'uno', '2026-03-05 10:00:00', 1.5), (2, NULL, NULL, NULL)"));
    ado::RecordsetPtr rs = ado::Recordset::create();
    rs->Open(QStringLiteral("SELECT A, B, C, D FROM T ORDER BY A"), cn);
    rs->MoveNext();
    ado::RecordsetPtr copia = ado::Recordset::create();
    // The copy is taken while the original stands on its second row.
    copia->OpenCopyOf(*rs);
    EXPECT_EQ(copia->fields().Count(), 4);
    // Field names match regardless of case, and the copy starts at its first row.
    EXPECT_EQ(copia->fields().Item(QStringLiteral("b")).Value().toString(), QStringLiteral("uno"));   // at its first row
    ado::RecordsetPtr fresco = ado::Recordset::create();
    fresco->Open(QStringLiteral("SELECT A, B, C, D FROM T ORDER BY A"), cn);
    // Each column of the copy has the same value type and text as a fresh read of the same query.
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(copia->fields().Item(c).Value().type(), fresco->fields().Item(c).Value().type()) << c;
        EXPECT_EQ(copia->fields().Item(c).Value().toString(), fresco->fields().Item(c).Value().toString()) << c;
    }
    copia->MoveNext();
    // The second row's columns are null, and moving past it reaches EOF after two rows.
    EXPECT_TRUE(copia->fields().Item(1).Value().isNull());
    copia->MoveNext();
    EXPECT_TRUE(copia->EOF());
    EXPECT_EQ(rs->fields().Item(0).Value().toLong(), 2);   // the original did not move
    // The copy is read-only, and opening it again while open throws.
    EXPECT_EQ(copia->LockType(), ado::adLockReadOnly);
    EXPECT_THROW(copia->OpenCopyOf(*rs), vb::VbError);      // already open
}
