// The stock posting of a voucher's article grid: which lines and items are
// posted, with which sign, lot, serial, quantity and sequence number, in which
// order, and what becomes of their statements. A posting is written whole or
// not at all: execute mode runs inside one transaction, SQL-text mode hands
// everything to the caller's batch.
#include "voucher/actualiza_stock.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "data/transaccion.h"
#include "dorvzel2/dorvzel2.h"
#include "numbering/codigo_guardado.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vberror.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/ui_services.h"
#include "session/cargar_configuracion.h"
#include "session/configuracion.h"
#include "session/sentencias.h"
#include "state/session_state.h"
#include "voucher/cls_cmn_cptes.h"
#include "listapipe/lectura_linea.h"
#include "listapipe/lista_pipe.h"
#include "voucher/posteo_stock.h"
#include "voucher/voucher_internal.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

namespace voucher {

namespace detail {

void SalidaPosteo::comprobar() const
{
    if (escritura_.fallida())
        throw FalloPosteo{};
}

void SalidaPosteo::lote(const QString &texto)
{
    if (generaSentencia_) {
        anexar(texto);
        return;
    }
    comprobar();
    data::DB_Dll &db = data::gDB();
    db.cnn()->errors().Clear();
    db.EjecutaConsultaSQL(texto);
    const ado::Errors &errs = db.cnn()->errors();
    if (errs.Count() > 0)
        throw FalloPosteo{errs.Item(0).Description};
}

void SalidaPosteo::anexar(const QString &texto)
{
    comprobar();
    sqlTemp_ += QChar(13) + texto;
}

QString SentenciaFechaRecepcion(const QString &fecha, const QString &tcOrigen, const QString &comprobanteOrigen,
                                const QString &cuenta)
{
    const QString orden = QStringLiteral("TC = ") + tcOrigen + QStringLiteral(" AND IDCOMPROBANTE = ") + comprobanteOrigen;
    const QString c = vb::Trim(cuenta);
    QString deLaCuenta;
    if (vb::sameText(c, QStringLiteral("NULL")))
        deLaCuenta = QStringLiteral(" AND CUENTA IS NULL");
    else if (!c.isEmpty() && !vb::sameText(c, QStringLiteral("PorDefault")))
        deLaCuenta = QStringLiteral(" AND CUENTA = ") + data::LiteralSQL(c);
    else
        deLaCuenta = QStringLiteral(" AND (SELECT COUNT(*) FROM c_mv_cpte WHERE ") + orden + QStringLiteral(") = 1");
    return QStringLiteral("UPDATE c_mv_cpte SET FechaRecepcion = ") + data::LiteralSQL(fecha) + QStringLiteral(" WHERE ")
           + orden + deLaCuenta + QStringLiteral(" AND FechaRecepcion IS NULL");
}

QString Posteo::depositoSinLinea() const { return depositoDelGrid ? depositoDefault : LiteralDeposito(p.IdDeposito); }

listapipe::LineaConListas lineaConListas(const ui::GridControl &g, int fila)
{
    constexpr int kCantidad = 8, kSerie = 22, kLote = 23, kLotes = 24, kSegunda = 25, kPerecedera = 49, kTalle = 64;
    // A grid narrower than the voucher's (a caller's own) has none of the columns it lacks.
    const auto celda = [&](int col) { return col < g.Cols() ? g.TextMatrix(fila, col) : QString(); };
    const auto bandera = [&](int col, const char *siVacia) {
        QString t = vb::Trim(celda(col));
        if (t.isEmpty())
            t = QString::fromLatin1(siVacia);
        return session::TextoABoolean(t, true);
    };
    listapipe::LineaConListas l;
    l.lotes = celda(kLotes);
    l.segunda = celda(kSegunda);
    l.cantidad = dorvzel2::gUtil().ValorDoble(celda(kCantidad));
    l.serie = bandera(kSerie, "");
    l.lote = bandera(kLote, "");
    // A blank perishable flag is no perishable article.
    l.perecedera = bandera(kPerecedera, "0");
    l.talle = bandera(kTalle, "");
    return l;
}

} // namespace detail

namespace {

using detail::esTipo;
using detail::FalloPosteo;

enum Col : int {
    cArticulo = 0, cDescripcion = 1, cDeposito = 6, cCantidad = 8, cPideSerie = 22, cPideLote = 23, cLotes = 24,
    cSeries = 25, cCantidadInsumo = 31, cPerecedero = 49, cPideTalle = 64, cBultos = 66,
};

const dorvzel2::ClsUtil &util() { return dorvzel2::gUtil(); }
QString codigo(const QString &t, int ancho) { return util().FormatoCodigo(t, ancho); }
QString texto(const QString &t) { return data::LiteralSQL(t); }
bool blanco(const QString &t) { return vb::Trim(t).isEmpty(); }
bool esMarca(const QString &t) { return vb::sameText(vb::Trim(t), QStringLiteral("ELDELGRID")); }
void ceder() { ui::DoEventsOnTime(); }

const QString kAvisoOperador = QStringLiteral("Aviso al operador");

// The stored form of a lot or serial. "-" is what the lot window leaves in a
// cell the user did not fill: no lot or serial at all.
QString guardado(const QString &x)
{
    if (listapipe::NombraNinguno(x))
        return QString();
    return codigo(vb::Trim(x), kLargoLoteSerie);
}

struct Item {
    QString lote, serie;
    double cantidad = 0;
};

// How a posting ended, and what the user is to be told once its transaction
// has gone back and its write has ended: never while the transaction is open.
struct Fin {
    bool hecho = false;
    QString rechazo;        // a refusal the posting states (an OK box); empty: none
    vb::ErrObject falla;    // a failure to ask about ("Reintentar" posts again); Number 0: none
};

class PosteoStock {
public:
    PosteoStock(ClsCmnCptes &c, ui::GridControl &g, const QString &TC, const QString &SucNroLetra,
                const QString &IdComplemento, ArgumentosStock &a)
        : c_(c), g_(g), a_(a), db_(data::gDB()), escritura_(db_), salida_(a.GeneraSentenciaSQL, a.SqlTemp, escritura_),
          transaccion_(db_), ps_{c, g, a, p_, salida_, false, false, 1, 0, false, QString()}
    {
        p_.TC = TC;
        p_.SucNroLetra = SucNroLetra;
        p_.IdComplemento = IdComplemento;
    }

