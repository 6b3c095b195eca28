/*
 * Proposes a voucher number. proponerNumero lets elegirTalonario pick the book and fill Sucursal,
 * Numero and Letra. With ControlaDuplicados, a Duplicados object then checks that proposal against
 * the stored rows of a table chosen by the type. It rewrites Numero through the caller's
 * references. All of its statements run under one Rutina named "Obtener_Nro_Comprobante": once the
 * user leaves after a failure, every later step is skipped and completa comes back false. The
 * object's single recordset is reused by every open and closed once at the end of controlar.
 */
#include "numbering/nro_comprobante.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/clsutil.h"
#include "numbering/asientos.h"
#include "numbering/numbering_internal.h"
#include "numbering/talonarios.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/text.h"

namespace numbering {

using namespace detail;

namespace {

// The number part of a greatest id, as a number.
double numeroDeId(const QString &id) { return dorvzel2::ClsUtil().ValorMoneda(vb::Mid(id, 5, 8)).toDouble(); }
// Both helpers read text through ClsUtil::ValorMoneda, so the number parts and stored values are
// compared as doubles.
double valorMoneda(const QString &t) { return dorvzel2::ClsUtil().ValorMoneda(t).toDouble(); }

// The checks of one proposal against the stored vouchers of its family.
class Duplicados {
public:
    // The fields are references to the caller's strings, so a changed numero_ reaches the caller
    // directly. The object must not outlive those strings.
    Duplicados(const QString &tc, QString &sucursal, QString &numero, QString &letra)
        : tc_(tc), sucursal_(sucursal), numero_(numero), letra_(letra), r_(QStringLiteral("Obtener_Nro_Comprobante"))
    {
    }

    bool controlar()
    {
        const QString tipo = vb::Trim(tc_);
        // Trips are checked in MV_VIAJES and the listed stock types in V_MV_STOCK. Every other
        // type goes through the accounting-entry path.
        if (vb::igualEnBase(tipo, QStringLiteral("VJ")))
            mayorId(QStringLiteral("MV_VIAJES"));
        else if (enLista(tipo, {"AJP", "AJN", "VS", "IR", "TR"}))
            mayorId(QStringLiteral("V_MV_STOCK"));
        else
            porAsiento(tipo);
        // This is reached after every branch, including their early returns, so the recordset is
        // always closed here.
        db_.CierraRecordset(rs_);
        return !r_.abandonada();
    }

private:
    QString porTipo() const { return QStringLiteral(" WHERE TC = ") + data::LiteralSQL(tc_); }
    // Plain concatenation: it matches IDCOMPROBANTE only when the parts already have their widths,
    // as in "0001" + "00000042" + "A".
    QString id() const { return sucursal_ + numero_ + letra_; }

    void abrir(const QString &sql)
    {
        r_([&] { db_.AbrirRecordset(sql, rs_, db_.cnn()); });
    }
    bool hayFila()
    {
        bool fila = false;
        // Runs under the routine. Once it has been left, fila stays false and the caller returns.
        r_([&] { fila = !rs_->EOF(); });
        return fila;
    }
    // ULTIMO of the current row; Null when there is no row.
    vb::Variant ultimo() const
    {
        return rs_->EOF() ? vb::Variant::null() : rs_->fields().Item(QStringLiteral("ULTIMO")).Value();
    }
    QString mayorIdDe(const QString &tabla) const
    {
        // The branch and letter are fixed and the number is eight zero-padded digits, so the
        // greatest id string also holds the greatest number.
        return QStringLiteral("SELECT MAX(idcomprobante) AS ULTIMO From ") + tabla + porTipo()
               + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,1,4)= ") + data::LiteralSQL(sucursal_)
               + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,13,1) = ") + data::LiteralSQL(letra_);
    }

    // The proposal is taken: the number after the greatest id of the branch and
    // letter, unless that id holds a smaller number.
    void mayorId(const QString &tabla)
    {
        abrir(QStringLiteral("SELECT * From ") + tabla + QStringLiteral("  with(nolock) ") + porTipo()
              + QStringLiteral(" AND IDCOMPROBANTE = ") + data::LiteralSQL(id()));
        // The search for a greater id runs only when the proposed id is already stored.
        if (!hayFila())
            return;
        abrir(mayorIdDe(tabla));
        r_([&] {
            const vb::Variant u = ultimo();
            // Example: the greatest id holds 120 and the proposal is "00000100". Since 120 >= 100,
            // Numero becomes "00000121"; a greatest number of 90 leaves the proposal unchanged.
            if (!u.isNull() && numeroDeId(u.toString()) >= valorMoneda(numero_))
                numero_ = ochoDigitos(numeroDeId(u.toString()) + 1);
        });
    }

