#include "voucher/fila_stock.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "data/transaccion.h"
#include "dorvzel2/dorvzel2.h"
#include "listapipe/lista_pipe.h"
#include "lookup/buscar_registro.h"
#include "numbering/codigo_guardado.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vberror.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/ui_services.h"
#include "session/cargar_configuracion.h"
#include "session/sentencias.h"
#include "state/session_state.h"
#include "voucher/cls_cmn_cptes.h"

#include <cmath>

namespace voucher {

namespace {

// Grid columns of the article grid that the row reads or writes.
enum Col : int {
    cArticulo = 0, cDescripcion = 1, cPosicion = 4, cUnidad = 5, cDeposito = 6, cCantidad = 8,
    cCoeficiente = 10, cUDEquiv = 11, cCantEquiv = 12, cDescuento = 14, cUnidadPrecio = 15, cImporteUd = 16,
    cPrecio = 17, cExento = 19, cPrecioSinIva = 20, cPideSerie = 22, cIva = 36, cCpteOrigen = 37,
    cIdCpteOrigen = 38, cLoteOrigen = 39, cLoteAduana = 40, cCosto = 41, cImpuestos = 43, cUnidadBase = 44,
    cIva2 = 48, cPideTalle = 64, cVolumen = 65, cBultos = 66, cPeso = 67, cCantidadBase = 77, cUsaCantidadBase = 79,
    cIdInsert = 83, cIdCompulsa = 84, cOferta = 88, cMotivo = 89, cControladoPor = 90, cComodato = 91, cItc = 96,
};

const dorvzel2::ClsUtil &util() { return dorvzel2::gUtil(); }
QString codigo(const QString &t, int ancho) { return util().FormatoCodigo(t, ancho); }
QString texto(const QString &t) { return data::LiteralSQL(t); }
// An amount goes into the statement as it is, without the round trip through text.
QString numero(vb::Currency c) { return data::ImporteSQL(c); }
// A quantity of units goes in with every digit, as its float column keeps it.
QString unidadesSQL(double q) { return data::CantidadSQL(q); }
QString sinApostrofes(const QString &t) { return util().QuitarCaracteres(t, QStringLiteral("'")); }
bool esMarcaNull(const QString &t) { return vb::sameText(vb::Trim(t), QStringLiteral("NULL")); }
const QString kNull = QStringLiteral("NULL");

// A flag cell read leniently: blank, "0", "NO", "N", "FALSE" and "FALSO" are false.
bool bandera(QString celda) { return session::TextoABoolean(celda, true); }

// The number of a cell as an amount; a blank cell reads 0.
vb::Currency importe(const QString &celda) { return util().ValorMoneda(celda); }
// A quantity of a cell as the float columns store it (every digit, never
// rounded to four decimals): the units the posting counted for the line.
double cantidadDe(const QString &celda) { return util().ValorDoble(celda); }

[[noreturn]] void numeroDemasiadoLargo(int fila, const char *que, const QString &numero)
{
    throw vb::VbError(vb::ErrInvalidArgument,
                      QStringLiteral("El %1 \"%2\" de la línea %3 tiene %4 caracteres: se guardan %5 como máximo y "
                                     "no se grabará confundido con otro")
                          .arg(QString::fromUtf8(que), vb::Trim(numero), QString::number(fila),
                               QString::number(vb::Trim(numero).size()), QString::number(kLargoLoteSerie)));
}

// A lot or serial holding a separator of the packed lists would be read back as
// more items than were stored (the loader puts a stored lot into the grid as it is).
[[noreturn]] void numeroConSeparador(int fila, const char *que, const QString &numero, QChar separador)
{
    throw vb::VbError(vb::ErrInvalidArgument,
                      QStringLiteral("El %1 \"%2\" de la línea %3 tiene el carácter \"%4\", que separa los lotes y "
                                     "series de una lista: no se graba")
                          .arg(QString::fromUtf8(que), vb::Trim(numero), QString::number(fila), QString(separador)));
}

class Fila {
public:
    Fila(const ClsCmnCptes &c, ui::GridControl &grid, const ItemStock &item, ParametrosStock &p, EstadoPosteo &e)
        : c_(c), g_(grid), it_(item), p_(p), e_(e)
    {
    }

