#include "lotdialogs/frm_carga_lotes_series.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "lotdialogs/grilla_lotes.h"
#include "numbering/codigo_guardado.h"
#include "platform/ado/ado.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/numtext.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/ui_services.h"
#include "session/apariencia.h"
#include "session/configuracion.h"
#include "listapipe/lectura_linea.h"
#include "listapipe/lista_pipe.h"

#include <QAction>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace lotdialogs {

namespace {

const QChar kSep = listapipe::kSeparadorLoteSerie;
constexpr int kColLote = 0, kColSerie = 1, kColStock = 2, kColCantidad = 3;
constexpr int kLetrasEntrada = 25;

QString itemLoteSerie(const QString &lote, const QString &serie)
{
    return vb::Trim(lote) + kSep + vb::Trim(serie);
}

// The units each lot and serial takes in a line's parallel lists, keyed by
// what the posting stores them as: the posting's own reading.
QHash<QString, double> totalesPorItem(const QString &lotes, const QString &cantidades)
{
    QHash<QString, double> totales;
    for (const listapipe::UnidadesDeItem &u : listapipe::UnidadesPorItem(lotes, cantidades))
        totales[listapipe::ClaveDeItem(u.item)] += u.unidades;
    return totales;
}
QHash<QString, double> totalesPorItem(const QList<listapipe::ItemDeLinea> &items)
{
    QHash<QString, double> totales;
    for (const listapipe::ItemDeLinea &it : items)
        totales[listapipe::ClaveDeItem(it.lote + listapipe::kSeparadorLoteSerie + it.serie)] += it.cantidad;
    return totales;
}

} // namespace

FrmCargaLotesySeries::FrmCargaLotesySeries(QWidget *parent)
    : DialogoLotes(QStringLiteral("F2 &Aceptar"),
                   {QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"),
                    QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada")},
                   parent)
{
    setObjectName(QStringLiteral("FrmCargaLotesySeries"));
    setWindowTitle(QStringLiteral("Numeros de Serie"));
    QPalette p = lblArticulo->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Dark));
    lblArticulo->setPalette(p);

    // F2 accepts whichever control has the focus (the grid and the editor pass
    // their keys through this window's filter already).
    for (QObject *o : std::initializer_list<QObject *>{CmdAceptar, CmdCancelar, Toolbar1})
        o->installEventFilter(this);

    dorvzel2::gUtil().InicializarFormulario(this, false);
    session::AplicarIcono(this);
    QString sinAuxiliar;
    formatoSerieAsterisco_
        = vb::sameText(session::Cfg(QStringLiteral("ART_FormatoSerieAsterisco"), &sinAuxiliar, session::kGrupoDatos),
                       QStringLiteral("SI"));
}

FrmCargaLotesySeries::~FrmCargaLotesySeries() = default;

bool FrmCargaLotesySeries::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        CmdAceptar_Click();
        return true;
    }
    return DialogoLotes::eventFilter(watched, event);
}

int FrmCargaLotesySeries::ColumnaLoteEntrada() const
{
    if (EsConsultaDeSerieLote)
        return -1;
    if (EsSerieYLote)
        return 2;
    return EsSerie ? -1 : 1;
}

int FrmCargaLotesySeries::ColumnaSerieEntrada() const
{
    if (EsConsultaDeSerieLote)
        return -1;
    if (EsSerieYLote)
        return 3;
    return EsSerie ? 1 : -1;
}