    Fin correr()
    {
        try {
            if (!preparar())
                return fallido();
            comprobarLecturas();
            if (!modoTexto()) {
                transaccion_.enviar(QStringLiteral("BEGIN TRANSACTION"));
                if (db_.cnn()->errors().Count() > 0)
                    throw FalloPosteo{db_.cnn()->errors().Item(0).Description};
            }
            fechaRecepcion();
            numerosYParametros();
            comprobarLecturas();
            pasadas();
            insumos();
            comprobarLecturas();
            if (modoTexto())
                asientoDelComprobante();
            // A setting read on the way (the entry's motive, the inputs'
            // settings) that failed leaves nothing of the posting either; nor
            // does any other statement that failed, in either mode.
            comprobarAjustes();
            comprobarLecturas();
            if (!modoTexto())
                confirmar();
            devolverParametros();
            if (a_.MuestraCartel)
                dorvzel2::gSplash().Cerrar();
            return {true, {}, {}};
        } catch (const FalloPosteo &f) {
            deshacer();
            if (!f.descripcion.isEmpty())
                return {false, f.descripcion, {}};
            return fallido();
        } catch (const vb::VbError &e) {
            deshacer();
            // After a statement failed, what follows is its consequence (a
            // recordset it left closed): the statement's failure is the one told.
            if (escritura_.fallida())
                return fallido();
            return {false, {}, e.err()};
        }
    }

private:
    bool modoTexto() const { return a_.GeneraSentenciaSQL; }
    bool esOP() const { return esTipo(p_.TC, {"OP"}); }
    QString celda(int r, int col) const { return g_.TextMatrix(r, col); }
    bool bandera(int r, int col) const
    {
        QString t = vb::Trim(celda(r, col));
        return session::TextoABoolean(t, true);
    }

