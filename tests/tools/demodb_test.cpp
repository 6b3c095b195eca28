// The demo database maker: counts, stored forms, views, collation and declared types
// of a small generated database.
#include "demodb/demodb.h"
#include "dorvzel2/clsutil.h"
#include "platform/ado/ado.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The size of the suite's shared database. Invoice and delivery-note counts are derived from it
// through demodb's helpers.
constexpr int kOrders = 200;

// Lets a Db close its connection on every exit, including an ASSERT returning early.
struct CloseDb {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

// The work files of a database left in `folder` ("DEMO.db.part..." and the like).
QStringList workFilesLeft(const QString &folder)
{
    // Hidden and System make dot-files and special entries count too. An empty list means creation
    // left no work file behind.
    return QDir(folder).entryList({QStringLiteral("*.part*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// An office's database at `path` (owner 2001, group 3000, mode 0660, the clerks'),
// and beside it a file of the superuser's alone (0600) a link may name.
void officeFiles(const QString &path, const QString &fuera)
{
    // The contents are a marker; only ownership, mode, and whether they were replaced matter to
    // callers.
    testsupport::writeBytes(path, "old");
    // chown needs the superuser. Because an ASSERT here returns only from this helper, callers
    // wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 2001, 3000), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0660), 0);
    // A root-owned 0600 file with known bytes lets a test see whether anything wrote to or changed
    // it through a link.
    testsupport::writeBytes(fuera, "ajeno");
    ASSERT_EQ(::chmod(QFile::encodeName(fuera).constData(), 0600), 0);
}

// First column of the first row as text ("<null>" for NULL, "<error: ...>" on failure).
QString scalar(sqlite3 *db, const QString &sql, const QStringList &params = {})
{
    sqlite3_stmt *stmt = nullptr;
    // Failures become text instead of exceptions, so a test compares any outcome with EXPECT_EQ
    // and shows SQLite's message when it fails.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return QStringLiteral("<error: %1>").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    // Values bind in order to placeholders 1..n. SQLITE_TRANSIENT makes SQLite copy each UTF-8
    // buffer, which is a temporary gone at the end of the statement.
    for (int i = 0; i < params.size(); ++i)
        sqlite3_bind_text(stmt, i + 1, params[i].toUtf8().constData(), -1, SQLITE_TRANSIENT);
    // Stays "<no row>" when the first step finishes at once, as for a missing settings key such as
    // CFondo.
    QString result = QStringLiteral("<no row>");
    const int rc = sqlite3_step(stmt);
    // Only the first row is read; any others are discarded by finalize.
    if (rc == SQLITE_ROW)
        result = sqlite3_column_type(stmt, 0) == SQLITE_NULL
                     ? QStringLiteral("<null>")
                     : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    else if (rc != SQLITE_DONE)
        result = QStringLiteral("<error: %1>").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    // Every path after a successful prepare reaches this, so the statement is always released.
    sqlite3_finalize(stmt);
    return result;
}

// One database of kOrders orders is built for the whole suite, because building is the costly
// step. Each test opens its own connection in SetUp.
class DemoDbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A static pointer keeps the folder alive across every test of the suite until
        // TearDownTestSuite deletes it.
        folder_ = new testsupport::TempFolder;
        QString error;
        demodb::Options options;
        options.orders = kOrders;
        ASSERT_TRUE(demodb::create(folder_->file("DEMO.db"), options, &error)) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        QString error;
        // The fixture's Db takes ownership of the handle. A null handle fails the test with the
        // maker's error text.
        db_.reset(demodb::openDatabase(folder_->file("DEMO.db"), &error, true));
        ASSERT_TRUE(db_) << error.toStdString();
    }
    QString value(const QString &sql, const QStringList &params = {}) { return scalar(db_.get(), sql, params); }

    static testsupport::TempFolder *folder_;
    Db db_;
};
testsupport::TempFolder *DemoDbTest::folder_ = nullptr;

TEST_F(DemoDbTest, CountsFollowTheOptions)
{
    // An expected value of -1 only requires a positive count, for rows whose number depends on the
    // generator.
    struct Case { const char *sql; int expected; };
    const Case cases[] = {
        {"SELECT count(*) FROM C_MV_CPTE WHERE TC = 'OC'", kOrders},
        {"SELECT count(*) FROM C_MV_CPTE WHERE TC = 'FC'", demodb::invoicesFor(kOrders)},
        {"SELECT count(*) FROM C_MV_CPTE WHERE TC = 'RM'", demodb::deliveryNotesFor(kOrders)},
        {"SELECT count(DISTINCT ID) FROM C_MV_CPTE", kOrders + demodb::invoicesFor(kOrders) + demodb::deliveryNotesFor(kOrders)},
        {"SELECT count(*) FROM MA_CUENTAS WHERE Titulo = 0", demodb::kAccounts},
        {"SELECT count(*) FROM VT_CLIENTES", demodb::kAccounts},
        {"SELECT count(*) FROM V_TA_DEPOSITO", demodb::kDeposits},
        {"SELECT count(*) FROM V_TA_UNIDADNEGOCIO", demodb::kBusinessUnits},
        // Every voucher's account is a real account, dated within the two years.
        {"SELECT count(*) FROM C_MV_CPTE c JOIN MA_CUENTAS m ON m.Codigo = c.CUENTA", kOrders + demodb::invoicesFor(kOrders) + demodb::deliveryNotesFor(kOrders)},
        {"SELECT count(*) FROM C_MV_CPTE WHERE FECHA < '2024-01-01' OR FECHA > '2025-12-31 23:59:59'", 0},
        // The id is branch, number and letter, and the three columns agree with it.
        {"SELECT count(*) FROM C_MV_CPTE WHERE IDCOMPROBANTE <> SUCURSAL || NUMERO || LETRA OR length(IDCOMPROBANTE) <> 13", 0},
        // Orders in both letters of the sheet, and a few without destination deposit.
        {"SELECT count(DISTINCT LETRA) FROM C_MV_CPTE WHERE TC = 'OC'", 2},
        {"SELECT count(*) > 0 FROM C_MV_CPTE WHERE TC = 'OC' AND IDDEPOSITODESTINO IS NULL", 1},
        {"SELECT count(*) FROM C_MV_CPTE WHERE USUARIO = 'O''BRIEN'", -1},
        // Coded hierarchies: families of three code lengths, positions, cost centres.
        {"SELECT count(*) FROM V_TA_FAMILIAS", demodb::kFamilies + demodb::kSubFamilies},
        {"SELECT count(DISTINCT length(IdFamilia)) FROM V_TA_FAMILIAS", 3},
        {"SELECT count(*) FROM V_TA_FAMILIAS f WHERE length(IdFamilia) > 2 AND NOT EXISTS"
         " (SELECT 1 FROM V_TA_FAMILIAS p WHERE p.IdFamilia = substr(f.IdFamilia, 1, length(f.IdFamilia) - 2))", 0},
        {"SELECT count(*) > 0 FROM MA_POSICIONES WHERE length(IDPOSICION) > 3", 1},
        {"SELECT count(*) > 0 FROM TA_CCOSTO WHERE length(CODIGO) > 1", 1},
        {"SELECT count(*) FROM stk_despachos", 2},
        // Every article has its package barcode, a supplier's code and a purchase-list row.
        {"SELECT count(*) FROM V_MA_ARTICULOS WHERE CODIGOBARRADUN IS NULL OR CodigoArtProveedor IS NULL", 0},
        {"SELECT count(*) FROM V_MA_PRECIOS p JOIN V_MA_ARTICULOS a ON a.IDARTICULO = p.IDARTICULO"
         " WHERE p.TIPOLISTA = 'C' AND p.IDARTICULOPROVEEDOR = a.CodigoArtProveedor", -1},
    };
    for (const Case &c : cases) {
        const QString got = value(QString::fromLatin1(c.sql));
        // For example, the O'BRIEN row passes with any count from 1 up, while the OC row must
        // equal kOrders exactly.
        if (c.expected < 0) {
            EXPECT_GT(got.toInt(), 0) << c.sql;
        } else {
            EXPECT_EQ(got, QString::number(c.expected)) << c.sql;
        }
    }
}

// Codes are kept in the stored right-aligned form: deposit 1 is "   1", a blank-padded
// four-character string.
TEST_F(DemoDbTest, CodesAreStoredRightAlignedInFourCharacters)
{
    // The subquery sorts the codes first so group_concat lists them in order. The brackets make
    // the leading blanks visible in a failure message.
    EXPECT_EQ(value("SELECT group_concat('[' || IdDeposito || ']', ',') FROM (SELECT IdDeposito FROM V_TA_DEPOSITO ORDER BY 1)"),
              "[   1],[   2],[   3],[   4],[   5]");
    EXPECT_EQ(value("SELECT group_concat('[' || Codigo || ']', ',') FROM (SELECT Codigo FROM V_TA_UNIDADNEGOCIO ORDER BY 1)"),
              "[   1],[   2],[   3]");
    // Exact (binary) comparison: every stored code has the blanks.
    EXPECT_EQ(value("SELECT count(*) FROM C_MV_CPTE WHERE IDDEPOSITODESTINO IS NOT NULL AND IDDEPOSITODESTINO COLLATE BINARY"
                    " NOT IN ('   1', '   2', '   3', '   4', '   5')"), "0");
    // COLLATE BINARY bypasses the column's own collation, so a code stored without its blanks or
    // in another case would be counted here.
    EXPECT_EQ(value("SELECT count(*) FROM C_MV_CPTE WHERE UNEGOCIO COLLATE BINARY NOT IN ('   1', '   2', '   3')"), "0");
    EXPECT_EQ(value("SELECT count(*) FROM TA_USUARIOS WHERE UNegocio COLLATE BINARY NOT IN ('   1', '   2', '   3')"), "0");
}

TEST_F(DemoDbTest, ConfidentialityViewsExistAndRead)
{
    // hidden is how many base rows the view leaves out.
    struct Case { const char *view; const char *base; int hidden; };
    const Case cases[] = {
        {"SS_MA_CUENTAS", "MA_CUENTAS", 1},
        {"SS_V_TA_DEPOSITO", "V_TA_DEPOSITO", 1},
        {"SS_MV_ASIENTOS", "MV_ASIENTOS", 0},
        {"SS_V_TA_FAMILIAS", "V_TA_FAMILIAS", 0},
        {"SS_V_TA_CAJAS", "V_TA_CAJAS", 0},
        {"SS_AC_CUENTASDIARIO", "AC_CUENTASDIARIO", 0},
        {"SS_AC_CUENTAS_DIARIO_CCOSTO", "AC_CUENTASDIARIO_CCOSTO", 0},
    };
    for (const Case &c : cases) {
        // The object must exist as a view, not as a table of the same name.
        EXPECT_EQ(value("SELECT type FROM sqlite_master WHERE name = ?", {QString::fromLatin1(c.view)}), "view") << c.view;
        const int base = value(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(c.base))).toInt();
        // For example, with five deposits and one hidden, SS_V_TA_DEPOSITO must return 4.
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(c.view))),
                  QString::number(base - c.hidden)) << c.view;
    }
    // The deposit left out of the view is still in the base table.
    EXPECT_EQ(value("SELECT count(*) FROM SS_V_TA_DEPOSITO WHERE IdDeposito = '   5'"), "0");
    EXPECT_EQ(value("SELECT count(*) FROM V_TA_DEPOSITO WHERE IdDeposito = '   5'"), "1");
}

