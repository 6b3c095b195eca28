// Statements and recordsets on the object's connection: EjecutaConsultaSQL
// (with the repair of a lost connection), EjecutaConsultaRSQL, AbrirRecordset
// and CierraRecordset.
#include "data/db_dll.h"
#include "data/db_internal.h"
#include "platform/ado/tsql_lexer.h"
#include "platform/ui/ui_services.h"

#include <algorithm>

namespace data {

using namespace detail;

namespace {
// The longest result a LecturasRecordadas guard keeps.
constexpr long kFilasRecordables = 50;
} // namespace

namespace {

// The marker and synonym stage of the statement members: only a batch whose
// statements say CREATE and DROP, and neither DELETE nor the marker, passes the
// synonym stage; every other text only loses its markers. The words are the
// statements' own: the same words inside a value, a name or a comment decide nothing.
QString markerStage(DB_Dll &self, const QString &sql)
{
    // A text without the letters of both words is not read for them.
    if (!sql.contains(QLatin1String("CREATE"), Qt::CaseInsensitive) || !sql.contains(QLatin1String("DROP"), Qt::CaseInsensitive))
        return DB_Dll::removeAdminMarker(sql);
    bool create = false, drop = false, borra = false;
    for (const ado::tsql::Token &t : ado::tsql::lex(sql).tokens) {
        create = create || t.isWord("CREATE");
        drop = drop || t.isWord("DROP");
        borra = borra || t.isWord("DELETE");
    }
    if (create && drop && !borra && !DB_Dll::hasAdminMarker(sql))
        return self.SS_TSinonimos(sql);
    return DB_Dll::removeAdminMarker(sql);
}

// The list holds warnings only (SQL state class 01): the statement ran.
bool soloAvisos(const ado::Errors &errs)
{
    for (int i = 0; i < errs.Count(); ++i)
        if (!errs.Item(i).SQLState.startsWith(QLatin1String("01")))
            return false;
    return !errs.isEmpty();
}

} // namespace

qsizetype DB_Dll::dondeDiceOracle() const
{
    const QString cadena = gCnn ? gCnn->ConnectionString() : QString();
    if (!cadena.isSharedWith(cadenaVista_)) {
        cadenaVista_ = cadena;
        oracleEn_ = cadena.indexOf(QLatin1String("ORACLE"), 0, Qt::CaseInsensitive);
    }
    return oracleEn_;
}

bool DB_Dll::isOracleConnection() const { return dondeDiceOracle() >= 0; }

void DB_Dll::runStatement(QString &sql, long *RecordsAffected, ado::RecordsetPtr *LRCS)
{
    if (isOracleConnection()) {
        long count = RecordsAffected ? *RecordsAffected : 0;
        EjecutaScriptOracle(sql, count);
        if (RecordsAffected)
            *RecordsAffected = count;
        return;
    }
    ado::RecordsetPtr rs = cnn()->Execute(sql, RecordsAffected, -1);
    if (LRCS && *LRCS)
        *LRCS = rs;
}

bool DB_Dll::lostBeforeSending(const ado::Error &e) const
{
    if (dataSettings().lostBeforeSending)
        return dataSettings().lostBeforeSending(e);
    if (e.SQLState == QLatin1String("08003"))
        return true;   // the link was found closed before the statement was sent
    // The embedded engine checks its link before every statement, and a statement
    // that fails there commits nothing of itself.
    return gCnn && gCnn->backendName() == QLatin1String("SQLite");
}

void DB_Dll::EjecutaConsultaSQL(const QString &SentenciaSQL, long *RecordsAffected, ado::RecordsetPtr *LRCS)
{
    QString sql = SentenciaSQL;
    EjecutaConsultaSQL(sql, RecordsAffected, LRCS);
}

void DB_Dll::EjecutaConsultaSQL(QString &SentenciaSQL, long *RecordsAffected, ado::RecordsetPtr *LRCS)
{
    recordadas_.clear();   // what it writes may change what was read
    SentenciaSQL = markerStage(*this, SentenciaSQL);
    if (transaccionTerminada_ && !terminando_) {
        // The engine ended the write's transaction: nothing more of it is sent.
        ado::Errors &errs = gDB().cnn()->errors();
        errs.Clear();
        errs.Add(comoErrorDeConexion(finDeTransaccion_));
        contarFalla(finDeTransaccion_, false);
        return;
    }
    const bool trans = handlesTransaction(SentenciaSQL) || TransaccionAbierta();
    int n = 0;
    for (;;) {
        const std::optional<vb::VbError> failure = attempt([&] {
            runStatement(SentenciaSQL, RecordsAffected, LRCS);
            ado::Errors &errs = gDB().cnn()->errors();
            if ((errs.Count() == 1 || errs.Count() == 2) && !trans
                && errs.Item(0).NativeError == ado::nativeTruncation)
                errs.Clear();   // a truncation warning of a statement that ran
        });
        if (!failure)
            return;
        ado::Errors &errs = gDB().cnn()->errors();
        const vb::ErrObject primera = errs.isEmpty() ? failure->err() : ado::toErrObject(errs.Item(0));
        // Errors other than a lost connection stay in the list for the caller to
        // read. A truncation stopped the statement: nothing of it was written, and
        // the user is told so, as a failure, not a warning to clear.
        if (!errs.isEmpty() && !trans && errs.Item(0).NativeError == ado::nativeTruncation) {
            const QString texto = errs.Item(0).Description;
            const bool caja = !fallaSinCaja();
            if (caja)
                ui::MsgBox(texto, ui::vbOKOnly + ui::vbCritical, QStringLiteral("Aviso al operador!!!"));
            contarFalla(primera, caja);
            return;
        }
        if (errs.isEmpty() || trans || errs.Item(0).NativeError != ado::nativeLostConnection) {
            if (!soloAvisos(errs))
                contarFalla(primera, false);
            return;
        }
        const ado::Errors saved = errs;
        // A statement that writes runs again only when it cannot have reached the
        // server: it may have been carried out before the link broke.
        const bool mayRunAgain = isReadOnlyStatement(SentenciaSQL) || lostBeforeSending(saved.Item(0));
        if (reconnectAfterLoss(n) && mayRunAgain)
            continue;
        gDB().cnn()->errors() = saved;   // the caller learns that the statement did not run
        contarFalla(ado::toErrObject(saved.Item(0)), false);
        return;
    }
}

// The lost-connection loop of EjecutaConsultaSQL with the call's count n. True
// when the connection is back and the failed step may run again; false when it
// is back but the call has used up its runs. "No" on the box ends the program.
bool DB_Dll::reconnectAfterLoss(int &n)
{
    ReintentaConectar();
    if (gOpenFlag)
        return ++n < 3;
    for (;;) {
        if (ReintentaConectar())
            return true;
        if (++n >= 3)
            break;
    }
    for (;;) {
        if (lostConnectionBox() != ui::vbYes)
            ui::services().EndProcess(ui::exitStatusOnClose());
        if (ReintentaConectar())
            return true;
        ++n;
    }
}

int DB_Dll::lostConnectionBox()
{
    const QString texto = kCrLf + kCrLf + kCrLf + QStringLiteral("Se perdio la conexion con la base de datos ")
                          + gDB().gDBName + kCrLf + QStringLiteral(" Servidor ") + gDB().gServidor + kCrLf + kCrLf
                          + QStringLiteral("Elija SI para reintentar conectarse") + kCrLf
                          + QStringLiteral("Elija NO para cerrar la aplicacion") + kCrLf + kCrLf + kCrLf;
    return ui::MsgBox(texto, ui::vbYesNo + ui::vbCritical, QStringLiteral("AVISO AL OPERADOR"));
}

void DB_Dll::EjecutaConsultaRSQL(const QString &SentenciaSQL, long *RecordsAffected, ado::RecordsetPtr *LRCS)
{
    QString sql = SentenciaSQL;
    EjecutaConsultaRSQL(sql, RecordsAffected, LRCS);
}

void DB_Dll::EjecutaConsultaRSQL(QString &SentenciaSQL, long *RecordsAffected, ado::RecordsetPtr *LRCS)
{
    recordadas_.clear();   // what it writes may change what was read
    const std::optional<vb::VbError> failure = attempt([&] {
        SentenciaSQL = markerStage(*this, SentenciaSQL);
        exigirTransaccion();
        if (!isOracleConnection() && !AsegurarConexion()) {
            ui::MsgBox(QStringLiteral("No hay conexión con el servidor. Intentá de nuevo en unos segundos."),
                       ui::vbOKOnly + ui::vbExclamation);
            return;
        }
        runStatement(SentenciaSQL, RecordsAffected, LRCS);
        ado::Errors &errs = gDB().cnn()->errors();
        if ((errs.Count() == 1 || errs.Count() == 2) && !handlesTransaction(SentenciaSQL)
            && errs.Item(0).NativeError == ado::nativeTruncation)
            errs.Clear();
    });
    if (!failure)
        return;
    const long number = failure->number();
    if (number == -2147467259 || number == -2147217873 || number == -2147217865 || number == -2147217900
        || handlesTransaction(SentenciaSQL) || fallaSinCaja()) {
        contarFalla(failure->err(), false);
        return;
    }
    ui::MsgBox(failure->description(), ui::vbOKOnly + ui::vbCritical, QStringLiteral("Aviso al operador!!!"));
    contarFalla(failure->err(), true);
}

// ----------------------------------------------------------------------------- recordsets

void DB_Dll::AbrirRecordset(const QString &SentenciaSQL, ado::RecordsetPtr &LRCS,
                            const ado::ConnectionPtr &Conexionactiva, long CursorType, long LockType, long Options,
                            bool ConvOracle)
{
    QString sql = SentenciaSQL;
    AbrirRecordset(sql, LRCS, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

void DB_Dll::AbrirRecordset(QString &SentenciaSQL, ado::RecordsetPtr &LRCS, const ado::ConnectionPtr &Conexionactiva,
                            long CursorType, long LockType, long Options, bool ConvOracle)
{
    if (!LRCS)
        LRCS = ado::Recordset::create();
    // The call's state in one place, each step holding a reference to it alone (a step
    // then takes no block of the heap: a list opens a recordset for each of its rows).
    struct Apertura {
        DB_Dll &db;
        QString &sentencia;
        ado::RecordsetPtr &rs;
        const ado::ConnectionPtr &conexion;
        long cursor, bloqueo, opciones;
        bool convOracle;
        QString query;
    } a{*this, SentenciaSQL, LRCS, Conexionactiva, CursorType, LockType, Options, ConvOracle, {}};
    auto handler = [this](const vb::VbError &err) -> int {
        // Inside a transaction neither a box (its locks would wait on the answer)
        // nor a reconnection (the transaction went with the lost link, and what
        // follows would commit statement by statement): the failure is counted
        // for the transaction's owner, and the recordset stays closed. So too
        // after a failure of the write under way was shown, and for a read whose
        // failure its caller tolerates.
        if (fallaSinCaja()) {
            contarFalla(err.err(), false);
            return vb::AnswerAbort;
        }
        const long r = TrataErrorConexion(err.number(), retryAbrirRecordset_, QStringLiteral("AbrirRecordset"));
        if (r == 1)
            return vb::AnswerRetry;
        if (r == 2)
            ui::services().EndProcess(ui::exitStatusOnClose());
        if (r != 0) {
            contarFalla(err.err(), true);
            return vb::AnswerAbort;
        }
        return respuestaAFalla(err.err(), util_.ManejarError(err, 18, QStringLiteral("AbrirRecordset")));
    };
    vb::runSteps({[&a] { a.db.CierraRecordset(a.rs); },
                  [&a] { a.sentencia = a.db.SS_TSinonimos(a.sentencia); },
                  [&a] {
                      // A connection found closed inside a transaction is not opened again.
                      const bool abierta = a.db.TransaccionAbierta() ? a.db.cnn()->State() == ado::adStateOpen
                                                                     : a.db.AsegurarConexion();
                      if (!abierta)
                          throw vb::VbError(-2147221503, QStringLiteral("No hay conexión con la base de datos."),
                                            QStringLiteral("DB_Dll"));
                  },
                  [&a] {
                      const bool oracle = a.db.dondeDiceOracle() > 0;
                      a.query = oracle && a.convOracle ? a.db.ORACLE_Dicc(a.sentencia) : a.sentencia;
                  },
                  [&a] {
                      a.db.abrirRecordando(*a.rs, a.query, a.conexion ? a.conexion : a.db.cnn(), int(a.cursor),
                                           int(a.bloqueo), a.opciones);
                  },
                  [] { ui::DoEventsOnTime(); }},
                 handler);
}

void DB_Dll::abrirRecordando(ado::Recordset &LRCS, const QString &query, const ado::ConnectionPtr &conexion,
                             int CursorType, int LockType, long Options)
{
    if (conexion == cnn())
        exigirTransaccion();
    const bool lectura = CursorType == ado::adOpenForwardOnly && LockType == ado::adLockReadOnly;
    if (recordando_ == 0 || conexion != cnn()) {
        LRCS.Open(query, conexion, CursorType, LockType, Options);
        return;
    }
    if (!lectura) {
        recordadas_.clear();   // a recordset that may write
        LRCS.Open(query, conexion, CursorType, LockType, Options);
        return;
    }
    if (const ado::RecordsetPtr leida = recordadas_.value(query)) {
        LRCS.OpenCopyOf(*leida);
        return;
    }
    LRCS.Open(query, conexion, CursorType, LockType, Options);
    // A look-up gives a row or a few; a long result (a voucher's lines) is read
    // once and is not kept.
    if (LRCS.State() == ado::adStateOpen && LRCS.RecordCount() <= kFilasRecordables) {
        ado::RecordsetPtr copia = ado::Recordset::create();
        copia->OpenCopyOf(LRCS);
        recordadas_.insert(query, copia);
    }
}

void DB_Dll::RecordarLecturas(bool recordar)
{
    recordando_ = std::max(0, recordando_ + (recordar ? 1 : -1));
    if (recordando_ == 0)
        recordadas_.clear();
}

LecturasRecordadas::LecturasRecordadas() { gDB().RecordarLecturas(true); }

LecturasRecordadas::~LecturasRecordadas() { gDB().RecordarLecturas(false); }

LecturasAgrupadas::LecturasAgrupadas() : conexion_(gDB().cnn())
{
    if (conexion_ && conexion_->State() == ado::adStateOpen)
        conexion_->beginReadGroup();
}

// A connection opened again meanwhile keeps no group: the one begun is ended.
LecturasAgrupadas::~LecturasAgrupadas()
{
    if (conexion_ && conexion_->State() == ado::adStateOpen)
        conexion_->endReadGroup();
}

void DB_Dll::CierraRecordset(ado::RecordsetPtr &LrcsTemp)
{
    bool open = true;   // a failed state test goes on to the close
    auto handler = [&](const vb::VbError &err) -> int {
        if (err.number() == ado::adErrOperationNotAllowedInContext && LrcsTemp) {
            attempt([&] { LrcsTemp->CancelUpdate(); });
            attempt([&] {
                if (LrcsTemp->State() != ado::adStateClosed)
                    LrcsTemp->Close();
            });
            return vb::AnswerAbort;
        }
        const int a = TratamientoErrores(err, vb::Variant(), QStringLiteral("CierraRecordset"));
        return a == vb::AnswerRetry || a == vb::AnswerIgnore ? a : vb::AnswerAbort;
    };
    vb::runSteps({[&] {
                  if (!LrcsTemp)
                      vb::raise(vb::ErrObjectVariableNotSet);
                  open = LrcsTemp->State() != ado::adStateClosed;
              },
              [&] {
                  if (!open)
                      return;
                  if (!LrcsTemp)
                      vb::raise(vb::ErrObjectVariableNotSet);
                  LrcsTemp->Close();
              }},
             handler);
}

} // namespace data
