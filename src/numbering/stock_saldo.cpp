/*
 * Reads an article's stock balance. sentenciaSaldo builds the query and ControlStock runs it, with
 * the session's gUsaStkStockUdKg choosing between two tables. STK_STOCK_UDKG is read without any
 * unit filter, while STK_SALDOS_UNIDADES is filtered by the unit through EQUIVALENCIA.
 */
#include "numbering/stock.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/clsutil.h"
#include "numbering/numbering_internal.h"
#include "platform/runtime/text.h"
#include "state/session_state.h"

namespace numbering {

using namespace detail;

QString detail::sentenciaSaldo(const QString &IdDeposito, const QString &IdArticulo, const QString &IdUnidad,
                               bool udKg)
{
    const dorvzel2::ClsUtil u;
    // A blank deposit sums the balance over every deposit; a given one reads that deposit's row
    // alone.
    const bool todos = vb::Trim(IdDeposito).isEmpty();
    QString sql = udKg ? (todos ? QStringLiteral("SELECT SUM(CantidadUd) AS STOCK  FROM STK_STOCK_UDKG with(nolock)")
                                : QStringLiteral("SELECT CantidadUd AS STOCK FROM STK_STOCK_UDKG with(nolock)"))
                       : (todos ? QStringLiteral("SELECT SUM(STOCK) AS STOCK  FROM STK_SALDOS_UNIDADES with(nolock)")
                                : QStringLiteral("SELECT STOCK AS STOCK FROM STK_SALDOS_UNIDADES with(nolock)"));
    sql += QStringLiteral(" WHERE IDARTICULO = ") + data::LiteralSQL(u.FormatoCodigo(IdArticulo, 25));
    if (!udKg)
        sql += QStringLiteral(" AND EQUIVALENCIA = ") + data::LiteralSQL(u.FormatoCodigo(IdUnidad, 4));
    if (!todos)
        sql += QStringLiteral(" AND IDDEPOSITO = ") + literalCodigoGuardado(IdDeposito, 4);
    return sql;
}

void ControlStock(const QString &IdDeposito, const QString &IdArticulo, const QString &IdUnidad, double &Stock)
{
    // A blank article returns at once and leaves Stock as the caller had it.
    if (vb::Trim(IdArticulo).isEmpty())
        return;
    Rutina r(QStringLiteral("ControlStock"));
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    r([&] {
        db.AbrirRecordset(sentenciaSaldo(IdDeposito, IdArticulo, IdUnidad, session::session().gUsaStkStockUdKg), rs);
    });
    // No matching row gives 0. A failure while opening leaves Stock unchanged, since this step
    // then runs after the abandoned one.
    r([&] { Stock = rs->EOF() ? 0 : numero(rs, QStringLiteral("Stock")); });
    db.CierraRecordset(rs);
}

} // namespace numbering
