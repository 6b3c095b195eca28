/*
 * Builds and runs checks for whether a single row exists. SentenciaBuscarRegistro forms the
 * statement. BuscarRegistro queues its steps on a vb::StepRunner whose failure box lets the user
 * retry, skip or abort each step, and each later step first checks that the statement was built.
 * With a caller's recordset the row is left open there; otherwise a private recordset is opened,
 * tested and closed. BuscarDespacho reads a lot's dispatch row through the shared data layer
 * without that runner.
 */
#include "lookup/buscar_registro.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/clsutil.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/text.h"
#include "lookup/modlookup.h"
#include "platform/ado/tsql_text.h"
#include "platform/runtime/errcontract.h"
#include "platform/ui/ui_services.h"


namespace lookup {

namespace {

// tipo picks the form of the right side: 8 compares against a trimmed column, 7 uses a date
// literal, 3 to 5 a bare number, and anything else a quoted text.
QString comparacion(const QString &campo, const QString &valor, int tipo)
{
    switch (tipo) {
    case 8:
        return QStringLiteral("LTRIM(RTRIM(") + campo + QStringLiteral(")) =") + data::LiteralSQL(valor);
    case 7:
        return campo + QStringLiteral(" = ") + dorvzel2::ClsUtil().FechaSQL(valor) + QStringLiteral(" ");
    case 3:
    case 4:
    case 5:
        return campo + QStringLiteral(" = ") + data::numericReading(valor);
    default:
        return campo + QStringLiteral(" = ") + data::LiteralSQL(valor);
    }
}

int cuadroDeFalla(const vb::VbError &err)
{
    const int respuesta = ui::services().MsgBox(err.description(), ui::vbAbortRetryIgnore | ui::vbCritical,
                                                QStringLiteral("Aviso al Operador"));
    // Any answer other than Retry or Ignore counts as Abort.
    return respuesta == vb::AnswerRetry || respuesta == vb::AnswerIgnore ? respuesta : vb::AnswerAbort;
}

} // namespace

QString SentenciaBuscarRegistro(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                                int Tipodato, const QString &Condicion)
{
    if (Condicion.isEmpty())
        return QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral("  with(nolock)  WHERE ")
               + comparacion(Campo, ValorBuscado, Tipodato);
    // With a condition, Campo, ValorBuscado and Tipodato play no part.
    return ado::tsql::withCondition(QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)  "), Condicion);
}

bool BuscarRegistro(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                    ado::RecordsetPtr *LRCS, int Tipodato, const QString &Condicion, bool SoloLectura)
{
    data::DB_Dll &db = data::gDB();
    QString sentencia;
    bool encontrado = false;
    // A statement that could not be built (a date that is no date) runs nothing.
    const auto armada = [&] { return !sentencia.isEmpty(); };

    vb::StepRunner pasos(cuadroDeFalla);
    // Steps run only at pasos.run(), in the order queued; these two come first in both branches.
    pasos.step([&] { sentencia = SentenciaBuscarRegistro(Tabla, ValorBuscado, Campo, Tipodato, Condicion); })
        .step([&] {
            if (armada())
                sentencia = db.SS_TSinonimos(sentencia);
        });
    if (LRCS) {
        if (!*LRCS)
            *LRCS = ado::Recordset::create();
        ado::RecordsetPtr rs = *LRCS;
        pasos.step([rs] {
                 // An open recordset is closed first so that Open can reuse it.
                 if (rs->State() != ado::adStateClosed)
                     rs->Close();
             })
            .step([&, rs] {
                if (!armada())
                    return;
                // Without SoloLectura the recordset keeps the cursor and lock types it already
                // carries.
                const int cursor = SoloLectura ? ado::adOpenForwardOnly : rs->CursorType();
                const int bloqueo = SoloLectura ? ado::adLockReadOnly : rs->LockType();
                rs->Open(sentencia, db.cnn(), cursor, bloqueo, ado::adCmdUnspecified);
            })
            .step([&, rs] {
                // A closed recordset, left by a skipped or failed open, keeps the result false.
                if (rs->State() != ado::adStateClosed)
                    encontrado = !rs->BOF();
            });
        pasos.run();
        return encontrado;
    }
    ado::RecordsetPtr rs = ado::Recordset::create();
    pasos.step([&] {
             if (armada())
                 rs->Open(sentencia, db.cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdUnspecified);
         })
        .step([&] {
            if (rs->State() != ado::adStateClosed)
                encontrado = !rs->BOF();
        });
    pasos.run();
    // Closed whatever way the steps ended.
    if (rs->State() != ado::adStateClosed)
        vb::resumeNext([&] { rs->Close(); });
    return encontrado;
}

QString SentenciaDespacho(const QString &NroLote)
{
    // The blank inside the literal is harmless: the server disregards trailing blanks.
    return QStringLiteral("SELECT * FROM stk_despachos  with(nolock) WHERE ltrim(rtrim(NroLote)) = ")
           + data::LiteralSQL(vb::Trim(NroLote) + QLatin1Char(' '));
}

void BuscarDespacho(const QString &NroLote, QString &ControladoPor, QString &IdOrigen)
{
    const dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    ado::RecordsetPtr rs = ado::Recordset::create();
    data::gDB().AbrirRecordset(SentenciaDespacho(NroLote), rs, nullptr, ado::adOpenForwardOnly,
                               ado::adLockReadOnly, -1, true);
    const auto campo = [&](const char *nombre) {
        return vb::Trim(util.ValorSinNulo(rs->fields().Item(QLatin1String(nombre)).Value()).toString());
    };
    // Outputs change only when the query returned a row.
    if (!rs->BOF()) {
        const QString controlado = campo("ControladoPor");
        if (!controlado.isEmpty())
            ControladoPor = controlado;
        if (!campo("Descripcion").isEmpty())
            IdOrigen = campo("IdOrigen");
    }
    data::gDB().CierraRecordset(rs);
}

} // namespace lookup
