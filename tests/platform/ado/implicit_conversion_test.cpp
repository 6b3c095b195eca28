// Statements the program sends, run on a small database as SQL Server runs them:
// day-first text dates against date columns, numbers against code columns, the
// SQL Server collation between any two text expressions, and the stored procedures
// the program calls. Every case runs on the embedded engine and through the SQLite
// ODBC driver with the program's extension loaded; the rows stated beside each case
// are the rows SQL Server returns.
#include "ado_fixture.h"
#include "platform/ado/ado.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/regional.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

using adotest::Motor;

// The tables and the view the cases read, sent in SetUp as one script with each statement on its
// own line. Code columns such as IDDEPOSITO, A_SUC_DEFAULT and Codigo are char(4) and hold
// right-aligned codes such as '   1' and '  12', so a case that compares them with a bare number
// only finds rows if the text side is read as a number.
const char *kSchema =
    "CREATE TABLE C_MV_CPTE (TC varchar(4) NOT NULL, IDCOMPROBANTE varchar(13) NOT NULL, IDCOMPLEMENTO int DEFAULT 0,"
    " ID int, CUENTA varchar(10), NOMBRE varchar(60), FECHA datetime, CCOSTO varchar(4), Importe money,"
    " ANULADA int DEFAULT 0, FINALIZADO int DEFAULT 0, APROBADO int DEFAULT 0, IDDEPOSITODESTINO char(4),"
    " comentarios varchar(255), Garantia int)\n"
    "CREATE TABLE V_MV_CPTE (TC varchar(4), IDCOMPROBANTE varchar(13), IDCOMPLEMENTO int, ID int, CUENTA varchar(10),"
    " NOMBRE varchar(60), FECHA datetime, Importe money, ANULADA int, APROBADO int, FINALIZADA int,"
    " COMENTARIOS varchar(255), OBSERVACIONES varchar(255))\n"
    "CREATE VIEW V_PR_PENDIENTES AS SELECT * FROM V_MV_CPTE WHERE FINALIZADA = 0 AND ANULADA = 0\n"
    "CREATE TABLE mv_preparacion (idpreparacion int, fecha_finalizacion datetime)\n"
    "CREATE TABLE mv_preparacion_detalles (idpreparacion int, tc varchar(4), idcomprobante varchar(13), IdArticulo varchar(25))\n"
    "CREATE TABLE v_mv_cpteinsumos (tc varchar(4), idcomprobante varchar(13), IdArticulo varchar(25), cantidadafacturar float)\n"
    "CREATE TABLE VT_V_MV_INSUMOS_APLICACION (TCO_ORIGEN varchar(4), IdComprobanteOrigen varchar(13),"
    " IDARTICULO varchar(25), CantidadAplicada float)\n"
    "CREATE TABLE STK_SERIES_Y_LOTES (IdArticulo varchar(25), IDDEPOSITO char(4), NroLote varchar(25), Cantidad float)\n"
    "CREATE TABLE V_TA_CPTE (CODIGO char(4), Talonario int, A_SUC_DEFAULT char(4), A_ULTIMO_NRO int)\n"
    "CREATE TABLE V_TA_Deposito (IdDeposito char(4), Descripcion varchar(50))\n"
    "CREATE TABLE V_TA_UNIDAD (Codigo char(4), Descripcion varchar(50))\n"
    "CREATE TABLE V_MV_STOCK (TC varchar(4), IdComprobante varchar(13), IdComplemento int, Secuencia int,"
    " Fecha datetime, IdDeposito char(4), IdPosicion varchar(10), IdArticulo varchar(25), Cantidad float)\n"
    "CREATE TABLE MV_ASIENTOS (Cuenta varchar(20), Secuencia int, Mes_Operativo int, [Numero Asiento] int,"
    " Fecha datetime, FechaSubDiario datetime, Importe money, FechaHora_Grabacion datetime)\n"
    "CREATE TABLE TA_CONFIGURACION (Clave varchar(50) NOT NULL, Valor varchar(255), ValorAux varchar(255),"
    " Grupo varchar(50) NOT NULL)\n";

