// Lookups by value: one SELECT that answers one question about one table.
// A text value (type 8) enters the statement as a quoted literal (apostrophes
// doubled) and a number (3, 4, 5) as the number read from the text; a date
// (7) in the existence lookups and a value of any other type arrive as ready
// SQL literals from the caller and enter unchanged.
#include "data/db_dll.h"
#include "data/db_internal.h"
#include "data/literal_sql.h"
#include "platform/ado/tsql_text.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"

#include <QStringBuilder>

namespace data {

using namespace detail;

namespace {

// The type code of a variant compared by value (8 and "8" are the same); -1 when none.
int typeCode(const vb::Variant &v)
{
    if (v.isEmpty() || v.isNull() || !vb::IsNumeric(v))
        return -1;
    return int(v.toDouble());
}


// A date value as a quoted literal: one pair of delimiters the caller put around
// it (quotes or the # of the Access engine) is taken off first.
QString dateLiteral(const QString &value)
{
    QString v = vb::Trim(value);
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
                          || (v.startsWith(QLatin1Char('#')) && v.endsWith(QLatin1Char('#')))))
        v = v.mid(1, v.size() - 2);
    return LiteralSQL(v);
}

// Who writes the delimiters of a date: the existence lookups take a ready date
// literal from the caller (FechaSQL), DatosTabla puts its own around the value.
enum class DateForm { ReadyLiteral, Delimited };

// The comparison of `campo` with the sought value for the types other than text.
QString otherComparison(const QString &campo, const QString &valor, int tipo, DateForm fecha)
{
    if (tipo == 7)
        return campo + QStringLiteral(" = ")
               + (fecha == DateForm::Delimited ? dateLiteral(valor) : vb::Trim(valor)) + QStringLiteral(" ");
    if (tipo == 3 || tipo == 4 || tipo == 5)
        return campo + QStringLiteral(" = ") + numericReading(valor);
    return campo + QStringLiteral(" = ") + valor;
}

// The caller's condition joined to the statement as a condition; its own WHERE (behind a
// join) is the word at its own level, never one inside a value it compares or a sub-query.
QString joinCondition(const QString &sentencia, const QString &condicion)
{
    return ado::tsql::withCondition(sentencia, condicion);
}

// A number from a field value: numbers as they are, texts by their leading number.
double numberOf(const vb::Variant &v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    if (v.isNumericType() || v.type() == vb::VarType::Date)
        return v.toDouble();
    return vb::Val(v.toString());
}

QString conditionText(const vb::Variant &condicion)
{
    if (condicion.isEmpty() || condicion.isNull())
        return QString();
    return vb::Trim(condicion.toString());
}

} // namespace

// ----------------------------------------------------------------------------- existence

namespace {

// The general message of the lookups: Abort, Retry and Ignore with the error's description.
int generalMessage(const vb::VbError &err)
{
    return ui::MsgBox(err.description(), ui::vbAbortRetryIgnore + ui::vbCritical, QStringLiteral("Aviso al Operador"));
}

} // namespace

bool DB_Dll::existeEnTablaImpl(const QString &sql, const ado::RecordsetPtr &LRCS, bool SoloLectura, bool useShared,
                               bool oracleStage)
{
    QString statement = sql;
    bool result = false;
    int n = 0;
    auto conn = [&]() -> ado::ConnectionPtr & { return useShared ? gDB().cnn() : cnn(); };
    auto query = [&] { return oracleStage ? ORACLE_Dicc(statement) : statement; };
    busquedaFallida_ = false;
    bool contestada = false;
    auto handler = [&](const vb::VbError &err) -> int {
        // Inside a transaction: no box and no reconnection (see AbrirRecordset).
        if (fallaSinCaja()) {
            contarFalla(err.err(), false);
            return vb::AnswerAbort;
        }
        const ado::Errors &errs = gDB().cnn()->errors();
        if (!errs.isEmpty() && errs.Item(0).NativeError == ado::nativeLostConnection) {
            ReintentaConectar();
            if (!gOpenFlag)
                ReintentaConectar();
            while (!gOpenFlag) {
                if (lostConnectionBox() != ui::vbYes)
                    ui::services().EndProcess(ui::exitStatusOnClose());
                ReintentaConectar();
            }
            if (++n < 3)
                return vb::AnswerRetry;
        }
        return respuestaAFalla(err.err(), generalMessage(err));
    };
    std::vector<vb::Step> steps;
    if (oracleStage)
        steps.push_back([&] { statement = SS_TSinonimos(statement); });
    if (LRCS) {
        steps.push_back([&] {
            if (LRCS->State() != ado::adStateClosed)
                LRCS->Close();
        });
        steps.push_back([&] {
            const int cursor = SoloLectura ? ado::adOpenForwardOnly : LRCS->CursorType();
            const int lock = SoloLectura ? ado::adLockReadOnly : LRCS->LockType();
            abrirRecordando(*LRCS, query(), conn(), cursor, lock, -1);
        });
        steps.push_back([&] {
            if (LRCS->State() != ado::adStateClosed) {   // a failed opening, passed over, answers nothing
                result = !LRCS->BOF();
                contestada = true;
            }
        });
    } else {
        ado::RecordsetPtr rs = ado::Recordset::create();
        steps.push_back([&, rs] { abrirRecordando(*rs, query(), conn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1); });
        steps.push_back([&, rs] {
            if (rs->State() != ado::adStateClosed) {
                result = !rs->BOF();
                contestada = true;
            }
        });
        steps.push_back([rs] {
            if (rs->State() != ado::adStateClosed)
                rs->Close();
        });
    }
    vb::runSteps(steps, handler);
    busquedaFallida_ = !contestada;
    return result;
}