    QString armar()
    {
        if (vb::Trim(it_.lote).size() > kLargoLoteSerie)
            numeroDemasiadoLargo(it_.fila, "lote", it_.lote);
        if (vb::Trim(it_.serie).size() > kLargoLoteSerie)
            numeroDemasiadoLargo(it_.fila, "número de serie", it_.serie);
        if (const QChar c = listapipe::SeparadorEn(it_.lote); !c.isNull())
            numeroConSeparador(it_.fila, "lote", it_.lote, c);
        if (const QChar c = listapipe::SeparadorEn(it_.serie); !c.isNull())
            numeroConSeparador(it_.fila, "número de serie", it_.serie, c);
        session::ListaCampos &lista = session::gListaCampos();
        lista.clear();
        identidad();
        depositos();
        campo("IdPosicion", texto(sinApostrofes(vb::Trim(celda(cPosicion)))));
        campo("IdArticulo", texto(articulo()));
        campo("Descripcion", texto(descripcion()));
        ceder();
        campo("NroLote", loteOSerie(it_.lote));
        despacho();
        const bool sinSerie = p_.EsTransferencia && !bandera(celda(cPideSerie)) && it_.signo == 1;
        campo("NroSerie", sinSerie ? kNull : loteOSerie(it_.serie));
        campo("IdUnidad", vb::Trim(celda(cUnidad)).isEmpty() ? kNull : texto(codigo(vb::Trim(celda(cUnidad)), 4)));
        cantidades();
        cuenta();
        motivo();
        campo("PrecioVenta", numero(importe(celda(cPrecio))));
        campo("Importe_S_Iva", numero(importe(celda(cPrecioSinIva))));
        campo("Costo", numero(costo()));
        campo("Impuestos", numero(importe(celda(cImpuestos)) + importe(celda(cItc))));
        campo("DtoItem", numero(importe(celda(cDescuento))));
        origen();
        campo("IVARI", numero(ivaRI()));
        campo("IVARNI", numero(importe(celda(cIva2))));
        if (!esMarcaNull(p_.IdTecnico))
            campo("IdTecnico", texto(codigo(vb::Trim(p_.IdTecnico), 4)));
        if (celda(cCoeficiente).isEmpty())
            g_.setTextMatrix(it_.fila, cCoeficiente, QStringLiteral("1"));
        campo("EQUIV_UDBASE", numero(importe(celda(cCoeficiente))));
        campo("IDINSERT", numero(importe(celda(cIdInsert))));
        campo("IDCOMPULSA", numero(importe(celda(cIdCompulsa))));
        campo("Oferta", numero(importe(celda(cOferta))));
        campo("IdVendedor", texto(p_.IdVendedor));
        campo("Importe_Ud", numero(importe(celda(cImporteUd))));
        campo("Ud_Pr", texto(codigo(vb::Trim(celda(cUnidadPrecio)), 4)));
        campo("UNEGOCIO", texto(codigo(vb::Trim(session::session().gUNegocio), 4)));
        campo("ARTMONEDA", texto(codigo(p_.ArtMoneda, 4)));
        campo("ARTCOTIZACION", numero(p_.ArtCotizacion));
        bultosPesoVolumen();
        QString sql = QStringLiteral("INSERT INTO V_MV_STOCK");
        session::ArmarValores(sql, lista, true);
        ceder();
        return sql;
    }

private:
    // The posting keeps the window answering while it builds its rows.
    static void ceder() { ui::DoEventsOnTime(); }
    QString celda(int col) const { return g_.TextMatrix(it_.fila, col); }
    void campo(const char *nombre, const QString &literal)
    {
        session::gListaCampos().append({QString::fromLatin1(nombre), literal});
    }
    QString articulo() const { return codigo(vb::Trim(celda(cArticulo)), 25); }
    bool conLoteOSerie() const { return !vb::Trim(it_.lote).isEmpty() || !vb::Trim(it_.serie).isEmpty(); }
    QString loteOSerie(const QString &n) const { return vb::Trim(n).isEmpty() ? kNull : texto(n); }

