// The production inputs of a stock posting: the components of every posted
// article that is not made here, as rows of a "PE" stock voucher of their own.
#include "voucher/posteo_stock.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/buscar_articulo.h"
#include "numbering/avance.h"
#include "numbering/codigo_guardado.h"
#include "numbering/stock.h"
#include "platform/runtime/text.h"
#include "platform/ui/grid_control.h"
#include "session/ayudas.h"
#include "session/cargar_configuracion.h"
#include "session/configuracion.h"
#include "session/sentencias.h"
#include "state/session_state.h"
#include "voucher/actualiza_stock.h"
#include "voucher/voucher_internal.h"
#include "voucher/voucher_settings.h"

namespace voucher::detail {

namespace {

// Article grid columns by the numbers of the article layout: 5 is the unit, 6 the deposit, 8 the
// quantity, 11 and 12 the equivalents, and 37 the origin voucher.
enum Col : int {
    cArticulo = 0, cDescripcion = 1, cUnidad = 5, cDeposito = 6, cCantidad = 8, cUDEquiv = 11, cCantEquiv = 12,
    cCpteOrigen = 37, cCosto = 41, cUnidadBase = 44, cPorcentaje = 71, cCantidadBase = 77, cUsaCantidadBase = 79,
};

const dorvzel2::ClsUtil &util() { return dorvzel2::gUtil(); }
// The helpers all go through the shared utility and database objects.
QString codigo(const QString &t, int ancho) { return util().FormatoCodigo(t, ancho); }
QString texto(const QString &t) { return data::LiteralSQL(t); }
QString numero(const vb::Variant &v) { return data::gDB().SQLValue(v, QStringLiteral("@")).toString(); }
QString sinApostrofes(const QString &t) { return util().QuitarCaracteres(t, QStringLiteral("'")); }
// The NULL marker is recognised in any case and with surrounding blanks.
bool esMarcaNull(const QString &t) { return vb::sameText(vb::Trim(t), QStringLiteral("NULL")); }
// A line's quantity as the posting reads it and its float columns store it:
// a line of 0.00004 units has inputs, and 1.23456 units are not 1.2346.
double cantidadDe(const QString &celda) { return util().ValorDoble(celda); }

// What a read of the inputs gives; a statement that failed in it raises its
// failure: an article is never taken for one without inputs, lots or account
// because its read failed.
template <class Lectura> auto leido(Lectura &&lectura) { return data::LecturaValida(data::gDB(), lectura); }

// The voucher types, and the settings, that post no inputs.
bool sinInsumos(const Posteo &ps)
{
    const QString &TC = ps.p.TC;
    if (esTipo(TC, {"OP", "SPL", "AJP", "AJN"}))
        return true;
    if (ps.cargaInsumosProduccion && corriendoPrograma(voucherSettings().programaOrdenesProduccion))
        return true;
    return flagActivo(data::LecturaValida(data::gDB(), [] { return session::Cfg(QStringLiteral("DescargaInsumosProduccion")); }));
}

// A line's article, quantity and unit as the inputs read them.
struct LineaInsumos {
    int fila = 0;
    QString articulo;
    double cantidad = 0;
    QString unidad;
    // Set when the line's column 71 is non-empty and reads as true. The line's components then
    // come as percentages of its quantity.
    bool porcentaje = false;
};

// One row of the "PE" voucher: the line's own row, or a component's.
struct RenglonInsumo {
    bool propio = false;
    QString codigo;        // the component (cleaned; "*" for a free-text input)
    QString descripcionLibre;
    QString unidad;        // the component's unit
    double cantidad = 0;   // before the sign
    bool conLote = false;
    QString lote;
};

// One run over the article grid writes every row of a single PE voucher. id_ stays empty until the
// first line that has inputs, so a posting with none takes no PE number.
class Insumos {
public:
    Insumos(Posteo &ps, bool enDestino) : ps_(ps), enDestino_(enDestino) {}