bool DB_Dll::ExisteEnTabla(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                           const ado::RecordsetPtr &LRCS, const vb::Variant &Tipodato, const QString &Condicion,
                           bool SoloLectura)
{
    QString sql;
    if (!Condicion.isEmpty()) {
        sql = joinCondition(QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock) "), Condicion);
    } else if (typeCode(Tipodato) == 8) {
        sql = QStringLiteral("SELECT TOP 1  * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo
              + QStringLiteral(")) =") + LiteralSQL(vb::Trim(ValorBuscado));
    } else {
        sql = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ")
              + otherComparison(Campo, ValorBuscado, typeCode(Tipodato), DateForm::ReadyLiteral);
    }
    return existeEnTablaImpl(sql, LRCS, SoloLectura, false, true);
}

bool DB_Dll::ExisteEnTablaST(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                             const ado::RecordsetPtr &LRCS, const vb::Variant &Tipodato, const QString &Condicion,
                             bool SoloLectura)
{
    QString sql;
    if (!Condicion.isEmpty()) {
        sql = joinCondition(QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)  "), Condicion);
    } else if (typeCode(Tipodato) == 8) {
        sql = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)   WHERE ") + Campo
              + QStringLiteral(" =") + LiteralSQL(ValorBuscado);
    } else {
        sql = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)   WHERE ")
              + otherComparison(Campo, ValorBuscado, typeCode(Tipodato), DateForm::ReadyLiteral);
    }
    return existeEnTablaImpl(sql, LRCS, SoloLectura, true, false);
}

// ----------------------------------------------------------------------------- one value

vb::Variant DB_Dll::DatosTabla(const QString &Tabla, const QString &ValorBuscado, const QString &CampoDevuelto,
                               const QString &Campo, const vb::Variant &Tipodato, const QString &Condicion,
                               bool UsaTrim, bool IgnoraError)
{
    const int tipo = Tipodato.isString() && Tipodato.rawString() == QLatin1String("'") ? 8 : typeCode(Tipodato);
    // Each text made in one piece: a list looks a value up for each of its rows.
    const QString p = QStringView(u"SELECT TOP 1 * FROM ") % Tabla % QStringView(u" with(nolock)  WHERE ");
    QString comparacion;
    if (tipo == 8 && UsaTrim)
        comparacion = QStringView(u"LTRIM(RTRIM(") % Campo % QStringView(u")) =") % LiteralSQL(vb::Trim(ValorBuscado))
                      % QLatin1Char(' ');
    else if (tipo == 8)
        comparacion = Campo % QStringView(u" =") % LiteralSQL(ValorBuscado) % QLatin1Char(' ');
    else
        comparacion = otherComparison(Campo, ValorBuscado, tipo, DateForm::Delimited);
    // The caller's condition narrows the comparison: an OR of its own never widens it.
    QString sql = vb::Trim(Condicion).isEmpty() ? p % comparacion % Condicion
                                                : ado::tsql::withConditionAfterWhere(p, comparacion, Condicion);

    // The call's state in one place, each step holding a reference to it alone (a step
    // then takes no block of the heap: a list looks a value up for each of its rows).
    struct Busqueda {
        DB_Dll &db;
        QString sql;
        const QString &campoDevuelto;
        bool ignoraError;
        ado::RecordsetPtr rs = ado::Recordset::create();
        vb::Variant result;
        bool done = false;
        int n = 0;
    } b{*this, std::move(sql), CampoDevuelto, IgnoraError};
    auto handler = [&b](const vb::VbError &err) -> int {
        DB_Dll &db = b.db;
        if (b.ignoraError) {
            b.result = QString();
            return vb::AnswerAbort;
        }
        // Inside a transaction: no box and no reconnection (see AbrirRecordset).
        if (db.fallaSinCaja()) {
            db.contarFalla(err.err(), false);
            b.result = QString();
            return vb::AnswerAbort;
        }
        const ado::Errors &errs = gDB().cnn()->errors();
        if (!errs.isEmpty() && errs.Item(0).NativeError == ado::nativeLostConnection) {
            db.ReintentaConectar();
            if (db.gOpenFlag) {
                if (++b.n < 3)
                    return vb::AnswerRetry;
            } else {
                for (;;) {
                    if (db.ReintentaConectar())
                        return vb::AnswerRetry;
                    if (++b.n >= 3 && db.lostConnectionBox() != ui::vbYes)
                        ui::services().EndProcess(ui::exitStatusOnClose());
                }
            }
        }
        return db.respuestaAFalla(err.err(), generalMessage(err));
    };
    vb::runSteps({[&b] { b.db.AbrirRecordset(b.sql, b.rs, b.db.cnn(), 0, 1, -1, true); },
                  [&b] {
                      if (!b.db.gOpenFlag)
                          b.done = true;
                      // A statement that failed was reported by the opening: nothing is read of it.
                      else if (b.rs->State() == ado::adStateClosed) {
                          b.result = QString();
                          b.done = true;
                      }
                  },
                  [&b] {
                      if (!b.done && b.rs->BOF()) {
                          b.result = QString();
                          b.done = true;
                      }
                  },
                  [&b] {
                      if (!b.done)
                          b.result = b.db.util_.ValorSinNulo(b.rs->fields().Item(b.campoDevuelto).Value()).toString();
                  },
                  [&b] {
                      if (b.rs->State() != ado::adStateClosed)
                          b.rs->Close();
                  }},
                 handler);
    return b.result;
}