// Dates are written in their stored form: the rows exist before any conversion.
const char *kRows =
    "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, ID, CUENTA, NOMBRE, FECHA, APROBADO) VALUES"
    " ('OC', '000100000001X', 1, 'P001', 'Pérez SA', '2024-05-20 00:00:00', 1),"
    " ('OC', '000100000002X', 2, 'P002', 'Gómez', '2024-06-01 00:00:00', 1),"
    " ('OC', '000100000003X', 3, 'p001', 'pérez sa', '2024-06-15 10:30:00', 1),"
    " ('OC', '000100000004X', 4, 'P004', 'Zeta', '2024-07-01 00:00:00', 0)\n"
    "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, ID, CUENTA, NOMBRE, FECHA, ANULADA, APROBADO, FINALIZADA) VALUES"
    " ('PR', '000100000007X', 0, 7, 'C001', 'Uno', '2024-05-31 23:59:00', 0, 1, 0),"
    " ('PR', '000100000008X', 0, 8, 'C002', 'Dos', '2024-06-02 00:00:00', 0, 1, 0),"
    " ('NP', '000100000010X', 0, 10, 'C001', 'Uno', '2024-06-03 00:00:00', 0, 1, 0),"
    " ('NP', '000100000011X', 0, 11, 'C002', 'Dos', '2024-06-04 00:00:00', 0, 1, 0)\n"
    "INSERT INTO mv_preparacion VALUES (1, '2024-06-05 00:00:00')\n"
    "INSERT INTO mv_preparacion_detalles VALUES (1, 'NP', '000100000010X', ' ART1'), (1, 'NP', '000100000011X', 'ART2')\n"
    "INSERT INTO v_mv_cpteinsumos VALUES ('NP', '000100000010X', ' ART1', 5), ('NP', '000100000011X', 'ART2', 3)\n"
    "INSERT INTO VT_V_MV_INSUMOS_APLICACION VALUES ('NP', '000100000010X', 'art1  ', 5)\n"
    "INSERT INTO STK_SERIES_Y_LOTES VALUES ('ART1', '   1', 'L002', 5), ('ART1', '   1', 'L001', 3),"
    " ('ART1', '  12', 'L003', 4), ('ART1', '   1', NULL, 2), ('ART1', '   1', 'L004', 0), ('ART2', '   1', 'L009', 1)\n"
    "INSERT INTO V_TA_CPTE VALUES ('OC', 1, '0001', 10), ('OC', 2, '0002', 20)\n"
    "INSERT INTO V_TA_Deposito VALUES ('   1', 'Central'), ('  12', 'Norte')\n"
    "INSERT INTO V_TA_UNIDAD VALUES ('KG  ', 'Kilo'), ('   1', 'Unidad')\n"
    "INSERT INTO TA_CONFIGURACION VALUES ('DeshabilitaBusquedaCodigo', 'SI', NULL, 'DATOS'),"
    " ('DeshabilitaBusquedaCodigoArt', 'NO', 'x', 'OTRO'), ('DeshabilitaBusquedaCodigoArt', 'no', 'aux', 'DATOS')\n";

// Runs once per engine given by the parameter. Each test gets a fresh database file in its own
// temporary folder, loaded with kSchema and then kRows, and runs under Spanish (Argentina)
// regional settings, which read text dates day first.
class ImplicitConversion : public ::testing::TestWithParam<Motor> {
protected:
    // The order is needed: the connection must be open before the schema script runs, and the
    // tables must exist before kRows inserts into them.
    void SetUp() override
    {
        cn_ = ado::Connection::create();
        // The file and the engine both reach the connection only through the connection string
        // that newDatabase returns for them.
        cn_->Open(adotest::newDatabase(folder_.file(QStringLiteral("c.db")), GetParam()));
        // The whole schema goes through one Execute, so the connection must run a script of
        // several newline-separated statements, as the program's own scripts are sent.
        cn_->Execute(QString::fromUtf8(kSchema));
        cn_->Execute(QString::fromUtf8(kRows));
    }

    // The rows of a statement: the named fields joined by "|", rows by ";".
    QString rows(const QString &sql, const QStringList &fields, long options = ado::adCmdText)
    {
        // A null second argument leaves the affected-rows count unread. The options are adCmdText
        // unless a case passes adCmdStoredProc, as the code-search control does.
        ado::RecordsetPtr rs = cn_->Execute(sql, nullptr, options);
        QStringList out;
        // A statement that returns no rows, such as a lone UPDATE, leaves the recordset closed; a
        // marker text is returned instead of reading fields that do not exist.
        if (rs->State() != ado::adStateOpen)
            return QStringLiteral("<no result>");
        // Fields are read by name and formatted by cellText. For example, rows with ID 3 and ID 2
        // give "3|2024-06-15 10:30;2|2024-06-01 00:00". No rows gives the empty string, which is
        // what a case expecting nothing states.
        for (; !rs->EOF(); rs->MoveNext()) {
            QStringList row;
            for (const QString &f : fields)
                row << adotest::cellText(rs->fields().Item(f).Value());
            out << row.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char(';'));
    }

