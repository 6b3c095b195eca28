/*
 * Splits a quantity of an article over the lots held in a deposit, and lists the inputs stored for
 * an article. Both functions reset the out list to one entry, fill the last entry from each row
 * and append a fresh default entry after it, so entries are filled in row order.
 * ArticuloTieneLotes reads lots in NROLOTE order and caps the total at the requested quantity,
 * adding an entry with no code for what the lots do not cover. gInsumosArticulo is one list shared
 * by the whole process.
 */
#include "numbering/stock.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/clsutil.h"
#include "numbering/numbering_internal.h"
#include "platform/runtime/text.h"

namespace numbering {

using namespace detail;

// Built on first call and kept for the rest of the process; every caller gets the same list.
ListaArticuloCantidad &gInsumosArticulo()
{
    static ListaArticuloCantidad lista;
    return lista;
}

QString detail::sentenciaLotes(const QString &IdArticulo, const QString &IdDeposito)
{
    // Only lots with a positive quantity and a non-blank lot number are read. The article is
    // formatted to width 25 and the deposit to width 4, as the stored codes are.
    const dorvzel2::ClsUtil u;
    return QStringLiteral("SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = ")
           + data::LiteralSQL(u.FormatoCodigo(IdArticulo, 25))
           + QStringLiteral(" AND CANTIDAD > 0  AND IDDEPOSITO = ")
           + literalCodigoGuardado(IdDeposito, 4)
           + QStringLiteral(" and not nrolote is null and nrolote <> '' ORDER BY NROLOTE");
}

QString detail::sentenciaInsumos(const QString &IdArticulo)
{
    return QStringLiteral("SELECT * FROM V_MA_INSUMOS  with(nolock)  WHERE IDARTICULO = ")
           + data::LiteralSQL(dorvzel2::ClsUtil().FormatoCodigo(vb::Trim(IdArticulo), 25));
}

bool ArticuloTieneLotes(const QString &IdArticulo, const QString &IdDeposito, ListaArticuloCantidad &Lotes,
                        double Cantidad)
{
    // The deposit "ELDELGRID", in any letter case, returns false before any query and leaves Lotes
    // as it was.
    if (vb::sameText(IdDeposito, QStringLiteral("ELDELGRID")))
        return false;
    Rutina r(QStringLiteral("ArticuloTieneLotes"));
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    bool resultado = false;
    double acumulado = 0;
    r([&] { db.AbrirRecordset(sentenciaLotes(IdArticulo, IdDeposito), rs); });
    // Lotes is replaced, so entries from an earlier call never remain.
    r([&] { Lotes = ListaArticuloCantidad(1); });
    r([&] { resultado = !rs->EOF(); });
    if (resultado) {
        r([&] {
            while (!rs->EOF()) {
                RegArticuloCantidad &e = Lotes.last();
                e.setCodigo(texto(rs, QStringLiteral("NroLote")));
                e.setIdUnidad(QString());
                double cant = numero(rs, QStringLiteral("Cantidad"));
                // With Cantidad 10 and lots of 4, 5 and 3, the first two are taken whole (running
                // total 9) and the third is cut to 1 before the loop breaks. The result is 4, 5
                // and 1, and no remainder entry is added.
                if (acumulado + cant > Cantidad) {
                    cant = Cantidad - acumulado;
                    acumulado += cant;
                    e.Cantidad = cant;
                    break;
                }
                acumulado += cant;
                e.Cantidad = cant;
                // When the rows run out before the cap, this appended default entry is the list's
                // last when the loop ends.
                Lotes.append(RegArticuloCantidad());
                rs->MoveNext();
            }
        });
    } else {
        // With no lot, the single entry carries the whole quantity with no code, and setting
        // acumulado to Cantidad means no remainder is added below.
        r([&] {
            RegArticuloCantidad &e = Lotes.first();
            e.setCodigo(QString());
            e.setIdUnidad(QString());
            e.Cantidad = Cantidad;
            acumulado = Cantidad;
        });
    }
    // What no lot covers.
    r([&] {
        // With Cantidad 10 and lots of 4 and 3, acumulado is 7, so an entry of 3 with no code is
        // appended.
        if (Cantidad > acumulado) {
            RegArticuloCantidad resto;
            resto.setCodigo(QString());
            resto.setIdUnidad(QString());
            resto.Cantidad = Cantidad - acumulado;
            Lotes.append(resto);
        }
    });
    db.CierraRecordset(rs);
    // True only when at least one lot row was read; the remainder entry does not change it.
    return resultado;
}

// With SoloVerifica the function only reports whether inputs exist, and Insumos is left as its
// single reset entry.
bool IdArticuloTieneInsumos(const QString &IdArticulo, ListaArticuloCantidad &Insumos, bool SoloVerifica)
{
    Rutina r(QStringLiteral("IdArticuloTieneInsumos"));
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    bool resultado = false;
    r([&] { db.AbrirRecordset(sentenciaInsumos(IdArticulo), rs); });
    r([&] { Insumos = ListaArticuloCantidad(1); });
    r([&] { resultado = !rs->EOF(); });
    if (resultado && !SoloVerifica) {
        r([&] {
            while (!rs->EOF()) {
                RegArticuloCantidad &e = Insumos.last();
                e.setCodigo(texto(rs, QStringLiteral("IdArticuloInsumo")));
                e.setIdUnidad(texto(rs, QStringLiteral("IdUnidadInsumo")));
                e.Cantidad = numero(rs, QStringLiteral("Cantidad"));
                // Each row leaves a fresh default entry after it, so the list always ends with
                // one.
                Insumos.append(RegArticuloCantidad());
                rs->MoveNext();
            }
        });
    }
    db.CierraRecordset(rs);
    return resultado;
}

} // namespace numbering
