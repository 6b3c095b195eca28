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
    const QString t = vb::Trim(x);
    if (t == QLatin1String("-"))
        return QString();
    return codigo(t, kLargoLoteSerie);
}

// A ParLoteSerie into its lot and serial; a text without the separator leaves both.
void partir(const QString &x, QString &lote, QString &serie)
{
    const qsizetype p = x.indexOf(listapipe::kSeparadorLoteSerie);
    if (p < 0)
        return;
    lote = x.left(p);
    serie = x.mid(p + 1);
}

struct Item {
    QString lote, serie;
    double cantidad = 0;
};

// What a line posts: its items, each with its own units.
struct Reparto {
    QList<Item> items;
    // A production order's product item below 0 ended the line after the items
    // before it; that item used up its sequence number.
    bool abandonada = false;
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

    // How a line's items are read on the pass under way.
    enum class Lectura {
        // Column 24 names the items and column 25 holds the quantity of each:
        // an outgoing line, a size line, and both passes of a transfer, so that
        // what comes into the destination is what went out of the source.
        ConCantidades,
        // An incoming line: column 25 holds its serials.
        Entrada,
        // An incoming perishable line: the whole of column 24 is its one lot.
        Perecedera,
    };

    // A line's lists, each read once by the one rule that also counts their
    // items (an unterminated last item is an item, a bare code one item, bars
    // after the last item none).
    struct Linea {
        int fila = 0;
        Lectura lectura = Lectura::Entrada;
        bool talle = false, serie = false, conLote = false;
        QStringList lotes, segunda;   // the items of columns 24 and 25
        long n = 0;                   // the items the line's lists give; 0: the whole line, once
        double cantidad = 0;          // column 8
        // -1 when column 25's quantities are the units of a line below 0 written
        // as counts (none below 0): a return made of a voucher whose lists the
        // loader copied as they were stored, its quantity turned.
        double signoDeCantidades = 1;

        static QString de(const QStringList &items, int j) { return j >= 1 && j <= items.size() ? items[j - 1] : QString(); }
        QString lote(int j) const { return de(lotes, j); }
        QString segundo(int j) const { return de(segunda, j); }
        // One unit of the line, with its sign, and how many units it has.
        double unidad() const { return cantidad < 0 ? -1.0 : 1.0; }
        bool unaPorItem(qsizetype items) const { return items > 1 && double(items) == std::abs(cantidad); }
    };

    // Lots chosen from stock (the lot window's consultation answer: every item a
    // lot and serial pair) with their quantities beside them, whatever voucher
    // they are posted in: a return or a receipt made of an outgoing voucher
    // gets its lists copied as they were stored.
    static bool elegidosDeStock(const QStringList &lotes)
    {
        return !lotes.isEmpty() && std::all_of(lotes.cbegin(), lotes.cend(), [](const QString &t) {
            return t.contains(listapipe::kSeparadorLoteSerie);
        });
    }

    // Column 25's quantities as counts of a line below 0: every one that is a
    // number is 0 or more and one is above 0.
    static bool cuentasDeLineaNegativa(const Linea &l)
    {
        if (l.cantidad >= 0)
            return false;
        bool alguna = false;
        for (const QString &q : l.segunda) {
            const std::optional<double> v = listapipe::CantidadDeItem(q);
            if (v && *v < 0)
                return false;
            alguna = alguna || (v && *v > 0);
        }
        return alguna;
    }

    Linea leerLinea(int r)
    {
        Linea l;
        l.fila = r;
        if (ps_.signo != 1 && blanco(celda(r, cPideTalle)))
            g_.setTextMatrix(r, cPideTalle, QStringLiteral("0"));
        l.talle = bandera(r, cPideTalle);
        l.serie = bandera(r, cPideSerie);
        l.conLote = bandera(r, cPideLote);
        l.cantidad = cantidadDeLinea(r);
        l.lotes = listapipe::ItemsDeLinea(celda(r, cLotes));
        l.segunda = listapipe::ItemsDeLinea(celda(r, cSeries));
        const bool entrada = ps_.signo == 1 && !a_.EsTransferencia;
        if (entrada && elegidosDeStock(l.lotes) && !l.segunda.isEmpty()) {
            // Each lot and serial takes its own quantity, as the voucher it was
            // chosen for took it.
            l.lectura = Lectura::ConCantidades;
            l.n = l.lotes.size();
        } else if (entrada && perecedera(r)) {
            l.lectura = Lectura::Perecedera;
            l.n = 1;
        } else if (ps_.signo != 1 || a_.EsTransferencia || l.talle) {
            l.lectura = Lectura::ConCantidades;
            l.n = l.lotes.size();
        } else {
            // The serials name the units when there are any; else the lots do.
            l.lectura = Lectura::Entrada;
            l.n = l.segunda.isEmpty() ? l.lotes.size() : l.segunda.size();
        }
        // A production order's product item below 0 ends its line: never one
        // turned here.
        if (!esOP() && cuentasDeLineaNegativa(l))
            l.signoDeCantidades = -1;
        return l;
    }

