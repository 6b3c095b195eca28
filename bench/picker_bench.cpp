// The voucher picker's list of purchase orders: 5,000 approved orders, each
// with its reception lookup and a yield to the window per row, filled into the
// list of an offscreen picker. Beside it, in the same run and in alternating
// turns: one SELECT of the same rows with each order's first reception joined,
// stepped through the SQLite C API with every value read (the reference of the
// figure), and the list's SELECT read through the data layer with the same
// 5,000 lookups and nothing shown. Best of five turns each.
#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "demo_abierta.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/ado/ado.h"
#include "platform/ado/tsql_adapter.h"
#include "platform/runtime/regional.h"
#include "platform/ui/list_view.h"
#include "state/session_state.h"
#include "voucherpicker/consultas.h"
#include "voucherpicker/frm_cons_comprobantes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>
#include <ctime>

#include <algorithm>
#include <limits>

namespace {

void ejecutar(const QString &sql) { data::gDB().cnn()->Execute(sql); }

void escribirOrdenes(int ordenes)
{
    ejecutar(QStringLiteral("BEGIN TRANSACTION"));
    for (int i = 1; i <= ordenes; ++i) {
        const QString id = QStringLiteral("0001%1X").arg(i, 8, 10, QLatin1Char('0'));
        ejecutar(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, ID, FECHA, CUENTA, Nombre, "
                                "Importe, APROBADO, COMENTARIOS) VALUES ('OC', '%1', 0, %2, '2026-04-01 00:00:00', "
                                "'P%3', 'Proveedor %3', %4, 1, 'Entrega parcial')")
                     .arg(id)
                     .arg(i)
                     .arg(i % 97)
                     .arg(100 + i));
        // One order in three has had a reception.
        if (i % 3 == 0)
            ejecutar(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, Tc_Origen, IdComprobante_Origen) "
                                    "VALUES ('IR', '0002%1R', 'OC', '%2')")
                         .arg(i, 8, 10, QLatin1Char('0'))
                         .arg(id));
    }
    ejecutar(QStringLiteral("COMMIT TRANSACTION"));
}

// The same statement and lookups read plainly: every field of every row, and
// the reception of each order.
int leerPlano(const QString &sql)
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    db.AbrirRecordset(sql, rs);
    int filas = 0;
    while (!rs->EOF()) {
        for (int c = 0; c < rs->fields().Count(); ++c)
            rs->fields().Item(c).Value();
        db.DatosTabla(QStringLiteral("v_mv_stock"), QStringLiteral("OC"), QStringLiteral("idcomprobante"),
                      QStringLiteral("TC_origen"), 8,
                      QStringLiteral(" TC = 'IR' AND TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN =")
                          + data::LiteralSQL(rs->fields().Item(QStringLiteral("IdComprobante")).Value().toString()),
                      true, false);
        ++filas;
        rs->MoveNext();
    }
    db.CierraRecordset(rs);
    return filas;
}

// The reference: the list's rows and each order's first reception in one
// statement, every value read.
int leerUnido(const QString &ruta)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    const char *sql =
        "SELECT C.FECHA, C.CUENTA, C.NOMBRE, C.ANULADA, C.APROBADO, C.TC, C.IDCOMPROBANTE, C.ID, C.Importe, "
        "C.comentarios, C.Garantia, (SELECT S.IDCOMPROBANTE FROM V_MV_STOCK S WHERE S.TC = 'IR' AND "
        "S.TC_ORIGEN = 'OC' AND S.IDCOMPROBANTE_ORIGEN = C.IDCOMPROBANTE LIMIT 1) AS RECEPCION "
        "FROM C_MV_CPTE C WHERE C.TC = 'OC' AND C.APROBADO = 1 AND C.FINALIZADO = 0 AND C.ANULADA = 0 "
        "ORDER BY C.IDCOMPROBANTE DESC";
    ado::tsql::registerSqliteExtensions(db);   // the collation of the code columns
    sqlite3_stmt *st = nullptr;
    int filas = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        filas = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                sqlite3_column_text(st, c);
            ++filas;
        }
    }
    else
        fprintf(stderr, "joined SELECT: %s\n", sqlite3_errmsg(db));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return filas;
}