void FrmCargaLotesySeries::CargaDatos()
{
    vb::resumeNext([&] { EsSerieYLote = EsSerie && EsLote; });
    vb::resumeNext([&] {
        const QString deposito = QStringLiteral(" (Deposito: ") + Deposito + QLatin1Char(')');
        if (EsTalle)
            setWindowTitle(QStringLiteral("Talles, Colores, Sexo") + deposito);
        else if (EsSerie && EsLote)
            setWindowTitle(QStringLiteral("Números de Lote y Serie") + deposito);
        else if (EsSerie)
            setWindowTitle(QStringLiteral("Números de Serie") + deposito);
        else if (EsLote)
            setWindowTitle(QStringLiteral("Números de Lote") + deposito);
        // A size article that also carries serials is a serial article from here on.
        if (EsTalle && EsSerieYLote) {
            EsSerieYLote = false;
            EsLote = false;
        }
    });
    vb::resumeNext([&] { lblArticulo->setText(vb::ProperCase(ArticuloDescripcion)); });
    tomarListasAnteriores();
    if (!ListasIlegibles.isEmpty())
        return;
    vb::resumeNext([&] { InicializaGrid(); });
    vb::resumeNext([&] { VerificaAnteriores(); });
    vb::resumeNext([&] { VerificaExistenciasEnGrilla(); });
    vb::resumeNext([&] { AjustaAnchoColumnas(); });
    // The keyboard starts on the first unit, or on the first quantity.
    vb::resumeNext([&] {
        if (MSFlexGrid1->Rows() > 1) {
            MSFlexGrid1->setRow(1);
            MSFlexGrid1->setCol(EsConsultaDeSerieLote ? kColCantidad : MSFlexGrid1->FixedCols());
        }
    });
}

void FrmCargaLotesySeries::InicializaGrid()
{
    ui::FlexGrid &g = *MSFlexGrid1;
    if (EsConsultaDeSerieLote) {
        g.Clear();
        g.setCols(4);
        g.setFixedCols(2);
        g.setTextMatrix(0, kColLote, EsTalle ? QStringLiteral("TALLE-COLOR-SEXO") : QStringLiteral("LOTE"));
        g.setTextMatrix(0, kColSerie, QStringLiteral("SERIE"));
        g.setTextMatrix(0, kColStock, QStringLiteral("CANT. STOCK"));
        g.setTextMatrix(0, kColCantidad, QStringLiteral("CANT. "));
        g.setRows(1);
        if (!EsSerie)
            g.setColWidth(kColSerie, 0);
        if (!EsLote)
            g.setColWidth(kColLote, 0);
        g.setColAlignment(kColSerie, ui::flexAlignCenterTop);
        g.setColAlignment(kColLote, ui::flexAlignCenterTop);
        return;
    }
    // A row for each unit: a line below 0 (a credit note made of a delivery
    // note, its quantity turned by the load) has as many as its size.
    const int filas = filasDeUnidades() + 1;
    g.setRows(filas);
    if (EsSerieYLote) {
        // One row per unit: its number, its lot and its serial.
        g.setCols(4);
        g.setFixedCols(2);
        g.setTextMatrix(0, 1, QStringLiteral("ITEM"));
        g.setTextMatrix(0, 2, QStringLiteral("Número de Lote"));
        g.setTextMatrix(0, 3, QStringLiteral("Número de Serie"));
        for (int r = 1; r < filas; ++r)
            g.setTextMatrix(r, 1, QString::number(r));
        g.setFixedAlignment(1, ui::flexAlignCenterCenter);
    } else {
        g.setTextMatrix(0, 1,
                        EsSerie  ? QStringLiteral("Número de Serie")
                        : EsTalle ? QStringLiteral("TALLE-COLOR-SEXO")
                                  : QStringLiteral("Número de Lote"));
    }
    g.setColWidth(0, 0);
}

int FrmCargaLotesySeries::filasDeUnidades() const
{
    // Less than half a unit still has its row, or its lot could not be told.
    return std::max(Cantidad != 0 ? 1 : 0, int(vb::roundHalfEven(std::abs(Cantidad) + 1)) - 1);
}

QString FrmCargaLotesySeries::listasIlegibles(const QString &motivo) const
{
    return QStringLiteral("La línea de %1 %2. No se abre la ventana de lotes y series sobre ella.")
        .arg(vb::Trim(Articulo), motivo);
}

