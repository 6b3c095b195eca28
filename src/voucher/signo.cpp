// The voucher sign, the test of a production order's 'spnl' movement and the
// next automatic lot: the questions stock posting and the stock entry ask
// before they write anything.
#include "voucher/cls_cmn_cptes.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"
#include "voucher/voucher_internal.h"

namespace voucher {

namespace {

using detail::esTipo;

// Selects the row of the voucher type, with the type trimmed and formatted to width 4.
QString sentenciaSigno(const QString &TC)
{
    return QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO=")
           + data::LiteralSQL(dorvzel2::gUtil().FormatoCodigo(vb::Trim(TC), 4));
}

// The type and id go in as given, without the trimming and width-4 formatting that sentenciaSigno
// applies.
QString sentenciaSPNL(const QString &Tcp, const QString &IdCptep)
{
    return QStringLiteral("Select * from v_mv_stock where tc = 'spnl' and tc_origen = ") + data::LiteralSQL(Tcp)
           + QStringLiteral(" and idcomprobante_origen = ") + data::LiteralSQL(IdCptep);
}

// Held until the posting's transaction ends (SQL Server): two postings at once
// never take the same lot.
QString sentenciaLoteAutomatico()
{
    return QStringLiteral("SELECT MAX(NroLote) AS Maximo From v_mv_stock WITH (UPDLOCK, HOLDLOCK) WHERE (SUBSTRING(NroLote, 1, 1) "
                          "= ' ') ");
}

// The row of V_TA_CPTE that decides a sign.
struct TipoComprobante {
    QString es;
    // Kept as a variant so that a NULL column can be told apart from 0: only NULL lets
    // signoLibroIva fall through to the rules below it.
    vb::Variant signo;
    QString sistema;
    QString debeHaber;
};

// The order decides: ND first, then the fixed positive list, then the table's Signo, then the
// fixed negative list, then Sistema with DebeHaber. For example, "NCC" with a NULL Signo gives -1
// but with Signo 1 gives 1, because the column is read before that list.
std::int16_t signoLibroIva(const QString &TC, const TipoComprobante &t, bool debitoProveedor)
{
    if (esTipo(TC, {"ND"}))
        return debitoProveedor ? -1 : 1;
    if (esTipo(TC, {"FCC", "NDC", "LNDC", "FC", "TK", "TKFC", "FP", "FPC"}))
        return 1;
    if (!t.signo.isNull())
        return vb::CInt(t.signo);
    if (esTipo(TC, {"NCC", "LNCC", "NCP", "NCCP"}))
        return -1;
    if (vb::igualEnBase(t.sistema, QStringLiteral("Ventas")) && vb::igualEnBase(t.debeHaber, QStringLiteral("H")))
        return -1;
    if (vb::igualEnBase(t.sistema, QStringLiteral("Compras")) && vb::igualEnBase(t.debeHaber, QStringLiteral("D")))
        return -1;
    return 1;
}

// 0 for a type in no list: the caller counts it +1.
std::int16_t signoStock(const QString &TC, const TipoComprobante &t)
{
    // The ES column wins over both lists: "FC" whose row has ES "E" gives 1, although FC is in the
    // negative list.
    if (vb::igualEnBase(t.es, QStringLiteral("E")))
        return 1;
    if (vb::igualEnBase(t.es, QStringLiteral("S")))
        return -1;
    if (esTipo(TC, {"IR", "AJP", "FCC", "NDC", "LNDC", "FPC", "NC", "RMC"}))
        return 1;
    if (esTipo(TC, {"VS", "AJN", "FC", "ND", "FP", "NCC", "LNCC", "RM", "TR"}))
        return -1;
    return 0;
}

QString textoDe(const ado::RecordsetPtr &rs, const QString &campo)
{
    return dorvzel2::gUtil().ValorSinNulo(rs->fields().Item(campo).Value()).toString();
}

// The columns of a type's row that decide its signs.
TipoComprobante tipoDe(const ado::RecordsetPtr &rs)
{
    // ES, Sistema and DebeHaber go through ValorSinNulo before becoming text; Signo is kept raw.
    TipoComprobante tipo;
    tipo.es = textoDe(rs, QStringLiteral("ES"));
    tipo.signo = rs->fields().Item(QStringLiteral("Signo")).Value();
    tipo.sistema = textoDe(rs, QStringLiteral("Sistema"));
    tipo.debeHaber = textoDe(rs, QStringLiteral("DebeHaber"));
    return tipo;
}

// A type in the table that is in no list of the stock's way counts +1, as the
// posting takes it.
std::int16_t sentido(std::int16_t signo) { return signo == 0 ? std::int16_t(1) : signo; }

} // namespace

namespace detail {

// Shows no message when the type is missing, unlike ObtieneSignoComprobante. It returns 0, and 0
// then means only "not found", since sentido maps a found type's 0 to +1.
std::int16_t sentidoDeStock(const QString &TC)
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    data::LecturaValida(db, [&] { db.AbrirRecordset(sentenciaSigno(TC), rs); });
    std::int16_t resultado = 0;
    if (!rs->EOF())
        resultado = sentido(signoStock(TC, tipoDe(rs)));
    db.CierraRecordset(rs);
    return resultado;
}

} // namespace detail

