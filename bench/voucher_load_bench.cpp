// Times the loading of a stored sales invoice of 500 article lines (each with a
// price list, stored bulks, kilograms and cubic metres, and unit equivalences
// into the bulk and kilogram units, so that every line is completed; every tenth
// article a proforma with a rate, every seventh exempt by law) and 5 other
// concepts (two charged to a ledger account) into the voucher grids: grids in
// memory and flex grids on an offscreen window. Each figure is the best of 5
// turns, the three loads taken in alternating order, and is printed beside, and
// as a ratio to, reading the same 500 lines with one plain SELECT through the
// same data layer in the same run. The lines take
// 50 articles in turn (a voucher repeats its articles). The statement trace
// gives the statements per line, with the program's units of bulks, kilograms
// and cubic metres set and with them empty.
//
//   voucher_load_bench [--lines N] [--articles N]     (defaults 500 and 50)
#include "data/db_dll.h"
#include "demo_abierta.h"
#include "mejor_de.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/ado/ado.h"
#include "platform/runtime/regional.h"
#include "platform/ui/edit_box.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/text_measure.h"
#include "state/session_state.h"
#include "voucher/cls_cmn_cptes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>

namespace {

const QString kTc = QStringLiteral("FC");
const QString kId = QStringLiteral("000100000001A");

void ejecutar(const QString &sql) { data::gDB().cnn()->Execute(sql); }

// `articulos` distinct articles, the lines taking them in turn.
void escribirFactura(int lineas, int articulos)
{
    ejecutar(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema) VALUES ('FC', 'Factura', 'Ventas')"));
    // The delivery route -1 shows one row per article (with its pending
    // quantity): a voucher that repeats its articles is read on route 0, so
    // that each of its lines is loaded.
    ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, ID, CUENTA, IdReparto, "
                            "CondicionIva) VALUES ('FC', '%1', 0, 1, 'C001', %2, '1')")
                 .arg(kId)
                 .arg(articulos < lineas ? 0 : -1));
    ejecutar(QStringLiteral("INSERT INTO V_TA_TipoArticulo (IdTipo, Tipo, Descripcion) VALUES ('T1', 'T1', 'Tipo')"));
    ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Nombre, Titulo) VALUES "
                            "('4101', 'FLT', 'Fletes', 0), ('4102', NULL, 'Seguros', 0)"));
    const char *conceptos[] = {"4101 Flete", "FLT Flete de vuelta", "Descuento especial", "Redondeo", "4102 Seguro"};
    for (int i = 0; i < 5; ++i)
        ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE_Observ (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, TIPO_OBS, "
                                "Observacion, Importe, Importe_S_IVA) VALUES ('FC', '%1', 0, 'C001', %2, 'OC', '%3', "
                                "121, 100)")
                     .arg(kId).arg(i + 1).arg(QString::fromLatin1(conceptos[i])));
    ejecutar(QStringLiteral("BEGIN TRANSACTION"));
    for (int i = 1; i <= articulos; ++i) {
        const QString art = QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'));
        ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, idTipo, UsaLote, "
                                "TasaIVA, Costo, Descripabrev, procedencia) VALUES ('%1', 'Articulo %1', 'UN', 'T1', 0, "
                                "21, 5, '%2', '%3')")
                     .arg(art, i % 10 == 0 ? QStringLiteral("PROFORMA21") : QStringLiteral("ART"),
                          i % 7 == 0 ? QStringLiteral("EXENTO LEY") : QStringLiteral("NACIONAL")));
        ejecutar(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
                                "('%1', 'UN', 'BL', 0.5), ('%1', 'UN', 'KG', 2)").arg(art));
        ejecutar(QStringLiteral("INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDARTICULO, IDLISTA, TIPOLISTA, PRECIO, CONIVA) "
                                "VALUES ('%1', '   1', 'V', 121, 1)").arg(art));
        // What was ordered of the article: the 3 of each of its lines.
        ejecutar(QStringLiteral("INSERT INTO VT_V_MV_CPTEINSUMOS_CONS2 VALUES ('FC', '%1', '%2', %3)")
                     .arg(kId, art)
                     .arg(3 * ((lineas + articulos - 1) / articulos)));
    }
    for (int i = 1; i <= lineas; ++i) {
        const QString art = QStringLiteral("ART%1").arg((i - 1) % articulos + 1, 5, 10, QLatin1Char('0'));
        ejecutar(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, Secuencia, "
                                "IDARTICULO, Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Importe, "
                                "Importe_S_IVA, Impuestos, iTc, Total, Costo, AlicIVA, Exento, idLista, PorcDto, "
                                "Cant_BL, CANT_KG, CANT_M3) "
                                "VALUES ('FC', '%1', 0, 'C001', %2, %2, '%3', 'Articulo %3', 'UN', 'UN', 3, 3, 121, "
                                "100, 0, 0, 300, 5, 21, 0, '1', 0, 1.5, 6, 0.01)")
                     .arg(kId).arg(i).arg(art));
    }
    ejecutar(QStringLiteral("COMMIT TRANSACTION"));
}