void FrmCargaLotesySeries::tomarListasAnteriores()
{
    ListasIlegibles.clear();
    // What the line takes as the voucher's lines are counted (CuentaLotesEnGrilla).
    tomadasPorLaLinea_ = EsConsultaDeSerieLote ? listapipe::ItemsQueToma(lineaEntrada(Lotes, Series))
                                               : QList<listapipe::ItemDeLinea>{};
    // A size line's lists are read alike both ways.
    if (EsTalle)
        return;
    if (EsConsultaDeSerieLote)
        tomarAnterioresConsulta();
    else
        tomarAnterioresEntrada();
}

listapipe::LecturaDeLinea FrmCargaLotesySeries::devueltaSinCambios(const QString &lotes, const QString &series) const
{
    const ColumnasDeListas c = columnasDeListas();
    const int filas = filasDeUnidades();
    const QString l = c.lotes >= 0 ? ListaDevueltaSinCambios(lotes, filas, c.lotes == ColumnaLoteEntrada()) : QString();
    const QString s = c.series >= 0 ? ListaDevueltaSinCambios(series, filas, c.series == ColumnaLoteEntrada())
                                    : QString();
    return listapipe::LeerLinea(listapipe::ClaseDeListas::Tipeadas, lineaEntrada(l, s));
}

listapipe::LecturaGuardada FrmCargaLotesySeries::leerAnteriores(const listapipe::LineaConListas &l) const
{
    // Where the quantity changed since the lists were written, they say their
    // own units; whole in neither kind even so, they are shown as they stand
    // for the clerk to mend.
    listapipe::OpcionesDeLectura o;
    o.aSusUnidades = true;
    return listapipe::LeerLineaGuardada(
        EsConsultaDeSerieLote ? listapipe::ClaseDeListas::Elegidas : listapipe::ClaseDeListas::Tipeadas, l, o);
}

void FrmCargaLotesySeries::tomarAnterioresEntrada()
{
    using listapipe::ClaseDeListas;
    const listapipe::LineaConListas l = lineaEntrada(LotesAnteriores, SeriesAnteriores);
    if (listapipe::ItemsDeLinea(l.lotes).isEmpty() && listapipe::ItemsDeLinea(l.segunda).isEmpty())
        return;
    const listapipe::LecturaGuardada leida = leerAnteriores(l);
    if (!leida.rechazo.isEmpty())
        return;
    // Lists loaded unchanged that give back the units they were read as stay
    // as they are, unless a cell would show a lot with Chr(255) the accept
    // hands back as part of its lot.
    if (leida.clase == ClaseDeListas::Tipeadas
        && !(l.lotes + l.segunda).contains(listapipe::kSeparadorLoteSerie)
        && listapipe::MismasUnidadesPorLoteYSerie(devueltaSinCambios(l.lotes, l.segunda), leida.lectura))
        return;
    listapipe::LineaConListas propia = l;
    propia.cantidad = leida.lectura.unidades();
    const listapipe::ListasConvertidas c = listapipe::ListasPorUnidad(leida.lectura, propia);
    QString motivo = c.rechazo;
    if (motivo.isEmpty() && MismaCantidad(propia.cantidad, Cantidad)
        && !listapipe::MismasUnidadesPorLoteYSerie(devueltaSinCambios(c.lotes, c.segunda), leida.lectura))
        motivo = QStringLiteral("tiene lotes o series que esta ventana no puede mostrar una unidad por fila");
    if (!motivo.isEmpty()) {
        ListasIlegibles = listasIlegibles(motivo);
        return;
    }
    LotesAnteriores = c.lotes;
    SeriesAnteriores = c.segunda;
}