    // Nothing of a posting that failed stays: the transaction goes back, and
    // the progress window closes so that the message is seen.
    void deshacer()
    {
        session::gListaCampos().clear();
        if (transaccion_.abierta())
            transaccion_.deshacer();
        dorvzel2::gSplash().Cerrar();
    }

    void confirmar()
    {
        db_.cnn()->errors().Clear();
        transaccion_.confirmar();
        if (db_.cnn()->errors().Count() > 0) {
            const QString d = db_.cnn()->errors().Item(0).Description;
            transaccion_.deshacer();
            throw FalloPosteo{d};
        }
    }

    // A statement of the posting that failed (a read included) ends it here:
    // nothing read from it is written or handed back.
    void comprobarLecturas() const { salida_.comprobar(); }

    // A posting that ends on the first statement that failed, told once: not
    // again when the data layer showed it already.
    Fin fallido() const
    {
        const data::DB_Dll::Falla f = escritura_.falla();
        if (f.error.Number == 0 || f.mostrada)
            return {};
        return {false, {}, f.error};
    }

    // A setting of the posting. One that cannot be read ends the posting before
    // anything of it is written, with the one message the data layer showed
    // (its "Reintentar" reads it again): a posting never goes on with a value
    // it did not read.
    QString ajuste(const char *clave) const
    {
        const QString valor = session::Cfg(QString::fromLatin1(clave));
        comprobarAjustes();
        return valor;
    }
    bool ajusteSi(const char *clave) const { return detail::flagActivo(ajuste(clave)); }
    void comprobarAjustes() const
    {
        if (session::LecturasCfgFallidas() != fallidas_)
            throw FalloPosteo{};
    }

    // The settings, the origin parameters, the deposits and the sign:
    // everything read before the first write. A sign that is neither in nor
    // out posts nothing.
    bool preparar()
    {
        // The object's own settings, when its creation could not read them.
        if (!c_.ajustesLeidos()) {
            c_.LeerAjustes();
            comprobarAjustes();
        }
        ps_.cargaInsumosProduccion = ajusteSi("CargaInsumosProduccion");
        loteING_ = ajusteSi("AsignacionAutomaticaDeLoteING");
        loteINGOP_ = ajusteSi("AsignacionAutomaticaDeLoteINGOP");
        p_.confirmaUDEquiv = ajusteSi("ConfirmaUDEquiv");
        const QString irOblig = vb::Trim(ajuste("IR_Oblig"));
        recepcionObligatoria_ = !irOblig.isEmpty() && !vb::sameText(irOblig, QStringLiteral("NO"));
        if (a_.MuestraCartel)
            dorvzel2::gSplash().Mostrar(QStringLiteral("Grabando Stock...."), 0);
        estado_.cuentaItem = a_.Cuenta;
        p_.fecha = a_.fecha;
        p_.EsTransferencia = a_.EsTransferencia;
        p_.Cuenta = a_.Cuenta;
        p_.IdTecnico = a_.IdTecnico;
        p_.Aduana = a_.Aduana;
        p_.LoteOrigen = a_.LoteOrigen;
        p_.SignoRemota = a_.SignoRemota;
        p_.IdVendedor = a_.IdVendedor;
        p_.ArtMoneda = a_.ArtMoneda;
        p_.ArtCotizacion = a_.ArtCotizacion;

        const QString tcOrigen = codigo(vb::Trim(a_.TcOrigen), 4);
        ps_.spnl = esOP() && c_.TieneSPNL(p_.TC, p_.SucNroLetra);
        p_.tcOrigenDelGrid = esMarca(tcOrigen);
        p_.TcOrigen = p_.tcOrigenDelGrid ? tcOrigen : blanco(tcOrigen) ? QStringLiteral("NULL") : texto(tcOrigen);
        p_.comprobanteOrigenDelGrid = esMarca(a_.ComprobanteOrigen);
        p_.ComprobanteOrigen = p_.comprobanteOrigenDelGrid ? vb::Trim(a_.ComprobanteOrigen)
                               : blanco(a_.ComprobanteOrigen) ? QStringLiteral("NULL")
                                                              : texto(a_.ComprobanteOrigen);

        if (a_.SignoRemota != 0) {
            if (a_.SignoRemota != 1 && a_.SignoRemota != -1) {
                ui::services().MsgBox(QStringLiteral("El signo de stock %1 no es válido: solo 1 (entrada) o -1 "
                                                     "(salida). No se grabó el stock del comprobante.")
                                          .arg(a_.SignoRemota),
                                      ui::vbCritical, kAvisoOperador);
                dorvzel2::gSplash().Cerrar();
                return false;
            }
            signo_ = a_.SignoRemota;
        } else {
            // 0: the type is not in the table (the user has been told) or its
            // read was given up; neither says which way the stock goes.
            signo_ = c_.ObtieneSignoComprobante(p_.TC, false);
            if (signo_ == 0) {
                dorvzel2::gSplash().Cerrar();
                return false;
            }
        }
        ps_.signo = signo_;
        depositosYMotivo();
        return true;
    }

