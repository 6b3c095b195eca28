/*
 * Reads and writes the session string. LeerCadenaSesion drives a Reader over the text, finding
 * each key with letter case ignored and cutting its value up to the next ";". It counts
 * invalid-argument failures instead of stopping. An absent key clears its field or gets a default.
 * The writers join fixed layouts from explicit values or from session() and gDB(). The environment
 * pair hands a string to a started process, and the receiving side takes it back once and wipes
 * it.
 */
#include "session/cadena_sesion.h"

#include "data/db_dll.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vberror.h"
#include "session/session_internal.h"
#include "state/session_state.h"

#include <cstdlib>
#include <cstring>

namespace session {

namespace {

// One "statement" of the reader: an invalid-argument failure is passed over
// and counted; any other failure reaches the caller.
class Reader {
public:
    // Only a reference to the text is kept, so a Reader must not outlive the string it was given.
    explicit Reader(const QString &texto) : texto_(texto) {}

    int failures() const { return failures_; }

    // Position of the key (1-based, 0 when absent).
    qsizetype find(const QString &key) const { return vb::InStr(1, texto_, key, vb::CompareMethod::Text); }

    // The value of a present key into `dest`, cleaned of "=" and outer blanks.
    // `lengthWhenOpen`: the length taken when no ";" follows (-1: none, the
    // value cannot be taken and `dest` keeps its content).
    void value(const QString &key, qsizetype pos, QString &dest, qsizetype lengthWhenOpen = -1)
    {
        statement([&] {
            // The length runs from after the key to the next ";" found from pos. For "@Caja=1;" at
            // pos 1, ";" is at 8, so 8 - 5 - 1 = 2 takes "=1". With no ";", InStr gives 0, the
            // length goes negative and Mid fails unless lengthWhenOpen replaces it.
            qsizetype length = vb::InStr(pos, texto_, QStringLiteral(";")) - vb::Len(key) - pos;
            if (length < 0 && lengthWhenOpen >= 0)
                length = lengthWhenOpen;
            dest = vb::Mid(texto_, pos + vb::Len(key), length);
        });
        // Runs even after a failed statement, so a kept value is cleaned too; every "=" is
        // removed, not only the one after the key.
        dest = vb::Trim(dest.remove(QLatin1Char('=')));
    }

private:
    void statement(const std::function<void()> &f)
    {
        if (const auto e = detail::attempt(f)) {
            // Only invalid-argument failures are absorbed and counted; any other error propagates
            // out of LeerCadenaSesion.
            if (e->number() != vb::ErrInvalidArgument)
                throw *e;
            ++failures_;
        }
    }

