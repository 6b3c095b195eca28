/*
 * Turns the five typed fields of a voucher into a checked key and builds the SQL that deletes that
 * voucher and its dependent rows. It also rewrites a logged insert's action as a deletion and
 * formats the deletion log lines. The deletion password is hashed and checked as salted, iterated
 * SHA-256 text, and PuedeEliminarComprobantes decides whether the logged-in user may delete.
 * LeerComprobante's result must be checked for a rejected field before SentenciasEliminacion uses
 * its voucher.
 */
#include "eliminacion/eliminacion.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/ado/tsql_lexer.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/format.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"
#include "session/configuracion.h"
#include "state/session_state.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>

namespace voucherpicker {

namespace {

QString l(const QString &t) { return data::LiteralSQL(t); }

// This round count is written into each new hash; verification reads the count from the stored
// text, so hashes made with another count still match.
constexpr int kRondas = 20000;

QByteArray derivar(const QString &clave, const QByteArray &sal, int rondas)
{
    // The password is upper-cased before hashing, so letter case never matters. Each round hashes
    // the salt followed by the previous digest, leaving a 32-byte SHA-256 value whenever rondas is
    // at least one.
    QByteArray h = sal + clave.toUpper().toUtf8();
    for (int i = 0; i < rondas; ++i)
        h = QCryptographicHash::hash(sal + h, QCryptographicHash::Sha256);
    return h;
}

} // namespace

LecturaComprobante LeerComprobante(const QString &tc, const QString &suc, const QString &nro, const QString &letra,
                                   const QString &complemento)
{
    // All five fields are read even after one fails. campoRechazado names only the first failure
    // in the order TC, SUC, NRO, LETRA, COMPLEMENTO, and each failed field is left empty in the
    // voucher, with complement 0.
    LecturaComprobante l;
    ComprobanteAEliminar &c = l.comprobante;
    // Type and letter are plain codes: an accented or foreign letter could name
    // another voucher on a server that ignores accents, and slip past the checks.
    const std::optional<QString> tipo = vb::codigoTipeado(tc, AnchoCampo(QStringLiteral("TC")));
    const std::optional<QString> sucursal = vb::numeroTipeado(suc, AnchoCampo(QStringLiteral("SUC")));
    const std::optional<QString> numero = vb::numeroTipeado(nro, AnchoCampo(QStringLiteral("NRO")));
    const std::optional<QString> let = vb::codigoTipeado(letra, AnchoCampo(QStringLiteral("LETRA")));
    // The complement is a small whole number too, 0 when left empty: "1.9" or
    // "7x" name no complement, never complement 1 or 7.
    const std::optional<QString> comp = vb::Trim(complemento).isEmpty()
                                            ? std::optional<QString>(QStringLiteral("0"))
                                            : vb::numeroTipeado(complemento, AnchoCampo(QStringLiteral("COMPLEMENTO")));
    if (!tipo)
        l.campoRechazado = QStringLiteral("TC");
    else if (!sucursal)
        l.campoRechazado = QStringLiteral("SUC");
    else if (!numero)
        l.campoRechazado = QStringLiteral("NRO");
    else if (!let)
        l.campoRechazado = QStringLiteral("LETRA");
    else if (!comp)
        l.campoRechazado = QStringLiteral("COMPLEMENTO");
    c.tipo = dorvzel2::gUtil().FormatoCodigo(tipo.value_or(QString()), 4);
    c.sucursal = sucursal.value_or(QString());
    c.numero = numero.value_or(QString());
    c.letra = let.value_or(QString());
    // The text is either the digits numeroTipeado accepted or "0", so toLongLong reads a whole
    // number.
    c.complemento = comp.value_or(QStringLiteral("0")).toLongLong();
    return l;
}

int AnchoCampo(const QString &campo)
{
    static const QHash<QString, int> anchos{{QStringLiteral("TC"), 4},     {QStringLiteral("SUC"), 4},
                                            {QStringLiteral("NRO"), 8},    {QStringLiteral("LETRA"), 1},
                                            {QStringLiteral("COMPLEMENTO"), 2}};
    // A field not in the table has width 0.
    return anchos.value(campo, 0);
}

QString MensajeCampoRechazado(const QString &campo)
{
    const int ancho = AnchoCampo(campo);
    if (campo == QLatin1String("TC"))
        return QStringLiteral("TC debe ser un código de hasta %1 letras sin acentos o dígitos: no se eliminó ningún "
                              "comprobante.")
            .arg(ancho);
    if (campo == QLatin1String("LETRA"))
        return QStringLiteral("LETRA debe ser una letra sin acento o un dígito: no se eliminó ningún comprobante.");
    return QStringLiteral("%1 debe ser un número entero de hasta %2 dígitos, escrito solo con dígitos: no se eliminó "
                          "ningún comprobante.")
        .arg(campo)
        .arg(ancho);
}

Familia FamiliaDe(const QString &tipo)
{
    static const QStringList ventas{"FP", "NCFP", "FC", "NC", "ND", "NP", "RM", "OT", "PR", "CB", "CBFP", "CBCT", "PG", "OPG"};
    static const QStringList compras{"FPC", "NCCP", "FCC", "NCC", "NDC", "OC", "RMC"};
    // The type is trimmed and compared to each code through vb::igualEnBase; a type in neither
    // list is Familia::Otra.
    const QString t = vb::Trim(tipo);
    const auto en = [&](const QStringList &lista) {
        return std::any_of(lista.begin(), lista.end(), [&](const QString &x) { return vb::igualEnBase(t, x); });
    };
    if (en(ventas))
        return Familia::Ventas;
    if (en(compras))
        return Familia::Compras;
    return Familia::Otra;
}

QStringList SentenciasEliminacion(const ComprobanteAEliminar &c)
{
    // porId keys rows by voucher id and complement, while porNumero keys them by TC, branch,
    // number and letter, which matches every complement of that number.
    const QString porId = QStringLiteral(" WHERE TC = ") + l(c.tipo) + QStringLiteral(" AND IDCOMPROBANTE = ") + l(c.id())
        + QStringLiteral(" AND IdComplemento = ") + QString::number(c.complemento);
    const QString porNumero = QStringLiteral(" WHERE TC = ") + l(c.tipo) + QStringLiteral(" AND SUCURSAL = ") + l(c.sucursal)
        + QStringLiteral(" AND NUMERO = ") + l(c.numero) + QStringLiteral(" AND LETRA = ") + l(c.letra);
    // The detail tables come before V_MV_CPTE. MV_APLICACION is cleared twice, once by its origin
    // columns and once by the voucher's own columns. Observations are deleted only where TIPO_OBS
    // is 'OC'.
    QStringList s{
        QStringLiteral("DELETE V_MV_STOCK") + porId,
        QStringLiteral("DELETE V_MV_CPTEINSUMOS") + porId,
        QStringLiteral("DELETE V_MV_CPTETAREAS") + porId,
        QStringLiteral("DELETE V_MV_CPTE_OBSERV") + porId + QStringLiteral(" AND TIPO_OBS = 'OC'"),
        QStringLiteral("DELETE V_MV_CPTE") + porId,
        QStringLiteral("DELETE MV_APLICACION WHERE TCO_ORIGEN = ") + l(c.tipo) + QStringLiteral(" AND SUCURSAL_ORIGEN = ")
            + l(c.sucursal) + QStringLiteral(" AND NUMERO_ORIGEN = ") + l(c.numero) + QStringLiteral(" AND LETRA_ORIGEN = ")
            + l(c.letra),
        QStringLiteral("DELETE MV_APLICACION") + porNumero,
        QStringLiteral("DELETE MV_ASIENTOS") + porNumero,
        QStringLiteral("DELETE V_MV_CTROL_CPTE") + porNumero,
        QStringLiteral("DELETE V_MV_RESERVAS WHERE TC = ") + l(c.tipo) + QStringLiteral(" AND IDCOMPROBANTE=") + l(c.id()),
    };
    const QString t = vb::Trim(c.tipo);
    // For types NC and FC, the references in V_MV_BONOS_DETALLE and V_MV_MUTUALES are set to NULL
    // rather than their rows deleted.
    if (vb::igualEnBase(t, QStringLiteral("NC")))
        s << QStringLiteral("UPDATE V_MV_BONOS_DETALLE SET IDNC=NULL WHERE IDNC = ") + l(c.id());
    if (vb::igualEnBase(t, QStringLiteral("FC")))
        s << QStringLiteral("UPDATE V_MV_MUTUALES SET FACTURA=NULL WHERE FACTURA= ") + l(c.id());
    return s;
}

QString AccionEliminada(const QString &insert)
{
    using ado::tsql::Token;
    const auto toks = ado::tsql::lex(insert).tokens;
    // The column's place in the name list, then the value at that place in VALUES.
    int lista = 0, nivel = 0, columna = -1, indice = 0;
    // For INSERT INTO T (A, TIPO_ACCION) VALUES ('x', 'A'), TIPO_ACCION sits at index 1 of the
    // first group, so columna is 1. In the second group 'x' is at index 0 and 'A' is at index 1,
    // so 'A' becomes 'E'.
    for (const Token &t : toks) {
        if (t.is(Token::LParen)) {
            if (++nivel == 1) {
                ++lista;
                indice = 0;
            }
        } else if (t.is(Token::RParen)) {
            --nivel;
        } else if (nivel == 1 && t.is(Token::Comma)) {
            ++indice;
        } else if (nivel == 1 && lista == 1 && t.isWord("TIPO_ACCION")) {
            columna = indice;
        } else if (nivel == 1 && lista == 2 && indice == columna && (t.is(Token::String) || t.is(Token::NString))) {
            return insert.left(t.pos) + QStringLiteral("'E'") + insert.mid(t.pos + t.text.size());
        }
    }
    // With no TIPO_ACCION column, or with a value there that is not a string literal, the
    // statement is returned unchanged.
    return insert;
}

QString LineaLogInicio(const QString &pc, const QString &usuario, const QString &fecha, const ComprobanteAEliminar &c)
{
    return QStringLiteral("PC: ") + pc + QStringLiteral(" Usuario: ") + usuario + QStringLiteral("  Fecha : ") + fecha
        + QStringLiteral(" TC: ") + c.tipo + QStringLiteral(" Sucursal:") + c.sucursal + QStringLiteral(" Numero: ")
        + c.numero + QStringLiteral(" Letra: ") + c.letra + QStringLiteral(" Complemento: ") + QString::number(c.complemento);
}

QString LineaLogFin(long registros, const QString &usuarioSistema)
{
    return QStringLiteral("Registros Anulados ") + QString::number(registros) + QStringLiteral(" Usuario Sistema: ")
        + usuarioSistema;
}

QString HashClaveEliminacion(const QString &clave, QByteArray sal)
{
    if (sal.isEmpty()) {
        // With no salt given, 16 random bytes are drawn from the system generator; passing a salt
        // gives the same text for the same password.
        sal.resize(16);
        for (char &b : sal)
            b = char(QRandomGenerator::system()->generate() & 0xFF);
    }
    // The text is sha256, the round count, the salt in hex and the digest in hex, joined by
    // colons.
    return QStringLiteral("sha256:%1:%2:%3")
        .arg(kRondas)
        .arg(QString::fromLatin1(sal.toHex()), QString::fromLatin1(derivar(clave, sal, kRondas).toHex()));
}

bool ClaveEliminacionCoincide(const QString &tecleada, const QString &guardada)
{
    const QStringList partes = vb::Trim(guardada).split(QLatin1Char(':'));
    if (partes.size() != 4 || partes[0] != QLatin1String("sha256"))
        return false;
    bool ok = false;
    const int rondas = partes[1].toInt(&ok);
    const QByteArray sal = QByteArray::fromHex(partes[2].toLatin1());
    const QByteArray esperado = QByteArray::fromHex(partes[3].toLatin1());
    // A round count that is not a positive number, an empty salt, or a digest other than 32 bytes
    // rejects the stored text.
    if (!ok || rondas < 1 || sal.isEmpty() || esperado.size() != 32)
        return false;
    const QByteArray h = derivar(tecleada, sal, rondas);
    // Compared in full, whatever byte differs first.
    int diferencia = 0;
    for (int i = 0; i < 32; ++i)
        diferencia |= h[i] ^ esperado[i];
    return diferencia == 0;
}

bool PuedeEliminarComprobantes()
{
    data::DB_Dll &db = data::gDB();
    const QString tarea = vb::Trim(session::Cfg(QString::fromLatin1(kTareaEliminacion)));
    // With no deletion task configured, only administrators may delete.
    if (tarea.isEmpty())
        return db.gEsAdmin;
    QString sql = QStringLiteral("SELECT USUARIO FROM TA_TAREAS WHERE USUARIO = ")
        + l(session::session().gUsuarioLogeado) + QStringLiteral(" AND TAREA = ") + l(tarea);
    ado::RecordsetPtr rs = ado::Recordset::create();
    bool conFila = false;
    // conFila starts false and turns true only once the query has run and returned a row for this
    // user and task.
    vb::resumeNext([&] {
        db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        conFila = !rs->EOF();
    });
    vb::resumeNext([&] { db.CierraRecordset(rs); });
    return conFila;
}

} // namespace voucherpicker