void FrmCargaLotesySeries::tomarAnterioresConsulta()
{
    listapipe::LineaConListas l = lineaEntrada(Lotes, Series);
    if (listapipe::ItemsDeLinea(l.lotes).isEmpty() && listapipe::ItemsDeLinea(l.segunda).isEmpty())
        return;
    const listapipe::LecturaGuardada leida = leerAnteriores(l);
    if (!leida.rechazo.isEmpty() || leida.lectura.items.isEmpty())
        return;
    // Shown, checked and written back as the posting reads them: each lot and
    // serial once with its units, never a lot without a quantity that one
    // reader gives the line's units and another none.
    l.cantidad = leida.lectura.unidades();
    const listapipe::ListasConvertidas c = listapipe::ListasElegidas(leida.lectura, l);
    if (!c.rechazo.isEmpty()) {
        ListasIlegibles = listasIlegibles(c.rechazo);
        return;
    }
    Lotes = c.lotes;
    Series = c.segunda;
}

void FrmCargaLotesySeries::VerificaAnteriores()
{
    ui::FlexGrid &g = *MSFlexGrid1;
    if (!EsConsultaDeSerieLote) {
        // Each column takes the earlier list the accept writes it into.
        const ColumnasDeListas c = columnasDeListas();
        if (c.lotes >= 0)
            ListaAColumna(g, c.lotes, LotesAnteriores);
        if (c.series >= 0)
            ListaAColumna(g, c.series, SeriesAnteriores);
        return;
    }

    // The stock of each lot and serial, whatever the positions that hold it.
    const QString sql
        = QStringLiteral("SELECT COALESCE(NroLote, '') AS NroLote, COALESCE(NroSerie, '') AS NroSerie, "
                         "SUM(CANTIDAD) AS Cantidad FROM STK_SERIES_Y_LOTES WHERE IdArticulo = ")
          + data::LiteralSQL(dorvzel2::gUtil().FormatoCodigo(vb::Trim(Articulo), 25))
          + QStringLiteral(" AND IDDEPOSITO = ") + numbering::literalCodigoGuardado(Deposito, 4)
          + QStringLiteral(" GROUP BY COALESCE(NroLote, ''), COALESCE(NroSerie, '') HAVING SUM(CANTIDAD) > 0"
                           " ORDER BY NroLote, NroSerie");
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs;
    db.AbrirRecordset(sql, rs);
    bool hayStock = false;
    const auto campo = [&rs](const char *nombre) {
        return vb::CStr(dorvzel2::gUtil().ValorSinNulo(rs->fields().Item(QString::fromLatin1(nombre)).Value()));
    };
    while (rs && !rs->EOF()) {
        hayStock = true;
        const int r = g.Rows();
        g.setRows(r + 1);
        g.setTextMatrix(r, kColLote, vb::Trim(campo("NroLote")));
        g.setTextMatrix(r, kColSerie, vb::Trim(campo("NroSerie")));
        g.setTextMatrix(r, kColStock, EscribirCantidad(LeerCantidad(campo("Cantidad"))));
        g.setTextMatrix(r, kColCantidad, QString());
        rs->MoveNext();
    }
    db.CierraRecordset(rs);

    // The earlier choice as the posting reads the line (tomarAnterioresConsulta
    // wrote it so: each lot and serial once, with its units; lists the posting
    // refuses stay as typed, for the clerk to mend). Those no longer in stock
    // get a row of their own.
    const QList<listapipe::UnidadesDeItem> anteriores = listapipe::UnidadesPorItem(Lotes, Series);
    QSet<QString> enStock;
    for (int r = 1; r < g.Rows(); ++r)
        enStock.insert(listapipe::ClaveDeItem(itemDeFila(r)));
    for (const listapipe::UnidadesDeItem &anterior : anteriores) {
        const QString &item = anterior.item;
        const QString clave = listapipe::ClaveDeItem(item);
        if (clave == QString(kSep) || enStock.contains(clave))
            continue;
        enStock.insert(clave);
        const qsizetype sep = item.indexOf(kSep);
        const int r = g.Rows();
        g.setRows(r + 1);
        g.setTextMatrix(r, kColLote, sep < 0 ? item : item.left(sep));
        g.setTextMatrix(r, kColSerie, sep < 0 ? QString() : item.mid(sep + 1));
        g.setTextMatrix(r, kColStock, QStringLiteral("0"));
        g.setTextMatrix(r, kColCantidad, QStringLiteral("0"));
    }
    // The closing row, the one row that names no lot and serial, follows the
    // stock rows; where the deposit holds none of the article it still holds
    // the earlier choice's units without lot or serial.
    const bool anteriorSinLote = std::any_of(anteriores.cbegin(), anteriores.cend(), [](const auto &u) {
        return listapipe::ClaveDeItem(u.item) == QString(kSep);
    });
    if (hayStock || anteriorSinLote)
        g.setRows(g.Rows() + 1);

    // The earlier choice comes back also where the deposit holds none of the
    // article any more (every lot it named sold out).
    if (Lotes.isEmpty())
        return;
    // The first row of each lot and serial shows the units the line's lists give
    // it, all their items summed: what the posting takes from it (an earlier
    // |L1|L1| with |1|2| is 3 on L1), and what the accept writes back. A later
    // row of the same lot and serial (the closing row, which names neither, after
    // a stock row without lot or serial) shows none, or the accept would hand
    // its units back twice.
    const QHash<QString, double> unidades = totalesPorItem(Lotes, Series);
    QSet<QString> puestas;
    for (int r = 1; r < g.Rows(); ++r) {
        const QString clave = listapipe::ClaveDeItem(itemDeFila(r));
        const bool primera = !puestas.contains(clave);
        puestas.insert(clave);
        g.setTextMatrix(r, kColCantidad, EscribirCantidad(primera ? unidades.value(clave, 0) : 0));
    }
}

