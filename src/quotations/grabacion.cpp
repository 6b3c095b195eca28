#include "quotations/grabacion.h"

#include "data/db_dll.h"
#include "data/transaccion.h"
#include "dorvzel2/dorvzel2.h"
#include "numbering/avance.h"
#include "numbering/nro_comprobante.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "quotations/articulos.h"
#include "quotations/lectura.h"
#include "session/ayudas.h"
#include "voucher/cls_cmn_cptes.h"

#include <algorithm>
#include <optional>

namespace quotations {

namespace {

// The first error the connection's list holds, raised: a statement run through
// the data layer leaves its failure there.
void fallaSiHayError(data::DB_Dll &db)
{
    ado::Errors &errores = db.cnn()->errors();
    if (errores.Count() == 0)
        return;
    const ado::Error e = errores.Item(0);
    errores.Clear();
    throw vb::VbError(e.Number, e.Description, e.Source);
}

// The open line the current row of a SentenciaLineasAbiertas* statement names,
// with its group's texts (NULL kept apart from an empty text).
std::pair<FuenteLinea, LineaLeida> lineaLeida(const ado::RecordsetPtr &rs)
{
    FuenteLinea f;
    f.nroSolicitud = Texto(rs, "NroSolicitud");
    f.idArticulo = Texto(rs, "IdArticulo");
    f.descripcionNula = rs->fields().Item(QStringLiteral("Descripcion")).Value().isNull();
    f.descripcion = Texto(rs, "Descripcion");
    f.uniMedNula = rs->fields().Item(QStringLiteral("UniMed")).Value().isNull();
    f.uniMed = Texto(rs, "UniMed");
    LineaLeida l;
    l.id = qint64(rs->fields().Item(QStringLiteral("Id")).Value().toDouble());
    const vb::Variant cantidad = rs->fields().Item(QStringLiteral("Cantidad")).Value();
    if (!cantidad.isNull())
        l.cantidad = vb::CDbl(cantidad);
    return {f, l};
}

Fuentes fuentes(const QString &sentencia)
{
    QList<std::pair<FuenteLinea, LineaLeida>> lineas;
    LeerFilas(sentencia, [&](const ado::RecordsetPtr &rs) { lineas << lineaLeida(rs); });
    return AgruparLineas(lineas);
}

// How many open lines of the group `f` names, as the program tells groups apart,
// are not the ones it read: lines that came to it since. Read inside the save's
// transaction; a failed read fails the save.
long lineasNuevas(data::DB_Dll &db, const FuenteLinea &f)
{
    ado::RecordsetPtr rs = db.cnn()->Execute(SentenciaLineasAbiertasDeGrupo(f));
    long nuevas = 0;
    for (; !rs->EOF(); rs->MoveNext()) {
        const auto [grupo, linea] = lineaLeida(rs);
        if (grupo.mismoGrupo(f) && !f.lineas.contains(linea))
            ++nuevas;
    }
    return nuevas;
}

// How many significant digits the connection hands a float back with: a third
// computed by the engine, read, against the same third cut to fewer digits. 0:
// every digit (the embedded engine, SQL Server); 15 through the SQLite ODBC
// driver, which hands every float back as its text of 15 digits. Read inside
// the save's transaction; a failed read fails the save.
int cifrasDeLectura(data::DB_Dll &db)
{
    const double tercio = 1.0 / 3.0;
    ado::RecordsetPtr rs = db.cnn()->Execute(QStringLiteral("SELECT CAST(1 AS FLOAT) / CAST(3 AS FLOAT) AS Tercio"));
    if (rs->EOF())
        return 0;
    const double leido = vb::CDbl(rs->fields().Item(QStringLiteral("Tercio")).Value());
    if (leido == tercio)
        return 0;
    for (int cifras = 1; cifras < 17; ++cifras)
        if (QString::number(tercio, 'g', cifras).toDouble() == leido)
            return cifras;
    return 0;
}

// The rows the guard's statement gives, one by one.
void sumarGuardada(GuardadasDeId &g, const ado::RecordsetPtr &rs)
{
    if (Texto(rs, "Tabla") != QLatin1String("C")) {
        ++g.lineas;
        return;
    }
    g.cabeceras << CabeceraGuardada{Texto(rs, "CUENTA"), rs->fields().Item(QStringLiteral("ANULADA")).Value().toBool(),
                                    rs->fields().Item(QStringLiteral("FINALIZADO")).Value().toBool(),
                                    rs->fields().Item(QStringLiteral("CUENTA")).Value().isNull()};
}

QList<CotizacionGuardada> cotizaciones(const QString &sentencia)
{
    QList<CotizacionGuardada> out;
    LeerFilas(sentencia, [&](const ado::RecordsetPtr &rs) {
        out << CotizacionGuardada{Texto(rs, "fecha"), Texto(rs, "IdComprobante"), Texto(rs, "Cuenta"),
                                  Texto(rs, "nombre"), Texto(rs, "CCOSTO")};
    });
    return out;
}

} // namespace

namespace {

// One try of a save: its result, or nothing with the failure to ask about once
// the transaction has rolled back (Number 0: nothing to ask, or shown already).
struct Intento {
    std::optional<ResultadoGrabacion> resultado;
    vb::ErrObject falla;
};

Intento intentarGrabacion(Cotizacion &c, NumeroCotizacion &numero, bool nueva, voucher::ClsCmnCptes &cmnCptes)
{
    data::DB_Dll &db = data::gDB();
    data::EscrituraEnCurso escritura(db);
    data::LoteTransaccion transaccion(db);
    // The save's first failed statement goes before what followed from it, and
    // is not asked again when the user saw it as it happened.
    const auto fallido = [&](const vb::ErrObject &propia) {
        transaccion.deshacer();
        if (!escritura.fallida())
            return Intento{std::nullopt, propia};
        const data::DB_Dll::Falla f = escritura.falla();
        return Intento{std::nullopt, f.mostrada ? vb::ErrObject() : f.error};
    };
    try {
        transaccion.enviar(QStringLiteral("BEGIN TRANSACTION"));
        fallaSiHayError(db);
        if (nueva) {
            bool modifica = false;
            numero.sucursal.clear();
            numero.letra.clear();
            // Inside the transaction the book's messages are kept for after the roll-back.
            if (numbering::TomarNroComprobante(QStringLiteral("SCOT"), numero.sucursal, numero.numero, numero.letra,
                                               modifica, true, QString(), false)
                != numbering::Toma::Tomada)
                return fallido({});
        }
        c.id = numero.id();
        // The statements below delete and write every row of the id: they run
        // only over the rows this save may replace, read inside its transaction.
        GuardadasDeId guardadas;
        for (ado::RecordsetPtr rs = db.cnn()->Execute(SentenciaGuardaCotizacion(c.id)); !rs->EOF(); rs->MoveNext())
            sumarGuardada(guardadas, rs);
        if (const QString rechazo = RechazoPorGuardadas(c.id, guardadas, nueva ? UsoDeId::Nueva : UsoDeId::Guardada);
            !rechazo.isEmpty()) {
            transaccion.deshacer();
            return {ResultadoGrabacion{false, QString(), {}, rechazo}, {}};
        }
        for (const QString &s : SentenciasGrabacion(c))
            db.cnn()->Execute(s);
        // Each group's lines are taken by their ids and the quantities read;
        // then, with every line of the request taken, what is still open in a
        // group came to it since.
        QList<GrupoCambiado> cambiados;
        std::optional<int> cifras;   // read once there is a line to take
        for (const LineaCotizacion &l : c.lineas) {
            for (const FuenteLinea &f : l.fuentes) {
                if (!cifras)
                    cifras = cifrasDeLectura(db);
                long tomadas = -1;
                db.cnn()->Execute(SentenciaTomaLineas(c.id, f, *cifras), &tomadas);
                if (tomadas != f.lineas.size())
                    cambiados << GrupoCambiado{f, std::max(0L, tomadas), 0};
            }
        }
        const qsizetype cambiadosAlTomar = cambiados.size();
        for (const LineaCotizacion &l : c.lineas) {
            for (const FuenteLinea &f : l.fuentes) {
                const auto yaCambiado = [&](const GrupoCambiado &g) { return g.fuente.mismoGrupo(f); };
                if (std::any_of(cambiados.begin(), cambiados.begin() + cambiadosAlTomar, yaCambiado))
                    continue;
                if (const long nuevas = lineasNuevas(db, f); nuevas > 0)
                    cambiados << GrupoCambiado{f, long(f.lineas.size()), nuevas};
            }
        }
        if (!cambiados.isEmpty()) {
            transaccion.deshacer();
            return {ResultadoGrabacion{false, QString(), cambiados, {}}, {}};
        }
        db.cnn()->Execute(SentenciaBorraAuditoria(c.id));
        cmnCptes.ActualizaBuchon(QStringLiteral("SCOT"), c.id, QStringLiteral("0"), true, false, false);
        // Refused when a statement inside failed (the audit's reads included).
        transaccion.confirmar();
        fallaSiHayError(db);
        return {ResultadoGrabacion{true, c.id, {}, {}}, {}};
    } catch (const vb::EndSignal &) {
        throw;
    } catch (const vb::VbError &e) {
        return fallido(e.err());
    }
}

} // namespace

ResultadoGrabacion GrabarCotizacion(Cotizacion c, NumeroCotizacion numero, bool nueva, voucher::ClsCmnCptes &cmnCptes)
{
    // A save that succeeds on "Reintentar" leaves nothing of the tries that
    // failed standing.
    data::Reintentos reintentos(data::gDB());
    for (;;) {
        // Nothing stays written and no transaction waits on the answer.
        const Intento intento = intentarGrabacion(c, numero, nueva, cmnCptes);
        if (intento.resultado) {
            // The try ran without a failure (a request whose lines changed meanwhile included).
            reintentos.logrado();
            if (!intento.resultado->grabada)
                return *intento.resultado;
            break;
        }
        if (intento.falla.Number == 0 || dorvzel2::gUtil().ManejarError(intento.falla) != vb::AnswerRetry)
            return {};
        reintentos.otraVez();
    }
    if (!nueva) {
        QString letra = numero.letra, sentencia;
        numbering::ActualizaNumeracionComprobante(QStringLiteral("SCOT"), QStringLiteral("COMPRAS"), numero.sucursal,
                                                  QString::number(qlonglong(vb::Val(numero.numero)) + 1), letra, false,
                                                  sentencia, false, false);
    }
    return {true, c.id, {}, {}};
}

Fuentes LineasAbiertasDeSolicitud(const QString &nroSolicitud)
{
    return fuentes(SentenciaLineasAbiertasDeSolicitud(nroSolicitud));
}

Fuentes LineasAbiertasDeArticulo(const QString &idArticuloGuardado, const QString &descripcion, const QString &uniMed)
{
    return fuentes(SentenciaLineasAbiertasDeArticulo(idArticuloGuardado, descripcion, uniMed));
}

QString MensajeLineasCambiadas(const QList<GrupoCambiado> &cambiados)
{
    QString m = QStringLiteral("No se guardó la solicitud de cotización: otra estación de trabajo tomó (o agregó) "
                               "líneas de las solicitudes de compra que incluía:");
    for (const GrupoCambiado &g : cambiados) {
        const FuenteLinea &f = g.fuente;
        const long leidas = long(f.lineas.size());
        m += QStringLiteral("\r\nSolicitud %1, artículo %2, %3: ").arg(f.nroSolicitud, vb::Trim(f.idArticulo), f.descripcion);
        m += g.tomadas < leidas ? QStringLiteral("otra estación tomó %1 de sus %2 líneas (o cambió su cantidad)")
                                      .arg(leidas - g.tomadas)
                                      .arg(leidas)
                                : QStringLiteral("tiene %1 líneas nuevas").arg(g.nuevas);
    }
    return m + QStringLiteral("\r\nLas listas se leyeron de nuevo: revise la solicitud y vuelva a guardarla.");
}

bool AnularCotizacion(const QString &id, QString &rechazo)
{
    data::DB_Dll &db = data::gDB();
    rechazo.clear();
    const std::uint64_t antes = db.SentenciasFallidas();
    GuardadasDeId guardadas;
    LeerFilas(SentenciaGuardaCotizacion(id), [&](const ado::RecordsetPtr &rs) { sumarGuardada(guardadas, rs); });
    // A read that failed has been told by the data layer: nothing is annulled.
    if (db.FallaEnPieDesde(antes))
        return false;
    rechazo = RechazoPorGuardadas(id, guardadas, UsoDeId::Anulacion);
    if (!rechazo.isEmpty())
        return false;
    long filas = 0;
    const CabeceraGuardada &cabecera = guardadas.cabeceras.first();
    db.cnn()->Execute(SentenciaAnulacion(id, cabecera.cuenta, cabecera.cuentaNula), &filas);
    // Another workstation annulled or finished it between the read and the statement.
    if (filas != 1) {
        rechazo = QStringLiteral("La solicitud de cotización ") + id
                  + QStringLiteral(" cambió en otra estación de trabajo: no se anuló.");
        return false;
    }
    return true;
}

QList<CotizacionGuardada> CotizacionesPendientes() { return cotizaciones(SentenciaPendientes()); }

QList<CotizacionGuardada> CotizacionesAnuladas() { return cotizaciones(SentenciaAnuladas()); }

QList<LineaGuardada> LeerCotizacion(const QString &id)
{
    QList<LineaGuardada> out;
    LeerFilas(SentenciaLineasCotizacion(id), [&](const ado::RecordsetPtr &rs) {
        const vb::Variant cantidad = rs->fields().Item(QStringLiteral("cantidad")).Value();
        LineaGuardada l{Texto(rs, "idarticulo"), Texto(rs, "descripcion"),
                        session::FmtMoneda(Texto(rs, "cantidad"), session::kDecimalesConfigurados, false), {}, {},
                        cantidad.isNull() ? QStringLiteral("NULL") : NumeroLeidoSQL(vb::CDbl(cantidad))};
        if (const auto datos = BuscarDatosArticulo(l.idArticulo)) {
            l.presentacion = datos->presentacion;
            l.marca = datos->marca;
        }
        out << l;
    });
    return out;
}

} // namespace quotations