TEST_F(DemoDbTest, TextColumnsCompareAsSqlServer)
{
    struct Case { const char *sql; const char *param; const char *expected; };
    // A case with a null expected value must match every order, so it expects kOrders.
    const QString orders = QString::number(kOrders);
    const Case cases[] = {
        {"SELECT count(*) FROM C_MV_CPTE WHERE TC = ?", "OC  ", nullptr},   // trailing blanks ignored
        {"SELECT count(*) FROM C_MV_CPTE WHERE TC = ?", "oc", nullptr},     // letter case ignored
        {"SELECT count(*) FROM C_MV_CPTE WHERE TC = ?", " OC", "0"},        // leading blanks count
        {"SELECT count(*) FROM V_TA_DEPOSITO WHERE IdDeposito = ?", "1", "0"},
        {"SELECT count(*) FROM V_TA_DEPOSITO WHERE IdDeposito = ?", "   1  ", "1"},
        {"SELECT count(*) > 0 FROM MA_CUENTAS WHERE Nombre = ?", "ferreteria díaz s.r.l.", "1"},  // case ignored
        {"SELECT count(*) > 0 FROM MA_CUENTAS WHERE Nombre = ?", "ferreteria diaz s.r.l.", "0"},  // accents kept
        {"SELECT count(*) FROM TA_CONFIGURACION WHERE Clave = ?", "UsaConsultaLike", "1"},
        {"SELECT count(*) FROM TA_USUARIOS WHERE Nombre = ?", "o'brien", "1"},
    };
    for (const Case &c : cases) {
        // The parameter is decoded as UTF-8 because the accented name is not Latin-1-safe as
        // written in the source.
        const QString expected = c.expected ? QString::fromLatin1(c.expected) : orders;
        EXPECT_EQ(value(QString::fromLatin1(c.sql), {QString::fromUtf8(c.param)}), expected) << c.sql << " [" << c.param << "]";
    }
}

