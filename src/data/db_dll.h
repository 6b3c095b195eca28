#pragma once
// DB_Dll: the data-access object of the program family. One instance, gDB(),
// holds the shared database connection for the whole run; gDBEstadisticas()
// holds the connection to the statistics database. Every statement of the
// program runs through gDB().gCnn, mostly through the members below.
//
// No member lets a failure escape to its caller: each one handles its own
// failures (error boxes, the error log VMERR.LOG, reconnection after a lost
// connection). The only way out besides a normal return is the end of the
// program (ui::services().EndProcess) when the user chooses to close it after
// a lost connection.
//
// Text comparisons inside the class ignore letter case.
#include "dorvzel2/clsdialogoarchivo.h"
#include "dorvzel2/clsutil.h"
#include "platform/ado/ado.h"
#include "platform/runtime/variant.h"
#include "platform/runtime/vberror.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace data {

// What the connection opening hands to the login and connection window, and
// what comes back. `plataforma` is the index of the platform list: 0 "SQL
// Server", 1 "ORACLE".
struct LoginWindowRequest {
    QString dbName;          // TxtDbName
    QString servidor;        // TxtServidor
    QString usuarioLogeado;  // TxtUserId (the program user)
    QString password;        // TxtUserPassword (the program password)
    int plataforma = 0;
};
struct LoginWindowAnswer {
    bool aceptar = false;    // "Conectar" pressed
    QString dbName;
    QString servidor;
    int plataforma = 0;
};
// Shows the login window modally and returns its answer. The session layer
// installs it at start-up; without it the window answers "Cancelar".
using LoginWindowHook = std::function<LoginWindowAnswer(const LoginWindowRequest &)>;

// Tunables of the data layer (tests shorten the waits).
struct DataSettings {
    int reconnectSleepMs = 500;       // wait between reconnection attempts
    int reconnectOpenTimeout = 5;     // seconds, opening time-out of a reconnection
    int reconnectCommandTimeout = 10; // seconds, command time-out after a reconnection
    int reconnectCycleAttempts = 10;  // attempts per cycle of the reconnection window
    int openTimeout = 3;              // seconds, opening time-out of OpenServerADODB
    int maxLocalPasswordPrompts = 3;  // password prompts of one OpenLocalADODB call
    // Program file names (without folder and extension) that read the base
    // deposit and family tables even for users without the administrator flag.
    QStringList depositExceptions;
    QStringList familyExceptions;
    // Whether a lost connection was met before the statement reached the
    // server (then a write may run again after reconnecting). Empty: the
    // built-in rule (the link was found closed before sending, or the
    // embedded engine, which checks its link before each statement and
    // commits nothing of a failed one).
    std::function<bool(const ado::Error &)> lostBeforeSending;
};
DataSettings &dataSettings();