// With LibroIVA, NC and ENC give -1 without reading the table. A missing type shows the message
// and returns 0, and a failed step returns the raw result. Otherwise sentido applies, so a Signo
// column of 0 also comes out as +1.
std::int16_t ClsCmnCptes::ObtieneSignoComprobante(const QString &TC, bool LibroIVA)
{
    if (LibroIVA && esTipo(TC, {"NC", "ENC"}))
        return -1;
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    std::int16_t resultado = 0;
    bool existe = false;
    TipoComprobante tipo;
    const int salida =
        vb::StepRunner(detail::manejador(QStringLiteral("ObtieneSignoComprobante%")))
            .step([&] { data::LecturaValida(db, [&] { db.AbrirRecordset(sentenciaSigno(TC), rs); }); })
            .step([&] {
                existe = !rs->EOF();
                if (!existe)
                    db.AvisoDeFalla(QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de "
                                                   "comprobantes"),
                                    ui::vbCritical, QStringLiteral("Aviso al operador!!!"));
            })
            .step([&] {
                if (existe)
                    tipo = tipoDe(rs);
            })
            .step([&] {
                if (existe)
                    resultado = LibroIVA ? signoLibroIva(TC, tipo, DebitoProveedor) : signoStock(TC, tipo);
            })
            .step([&] { db.CierraRecordset(rs); })
            .run();
    // A missing type gives 0 here, while a found type that is in no list goes on to sentido and
    // gives 1.
    if (salida != 0 || !existe)
        return resultado;
    return sentido(resultado);
}

bool ClsCmnCptes::TieneSPNL(const QString &Tcp, const QString &IdCptep)
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    data::LecturaValida(db, [&] { db.AbrirRecordset(sentenciaSPNL(Tcp, IdCptep), rs); });
    const bool tiene = !rs->EOF();
    db.CierraRecordset(rs);
    return tiene;
}

// Takes the highest NroLote whose first character is a space and adds one unit: fromScaled(10000)
// is 1 at four decimals, so a maximum of 41 gives "42". No row, or a NULL maximum, gives "1".
QString ClsCmnCptes::ObtieneLoteAutomatico()
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    data::LecturaValida(db, [&] { db.AbrirRecordset(sentenciaLoteAutomatico(), rs); });
    if (rs->EOF())
        return QStringLiteral("1");
    const vb::Variant maximo = rs->fields().Item(QStringLiteral("Maximo")).Value();
    db.CierraRecordset(rs);
    if (maximo.isNull())
        return QStringLiteral("1");
    const vb::Currency siguiente =
        dorvzel2::gUtil().ValorMoneda(maximo.toString()) + vb::Currency::fromScaled(10000);
    return vb::Trim(vb::Variant(siguiente).toString());
}

} // namespace voucher