    // A line's quantity (column 8) as its rows store it: a double, every digit
    // typed (0.00004 is a quantity, as the float column keeps it).
    double cantidadDeLinea(int r) const { return util().ValorDoble(celda(r, cCantidad)); }

    bool perecedera(int r) const
    {
        QString t = vb::Trim(celda(r, cPerecedero));
        if (t.isEmpty())
            t = QStringLiteral("0");
        return session::TextoABoolean(t, true);
    }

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
        const Linea l = leerLinea(r);
        // The line's items first, then their rows: a line whose lists do not
        // give exactly its units writes nothing.
        const Reparto rep = repartir(l);
        double unidades = 0;
        for (const Item &it : rep.items)
            unidades += it.cantidad;
        if (!rep.abandonada && !listapipe::MismasUnidades(unidades, l.cantidad))
            throw FalloPosteo{QStringLiteral("La línea %1 (%2) reparte %3 unidades entre sus lotes o series y tiene %4: "
                                             "sus listas no corresponden a la línea. No se grabó el stock del "
                                             "comprobante.")
                                  .arg(QString::number(r), vb::Trim(celda(r, cArticulo)),
                                       vb::Variant(unidades).toString(), vb::Variant(l.cantidad).toString())};
        struct Posteable {
            Item it;
            float secuencia;
        };
        QList<Posteable> items;
        for (const Item &it : rep.items) {
            ps_.secuencia += 1;
            items.append({it, ps_.secuencia});
            ceder();
        }
        if (rep.abandonada)
            ps_.secuencia += 1;
        if (items.isEmpty())
            return;
        // The units the line moved, for the entry: the pass that asks its entry.
        if (!movidas_.contains(r))
            movidas_.insert(r, unidades);
        QStringList filasLinea;
        for (const Posteable &p : items)
            filasLinea << fila(r, l.n, p.it, p.secuencia, filas);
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

    // ---- the items of a line --------------------------------------------------
    // One rule of every pass, in and out, whatever the fixed lot (the row
    // builder takes each item's units as they are): a line posts exactly its
    // units, each item on the lot and serial it names, or the voucher is
    // refused naming the line. Where column 25 holds quantities each item
    // counts its own (a blank or "-" quantity is none: the item moves
    // nothing); a serial names one unit (the whole line when it is the line's
    // only one); lots without quantities take one unit each when they are as
    // many as the units, the whole line when they name one lot. A blank lot or
    // serial between written ones, a quantity that is no number or of the
    // other sign than the line, and lots that cannot share the units refuse
    // the voucher.

    // The refusal of a line whose lists cannot be posted as they stand.
    [[noreturn]] void rechazar(const Linea &l, const QString &motivo) const
    {
        throw FalloPosteo{QStringLiteral("La línea %1 (%2) %3. No se grabó el stock del comprobante.")
                              .arg(QString::number(l.fila), vb::Trim(celda(l.fila, cArticulo)), motivo)};
    }
    QString nombreLotes(const Linea &l) const { return l.talle ? QStringLiteral("talles") : QStringLiteral("lotes"); }
    // A blank item between written ones names nothing: the units cannot go on it.
    void sinBlancos(const Linea &l, const QStringList &items, const QString &lista) const
    {
        if (const qsizetype k = listapipe::PrimerItemEnBlanco(items); k > 0)
            rechazar(l, QStringLiteral("tiene vacío el elemento %1 de su lista de %2, entre otros escritos: no "
                                       "nombra ninguno")
                            .arg(QString::number(k), lista));
    }