    // The deposit, motive and destination parameters as literals (or their
    // markers).
    void depositosYMotivo()
    {
        if (esMarca(a_.IdDeposito)) {
            ps_.depositoDelGrid = true;
            ps_.depositoDefault = numbering::literalCodigoGuardado(ajuste("DepositoDefault"), 4);
            p_.IdDeposito = ps_.depositoDefault;
        } else if (!blanco(a_.IdDeposito)) {
            p_.IdDeposito = numbering::literalCodigoGuardado(a_.IdDeposito, 4);
        } else {
            p_.IdDeposito = numbering::literalCodigoGuardado(ajuste("DepositoDefault"), 4);
        }
        if (esMarca(a_.IdMotivoStock)) {
            p_.motivoDelGrid = true;
            p_.IdMotivoStock = vb::Trim(a_.IdMotivoStock);
        } else {
            const QString motivo = util().QuitarCaracteres(a_.IdMotivoStock, QStringLiteral("'"));
            if (!blanco(motivo))
                p_.IdMotivoStock = texto(codigo(vb::Trim(motivo), 4));
            else if (motivo.isEmpty())
                p_.IdMotivoStock = texto(codigo(vb::Trim(ajuste("MotivoStockDefault")), 4));
            else
                p_.IdMotivoStock = QStringLiteral("NULL");
        }
        p_.IdDepositoDestino =
            blanco(a_.IdDepositoDestino) ? QStringLiteral("NULL") : numbering::literalCodigoGuardado(a_.IdDepositoDestino, 4);

    }

    // The reception date of the purchase order a purchase comes from: part of
    // the posting, so it is written with it or not at all.
    void fechaRecepcion()
    {
        if (!esTipo(p_.TC, {"FCC", "RMC"}) || !vb::sameText(p_.TcOrigen, QStringLiteral("'OC'"))
            || recepcionObligatoria_)
            return;
        if (p_.comprobanteOrigenDelGrid || vb::sameText(p_.ComprobanteOrigen, QStringLiteral("NULL")))
            return;
        salida_.lote(detail::SentenciaFechaRecepcion(a_.fecha, p_.TcOrigen, p_.ComprobanteOrigen, a_.Cuenta));
    }