    void identidad()
    {
        campo("TC", texto(codigo(vb::Trim(p_.TC), 4)));
        campo("IdComprobante", texto(p_.SucNroLetra));
        // The complement is a number: only its whole-number value reaches the row.
        if (!p_.esCompras)
            campo("IdComplemento", QString::number(vb::CLng(vb::Variant(vb::Val(p_.IdComplemento)))));
        campo("Secuencia", QString::number(double(it_.secuencia)));
        campo("Fecha", texto(p_.fecha));
        QString &caja = session::session().gCaja;
        caja = sinApostrofes(caja);
        if (!vb::Trim(caja).isEmpty())
            campo("IdCaja", texto(codigo(vb::Trim(caja), 4)));
    }

    void depositos()
    {
        if (it_.pasada == 2) {
            campo("IdDeposito", p_.IdDepositoDestino);
        } else if (p_.SignoRemota == 1) {
            campo("IdDeposito", p_.IdDeposito);
        } else {
            const QString propio = vb::Trim(celda(cDeposito));
            const QString linea = propio.isEmpty() ? LiteralDeposito(p_.IdDeposito) : numbering::literalCodigoGuardado(propio, 4);
            e_.depositoLinea.insert(it_.fila, linea);
            campo("IdDeposito", linea);
        }
        if (!p_.EsTransferencia)
            return;
        const QString nulo = QStringLiteral("null");
        if (it_.pasada == 2) {
            const QString linea = e_.depositoLinea.value(it_.fila);
            campo("IDDEPOSITO_DESTINO", vb::Trim(linea).isEmpty() ? nulo : codigo(linea, 4));
        } else {
            campo("IDDEPOSITO_DESTINO",
                  vb::Trim(p_.IdDepositoDestino).isEmpty() ? nulo : codigo(p_.IdDepositoDestino, 4));
        }
    }

    QString descripcion() const
    {
        QString d = vb::Trim(celda(cDescripcion));
        if (d.size() > c_.gLenDesc)
            d = d.left(c_.gLenDesc);
        return sinApostrofes(d);
    }

    void despacho()
    {
        QString controlador, procedencia;
        if (!vb::Trim(it_.lote).isEmpty()) {
            const auto guardado = e_.despachoLote.constFind(it_.lote);
            if (guardado != e_.despachoLote.cend()) {
                controlador = guardado->first;
                procedencia = guardado->second;
            } else {
                if (hayDespachos())
                    data::LecturaValida(data::gDB(), [&] { lookup::BuscarDespacho(it_.lote, controlador, procedencia); });
                e_.despachoLote.insert(it_.lote, {controlador, procedencia});
            }
        }
        QString ctrl = vb::Trim(celda(cControladoPor));
        if (ctrl.isEmpty())
            ctrl = vb::Trim(sinApostrofes(vb::Trim(celda(cLoteAduana))));
        if (ctrl.isEmpty())
            ctrl = vb::Trim(sinApostrofes(vb::Trim(p_.Aduana)));
        if (ctrl.isEmpty())
            ctrl = vb::Trim(controlador);
        campo("ControladoPor", texto(ctrl));
        QString origen;
        for (const QString &candidato : {celda(cLoteOrigen), p_.LoteOrigen, procedencia}) {
            if (!vb::Trim(candidato).isEmpty()) {
                origen = texto(codigo(vb::Trim(candidato), 4));
                break;
            }
        }
        campo("IdOrigen", origen.isEmpty() ? kNull : origen);
    }

