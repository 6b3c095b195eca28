// Times the save of a request for quotation of 500 article lines (each taking
// its requisition line) in the window, offscreen, beside the same rows written
// plainly in one transaction through the SQLite C API in the same run: the
// header, the lines and the requisition lines' update, each statement prepared
// once. Each figure is the best of 3 runs. The statement trace of the save gives
// its statements, which should be those of the save itself: the transaction, the
// number's take, two deletes, the header, a line and an update per article, the
// audit row's delete and insert.
//
//   quotations_bench [--lines N]     (default 500)
#include "data/db_dll.h"
#include "demo_abierta.h"
#include "demodb/demodb.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/ado/ado.h"
#include "platform/runtime/regional.h"
#include "platform/ui/list_view.h"
#include "platform/ui/scripted_ui.h"
#include "quotations/frm_solicitud_admin.h"
#include "state/session_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace {

void ejecutar(const QString &sql) { data::gDB().cnn()->Execute(sql); }

// One requisition whose lines ask for n articles, each open.
void requisicion(int vuelta, int n)
{
    const QString nro = QStringLiteral("0009%1X").arg(vuelta, 8, 10, QLatin1Char('0'));
    ejecutar(QStringLiteral("INSERT INTO SolicitudCpra (NroSolicitud, Usuario) VALUES ('%1', 'BENCH')").arg(nro));
    ejecutar(QStringLiteral("BEGIN TRANSACTION"));
    for (int i = 1; i <= n; ++i)
        ejecutar(QStringLiteral("INSERT INTO SolicitudCpraDet (NroSolicitud, IdArticulo, Descripcion, Cantidad, UniMed, "
                                "Estado) VALUES ('%1', 'B%2', 'Articulo %2 vuelta %3', %2, 'UN', 1)")
                     .arg(nro)
                     .arg(i, 5, 10, QLatin1Char('0'))
                     .arg(vuelta));
    ejecutar(QStringLiteral("COMMIT TRANSACTION"));
}

double guardarEnVentana(quotations::FrmSolicitudAdmin &w, int vuelta, int n, QStringList &traza)
{
    requisicion(vuelta, n);
    // Only this run's rows: the lists are read again.
    w.Inicializa();
    ui::ListView *cab = w.LvwCab();
    for (int i = 0; i < cab->count(); ++i) {
        cab->setChecked(i, true);
        emit cab->itemCheck(i);
    }
    for (int i = 0; i < w.LvwArt()->count(); ++i)
        w.LvwArt()->setChecked(i, true);
    w.Campo(QStringLiteral("cuenta"))->setText(QStringLiteral("BENCH"));
    traza.clear();
    QElapsedTimer t;
    t.start();
    w.cmdGuardar_Click();
    return double(t.nsecsElapsed()) / 1e6;
}

// The same rows through the C API: header, lines and the requisition lines' update.
double guardarPlano(const QString &ruta, int vuelta, int n)
{
    sqlite3 *db = demodb::openDatabase(ruta);
    const QString id = QStringLiteral("0008%1X").arg(vuelta, 8, 10, QLatin1Char('0'));
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *cab = nullptr, *lin = nullptr, *upd = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,CUENTA,NOMBRE,FECHA,CCOSTO) VALUES "
                           "('SCOT',?,'BENCH','Bench','2026-12-14 00:00:00','')", -1, &cab, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO C_MV_CPTEINSUMOS (TC,IDCOMPROBANTE,CUENTA,IDARTICULO,DESCRIPCION,CANTIDAD) "
                           "VALUES ('SCOT',?,'BENCH',?,?,?)", -1, &lin, nullptr);
    sqlite3_prepare_v2(db, "UPDATE SolicitudCpraDet SET Estado = 0, SCOT = ? WHERE IdArticulo = ? AND Descripcion = ? "
                           "AND Estado = 1", -1, &upd, nullptr);
    const QByteArray idU = id.toUtf8();
    sqlite3_bind_text(cab, 1, idU.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(cab);
    for (int i = 1; i <= n; ++i) {
        const QByteArray art = QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
        const QByteArray des = QStringLiteral("Articulo %1 vuelta %2").arg(i, 5, 10, QLatin1Char('0')).arg(vuelta).toUtf8();
        sqlite3_bind_text(lin, 1, idU.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(lin, 2, art.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(lin, 3, des.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(lin, 4, i);
        sqlite3_step(lin);
        sqlite3_reset(lin);
        sqlite3_bind_text(upd, 1, idU.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(upd, 2, art.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(upd, 3, des.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(upd);
        sqlite3_reset(upd);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_finalize(cab);
    sqlite3_finalize(lin);
    sqlite3_finalize(upd);
    sqlite3_close(db);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int lineas = 500;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--lines")); i >= 0 && i + 1 < args.size())
        lineas = args[i + 1].toInt();
    QTemporaryDir carpeta;
    dorvzel2::setProgramFolder(carpeta.path());
    ui::ScriptedUi scripted;
    ui::ScopedServices servicios(scripted);
    vb::RegionalGuard regional{vb::RegionalSettings::spanishArgentina()};
    const QString ruta = carpeta.filePath(QStringLiteral("bench.db"));
    QTextStream err(stderr);
    if (!abrirDemo(ruta, 1, err))
        return 1;
    session::session().gCantidadDecimales = QStringLiteral("2");
    ejecutar(QStringLiteral("DELETE FROM SolicitudCpraDet"));
    ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, TIPOVISTA) VALUES ('BENCH', 'Bench', 'PR')"));
    QStringList traza;
    ado::setStatementTrace([&](const QString &s) { traza << s; });
    quotations::FrmSolicitudAdmin w;
    w.resize(1200, 800);
    w.show();
    w.Form_Load();

    double ventana = std::numeric_limits<double>::max(), plano = ventana;
    QStringList ultima;
    for (int vuelta = 1; vuelta <= 3; ++vuelta) {
        ventana = std::min(ventana, guardarEnVentana(w, vuelta, lineas, traza));
        ultima = traza;
        plano = std::min(plano, guardarPlano(ruta, vuelta, lineas));
    }
    ado::setStatementTrace({});
    // The save's own statements: from BEGIN to COMMIT.
    const qsizetype desde = ultima.indexOf(QStringLiteral("BEGIN TRANSACTION"));
    const qsizetype hasta = ultima.indexOf(QStringLiteral("COMMIT TRANSACTION"));
    QMap<QString, int> porClase;
    for (qsizetype i = desde; i >= 0 && i <= hasta; ++i)
        ++porClase[ultima[i].section(QLatin1Char(' '), 0, 1).toUpper()];
    QTextStream out(stdout);
    out << "request of " << lineas << " lines saved: " << QString::number(ventana, 'f', 1) << " ms; plain C API: "
        << QString::number(plano, 'f', 1) << " ms; ratio " << QString::number(ventana / plano, 'f', 2)
        << " (goal <= 3)\n";
    out << "statements from BEGIN to COMMIT: " << (hasta - desde + 1) << "\n";
    for (auto it = porClase.cbegin(); it != porClase.cend(); ++it)
        out << "  " << it.value() << "  " << it.key() << "\n";
    out << "after COMMIT (lists read again, next number proposed): " << (ultima.size() - hasta - 1) << "\n";
    return 0;
}