    void correr()
    {
        ui::GridControl &g = ps_.grid;
        const int filas = g.Rows();
        // Row 0 is the grid header. Lines with quantity 0, or with an empty article cell, are
        // skipped.
        for (int r = 1; r < filas; ++r) {
            if (cantidadDe(g.TextMatrix(r, cCantidad)) == 0 || g.TextMatrix(r, cArticulo).isEmpty())
                continue;
            LineaInsumos l;
            l.fila = r;
            l.articulo = vb::Trim(g.TextMatrix(r, cArticulo));
            l.cantidad = cantidadDe(g.TextMatrix(r, cCantidad));
            l.unidad = vb::Trim(g.TextMatrix(r, cUnidad));
            QString pct = vb::Trim(g.TextMatrix(r, cPorcentaje));
            l.porcentaje = !g.TextMatrix(r, cPorcentaje).isEmpty() && session::TextoABoolean(pct, true);
            // A percentage line uses its base quantity (column 77) when that is positive.
            if (l.porcentaje && cantidadDe(g.TextMatrix(r, cCantidadBase)) > 0)
                l.cantidad = cantidadDe(g.TextMatrix(r, cCantidadBase));
            linea(l);
        }
        // The book advances only when a PE number was taken and the sequence moved. The id is read
        // as branch (4 characters), number (8) and letter (1). For example, "000100000123X"
        // advances branch "0001" to number 124 with letter "X".
        if (ps_.secuencia > 0 && !vb::Trim(id_).isEmpty()) {
            QString letra = id_.mid(12, 1);
            QString sentencia;
            const qint64 siguiente = qint64(vb::Val(id_.mid(4, 8))) + 1;
            // A "PE" without a book took its number from its reservation row:
            // there is no book to advance (and no error to show for it).
            if (!vb::Trim(leido([] {
                     return data::gDB()
                         .DatosTabla(QStringLiteral("V_TA_CPTE"), QStringLiteral("PE"), QStringLiteral("CODIGO"))
                         .toString();
                 })).isEmpty())
                numbering::ActualizaNumeracionComprobante(QStringLiteral("PE"), QStringLiteral("STOCK"), id_.left(4),
                                                          QLatin1Char(' ') + QString::number(siguiente), letra, true,
                                                          sentencia, false, false);
            ps_.salida.anexar(sentencia);
        }
    }

private:
    void linea(const LineaInsumos &l)
    {
        // The article's code as stored: a numeric code is right-aligned there.
        const QString procedencia = leido([&] {
            return data::gDB()
                .DatosTabla(QStringLiteral("V_MA_ARTICULOS"), codigo(l.articulo, 25), QStringLiteral("PROCEDENCIA"),
                            QStringLiteral("IDARTICULO"), 8, QString(), false)
                .toString();
        });
        // Articles made here, whose PROCEDENCIA is PRODUCCION, post no inputs.
        if (vb::igualEnBase(vb::Trim(procedencia), QStringLiteral("PRODUCCION")))
            return;
        numbering::ListaArticuloCantidad &componentes = numbering::gInsumosArticulo();
        // The look-up fills the shared list componentes; an article without inputs ends here.
        if (!leido([&] { return numbering::IdArticuloTieneInsumos(l.articulo, componentes, false); }))
            return;
        if (id_.isEmpty()) {
            QString sucursal = QStringLiteral("0001");
            QString letra = QStringLiteral("X");
            // The number comes from branch "0001" and letter "X". Both are passed by reference,
            // and the id is read afterwards.
            id_ = leido([&] { return numbering::AsignarNumeroComprobante(QStringLiteral("PE"), sucursal, letra); });
            if (id_.isEmpty())
                throw FalloPosteo{};   // no number: the user has been told, or is once the posting has rolled back
        }
        // A percentage line also posts a row for its own article before its components.
        if (l.porcentaje) {
            RenglonInsumo propio;
            propio.propio = true;
            propio.cantidad = l.cantidad;
            fila(l, propio);
        }
        // The loop walks a snapshot of the shared list taken at this point.
        const numbering::ListaArticuloCantidad lista = componentes;
        for (const numbering::RegArticuloCantidad &e : lista) {
            RenglonInsumo c;
            c.codigo = session::LimpiarValor(e.Codigo);
            if (c.codigo.isEmpty())
                continue;
            // A code such as "*varnish" becomes the free-text input "*", with the rest as its
            // description. A bare "*" stays as it is with an empty description.
            if (c.codigo.size() > 1 && c.codigo.startsWith(QLatin1Char('*'))) {
                c.descripcionLibre = c.codigo.mid(1);
                c.codigo = QStringLiteral("*");
            }
            c.unidad = session::LimpiarValor(e.IdUnidad);
            // For example, 50 units of a line whose component takes 2 each give 100. On a
            // percentage line they give 100 / 100 = 1.
            c.cantidad = l.cantidad * e.Cantidad;
            if (l.porcentaje)
                c.cantidad /= 100;
            // c.codigo is passed by reference, so the rows carry whatever code the look-up leaves
            // in it. Components it rejects post nothing.
            if (c.codigo != QLatin1String("*") && !leido([&] { return articuloAceptado(c.codigo); }))
                continue;
            // With a deposit per line the lot look-up gets "ELDELGRID"; otherwise it gets the
            // posting's deposit without its apostrophes.
            const QString deposito = ps_.depositoDelGrid ? QStringLiteral("ELDELGRID") : sinApostrofes(ps_.p.IdDeposito);
            numbering::ListaArticuloCantidad lotes;
            // A component without lots posts one row without a lot number; one with lots posts one
            // row per lot, with that lot's quantity.
            if (!leido([&] { return numbering::ArticuloTieneLotes(c.codigo, deposito, lotes, c.cantidad); })) {
                fila(l, c);
                continue;
            }
            for (const numbering::RegArticuloCantidad &lote : lotes) {
                // A lot element of nothing (the one before a shortfall) moves nothing.
                if (lote.Cantidad == 0)
                    continue;
                RenglonInsumo enLote = c;
                enLote.conLote = true;
                enLote.lote = util().TextoDeFijo(lote.Codigo);
                enLote.cantidad = lote.Cantidad;
                fila(l, enLote);
            }
        }
    }