    // Without a single dispatch stored, no lot has one: the lots are not looked up.
    bool hayDespachos()
    {
        if (e_.hayDespachos < 0) {
            data::DB_Dll &db = data::gDB();
            ado::RecordsetPtr rs = ado::Recordset::create();
            {
                // Only a shortcut: when it cannot be read, each lot is looked up
                // (and that read fails the row if it fails too).
                const data::FallaTolerada opcional(db);
                db.AbrirRecordset(QStringLiteral("SELECT TOP 1 NroLote FROM stk_despachos  with(nolock) "), rs);
            }
            e_.hayDespachos = rs->State() != 0 && rs->EOF() ? 0 : 1;
            db.CierraRecordset(rs);
        }
        return e_.hayDespachos != 0;
    }

    void cantidades()
    {
        const double lineaQ = cantidadDe(celda(cCantidad));
        // An item takes the units the posting counted for it: the one rule of
        // every pass, so that a transfer's in equals its out.
        double tomada = it_.cantidad;
        if (it_.signo != 1 && (conLoteOSerie() || it_.cantidad > 0 || it_.cantidadItems > 1)) {
            // Every outgoing item takes its own quantity, in any unit (an item of
            // several too, below 0 on a line below 0): the whole line once per lot
            // would take the line out as many times as it has lots. The base-unit
            // column holds it only when the line is in the base unit.
            if (vb::igualEnBase(vb::Trim(celda(cUnidad)), vb::Trim(celda(cUnidadBase)))
                || importe(celda(cCoeficiente)) == vb::Currency::fromScaled(10000))
                g_.setTextMatrix(it_.fila, cCantidadBase, vb::Variant(it_.cantidad).toString());
        } else if (it_.signo != 1) {
            tomada = lineaQ;
        }
        ceder();
        const double cantidad = tomada * it_.signo;
        ceder();
        campo("Cantidad", unidadesSQL(cantidad));

        g_.setTextMatrix(it_.fila, cUDEquiv, codigo(vb::Trim(celda(cUDEquiv)), 4));
        if (celda(cUsaCantidadBase).isEmpty())
            g_.setTextMatrix(it_.fila, cUsaCantidadBase, QStringLiteral("0"));
        const QString base = vb::Trim(celda(cUnidadBase));
        const double enBase = cantidadDe(celda(cCantidadBase));
        const int s = it_.signo;
        if (bandera(celda(cUsaCantidadBase))) {
            if (base.isEmpty())
                return;
            campo("CantidadUD", unidadesSQL(s * enBase));
            campo("IdUnidadBase", texto(codigo(base, 4)));
        } else if (p_.confirmaUDEquiv) {
            campo("CantidadUD", unidadesSQL(s * cantidadDe(celda(cCantEquiv))));
            campo("IdUnidadBase", texto(codigo(vb::Trim(celda(cUDEquiv)), 4)));
        } else if (!base.isEmpty()) {
            // An item of several (a row without lot chosen among lots) counts its own
            // units, as a lot's or a serial's does, never the whole line's.
            const bool tomaCantidad = conLoteOSerie() || it_.cantidadItems > 1 || (s == 1 && enBase == 0 && cantidad != 0);
            campo("CantidadUD", unidadesSQL(tomaCantidad ? cantidad : s * enBase));
            campo("IdUnidadBase", texto(codigo(base, 4)));
        } else {
            campo("CantidadUD", unidadesSQL(conLoteOSerie() || it_.cantidadItems > 1 ? cantidad : s * lineaQ));   // as above
            campo("IdUnidadBase", texto(codigo(vb::Trim(celda(cUnidad)), 4)));
        }
    }

    void cuenta()
    {
        QString a = vb::Trim(p_.Cuenta);
        if (vb::sameText(a, QStringLiteral("PorDefault"))) {
            const auto leida = e_.cuentaArticulo.constFind(articulo());
            if (leida != e_.cuentaArticulo.cend()) {
                a = *leida;
            } else {
                a = vb::Trim(data::LecturaValida(data::gDB(), [&] {
                    return data::gDB()
                        .DatosTabla(QStringLiteral("V_MA_ARTICULOS"), articulo(), QStringLiteral("CUENTAPROVEEDOR"),
                                    QStringLiteral("IDARTICULO"))
                        .toString();
                }));
                if (a.isEmpty())
                    a = kNull;
                e_.cuentaArticulo.insert(articulo(), a);
            }
        }
        if (!esMarcaNull(a))
            campo("CuentaProveedor", texto(a));
        e_.cuentaItem = a;
    }