    // The first error of a statement that must fail: "native: description".
    QString failure(const QString &sql, long options = ado::adCmdText)
    {
        // The statement must throw. Whatever runs without throwing yields "no failure", so an
        // unexpected success shows as a mismatch instead of passing.
        try {
            cn_->Execute(sql, nullptr, options);
        } catch (const vb::VbError &e) {
            if (cn_->errors().isEmpty())
                return QStringLiteral("no error list");
            const ado::Error &first = cn_->errors()[0];
            // The number raised and the number of the first listed Error must agree; a mismatch is
            // turned into text so that EXPECT_EQ prints both numbers.
            if (e.number() != first.Number)
                return QStringLiteral("raised %1 but listed %2").arg(e.number()).arg(first.Number);
            // The native number is the server's error number, for example "2812: Could not find
            // stored procedure 'sp_NoExiste'.".
            return QStringLiteral("%1: %2").arg(first.NativeError).arg(first.Description);
        }
        return QStringLiteral("no failure");
    }

    // Members are destroyed in reverse order. The connection goes first, then the folder holding
    // its file, and the regional settings held for the whole test go last.
    vb::RegionalGuard home_{vb::RegionalSettings::spanishArgentina()};
    testsupport::TempFolder folder_;
    ado::ConnectionPtr cn_;
};

// One statement and what it must return. Expected rows are compared as plain text in the format
// rows() builds: fields joined by "|" and rows by ";". An empty string means no rows.
struct Case {
    const char *name;
    const char *sql;
    const char *fields;     // fields shown, separated by ","
    const char *expected;   // the rows SQL Server returns
};

