// The data-access object: state, global instances, value quoting and type
// tests, name helpers, and the data layer's error dialog with its log.
#include "data/db_dll.h"

#include "data/db_internal.h"
#include "data/literal_sql.h"
#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/settings.h"
#include "platform/ado/tsql_lexer.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"

#include <QFile>
#include <cmath>

namespace data {

// ----------------------------------------------------------------------------- helpers

namespace detail {

bool has(const QString &text, const QString &what) { return text.contains(what, Qt::CaseInsensitive); }

QString replaceCi(const QString &text, const QString &what, const QString &with)
{
    QString out = text;
    return out.replace(what, with, Qt::CaseInsensitive);
}

// Lexes the statement and accepts it only when the first non-trivia token is SELECT or WITH and no
// word token anywhere is one of the listed write or control words. Text that is empty or holds
// only trivia gives false, because first stays true. "SELECT * INTO t FROM s" is refused by INTO,
// and "WITH x AS (SELECT 1) DELETE FROM t" by DELETE.
bool isReadOnlyStatement(const QString &sql)
{
    static const char *const kWrites[] = {"INSERT", "UPDATE", "DELETE", "MERGE", "INTO", "EXEC", "EXECUTE",
                                          "CREATE", "DROP", "ALTER", "TRUNCATE", "GRANT", "REVOKE", "BEGIN",
                                          "COMMIT", "ROLLBACK", "DECLARE", "SET"};
    bool first = true;
    for (const ado::tsql::Token &t : ado::tsql::lex(sql).tokens) {
        if (t.isTrivia())
            continue;
        if (first && !t.isWord("SELECT") && !t.isWord("WITH"))
            return false;
        first = false;
        for (const char *w : kWrites)
            if (t.isWord(w))
                return false;
    }
    return !first;
}

bool handlesTransaction(const QString &sql)
{
    if (!sql.contains(QLatin1String("TRAN"), Qt::CaseInsensitive))
        return false;   // without the letters, no such word: not read
    // Only word tokens count, compared against the three spellings, so the letters inside a longer
    // word do not mark the statement.
    for (const ado::tsql::Token &t : ado::tsql::lex(sql).tokens)
        if (t.isWord("TRAN") || t.isWord("TRANS") || t.isWord("TRANSACTION"))
            return true;
    return false;
}

} // namespace detail

using namespace detail;

// ----------------------------------------------------------------------------- settings, globals

DataSettings &dataSettings()
{
    static DataSettings settings;
    return settings;
}

namespace {

LoginWindowHook &loginHook()
{
    static LoginWindowHook hook;
    return hook;
}

// The four shared data-access objects, each created on first use by instance() and destroyed by
// releaseGlobals.
struct Globals {
    std::unique_ptr<DB_Dll> db, estadisticas, udbc, auxiliar;
};
Globals &globals()
{
    static Globals g;
    return g;
}

// A reference returned here stays valid until releaseGlobals resets that slot; the next call after
// that builds a fresh object.
DB_Dll &instance(std::unique_ptr<DB_Dll> &slot)
{
    if (!slot)
        slot = std::make_unique<DB_Dll>();
    return *slot;
}

} // namespace

// Unlike gDB, this never creates the shared object: it is null before the first gDB call and after
// releaseGlobals.
DB_Dll *detail::compartidaSiExiste() { return globals().db.get(); }

DB_Dll &gDB() { return instance(globals().db); }
DB_Dll &gDBEstadisticas() { return instance(globals().estadisticas); }
DB_Dll &gUDBC() { return instance(globals().udbc); }
DB_Dll &gDBAuxiliar() { return instance(globals().auxiliar); }

// The login-file refusal flag is cleared too, so a later lookup may show its message again.
// Resetting a slot runs the destructor, which closes that object's connection when it is open.
void releaseGlobals()
{
    detail::forgetLoginsRefusal();
    Globals &g = globals();
    g.db.reset();
    g.estadisticas.reset();
    g.udbc.reset();
    g.auxiliar.reset();
}

// Only the word sqlite, in any letter case and with blanks around it, marks the embedded server.
bool isEmbeddedServer(const QString &servidor)
{
    return servidor.trimmed().compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0;
}

// The text is read as vb::Val reads it and written with 15 significant digits in upper case, so a
// large value reads like "1E+20". A zero reading gives "0".
QString numericReading(const QString &text)
{
    const double v = vb::Val(text);
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 15).toUpper();
}