    void numerosYParametros()
    {
        if (((esOP() && loteINGOP_) || loteING_) && signo_ == 1)
            a_.LoteFijo = c_.ObtieneLoteAutomatico();
        ceder();
        p_.esCompras = vb::igualEnBase(data::LecturaValida(db_,
                                                        [&] {
                                                            return db_.DatosTabla(QStringLiteral("V_TA_CPTE"), p_.TC,
                                                                                  QStringLiteral("SISTEMA"))
                                                                .toString();
                                                        }),
                                    QStringLiteral("COMPRAS"));

        ps_.secuencia = a_.SecuenciaFija > 0 ? a_.SecuenciaFija : 0;
        if (!esOP())
            return;
        p_.IdDepositoDestino = p_.IdDeposito;
        // Read inside the posting's transaction (or the caller's), under a lock
        // on SQL Server: two postings of the order never take the same numbers.
        ado::RecordsetPtr rs = ado::Recordset::create();
        data::LecturaValida(db_, [&] {
            db_.AbrirRecordset(QStringLiteral("SELECT MAX(SECUENCIA) AS MAX_SECUENCIA FROM V_MV_STOCK WITH (UPDLOCK, "
                                              "HOLDLOCK) WHERE TC = ")
                                   + texto(codigo(vb::Trim(p_.TC), 4)) + QStringLiteral(" AND IDCOMPROBANTE = ")
                                   + texto(p_.SucNroLetra),
                               rs);
        });
        float maximo = 0;
        if (!rs->EOF())
            maximo = float(util().ValorDoble(util().ValorSinNulo(rs->fields().Item(0).Value()).toString()));
        db_.CierraRecordset(rs);
        ps_.secuencia = maximo != 0 ? maximo + 1 : 0;
    }

    void pasadas()
    {
        int total = 1;
        if (a_.EsTransferencia)
            total = 2;
        if (esOP())
            total = ps_.spnl ? 1 : 2;
        for (pasada_ = 1; pasada_ <= total; ++pasada_) {
            if (esOP())
                ps_.signo = pasada_ == 1 ? 1 : -1;
            else if (a_.EsTransferencia)
                ps_.signo = pasada_ == 1 ? -1 : 1;
            const int filas = g_.Rows();
            for (int r = 1; r < filas; ++r)
                linea(r, filas);
        }
    }

    // A line's lists read by the kind the pass gives them: chosen from stock
    // going out (and on both passes of a transfer, so that what comes into
    // the destination is what went out of the source), typed per unit coming
    // in. A line loaded from a voucher of the other way reaches the posting
    // already written in this kind (the loader converts it); one whose lists
    // are whole only in the other kind (a voucher the earlier loader made by
    // copying its source's lists) is read in that kind.
    listapipe::LecturaGuardada leerLinea(int r)
    {
        if (ps_.signo != 1 && blanco(celda(r, cPideTalle)))
            g_.setTextMatrix(r, cPideTalle, QStringLiteral("0"));
        const listapipe::LineaConListas l = detail::lineaConListas(g_, r);
        listapipe::OpcionesDeLectura o;
        // A production order's product item below 0 ends its line: never one
        // turned here.
        o.cortarBajoCero = esOP() && ps_.spnl;
        o.cuentasConSigno = !esOP();
        return listapipe::LeerLineaGuardada(listapipe::ClaseDeLinea(ps_.signo, a_.EsTransferencia), l, o);
    }

    // A line's quantity (column 8) as its rows store it: a double, every digit
    // typed (0.00004 is a quantity, as the float column keeps it).
    double cantidadDeLinea(int r) const { return util().ValorDoble(celda(r, cCantidad)); }

