/*
 * Builds the id of a new stock voucher, branch + number + letter, from a number taken from the
 * books of type TC through TomarNroComprobante. The take is handed a callback, libreEnStock, that
 * moves each proposed number past an id already stored in V_MV_STOCK. The two statements test one
 * whole id and read the highest stored id of a branch and letter. Every database step runs inside
 * the Rutina, and once it is abandoned the caller gets an empty id.
 */
#include "numbering/stock.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/clsutil.h"
#include "numbering/avance.h"
#include "numbering/numbering_internal.h"
#include "platform/runtime/text.h"
#include "state/session_state.h"

namespace numbering {

using namespace detail;

QString detail::sentenciaIdStockUsado(const QString &TC, const QString &IdComprobante)
{
    // The id is compared whole, so a voucher with the same TC and a different branch or letter
    // does not count as used.
    return QStringLiteral("SELECT TC,IDCOMPROBANTE From V_MV_STOCK  with(nolock) WHERE TC = ") + data::LiteralSQL(TC)
           + QStringLiteral(" AND IDCOMPROBANTE = ") + data::LiteralSQL(IdComprobante);
}

QString detail::sentenciaMayorIdStock(const QString &TC, const QString &Sucursal, const QString &Letra)
{
    // The branch is read as characters 1 to 4 of the id and the letter as character 13, matching
    // an id laid out as branch (4), number (8) and letter (1).
    return QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO From V_MV_STOCK  with(nolock) WHERE TC = ")
           + data::LiteralSQL(TC) + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 1, 4)= ") + data::LiteralSQL(Sucursal)
           + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 13, 1)= ") + data::LiteralSQL(Letra);
}

namespace {

// Moves Numero past the stock vouchers stored with the same id: when the id is
// used, the highest stored number of the branch and letter + 1.
void libreEnStock(Rutina &r, const QString &TC, const QString &Sucursal, QString &Numero, const QString &Letra)
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    bool usado = false;
    // The id tested is the proposal joined exactly as AsignarNumeroComprobante returns it.
    r([&] { db.AbrirRecordset(sentenciaIdStockUsado(TC, Sucursal + Numero + Letra), rs); });
    // A freshly opened recordset is at BOF only when it has no rows, so any row means the id is
    // taken.
    r([&] { usado = !rs->BOF(); });
    if (usado) {
        r([&] { db.AbrirRecordset(sentenciaMayorIdStock(TC, Sucursal, Letra), rs); });
        r([&] {
            // With Ultimo "000100000041X", Mid(...,5,8) is "00000041" and Val gives 41, so Numero
            // becomes ochoDigitos(42). No row, or a Null maximum, restarts the series at
            // "00000001".
            if (rs->EOF() || esNulo(rs, QStringLiteral("Ultimo")))
                Numero = QStringLiteral("00000001");
            else
                Numero = ochoDigitos(
                    vb::Val(vb::Mid(texto(rs, QStringLiteral("Ultimo")), 5, 8)) + 1);
        });
    }
    // Reached on every path, including after a failed step.
    db.CierraRecordset(rs);
}

} // namespace

QString AsignarNumeroComprobante(const QString &TC, QString &Sucursal, QString &Letra)
{
    Rutina r(QStringLiteral("AsignarNumeroComprobante"));
    QString numero;
    bool modifica = false;
    const Toma t = TomarNroComprobante(TC, Sucursal, numero, Letra, modifica, true, session::session().gUNegocio,
                                       false, [&](QString &s, QString &n, QString &l) {
                                           // The callback receives the branch, number and letter
                                           // being proposed and may change the number in place.
                                           libreEnStock(r, TC, s, n, l);
                                       });
    // No free book (the user has been told) or a failure: no id, so that the
    // caller writes no movement.
    if (t == Toma::SinLibroLibre || t == Toma::NoTomada || r.abandonada())
        return {};
    // For example "0001" + "00000042" + "X"; Sucursal and Letra are the values the take left in
    // the caller's variables.
    return Sucursal + numero + Letra;
}

} // namespace numbering
