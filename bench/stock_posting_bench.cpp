// Times the stock posting of a voucher of 1,000 article lines of 3 lots each
// (3,000 V_MV_STOCK rows) in execute mode, with and without the stock entry of
// each line, and the build of the same posting as SQL text. Each figure is the
// best of 5 runs and is printed beside, and as a ratio to, the same 3,000 rows
// inserted in one transaction by one statement prepared once through the SQLite
// C API, in the same run. The statement trace gives the statements per line.
//
//   stock_posting_bench [--lines N]     (default 1000)
#include "demo_abierta.h"
#include "mejor_de.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/ado/ado.h"
#include "platform/ado/tsql_adapter.h"
#include "platform/runtime/regional.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/scripted_ui.h"
#include "state/session_state.h"
#include "voucher/actualiza_stock.h"
#include "voucher/cls_cmn_cptes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

namespace {

// The voucher type and number that every posting and the reference rows share; kLotes is the
// number of lots each grid line carries, so a run is expected to store lines × kLotes rows (1,000
// × 3 = 3,000).
const QString kTc = QStringLiteral("AJN");
const QString kId = QStringLiteral("000100000001A");
constexpr int kLotes = 3;

// Every setup and cleanup step goes through the shared connection of data::gDB(), the same one the
// posting itself uses.
void ejecutar(const QString &sql) { data::gDB().cnn()->Execute(sql); }

// Gives every run the same starting base: stock, voucher-type, entry and reason tables are
// emptied, then the configuration keys, the AJN voucher type, reason 3 and the single article P1
// are written fresh.
void prepararBase()
{
    for (const char *t : {"V_MV_STOCK", "V_TA_CPTE", "MV_ASIENTOS", "V_TA_MOTIVOSTOCK"})
        ejecutar(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    // Deleting the keys before inserting them keeps each key to one row when the base already
    // holds them; ASIENTOSXSTOCK is left out here and set separately by asientos.
    ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave IN ('PIVA', 'DEPOSITODEFAULT', "
                            "'MOTIVOSTOCKDEFAULT', 'ASIENTOSXSTOCK')"));
    ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio) VALUES "
                            "('DATOS', 'PIVA', '21', 0), ('DATOS', 'DEPOSITODEFAULT', '1', 0), "
                            "('DATOS', 'MOTIVOSTOCKDEFAULT', '3', 0)"));
    ejecutar(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, ES, Sistema) VALUES ('AJN', 'Ajuste', 'S', "
                            "'STOCK')"));
    ejecutar(QStringLiteral("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) VALUES "
                            "('   3', 'Ajuste', '5.1.03')"));
    ejecutar(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = 'P1'"));
    ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, Costo, cuentacontableC, "
                            "CuentaProveedor) VALUES ('P1', 'Mesa', 'UN', 50, '1.3.01', '2110')"));
}

// Switches the stock entry of each line on or off by rewriting the ASIENTOSXSTOCK key; the delete
// first leaves at most one row for it.
void asientos(bool si)
{
    ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = 'ASIENTOSXSTOCK'"));
    if (si)
        ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio) VALUES "
                                "('DATOS', 'ASIENTOSXSTOCK', 'SI', 0)"));
}

// Row 0 is left as the header, and rows 1 to lineas all hold article P1. Column 8 carries the lot
// count and column 24 the lot names, with the same L, M and N prefixes referencia builds: for r =
// 7 it reads |L7|M7|N7|.
void llenarGrilla(ui::MemoryGrid &g, int lineas)
{
    g.setCols(120);
    g.setRows(lineas + 1);
    for (int r = 1; r <= lineas; ++r) {
        g.setTextMatrix(r, 0, QStringLiteral("P1"));
        g.setTextMatrix(r, 1, QStringLiteral("Mesa"));
        g.setTextMatrix(r, 5, QStringLiteral("UN"));
        g.setTextMatrix(r, 8, QString::number(kLotes));
        g.setTextMatrix(r, 23, QStringLiteral("1"));
        g.setTextMatrix(r, 24, QStringLiteral("|L%1|M%1|N%1|").arg(r));
        g.setTextMatrix(r, 25, QStringLiteral("|1|1|1|"));
        g.setTextMatrix(r, 41, QStringLiteral("2"));
        g.setTextMatrix(r, 44, QStringLiteral("UN"));
    }
}

// Passed to mejorDe5 with each posting so the rows of one run do not pile onto the next.
void borrarPosteo()
{
    ejecutar(QStringLiteral("DELETE FROM V_MV_STOCK"));
    ejecutar(QStringLiteral("DELETE FROM MV_ASIENTOS"));
}