// The statements as the program builds them, blanks included.
const Case kCases[] = {
    // Day-first text dates against date columns.
    {"PurchaseOrdersFromADayFirstDate",
     " SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, comentarios, Garantia FROM C_MV_CPTE "
     " with(nolock) WHERE TC = 'OC  ' AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0) AND FECHA >= '01/06/2024'"
     " ORDER BY IDCOMPROBANTE DESC",
     "ID,FECHA", "3|2024-06-15 10:30;2|2024-06-01 00:00"},
    {"PendingQuotesOfAViewWithinTheirValidity",
     " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, comentarios FROM V_PR_PENDIENTES"
     " with(nolock)  WHERE TC = 'PR  ' and fecha >= '01/06/2024'  ORDER BY IDCOMPROBANTE DESC",
     "ID", "8"},
    {"DateBetweenTwoDayFirstTexts",
     "SELECT ID FROM C_MV_CPTE WHERE TC = 'OC' AND FECHA BETWEEN '01/06/2024' AND '30/06/2024' ORDER BY ID", "ID", "2;3"},
    {"DateBetweenTwoDigitYears",
     "SELECT ID FROM C_MV_CPTE WHERE FECHA BETWEEN '1/6/24' AND '15/06/24 10:30' ORDER BY ID", "ID", "2;3"},
    {"DateInAListOfTexts",
     "SELECT ID FROM C_MV_CPTE WHERE FECHA IN ('01/06/2024', '20/05/2024') ORDER BY ID", "ID", "1;2"},
    {"DateTextOnTheLeftAndIsoForms",
     "SELECT ID FROM C_MV_CPTE WHERE '20240601' <= FECHA AND FECHA < '2024-07-01T00:00:00' ORDER BY ID", "ID", "2;3"},
    {"QuotationSavedWithTheWorkstationDate",
     "INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,CUENTA,NOMBRE,FECHA,CCOSTO) VALUES ('SCOT','000100000020X','P001',"
     "'Pérez SA','15/06/2024','   1')\n"
     "SELECT FECHA FROM C_MV_CPTE WHERE TC = 'SCOT' AND FECHA = '15/06/2024'",
     "FECHA", "2024-06-15 00:00"},
    {"StockRowWithTheVoucherDate",
     "INSERT INTO V_MV_STOCK (TC,IdComprobante,IdComplemento,Secuencia,Fecha,IdDeposito,IdPosicion,IdArticulo,Cantidad)"
     " VALUES ('RM  ','000100000005R',0,1,'05/07/2024','   1','','ART1',2)\n"
     "SELECT Fecha, Cantidad FROM V_MV_STOCK WHERE Fecha BETWEEN '01/07/2024' AND '31/07/2024'",
     "Fecha,Cantidad", "2024-07-05 00:00|2"},
    {"AccountingEntryWithDateAndTimeTexts",
     "INSERT INTO MV_ASIENTOS (Cuenta,Secuencia,Mes_Operativo,[Numero Asiento],Fecha,FechaSubDiario,Importe,"
     "FechaHora_Grabacion) VALUES ('1.1.01','1','7','15','05/07/2024','05/07/2024',10.5,'05/07/2024 10:30:15')\n"
     "SELECT Fecha, FechaHora_Grabacion, Secuencia FROM MV_ASIENTOS WHERE FechaSubDiario = '5/7/2024'",
     "Fecha,FechaHora_Grabacion,Secuencia", "2024-07-05 00:00|2024-07-05 10:30|1"},
    {"UpdateSetsADayFirstDate",
     "UPDATE C_MV_CPTE SET FECHA = '30/06/2024', comentarios = '01/02/2024' WHERE ID = 4\n"
     "SELECT FECHA, comentarios FROM C_MV_CPTE WHERE ID = 4",
     "FECHA,comentarios", "2024-06-30 00:00|01/02/2024"},
    // Numbers against code columns: the text side is read as a number.
    {"LotsOfADepositWrittenAsANumber",
     "SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'ART1                     ' AND CANTIDAD > 0  AND IDDEPOSITO ="
     "    1 and not nrolote is null ORDER BY NROLOTE",
     "NroLote,Cantidad", "L001|3;L002|5"},
    {"NumberBooksOfABranchWrittenAsANumber",
     "Select * from v_ta_cpte  with(nolock)  where codigo = 'OC  ' and A_SUC_DEFAULT = 2", "Talonario", "2"},
    {"ExistenceOfANumericCode", "SELECT TOP 1 * FROM V_TA_Deposito with(nolock)  WHERE IdDeposito = 12", "Descripcion",
     "Norte"},
    {"ValueOfANumericCode", "SELECT TOP 1 * FROM V_TA_Deposito with(nolock)  WHERE IdDeposito = 1", "Descripcion",
     "Central"},
    {"AllRowsOfAMissingNumericCode", "SELECT * FROM V_TA_Deposito with(nolock)   WHERE IdDeposito = 3", "Descripcion", ""},
    {"CodeInAListOfNumbers", "SELECT Descripcion FROM V_TA_Deposito WHERE IdDeposito IN (12, 3) ", "Descripcion", "Norte"},
    // The collation between expressions, whichever side is a function result.
    {"OrdersWithPreparedGoodsJoinTrimmedCodesBlindToCase",
     " SELECT * FROM ( SELECT *  , (Select top 1 v_mv_cpteinsumos.cantidadafacturar from mv_preparacion_detalles "
     " inner join mv_preparacion on mv_preparacion_detalles.idpreparacion = mv_preparacion.idpreparacion and not"
     " mv_preparacion.fecha_finalizacion is null inner join v_mv_cpteinsumos on"
     " mv_preparacion_detalles.tc=v_mv_cpteinsumos.tc  and mv_preparacion_detalles.idcomprobante=v_mv_cpteinsumos.idcomprobante"
     " and mv_preparacion_detalles.IdArticulo = v_mv_cpteinsumos.IdArticulo LEFT JOIN VT_V_MV_INSUMOS_APLICACION on"
     " mv_preparacion_detalles.TC=VT_V_MV_INSUMOS_APLICACION.TCO_ORIGEN and mv_preparacion_detalles.IDCOMPROBANTE ="
     " VT_V_MV_INSUMOS_APLICACION.IdComprobanteOrigen and"
     " ltrim(mv_preparacion_detalles.IDARTICULO)=ltrim(VT_V_MV_INSUMOS_APLICACION.IDARTICULO) WHERE "
     " v_mv_cpteinsumos.cantidadafacturar > 0 and (V_MV_CPTEINSUMOS.cantidadafacturar -"
     " isnull(VT_V_MV_INSUMOS_APLICACION.CantidadAplicada,0)) > 0 and v_mv_cpteinsumos.TC=V_MV_CPTE.tc and "
     " v_mv_cpteinsumos.idcomprobante= V_MV_CPTE.idcomprobante) as preparado FROM V_MV_CPTE  with(nolock)  WHERE TC ="
     " 'NP  ' AND FINALIZADA = 0 and anulada = 0) as a WHERE preparado>0 ORDER BY IDCOMPROBANTE DESC",
     "ID,preparado", "11|3"},
    {"FunctionInAListOfTexts", "SELECT ID FROM C_MV_CPTE WHERE TC = 'OC' AND LTRIM(CUENTA) IN ('p001') ORDER BY ID", "ID", "1;3"},
    {"FunctionBetweenTexts", "SELECT ID FROM C_MV_CPTE WHERE TC = 'OC' AND UPPER(NOMBRE) BETWEEN 'pérez' AND 'PÉREZ SA' ORDER BY ID",
     "ID", "1;3"},
    // Accents count (CI_AS): 'PÉREZ SA' sorts after 'PEREZ SA'.
    {"FunctionBetweenTextsWithoutTheAccent",
     "SELECT ID FROM C_MV_CPTE WHERE TC = 'OC' AND UPPER(NOMBRE) BETWEEN 'perez' AND 'PEREZ SA' ORDER BY ID", "ID", ""},
    {"OrderByAFunctionResult", "SELECT ID FROM C_MV_CPTE WHERE TC = 'OC' ORDER BY LTRIM(NOMBRE), ID", "ID", "2;1;3;4"},
    {"GroupByAFunctionResult",
     "SELECT COUNT(*) AS N, MIN(ID) AS I FROM C_MV_CPTE WHERE TC = 'OC' GROUP BY LTRIM(CUENTA) ORDER BY MIN(ID)", "N,I",
     "2|1;1|2;1|4"},
    {"DistinctFunctionResults", "SELECT DISTINCT LTRIM(NOMBRE) FROM C_MV_CPTE WHERE TC = 'OC' ORDER BY 1",
     "LTRIM(NOMBRE)", "Gómez;Pérez SA;Zeta"},
};