void FrmCargaLotesySeries::VerificaExistenciasEnGrilla()
{
    if (!EsConsultaDeSerieLote)
        return;
    ui::FlexGrid &g = *MSFlexGrid1;
    if (!LotesExistentes.isEmpty()) {
        // What the other lines take: the lines' total less this line's own earlier
        // choice, which is among them. A line below 0 gives its units back:
        // the lines' quantities come signed, and this line's counts take its sign.
        const QHash<QString, double> propias = totalesPorItem(tomadasPorLaLinea_);
        const QHash<QString, double> tomadas = totalesPorItem(LotesExistentes, SeriesExistentes);
        for (auto it = tomadas.cbegin(); it != tomadas.cend(); ++it) {
            vb::resumeNext([&] {
                const double otras = it.value() - propias.value(it.key());
                for (int r = 1; r < g.Rows(); ++r) {
                    if (listapipe::ClaveDeItem(itemDeFila(r)) == it.key()) {
                        g.setTextMatrix(r, kColStock, EscribirCantidad(LeerCantidad(g.TextMatrix(r, kColStock)) - otras));
                        break;
                    }
                }
            });
        }
    }
    if (Lotes.isEmpty()) {
        vb::resumeNext([&] {
            for (int r = 1; r < g.Rows(); ++r)
                g.setTextMatrix(r, kColCantidad, QStringLiteral("0"));
        });
        vb::resumeNext([&] { ProponeCantidades(); });
    }
}

// One row or many, each row gives what its stock has, never what its own check refuses.
void FrmCargaLotesySeries::ProponeCantidades()
{
    ui::FlexGrid &g = *MSFlexGrid1;
    const double unidades = CantidadPedida();
    double resto = unidades;
    const int ultima = g.Rows() - 1;
    for (int r = 1; r <= ultima; ++r) {
        if (!noViajaEnLista(r).isEmpty())
            continue;
        const double tomado = LeerCantidad(g.TextMatrix(r, kColCantidad));
        const double stock = std::max(0.0, LeerCantidad(g.TextMatrix(r, kColStock)));
        if (tomado + resto <= stock || MismaCantidad(tomado + resto, stock)) {
            g.setTextMatrix(r, kColCantidad, EscribirCantidad(tomado + resto));
            resto = 0;
        } else {
            g.setTextMatrix(r, kColCantidad, EscribirCantidad(stock));
            resto = unidades - SumaFilas(-1);
        }
        if (MismaCantidad(resto, 0))
            return;
    }
}