// The reference: the same rows, one INSERT prepared once, in one transaction.
long referencia(const QString &archivo, int lineas)
{
    // The reference opens its own connection to the same file, apart from the gDB connection.
    sqlite3 *db = nullptr;
    if (sqlite3_open(archivo.toUtf8().constData(), &db) != SQLITE_OK)
        return -1;
    const char *sql =
        "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Secuencia, Fecha, IdDeposito, IdPosicion, "
        "idarticulo, Descripcion, NROLOTE, ControladoPor, IdOrigen, NroSerie, IdUnidad, Cantidad, CantidadUD, "
        "IdUnidadBase, CuentaProveedor, IdMotivoStock, PrecioVenta, Importe_S_Iva, Costo, Impuestos, DtoItem, "
        "Tc_Origen, IdComprobante_Origen, Id_Origen, IVARI, IVARNI, EQUIV_UDBASE, IDINSERT, IDCOMPULSA, Oferta, "
        "IdVendedor, Importe_Ud, Ud_Pr, UNEGOCIO, ARTMONEDA, ARTCOTIZACION, EnComodato, CANT_BL, CANT_KG, CANT_M3) "
        "VALUES (?, ?, 0, ?, '2024-03-05 00:00:00', '   1', '', 'P1', 'Mesa', ?, '', NULL, NULL, 'UN', -1, -1, 'UN', "
        "'2110', '   3', 0, 0, 2, 0, 0, NULL, NULL, 0, 21, 0, 1, 0, 0, 0, '', 0, '', '   1', '   1', 1, 0, 0, 0, 0)";
    ado::tsql::registerSqliteExtensions(db);   // the collation of the table's code columns
    sqlite3_stmt *st = nullptr;
    // IMMEDIATE takes the write lock at once, and the single COMMIT below makes all rows one
    // transaction, which is the baseline the ratios compare against.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        fprintf(stderr, "reference INSERT: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return -1;
    }
    long filas = 0;
    // The filas >= 0 test ends the outer loop after a failed step, since the break only leaves the
    // loop over the three lots.
    for (int r = 1; r <= lineas && filas >= 0; ++r) {
        for (const char *prefijo : {"L", "M", "N"}) {
            const QByteArray lote = QByteArray(prefijo) + QByteArray::number(r);
            sqlite3_bind_text(st, 1, "AJN", -1, SQLITE_STATIC);
            // SQLITE_TRANSIENT makes SQLite copy the text, because the QByteArray from toUtf8() is
            // a temporary gone at the end of this statement.
            sqlite3_bind_text(st, 2, kId.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 3, double(filas + 1));
            sqlite3_bind_text(st, 4, lote.constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) != SQLITE_DONE) {
                fprintf(stderr, "reference INSERT: %s\n", sqlite3_errmsg(db));
                filas = -1;
                break;
            }
            ++filas;
            // Reset lets the prepared statement run again; all four parameters are bound anew on
            // each pass.
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return filas;
}