// ----------------------------------------------------------------------------- object

DB_Dll::DB_Dll() : gCnn(ado::Connection::create())
{
    // A statement that waits for a database another connection holds locked
    // shows the wait after a second and lets the user give up.
    static const bool esperaInstalada = [] {
        // The function-local static installs the busy-wait hook once per process, at the first
        // object's construction; later objects reuse it.
        ado::setBusyWaitHook([](qint64 esperado) { return ui::services().BusyDatabaseWait(esperado); });
        return true;
    }();
    (void)esperaInstalada;
    // The retries are installed once per process in the same way.
    static const bool reintentosInstalados = [] {
        instalarReintentos();
        return true;
    }();
    (void)reintentosInstalados;
}

// Only an open connection is closed, and the close runs through attempt.
DB_Dll::~DB_Dll()
{
    if (gCnn && gCnn->State() == ado::adStateOpen)
        attempt([&] { gCnn->Close(); });
}

// Builds a new connection when the member has been emptied, so callers of cnn() do not receive an
// empty pointer.
ado::ConnectionPtr &DB_Dll::cnn()
{
    if (!gCnn)
        gCnn = ado::Connection::create();
    return gCnn;
}

void DB_Dll::setLoginWindowHook(LoginWindowHook hook) { loginHook() = std::move(hook); }
LoginWindowHook DB_Dll::loginWindowHook() { return loginHook(); }


// ----------------------------------------------------------------------------- quoting and type tests

namespace {

// A code matches only when it is numeric and equal, as a double, to one of the listed codes.
// Empty, Null and non-numeric variants give false.
bool codeIn(const vb::Variant &code, std::initializer_list<int> codes)
{
    if (code.isEmpty() || code.isNull() || !vb::IsNumeric(code))
        return false;
    const double v = code.toDouble();
    for (int c : codes)
        if (v == c)
            return true;
    return false;
}

} // namespace

// Tipo "@" formats money: Null reads as "0", the text goes through ValorMoneda and then
// ImporteSQL, and the result is never NULL. For any other Tipo, Null gives NULL. "'" quotes the
// text as one string literal, and any other Tipo inserts the text bare.
vb::Variant DB_Dll::SQLValue(const vb::Variant &Valor, const QString &Tipo) const
{
    if (Tipo == QLatin1String("@")) {
        const QString text = Valor.isNull() ? QStringLiteral("0") : Valor.toString();
        return ImporteSQL(util_.ValorMoneda(text));
    }
    if (Valor.isNull())
        return QStringLiteral("NULL");
    const QString text = Valor.toString();
    if (Tipo == QLatin1String("'"))
        return LiteralSQL(text);
    return text;
}

vb::Variant DB_Dll::SQLValue2(const vb::Variant &Valor, const QString &Tipo) const { return SQLValue(Valor, Tipo); }

bool DB_Dll::adodate(const vb::Variant &Qtype) { return codeIn(Qtype, {7, 64, 133, 134, 135, 137}); }
bool DB_Dll::ADOText(const vb::Variant &Qtype) { return codeIn(Qtype, {8, 129, 130, 200, 201, 202, 203}); }
bool DB_Dll::ADONumeric(const vb::Variant &Qtype)
{
    return codeIn(Qtype, {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131});
}
bool DB_Dll::ADOCurrency(const vb::Variant &Qtype) { return codeIn(Qtype, {6}); }
bool DB_Dll::ADOBoolean(const vb::Variant &Qtype) { return codeIn(Qtype, {11}); }
// Date and text codes take a single quote as their delimiter. Numeric, currency, boolean and
// unlisted codes take none.
QString DB_Dll::ADOComilla(const vb::Variant &Qtype)
{
    return adodate(Qtype) || ADOText(Qtype) ? QStringLiteral("'") : QString();
}

