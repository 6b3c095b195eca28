#pragma once
// A request for quotation saved, annulled and read back, apart from the window:
// the window gathers what the user chose (header fields, ticked article lines)
// and shows what these return. Everything runs on the shared connection.
#include "quotations/sentencias.h"

#include <QList>
#include <QString>

namespace voucher {
class ClsCmnCptes;
}

namespace quotations {

// A request's number: the book's branch, number and letter.
struct NumeroCotizacion {
    QString sucursal, numero, letra;
    QString id() const { return sucursal + numero + letra; }
};

// A group of requisition lines that changed since the request was made: the
// save took `tomadas` of the lines it read (`fuente.lineas`; another workstation
// took or changed the others), or found `nuevas` open lines that came to it.
struct GrupoCambiado {
    FuenteLinea fuente;
    long tomadas = 0;
    long nuevas = 0;
};

struct ResultadoGrabacion {
    bool grabada = false;
    QString id;                      // the id the request was saved under
    QList<GrupoCambiado> cambiados;  // why a save was refused: nothing was written
    QString rechazo;                 // or this: the rows stored under the id (RechazoPorGuardadas)
};

// The open requisition lines a ticked row is made of, read now: those of one
// requisition (the requester view), or those of one article, description and
// unit (the article view; an empty unit stands for an empty or NULL one).
Fuentes LineasAbiertasDeSolicitud(const QString &nroSolicitud);
Fuentes LineasAbiertasDeArticulo(const QString &idArticuloGuardado, const QString &descripcion, const QString &uniMed);

// Saves the request in one transaction of the shared connection: its header,
// its lines, the requisition lines it takes and its audit row (written by
// `cmnCptes`). A new request takes its number from the book inside that
// transaction (`numero` is the proposal the editor showed), so that no other
// workstation takes it and a save that fails gives it back; a stored request
// keeps `numero` and moves the book past it. A failure is rolled back before
// the error contract asks; "Reintentar" runs the whole save again.
// Each group of requisition lines a line is made of is taken whole, exactly the
// lines read with the quantities read, or the save is refused: when another
// workstation took or changed some of them meanwhile (or new ones came to the
// group), everything is rolled back (no number taken, no audit row) and
// `cambiados` names the groups. So too when the rows stored under the id are
// not the ones the save may replace (`rechazo` says why).
ResultadoGrabacion GrabarCotizacion(Cotizacion c, NumeroCotizacion numero, bool nueva, voucher::ClsCmnCptes &cmnCptes);

// The message that refuses a save whose requisition lines changed meanwhile.
QString MensajeLineasCambiadas(const QList<GrupoCambiado> &cambiados);

// Marks the stored request annulled; its lines and the requisition lines it
// took stay as they are. Only the one header of the id still pending is
// annulled (RechazoPorGuardadas): otherwise nothing is, and `rechazo` says why.
// A read that failed is told by the data layer and annuls nothing (`rechazo`
// empty). True when the request was annulled.
bool AnularCotizacion(const QString &id, QString &rechazo);

// A stored request as the pending and annulled lists show it.
struct CotizacionGuardada {
    QString fecha, id, cuenta, nombre, ccosto;
};
QList<CotizacionGuardada> CotizacionesPendientes();
QList<CotizacionGuardada> CotizacionesAnuladas();

// A stored request's lines, one per article and description with their
// quantities summed (formatted with the configured decimals, and exact as an SQL
// number for a save), and the article's presentation and brand while the
// article is in the master.
struct LineaGuardada {
    QString idArticulo, descripcion, cantidad, presentacion, marca;
    QString cantidadSQL;
};
QList<LineaGuardada> LeerCotizacion(const QString &id);

} // namespace quotations