// The picker looks up each purchase order's receptions by their origin: an
// index finds them, whatever the letter case of the names in the statement.
TEST_F(DemoDbTest, MovementsAreFoundByTheVoucherTheyCameFrom)
{
    // EXPLAIN QUERY PLAN returns one row per plan step. Its fourth column, index 3, holds the
    // step's description.
    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_.get(),
                                 "EXPLAIN QUERY PLAN SELECT idcomprobante FROM v_mv_stock WHERE TC = 'IR' AND "
                                 "TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN = '000100000001X'",
                                 -1, &stmt, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db_.get());
    QString plan;
    // Joining every step's text lets the check see an index use at any depth of the plan.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        plan += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3))) + QLatin1Char(' ');
    sqlite3_finalize(stmt);
    // Passes only if the lookup goes through an index naming IDCOMPROBANTE_ORIGEN, even though the
    // statement writes the table in lowercase.
    EXPECT_TRUE(plan.contains(QLatin1String("USING INDEX")) && plan.contains(QLatin1String("IDCOMPROBANTE_ORIGEN"), Qt::CaseInsensitive))
        << plan.toStdString();
}

TEST_F(DemoDbTest, DeclaredTypesAreThoseTheDataLayerReads)
{
    struct Case { const char *table; const char *column; const char *type; };
    const Case cases[] = {
        {"C_MV_CPTE", "TC", "varchar(4)"},
        {"C_MV_CPTE", "IDCOMPROBANTE", "varchar(13)"},
        {"C_MV_CPTE", "IDCOMPLEMENTO", "int"},
        {"C_MV_CPTE", "FECHA", "datetime"},
        {"C_MV_CPTE", "CUENTA", "varchar(15)"},
        {"C_MV_CPTE", "Nombre", "varchar(60)"},
        {"C_MV_CPTE", "Importe", "money"},
        {"C_MV_CPTE", "IDDEPOSITODESTINO", "varchar(4)"},
        {"C_MV_CPTE", "UNEGOCIO", "varchar(4)"},
        {"C_MV_CPTE", "USUARIO", "varchar(30)"},
        {"V_TA_DEPOSITO", "IdDeposito", "varchar(4)"},
        {"TA_USUARIOS", "Administrador", "bit"},
        {"TA_CONFIGURACION", "PoliticaNegocio", "bit"},
        {"V_MV_CPTEACCIONES", "SYSTEMUSER", "varchar(255)"},
        {"AUX_ERR", "Descripcion", "varchar(250)"},
        {"Control_Acceso", "id", "INTEGER"},
    };
    for (const Case &c : cases) {
        // Type names are not case-sensitive (the engine writes "int" back as "INT").
        EXPECT_EQ(value(QStringLiteral("SELECT type FROM pragma_table_info('%1') WHERE name = ?").arg(QString::fromLatin1(c.table)),
                        {QString::fromLatin1(c.column)}).toLower(),
                  QString::fromLatin1(c.type).toLower()) << c.table << "." << c.column;
    }
    // The key of a purchase voucher: suppliers number their own vouchers, so the
    // supplier account is part of it. The sheet's write-back finds an order by its
    // type and id, which the company's own numbering keeps unique.
    EXPECT_EQ(value("SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('C_MV_CPTE') WHERE pk > 0 ORDER BY pk)"),
              "TC,IDCOMPROBANTE,CUENTA");
}