class DB_Dll {
public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll &) = delete;
    DB_Dll &operator=(const DB_Dll &) = delete;

    // ---- public variables, in declaration order ----------------------------
    dorvzel2::ClsDialogoArchivo CmdDlg;   // file dialog of OpenLocalADODB
    bool gOpenFlag = false;               // the connection is taken to be open
    vb::Variant gIgnoraPassWord;          // true: OpenLocalADODB retries with gUserPassWord
    ado::ConnectionPtr gCnn;              // the connection (created with the object; recreated when reset to null)
    ado::RecordsetPtr glrcs;              // spare
    vb::Variant gCursorLocation;          // spare
    QString gProveedor;                   // provider name; empty means "SQLOLEDB"
    QString gDsn;                         // spare
    QString gServidor;                    // server; "#" anywhere marks Oracle; "sqlite" the embedded database
    QString gDBName;                      // database name (Oracle: data source; embedded: file path)
    QString gUsuario;                     // database login user
    bool gEsAdmin = false;                // the program user is an administrator
    QString gUserPassWord;                // database login password
    QString gConnString;                  // connection string of the last open
    QString gExtended;                    // extra text appended to built strings
    QString gLogErr;                      // path of the error log (empty: VMERR.LOG in the program folder)
    bool ParametrosSQL = false;           // spare
    std::int16_t gVMTimeOut = 0;          // spare

    // ---- members, in interface order ---------------------------------------
    vb::Variant BuscaMaximo(const QString &QueTabla, const QString &QueCampo,
                            const vb::Variant &Tipo = {}, const vb::Variant &Condicion = {});
    vb::Variant BuscaMinimo(const QString &QueTabla, const QString &QueCampo,
                            const vb::Variant &Tipo = {}, const vb::Variant &Condicion = {});

    void OpenServerADODB(bool PideParametrosSQL = false, long lCursor = 3, const QString &ConnString = {},
                         bool ValidaAdmin = true, bool MuestraError = true);
    void OpenLocalADODB(const QString &ConnString = {}, const QString &CadenaID = QStringLiteral("User Id"),
                        const QString &CadenaPWD = QStringLiteral("Password"));

    // LRCS: a recordset object of the caller's that receives the rows (null: none).
    bool ExisteEnTablaST(const QString &Tabla, const QString &ValorBuscado,
                         const QString &Campo = QStringLiteral("Codigo"), const ado::RecordsetPtr &LRCS = nullptr,
                         const vb::Variant &Tipodato = 8, const QString &Condicion = {}, bool SoloLectura = false);
    bool ExisteEnTabla(const QString &Tabla, const QString &ValorBuscado,
                       const QString &Campo = QStringLiteral("Codigo"), const ado::RecordsetPtr &LRCS = nullptr,
                       const vb::Variant &Tipodato = 8, const QString &Condicion = {}, bool SoloLectura = true);
    // Whether the last ExisteEnTabla or ExisteEnTablaST could not be answered (its
    // statement failed: a busy database whose wait was given up, a lost link): its
    // false then means "not known", never "not found".
    bool UltimaBusquedaFallida() const { return busquedaFallida_; }
    vb::Variant DatosTabla(const QString &Tabla, const QString &ValorBuscado, const QString &CampoDevuelto,
                           const QString &Campo = QStringLiteral("Codigo"), const vb::Variant &Tipodato = 8,
                           const QString &Condicion = {}, bool UsaTrim = true, bool IgnoraError = false);

    static bool adodate(const vb::Variant &Qtype);
    static QString ADOComilla(const vb::Variant &Qtype);
    static bool ADOText(const vb::Variant &Qtype);
    static bool ADONumeric(const vb::Variant &Qtype);
    static bool ADOCurrency(const vb::Variant &Qtype);
    static bool ADOBoolean(const vb::Variant &Qtype);

    void CierraRecordset(ado::RecordsetPtr &LrcsTemp);

    void QConsulta(const QString &TB, double Rsp, const QString &Cl1, const QString &Cl2,
                   const QString &CmpDisplay = QStringLiteral("Codigo"), const vb::Variant &SQLWHERE = {});
    void QGridConsulta(const QString &Sentencia, const QString &CampoDevuelto1, const QString &gCnnString,
                       const vb::Variant &CampoDevuelto2 = {}, const vb::Variant &CampoDevuelto3 = {});

    QString stSTF(QString &rsName, std::int16_t rnPart);
    static QString AddBrackets(const QString &rObjName);
    static QString StripConnect(const QString &rsTblName);
    static QString StripBrackets(const QString &rsObjName);
    static QString StripOwner(QString &rsTblName);
    static QString StripFileName(const QString &rsFileName);

    // SentenciaSQL is written back (markers removed, synonyms applied; on an
    // Oracle connection the unprocessed rest of the script). RecordsAffected
    // and LRCS are optional outputs: LRCS, when it points at a recordset
    // pointer holding an object, receives the statement's recordset.
    void EjecutaConsultaSQL(QString &SentenciaSQL, long *RecordsAffected = nullptr,
                            ado::RecordsetPtr *LRCS = nullptr);
    void EjecutaConsultaSQL(const QString &SentenciaSQL, long *RecordsAffected = nullptr,
                            ado::RecordsetPtr *LRCS = nullptr);
    void EjecutaConsultaRSQL(QString &SentenciaSQL, long *RecordsAffected = nullptr,
                             ado::RecordsetPtr *LRCS = nullptr);
    void EjecutaConsultaRSQL(const QString &SentenciaSQL, long *RecordsAffected = nullptr,
                             ado::RecordsetPtr *LRCS = nullptr);

    // LRCS must hold a recordset object (a null one is created). Conexionactiva:
    // the connection to open on (null: gCnn).
    void AbrirRecordset(QString &SentenciaSQL, ado::RecordsetPtr &LRCS,
                        const ado::ConnectionPtr &Conexionactiva = nullptr, long CursorType = 0,
                        long LockType = 1, long Options = -1, bool ConvOracle = true);
    void AbrirRecordset(const QString &SentenciaSQL, ado::RecordsetPtr &LRCS,
                        const ado::ConnectionPtr &Conexionactiva = nullptr, long CursorType = 0,
                        long LockType = 1, long Options = -1, bool ConvOracle = true);

    QString ORACLE_Dicc(const QString &Valor);

    vb::Variant BuscaUltimoCodigo(const QString &QueTabla, const QString &QueCampo,
                                  const vb::Variant &Tipo = 8, const QString &Condicion = {});

    QString pJETOLEDB40() const { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    QString pJETOLEDB35() const { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }
    QString pSQLOLEDB() const { return QStringLiteral("SQLOLEDB"); }

    vb::Variant SQLValue2(const vb::Variant &Valor, const QString &Tipo = QStringLiteral("'")) const;
    vb::Variant SQLValue(const vb::Variant &Valor, const QString &Tipo = QStringLiteral("'")) const;

    void AddField(const QString &Tabla, const QString &Campo, const QString &Tipo, bool PermiteNulos,
                  const vb::Variant &ValorDefault = {});
    bool ExisteTablaDB(const QString &Tabla);
    bool ExisteCampoDB(const QString &Tabla, const QString &Campo);
    bool VerCampoDB(const QString &Tabla, const QString &Campo, bool Agregar = true, const QString &Tipo = {},
                    bool PermiteNulos = false, const vb::Variant &ValorDefault = {});

    QString SS_TSinonimos(const QString &sql);

    vb::Variant ArchivoErrores() const;
    void setArchivoErrores(const vb::Variant &vNewValue);   // an object -> error 13

    // The error dialog of the error contract. Where no box may be shown (an open
    // transaction, a write that has failed already) the error is only logged and
    // counted, and the answer is "Anular"; inside a write "Omitir" is taken as
    // "Anular": the write does not go on without what failed.
    std::int16_t TratamientoErrores(const vb::ErrObject &CodErr, const vb::Variant &Botones = {},
                                    const vb::Variant &Rutina = {});
    std::int16_t TratamientoErrores(const vb::VbError &CodErr, const vb::Variant &Botones = {},
                                    const vb::Variant &Rutina = {});

    bool AsegurarConexion();
    bool ReintentaConectar();

    // A transaction of a LoteTransaccion or TransaccionConexion is open on the
    // connection. A statement that fails meanwhile is never run again after a
    // reconnection (it would run outside the transaction, which the lost link
    // ended) and a truncation is never cleared: both stay in the error list for
    // the transaction's owner. No box is shown while it is open (its locks would
    // wait on the answer): a failure is counted, and the owner rolls back, then asks.
    bool TransaccionAbierta() const { return transacciones_ > 0; }
    // What a transaction begun at the mark `desde` may not be committed over: the
    // first failure counted since that stands, else the failure at which the engine
    // ended it by itself (an I/O error, a full disk, a trigger's ROLLBACK, a deadlock);
    // none. Once the engine ended it the write fails whole, and nothing more is sent on
    // the connection (every statement would run on its own and stay) until the
    // transaction's owner ends it: each statement tried meanwhile fails with the failure
    // that ended it. A failure met inside a transaction asks the engine (only then)
    // whether the transaction still stands.
    std::optional<vb::ErrObject> fallaDeTransaccion(std::uint64_t desde) const;

    // ---- failed statements ---------------------------------------------------
    // A failure as counted: the error, and whether the user saw it (or a later
    // one of the same run) in a box when it happened.
    struct Falla {
        vb::ErrObject error;
        bool mostrada = false;
    };
    // Every statement of this object that failed for good is counted: one whose
    // error stays in the connection's list (EjecutaConsultaSQL), a recordset or a
    // look-up whose box was answered with anything but "Reintentar", any such
    // answer in TratamientoErrores, and every failure met where no box is shown
    // (an open transaction, a write whose failure was shown). A write notes the
    // count when it starts (EscrituraEnCurso, LoteTransaccion, TransaccionConexion)
    // and goes on only while no failure counted since stands: no value read from a
    // failed statement is ever written. A failure counts only while it stands:
    // one whose step its handler ran again and that then succeeded is withdrawn
    // (the procedures' retries, Reintentos), and one of a step whose failure its
    // caller passes over on purpose (FallaTolerada) is not counted at all.
    //
    // The count so far, withdrawn failures included: it only grows, so that a
    // mark taken before a retry still tells what was counted after it.
    std::uint64_t SentenciasFallidas() const { return fallidas_; }
    // Whether a failure counted after the mark `desde` still stands.
    bool FallaEnPieDesde(std::uint64_t desde) const;
    // The first failure counted after `desde` that still stands, `mostrada` when
    // the user has been shown any such since; an error Number of 0 when none.
    Falla FallaDesde(std::uint64_t desde) const;
    // A FallaTolerada lives: what fails now is passed over on purpose.
    bool FallasToleradas() const { return toleradas_ > 0; }
    // A routine that began at `desde` met a failed statement the user has been
    // shown, and it still stands: what fails after it (a recordset that statement
    // left closed) is its consequence, and the routine leaves without a second box.
    bool FallaYaMostrada(std::uint64_t desde) const { return mostradaDesde(desde); }
    // A write that cannot go on for a reason of its own (no free number, no
    // registration type): the message is shown now, or, where no box may be
    // shown, kept for the write's owner, who shows it once it has rolled back.
    // Counted as a failed statement either way (error 5, the text as description).
    void AvisoDeFalla(const QString &texto, int botones, const QString &titulo);
    // A notice that asks nothing: shown now, or, while a transaction is open, once
    // the last one has ended.
    void Aviso(const QString &texto, int botones, const QString &titulo);

    // ---- program-wide hooks -------------------------------------------------
    static void setLoginWindowHook(LoginWindowHook hook);
    static LoginWindowHook loginWindowHook();

    // The connection, created when gCnn holds none.
    ado::ConnectionPtr &cnn();

    // The administrator marker on the statement's tokens (pure, exposed for the
    // shared services): whether a name carries it, and the text with it removed from
    // every name ("@ADMIN_V_TA_DEPOSITO", "[@ADMIN_X]"), never from a literal or a comment.
    static bool hasAdminMarker(const QString &sql);
    static QString removeAdminMarker(const QString &sql);

    // Reads answered from memory (see LecturasRecordadas).
    void RecordarLecturas(bool recordar);
    bool RecordandoLecturas() const { return recordando_ > 0; }

private:
    friend class DbDllTestAccess;
    friend class LoteTransaccion;
    friend class TransaccionConexion;
    friend class EscrituraEnCurso;
    friend class FallaTolerada;
    friend class Reintentos;

    // Where a failure shows no box of its own: an open transaction, a tolerated
    // failure, a write whose failure the user has been shown already (what
    // follows is its consequence).
    bool fallaSinCaja() const;
    bool mostradaDesde(std::uint64_t desde) const;
    void contarFalla(const vb::ErrObject &e, bool mostrada);
    // After the failure `e` inside an open transaction: whether the engine ended the
    // transaction, asked once (a tolerated failure that ended it is the write's failure).
    bool transaccionTerminadaPor(const vb::ErrObject &e);
    // Raises the failure that ended the transaction when the engine ended it: nothing
    // more is sent until its owner ends it (the owner's ROLLBACK excepted).
    void exigirTransaccion() const;
    // After a ROLLBACK that failed: whether the engine still holds the transaction it
    // undid nothing of; the connection is then opened anew, whose closing ends it in the
    // engine (a transaction left open would take in the next write's BEGIN, and the
    // engine would undo both when the connection closes).
    bool reabrirSiTransaccionEnPie();
    // The failures counted after `desde` up to `hasta` no longer stand: their
    // step ran again and succeeded.
    void retirarFallas(std::uint64_t desde, std::uint64_t hasta);
    bool retirada(std::uint64_t numero) const;
    // The answer to a failure's box as the steps take it: "Reintentar" runs the
    // step again; any other answer is the statement's failure, and inside a
    // write "Omitir" leaves as "Anular" does (it would go on without the value).
    int respuestaAFalla(const vb::ErrObject &e, int respuesta);
    void abrirTransaccion();
    void cerrarTransaccion();
    // The procedures' retries withdraw from the shared connection's count.
    static void instalarReintentos();

    // Private members of the class (reconnection, Oracle script).
    long TrataErrorConexion(long numero, std::int16_t &reintentos, const QString &rutina);
    bool ReconectarConProgreso(std::int16_t intentos, const QString &rutina);
    QString FiltraSentenciaOracle(QString &sentencia);
    QString EjecutaScriptOracle(QString &script, long &recordsAffected);

    // Building step and asking step of OpenServerADODB.
    void buildConnectionString();
    bool askConnectionData();
    void openConnection(long lCursor);
    void checkAdministrator(bool MuestraError);
    int connectionErrorBox();
    int openFailure(const vb::VbError &err, int &retryMark, bool MuestraError);

    // Where the connection string of gCnn says "ORACLE", any letter case (-1: nowhere),
    // looked for again only when the connection holds another string: every statement
    // asks. The statement members take a connection that says it anywhere for Oracle,
    // AbrirRecordset one that says it after its first character.
    qsizetype dondeDiceOracle() const;
    bool isOracleConnection() const;
    void runStatement(QString &sql, long *RecordsAffected, ado::RecordsetPtr *LRCS);
    bool reconnectAfterLoss(int &n);
    bool lostBeforeSending(const ado::Error &e) const;
    int lostConnectionBox();
    bool existeEnTablaImpl(const QString &sql, const ado::RecordsetPtr &LRCS, bool SoloLectura,
                           bool useShared, bool oracleStage);
    // Opens LRCS on the query; while reads are remembered, a read-only forward
    // SELECT on this object's connection is answered from the rows the same text
    // gave before (see LecturasRecordadas).
    void abrirRecordando(ado::Recordset &LRCS, const QString &query, const ado::ConnectionPtr &conexion,
                         int CursorType, int LockType, long Options);

    dorvzel2::ClsUtil util_;
    std::int16_t retryAbrirRecordset_ = 0;
    std::int16_t retryAsegurarConexion_ = 0;
    bool questionOpen_ = false;
    bool busquedaFallida_ = false;
    int transacciones_ = 0;
    bool transaccionTerminada_ = false;
    vb::ErrObject finDeTransaccion_;   // the failure at which the engine ended it
    bool terminando_ = false;          // the owner's ROLLBACK is on its way
    std::uint64_t fallidas_ = 0;
    std::deque<std::pair<std::uint64_t, Falla>> fallas_;   // the last failures, by their count
    // The withdrawn failures, as ranges (after first, up to second] of the count:
    // in order, apart from each other.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> retiradas_;
    int escrituras_ = 0;
    std::uint64_t escrituraDesde_ = 0;   // the count when the outermost write began
    int toleradas_ = 0;
    struct AvisoPendiente {
        QString texto;
        int botones;
        QString titulo;
    };
    QList<AvisoPendiente> avisos_;
    mutable QString cadenaVista_;        // the connection string dondeDiceOracle() read last
    mutable qsizetype oracleEn_ = -1;
    int recordando_ = 0;
    QHash<QString, ado::RecordsetPtr> recordadas_;   // statement text -> its rows
};