// Every case runs on the same database, one after another. Cases that insert or update change what
// later cases see. The UPDATE case moves ID 4 to 2024-06-30, and the ordering cases after it
// filter TC = 'OC', so ID 4 only changes their date, not their rows. A thrown error is turned into
// text, so one failing case is reported and the loop still runs the cases that follow.
TEST_P(ImplicitConversion, StatementsReturnTheRowsOfTheServer)
{
    // A worked collation example from the later cases: ORDER BY LTRIM(NOMBRE), ID gives "2;1;3;4".
    // 'Gómez' sorts first, 'Pérez SA' and 'pérez sa' tie without regard to case and fall back to
    // ID 1 then 3, and 'Zeta' is last. GROUP BY LTRIM(CUENTA) likewise puts 'P001' and 'p001' into
    // one group of 2 with MIN(ID) 1.
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        QString got;
        try {
            got = rows(QString::fromUtf8(c.sql), QString::fromUtf8(c.fields).split(QLatin1Char(',')));
        } catch (const vb::VbError &e) {
            got = QStringLiteral("<error> ") + e.description();
        }
        EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.sql;
    }
}

// Each failing statement must report the server's native number and message. The statement's kind
// decides the message: a text that is no date gives 241, an impossible day such as 31 February
// gives 242, and a code text such as 'KG  ' against an int gives 245.
TEST_P(ImplicitConversion, ConversionFailuresRaiseTheServerErrors)
{
    const struct {
        const char *sql;
        const char *error;
    } cases[] = {
        {"SELECT TOP 1 * FROM V_TA_UNIDAD with(nolock)  WHERE Codigo = 1",
         "245: Conversion failed when converting the varchar value 'KG  ' to data type int."},
        {"SELECT ID FROM C_MV_CPTE WHERE FECHA >= 'mañana'",
         "241: Conversion failed when converting date and/or time from character string."},
        {"SELECT ID FROM C_MV_CPTE WHERE FECHA = '31/02/2024'",
         "242: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."},
        {"UPDATE C_MV_CPTE SET FECHA = '2024-02-30' WHERE ID = 1",
         "242: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."},
        {"INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, FECHA) VALUES ('OC', '000100000099X', 'ayer')",
         "241: Conversion failed when converting date and/or time from character string."},
        {"UPDATE C_MV_CPTE SET APROBADO = 'si' WHERE ID = 1",
         "245: Conversion failed when converting the varchar value 'si' to data type int."},
        {"SELECT Descripcion FROM V_TA_UNIDAD WHERE Codigo = 1.5",
         "8114: Error converting data type varchar to numeric."},
        {"EXEC sp_NoExiste 'x'", "2812: Could not find stored procedure 'sp_NoExiste'."},
        {"EXEC sp1_getCfg", "201: Procedure or function 'sp1_getCfg' expects parameter '@Campo', which was not supplied."},
    };
    // The failed UPDATEs of ID 1 (FECHA '2024-02-30' and APROBADO 'si') run before the row check
    // that follows, so that check shows they left the row as it was.
    for (const auto &c : cases)
        EXPECT_EQ(failure(QString::fromUtf8(c.sql)), QString::fromUtf8(c.error)) << c.sql;
    // A failed conversion changes nothing, and the statements before it in a script ran.
    EXPECT_EQ(rows(QStringLiteral("SELECT APROBADO, FECHA FROM C_MV_CPTE WHERE ID = 1"), {QStringLiteral("APROBADO"), QStringLiteral("FECHA")}),
              QStringLiteral("1|2024-05-20 00:00"));
    // A script of three statements whose second fails. failure() returns the error of the missing
    // procedure.
    EXPECT_EQ(failure(QStringLiteral("UPDATE C_MV_CPTE SET Garantia = 7 WHERE ID = 2\nEXEC sp_NoExiste\n"
                                     "UPDATE C_MV_CPTE SET Garantia = 8 WHERE ID = 3")),
              QStringLiteral("2812: Could not find stored procedure 'sp_NoExiste'."));
    // The listed ADO number is adErrSyntax, while the native number stays 2812.
    EXPECT_EQ(cn_->errors()[0].Number, long(ado::adErrSyntax));
    // Rows 2 and 3 both show their updates, 7 and 8. The statement before the failed EXEC ran, and
    // so did the one after it.
    EXPECT_EQ(rows(QStringLiteral("SELECT Garantia FROM C_MV_CPTE WHERE ID IN (2, 3) ORDER BY ID"), {QStringLiteral("Garantia")}),
              QStringLiteral("7;8"));
}