// ----------------------------------------------------------------------------- name helpers

QString DB_Dll::stSTF(QString &rsName, std::int16_t rnPart)
{
    // A name without a dot comes back whole.
    const qsizetype dot = rsName.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return rsName;
    // With two or more dots, the part before the first dot is cut from rsName itself and the rest
    // returned, whatever rnPart is: "db.dbo.t" becomes "dbo.t".
    if (rsName.indexOf(QLatin1Char('.'), dot + 1) >= 0) {
        rsName = rsName.mid(dot + 1);
        return rsName;
    }
    // With one dot, rnPart 0 gives the part before it and any other value the part after it:
    // "dbo.t" gives "dbo" or "t".
    return rnPart == 0 ? rsName.left(dot) : rsName.mid(dot + 1);
}

QString DB_Dll::AddBrackets(const QString &rObjName)
{
    // Only a name with a blank that does not already start with "[" is bracketed: "Mi tabla" gives
    // "[Mi tabla]".
    if (rObjName.contains(QLatin1Char(' ')) && !rObjName.startsWith(QLatin1Char('[')))
        return QLatin1Char('[') + rObjName + QLatin1Char(']');
    return rObjName;
}

QString DB_Dll::StripConnect(const QString &rsTblName)
{
    const qsizetype at = rsTblName.indexOf(QLatin1String("->"));
    if (at < 0)
        return rsTblName;
    // Keeps the text that ends two characters before "->", dropping the character just before the
    // arrow. "tabla ->srv" gives "tabla", and an arrow at the start gives an empty text.
    return rsTblName.left(std::max<qsizetype>(0, at - 1));
}

QString DB_Dll::StripBrackets(const QString &rsObjName)
{
    if (!rsObjName.startsWith(QLatin1Char('[')))
        return rsObjName;
    // Drops the first and the last character whatever the last one is: "[a b]" gives "a b", and a
    // lone "[" gives an empty text.
    return rsObjName.mid(1, std::max<qsizetype>(0, rsObjName.size() - 2));
}

QString DB_Dll::StripOwner(QString &rsTblName)
{
    // Cuts at the first dot only and stores the result in the argument as well, so "db.dbo.t"
    // gives "dbo.t".
    const qsizetype dot = rsTblName.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        rsTblName = rsTblName.mid(dot + 1);
    return rsTblName;
}

QString DB_Dll::StripFileName(const QString &rsFileName)
{
    // Works on backslash paths only: it returns the folder part without its last backslash, or an
    // empty text when the name has no backslash.
    const qsizetype slash = rsFileName.lastIndexOf(QLatin1Char('\\'));
    return slash < 0 ? QString() : rsFileName.left(slash);
}

void DB_Dll::QConsulta(const QString &, double, const QString &, const QString &, const QString &,
                       const vb::Variant &)
{
}

void DB_Dll::QGridConsulta(const QString &, const QString &, const QString &, const vb::Variant &,
                           const vb::Variant &)
{
}

// ----------------------------------------------------------------------------- error dialog and log

vb::Variant DB_Dll::ArchivoErrores() const { return gLogErr; }

// An object value raises a type mismatch; any other value is stored as its string form. An empty
// text sends the log to the default file.
void DB_Dll::setArchivoErrores(const vb::Variant &vNewValue)
{
    if (vNewValue.isObject())
        vb::raise(vb::ErrTypeMismatch);
    gLogErr = vb::CStr(vNewValue);
}

