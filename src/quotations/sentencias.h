#pragma once
// The statements and texts of the requests-for-quotation window, built alone:
// every text value enters as one literal (data::LiteralSQL), numbers unquoted.
#include "quotations/fuentes.h"

#include <QString>
#include <QStringList>

namespace quotations {

// A value the window reads by its key through the data layer (DatosTabla,
// ExisteEnTabla): the table, the columns read and the key column. The callers and the
// start check (SentenciasDelPrograma) take them from here.
struct LecturaPorClave {
    const char *tabla, *columnas, *clave;
    QString Tabla() const { return QString::fromLatin1(tabla); }
    QString Columnas() const { return QString::fromLatin1(columnas); }
    QString Clave() const { return QString::fromLatin1(clave); }
};
inline constexpr LecturaPorClave kRazonSocialProveedor{"VT_PROVEEDORES", "RAZON_SOCIAL", "CODIGO"};
inline constexpr LecturaPorClave kProveedorDelArticulo{"V_MA_ARTICULOS", "CUENTAPROVEEDOR", "IDARTICULO"};
inline constexpr LecturaPorClave kMarcaDelTipo{"V_TA_TIPOARTICULO", "DESCRIPCION", "IDTIPO"};
inline constexpr LecturaPorClave kCuentaDelProveedor{"MA_CUENTAS", "DESCRIPCION, TIPOVISTA", "CODIGO"};
inline constexpr LecturaPorClave kCentroDeCosto{"TA_CCOSTO", "DESCRIPCION", "CODIGO"};
inline constexpr LecturaPorClave kArticuloDePosiciones{"V_MA_ARTICULOS", "IdArticulo, IdRubro, IdTipo", "IdArticulo"};
// The statement of one such read, for the start check.
QString SentenciaLecturaPorClave(const LecturaPorClave &l);
// The condition that finds a provider's account: its code, of the providers' view.
QString CondicionCuentaProveedor(const QString &codigo);

// The table whose row the window keeps open for its fields, and the statement that reads it.
inline constexpr const char *kTablaActiva = "SolicitudCpra";
QString SentenciaRegistroActivo(const QString &tabla);

// The requisition fields the requester view selects.
extern const QString kCamposSolicitud;

// The open lines of requisitions grouped by article, description, unit and
// the article's barcode, type, presentation and brand; with a requisition
// number, that requisition's lines only.
QString SentenciaArticulos(const QString &nroSolicitud = {}, bool conSolicitud = false);

// The requisitions without a purchase order that have open lines, with their
// summed quantities; with an article (its stored code and the line
// description, an empty one standing for an empty or NULL one), only the
// requisitions that ask for it.
QString SentenciaSolicitudes();
QString SentenciaSolicitudesDeArticulo(const QString &idArticuloGuardado, const QString &descripcion);

// The pending and the annulled requests for quotation, by id.
QString SentenciaPendientes();
QString SentenciaAnuladas();
// The lines of one request, one row per article and description with the
// quantities summed.
QString SentenciaLineasCotizacion(const QString &id);

// The open lines a request's line can be made of, one row per line with its id
// ("Id"), group texts and quantity, by requisition and id: those of one
// requisition (the requester view's row), or those of one article, description
// and unit in every requisition (the article view's row; an empty description or
// unit stands for one that is empty or NULL), or those of one group (NULL texts as
// NULL).
QString SentenciaLineasAbiertasDeSolicitud(const QString &nroSolicitud);
QString SentenciaLineasAbiertasDeArticulo(const QString &idArticuloGuardado, const QString &descripcion,
                                          const QString &uniMed);
QString SentenciaLineasAbiertasDeGrupo(const FuenteLinea &f);

// What one save writes: the request's header, its lines and the requisition
// lines it takes.
struct LineaCotizacion {
    QString idArticulo;     // stored form (25 wide)
    QString descripcion;    // whole, as the list shows it
    QString cantidadSQL;    // the exact quantity as an SQL number (never a rounded display)
    Fuentes fuentes;        // the requisition lines it is made of
};
struct Cotizacion {
    QString id;
    QString cuenta;
    QString nombre;
    QString fechaSQL;       // a date literal
    QString ccosto;         // stored form (4 wide)
    QList<LineaCotizacion> lineas;
};
// The header and the lines, in order: the statements after BEGIN that come
// before the requisition lines are taken.
QStringList SentenciasGrabacion(const Cotizacion &c);
// A quantity read from the database as it enters a statement: the shortest
// decimal text that every engine reads back as the very same number
// (data::CantidadSQL; never rounded to the configured decimals, never in exponent
// form).
QString NumeroLeidoSQL(double valor);
// The test that a float column still holds `valor` as it was read through a way
// into the database that hands floats back with `cifras` significant digits (0:
// every digit, as the embedded engine and SQL Server do; 15: the SQLite ODBC
// driver). True for the very value stored when it was read, whatever digits the
// way in dropped; false for a value that differs from it in a digit handed back.
QString CondicionLeida(const QString &columna, double valor, int cifras);
// Takes the lines of one group for the request: exactly the lines read (their
// ids), each still open and with the quantity read (through a way in of `cifras`
// digits, CondicionLeida), so that as many rows change as the group read only
// when no other workstation took or changed any of them.
QString SentenciaTomaLineas(const QString &id, const FuenteLinea &f, int cifras = 0);
QString SentenciaBorraAuditoria(const QString &id);
// The annulment of the one stored header the guard read (its account, matched as
// NULL when the header holds none), and only while it is still pending.
QString SentenciaAnulacion(const QString &id, const QString &cuenta, bool cuentaNula = false);

// The guard of the statements that delete, rewrite or annul a stored request:
// they reach every header and line of its id, whatever their account, and so
// does the read. One row per header (Tabla 'C', its account and flags) and per
// line (Tabla 'L').
QString SentenciaGuardaCotizacion(const QString &id);
struct CabeceraGuardada {
    QString cuenta;
    bool anulada = false;
    bool finalizada = false;
    bool cuentaNula = false;   // the header holds no account (NULL)
};
struct GuardadasDeId {
    QList<CabeceraGuardada> cabeceras;
    long lineas = 0;
};
// What the statements are about to do with the rows stored under an id.
enum class UsoDeId {
    Nueva,      // a new request saved under the number just taken: deletes what is there
    Guardada,   // a loaded request saved again: deletes and writes its header and lines
    Anulacion,  // a loaded request annulled
};
// Why the rows stored under `id` keep the statements from running (nothing is
// then written), or an empty text. A new request goes on only over no row, a
// request saved again over none (it is written anew) or over its one header
// still pending, an annulment only over its one header still pending: never
// over another request's rows (another account's header, a number the book
// handed out again), nor over one another workstation annulled or finished.
QString RechazoPorGuardadas(const QString &id, const GuardadasDeId &g, UsoDeId uso);

// The text the purchase-voucher program receives as its additional parameter:
// "SCOT" id "|" provider, then per article "|" code "|" description "|"
// quantity, and a closing "|".
struct ArticuloParametro {
    QString codigo, descripcion, cantidad;
};
QString ParametroSCOT(const QString &id, const QString &cuenta, const QList<ArticuloParametro> &articulos);
// The first article whose code, description or quantity holds a "|", a ";"
// or a line break (which would shift the fields the other program reads);
// -1 when none.
int ArticuloConSeparador(const QString &cuenta, const QList<ArticuloParametro> &articulos, bool *enCuenta = nullptr);

// A comparison of a report's selection formula: "{field}='value'" ("{field} =
// 'value'" when spaced), a quote inside the value written twice.
QString FormulaIgual(const QString &campo, const QString &valor, bool espaciado = false);

// The requisition number the prompt builds: branch padded to 4 digits, number
// to 8, letter as typed; a part that is not a number passes unchanged.
QString NumeroSolicitud(const QString &sucursal, const QString &numero, const QString &letra);

// The length of a deposit's prefix in a position code: gLargoDeposito when
// above 0, else the trimmed deposit code's length.
int LargoPrefijoDeposito(const QString &deposito);

// The storage positions of a deposit for one condition.
QString SentenciaPosiciones(const QString &condicion, int largoDeposito, const QString &deposito);

} // namespace quotations
