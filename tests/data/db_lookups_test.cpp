// Lookups by value: exact statements and answers on the demo database.
#include "data_fixture.h"

#include "dorvzel2/clsutil.h"
#include "platform/runtime/regional.h"

#include <sqlite3.h>

using data::DB_Dll;
using data::gDB;

// Adds deposit rows whose codes carry leading blanks or a quote, and articles mixing leading
// zeros, a blank-padded code and a NULL price. Trimming, quoting and MAX/MIN can then be checked
// against known data.
class LookupTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        openDemo();
        // V_MA_ARTICULOS is emptied first, so MAX and MIN see only these three articles.
        gDB().EjecutaConsultaSQL(QStringLiteral(
            "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('  12', 'Doce'), ('O''B', 'Comilla');"
            "DELETE FROM V_MA_ARTICULOS;INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, PRECIO1) VALUES ('0001', 'a', 1.5), "
            "('0077', 'b', 2.25), ('  25', 'c', NULL)"));
        // A connection error here means the setup SQL failed, and every expectation below would
        // run against the wrong rows.
        ASSERT_EQ(gDB().gCnn->errors().Count(), 0);
        // Clears the trace so each test's trace starts with its own statements only.
        trace.clear();
    }
};

// Each case checks the result and the one exact statement traced. With type 8 (as a number or as
// the text "8"), the value is trimmed and compared against LTRIM(RTRIM(column)). Each quote in the
// value is doubled, so a value holding quotes and an OR stays one literal and matches nothing.
TEST_F(LookupTest, ExistenceStatementsAreExactAndQuoted)
{
    struct Case {
        QString valor;
        vb::Variant tipo;
        QString condicion;
        bool found;
        QString sql;
    };
    // Shared head of the statements for the other types. The type-8 statements differ in spacing
    // after TOP 1, so they are written out in full.
    const QString head = QStringLiteral("SELECT TOP 1 * FROM V_TA_DEPOSITO with(nolock)  WHERE ");
    const std::vector<Case> cases = {
        {" 12 ", 8, "", true, "SELECT TOP 1  * FROM V_TA_DEPOSITO with(nolock)  WHERE LTRIM(RTRIM(IdDeposito)) ='12'"},
        {"O'B", "8", "", true, "SELECT TOP 1  * FROM V_TA_DEPOSITO with(nolock)  WHERE LTRIM(RTRIM(IdDeposito)) ='O''B'"},
        {"x' OR '1'='1", 8, "", false,
         "SELECT TOP 1  * FROM V_TA_DEPOSITO with(nolock)  WHERE LTRIM(RTRIM(IdDeposito)) ='x'' OR ''1''=''1'"},
        // A number meets the code column as SQL Server converts it: '  12' is 12.
        {"12,5", 5, "", true, head + "IdDeposito = 12"},
        // A date and any other type arrive as ready literals and enter unchanged.
        {"'  12'", 2, "", true, head + "IdDeposito = '  12'"},
        {" '2024-01-31' ", 7, "", false, head + "IdDeposito = '2024-01-31' "},
        // The caller's condition is the whole condition, in brackets; its own WHERE is taken as such.
        {"zz", 8, "Descripcion = 'Doce'", true, "SELECT TOP 1 * FROM V_TA_DEPOSITO with(nolock) WHERE (Descripcion = 'Doce') "},
        {"zz", 8, " WHERE Descripcion = 'Nada'", false,
         "SELECT TOP 1 * FROM V_TA_DEPOSITO with(nolock) WHERE (Descripcion = 'Nada') "},
    };
    // The trace is cleared for each case, so comparing it to a one-element list also proves that
    // exactly one statement ran.
    for (const Case &c : cases) {
        trace.clear();
        EXPECT_EQ(gDB().ExisteEnTabla(QStringLiteral("V_TA_DEPOSITO"), c.valor, QStringLiteral("IdDeposito"), nullptr,
                                      c.tipo, c.condicion),
                  c.found)
            << c.sql.toStdString();
        EXPECT_EQ(trace, QStringList{c.sql});
    }
    // No case may show a box; the text of any box is reported as a failure.
    for (const auto &b : boxes())
        ADD_FAILURE() << b.text.toStdString();

    // A text of letters reads 0; the search then meets the stored code O'B, which is no
    // number: SQL Server's conversion error 245 reaches the error dialog.
    trace.clear();
    // The conversion error brings up the dialog once; vbAbort makes the check give up and return
    // false.
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    EXPECT_FALSE(gDB().ExisteEnTabla(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("abc"), QStringLiteral("IdDeposito"),
                                     nullptr, 3, QString()));
    // The letters entered the statement as 0, as traced.
    EXPECT_EQ(trace, QStringList{head + "IdDeposito = 0"});
    ASSERT_EQ(boxes().size(), 1);
    // The message names the stored value that could not be converted.
    EXPECT_TRUE(boxes().first().text.contains(QLatin1String("'O'B' to data type int"))) << boxes().first().text.toStdString();
}