    const QString &texto_;
    int failures_ = 0;
};

} // namespace

int LeerCadenaSesion(const QString &texto, LecturaSesion &io, const ClaveLoginBase &claveLogin)
{
    Reader r(texto);
    const QString kParametro = QStringLiteral("@ParametroAdicional");

    // This key gives a value even without a following ";": as many characters after the key as the
    // key's own length.
    if (const qsizetype p = r.find(kParametro))
        r.value(kParametro, p, io.gParametroAdicional, vb::Len(kParametro));
    else
        io.gParametroAdicional.clear();

    if (const qsizetype p = r.find(QStringLiteral("@Menu")))
        r.value(QStringLiteral("@Menu"), p, io.gMenu);
    else
        io.gMenu.clear();

    if (const qsizetype p = r.find(QStringLiteral("@Server")))
        r.value(QStringLiteral("@Server"), p, io.servidor);
    else
        io.servidor.clear();

    if (const qsizetype p = r.find(QStringLiteral("@DbName")))
        r.value(QStringLiteral("@DbName"), p, io.dbName);
    else
        io.dbName.clear();

    if (const qsizetype p = r.find(QStringLiteral("@Usuario")))
        r.value(QStringLiteral("@Usuario"), p, io.usuario);
    else
        io.usuario.clear();

    // Read after @Usuario so that an empty or absent value can fall back to the login user,
    // trimmed.
    if (const qsizetype p = r.find(QStringLiteral("@UsuarioLogeado"))) {
        r.value(QStringLiteral("@UsuarioLogeado"), p, io.gUsuarioLogeado);
        if (io.gUsuarioLogeado.trimmed().isEmpty())
            io.gUsuarioLogeado = vb::Trim(io.usuario);
    } else {
        io.gUsuarioLogeado = vb::Trim(io.usuario);
    }

    // Read after @DbName, which the login-password lookup needs. When the key is absent only
    // password is cleared, and gPassword keeps what it held.
    if (const qsizetype p = r.find(QStringLiteral("@Password"))) {
        r.value(QStringLiteral("@Password"), p, io.password);
        const std::optional<QString> loginPassword = claveLogin ? claveLogin(io.dbName) : std::nullopt;
        io.gPassword = loginPassword && detail::sameText(io.password, *loginPassword) ? kMarcadorClave : io.password;
    } else {
        io.password.clear();
    }

    // An absent @Caja defaults to "1", not to empty.
    if (const qsizetype p = r.find(QStringLiteral("@Caja")))
        r.value(QStringLiteral("@Caja"), p, io.gCaja);
    else
        io.gCaja = QStringLiteral("1");

    return r.failures();
}

QString CadenaSesionEstandar(const QString &servidor, const QString &dbName, const QString &usuario,
                             const QString &password, const QString &parametroAdicional,
                             const QString &usuarioLogeado, const QString &caja)
{
    // The keys are written in lower case here, which the reader accepts because it ignores letter
    // case; "dorv@" is an entry without a value.
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + dbName
           + QStringLiteral("; @usuario=") + usuario + QStringLiteral("; @Password=") + password
           + QStringLiteral("; @ParametroAdicional=") + parametroAdicional
           + QStringLiteral("; dorv@ ; @UsuarioLogeado = ") + usuarioLogeado + QStringLiteral("; @Caja=") + caja
           + QStringLiteral(";");
}

QString CadenaSesionLanzador(const QString &parametroAdicional)
{
    const SessionState &s = session();
    // The program user serves as both login user and program user, and gPassword may already be
    // the stored-password marker.
    return CadenaSesionEstandar(data::gDB().gServidor, data::gDB().gDBName, s.gUsuarioLogeado, s.gPassword,
                                parametroAdicional, s.gUsuarioLogeado, s.gCaja);
}

QString CadenaSesionComprobante(const QString &parametroAdicional)
{
    const SessionState &s = session();
    const data::DB_Dll &db = data::gDB();
    return CadenaSesionEstandar(db.gServidor, db.gDBName, db.gUsuario, db.gUserPassWord, parametroAdicional,
                                s.gUsuarioLogeado, s.gCaja);
}

QString EntradaEntornoSesion(const QString &cadena)
{
    return QString::fromLatin1(kVariableSesion) + QLatin1Char('=') + cadena;
}

std::optional<QString> TomarCadenaSesionDelEntorno()
{
    // A variable that is set but empty still yields an empty string, not nullopt.
    if (!qEnvironmentVariableIsSet(kVariableSesion))
        return std::nullopt;
    const QString cadena = qEnvironmentVariable(kVariableSesion);
    // Unsetting only drops the entry from the process's list: the bytes stay in
    // the environment block the system shows to other users (/proc/<pid>/environ,
    // "ps e"), password included, so they are overwritten in place first.
    if (char *valor = std::getenv(kVariableSesion))
        std::memset(valor, 0, std::strlen(valor));
    qunsetenv(kVariableSesion);
    return cadena;
}

QString CadenaSesionAccesoDirecto(const QString &servidor, const QString &dbName, const QString &usuario)
{
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + dbName
           + QStringLiteral("; @usuario=") + usuario
           + QStringLiteral("; @Password=; @ParametroAdicional=; dorv@ ; @UsuarioLogeado = ; @Caja=;");
}

QString CadenaSesionIni(const QString &servidor, const QString &dbName, const QString &usuario,
                        const QString &password)
{
    // The values follow "= " with a space, which the reader's trim removes; unlike the other
    // layouts there is no leading " ; ".
    return QStringLiteral("@server=") + servidor + QStringLiteral("; @dbname= ") + dbName
           + QStringLiteral("; @usuario= ") + usuario + QStringLiteral("; @Password= ") + password
           + QStringLiteral("; @ParametroAdicional=; @Caja=1;dorv@");
}

} // namespace session