// While one lives, a read-only forward SELECT that the shared connection of
// gDB() has run before (the same text), through AbrirRecordset or the existence
// checks (ExisteEnTabla, ExisteEnTablaST), is answered from the rows it gave
// then: a load that looks up the same article, type, price or equivalence for
// many lines reads each one once. Anything written through the data objects, or
// a recordset opened to write, forgets what was read; a statement run straight
// on the connection does not, so the guard's owner answers for those. Guards
// nest; the last one to end forgets.
class LecturasRecordadas {
public:
    LecturasRecordadas();
    ~LecturasRecordadas();
    LecturasRecordadas(const LecturasRecordadas &) = delete;
    LecturasRecordadas &operator=(const LecturasRecordadas &) = delete;
};

// While one lives, the reads of gDB()'s connection share one read transaction of
// the embedded engine, a frame at most each (ado::Connection::beginReadGroup):
// a list that looks up a row for each of its rows takes the file's shared lock
// once a frame, not once a look-up. The statements are the same; a write, a
// transaction, a failure and the user's turn (a yield, a box) end the shared
// read first. Over ODBC it does nothing.
class LecturasAgrupadas {
public:
    LecturasAgrupadas();
    ~LecturasAgrupadas();
    LecturasAgrupadas(const LecturasAgrupadas &) = delete;
    LecturasAgrupadas &operator=(const LecturasAgrupadas &) = delete;

private:
    ado::ConnectionPtr conexion_;
};