// The sheet's query through the data objects: the field types and widths that the
// grid, the sort and the write-back read come from the declared types.
TEST_F(DemoDbTest, SheetColumnsReachTheDataObjectsWithTheirTypes)
{
    ado::ConnectionPtr connection = ado::Connection::create();
    // Goes through the ado layer rather than raw SQLite, so the mapping from declared types to
    // field types is what gets tested.
    connection->Open(QStringLiteral("Provider=SQLite;Data Source=") + folder_->file("DEMO.db"));
    ado::RecordsetPtr rs = connection->Execute(QStringLiteral(
        "SELECT C_MV_CPTE.TC , C_MV_CPTE.IDCOMPROBANTE , C_MV_CPTE.FECHA , C_MV_CPTE.CUENTA , C_MV_CPTE.Nombre ,"
        " C_MV_CPTE.Importe as Total , C_MV_CPTE.IDDEPOSITODESTINO , C_MV_CPTE.UNEGOCIO , C_MV_CPTE.USUARIO"
        " FROM C_MV_CPTE WHERE tc = 'OC' ORDER BY idcomprobante"));
    // A size of -1 marks types whose defined size is not checked.
    struct Case { const char *name; int type; long size; };
    const Case cases[] = {
        {"TC", ado::adVarChar, 4}, {"IDCOMPROBANTE", ado::adVarChar, 13}, {"FECHA", ado::adDBTimeStamp, -1},
        {"CUENTA", ado::adVarChar, 15}, {"Nombre", ado::adVarChar, 60}, {"Total", ado::adCurrency, -1},
        {"IDDEPOSITODESTINO", ado::adVarChar, 4}, {"UNEGOCIO", ado::adVarChar, 4}, {"USUARIO", ado::adVarChar, 30},
    };
    // Nine fields are expected, with Importe reaching the recordset under its alias Total.
    ASSERT_EQ(rs->fields().Count(), 9);
    for (const Case &c : cases) {
        const ado::Field f = rs->fields().Item(QString::fromLatin1(c.name));
        EXPECT_EQ(f.Type(), c.type) << c.name;
        if (c.size >= 0) {
            EXPECT_EQ(f.DefinedSize(), c.size) << c.name;
        }
    }
    // The recordset holds exactly the suite's orders.
    EXPECT_EQ(rs->RecordCount(), kOrders);
    connection->Close();
}

