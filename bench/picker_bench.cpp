// The voucher picker's list of purchase orders: 5,000 approved orders, each
// with its reception lookup and a yield to the window per row, filled into the
// list of an offscreen picker. Beside it, in the same run and in alternating
// turns, the same SELECT read through the data layer with the same 5,000
// lookups and nothing shown. Best of five turns each; the ratio is the figure.
#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "demo_abierta.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/ado/ado.h"
#include "platform/runtime/regional.h"
#include "platform/ui/list_view.h"
#include "state/session_state.h"
#include "voucherpicker/consultas.h"
#include "voucherpicker/frm_cons_comprobantes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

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

    double mejorVentana = std::numeric_limits<double>::max(), mejorPlano = mejorVentana;
    int filasVentana = 0, filasPlano = 0;
    voucherpicker::FrmConsComprobantes picker;
    picker.TC = QStringLiteral("OC");
    picker.show();   // the first fill
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
        QElapsedTimer t;
        t.start();
        picker.ConsultaCptes();
        mejorVentana = std::min(mejorVentana, t.nsecsElapsed() / 1e6);
        filasVentana = picker.ListView1()->count();

        t.restart();
        filasPlano = leerPlano(sql);
        mejorPlano = std::min(mejorPlano, t.nsecsElapsed() / 1e6);
    }
    out << "purchase orders listed: " << filasVentana << " (plain read " << filasPlano << ")\n";
    out << "picker fill, best of 5: " << QString::number(mejorVentana, 'f', 1) << " ms\n";
    out << "plain SELECT + lookups, best of 5: " << QString::number(mejorPlano, 'f', 1) << " ms\n";
    out << "ratio: " << QString::number(mejorVentana / mejorPlano, 'f', 2) << "x (goal <= 1.5x)\n";
    return filasVentana == ordenes && filasPlano == ordenes ? 0 : 1;
}