// The value a read gives, or, when a statement of `db` failed during it (shown
// by the data layer, or only counted where no box may be shown), that failure
// raised as vb::VbError: a failed statement never reads as 0, an empty text or
// "no row".
// A read that went on past its failed statement (a field of the recordset it
// left closed) raises that statement's failure too, not what followed from it.
template <class Lectura> auto LecturaValida(DB_Dll &db, Lectura &&lectura) -> decltype(lectura())
{
    const std::uint64_t antes = db.SentenciasFallidas();
    const auto comprobar = [&] {
        if (db.FallaEnPieDesde(antes))
            throw vb::VbError(db.FallaDesde(antes).error);
    };
    try {
        if constexpr (std::is_void_v<decltype(lectura())>) {
            lectura();
            comprobar();
        } else {
            auto valor = lectura();
            comprobar();
            return valor;
        }
    } catch (const vb::VbError &) {
        comprobar();
        throw;
    }
}

// The global instances, each created on first use.
DB_Dll &gDB();
DB_Dll &gDBEstadisticas();
DB_Dll &gUDBC();
DB_Dll &gDBAuxiliar();
// Releases the four instances (closing their connections) and forgets that the
// refusal of the logins file was shown; the next use creates fresh ones. The
// login window hook and the settings are kept.
void releaseGlobals();

// The embedded database: a server text "sqlite" (any case) names it; the
// database name is then the path of its file.
bool isEmbeddedServer(const QString &servidor);

// The numeric reading of a text as SQL text: the leading number (Val), written
// with "." as decimal point, no thousands separators, up to 15 significant digits.
QString numericReading(const QString &text);

} // namespace data