// sp1_getCfg is never created in the script, yet it answers from TA_CONFIGURATION's rows. The key
// 'DeshabilitaBusquedaCodigo' finds the DATOS row, whose ValorAux is NULL.
TEST_P(ImplicitConversion, StoredProceduresAnswerFromTheirTables)
{
    // The second call, written in lower case with trailing blanks, matches both
    // 'DeshabilitaBusquedaCodigoArt' rows by key. Only the one in group DATOS ('no', 'aux') comes
    // back, not the one in OTRO.
    const QStringList fields{QStringLiteral("Valor"), QStringLiteral("ValorAux")};
    // As the code-search control calls it: a stored-procedure command with the key.
    EXPECT_EQ(rows(QStringLiteral("sp1_getCfg 'DeshabilitaBusquedaCodigo'"), fields, ado::adCmdStoredProc),
              QStringLiteral("SI|<null>"));
    // The parameter is a fixed-length character value: blanks after the key.
    EXPECT_EQ(rows(QStringLiteral("EXEC sp1_getCfg @Campo = 'deshabilitabusquedacodigoart                      '"), fields),
              QStringLiteral("no|aux"));
    // The dbo. prefix, EXECUTE and a national-character literal are all accepted. An unknown key
    // returns no rows, which rows() gives as the empty string.
    EXPECT_EQ(rows(QStringLiteral("EXECUTE dbo.sp1_getCfg N'NoExiste'"), fields), QString());

    // A procedure of the connection's own, over the same tables.
    cn_->registerProcedure(QStringLiteral("sp_Lotes"), {QStringLiteral("@Art"), QStringLiteral("@Dep")},
                           QStringLiteral("SELECT NroLote FROM STK_SERIES_Y_LOTES WHERE IdArticulo = @Art AND IDDEPOSITO = @Dep"
                                          " AND NroLote IS NOT NULL AND Cantidad > 0 ORDER BY NroLote"));
    // Named parameters arrive out of order. 'art1' matches 'ART1' without regard to case, and 12
    // matches the code '  12' read as a number, leaving only L003 (quantity 4).
    EXPECT_EQ(rows(QStringLiteral("EXEC sp_Lotes @Dep = 12, @Art = 'art1'"), {QStringLiteral("NroLote")}),
              QStringLiteral("L003"));
    // Parameters by position: 'ART2' and deposit 1 ('   1') leave L009.
    EXPECT_EQ(rows(QStringLiteral("EXEC sp_Lotes 'ART2', 1"), {QStringLiteral("NroLote")}), QStringLiteral("L009"));

    // A procedure of two statements after a CREATE in the same script runs each once.
    cn_->registerProcedure(QStringLiteral("sp_Dos"), {},
                           QStringLiteral("INSERT INTO V_TA_UNIDAD VALUES ('   7', 'Siete')\n"
                                          "INSERT INTO V_TA_UNIDAD VALUES ('   8', 'Ocho')"));
    // V_TA_UNIDAD starts with 2 rows. After the CREATE and one run of sp_Dos's two INSERTs it must
    // hold exactly 4, so a procedure statement run twice would show as a larger count.
    cn_->Execute(QStringLiteral("CREATE TABLE AUX (A int)\nEXEC sp_Dos"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) AS N FROM V_TA_UNIDAD"), {QStringLiteral("N")}), QStringLiteral("4"));
}

// The same statement text is run before and after its table is made again with other types.
TEST_P(ImplicitConversion, RepeatedTextsFollowSchemaChanges)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) AS N FROM V_TA_Deposito WHERE IdDeposito = 1");
    // Before the change, IdDeposito is char(4), and 1 matches the single row '   1'.
    EXPECT_EQ(rows(sql, {QStringLiteral("N")}), QStringLiteral("1"));
    EXPECT_EQ(rows(sql, {QStringLiteral("N")}), QStringLiteral("1"));
    // The same names made again with other types: the statement is translated anew.
    cn_->Execute(QStringLiteral("DROP TABLE V_TA_Deposito\n"
                                "CREATE TABLE V_TA_Deposito (IdDeposito int, Descripcion varchar(50))\n"
                                "INSERT INTO V_TA_Deposito VALUES (1, 'Uno'), (1, 'Otro')"));
    // After the change, IdDeposito is int and both new rows hold 1, so the count is 2, as a
    // statement translated for the new table gives.
    EXPECT_EQ(rows(sql, {QStringLiteral("N")}), QStringLiteral("2"));
}