// ----------------------------------------------------------------------------- largest and smallest

vb::Variant DB_Dll::BuscaMaximo(const QString &QueTabla, const QString &QueCampo, const vb::Variant &Tipo,
                                const vb::Variant &Condicion)
{
    QString condicion = conditionText(Condicion);
    const bool articles = QueTabla.compare(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0;
    // One restart at most: after leaving out the codes that begin with "0", the
    // value found is the answer even when it begins with "0" again.
    for (int restart = 0;; ++restart) {
        const QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla
                            + (condicion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicion);
        ado::RecordsetPtr rs = ado::Recordset::create();
        exigirTransaccion();
        rs->Open(sql, cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
        if (rs->BOF() && rs->EOF())
            return vb::Variant();
        rs->MoveFirst();
        const vb::Variant mayor = rs->fields().Item(QStringLiteral("MAYOR")).Value();
        rs->Close();
        const QString text = mayor.isNull() ? QString() : mayor.toString();
        if (articles && restart == 0 && vb::Trim(text).startsWith(QLatin1Char('0'))) {
            const QString rule = QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'");
            condicion = condicion.isEmpty() ? vb::Trim(rule) : ado::tsql::bothConditions(condicion, rule);
            continue;
        }
        if (typeCode(Tipo) == 7)
            return util_.ValorSinNulo(mayor);
        return numberOf(mayor);
    }
}

vb::Variant DB_Dll::BuscaMinimo(const QString &QueTabla, const QString &QueCampo, const vb::Variant &,
                                const vb::Variant &Condicion)
{
    const QString condicion = conditionText(Condicion);
    const QString sql = QStringLiteral("SELECT MIN(") + QueCampo + QStringLiteral(") AS MENOR FROM ") + QueTabla
                        + QStringLiteral("  with(nolock) ")
                        + (condicion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicion);
    ado::RecordsetPtr rs = ado::Recordset::create();
    exigirTransaccion();
    rs->Open(sql, cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
    vb::Variant result;
    if (!(rs->BOF() && rs->EOF())) {
        rs->MoveFirst();
        result = numberOf(rs->fields().Item(QStringLiteral("MENOR")).Value());
    }
    rs->Close();
    return result;
}

vb::Variant DB_Dll::BuscaUltimoCodigo(const QString &QueTabla, const QString &QueCampo, const vb::Variant &,
                                      const QString &Condicion)
{
    const QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla
                        + (vb::Trim(Condicion).isEmpty() ? QString() : QStringLiteral(" WHERE ") + Condicion);
    ado::RecordsetPtr rs = ado::Recordset::create();
    exigirTransaccion();
    rs->Open(sql, cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
    vb::Variant result = 0.0;
    if (!(rs->BOF() && rs->EOF()))
        result = numberOf(rs->fields().Item(QStringLiteral("MAYOR")).Value());
    rs->Close();
    return result;
}

} // namespace data