    void linea(int r, int filas)
    {
        if (celda(r, cArticulo).isEmpty())
            return;
        // The quantity and the packages are read as the rows store them: a line
        // of 0.00004 units is posted, not passed over as nothing.
        if (cantidadDeLinea(r) == 0 && util().ValorDoble(celda(r, cBultos)) == 0)
            return;
        if (esOP() && (pasada_ == 1) != (celda(r, cCantidadInsumo) == QLatin1String("-1")))
            return;
        // The line's items first, then their rows: a line whose lists do not
        // give exactly its units writes nothing, and the voucher is refused
        // naming the line.
        const listapipe::LecturaGuardada guardada = leerLinea(r);
        if (!guardada.rechazo.isEmpty())
            throw FalloPosteo{QStringLiteral("La línea %1 (%2) %3. No se grabó el stock del comprobante.")
                                  .arg(QString::number(r), vb::Trim(celda(r, cArticulo)), guardada.rechazo)};
        const listapipe::LecturaDeLinea &rep = guardada.lectura;
        struct Posteable {
            Item it;
            float secuencia;
        };
        QList<Posteable> items;
        for (const listapipe::ItemDeLinea &leido : rep.items) {
            ps_.secuencia += 1;
            items.append({item(r, leido), ps_.secuencia});
            ceder();
        }
        if (rep.abandonada)
            ps_.secuencia += 1;
        if (items.isEmpty())
            return;
        // The units the line moved, for the entry: the pass that asks its entry.
        if (!movidas_.contains(r))
            movidas_.insert(r, rep.unidades());
        QStringList filasLinea;
        for (const Posteable &p : items)
            filasLinea << fila(r, rep.n, p.it, p.secuencia, filas);
        if (modoTexto()) {
            for (const QString &f : filasLinea)
                salida_.lote(f);
            return;
        }
        // The line's entry goes with its last row, asked once for the line
        // however many items it has and however many passes post it.
        for (qsizetype i = 0; i + 1 < filasLinea.size(); ++i)
            salida_.lote(filasLinea[i]);
        if (asientoPedido_.contains(r)) {
            salida_.lote(filasLinea.last());
        } else {
            asientoPedido_.insert(r);
            salida_.lote(filasLinea.last() + QStringLiteral("\r\n ") + asiento(0, r));
        }
        ceder();
    }

    // An item as its row stores it: its lot and serial in their stored form.
    // The fixed (or automatic) lot is the lot of an incoming item that has
    // none; it never changes how many units the item is.
    Item item(int r, const listapipe::ItemDeLinea &leido) const
    {
        Item it;
        it.cantidad = leido.cantidad;
        it.lote = guardado(leido.lote);
        it.serie = guardado(leido.serie);
        if (ps_.signo == 1 && !bandera(r, cPideTalle) && blanco(it.lote) && !blanco(a_.LoteFijo))
            it.lote = guardado(a_.LoteFijo);
        return it;
    }

    QString fila(int r, long n, const Item &it, float secuencia, int filas)
    {
        ItemStock s;
        s.fila = r;
        s.pasada = pasada_;
        s.signo = ps_.signo;
        s.lote = it.lote;
        s.serie = it.serie;
        s.cantidad = it.cantidad;
        s.cantidadItems = n;
        s.secuencia = secuencia;
        if (ps_.depositoDelGrid) {
            const QString propio = vb::Trim(celda(r, cDeposito));
            p_.IdDeposito = propio.isEmpty() ? ps_.depositoDefault : numbering::literalCodigoGuardado(propio, 4);
        }
        const QString sql = ArmarFilaStock(c_, g_, s, p_, estado_);
        ceder();
        if (a_.MuestraCartel)
            dorvzel2::gSplash().Actualizar(0, QStringLiteral("Grabando Stock..."),
                                           vb::Trim(celda(r, cArticulo)) + QStringLiteral("  ")
                                               + celda(r, cDescripcion),
                                           QString::number(r) + QStringLiteral(" de ") + QString::number(filas - 1));
        return sql;
    }

    // The stock entry of one grid line (soloRegistro) or of the whole grid (0),
    // over the units the lines moved.
    QString asiento(std::int16_t tipoMov, long soloRegistro)
    {
        QString motivo = p_.IdMotivoStock, tc = p_.TC, suc = p_.SucNroLetra.left(4), nro = p_.SucNroLetra.mid(4, 8),
                letra = p_.SucNroLetra.mid(12, 1);
        bool esDebito = true;
        std::int16_t secuencia = 1;
        return c_.AsientoDeLoMovido(&g_, movidas_, motivo, tc, suc, nro, letra, a_.fecha, esDebito, tipoMov,
                                    soloRegistro, &secuencia);
    }

    void insumos()
    {
        ceder();
        if (!a_.EsTransferencia) {
            detail::GrabarInsumosProduccion(ps_, false, false);
            return;
        }
        // A transfer's inputs go out of the source deposit, then into the
        // destination, as its rows do; their numbers follow the rows'.
        ps_.signo = -1;
        detail::GrabarInsumosProduccion(ps_, false, true);
        ps_.signo = 1;
        detail::GrabarInsumosProduccion(ps_, true, true);
    }