long leerLineas()
{
    ado::RecordsetPtr rs = ado::Recordset::create();
    data::gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS   WHERE TC = 'FC' AND IDCOMPROBANTE = '")
                                   + kId + QStringLiteral("' AND IdComplemento = 0 ORDER BY ID "),
                               rs);
    long filas = 0;
    const int n = rs->fields().Count();
    while (!rs->EOF()) {
        for (int i = 0; i < n; ++i)
            (void)rs->fields().Item(i).Value();
        ++filas;
        rs->MoveNext();
    }
    data::gDB().CierraRecordset(rs);
    return filas;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    int lineas = 500, articulos = 50;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--lines"))
            lineas = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--articles"))
            articulos = std::max(1, args[i + 1].toInt());
    }

    vb::setRegional(vb::RegionalSettings::spanishArgentina());
    QTemporaryDir carpeta;
    dorvzel2::setProgramFolder(carpeta.path());
    ui::ScriptedUi scripted;
    ui::ScopedServices servicios(scripted);
    const QString ruta = carpeta.filePath(QStringLiteral("bench.db"));
    if (!abrirDemo(ruta, 1, out))
        return 1;
    // The units the completion converts each line into.
    session::session().gUnidadMedidaBL = QStringLiteral("BL");
    session::session().gUnidadMedidaKG = QStringLiteral("KG");
    session::session().gUnidadMedidaM3 = QStringLiteral("M3");
    escribirFactura(lineas, articulos);

    ui::FixedTextMeasure medida{100};
    std::unique_ptr<voucher::ClsCmnCptes> cpte = std::make_unique<voucher::ClsCmnCptes>();
    // Loaded as the source of a proforma invoice: the proforma marks apply too.
    auto cargar = [&](std::array<ui::GridControl *, 3> g) {
        cpte->AsignarDatosComprobante(kTc, kId, QStringLiteral("0"), g[0], g[1], g[2], false, nullptr, false, {},
                                      nullptr, false, {}, QStringLiteral("FP"));
    };

    // In memory.
    int filasMemoria = 0, conceptosMemoria = 0;
    const auto enMemoria = [&] {
        ui::MemoryGrid g1, g2, g3, g4;
        ui::MemoryEditBox e1(QStringLiteral("TxtEdit")), e2(QStringLiteral("txtEdit2")), e3(QStringLiteral("txtEdit3"));
        cpte->InicializaGrids(&g1, &g2, &g3, &e1, &e2, &e3, &medida, kTc, &g4);
        cargar({&g1, &g2, &g3});
        filasMemoria = g2.Rows();
        conceptosMemoria = g3.Rows();
    };

    // Flex grids on an offscreen window.
    int filasFlex = 0;
    const auto enFlex = [&] {
        QWidget ventana;
        std::array<ui::FlexGrid *, 4> f{};
        std::array<std::unique_ptr<ui::FlexGridControl>, 4> c;
        for (int i = 0; i < 4; ++i) {
            f[size_t(i)] = new ui::FlexGrid(&ventana);
            c[size_t(i)] = std::make_unique<ui::FlexGridControl>(*f[size_t(i)]);
        }
        ui::MemoryEditBox e1(QStringLiteral("TxtEdit")), e2(QStringLiteral("txtEdit2")), e3(QStringLiteral("txtEdit3"));
        ventana.show();
        cpte->InicializaGrids(c[0].get(), c[1].get(), c[2].get(), &e1, &e2, &e3, &medida, kTc, c[3].get());
        cargar({c[0].get(), c[1].get(), c[2].get()});
        app.processEvents();
        filasFlex = c[1]->Rows();
    };

    long leidas = 0;
    const auto plano = [&] { leidas = leerLineas(); };
    const std::vector<qint64> mejores = mejoresAlternados({enMemoria, enFlex, plano});
    const qint64 memoria = mejores[0], flex = mejores[1], select = mejores[2];

    // Statements per line, by the table they read.
    QHash<QString, int> porTabla;
    int total = 0;
    ado::setStatementTrace([&](const QString &s) {
        ++total;
        const QString t = s.simplified();
        const int desde = t.indexOf(QStringLiteral(" FROM "), 0, Qt::CaseInsensitive);
        porTabla[desde < 0 ? t.left(30) : t.mid(desde + 6).section(QLatin1Char(' '), 0, 0)]++;
    });
    const auto contar = [&] {
        ui::MemoryGrid g1, g2, g3, g4;
        ui::MemoryEditBox e1(QStringLiteral("TxtEdit")), e2(QStringLiteral("txtEdit2")), e3(QStringLiteral("txtEdit3"));
        cpte->InicializaGrids(&g1, &g2, &g3, &e1, &e2, &e3, &medida, kTc, &g4);
        total = 0;
        porTabla.clear();
        cargar({&g1, &g2, &g3});
    };
    contar();
    const int conUnidades = total;
    const QHash<QString, int> tablasConUnidades = porTabla;
    session::session().gUnidadMedidaBL.clear();
    session::session().gUnidadMedidaKG.clear();
    session::session().gUnidadMedidaM3.clear();
    contar();
    const int sinUnidades = total;
    const QHash<QString, int> tablasSinUnidades = porTabla;
    ado::setStatementTrace({});

    const double ms = 1e-6;
    out << lineas << " lines; plain SELECT of the lines: " << select * ms << " ms (" << leidas << " rows)\n";
    out << "memory grid: " << memoria * ms << " ms, " << double(memoria) / double(select) << " x the SELECT ("
        << filasMemoria << " grid rows, " << conceptosMemoria << " other-concept rows)\n";
    out << "flex grid:   " << flex * ms << " ms, " << double(flex) / double(select) << " x the SELECT (" << filasFlex
        << " grid rows)\n";
    out << lineas << " lines of " << articulos << " articles\n";
    for (const auto &[titulo, n, tablas] :
         {std::tuple{"statements of one load, units set: ", conUnidades, tablasConUnidades},
          std::tuple{"statements of one load, units empty: ", sinUnidades, tablasSinUnidades}}) {
        out << titulo << n << " (" << double(n) / lineas << " per line)\n";
        QStringList nombres = tablas.keys();
        std::sort(nombres.begin(), nombres.end());
        for (const QString &t : nombres)
            out << "  " << t << ": " << tablas[t] << '\n';
    }
    out << "message boxes: " << scripted.recordsOf(ui::ScriptedUi::Kind::MsgBox).size() << '\n';
    return 0;
}