    Reparto repartir(const Linea &l) const
    {
        Reparto rep = repartirItems(l);
        if (rep.abandonada)
            return rep;
        for (qsizetype i = 0; i < rep.items.size(); ++i) {
            if (abandona(rep.items[i].cantidad)) {
                rep.items.resize(i);
                rep.abandonada = true;
                break;
            }
        }
        return rep;
    }

    Reparto repartirItems(const Linea &l) const
    {
        switch (l.lectura) {
        case Lectura::Perecedera:
            sinBlancos(l, l.lotes, nombreLotes(l));
            // The line's one lot, never the list itself: one lot named on every
            // unit (the lot window fills the units from the first) is one lot.
            if (const qsizetype lotes = lotesDistintos(l.lotes); lotes > 1)
                throw FalloPosteo{QStringLiteral("La línea %1 (%2) es de un artículo perecedero y tiene %3 lotes: "
                                                 "un artículo perecedero entra en un solo lote. No se grabó el stock "
                                                 "del comprobante.")
                                      .arg(QString::number(l.fila), vb::Trim(celda(l.fila, cArticulo)),
                                           QString::number(lotes))};
            return {{item(l, 1, l.cantidad)}, false};
        case Lectura::ConCantidades:
            if (l.lotes.isEmpty())
                return entera(l);
            return conCantidades(l) ? porCantidades(l) : porCuenta(l);
        case Lectura::Entrada:
            if (l.segunda.isEmpty())
                return l.lotes.isEmpty() ? entera(l) : porCuenta(l);
            return l.serie ? porSeries(l) : entradaConCantidades(l);
        }
        return {};
    }

    // How many lots the items name, as the posting stores them.
    static qsizetype lotesDistintos(const QStringList &items)
    {
        QSet<QString> claves;
        for (const QString &t : items)
            claves.insert(listapipe::ClaveDeItem(t));
        return claves.size();
    }

    static bool conCantidades(const Linea &l)
    {
        return std::any_of(l.segunda.cbegin(), l.segunda.cend(), [](const QString &q) { return !blanco(q); });
    }

    // A line of nothing that asks lots posts nothing: no lot takes 0 units (a
    // line of packages alone posts its packages where it asks no lot).
    static bool nadaEnLotes(const Linea &l)
    {
        return l.cantidad == 0 && l.lectura == Lectura::Entrada && l.conLote;
    }

    // A line without lists: one item, the whole line, on no lot (or the fixed one).
    Reparto entera(const Linea &l) const
    {
        if (nadaEnLotes(l))
            return {};
        return {{item(l, 1, l.cantidad)}, false};
    }

    // Lots (or sizes) without quantities.
    Reparto porCuenta(const Linea &l) const
    {
        if (nadaEnLotes(l))
            return {};
        sinBlancos(l, l.lotes, nombreLotes(l));
        const qsizetype n = l.lotes.size();
        Reparto rep;
        if (l.unaPorItem(n)) {
            for (int j = 1; j <= n; ++j)
                rep.items << item(l, j, l.unidad());
            return rep;
        }
        const QString primero = listapipe::ClaveDeItem(l.lote(1));
        const bool unoSolo = std::all_of(l.lotes.cbegin(), l.lotes.cend(),
                                         [&](const QString &t) { return listapipe::ClaveDeItem(t) == primero; });
        // A line of nothing (its packages alone) takes no units from any of them.
        if (!unoSolo && l.cantidad != 0)
            rechazar(l, QStringLiteral("tiene %1 %2 distintos para %3 unidades y ninguna cantidad por cada uno: no se "
                                       "sabe cuántas lleva cada uno")
                            .arg(QString::number(n), nombreLotes(l), vb::Variant(l.cantidad).toString()));
        rep.items << item(l, 1, l.cantidad);
        return rep;
    }