// The CPU time of this thread in milliseconds: on a machine shared with other
// work it tells the cost of a turn better than the wall clock does.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    int ordenes = 5000;
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--orders"))
        ordenes = std::max(1, args[2].toInt());

    vb::setRegional(vb::RegionalSettings::spanishArgentina());
    QTemporaryDir carpeta;
    dorvzel2::setProgramFolder(carpeta.path());
    const QString ruta = carpeta.filePath(QStringLiteral("bench.db"));
    if (!abrirDemo(ruta, 1, out))
        return 1;
    ejecutar(QStringLiteral("DELETE FROM C_MV_CPTE"));
    escribirOrdenes(ordenes);

    voucherpicker::PedidoLista pedido;
    pedido.clase = voucherpicker::ResolverTipo(QStringLiteral("OC"));
    QString filtro;
    const QString sql = voucherpicker::SentenciaLista(pedido, filtro);

    double mejorVentana = std::numeric_limits<double>::max(), mejorPlano = mejorVentana, mejorUnido = mejorVentana;
    double cpuVentana = mejorVentana, cpuUnido = mejorVentana;
    int filasVentana = 0, filasPlano = 0, filasUnido = 0;
    voucherpicker::FrmConsComprobantes picker;
    picker.TC = QStringLiteral("OC");
    picker.show();   // the first fill
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
        QElapsedTimer t;
        t.start();
        double cpu = cpuMs();
        picker.ConsultaCptes();
        mejorVentana = std::min(mejorVentana, t.nsecsElapsed() / 1e6);
        cpuVentana = std::min(cpuVentana, cpuMs() - cpu);
        filasVentana = picker.ListView1()->count();

        t.restart();
        cpu = cpuMs();
        filasUnido = leerUnido(ruta);
        mejorUnido = std::min(mejorUnido, t.nsecsElapsed() / 1e6);
        cpuUnido = std::min(cpuUnido, cpuMs() - cpu);

        t.restart();
        filasPlano = leerPlano(sql);
        mejorPlano = std::min(mejorPlano, t.nsecsElapsed() / 1e6);
    }
    const auto cumple = [](bool si) { return si ? QStringLiteral("met") : QStringLiteral("MISSED"); };
    out << "purchase orders listed: " << filasVentana << " (joined SELECT " << filasUnido << ", plain read "
        << filasPlano << ")\n";
    out << "picker fill, best of 5: " << QString::number(mejorVentana, 'f', 1) << " ms; goal <= 300 ms -> "
        << cumple(mejorVentana <= 300) << '\n';
    out << "one SELECT with each order's reception joined (SQLite C API), best of 5: "
        << QString::number(mejorUnido, 'f', 1) << " ms\n";
    out << "  ratio: " << QString::number(mejorVentana / mejorUnido, 'f', 2) << "x; goal <= 5x -> "
        << cumple(mejorVentana <= 5 * mejorUnido) << '\n';
    out << "CPU time of this thread, best of 5: picker fill " << QString::number(cpuVentana, 'f', 1)
        << " ms, joined SELECT " << QString::number(cpuUnido, 'f', 1) << " ms (" << QString::number(cpuVentana / cpuUnido, 'f', 2)
        << "x)\n";
    out << "the list's SELECT + one lookup a row through the data layer, nothing shown, best of 5: "
        << QString::number(mejorPlano, 'f', 1) << " ms (" << QString::number(mejorVentana / mejorPlano, 'f', 2)
        << "x)\n";
    return filasVentana == ordenes && filasPlano == ordenes && filasUnido == ordenes ? 0 : 1;
}