    void motivo()
    {
        if (p_.motivoDelGrid)
            p_.IdMotivoStock = texto(codigo(celda(cMotivo), 4));
        p_.IdMotivoStock = sinApostrofes(p_.IdMotivoStock);
        campo("IdMotivoStock",
              esMarcaNull(p_.IdMotivoStock) ? kNull : texto(codigo(vb::Trim(p_.IdMotivoStock), 4)));
    }

    vb::Currency costo()
    {
        const vb::Currency propio = importe(celda(cCosto));
        if (propio != vb::Currency())
            return propio;
        const auto leido = e_.costoArticulo.constFind(articulo());
        if (leido != e_.costoArticulo.cend())
            return *leido;
        const vb::Variant maestro = data::LecturaValida(data::gDB(), [&] {
            return data::gDB().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), articulo(), QStringLiteral("Costo"),
                                          QStringLiteral("idarticulo"), 8, QString(), false);
        });
        const vb::Currency costo = importe(maestro.isNull() || maestro.isEmpty() ? QString() : maestro.toString());
        e_.costoArticulo.insert(articulo(), costo);
        return costo;
    }

    void origen()
    {
        if (p_.tcOrigenDelGrid)
            p_.TcOrigen = vb::Trim(vb::Left(celda(cCpteOrigen), 4));
        p_.TcOrigen = sinApostrofes(p_.TcOrigen);
        campo("Tc_Origen", esMarcaNull(p_.TcOrigen) ? kNull : texto(p_.TcOrigen));
        if (p_.comprobanteOrigenDelGrid)
            p_.ComprobanteOrigen = texto(vb::Trim(vb::Mid(celda(cCpteOrigen), 5, 13)));
        campo("IdComprobante_Origen", p_.ComprobanteOrigen);
        campo("Id_Origen", numero(importe(celda(cIdCpteOrigen))));
    }

    // A line with a VAT rate of 0 takes the default rate unless it is exempt:
    // the loader marks exempt lines with any whole number other than 0 ("1" or "-1").
    vb::Currency ivaRI() const
    {
        const vb::Currency iva = importe(celda(cIva));
        const bool exento = vb::CLng(vb::Variant(importe(celda(cExento)))) != 0;
        if (iva == vb::Currency() && !exento)
            return vb::Currency::fromDouble(c_.piva());
        return iva;
    }

    void bultosPesoVolumen()
    {
        const QString comodato = celda(cComodato);
        campo("EnComodato", numero(importe(comodato)));
        const auto entero = [&](int col) {
            return QString::number(qint64(std::nearbyint(util().ValorDoble(celda(col)))) * it_.signo);
        };
        campo("CANT_BL", entero(cBultos));
        campo("CANT_KG", entero(cPeso));
        campo("CANT_M3", entero(cVolumen));
        if (!e_.enComodato && vb::Val(comodato) == 1)
            e_.enComodato = true;
    }

    const ClsCmnCptes &c_;
    ui::GridControl &g_;
    const ItemStock &it_;
    ParametrosStock &p_;
    EstadoPosteo &e_;
};

} // namespace

QString LiteralDeposito(const QString &preparado)
{
    const QString d = codigo(preparado, 4);
    if (esMarcaNull(d))
        return kNull;
    return d.endsWith(QLatin1Char('\'')) ? d : texto(d);
}

QString ArmarFilaStock(const ClsCmnCptes &c, ui::GridControl &grid, const ItemStock &item, ParametrosStock &p,
                       EstadoPosteo &e)
{
    try {
        return Fila(c, grid, item, p, e).armar();
    } catch (...) {
        // The shared list is the builders' work area: a failed row leaves nothing in it.
        session::gListaCampos().clear();
        throw;
    }
}

} // namespace voucher