void FrmCargaLotesySeries::AjustaAnchoColumnas()
{
    ui::FlexGrid &g = *MSFlexGrid1;
    AjustarAnchos(g);
    // The columns the user types serials and lots into take a whole code.
    for (int c : {ColumnaLoteEntrada(), ColumnaSerieEntrada()})
        if (c >= 0)
            g.setColWidth(c, std::max(g.ColWidth(c), AnchoLetras(g, kLetrasEntrada)));
    AjustarVentana();
}

QString FrmCargaLotesySeries::itemDeFila(int fila) const
{
    return itemLoteSerie(MSFlexGrid1->TextMatrix(fila, kColLote), MSFlexGrid1->TextMatrix(fila, kColSerie));
}

void FrmCargaLotesySeries::CompletaTodoIgual()
{
    const int col = ColumnaLoteEntrada();
    if (col >= 0)
        vb::resumeNext([&] { CompletarColumna(*MSFlexGrid1, col); });
}

void FrmCargaLotesySeries::CmdAceptar_Click()
{
    if (EsConsultaDeSerieLote ? aceptarConsulta() : aceptarEntrada())
        hide();
}

QString FrmCargaLotesySeries::noViajaEnLista(int fila) const
{
    const ui::FlexGrid &g = *MSFlexGrid1;
    const QString lote = vb::Trim(g.TextMatrix(fila, kColLote)), serie = vb::Trim(g.TextMatrix(fila, kColSerie));
    if (const QChar separador = listapipe::SeparadorEn(lote + serie); !separador.isNull())
        return QStringLiteral("El lote o serie \"%1\" tiene el carácter \"%2\", que separa los lotes y series de una "
                              "lista: no se puede tomar de él")
            .arg(lote + serie, QString(separador));
    if (listapipe::NombraNinguno(lote) || listapipe::NombraNinguno(serie))
        return QStringLiteral("El lote o serie \"-\" se lee en las listas como ninguno: no se puede tomar de él");
    return {};
}