// Every ImplicitConversion test runs once on the embedded engine and once through ODBC, named by
// motorName.
INSTANTIATE_TEST_SUITE_P(Motores, ImplicitConversion, ::testing::Values(Motor::Embebido, Motor::Odbc), adotest::motorName);

// A session whose regional settings read month first reads text dates so.
TEST(ImplicitConversionDateOrder, MonthFirstSettingsReadMonthFirst)
{
    // Month-first settings for this test only. This test has no engine parameter and opens the
    // file through its own provider string.
    vb::RegionalGuard us(vb::RegionalSettings::englishUS());
    testsupport::TempFolder folder;
    const QString file = folder.file(QStringLiteral("m.db"));
    // The database starts as an empty file, so the connection finds no tables and the script below
    // makes them.
    testsupport::writeBytes(file, QByteArray());
    ado::ConnectionPtr cn = ado::Connection::create();
    cn->Open(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file));
    // Under these settings '06/01/2024' is read as June 1 and '01/06/2024' as January 6, so only
    // ID 1 is on or after 2024-06-01.
    cn->Execute(QStringLiteral("CREATE TABLE T (ID int, FECHA datetime)\n"
                               "INSERT INTO T VALUES (1, '06/01/2024'), (2, '01/06/2024')"));
    ado::RecordsetPtr rs = cn->Execute(QStringLiteral("SELECT ID FROM T WHERE FECHA >= '2024-06-01' ORDER BY ID"));
    // The check walks the recordset by hand: exactly one row, ID 1, then EOF. A day-first reading
    // would return ID 2 instead.
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(rs->fields().Item(0).Value().toLong(), 1);
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF());
}

} // namespace