    void porAsiento(const QString &tipo)
    {
        QString asiento;
        bool conAsiento = false;
        r_([&] { conAsiento = ExisteAsientoComprobante(tc_, sucursal_, numero_, letra_, asiento, {}, true); });
        // Leaving here matters: with conAsiento still false, the code would otherwise fall through
        // to the DELETE.
        if (r_.abandonada())
            return;
        if (conAsiento) {
            abrir(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From MV_ASIENTOS with(nolock)") + porTipo()
                  + QStringLiteral(" AND SUCURSAL= ") + data::LiteralSQL(sucursal_) + QStringLiteral(" AND LETRA = ") + data::LiteralSQL(letra_));
            bool hayMayor = false;
            r_([&] {
                const vb::Variant u = ultimo();
                hayMayor = !u.isNull();
                // With an entry, the proposal is replaced outright by MAX(NUMERO) of MV_ASIENTOS +
                // 1. For example, "00000057" gives "00000058"; with no rows the number is
                // "00000001".
                numero_ = hayMayor ? ochoDigitos(valorMoneda(u.toString()) + 1) : QStringLiteral("00000001");
            });
            // CBFP is also compared with V_MV_CPTE, using strict >. Example: the entries give 58
            // and the greatest stored CBFP number is 60, so Numero becomes "00000061".
            if (hayMayor && vb::igualEnBase(tipo, QStringLiteral("CBFP"))) {
                abrir(mayorIdDe(QStringLiteral("V_MV_CPTE")));
                r_([&] {
                    const vb::Variant u = ultimo();
                    if (!u.isNull() && numeroDeId(u.toString()) > valorMoneda(numero_))
                        numero_ = ochoDigitos(numeroDeId(u.toString()) + 1);
                });
            }
            return;
        }
        // These types skip both the purchase-order check and the DELETE below.
        if (enLista(tipo, {"OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK", "TKFC", "FP", "EEFC", "EEND",
                           "EENC", "SI", "TRP"}))
            return;
        if (vb::igualEnBase(tipo, QStringLiteral("OC"))) {
            abrir(QStringLiteral("SELECT * From C_MV_CPTE  with(nolock) ") + porTipo() + QStringLiteral(" AND IDCOMPROBANTE = ")
                  + data::LiteralSQL(id()));
            if (!hayFila())
                return;
            // The text condition NUMERO < '99999999' leaves the top number out of the maximum.
            abrir(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From C_MV_CPTE  with(nolock)") + porTipo()
                  + QStringLiteral(" AND SUCURSAL = ") + data::LiteralSQL(sucursal_) + QStringLiteral(" AND NUMERO < '99999999' AND LETRA = ")
                  + data::LiteralSQL(letra_) + QStringLiteral(" "));
            r_([&] {
                const vb::Variant u = ultimo();
                // vb::Val reads the leading number of MAX(NUMERO), so "00000041" + 1 gives
                // "00000042".
                numero_ = u.isNull() ? QStringLiteral("00000001") : ochoDigitos(vb::Val(u.toString()) + 1);
            });
            return;
        }
        // A control row left for the proposed number by an earlier save is removed. Its
        // failure is this routine's, asked here: "Reintentar" runs the DELETE again, and
        // the number stays the one proposed.
        r_([&] {
            // Reached only by the other types, and only when no accounting entry exists for the
            // proposal.
            escribirFilas(QStringLiteral("DELETE V_MV_CTROL_CPTE") + porTipo() + QStringLiteral(" AND SUCURSAL = ")
                          + data::LiteralSQL(sucursal_) + QStringLiteral(" AND NUMERO = ") + data::LiteralSQL(numero_)
                          + QStringLiteral(" AND LETRA = ") + data::LiteralSQL(letra_));
        });
    }

    const QString &tc_;
    QString &sucursal_;
    QString &numero_;
    QString &letra_;
    Rutina r_;
    data::DB_Dll &db_ = data::gDB();
    ado::RecordsetPtr rs_ = ado::Recordset::create();
};

} // namespace

Propuesta detail::proponerNumero(const QString &TC, QString &Sucursal, QString &Numero, QString &Letra,
                                 bool &Modificanumeracion, bool ControlaDuplicados, const QString &UNegocio,
                                 bool TCDirecto)
{
    Propuesta p;
    if (TC.isEmpty())
        return p;
    // Without TCDirecto, the book is looked up under the type that ObtieneTCNumeracion maps TC to.
    const QString libros = TCDirecto ? TC : ObtieneTCNumeracion(TC);
    // hasta starts at the highest eight-digit number and is passed by reference; it is not read
    // again here.
    QString hasta = QStringLiteral("99999999");
    p.eleccion = elegirTalonario(libros, Sucursal, Numero, Letra, Modificanumeracion, QString(), UNegocio, hasta);
    // An abandoned choice returns with completa false and no duplicate check.
    if (p.eleccion.resultado == Eleccion::Abandonada)
        return p;
    // Without ControlaDuplicados the expression short-circuits, so completa is true and no query
    // runs.
    p.completa = !ControlaDuplicados || Duplicados(TC, Sucursal, Numero, Letra).controlar();
    return p;
}

void Obtener_Nro_Comprobante(const QString &TC, QString &Sucursal, QString &Numero, QString &Letra,
                             bool &Modificanumeracion, bool ControlaDuplicados, const QString &, const QString &UNegocio,
                             bool TCDirecto)
{
    // The Propuesta is discarded.
    proponerNumero(TC, Sucursal, Numero, Letra, Modificanumeracion, ControlaDuplicados, UNegocio, TCDirecto);
}

} // namespace numbering
