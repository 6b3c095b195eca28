// The stock queries of the voucher object: the balance of an article by unit
// and deposit, or by deposit, lot, serial and position from STK_SERIES_Y_LOTES.
#include "voucher/cls_cmn_cptes.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "numbering/codigo_guardado.h"
#include "numbering/stock.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "session/configuracion.h"
#include "voucher/voucher_internal.h"

namespace voucher {

namespace {

// Routine name given to the step runners' error handler and to the error raised for a missing
// article.
const QString kRutina = QStringLiteral("ObtieneStock");

// Tells whether a parameter holds the ClsCmnCptes::Ignorar() marker, compared with vb::sameText,
// so the caller asked for no filter on it.
bool esIgnorar(const QString &valor) { return vb::sameText(valor, ClsCmnCptes::Ignorar()); }

// A code as the tables store it, as one literal: trimmed, in the width of its
// column.
QString codigo(const QString &valor, int ancho)
{
    return data::LiteralSQL(dorvzel2::gUtil().FormatoCodigo(vb::Trim(valor), ancho));
}

// Base statement for every balance query; the other builders only append AND clauses to it. The
// article code is trimmed and formatted to width 25 before it becomes a literal.
QString sentenciaSaldo(const QString &IdArticulo)
{
    return QStringLiteral("SELECT SUM(CANTIDAD) AS SaldoStock FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = ")
           + codigo(IdArticulo, 25);
}

// The balance over the filters given (neither "Ignorar" nor blank); an article
// tracked by serial and not by lot counts the rows without lot, one tracked by
// lot and not by serial the rows without serial.
QString sentenciaSaldoFiltrado(const QString &IdArticulo, const QString &IdDeposito, const QString &NroLote,
                               const QString &NroSerie, const QString &IdPosicion, bool usaSerie, bool usaLote)
{
    // A filter applies only when it is non-blank after trimming and is not the Ignorar marker; for
    // example, an IdPosicion of "   " adds no clause.
    const auto dado = [](const QString &v) { return !vb::Trim(v).isEmpty() && !esIgnorar(v); };
    QString sql = sentenciaSaldo(IdArticulo);
    if (dado(IdDeposito))
        sql += QStringLiteral(" AND IdDeposito = ") + numbering::literalCodigoGuardado(IdDeposito, 4);
    if (dado(NroLote))
        sql += QStringLiteral(" AND NroLote = ") + codigo(NroLote, 25);
    if (dado(NroSerie))
        sql += QStringLiteral(" AND NroSerie = ") + codigo(NroSerie, 25);
    if (dado(IdPosicion))
        sql += QStringLiteral(" AND IdPosicion = ") + codigo(IdPosicion, 15);
    // When the article uses both serials and lots, or neither, no IS NULL clause is added.
    if (usaSerie && !usaLote)
        sql += QStringLiteral(" AND NroLote IS NULL");
    else if (usaLote && !usaSerie)
        sql += QStringLiteral(" AND NroSerie IS NULL");
    return sql;
}

// The balance of one lot in one deposit; a blank lot is the stock without lot.
QString sentenciaSaldoLote(const QString &IdArticulo, const QString &IdDeposito, const QString &NroLote)
{
    // The deposit is always filtered here, even when blank. A blank lot matches both an empty
    // string and NULL, since either can mean no lot.
    return sentenciaSaldo(IdArticulo) + QStringLiteral(" AND IdDeposito = ") + numbering::literalCodigoGuardado(IdDeposito, 4)
           + (vb::Trim(NroLote).isEmpty() ? QStringLiteral(" AND (NroLote = '' OR NroLote IS NULL)")
                                          : QStringLiteral(" AND NroLote = ") + codigo(NroLote, 25));
}

// A field's value, Null as 0.
double numero(const ado::RecordsetPtr &rs, const QString &campo)
{
    const vb::Variant v = rs->fields().Item(campo).Value();
    // A NULL balance reads 0. SUM over no matching rows gives NULL rather than no row.
    return v.isNull() ? 0 : vb::CDbl(v);
}

bool marca(const ado::RecordsetPtr &rs, const QString &campo)
{
    const vb::Variant v = rs->fields().Item(campo).Value();
    // A NULL flag reads false.
    return !v.isNull() && vb::CBool(v);
}

// Runs a SUM(...) AS SaldoStock statement; the balance is set only once read.
void leerSaldo(vb::StepRunner &pasos, data::DB_Dll &db, ado::RecordsetPtr &rs, const std::function<QString()> &sql,
               double &saldo)
{
    // The steps are only queued on the runner; nothing runs yet. The statement is a function,
    // called only when the first step runs, so it can see values set by earlier queued steps. With
    // no row read, the balance is 0.
    pasos.step([&db, &rs, sql] { db.AbrirRecordset(sql(), rs); })
        .step([&rs, &saldo] { saldo = rs->EOF() ? 0 : numero(rs, QStringLiteral("SaldoStock")); })
        .step([&db, &rs] { db.CierraRecordset(rs); });
}

} // namespace

double ClsCmnCptes::ObtieneStock(const QString &IdArticulo, const QString &IdDeposito, const QString &NroLote,
                                 const QString &NroSerie, const QString &IdPosicion, const QString &IdUnidad,
                                 QString *DepositoTomado, QString *UnidadTomada)
{
    data::DB_Dll &db = data::gDB();
    double saldo = 0;
    // When both lot and serial are Ignorar, the unit-and-deposit balance comes from
    // numbering::ControlStock. Otherwise the query sums STK_SERIES_Y_LOTES.
    if (esIgnorar(NroLote) && esIgnorar(NroSerie)) {
        QString deposito = IdDeposito;
        QString unidad = IdUnidad;
        vb::StepRunner(detail::manejador(kRutina))
            .step([&] {
                // An ignored deposit becomes the configured "DepositoDefault", formatted to width
                // 4.
                if (esIgnorar(deposito))
                    deposito = numbering::codigoGuardado(session::Cfg(QStringLiteral("DepositoDefault")), 4);
            })
            .step([&] {
                // An ignored unit becomes the article's own IdUnidad from v_ma_articulos, trimmed
                // and formatted to width 4.
                if (esIgnorar(unidad))
                    unidad = dorvzel2::gUtil().FormatoCodigo(
                        vb::Trim(vb::CStr(db.DatosTabla(QStringLiteral("v_ma_articulos"), vb::Trim(IdArticulo),
                                                        QStringLiteral("IdUnidad"), QStringLiteral("IdArticulo"), 8,
                                                        QString(), true, false))),
                        4);
            })
            .step([&] { numbering::ControlStock(deposito, IdArticulo, unidad, saldo); })
            .run();
        // The optional outputs report the deposit and unit actually used, after any defaults were
        // substituted.
        if (DepositoTomado)
            *DepositoTomado = deposito;
        if (UnidadTomada)
            *UnidadTomada = unidad;
        return saldo;
    }

    bool usaSerie = false;
    bool usaLote = false;
    ado::RecordsetPtr rs = ado::Recordset::create();
    vb::StepRunner pasos(detail::manejador(kRutina));
    pasos
        .step([&] {
            db.AbrirRecordset(QStringLiteral("SELECT USASERIE, USALOTE FROM "
                                             "V_MA_ARTICULOS WHERE IDARTICULO = ")
                                  + codigo(IdArticulo, 25),
                              rs);
        })
        .step([&] {
            // An unknown article raises error 3021, so no balance is computed for it.
            if (rs->EOF())
                throw vb::VbError(3021,
                                  QStringLiteral("El artículo ") + vb::Trim(IdArticulo)
                                      + QStringLiteral(" no existe en la tabla de artículos"),
                                  kRutina);
            usaSerie = marca(rs, QStringLiteral("USASERIE"));
            usaLote = marca(rs, QStringLiteral("USALOTE"));
        })
        .step([&] { db.CierraRecordset(rs); });
    // Queued after the flag steps, so the filtered statement is built once usaSerie and usaLote
    // hold the article's values.
    leerSaldo(
        pasos, db, rs,
        [&] {
            return sentenciaSaldoFiltrado(IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, usaSerie, usaLote);
        },
        saldo);
    // All queued steps execute here, in order: the flags read first, then the balance.
    pasos.run();
    return saldo;
}

double ClsCmnCptes::ObtieneStockLOTE(const QString &IdArticulo, const QString &IdDeposito, const QString &NroLote)
{
    data::DB_Dll &db = data::gDB();
    double saldo = 0;
    ado::RecordsetPtr rs = ado::Recordset::create();
    vb::StepRunner pasos(detail::manejador(kRutina));
    // There is no article-flag lookup here; only article, deposit and lot filter the sum.
    leerSaldo(
        pasos, db, rs, [&] { return sentenciaSaldoLote(IdArticulo, IdDeposito, NroLote); }, saldo);
    pasos.run();
    return saldo;
}

void ClsCmnCptes::ObtieneStockxEquiv(const QString &IdDeposito, const QString &IdArticulo, const QString &UdBase,
                                     const QString &udEquivBuscada, double &StockUdBase, double &StockEquiv)
{
    double base = 0;
    // StockUdBase is the balance in UdBase. StockEquiv is that balance converted to
    // udEquivBuscada, or 0 when no equivalent unit is requested.
    numbering::ControlStock(IdDeposito, IdArticulo, UdBase, base);
    StockUdBase = base;
    QString unidad = UdBase;
    StockEquiv
        = udEquivBuscada.isEmpty() ? 0 : numbering::ConvierteCantidadUnidad(IdArticulo, unidad, base, udEquivBuscada);
}

} // namespace voucher