    // Only the found-or-not result counts; every other output of the look-up is discarded.
    static bool articuloAceptado(QString &codigoComponente)
    {
        ado::RecordsetPtr sinRecordset;
        bool esCodigoBarra = false;
        QString descripcion, udBase, lote;
        double cantidad = 0, precio = 0;
        std::int16_t modo = 0;
        return lookup::BuscarArticulo(codigoComponente, sinRecordset, true, esCodigoBarra, descripcion, QString(),
                                      udBase, QString(), cantidad, precio, lote, QString(), modo);
    }

    QString celda(int fila, int col) const { return ps_.grid.TextMatrix(fila, col); }
    void campo(const char *nombre, const QString &literal)
    {
        session::gListaCampos().append({QString::fromLatin1(nombre), literal});
    }

    // The destination pass writes the posting's destination deposit. Otherwise the line's own
    // deposit is used, or the posting's deposit when the line has none.
    QString deposito(int fila) const
    {
        if (enDestino_)
            return codigo(ps_.p.IdDepositoDestino, 4);
        const QString propio = vb::Trim(celda(fila, cDeposito));
        return propio.isEmpty() ? ps_.depositoSinLinea() : numbering::literalCodigoGuardado(propio, 4);
    }

    // The account of the row: the caller's, or the article's own ("PorDefault");
    // an article without one writes none.
    QString cuenta(const LineaInsumos &l, const RenglonInsumo &c) const
    {
        QString a = vb::Trim(ps_.p.Cuenta);
        if (!vb::sameText(a, QStringLiteral("PorDefault")))
            return a;
        // On a percentage line every row, components included, takes the account of the line's own
        // article.
        const QString de = l.porcentaje ? codigo(l.articulo, 25) : codigo(vb::Trim(c.codigo), 25);
        a = vb::Trim(leido([&] {
            return data::gDB()
                .DatosTabla(QStringLiteral("V_MA_ARTICULOS"), de, QStringLiteral("CUENTAPROVEEDOR"),
                            QStringLiteral("IDARTICULO"))
                .toString();
        }));
        return a.isEmpty() ? QStringLiteral("NULL") : a;
    }