namespace {

// The stamp is month first, MM-dd-yyyy hh:mm:ss, with each part zero-padded.
QString logStamp()
{
    const vb::DateParts p = vb::splitDate(vb::Now());
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(p.month) + QLatin1Char('-') + two(p.day) + QLatin1Char('-')
           + QStringLiteral("%1").arg(p.year, 4, 10, QLatin1Char('0')) + QLatin1Char(' ') + two(p.hour)
           + QLatin1Char(':') + two(p.minute) + QLatin1Char(':') + two(p.second);
}

} // namespace

// The error object carried by the exception goes to the overload below.
std::int16_t DB_Dll::TratamientoErrores(const vb::VbError &CodErr, const vb::Variant &Botones,
                                        const vb::Variant &Rutina)
{
    return TratamientoErrores(CodErr.err(), Botones, Rutina);
}

std::int16_t DB_Dll::TratamientoErrores(const vb::ErrObject &CodErr, const vb::Variant &Botones,
                                        const vb::Variant &Rutina)
{
    // Number 0 means no error: nothing is shown, logged or counted, and 0 is returned.
    if (CodErr.Number == 0)
        return 0;
    QString path;
    // An empty gLogErr sends the line to VMERR.LOG, resolved in the program folder.
    attempt([&] { path = gLogErr.isEmpty() ? dorvzel2::resolveProgramFile(QStringLiteral("VMERR.LOG")) : gLogErr; });
    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(CodErr.Number)
                            + QStringLiteral(") ") + vb::Trim(CodErr.Description);
    QString rutina;
    bool conRutina = false;
    attempt([&] {
        if (!Rutina.isEmpty()) {
            rutina = Rutina.toString();
            conRutina = true;
        }
    });
    const QString parteRutina = conRutina ? QStringLiteral(" - ") + rutina : QString();
    const QString titulo = CodErr.Source + parteRutina + QStringLiteral(" Aviso al operador!!! - 5 ");
    // The default box shows Abort, Retry and Ignore with the critical icon. A non-empty Botones
    // replaces the whole style value.
    int estilo = ui::vbAbortRetryIgnore + ui::vbCritical;
    attempt([&] {
        if (!Botones.isEmpty())
            estilo = Botones.toLong();
    });
    // Where no box may be shown (an open transaction, a write already failed)
    // the failure is logged and counted for the write's owner, and the routine leaves.
    const bool sinCaja = fallaSinCaja();
    // Without a box the answer is Abort, as if the user had chosen it, and the log line records
    // Abort.
    int answer = sinCaja ? int(vb::AnswerAbort) : 0;
    if (!sinCaja)
        attempt([&] { answer = ui::MsgBox(mensaje, estilo, titulo); });
    attempt([&] {
        // A log that cannot be written costs the line, quietly; a link, a pipe or a folder
        // planted in its place is named once in the run, as a notice: after the
        // transaction when one is open.
        const QString rechazo = dorvzel2::agregarArchivoProgramaSinCaja(
            path, vb::toAnsi(logStamp() + QStringLiteral(" Rutina: ") + vb::Trim(parteRutina)
                             + QStringLiteral(" Mensaje ") + vb::Trim(mensaje) + QStringLiteral(" Respondió : ")
                             + ui::answerWord(answer) + kCrLf));
        if (!rechazo.isEmpty())
            Aviso(rechazo, ui::vbExclamation, QString());
    });
    // A Retry answer is not counted, which leaves the caller to run the step again. Any other
    // answer counts the failure, noting whether a box was shown. Ignore becomes Abort once this
    // object has writes in progress (escrituras_ above zero), so the caller receives Abort.
    if (answer != vb::AnswerRetry) {
        contarFalla(CodErr, !sinCaja);
        if (answer == vb::AnswerIgnore && escrituras_ > 0)
            answer = vb::AnswerAbort;
    }
    return static_cast<std::int16_t>(answer);
}

} // namespace data