bool FrmCargaLotesySeries::aceptarConsulta()
{
    ui::FlexGrid &g = *MSFlexGrid1;
    // A stored lot or serial that cannot travel in a list: nothing is taken
    // from it, and it is left out of both lists.
    QList<int> filas;
    for (int r = 1; r < g.Rows(); ++r) {
        const QString motivo = noViajaEnLista(r);
        if (motivo.isEmpty()) {
            filas << r;
            continue;
        }
        if (LeerCantidad(g.TextMatrix(r, kColCantidad)) != 0) {
            IrACelda(r, kColCantidad);
            ui::MsgBox(motivo, ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
            return false;
        }
    }
    // The rows count the line's units; an adjusted sum keeps the line's sign.
    double cantidad = CantidadPedida();
    if (!CantidadAceptada(cantidad, MostrarForm, QStringLiteral("El Stock es Menor a la cantidad solicitada ")))
        return false;
    QStringList lotes, cantidades;
    for (const int r : filas) {
        lotes << itemDeFila(r);
        const QString c = vb::Trim(g.TextMatrix(r, kColCantidad));
        cantidades << (c.isEmpty() ? QStringLiteral("-") : c);
    }
    const QString lotesEscritos = listapipe::ArmarLista(lotes), cantidadesEscritas = listapipe::ArmarLista(cantidades);
    // The lists handed back, read as the posting reads them: a serial is one
    // unit (a stored serial row may say more), and they give the line's units.
    const double aceptada = Cantidad < 0 ? -cantidad : cantidad;
    listapipe::LineaConListas escrita = lineaEntrada(lotesEscritos, cantidadesEscritas);
    escrita.cantidad = aceptada;
    if (const QString motivo
        = listapipe::RechazoDeLinea(listapipe::LeerLinea(listapipe::ClaseDeListas::Elegidas, escrita), aceptada);
        !motivo.isEmpty()) {
        ui::MsgBox(QStringLiteral("La línea de %1 %2.").arg(vb::Trim(Articulo), motivo), ui::vbCritical | ui::vbOKOnly,
                   QStringLiteral("Aviso al Operador"));
        return false;
    }
    Cantidad = aceptada;
    Lotes = lotesEscritos;
    Series = cantidadesEscritas;
    return true;
}

bool FrmCargaLotesySeries::aceptarEntrada()
{
    ui::FlexGrid &g = *MSFlexGrid1;
    CompletaTodoIgual();
    const int colSerie = ColumnaSerieEntrada();
    if (colSerie >= 0) {
        const auto vacia = [](const QString &t) { return t.isEmpty() || t == QStringLiteral("-"); };
        if (formatoSerieAsterisco_) {
            for (int r = 1; r < g.Rows(); ++r) {
                const QString t = vb::Trim(g.TextMatrix(r, colSerie));
                if (!vacia(t) && !t.contains(QLatin1Char('*'))) {
                    IrACelda(r, colSerie);
                    ui::MsgBox(QStringLiteral("Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD \r\n"
                                              "Verifique la configuracion del sistema - Stock / Otros"),
                               ui::vbOKOnly);
                    return false;
                }
            }
        }
    }
    const ColumnasDeListas c = columnasDeListas();
    const QString lotes = c.lotes >= 0 ? ListaDeColumna(g, c.lotes) : QString();
    const QString series = c.series >= 0 ? ListaDeColumna(g, c.series) : QString();
    // What the posting of the line would refuse (a serial twice among them) is
    // refused here, in its words; a serial refused puts the clerk on its unit.
    const listapipe::LecturaDeLinea leida
        = listapipe::LeerLinea(listapipe::ClaseDeListas::Tipeadas, lineaEntrada(lotes, series));
    if (const QString motivo = listapipe::RechazoDeLinea(leida, Cantidad); !motivo.isEmpty()) {
        qsizetype unidad = 0;
        if (colSerie >= 0 && listapipe::RechazoDeSeries(leida.items, &unidad) == motivo)
            IrACelda(int(unidad) + 1, colSerie);
        else
            IrACelda(1, c.lotes >= 0 ? c.lotes : c.series);
        ui::MsgBox(QStringLiteral("La línea de %1 %2.").arg(vb::Trim(Articulo), motivo), ui::vbCritical | ui::vbOKOnly,
                   QStringLiteral("Aviso al Operador"));
        return false;
    }
    Lotes = lotes;
    Series = series;
    return true;
}

FrmCargaLotesySeries::ColumnasDeListas FrmCargaLotesySeries::columnasDeListas() const
{
    if (EsSerieYLote)
        return {2, 3};
    if (EsLote)
        return {1, -1};
    // Serials, or size texts without lots.
    return {-1, 1};
}

listapipe::LineaConListas FrmCargaLotesySeries::lineaEntrada(const QString &lotes, const QString &series) const
{
    listapipe::LineaConListas l;
    l.lotes = lotes;
    l.segunda = series;
    l.cantidad = Cantidad;
    l.serie = EsSerie;
    l.lote = EsLote;
    l.talle = EsTalle;
    return l;
}

bool FrmCargaLotesySeries::AbreEditor(int col) const
{
    if (EsConsultaDeSerieLote)
        return col == kColCantidad;
    return col >= MSFlexGrid1->FixedCols();
}

bool FrmCargaLotesySeries::EsColumnaCantidad(int col) const
{
    return EsConsultaDeSerieLote && (col == kColStock || col == kColCantidad);
}

bool FrmCargaLotesySeries::EsColumnaCodigo(int col) const
{
    if (EsConsultaDeSerieLote)
        return col == kColLote || col == kColSerie;
    return col == ColumnaLoteEntrada() || col == ColumnaSerieEntrada();
}

std::vector<DialogoLotes::PruebaCelda> FrmCargaLotesySeries::PruebasCantidad(const QString &valor, int fila)
{
    if (!EsConsultaDeSerieLote)
        return {};
    if (!Deposito.isEmpty())
        IdDeposito = Deposito;
    else if (vb::Trim(IdDeposito).isEmpty())
        IdDeposito = QStringLiteral("Ignorar");
    QString lote = MSFlexGrid1->TextMatrix(fila, kColLote);
    QString serie = MSFlexGrid1->TextMatrix(fila, kColSerie);
    if (!EsSerieYLote) {
        if (EsLote)
            serie = QStringLiteral("Ignorar");
        if (EsSerie)
            lote = QStringLiteral("Ignorar");
    }
    // The stock as the cell shows it, every digit: 4.99996 is below 5.
    const double stock = LeerCantidad(MSFlexGrid1->TextMatrix(fila, kColStock));
    // A blank quantity reads 0; any other text is a number by now.
    const double v = vb::parseTypedQuantity(valor).value_or(0);
    return {
        {[v] { return v < 0; }, QStringLiteral("La Cantidad no puede ser Menor a Cero")},
        {[v] { return v != std::floor(v); }, QStringLiteral("No Puede Informase Cantidades que no Sean Enteras")},
        {[=] { return v > stock && !lote.isEmpty() && vb::sameText(serie, QStringLiteral("ignorar")); },
         QStringLiteral("La Cantidad supera a la cantidad disponible en Stock")},
    };
}

void FrmCargaLotesySeries::CeldaDeTexto(const QString &valor)
{
    if (MSFlexGrid1->Row() != 1)
        return;
    MSFlexGrid1->setTextMatrix(1, MSFlexGrid1->Col(), valor);
    if (MSFlexGrid1->Col() == ColumnaLoteEntrada())
        CompletaTodoIgual();
}

void FrmCargaLotesySeries::MoverConEnter()
{
    ui::FlexGrid &g = *MSFlexGrid1;
    const bool variante = EsSerieYLote && !EsConsultaDeSerieLote;
    int ultima = 2;
    if (EsSerieYLote || EsConsultaDeSerieLote)
        ultima = 3;
    if (EsSerie && !variante)
        ultima = 2;
    if (g.Cols() == 2)
        ultima = 1;
    if (g.Col() == ultima) {
        if (g.Row() < g.Rows() - 1)
            g.setRow(g.Row() + 1);
        else
            g.setCol(1);
        if (EsSerieYLote)
            g.setCol(2);
        if (EsConsultaDeSerieLote)
            g.setCol(kColCantidad);
    } else {
        if (EsSerieYLote && g.Col() < g.Cols() - 1)
            g.setCol(g.Col() + 1);
        if (EsConsultaDeSerieLote)
            g.setCol(kColCantidad);
    }
}

bool FrmCargaLotesySeries::FalloDeMovimiento(long numero) const
{
    return numero == 5 || numero == ui::flexErrInvalidCol;
}

void FrmCargaLotesySeries::BotonBarra_Click(int indice)
{
    ui::FlexGrid &g = *MSFlexGrid1;
    const QString valor = indice == 1 ? vb::Trim(g.Text()) : QString();
    if (indice != 1 && indice != 2)
        return;
    for (int r = g.Row() + 1; r < g.Rows(); ++r)
        g.setTextMatrix(r, g.Col(), valor);
}

} // namespace lotdialogs
