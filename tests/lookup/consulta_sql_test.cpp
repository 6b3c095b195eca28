// The statement texts of the list lookup and the column-width file, as pure
// functions and small files.
#include "lookup_fixture.h"

#include "lookup/anchos.h"
#include "lookup/consulta_sql.h"
#include "platform/ado/tsql_text.h"
#include "platform/runtime/regional.h"
#include "support/archivos_hostiles.h"

#include <QDir>
#include <sys/stat.h>

using namespace lookup;

TEST(ConsultaSql, ConditionsJoinTheStatementsOwnClauses)
{
    struct Case {
        QString sql, narrowed;
    };
    // The condition as F5 builds it from a typed text: always one literal.
    const QString c = QStringLiteral("X LIKE 'x; DELETE FROM MA_CUENTAS --%'");
    const QString b = QLatin1Char('(') + c + QLatin1Char(')');
    const auto joined = [](const QString &sql, const QString &cond) { return ado::tsql::withCondition(sql, cond); };
    const Case cases[] = {
        {"SELECT A FROM T ", "SELECT A FROM T WHERE " + b + " "},
        {"SELECT A FROM T ORDER BY A ", "SELECT A FROM T WHERE " + b + " ORDER BY A "},
        {"SELECT A FROM T WHERE B = 1 order by A", "SELECT A FROM T WHERE (B = 1) AND " + b + " order by A"},
        {"SELECT A, COUNT(*) FROM T GROUP BY A ORDER BY A", "SELECT A, COUNT(*) FROM T WHERE " + b + " GROUP BY A ORDER BY A"},
        {"SELECT A FROM T GROUP BY ", "SELECT A FROM T WHERE " + b + " GROUP BY "},
        // Clause words inside literals, names, comments and sub-queries are not the statement's.
        {"SELECT A FROM T WHERE D LIKE 'order by%' ORDER BY D", "SELECT A FROM T WHERE (D LIKE 'order by%') AND " + b + " ORDER BY D"},
        {"SELECT A FROM T WHERE D LIKE '%group by%'", "SELECT A FROM T WHERE (D LIKE '%group by%') AND " + b},
        {"SELECT [order by], IdWhereabouts FROM T", "SELECT [order by], IdWhereabouts FROM T WHERE " + b},
        {"SELECT \"group by\" FROM T /* where; order by */ ORDER  BY 1",
         "SELECT \"group by\" FROM T WHERE " + b + " /* where; order by */ ORDER  BY 1"},
        {"SELECT A, (SELECT TOP 1 B FROM U WHERE U.K = T.K ORDER BY B) AS C FROM T ORDER BY A",
         "SELECT A, (SELECT TOP 1 B FROM U WHERE U.K = T.K ORDER BY B) AS C FROM T WHERE " + b + " ORDER BY A"},
        {"SELECT A FROM T WHERE D = ']'';--' GROUP BY A", "SELECT A FROM T WHERE (D = ']'';--') AND " + b + " GROUP BY A"},
        // A comment that ends the statement, and its final ";", stay after the condition.
        {"SELECT A FROM T -- every row", "SELECT A FROM T WHERE " + b + " -- every row"},
        {"SELECT A FROM T WHERE B = 0 OR B IS NULL;", "SELECT A FROM T WHERE (B = 0 OR B IS NULL) AND " + b + ";"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(joined(k.sql, c), k.narrowed) << k.sql.toStdString();
    // Each SELECT of a compound is narrowed, with its own join, before its own
    // closing clause; the statement's ORDER BY stays last.
    const Case compuestas[] = {
        {"SELECT A FROM T WHERE B = 1 UNION SELECT A FROM U ORDER BY A",
         "SELECT A FROM T WHERE (B = 1) AND " + b + " UNION SELECT A FROM U WHERE " + b + " ORDER BY A"},
        {"SELECT A FROM T GROUP BY A UNION ALL SELECT A FROM U WHERE D = 'x UNION y'",
         "SELECT A FROM T WHERE " + b + " GROUP BY A UNION ALL SELECT A FROM U WHERE (D = 'x UNION y') AND " + b},
        {"SELECT A FROM T WHERE A IN (SELECT A FROM U UNION SELECT A FROM V)",
         "SELECT A FROM T WHERE (A IN (SELECT A FROM U UNION SELECT A FROM V)) AND " + b},
    };
    for (const Case &k : compuestas)
        EXPECT_EQ(joined(k.sql, c), k.narrowed) << k.sql.toStdString();
}

TEST(ConsultaSql, SearchPatternsAndConditions)
{
    EXPECT_EQ(patronBusqueda(QStringLiteral("caja azul"), true), QStringLiteral("%caja%azul%"));
    EXPECT_EQ(patronBusqueda(QStringLiteral("A*B"), false), QStringLiteral("A%B%"));
    EXPECT_EQ(condicionBusqueda(QStringLiteral("SELECT * FROM T"), QStringLiteral("Nombre"), QStringLiteral("O'Brien%")),
              QStringLiteral("Nombre LIKE 'O''Brien%'"));
    EXPECT_EQ(condicionBusqueda(QStringLiteral("SELECT V_MA_ARTICULOS.X FROM V_MA_ARTICULOS"), QStringLiteral("X"),
                                QStringLiteral("a%")),
              QStringLiteral("v_ma_articulos.X LIKE 'a%'"));
    EXPECT_EQ(condicionBusqueda(QStringLiteral("SELECT stk_ma_articulos.X FROM STK_MA_ARTICULOS"), QStringLiteral("X"),
                                QStringLiteral("a%")),
              QStringLiteral("stk_ma_articulos.X LIKE 'a%'"));
    EXPECT_EQ(tablaDeConsulta(QStringLiteral("SELECT TOP 10 A,B FROM VT_MA_ARTICULOS  with(nolock)  WHERE X ")),
              QStringLiteral("VT_MA_ARTICULOS"));
    EXPECT_EQ(tablaDeConsulta(QStringLiteral("select a from t")), QStringLiteral("t"));
    EXPECT_EQ(tablaDeConsulta(QStringLiteral("SELECT 1")), QString());
    // The statement's own FROM, never a column's name, a literal or a sub-query's.
    EXPECT_EQ(tablaDeConsulta(QStringLiteral("SELECT FechaFrom, Codigo FROM V_TA_X with(nolock)")), QStringLiteral("V_TA_X"));
    EXPECT_EQ(tablaDeConsulta(QStringLiteral("SELECT 'from', (SELECT MAX(A) FROM U) AS M FROM [V X] ORDER BY 1")),
              QStringLiteral("[V X]"));
    // The qualifier of the article views is the one the query writes before a column.
    EXPECT_EQ(condicionBusqueda(QStringLiteral("SELECT X FROM T WHERE D = 'v_ma_articulos.'"), QStringLiteral("X"),
                                QStringLiteral("a%")),
              QStringLiteral("X LIKE 'a%'"));
    EXPECT_TRUE(nombraTabla(QStringLiteral("SELECT * FROM dbo.v_ma_articulos A"), "V_MA_ARTICULOS"));
    EXPECT_FALSE(nombraTabla(QStringLiteral("SELECT * FROM T WHERE D = 'articulos' -- articulos"), "articulos"));
}

TEST(ConsultaSql, DefaultValuesTickOnlyEqualItems)
{
    struct Case {
        const char *lista, *valor;
        bool marcado;
    };
    const Case cases[] = {
        {"10,25", "10", true}, {"10,25", "25", true}, {"10,25", "1", false}, {"10,25", "2", false},
        {"10,25", "5", false}, {"10,25", "0", false}, {" 10 , ab ", "AB", true}, {"@10", "@10", false},
        {"", "", false}, {"1,,2", "", false}, {"   1", " 1 ", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(estaEnValoresDefault(QLatin1String(c.lista), QLatin1String(c.valor)), c.marcado) << c.lista << " " << c.valor;
}

// Quantities are read and written under the regional settings: a clerk with a
// decimal comma types "5,5" and sees "5,50".
TEST(ConsultaSql, QuantityCellsFollowTheRegionalSettingsBothWays)
{
    struct Case {
        vb::RegionalSettings regional;
        const char *escrito;
        std::optional<double> leido;
        double celda;
        const char *unDecimal, *dosDecimales;
    };
    const Case cases[] = {
        {vb::RegionalSettings::englishUS(), "2.5", 2.5, 2.5, "3.0", "1234.50"},
        {vb::RegionalSettings::englishUS(), "abc", std::nullopt, 0, "3.0", "1234.50"},
        {vb::RegionalSettings::englishUS(), "", std::nullopt, 0, "3.0", "1234.50"},
        {vb::RegionalSettings::spanishArgentina(), "5,5", 5.5, 5.5, "3,0", "1234,50"},
        {vb::RegionalSettings::spanishArgentina(), " 2,50 ", 2.5, 2.5, "3,0", "1234,50"},
        {vb::RegionalSettings::spanishArgentina(), "x", std::nullopt, 0, "3,0", "1234,50"},
        // Under a decimal comma a point groups thousands: "1.234" is 1234, and a
        // typed "2.5", "0.5" or "12.5" is no quantity (a cell that holds one still
        // gives its leading number).
        {vb::RegionalSettings::spanishArgentina(), "2.5", std::nullopt, 2.5, "3,0", "1234,50"},
        {vb::RegionalSettings::spanishArgentina(), "0.5", std::nullopt, 0.5, "3,0", "1234,50"},
        {vb::RegionalSettings::spanishArgentina(), "1.234", 1234, 1234, "3,0", "1234,50"},
        {vb::RegionalSettings::spanishArgentina(), "1.234,5", 1234.5, 1234.5, "3,0", "1234,50"},
    };
    for (const Case &c : cases) {
        vb::RegionalGuard guard(c.regional);
        EXPECT_EQ(cantidadEscrita(QLatin1String(c.escrito)), c.leido) << c.escrito;
        EXPECT_EQ(numeroCelda(QLatin1String(c.escrito)), c.celda) << c.escrito;
        EXPECT_EQ(cantidadUnDecimal(3), QLatin1String(c.unDecimal));
        EXPECT_EQ(cantidadDosDecimales(1234.5), QLatin1String(c.dosDecimales));
        EXPECT_EQ(numeroCelda(cantidadDosDecimales(1234.5)), 1234.5);
    }
    // A cell that is no number gives its leading number.
    EXPECT_EQ(numeroCelda(QStringLiteral("7 u.")), 7.0);
}

TEST(AnchosColumnas, ReadingTakesEitherSeparatorAndStopsAtAShortLine)
{
    EXPECT_EQ(anchoDeTexto(QStringLiteral("1529.188")), 1529.188);
    EXPECT_EQ(anchoDeTexto(QStringLiteral("1439,811")), 1439.811);
    EXPECT_EQ(anchoDeTexto(QStringLiteral("x")), std::nullopt);
    const auto twips = [](const QList<AnchoLeido> &leidos) {
        QList<double> out;
        for (const AnchoLeido &a : leidos)
            out << a.twips;
        return out;
    };
    bool completo = false;
    EXPECT_EQ(twips(anchosLeidos(QStringLiteral("100|200|300|"), 2, completo)), (QList<double>{100, 200}));
    EXPECT_TRUE(completo);
    EXPECT_EQ(twips(anchosLeidos(QStringLiteral("100|200|"), 4, completo)), (QList<double>{100, 200}));
    EXPECT_FALSE(completo);
    EXPECT_EQ(textoAnchos(QStringList{QStringLiteral("1500"), QStringLiteral("750")}), QStringLiteral("1500|750|"));
}

TEST(AnchosColumnas, RewritingKeepsTheOtherTablesAndAFailureLeavesTheOldFile)
{
    testsupport::TempFolder folder;
    const QString carpeta = folder.path() + QLatin1Char('/');
    const QString archivo = folder.file(QStringLiteral("CONSULTASLEN.VML"));
    // Missing file: one line.
    reescribirAnchos(carpeta, QStringLiteral("X"), QStringLiteral("1|"));
    EXPECT_EQ(testsupport::readBytes(archivo), QByteArray("\"X\",\"1|\"\r\n"));
    testsupport::writeBytes(archivo, "\"X\",\"1|\"\r\n\"y\",\"2|\"\r\n\"Z\",\"3|\"\r\n");
    reescribirAnchos(carpeta, QStringLiteral("Y"), QStringLiteral("20|"));
    EXPECT_EQ(testsupport::readBytes(archivo), QByteArray("\"X\",\"1|\"\r\n\"Z\",\"3|\"\r\n\"Y\",\"20|\"\r\n"));
    reescribirAnchos(carpeta, QStringLiteral("Ñandú"), QStringLiteral("4|"));
    EXPECT_TRUE(testsupport::readBytes(archivo).endsWith("\"\xD1" "and\xFA\",\"4|\"\r\n"));   // Windows-1252
    EXPECT_EQ(anchosGuardados(carpeta, QStringLiteral("ñANDÚ")), QStringList{QStringLiteral("4|")});
    // The work file cannot be written (a folder this user may not write): the old file
    // stays byte for byte.
    const QByteArray antes = testsupport::readBytes(archivo);
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
    long numero = 0;
    {
        const testsupport::SinAccesoDeSuperusuario sinAcceso;
        numero = testsupport::errorOf([&] { reescribirAnchos(carpeta, QStringLiteral("X"), QStringLiteral("9|")); });
    }
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    EXPECT_EQ(numero, 70);   // as every writer refuses a folder this user may not write
    EXPECT_EQ(testsupport::readBytes(archivo), antes);
}

// A width file written by hand or by another program, in every form the sequential
// input it was written for reads (fields quoted or not, blanks around them), with lines
// no reader takes, CR LF, LF or CR line ends, no final line end: a save for TT keeps
// every other line as it stood, byte for byte, with its own line end, and replaces
// TT's lines in whatever form they were; the reader takes each line as that input does.
TEST(AnchosColumnas, ASaveKeepsEveryOtherLineAsItStoodInWhateverForm)
{
    testsupport::TempFolder folder;
    const QString carpeta = folder.path() + QLatin1Char('/');
    const QString archivo = folder.file(QStringLiteral("CONSULTASLEN.VML"));
    const QByteArray tt = "\"TT\",\"9|8|\"\r\n";
    struct Caso {
        const char *nombre;
        QByteArray antes, despues;
        const char *otra;   // OTRA's widths as the reader takes them ("" when it has no line)
    };
    const Caso casos[] = {
        {"sin comillas", "OTRA,1500|700|\r\n\"TT\",\"3000|2000|\"\r\n\"Z\",\"1|\"\r\n",
         "OTRA,1500|700|\r\n\"Z\",\"1|\"\r\n" + tt, "1500|700|"},
        {"tabla entre comillas, anchos sin ellas", "\"OTRA\",1500|700|\r\n\"TT\",\"3000|2000|\"\r\n\"Z\",\"1|\"\r\n",
         "\"OTRA\",1500|700|\r\n\"Z\",\"1|\"\r\n" + tt, "1500|700|"},
        {"un blanco tras la coma", "\"OTRA\", \"1500|700|\"\r\n\"TT\",\"3000|\"\r\n",
         "\"OTRA\", \"1500|700|\"\r\n" + tt, "1500|700|"},
        {"blancos y tabuladores alrededor", "  OTRA ,\t1500|700|  \r\n\"TT\",\"3000|\"\r\n",
         "  OTRA ,\t1500|700|  \r\n" + tt, "1500|700|"},
        {"coma dentro de las comillas", "\"OTRA\",\"1439,811|700|\"\r\n\"TT\",\"3000|\"\r\n",
         "\"OTRA\",\"1439,811|700|\"\r\n" + tt, "1439,811|700|"},
        {"la tabla guardada en cada forma", "TT,1|\r\n\"OTRA\",\"5|\"\r\n \"tt\" , \"2|\"\r\n\"Tt\",3|\r\n TT ,4|\r\n",
         "\"OTRA\",\"5|\"\r\n" + tt, "5|"},
        {"líneas que ningún lector toma",
         "basura sin coma\r\n\r\n   \r\n\"abierta,1|\r\n\"A\",\"1|\",\"extra\"\r\n\"TT\"x,\"2|\"\r\nTT\r\n\"TT\",\"3|\"\r\n",
         "basura sin coma\r\n\r\n   \r\n\"abierta,1|\r\n\"A\",\"1|\",\"extra\"\r\n\"TT\"x,\"2|\"\r\nTT\r\n" + tt, ""},
        {"fin de línea LF", "OTRA,1500|700|\n\"TT\",\"3000|\"\n\"Z\",\"1|\"\n",
         "OTRA,1500|700|\n\"Z\",\"1|\"\n" + tt, "1500|700|"},
        {"fines de línea mezclados y CR solo", "OTRA,1500|700|\r\"TT\",\"3000|\"\n\"Z\",\"1|\"\r\n\"Y\",\"2|\"\r",
         "OTRA,1500|700|\r\"Z\",\"1|\"\r\n\"Y\",\"2|\"\r" + tt, "1500|700|"},
        {"sin fin de línea al final", "\"TT\",\"3000|\"\r\n\"Z\",\"1|\"\r\nOTRA,1500|700|",
         "\"Z\",\"1|\"\r\nOTRA,1500|700|\r\n" + tt, "1500|700|"},
        {"Windows-1252", "\"\xD1" "and\xFA\",\"4|\"\r\nOTRA,\"1500|700|\"\r\n",
         "\"\xD1" "and\xFA\",\"4|\"\r\nOTRA,\"1500|700|\"\r\n" + tt, "1500|700|"},
    };
    for (const Caso &c : casos) {
        testsupport::writeBytes(archivo, c.antes);
        const QString otra = QString::fromLatin1(c.otra);
        EXPECT_EQ(anchosGuardados(carpeta, QStringLiteral("otra")), otra.isEmpty() ? QStringList() : QStringList{otra})
            << c.nombre;
        reescribirAnchos(carpeta, QStringLiteral("TT"), QStringLiteral("9|8|"));
        EXPECT_EQ(testsupport::readBytes(archivo), c.despues) << c.nombre;
        EXPECT_EQ(anchosGuardados(carpeta, QStringLiteral("TT")), QStringList{QStringLiteral("9|8|")}) << c.nombre;
    }
    EXPECT_EQ(anchosGuardados(carpeta, QStringLiteral("ñandú")), QStringList{QStringLiteral("4|")});
}

// A table named by a quoted identifier ("TT", dbo."My T", [A"B]) keeps its quotes in
// its line: its widths are read back, and saved again they replace that line instead of
// adding one more each time the dialog closes; so does a name where a quote is followed
// by a comma ([A",B], "x",1), whose line reads as two fields only when its first field
// closes at a later quote.
TEST(AnchosColumnas, ATableNameHoldingQuotesIsReadBackAndReplaced)
{
    testsupport::TempFolder folder;
    const QString carpeta = folder.path() + QLatin1Char('/');
    const QString archivo = folder.file(QStringLiteral("CONSULTASLEN.VML"));
    for (const char *nombre : {"\"TT\"", "dbo.\"My T\"", "[A\"B]", "\"A, B\"", "[A\",B]", "\"x\",1", "[A\" , B]"}) {
        const QString tabla = QString::fromLatin1(nombre);
        SCOPED_TRACE(nombre);
        testsupport::writeBytes(archivo, "\"Z\",\"1|\"\r\n");
        reescribirAnchos(carpeta, tabla, QStringLiteral("100|"));
        reescribirAnchos(carpeta, tabla, QStringLiteral("200|"));
        EXPECT_EQ(testsupport::readBytes(archivo), "\"Z\",\"1|\"\r\n\"" + QByteArray(nombre) + "\",\"200|\"\r\n");
        EXPECT_EQ(anchosGuardados(carpeta, tabla), QStringList{QStringLiteral("200|")});
        EXPECT_EQ(anchosGuardados(carpeta, QStringLiteral("Z")), QStringList{QStringLiteral("1|")});
    }
}

// Lines of thousands of quotes and commas (a damaged line, a name full of quotes): the
// line no reading takes as two fields is kept as it stands, the one that reads as two
// fields only through a late closing quote is read so, and every other line is read.
TEST(AnchosColumnas, ALineOfThousandsOfQuotesIsReadOrKeptAsItStands)
{
    testsupport::TempFolder folder;
    const QString carpeta = folder.path() + QLatin1Char('/');
    const QString archivo = folder.file(QStringLiteral("CONSULTASLEN.VML"));
    QByteArray danada = "\"DANADA\",";
    QByteArray tarde = "\"T";
    for (int i = 0; i < 5000; ++i) {
        danada += "\"x\",";
        tarde += "\",x";
    }
    tarde += "\",\"7|\"";
    const QByteArray antes = "\"A\",\"1|\"\r\n" + danada + "\r\n" + tarde + "\r\n\"B\",\"2|\"\r\n";
    testsupport::writeBytes(archivo, antes);
    EXPECT_EQ(anchosGuardados(carpeta, QStringLiteral("A")), QStringList{QStringLiteral("1|")});
    EXPECT_EQ(anchosGuardados(carpeta, QStringLiteral("B")), QStringList{QStringLiteral("2|")});
    EXPECT_EQ(anchosGuardados(carpeta, QString::fromLatin1(tarde.mid(1, tarde.size() - 7))), QStringList{QStringLiteral("7|")});
    EXPECT_EQ(anchosGuardados(carpeta, QStringLiteral("DANADA")), QStringList());
    reescribirAnchos(carpeta, QStringLiteral("A"), QStringLiteral("3|"));
    EXPECT_EQ(testsupport::readBytes(archivo), danada + "\r\n" + tarde + "\r\n\"B\",\"2|\"\r\n\"A\",\"3|\"\r\n");
}

TEST_F(LookupTest, GrabarLargosReplacesTheTablesLineAndNeverFails)
{
    openDemo();
    const QString archivo = folder.file(QStringLiteral("CONSULTASLEN.VML"));
    testsupport::writeBytes(archivo, "\"A\",\"1|\"\r\n\"B\",\"2|\"\r\n");
    lookup::GrabarLargos(QStringLiteral("a"), QStringLiteral("5|"));
    EXPECT_EQ(testsupport::readBytes(archivo), QByteArray("\"B\",\"2|\"\r\n\"a\",\"5|\"\r\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
    {
        const testsupport::SinAccesoDeSuperusuario sinAcceso;
        lookup::GrabarLargos(QStringLiteral("C"), QStringLiteral("7|"));   // fails quietly
    }
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    EXPECT_EQ(testsupport::readBytes(archivo), QByteArray("\"B\",\"2|\"\r\n\"a\",\"5|\"\r\n"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(LookupTest, ACallersConditionGoesBeforeTheOrderByOfACompleteSelect)
{
    openDemo();
    QString where = QStringLiteral("Codigo <> '   2'");
    const auto c = gConsulta().ArmarConsulta(QStringLiteral("SELECT Codigo, Descripcion FROM V_TA_UNIDADNEGOCIO ORDER BY Codigo"),
                                             {}, where, {});
    EXPECT_EQ(c.sql, QStringLiteral("SELECT Codigo, Descripcion FROM V_TA_UNIDADNEGOCIO WHERE (Codigo <> '   2') ORDER BY Codigo"));
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [](QWidget *w) {
        EXPECT_EQ(qobject_cast<lookup::Lib_FrmCons3 *>(w)->visibleRows(), 2);
        qobject_cast<lookup::Lib_FrmCons3 *>(w)->CmdCancelar()->click();
    });
    gConsulta().ConsultaSearch(QStringLiteral("SELECT Codigo, Descripcion FROM V_TA_UNIDADNEGOCIO ORDER BY Codigo"), nullptr,
                               {}, nullptr, &where);
    EXPECT_TRUE(boxes().isEmpty());
}