// FechaSQL builds the date literal from a day/month/year text under Spanish (Argentina) settings.
// The literal finds the stored timestamp with and without trimming, and a different day finds
// nothing.
TEST_F(LookupTest, ReadyDateLiteralsFindTheirRows)
{
    gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, FECHAHORA, Usuario) "
                                            "VALUES ('OC', '0001000000001', '2024-01-31 00:00:00', 'ANA')"));
    const vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    const dorvzel2::ClsUtil util;
    const QString fecha = util.FechaSQL(QStringLiteral("31/01/2024"));
    EXPECT_TRUE(gDB().ExisteEnTabla(QStringLiteral("V_MV_CPTEACCIONES"), fecha, QStringLiteral("FECHAHORA"), nullptr, 7));
    EXPECT_TRUE(gDB().ExisteEnTablaST(QStringLiteral("V_MV_CPTEACCIONES"), fecha, QStringLiteral("FECHAHORA"), nullptr, 7));
    EXPECT_FALSE(gDB().ExisteEnTabla(QStringLiteral("V_MV_CPTEACCIONES"), util.FechaSQL(QStringLiteral("01/02/2024")),
                                     QStringLiteral("FECHAHORA"), nullptr, 7));
    // Any other type: the caller's literal as it stands.
    EXPECT_EQ(gDB().DatosTabla(QStringLiteral("V_MV_CPTEACCIONES"), QStringLiteral("'ANA'"), QStringLiteral("TC"),
                               QStringLiteral("Usuario"), 2).toString(),
              QStringLiteral("OC"));
    // For type 2 the value 'ANA' enters as written, after a double blank before WHERE.
    EXPECT_EQ(trace.last(),
              QStringLiteral("SELECT TOP 1 * FROM V_MV_CPTEACCIONES with(nolock)  WHERE Usuario = 'ANA'"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(LookupTest, ExistenceWithoutTrimAndTheCallersRecordset)
{
    // ExisteEnTablaST compares the raw column with the untrimmed value, so '12' misses the stored
    // '  12' while '  12' finds it.
    EXPECT_FALSE(gDB().ExisteEnTablaST(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("12"), QStringLiteral("IdDeposito")));
    EXPECT_EQ(trace.last(), QStringLiteral("SELECT * FROM V_TA_DEPOSITO with(nolock)   WHERE IdDeposito ='12'"));
    EXPECT_TRUE(gDB().ExisteEnTablaST(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("  12"), QStringLiteral("IdDeposito")));

    ado::RecordsetPtr rs = ado::Recordset::create();
    // With an empty value and a condition, the condition alone forms the bracketed WHERE, and the
    // caller's recordset receives every matching row.
    EXPECT_TRUE(gDB().ExisteEnTablaST(QStringLiteral("V_TA_DEPOSITO"), QString(), QStringLiteral("IdDeposito"), rs, 8,
                                      QStringLiteral("IdDeposito LIKE '%1%'")));
    EXPECT_EQ(trace.last(), QStringLiteral("SELECT * FROM V_TA_DEPOSITO with(nolock) WHERE (IdDeposito LIKE '%1%')  "));
    EXPECT_EQ(rs->RecordCount(), 2);   // "   1" and "  12": every matching row

    // Reopens the given recordset on the row found. A miss leaves it open but empty, with BOF and
    // EOF both true, rather than closed.
    EXPECT_TRUE(gDB().ExisteEnTabla(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("12"), QStringLiteral("IdDeposito"), rs));
    ASSERT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->fields().Item(QStringLiteral("Descripcion")).Value().toString(), QStringLiteral("Doce"));
    EXPECT_FALSE(gDB().ExisteEnTabla(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("99"), QStringLiteral("IdDeposito"), rs));
    EXPECT_TRUE(rs->State() == ado::adStateOpen && rs->BOF() && rs->EOF());
}

// Within a LecturasRecordadas guard an existence check asked again with the same
// statement is answered from the first read; a write through the data objects
// forgets, so the check reads again and sees the change.
TEST_F(LookupTest, ExistenceChecksRememberedWhileAGuardLivesAndForgottenOnAWrite)
{
    const auto existe = [](const QString &valor) {
        return gDB().ExisteEnTabla(QStringLiteral("@ADMIN_V_TA_Deposito"), valor, QStringLiteral("IdDeposito"), nullptr,
                                   8, QString(), true);
    };
    const auto existeST = [](const QString &valor) {
        return gDB().ExisteEnTablaST(QStringLiteral("V_TA_DEPOSITO"), valor, QStringLiteral("IdDeposito"));
    };
    struct Case {
        QString valor;
        bool existe;
    };
    // " 12 " and "12" make the same statement (the check trims); a quote stays in its literal.
    const std::vector<Case> cases = {{"12", true}, {" 12 ", true}, {"O'B", true}, {"x' OR '1'='1", false},
                                     {"99", false}, {"--", false}};
    // sinGuarda keeps the statements run without a guard. " 12 " and "12" traced the same
    // statement, so removeDuplicates later leaves one entry per distinct statement.
    QStringList sinGuarda;
    for (const Case &c : cases)
        EXPECT_EQ(existe(c.valor), c.existe) << c.valor.toStdString();
    sinGuarda = trace;
    trace.clear();
    {
        // While guarda lives, three rounds of the same checks must trace each distinct statement
        // only once. UltimaBusquedaFallida stays false because every check got an answer.
        const data::LecturasRecordadas guarda;
        for (int vuelta = 0; vuelta < 3; ++vuelta)
            for (const Case &c : cases) {
                EXPECT_EQ(existe(c.valor), c.existe) << vuelta << ' ' << c.valor.toStdString();
                EXPECT_FALSE(gDB().UltimaBusquedaFallida());
            }
        sinGuarda.removeDuplicates();
        EXPECT_EQ(trace, sinGuarda);   // each statement read once, in the order first asked
        EXPECT_TRUE(existeST(QStringLiteral("  12")));
        EXPECT_TRUE(existeST(QStringLiteral("  12")));
        // Two identical ExisteEnTablaST checks add one statement, so that form is remembered as
        // well.
        EXPECT_EQ(trace.size(), sinGuarda.size() + 1);

        // The caller's recordset, opened read-only, gets the remembered row.
        ado::RecordsetPtr rs = ado::Recordset::create();
        EXPECT_TRUE(gDB().ExisteEnTabla(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("12"), QStringLiteral("IdDeposito"),
                                        rs, 8, QString(), true));
        // Records the trace length after the first read. The second call then adds no statement,
        // yet rs still holds the remembered row with its Descripcion.
        const qsizetype leidas = trace.size();
        EXPECT_TRUE(gDB().ExisteEnTabla(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("12"), QStringLiteral("IdDeposito"),
                                        rs, 8, QString(), true));
        EXPECT_EQ(trace.size(), leidas);
        ASSERT_EQ(rs->State(), ado::adStateOpen);
        EXPECT_EQ(rs->fields().Item(QStringLiteral("Descripcion")).Value().toString(), QStringLiteral("Doce"));

        // A write to the deposits through the data objects: the next checks read again.
        gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('99', 'Nuevo')"));
        gDB().EjecutaConsultaSQL(QStringLiteral("DELETE FROM V_TA_DEPOSITO WHERE IdDeposito = '  12'"));
        // After the two writes, each of the three checks runs its statement again. 99 now exists
        // and '  12' is gone.
        trace.clear();
        EXPECT_TRUE(existe(QStringLiteral("99")));
        EXPECT_FALSE(existe(QStringLiteral("12")));
        EXPECT_FALSE(existeST(QStringLiteral("  12")));
        EXPECT_EQ(trace.size(), 3);

        // A check that could not be answered is not remembered: it is asked again.
        trace.clear();
        // A lookup on a missing table, asked twice, runs two statements and shows two boxes, since
        // failed checks are not remembered. UltimaBusquedaFallida reports each failure.
        for (int vez = 0; vez < 2; ++vez) {
            scripted.pushMsgBoxAnswer(ui::vbAbort);
            EXPECT_FALSE(gDB().ExisteEnTabla(QStringLiteral("NO_EXISTE"), QStringLiteral("1")));
            EXPECT_TRUE(gDB().UltimaBusquedaFallida());
        }
        EXPECT_EQ(trace.size(), 2);
        EXPECT_EQ(boxes().size(), 2);
    }
    // The guard's end forgot every read.
    trace.clear();
    // Once the guard is destroyed, even identical checks each run their statement.
    EXPECT_TRUE(existe(QStringLiteral("99")));
    EXPECT_TRUE(existe(QStringLiteral("99")));
    EXPECT_EQ(trace.size(), 2);
}

TEST_F(LookupTest, ExistenceFailureShowsTheGeneralMessage)
{
    // A failing statement shows the general box, titled "Aviso al Operador", with
    // abort/retry/ignore buttons and the critical icon.
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    EXPECT_FALSE(gDB().ExisteEnTabla(QStringLiteral("NO_EXISTE"), QStringLiteral("1")));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(boxes().first().style, ui::vbAbortRetryIgnore + ui::vbCritical);
}

TEST_F(LookupTest, ExistenceSurvivesALostConnection)
{
    // After the link is cut the check still finds the row with no box. Two statements are traced
    // for one check, so its statement was sent a second time.
    testsupport::cutLink(*gDB().gCnn);
    EXPECT_TRUE(gDB().ExisteEnTabla(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("12"), QStringLiteral("IdDeposito")));
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(trace.size(), 2);
}

// DatosTabla returns the named column of the first matching row. A caller's condition is bracketed
// and ANDed with the key comparison, and a blank-only condition adds no AND but keeps its blanks.
// With usaTrim false the raw column misses '  12'. With type 7, the # around a date becomes
// quotes.
TEST_F(LookupTest, ValueLookupStatementsAndAnswers)
{
    struct Case {
        QString valor;
        vb::Variant tipo;
        QString condicion;
        bool usaTrim;
        QString result;
        QString sql;
    };
    const QString p = QStringLiteral("SELECT TOP 1 * FROM V_TA_DEPOSITO with(nolock)  WHERE ");
    const std::vector<Case> cases = {
        {"12", 8, "", true, "Doce", p + "LTRIM(RTRIM(IdDeposito)) ='12' "},
        {"12", "'", "  ", true, "Doce", p + "LTRIM(RTRIM(IdDeposito)) ='12'   "},
        {"O'B", 8, "Descripcion <> 'x'", true, "Comilla", p + "(LTRIM(RTRIM(IdDeposito)) ='O''B') AND (Descripcion <> 'x') "},
        // The caller's OR narrows the comparison, never widens it to another row.
        {"O'B", 8, "Descripcion = 'x' OR IdDeposito = '  12'", true, "", p + "(LTRIM(RTRIM(IdDeposito)) ='O''B') AND (Descripcion = 'x' OR IdDeposito = '  12') "},
        {"12", 8, "", false, "", p + "IdDeposito ='12' "},
        {"99", 8, "", true, "", p + "LTRIM(RTRIM(IdDeposito)) ='99' "},
        {"#2024-01-31#", 7, "", true, "", p + "IdDeposito = '2024-01-31' "},
    };
    for (const Case &c : cases) {
        trace.clear();
        const vb::Variant v = gDB().DatosTabla(QStringLiteral("V_TA_DEPOSITO"), c.valor, QStringLiteral("Descripcion"),
                                               QStringLiteral("IdDeposito"), c.tipo, c.condicion, c.usaTrim);
        EXPECT_EQ(v.toString(), c.result) << c.sql.toStdString();
        EXPECT_EQ(trace, QStringList{c.sql});
    }
    // A NULL column comes back as a value whose text is empty.
    EXPECT_EQ(gDB().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("25"), QStringLiteral("PRECIO1"),
                               QStringLiteral("IDARTICULO")).toString(),
              QString());   // Null
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(LookupTest, ValueLookupOfAMissingColumn)
{
    // With the last argument true, a missing column gives an empty result and no box. With the
    // defaults, the same lookup shows the general box once.
    EXPECT_EQ(gDB().DatosTabla(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("12"), QStringLiteral("NoHay"),
                               QStringLiteral("IdDeposito"), 8, QString(), true, true)
                  .toString(),
              QString());
    EXPECT_TRUE(boxes().isEmpty());
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    gDB().DatosTabla(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("12"), QStringLiteral("NoHay"), QStringLiteral("IdDeposito"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().title, QStringLiteral("Aviso al Operador"));
}

TEST_F(LookupTest, LargestAndSmallestValues)
{
    // The plain MAX is '0077', since a blank sorts before digits, and it begins with 0. The second
    // statement therefore excludes codes whose first non-blank character is '0', leaving '  25',
    // which reads as 25.
    EXPECT_EQ(gDB().BuscaMaximo(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("idarticulo")).toDouble(), 25);
    EXPECT_EQ(trace, (QStringList{"SELECT MAX(idarticulo) AS MAYOR FROM V_MA_ARTICULOS",
                                  "SELECT MAX(idarticulo) AS MAYOR FROM V_MA_ARTICULOS WHERE "
                                  "substring(ltrim(idarticulo),1,1)<>'0'"}));
    trace.clear();
    // The caller's condition is bracketed and ANDed with the zero filter. With '  25' excluded no
    // row is left, and the result is 0.
    EXPECT_EQ(gDB().BuscaMaximo(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("idarticulo"), {},
                                QStringLiteral(" IDARTICULO <> '  25' "))
                  .toDouble(),
              0);
    EXPECT_EQ(trace.last(), QStringLiteral("SELECT MAX(idarticulo) AS MAYOR FROM V_MA_ARTICULOS WHERE (IDARTICULO <> '  25') "
                                           "AND (substring(ltrim(idarticulo),1,1)<>'0')"));

    // Numbers are read as numbers: the fraction survives a decimal comma.
    vb::RegionalSettings rs = vb::regional();
    rs.decimalSeparator = u',';
    const vb::RegionalGuard guard(rs);
    EXPECT_EQ(gDB().BuscaMaximo(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("PRECIO1")).toDouble(), 2.25);
    EXPECT_EQ(gDB().BuscaMinimo(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("PRECIO1"), {}, QStringLiteral(" ")).toDouble(),
              1.5);
    // A blank condition adds no WHERE. This MIN statement carries with(nolock), which the MAX
    // statements above lack.
    EXPECT_EQ(trace.last(), QStringLiteral("SELECT MIN(PRECIO1) AS MENOR FROM V_MA_ARTICULOS  with(nolock) "));
    // BuscaUltimoCodigo uses the condition unbracketed as the WHERE. Without O'B the largest code
    // is '  12', which reads as 12.
    EXPECT_EQ(gDB().BuscaUltimoCodigo(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("IdDeposito"), 8,
                                      QStringLiteral("IdDeposito <> 'O''B'"))
                  .toDouble(),
              12);
    EXPECT_EQ(trace.last(), QStringLiteral("SELECT MAX(IdDeposito) AS MAYOR FROM V_TA_DEPOSITO WHERE IdDeposito <> 'O''B'"));
    const QString none = QStringLiteral("1 = 0");
    // When no row matches, BuscaMaximo gives 0 by default but an empty value with type 7, and
    // BuscaUltimoCodigo gives 0.
    EXPECT_EQ(gDB().BuscaMaximo(QStringLiteral("V_TA_FAMILIAS"), QStringLiteral("IdFamilia"), {}, none).toDouble(), 0);
    EXPECT_TRUE(gDB().BuscaMaximo(QStringLiteral("V_TA_FAMILIAS"), QStringLiteral("IdFamilia"), 7, none).toString().isEmpty());
    EXPECT_EQ(gDB().BuscaUltimoCodigo(QStringLiteral("V_TA_FAMILIAS"), QStringLiteral("IdFamilia"), 8, none).toDouble(), 0);
}

// Another process holds the whole database: each lookup by value reports the
// lock once and reads nothing of the statement that failed, whatever the answer
// (Anular or Omitir); its result is "not known", never a second, cryptic box.
TEST_F(LookupTest, ALookupUnderALockReportsOnceAndReadsNoResult)
{
    // A one-second command timeout keeps each blocked statement from waiting long.
    gDB().cnn()->setCommandTimeout(1);
    sqlite3 *otro = demodb::openDatabase(gDB().gDBName);
    ASSERT_NE(otro, nullptr);
    // A second connection holding an exclusive transaction locks the database, so every read
    // through gDB fails.
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // busyAnswer returning false makes each lookup give up in the wait window instead of waiting
    // on.
    scripted.busyAnswer = [](qint64) { return false; };   // Cancelar in the wait window
    // Each answer is tried on three lookup forms, and each lookup must show exactly one box and
    // return false or an empty value.
    for (const int respuesta : {ui::vbAbort, ui::vbIgnore}) {
        scripted.clearRecords();
        scripted.pushMsgBoxAnswer(respuesta);
        EXPECT_FALSE(gDB().ExisteEnTabla(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("12"), QStringLiteral("IdDeposito")));
        EXPECT_TRUE(gDB().UltimaBusquedaFallida());
        EXPECT_EQ(boxes().size(), 1) << respuesta;
        scripted.clearRecords();
        scripted.pushMsgBoxAnswer(respuesta);
        ado::RecordsetPtr rs = ado::Recordset::create();
        EXPECT_FALSE(gDB().ExisteEnTabla(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("12"), QStringLiteral("IdDeposito"), rs));
        EXPECT_EQ(boxes().size(), 1) << respuesta;
        scripted.clearRecords();
        scripted.pushMsgBoxAnswer(respuesta);
        EXPECT_EQ(gDB().DatosTabla(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("12"), QStringLiteral("Descripcion"),
                                   QStringLiteral("IdDeposito")).toString(),
                  QString());
        EXPECT_EQ(boxes().size(), 1) << respuesta;
    }
    // Releases the lock and closes the second connection before the fixture's teardown.
    sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    // Records are cleared before each lookup, so only the last lookup's box is checked here; its
    // text may not contain 3704.
    for (const auto &b : boxes())
        EXPECT_FALSE(b.text.contains(QLatin1String("3704"))) << b.text.toStdString();
}