    // The units of a quantity item: a number of the line's sign, or the refusal.
    double cantidadDeItem(const Linea &l, int j) const
    {
        const QString q = l.segundo(j);
        const std::optional<double> v = listapipe::CantidadDeItem(q);
        if (!v)
            rechazar(l, QStringLiteral("tiene \"%1\" como cantidad del elemento %2 de su lista: no es un número")
                            .arg(vb::Trim(q), QString::number(j)));
        return *v * l.signoDeCantidades;
    }
    bool otroSigno(const Linea &l, double q) const { return l.cantidad < 0 ? q > 0 : q < 0; }
    [[noreturn]] void rechazarSigno(const Linea &l, int j, double q) const
    {
        rechazar(l, QStringLiteral("tiene %1 como cantidad del elemento %2 de su lista y la línea es de %3: un "
                                   "elemento no mueve stock al revés que su línea")
                        .arg(vb::Variant(q).toString(), QString::number(j), vb::Variant(l.cantidad).toString()));
    }
    // A production order that already has its 'spnl' movement abandons the
    // rest of a product line at an item below 0.
    bool abandona(double q) const { return q < 0 && esOP() && ps_.spnl; }

    // Column 24 names the items and column 25 holds the quantity of each.
    Reparto porCantidades(const Linea &l) const
    {
        Reparto rep;
        for (int j = 1; j <= l.n; ++j) {
            const double q = cantidadDeItem(l, j);
            if (abandona(q)) {
                rep.abandonada = true;
                break;
            }
            if (q == 0)
                continue;
            if (otroSigno(l, q))
                rechazarSigno(l, j, q);
            if (blanco(l.lote(j)))
                rechazar(l, QStringLiteral("tiene vacío el elemento %1 de su lista de %2 y su cantidad es %3: no "
                                           "nombra ninguno")
                                .arg(QString::number(j), nombreLotes(l), vb::Variant(q).toString()));
            rep.items << item(l, j, q);
        }
        return rep;
    }

    // An incoming line's serials: one unit each, the whole line when it is the only one.
    Reparto porSeries(const Linea &l) const
    {
        sinBlancos(l, l.segunda, QStringLiteral("series"));
        sinBlancos(l, l.lotes, nombreLotes(l));
        Reparto rep;
        for (int j = 1; j <= l.n; ++j)
            rep.items << item(l, j, l.n > 1 ? l.unidad() : l.cantidad);
        return rep;
    }

    // An incoming line without serials whose column 25 holds the quantities of
    // the items after the first; the first takes the line (one unit when the
    // items are as many as the units).
    Reparto entradaConCantidades(const Linea &l) const
    {
        sinBlancos(l, l.lotes, nombreLotes(l));
        Reparto rep;
        for (int j = 1; j <= l.n; ++j) {
            if (j == 1 && nadaEnLotes(l))
                continue;
            const double q = j == 1 ? (l.unaPorItem(l.n) ? l.unidad() : l.cantidad) : cantidadDeItem(l, j);
            if (abandona(q)) {
                rep.abandonada = true;
                break;
            }
            if (j > 1 && q == 0)
                continue;
            if (j > 1 && otroSigno(l, q))
                rechazarSigno(l, j, q);
            rep.items << item(l, j, q);
        }
        return rep;
    }

    // Item j of a line with its units: its lot and serial.
    Item item(const Linea &l, int j, double cantidad) const
    {
        Item it;
        it.cantidad = cantidad;
        const QString t = l.lote(j);
        QString lote = t, serie;
        partir(t, lote, serie);
        switch (l.lectura) {
        case Lectura::ConCantidades:
            // A lot chosen from stock goes as its lot and serial; a size has no serial.
            it.lote = guardado(lote);
            if (!l.talle)
                it.serie = guardado(serie);
            break;
        case Lectura::Perecedera:
            it.lote = guardado(lote);
            break;
        case Lectura::Entrada: {
            it.lote = guardado(lote);
            // Column 25 holds serials only where the article asks them: a line
            // without the flag stores none.
            const QString s = l.segundo(j);
            if (l.serie)
                it.serie = guardado(s);
            if (l.serie && !blanco(s)) {
                QString loteSerie = it.lote, serieSola = s;
                partir(s, loteSerie, serieSola);
                it.lote = guardado(loteSerie);
                it.serie = guardado(serieSola);
            }
            break;
        }
        }
        // The fixed (or automatic) lot is the lot of an incoming item that has
        // none; it never changes how many units the item is.
        if (ps_.signo == 1 && !l.talle && blanco(it.lote) && !blanco(a_.LoteFijo))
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