// Counts through the data objects rather than the C API; the count is read as text and converted,
// giving 0 if it does not parse.
long filasGuardadas()
{
    ado::RecordsetPtr rs = data::gDB().cnn()->Execute(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK"));
    return rs->fields().Item(0).Value().toString().toLong();
}

// For example 1,234,567 ns prints as "1.2 ms".
QString ms(qint64 ns) { return QString::number(double(ns) / 1e6, 'f', 1) + QStringLiteral(" ms"); }

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built so it starts without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    int lineas = 1000;
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--lines"))
        lineas = std::max(1, args[2].toInt());

    vb::setRegional(vb::RegionalSettings::spanishArgentina());
    QTemporaryDir carpeta;
    // The program folder and the database both sit in the temporary directory, which is removed
    // when carpeta goes out of scope at the end of main.
    dorvzel2::setProgramFolder(carpeta.path());
    ui::ScriptedUi scripted;
    ui::ScopedServices servicios(scripted);
    const QString ruta = carpeta.filePath(QStringLiteral("bench.db"));
    if (!abrirDemo(ruta, 1, out))
        return 1;
    session::SessionState &s = session::session();
    s.gUNegocio = QStringLiteral("   1");
    s.gPeriodo = 2024;
    prepararBase();

    ui::MemoryGrid grid;
    llenarGrilla(grid, lineas);
    long filas = 0;
    int fallos = 0;
    // Each call builds a new ClsCmnCptes and ArgumentosStock, so no state carries from one posting
    // to the next. texto chooses SQL-text mode, and any HayError adds to fallos, which sets the
    // exit code.
    const auto postear = [&](bool texto, QString *sqlTemp = nullptr) {
        voucher::ClsCmnCptes objeto;
        voucher::ArgumentosStock a;
        a.fecha = QStringLiteral("05/03/2024");
        a.GeneraSentenciaSQL = texto;
        objeto.ActualizaStock(&grid, kTc, kId, QStringLiteral("0"), a);
        if (a.HayError)
            ++fallos;
        if (sqlTemp)
            *sqlTemp = a.SqlTemp;
    };

    asientos(false);
    // filas is read right after, so it counts what the last run left in V_MV_STOCK with entries
    // off.
    const qint64 sinAsiento = mejorDe5(borrarPosteo, [&] { postear(false); });
    filas = filasGuardadas();
    asientos(true);
    const qint64 conAsiento = mejorDe5(borrarPosteo, [&] { postear(false); });
    const long filasConAsiento = filasGuardadas();
    QString texto;
    // The lambda turns entries off before timing the text build; texto keeps the SQL of the last
    // of the five runs.
    const qint64 textoSinAsiento = [&] {
        asientos(false);
        return mejorDe5(borrarPosteo, [&] { postear(true, &texto); });
    }();
    // Empties V_MV_STOCK so the reference inserts into an empty table.
    borrarPosteo();
    long filasReferencia = 0;
    // filasReferencia keeps the count of the last run, or -1 if opening, preparing or a step
    // failed.
    const qint64 plano = mejorDe5(borrarPosteo, [&] { filasReferencia = referencia(ruta, lineas); });

    // Statements per line, by their first word and table.
    const auto contar = [&](bool texto, bool conAsientos) {
        asientos(conAsientos);
        borrarPosteo();
        QMap<QString, int> porClase;
        int total = 0;
        // Classes each traced statement by its first word: INSERT takes the third word, the table
        // after INTO; UPDATE takes the second; both are cut at '('. Any other statement with an
        // uppercase FROM adds the word after it. "INSERT INTO V_MV_STOCK (TC, ...)" becomes
        // "INSERT V_MV_STOCK".
        ado::setStatementTrace([&](const QString &st) {
            ++total;
            const QStringList w = st.simplified().split(QLatin1Char(' '));
            QString clase = w.value(0).toUpper();
            const int desde = w.indexOf(QStringLiteral("FROM"));
            if (clase == QLatin1String("INSERT") || clase == QLatin1String("UPDATE"))
                clase += QLatin1Char(' ') + w.value(clase.startsWith(QLatin1String("INSERT")) ? 2 : 1).section('(', 0, 0);
            else if (desde >= 0)
                clase += QStringLiteral(" FROM ") + w.value(desde + 1);
            porClase[clase]++;
        });
        postear(texto);
        // Clearing the trace stops later statements from reaching the lambda, whose captured
        // counters go out of scope.
        ado::setStatementTrace({});
        out << "  " << (texto ? "SQL text" : "execute") << (conAsientos ? ", entries on" : ", entries off") << ": "
            << total << " statements, " << QString::number(double(total) / lineas, 'f', 2) << " per line\n";
        // Only classes seen at least once every two lines are listed: with 1,000 lines, 500 or
        // more statements.
        for (auto it = porClase.cbegin(); it != porClase.cend(); ++it)
            if (it.value() >= lineas / 2)
                out << "    " << QString::number(double(it.value()) / lineas, 'f', 2) << " per line  " << it.key()
                    << '\n';
    };

    // The row count shown is that of the execute-mode runs with entries off.
    out << "Stock posting, " << lineas << " lines x " << kLotes << " lots (" << filas << " rows; reference "
        << filasReferencia << " rows), best of 5\n";
    out << "  plain prepared INSERTs, one transaction (SQLite C API): " << ms(plano) << '\n';
    out << "  execute mode, entries off: " << ms(sinAsiento) << "  ratio "
        << QString::number(double(sinAsiento) / plano, 'f', 1) << '\n';
    out << "  execute mode, entries on:  " << ms(conAsiento) << "  ratio "
        << QString::number(double(conAsiento) / plano, 'f', 1) << "  (" << filasConAsiento << " rows)\n";
    out << "  SQL-text build, entries off: " << ms(textoSinAsiento) << "  ratio "
        << QString::number(double(textoSinAsiento) / plano, 'f', 1) << "  (" << texto.size() << " characters)\n";
    // The traced postings run after all timings, so the trace callback never adds cost to a timed
    // run.
    contar(false, false);
    contar(false, true);
    contar(true, false);
    if (fallos)
        out << "  FAILED POSTINGS: " << fallos << '\n';
    // Any posting that set HayError, timed or traced, makes the exit code 1.
    return fallos ? 1 : 0;
}