    // SQL-text mode: the entry of the whole grid, last, with the movement kind
    // the voucher type and its origin give.
    void asientoDelComprobante()
    {
        const QString origen = util().ConvertirTipo(p_.TcOrigen);
        std::int16_t tipo = 0;
        if (esTipo(p_.TC, {"IR"}) && vb::igualEnBase(origen, QStringLiteral("OC")))
            tipo = 5;
        else if (esTipo(p_.TC, {"RMC"}))
            tipo = 5;
        else if (esTipo(p_.TC, {"IR"}) && vb::igualEnBase(origen, QStringLiteral("RM")))
            tipo = 4;
        else if (esTipo(p_.TC, {"RM"}) && estado_.enComodato)
            tipo = 2;
        else if (esTipo(p_.TC, {"RM"}) && vb::igualEnBase(ajuste("CuentaCtroDist"), estado_.cuentaItem))
            tipo = 3;
        else if (esTipo(p_.TC, {"RM"}))
            tipo = 1;
        salida_.anexar(asiento(tipo, 0));
        ceder();
    }

    // What the caller reads back.
    void devolverParametros()
    {
        a_.IdDeposito = ps_.depositoDelGrid ? QStringLiteral("ELDELGRID") : p_.IdDeposito;
        a_.IdDepositoDestino = p_.IdDepositoDestino;
        a_.IdMotivoStock = p_.IdMotivoStock;
        a_.TcOrigen = p_.TcOrigen;
        a_.ComprobanteOrigen = p_.ComprobanteOrigen;
    }

    ClsCmnCptes &c_;
    ui::GridControl &g_;
    ArgumentosStock &a_;
    ParametrosStock p_;
    EstadoPosteo estado_;
    data::DB_Dll &db_;
    data::EscrituraEnCurso escritura_;
    detail::SalidaPosteo salida_;
    data::LoteTransaccion transaccion_;
    detail::Posteo ps_;
    const std::uint64_t fallidas_ = session::LecturasCfgFallidas();   // failed settings reads before the posting
    bool loteING_ = false, loteINGOP_ = false, recepcionObligatoria_ = false;
    QSet<int> asientoPedido_;   // the lines whose entry has been asked
    QHash<int, double> movidas_;  // the units each grid line moved, for the entry
    int signo_ = 1;
    int pasada_ = 1;
};

} // namespace

void ClsCmnCptes::ActualizaStock(ui::GridControl *MSFlexGrid2, const QString &TC, const QString &SucNroLetra,
                                 const QString &IdComplemento, ArgumentosStock &a)
{
    a.HayError = false;
    if (blanco(session::session().gUNegocio)) {
        ui::services().MsgBox(QStringLiteral("ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO\r\nVerifique si el usuario "
                                             "tiene asignado una unidad de negocio"),
                              ui::vbCritical, QStringLiteral("Atencion!"));
        a.HayError = true;
        return;
    }
    ui::GridControl &grid = detail::objeto(MSFlexGrid2);
    const ArgumentosStock entrada = a;
    // A posting that succeeds on "Reintentar" leaves nothing of the tries that
    // failed standing against the caller's write.
    data::Reintentos reintentos(data::gDB());
    for (;;) {
        // The posting, its transaction and its write end before the user is told.
        const Fin fin = PosteoStock(*this, grid, TC, SucNroLetra, IdComplemento, a).correr();
        if (fin.hecho) {
            reintentos.logrado();
            return;
        }
        // Nothing of the failed posting is kept: the caller's text and
        // variables are as they came.
        a = entrada;
        if (!fin.rechazo.isEmpty())
            ui::services().MsgBox(fin.rechazo, ui::vbCritical, kAvisoOperador);
        if (fin.falla.Number != 0
            && data::gDB().TratamientoErrores(fin.falla, vb::Variant(), QStringLiteral("ActualizaStock"))
                   == vb::AnswerRetry) {
            reintentos.otraVez();
            continue;
        }
        a.HayError = true;
        return;
    }
}

} // namespace voucher
