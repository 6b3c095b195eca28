/*
 * Shared helpers for the numbering code. Rutina runs each statement through vb::runSteps and turns
 * the data layer's error answers into go on or leave. TomaEnCurso is a process-wide counter that
 * Rutina consults to end a number take quietly. The rest read recordset fields, run writes that
 * raise on real errors, format numbers, and normalise all-digit codes to their stored form.
 */
#include "numbering/numbering_internal.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/clssistema.h"
#include "dorvzel2/clsutil.h"
#include "numbering/talonarios.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/format.h"
#include "platform/runtime/text.h"
#include "session/sentencias.h"

#include <algorithm>

namespace numbering::detail {

// desde_ snapshots the data layer's failure count, so FallaYaMostrada can tell failures that
// happened after this routine began.
Rutina::Rutina(QString nombre) : nombre_(std::move(nombre)), desde_(data::gDB().SentenciasFallidas()) {}

bool Rutina::operator()(const std::function<void()> &sentencia)
{
    if (abandonada_)
        return false;
    // A single-step list: a non-zero result means the step ended in abort, and the routine is then
    // marked as left.
    const int salida = vb::runSteps({sentencia}, [this](const vb::VbError &e) -> int {
        // In a number take, a recordset left closed by an open that failed: the
        // data layer has shown that failure and the user chose to stop there.
        if (TomaEnCurso::activa() && e.number() == ado::adErrObjectClosed)
            return vb::AnswerAbort;
        // Any routine: what fails after a statement the user was shown is its consequence.
        if (data::gDB().FallaYaMostrada(desde_))
            return vb::AnswerAbort;
        const int respuesta = data::gDB().TratamientoErrores(e, {}, nombre_);
        // Only retry and ignore pass through; any other answer from the handler becomes abort.
        return respuesta == vb::AnswerRetry || respuesta == vb::AnswerIgnore ? respuesta : vb::AnswerAbort;
    });
    if (salida != 0)
        abandonada_ = true;
    return !abandonada_;
}

// Being a count rather than a flag, nested takes keep activa() true until the last object is
// destroyed.
int TomaEnCurso::abiertas_ = 0;

QString codigo4(const QString &TC) { return dorvzel2::ClsUtil().FormatoCodigo(vb::Trim(TC), 4); }

bool enLista(const QString &valor, std::initializer_list<const char *> lista)
{
    // Each list text is turned from Latin-1 and compared as the database compares, so "fc "
    // matches "FC".
    for (const char *v : lista)
        if (vb::igualEnBase(valor, QString::fromLatin1(v)))
            return true;
    return false;
}

long escribirFilas(const QString &sql)
{
    data::DB_Dll &db = data::gDB();
    // The list is cleared first, so only this statement's errors are inspected. Warnings are
    // skipped and the first real error is thrown.
    db.cnn()->errors().Clear();
    long afectadas = 0;
    db.EjecutaConsultaSQL(sql, &afectadas);
    const ado::Errors &errs = db.cnn()->errors();
    for (int i = 0; i < errs.Count(); ++i) {
        if (!session::EsAviso(errs.Item(i)))
            throw vb::VbError(ado::toErrObject(errs.Item(i)));
    }
    // A negative count, meaning none was reported, is returned as 0.
    return afectadas < 0 ? 0 : afectadas;
}

QString texto(const ado::RecordsetPtr &rs, const QString &campo)
{
    return dorvzel2::ClsUtil().ValorSinNulo(rs->fields().Item(campo).Value()).toString();
}

double numero(const ado::RecordsetPtr &rs, const QString &campo)
{
    const vb::Variant v = rs->fields().Item(campo).Value();
    if (v.isNull() || v.isEmpty())
        return 0;
    if (v.isNumericType())
        return v.toDouble();
    // Text is read by its leading number, so "12abc" gives 12.
    return vb::Val(v.toString());
}

bool esNulo(const ado::RecordsetPtr &rs, const QString &campo) { return rs->fields().Item(campo).Value().isNull(); }

bool esProgramaStock()
{
    const QString programa = vb::Trim(numeracionSettings().programaComprobantesStock);
    // An empty setting never matches any program.
    return !programa.isEmpty() && vb::sameText(programa, vb::Trim(dorvzel2::ClsSistema().NombreArchivoPrograma()));
}

QString cuatroDigitos(double n) { return vb::Format(n, QStringLiteral("0000")); }
QString ochoDigitos(double n) { return vb::Format(n, QStringLiteral("00000000")); }

} // namespace numbering::detail

namespace numbering {

QString codigoGuardado(const QString &codigo, int ancho)
{
    QString t = vb::Trim(codigo);
    // Only a trimmed, non-empty code made only of digits is normalised. "1a" or blanks go to
    // FormatoCodigo as given, untrimmed.
    const bool esNumero = !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!esNumero)
        return dorvzel2::ClsUtil().FormatoCodigo(codigo, ancho);
    // Leading zeros are stripped, keeping one digit: "007" becomes "7" and "000" becomes "0".
    // FormatoCodigo then right-aligns the result, for example "   7" in width 4.
    while (t.size() > 1 && t.front() == QLatin1Char('0'))
        t.remove(0, 1);
    return dorvzel2::ClsUtil().FormatoCodigo(t, ancho);
}

QString literalCodigoGuardado(const QString &codigo, int ancho) { return data::LiteralSQL(codigoGuardado(codigo, ancho)); }

} // namespace numbering