TEST_F(DemoDbTest, EveryTextColumnUsesTheSqlServerCollation)
{
    // Every CREATE TABLE statement is joined with newlines so the multiline regex can read one
    // column definition per line.
    const QString tables = value("SELECT group_concat(sql, char(10)) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
    // Group 1 is the column name, group 2 its varchar(n) or text type, and group 3 the rest of the
    // line, which must carry COLLATE SQLSRV.
    const QRegularExpression textColumn(QStringLiteral("^\\s*(\\S+)\\s+(varchar\\(\\d+\\)|text\\b)(.*)$"),
                                        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    int found = 0;
    // found is incremented after each match, so it counts every text column examined.
    for (auto it = textColumn.globalMatch(tables); it.hasNext(); ++found) {
        const QRegularExpressionMatch m = it.next();
        EXPECT_TRUE(m.captured(3).contains(QLatin1String("COLLATE SQLSRV"))) << m.captured(1).toStdString();
    }
    // Guards against the regex matching nothing, which would otherwise pass with no column
    // checked.
    EXPECT_GT(found, 100);
}

TEST_F(DemoDbTest, DemoUserAndStartUpSettings)
{
    // For example, an administrator of system DORV in business unit "   1" reads back as "1|DORV|
    // 1".
    EXPECT_EQ(value("SELECT Administrador || '|' || SISTEMA || '|' || UNegocio FROM TA_USUARIOS WHERE Nombre = 'DEMO'"),
              "1|DORV|   1");
    const QString stored = value("SELECT PassWord FROM TA_USUARIOS WHERE Nombre = 'DEMO'");
    // The stored password must differ from the clear one, yet decode back to it through the
    // program's own decoder.
    EXPECT_NE(stored, QString::fromLatin1(demodb::kDemoPassword));  // never in clear
    EXPECT_EQ(dorvzel2::ClsUtil().DecodificarClave(stored), QString::fromLatin1(demodb::kDemoPassword));
    EXPECT_EQ(value("SELECT Administrador FROM TA_USUARIOS WHERE Nombre = 'O''BRIEN'"), "0");
    // The DEMO user must have a menu task whose process runs this program.
    EXPECT_EQ(value("SELECT Nombre FROM TA_MENU m JOIN TA_TAREAS t ON t.TAREA = m.Clave"
                    " WHERE t.USUARIO = 'DEMO' AND m.Proceso LIKE '%orbeliaoc%'"),
              "PLANILLA CONTROL DE ORDENES DE COMPRA");

    struct Case { const char *key; const char *expected; };
    // "<no row>" expects the key to be absent altogether, not stored empty.
    const Case cases[] = {
        {"UsaConsultaLike", "NO"}, {"Top_Default", "1000"}, {"CONDIVAEMPRESA", "1"},
        {"SS_CONFIDENCIALIDAD", "NO"}, {"CFondo", "<no row>"}, {"CLetra", "<no row>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(value("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = ?", {QString::fromLatin1(c.key)}),
                  QString::fromLatin1(c.expected)) << c.key;
}

TEST(DemoDbFiles, SameSeedSameDataOtherSeedOtherData)
{
    testsupport::TempFolder folder;
    // The lambda returns a QString, so it uses EXPECT; ASSERT only works in functions that return
    // void.
    auto fingerprint = [&folder](const QString &name, std::uint64_t seed) {
        demodb::Options options;
        options.orders = 50;
        options.seed = seed;
        QString error;
        EXPECT_TRUE(demodb::create(folder.file(name), options, &error)) << error.toStdString();
        Db db(demodb::openDatabase(folder.file(name), &error, true));
        // The fingerprint joins every voucher's main columns in ID order, so any difference in
        // generated data changes it.
        return scalar(db.get(), "SELECT group_concat(TC || IDCOMPROBANTE || FECHA || CUENTA || Importe"
                                " || ifnull(IDDEPOSITODESTINO, '-') || UNEGOCIO || USUARIO, ';')"
                                " FROM (SELECT * FROM C_MV_CPTE ORDER BY ID)");
    };
    // The same seed must give identical data in a second file, and a different seed must give
    // different data.
    const QString first = fingerprint("a.db", 7);
    EXPECT_EQ(fingerprint("b.db", 7), first);
    EXPECT_NE(fingerprint("c.db", 8), first);
}

TEST(DemoDbFiles, ExistingFilesAreReplacedOnlyWhenAsked)
{
    testsupport::TempFolder folder;
    const QString path = folder.file("DEMO.db");
    // A file that is not a database stands in the way, so any overwrite would show.
    testsupport::writeBytes(path, "keep me");
    demodb::Options options;
    options.orders = 10;
    QString error;
    // Without replace, creation must fail, report why, and leave the bytes untouched.
    EXPECT_FALSE(demodb::create(path, options, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("keep me"));

    options.replace = true;
    ASSERT_TRUE(demodb::create(path, options, &error)) << error.toStdString();
    Db db(demodb::openDatabase(path, &error, true));
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM C_MV_CPTE WHERE TC = 'OC'"), "10");
    // A successful replace must also remove every work file it made.
    EXPECT_EQ(workFilesLeft(folder.path()), QStringList());
}

// A database replaced with --force stays the file the office had: its owner, group
// and mode kept (a folder shared through a group), and a link planted beside it never
// followed.
TEST(DemoDbFiles, AReplacedDatabaseKeepsItsOwnerGroupAndMode)
{
    // Setting another owner needs the superuser, so other users skip the test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the database another owner needs the superuser";
    testsupport::TempFolder folder;
    const QString path = folder.file("DEMO.db");
    const QString fuera = folder.file("fuera.txt");
    ASSERT_NO_FATAL_FAILURE(officeFiles(path, fuera));
    // A link planted at the work file's likely name points at fuera. If creation followed it,
    // fuera would change, which the check on its bytes below catches.
    ASSERT_TRUE(QFile::link(fuera, path + ".part"));
    demodb::Options options;
    options.orders = 5;
    options.replace = true;
    QString error;
    ASSERT_TRUE(demodb::create(path, options, &error)) << error.toStdString();
    struct stat st {};
    // The replaced file keeps the office's owner 2001, group 3000 and mode 0660, not the
    // superuser's defaults.
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 2001u);
    EXPECT_EQ(st.st_gid, 3000u);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(testsupport::readBytes(fuera), QByteArray("ajeno"));
    Db db(demodb::openDatabase(path, &error, true));
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM C_MV_CPTE WHERE TC = 'OC'"), "5");
}

// The work file's name swapped for a link while the database is being written (a
// clerk may write the shared folder): nothing is written, owned or opened through the
// link, and the database is never replaced by what stands at the name.
TEST(DemoDbFiles, AWorkFileSwappedForALinkMidWayIsNeverFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the database another owner needs the superuser";
    testsupport::TempFolder folder;
    const QString path = folder.file("DEMO.db");
    const QString fuera = folder.file("fuera.txt");
    ASSERT_NO_FATAL_FAILURE(officeFiles(path, fuera));
    // The link is prepared in advance, so the swap is a single rename made the moment the work
    // file appears.
    const QByteArray enlace = QFile::encodeName(folder.file("enlace"));
    ASSERT_EQ(::symlink(QFile::encodeName(fuera).constData(), enlace.constData()), 0);

    // The link takes the work file's name as soon as the work file is made.
    const int avisos = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(avisos, 0);
    ASSERT_GE(::inotify_add_watch(avisos, QFile::encodeName(folder.path()).constData(), IN_CREATE), 0);
    // Set once the rename succeeds, which also ends the thread's loop.
    std::atomic<bool> cambiado{false};
    std::thread plantador([&] {
        alignas(inotify_event) char buffer[4096];
        pollfd p{avisos, POLLIN, 0};
        // The thread stops after one swap, or when no event arrives within 20 seconds.
        while (!cambiado && ::poll(&p, 1, 20000) > 0) {
            const ssize_t n = ::read(avisos, buffer, sizeof buffer);
            // Events vary in length: each is a fixed header followed by len bytes of name, so i
            // steps over both.
            for (ssize_t i = 0; i < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buffer + i);
                const QByteArray nombre(e->len ? e->name : "");
                // The first entry named "DEMO.db." plus anything is taken as the work file, and
                // the link is renamed onto it, replacing it in one step.
                if (!cambiado && nombre.startsWith("DEMO.db.")) {
                    const QByteArray trabajo = QFile::encodeName(folder.file(QString::fromLocal8Bit(nombre)));
                    cambiado = ::rename(enlace.constData(), trabajo.constData()) == 0;
                }
                i += ssize_t(sizeof(inotify_event)) + e->len;
            }
        }
    });
    demodb::Options options;
    options.orders = kOrders;
    options.replace = true;
    QString error;
    // Creation may succeed or fail once the link has taken the work file's place; both outcomes
    // are checked below.
    const bool hecho = demodb::create(path, options, &error);
    // The thread is joined before closing the descriptor it reads.
    plantador.join();
    ::close(avisos);
    // Without a swap the test would prove nothing, so it stops here.
    ASSERT_TRUE(cambiado);

    struct stat st {};
    // fuera must still be root-owned, mode 0600, with its original bytes.
    ASSERT_EQ(::stat(QFile::encodeName(fuera).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(testsupport::readBytes(fuera), QByteArray("ajeno"));
    // lstat reports a link at the database's path as a link, so S_ISREG fails if the link was
    // moved into place.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, 2001u);
    // On success the database is complete; on failure the old placeholder stays and an error is
    // reported.
    if (hecho) {
        Db db(demodb::openDatabase(path, &error, true));
        EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM C_MV_CPTE WHERE TC = 'OC'"), QString::number(kOrders));
    } else {
        EXPECT_EQ(testsupport::readBytes(path), QByteArray("old"));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(DemoDbFiles, FailureLeavesNoFile)
{
    testsupport::TempFolder folder;
    // The parent folder does not exist, so creation must fail without leaving a file or a work
    // file.
    const QString path = folder.file("missing/DEMO.db");
    QString error;
    EXPECT_FALSE(demodb::create(path, demodb::Options{}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(workFilesLeft(folder.path()), QStringList());

    demodb::Options negative;
    // A negative order count is rejected, again leaving nothing behind.
    negative.orders = -1;
    EXPECT_FALSE(demodb::create(folder.file("DEMO.db"), negative, &error));
    EXPECT_FALSE(QFileInfo::exists(folder.file("DEMO.db")));
    EXPECT_EQ(workFilesLeft(folder.path()), QStringList());
}

TEST(DemoDbFiles, StatisticsDatabaseHoldsTheTimeOut)
{
    testsupport::TempFolder folder;
    const QString path = folder.file("VM_ESTADISTICAS.db");
    QString error;
    ASSERT_TRUE(demodb::createStatistics(path, false, &error)) << error.toStdString();
    Db db(demodb::openDatabase(path, &error, true));
    // The statistics database holds the TIMEOUT key of group BaseDeDatos with value 45.
    EXPECT_EQ(scalar(db.get(), "SELECT Valor || '|' || Grupo FROM TA_CONFIGURACION WHERE Clave = 'TIMEOUT'"), "45|BaseDeDatos");
    // A second creation without replace refuses the existing file; with replace it succeeds.
    EXPECT_FALSE(demodb::createStatistics(path, false, &error));
    EXPECT_TRUE(demodb::createStatistics(path, true, &error)) << error.toStdString();
}

} // namespace