    // Rebuilds the shared field list from empty for each row. The sequence grows before it is
    // written, so after a reset the first row is 1.
    void fila(const LineaInsumos &l, const RenglonInsumo &c)
    {
        const int r = l.fila;
        const Posteo &ps = ps_;
        const ParametrosStock &p = ps.p;
        const int s = ps.signo;
        session::ListaCampos &lista = session::gListaCampos();
        lista.clear();
        ps_.secuencia += 1;
        campo("TC", texto(codigo(QStringLiteral("PE"), 4)));
        campo("IdComprobante", texto(id_));
        // Purchase vouchers write no IdComplemento; elsewhere its numeric value is written as a
        // whole number.
        if (!p.esCompras)
            campo("IdComplemento", QString::number(vb::CLng(vb::Variant(vb::Val(p.IdComplemento)))));
        campo("Secuencia", QString::number(double(ps_.secuencia)));
        campo("Fecha", texto(p.fecha));
        campo("IdDeposito", deposito(r));
        const QString codigoComponente = codigo(vb::Trim(c.codigo), 25);
        const QString articuloMaestro = vb::Trim(c.codigo);
        if (c.propio) {
            campo("IdArticulo", texto(codigo(l.articulo, 25)));
            campo("Descripcion", texto(vb::Trim(celda(r, cDescripcion))));
        } else {
            campo("IdArticulo", texto(codigoComponente));
            const QString descripcion =
                c.codigo == QLatin1String("*")
                    ? c.descripcionLibre
                    : vb::Trim(leido([&] {
                          return data::gDB()
                              .DatosTabla(QStringLiteral("V_MA_ARTICULOS"), articuloMaestro,
                                          QStringLiteral("DESCRIPCION"), QStringLiteral("IDARTICULO"))
                              .toString();
                      }));
            campo("Descripcion", texto(sinApostrofes(descripcion)));
        }
        if (c.conLote)
            campo("NroLote", texto(codigo(vb::Trim(c.lote), 25)));
        if (c.propio)
            campo("IdUnidad", texto(codigo(vb::Trim(celda(r, cUnidad)), 4)));
        else
            campo("IdUnidad", vb::Trim(c.unidad).isEmpty() ? QStringLiteral("NULL")
                                                            : texto(codigo(vb::Trim(c.unidad), 4)));
        const double cantidad = s * c.cantidad;
        double enUnidad = cantidad;
        QString unidadBase = codigo(l.unidad, 4);
        double coeficiente = 1;   // rows that convert nothing
        // The line's own row takes its unit quantity from the base columns when column 79 reads
        // true. Otherwise it uses the equivalent columns under ConfirmaUDEquiv, or the line
        // quantity with the base unit of column 44.
        if (c.propio) {
            QString usaBase = vb::Trim(celda(r, cUsaCantidadBase));
            if (session::TextoABoolean(usaBase, true)) {
                enUnidad = s * cantidadDe(celda(r, cCantidadBase));
                unidadBase = codigo(vb::Trim(celda(r, cUnidadBase)), 4);
            } else if (flagActivo(leido([] { return session::Cfg(QStringLiteral("ConfirmaUDEquiv")); }))) {
                enUnidad = s * cantidadDe(celda(r, cCantEquiv));
                unidadBase = codigo(vb::Trim(celda(r, cUDEquiv)), 4);
            } else {
                enUnidad = s * cantidadDe(celda(r, cCantidad));
                unidadBase = codigo(vb::Trim(celda(r, cUnidadBase)), 4);
            }
        } else if (!vb::igualEnBase(vb::Trim(c.unidad), l.unidad)) {
            QString operador, unidad = c.unidad;
            bool sinUnidad = false;
            coeficiente = 0;
            // A coefficient of 0 converts nothing: the quantity stays in the
            // component's unit rather than dividing by zero.
            if (leido([&] {
                    return numbering::IdArticuloTieneEquivalencias(codigoComponente, l.unidad, operador, unidad,
                                                                   coeficiente, sinUnidad);
                })
                && coeficiente != 0) {
                if (operador == QLatin1String("*"))
                    enUnidad = cantidad / coeficiente;
                else if (operador == QLatin1String("/"))
                    enUnidad = cantidad * coeficiente;
            }
        }
        campo("CantidadUD", data::CantidadSQL(enUnidad));
        campo("IdUnidadBase", texto(unidadBase));
        campo("equiv_udbase", numero(coeficiente));
        campo("Cantidad", data::CantidadSQL(cantidad));
        // The session's cash box loses its apostrophes for good. IdCaja is written only when the
        // box is not blank.
        QString &caja = session::session().gCaja;
        caja = sinApostrofes(caja);
        if (!vb::Trim(caja).isEmpty())
            campo("IdCaja", texto(codigo(vb::Trim(caja), 4)));
        const QString a = cuenta(l, c);
        if (!esMarcaNull(a))
            campo("CuentaProveedor", texto(a));
        // The bare motive code is written back into the parameters, which the posting reads
        // afterwards.
        ps_.p.IdMotivoStock = sinApostrofes(ps_.p.IdMotivoStock);
        campo("IdMotivoStock", esMarcaNull(ps_.p.IdMotivoStock)
                                   ? QStringLiteral("NULL")
                                   : texto(codigo(vb::Trim(ps_.p.IdMotivoStock), 4)));
        campo("PrecioVenta", numero(0));
        campo("Importe_S_iva", numero(0));
        if (c.propio) {
            campo("Costo", numero(util().ValorMoneda(celda(r, cCosto))));
        } else {
            const vb::Variant costo = leido([&] {
                return data::gDB().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), articuloMaestro,
                                              QStringLiteral("Costo"), QStringLiteral("idarticulo"));
            });
            campo("Costo", numero(util().ValorMoneda(costo.isNull() ? QString() : costo.toString())));
        }
        // This only updates the parameters. The row's origin is the posted voucher itself, its TC
        // and SucNroLetra.
        if (p.tcOrigenDelGrid)
            ps_.p.TcOrigen = texto(vb::Trim(vb::Left(celda(r, cCpteOrigen), 4)));
        campo("Tc_Origen", texto(p.TC));
        campo("IdComprobante_Origen", texto(p.SucNroLetra));
        campo("ControladoPor", texto(l.articulo));
        const QString &unegocio = session::session().gUNegocio;
        // The marker "Null" (any case) goes into the statement bare, as SQL NULL; any other unit
        // is quoted.
        campo("Unegocio", vb::sameText(unegocio, QStringLiteral("Null")) ? unegocio : texto(unegocio));
        campo("ARTMONEDA", texto(codigo(p.ArtMoneda, 4)));
        campo("ARTCOTIZACION", numero(p.ArtCotizacion));
        QString sql = QStringLiteral("INSERT INTO V_MV_STOCK");
        // The INSERT gets its column and value lists from the field list and is queued in the
        // posting's output.
        session::ArmarValores(sql, lista, true);
        ps_.salida.lote(sql);
    }

    Posteo &ps_;
    const bool enDestino_;
    QString id_;
};

} // namespace

void GrabarInsumosProduccion(Posteo &ps, bool enDestino, bool continuaSecuencia)
{
    if (sinInsumos(ps))
        return;
    // Without continuation the PE rows number from 1; with it they follow the sequence already
    // reached.
    if (!continuaSecuencia)
        ps.secuencia = 0;
    try {
        Insumos(ps, enDestino).correr();
    } catch (...) {
        // Any failure leaves the shared field list empty before it propagates, so no half-built
        // row carries into the next statement.
        session::gListaCampos().clear();
        throw;
    }
}

} // namespace voucher::detail
