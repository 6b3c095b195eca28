/*
 * Implements the entry lookups declared in the header. Each builds its SQL as text, quotes values
 * with data::LiteralSQL and reads recordsets through the shared gDB connection.
 * ExisteAsientoComprobante lets failures propagate to the caller. The other two run each database
 * step inside a Rutina, whose abandonada() turns the user's choice to leave into "" or 0.
 */
#include "numbering/asientos.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/clsutil.h"
#include "numbering/numbering_internal.h"
#include "platform/runtime/format.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/text.h"

namespace numbering {

using namespace detail;

bool ExisteAsientoComprobante(const QString &TC, const QString &Sucursal, const QString &Numero,
                              const QString &Letra, QString &Asiento, const QString &Cuenta, bool SinBloqueo)
{
    // The OC test comes before any query, so that type never touches the database.
    if (vb::igualEnBase(TC, QStringLiteral("OC")))
        return false;
    // An empty Cuenta adds no condition, so lines of every account count.
    const QString porCuenta = Cuenta.isEmpty() ? QString() : QStringLiteral(" AND CUENTA = ") + data::LiteralSQL(Cuenta);
    const QString cabeza = SinBloqueo ? QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = ")
                                      : QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = ");
    const QString sql = cabeza + data::LiteralSQL(codigo4(TC)) + QStringLiteral(" AND SUCURSAL = ") + data::LiteralSQL(Sucursal)
                        + QStringLiteral(" AND NUMERO = ") + data::LiteralSQL(Numero) + QStringLiteral(" AND LETRA = ") + data::LiteralSQL(Letra)
                        + porCuenta;
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    db.AbrirRecordset(sql, rs, db.cnn());
    // The recordset is closed on both the empty and the found path before returning.
    if (rs->EOF()) {
        db.CierraRecordset(rs);
        return false;
    }
    // Only the current (first) row is read, so when several lines match, such as several accounts
    // of one voucher, the label comes from whichever row the query returns first.
    Asiento = vb::Format(texto(rs, QStringLiteral("Mes_Operativo")), QStringLiteral("00")) + QStringLiteral(" - ")
              + vb::Format(texto(rs, QStringLiteral("numero asiento")), QStringLiteral("000000"));
    db.CierraRecordset(rs);
    return true;
}

QString ObtieneTipoRegCont(const QString &TC)
{
    data::DB_Dll &db = data::gDB();
    Rutina r(QStringLiteral("ObtieneTipoRegCont$"));
    ado::RecordsetPtr rs = ado::Recordset::create();
    // The four-blank default survives when the voucher type has no mapping or its subdiary is
    // missing from MA_SUBDIARIOS.
    const QString sinTipo = QStringLiteral("    ");
    QString resultado = sinTipo;
    QString subdiario;
    bool mapeado = false;
    r([&] {
        db.AbrirRecordset(QStringLiteral("SELECT * FROM MA_SUBDIARIOSCOMPROBANTES  with(nolock)  WHERE TC = ")
                              + data::LiteralSQL(dorvzel2::ClsUtil().FormatoCodigo(vb::Trim(TC))),
                          rs, db.cnn());
    });
    r([&] {
        // The mapping read and its result are kept in mapeado so the second query runs only for a
        // mapped type.
        mapeado = !rs->EOF();
        if (mapeado)
            subdiario = texto(rs, QStringLiteral("Subdiario"));
    });
    if (mapeado) {
        r([&] {
            // The same recordset object is reopened for the subdiary check, and the single
            // CierraRecordset below closes it.
            db.AbrirRecordset(QStringLiteral("SELECT * FROM MA_SUBDIARIOS  with(nolock)  WHERE CODIGO = ") + data::LiteralSQL(subdiario),
                              rs, db.cnn());
        });
        r([&] {
            if (!rs->EOF())
                resultado = subdiario;
        });
    }
    db.CierraRecordset(rs);
    return r.abandonada() ? QString() : resultado;
}

long ValidaTCRegistraciones(const vb::Variant &MesOperativo, const vb::Variant &Periodo, const QString &TipoReg)
{
    // Null or empty variants reach numericReading as an empty string, not as their variant text.
    const auto comoNumero = [](const vb::Variant &v) {
        return data::numericReading(v.isNull() || v.isEmpty() ? QString() : v.toString());
    };
    const QString mes = comoNumero(MesOperativo);
    const QString periodo = comoNumero(Periodo);
    const QString tipo = vb::Trim(TipoReg);
    // With an empty type, both legacy markers match: Chr(255) followed by "RS", and the empty
    // string.
    const QString filtro = tipo.isEmpty()
                               ? QStringLiteral(" AND (TIPO_REG = ") + data::LiteralSQL(vb::Chr(255) + QStringLiteral("RS"))
                                     + QStringLiteral(" OR TIPO_REG = '') AND PERIODO = ") + periodo
                               : QStringLiteral(" AND TIPO_REG = ") + data::LiteralSQL(tipo) + QStringLiteral(" AND PERIODO = ") + periodo;
    // Inside a caller's transaction the reads hold their rows until it ends (SQL
    // Server): two postings at once never take the same number.
    const QString mayorAsientos = QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOS "
                                                 "WITH (UPDLOCK, HOLDLOCK) WHERE MES_OPERATIVO = ")
                                  + mes + filtro;
    // The cost-centre table shares the month, type and period filter and the same locking hints.
    const QString centros = QStringLiteral(" FROM @ADMIN_MV_ASIENTOSCCOSTO WITH (UPDLOCK, HOLDLOCK) WHERE MES_OPERATIVO = ") + mes
                            + filtro;

    data::DB_Dll &db = data::gDB();
    Rutina r(QStringLiteral("ValidaTCRegistraciones"));
    ado::RecordsetPtr rs = ado::Recordset::create();
    long siguiente = 0;
    bool usadoEnCentros = false;
    const auto mayor = [&] { return rs->fields().Item(QStringLiteral("Nro_Asiento")).Value(); };
    r([&] { db.AbrirRecordset(mayorAsientos, rs, db.cnn()); });
    // A missing row or NULL maximum starts the series at 1; otherwise, for example, a maximum of
    // 124 gives 125.
    r([&] { siguiente = rs->EOF() || mayor().isNull() ? 1 : long(mayor().toDouble()) + 1; });
    db.CierraRecordset(rs);
    // This checks whether the cost-centre lines already hold exactly that candidate number.
    r([&] {
        db.AbrirRecordset(QStringLiteral("SELECT [NUMERO ASIENTO] AS [NRO_ASIENTO]") + centros
                              + QStringLiteral(" AND [NUMERO ASIENTO] = ") + QString::number(siguiente),
                          rs, db.cnn());
    });
    r([&] { usadoEnCentros = !rs->EOF() && !mayor().isNull(); });
    if (usadoEnCentros) {
        r([&] { db.AbrirRecordset(QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO]") + centros, rs,
                                  db.cnn()); });
        // When they do, the cost-centre maximum replaces it; for example, 130 there gives 131. A
        // NULL maximum leaves the first candidate.
        r([&] {
            if (!rs->EOF() && !mayor().isNull())
                siguiente = long(mayor().toDouble()) + 1;
        });
    }
    db.CierraRecordset(rs);
    // An abandoned step yields 0, which no successful path returns, because the series starts at
    // 1.
    return r.abandonada() ? 0 : siguiente;
}

} // namespace numbering
