// The storage position finder: a position of the deposit with room for the
// article, among the article's positions, then its rubro's, then its type's.
#include "quotations/frm_solicitud_admin.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "quotations/sentencias.h"
#include "state/session_state.h"
#include "voucher/cls_cmn_cptes.h"

namespace quotations {

// Finds a storage position of a deposit that has free room for an article, and how much of the
// asked quantity fits there. The candidate positions are those whose code starts with the deposit
// code, taken over a prefix length set by the session or by the code itself. The search tries the
// article first, then its rubro, then its type. Data-layer errors go to the shared handler, which
// may run the whole search again.
int LargoPrefijoDeposito(const QString &deposito)
{
    const int largo = session::session().gLargoDeposito;
    return largo > 0 ? largo : int(vb::Trim(deposito).size());
}

void FrmSolicitudAdmin::Lctr_DarUbicacion(const QString &IdArticulo, const QString &IdDeposito,
                                          const QString &IdUnidad, const QString &IdLote, float CantidadPedida,
                                          float &CantidadAsignada, QString &UbicacionAsignada)
{
    (void)IdUnidad;
    // Both outputs are cleared first, so every early return reports nothing assigned.
    CantidadAsignada = 0;
    UbicacionAsignada.clear();
    data::DB_Dll &db = data::gDB();
    const dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    // The stock helper is built on the first call and kept by the window for later calls.
    if (!CmnCptes)
        CmnCptes = std::make_unique<voucher::ClsCmnCptes>();
    // A deposit without a code has no prefix to find positions by.
    const int largo = LargoPrefijoDeposito(IdDeposito);
    if (largo <= 0)
        return;
    // Each pass runs the whole search; only a retry answer from the error handler starts another
    // pass.
    for (;;) {
        try {
            ado::RecordsetPtr art = ado::Recordset::create();
            // An article that is not in the article table leaves nothing assigned.
            if (!db.ExisteEnTabla(kArticuloDePosiciones.Tabla(), vb::Trim(IdArticulo), kArticuloDePosiciones.Clave(),
                                  art, 8, QString(), true))
                return;
            const auto valor = [&](const char *campo) {
                return vb::Trim(util.ValorSinNulo(art->fields().Item(QString::fromLatin1(campo)).Value()).toString());
            };
            const QStringList condiciones = {
                QStringLiteral("LTRIM(RTRIM(IdArticulo)) = ") + data::LiteralSQL(valor("IdArticulo")),
                QStringLiteral("LTRIM(RTRIM(IdRubro))= ") + data::LiteralSQL(valor("IdRubro")),
                QStringLiteral("LTRIM(RTRIM(IdTipo)) = ") + data::LiteralSQL(valor("idTipo")),
            };
            db.CierraRecordset(art);
            for (const QString &condicion : condiciones) {
                // A position found under an earlier condition stops the wider conditions from
                // being tried.
                if (CantidadAsignada > 0)
                    break;
                ado::RecordsetPtr rs = ado::Recordset::create();
                db.AbrirRecordset(SentenciaPosiciones(condicion, largo, IdDeposito), rs, db.cnn(), 0, 1, -1, true);
                for (; rs->State() == ado::adStateOpen && !rs->EOF(); rs->MoveNext()) {
                    const QString posicion = util.ValorSinNulo(rs->fields().Item(QStringLiteral("IdPosicion")).Value()).toString();
                    const double capacidad = rs->fields().Item(QStringLiteral("Capacidad")).Value().toDouble();
                    // The room left is the capacity minus the stock of this article and lot at the
                    // position. Capacity 100 with 70 stocked leaves 30, so a request of 50 gets 30
                    // and a request of 20 gets 20.
                    const double libre = capacidad - CmnCptes->ObtieneStock(IdArticulo, IdDeposito, IdLote, QString(),
                                                                             posicion, voucher::ClsCmnCptes::Ignorar());
                    // A full or overfilled position, with zero or negative room, is passed over;
                    // the first one with room ends the scan.
                    if (libre > 0) {
                        CantidadAsignada = float(libre) >= CantidadPedida ? CantidadPedida : float(libre);
                        UbicacionAsignada = posicion;
                        break;
                    }
                }
                db.CierraRecordset(rs);
            }
            return;
        } catch (const vb::EndSignal &) {
            // The end signal passes through untouched and never reaches the error handler.
            throw;
        } catch (const vb::VbError &e) {
            if (util.ManejarError(e, 18, QStringLiteral("Abrir Recordser")) != vb::AnswerRetry)
                return;
        }
    }
}

} // namespace quotations
