/*
 * Chooses the number book of a voucher type, a row of V_TA_CPTE, and proposes the branch, number
 * and letter of a new voucher. elegirTalonario first settles the branch and letter preferences and
 * the set of candidate books. It then walks the candidates in order, rejecting a book that is used
 * up for the letter, expired at the date or set to another branch, and the first that passes fills
 * the outputs, TalonarioActual and the Eleccion. Every database step runs in a Rutina, and once it
 * is abandoned the choice ends as Abandonada. TalonarioActual and the numbering settings are
 * single statics shared by the whole process.
 */
#include "numbering/talonarios.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/clsutil.h"
#include "lookup/buscar_registro.h"
#include "numbering/identidad.h"
#include "numbering/numbering_internal.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"
#include "session/cargar_configuracion.h"
#include "session/configuracion.h"
#include "state/session_state.h"

#include <optional>

namespace numbering {

using namespace detail;

std::int16_t &TalonarioActual()
{
    // Starts at 0 and changes only when a book is chosen or found.
    static std::int16_t talonario = 0;
    return talonario;
}

NumeracionSettings &numeracionSettings()
{
    static NumeracionSettings settings;
    return settings;
}

QString MensajeTalonariosAgotados(const QString &TC)
{
    return QStringLiteral("Todos los talonarios del comprobante ") + TC
           + QStringLiteral(" se encuentran utilizados, debe dar de alta un nuevo talonario para el comprobante ") + TC;
}

QString ObtieneTCNumeracion(const QString &TC)
{
    // For TC "FC" the setting read is "NUM_FC"; a blank value keeps TC untrimmed as given.
    const QString otro = vb::Trim(session::Cfg(QStringLiteral("NUM_") + vb::Trim(TC), nullptr, session::kGrupoDatos));
    return otro.isEmpty() ? TC : otro;
}

namespace {

// What the walk over the books leaves behind.
struct Recorrido {
    bool agotado = false;     // the last book tested was used up for the letter
    // Set only when a book passed every test and filled the outputs.
    bool elegido = false;
    // The candidate fields hold the last book that reached the branch test. They are used when no
    // book is chosen and the caller gave no number.
    QString sucursalCandidata;
    QString numeroCandidato;
};

// The book's next number for letter L; 0 means the book starts at 1.
QString proximoNumero(const ado::RecordsetPtr &rs, const QString &L)
{
    const double ultimo = numero(rs, L + QStringLiteral("_ULTIMO_NRO"));
    // L_ULTIMO_NRO already holds the next number to issue, so it is used as is, not incremented.
    return ultimo == 0 ? QStringLiteral("00000001") : ochoDigitos(ultimo);
}

bool agotadoPara(const ado::RecordsetPtr &rs, const QString &L)
{
    const QString ultimo = L + QStringLiteral("_ULTIMO_NRO");
    const QString hasta = L + QStringLiteral("_NRO_HASTA");
    // A Null in either column counts as used up, as does a last number equal to the top of the
    // range.
    return esNulo(rs, ultimo) || esNulo(rs, hasta) || numero(rs, ultimo) >= numero(rs, hasta);
}

bool vencidoAl(const ado::RecordsetPtr &rs, const QString &L, const QString &Fecha)
{
    // A blank date skips the expiry test altogether.
    if (vb::Trim(Fecha).isEmpty())
        return false;
    const vb::Variant vence = rs->fields().Item(QStringLiteral("Vence") + L).Value();
    // A book with no expiry for the letter never expires.
    if (vence.isNull() || vence.isEmpty() || vb::Trim(vence.toString()).isEmpty())
        return false;
    // The test is strict: a book that expires on the voucher's own date is still accepted.
    return vb::CDate(vence).serial < vb::CDate(Fecha).serial;
}

// The book's own letter that the letter names, compared as the database
// compares them ("a" and "A " name the book's "A"); nothing when the book has
// no such letter.
std::optional<QString> letraDelLibro(const QString &letras, const QString &letra)
{
    // The first character of the book's letters that matches is returned as the book stores it.
    const QString l = vb::Trim(letra);
    for (const QChar c : letras)
        if (vb::igualEnBase(QString(c), l))
            return QString(c);
    return std::nullopt;
}

} // namespace

Eleccion detail::elegirTalonario(const QString &TC, QString &Sucursal, QString &Numero, QString &Letra,
                                 bool &Modificanumeracion, const QString &Fecha, const QString &UNegocio,
                                 QString &NroHasta)
{
    data::DB_Dll &db = data::gDB();
    Rutina r(QStringLiteral("Obtener_Nro_Comprobante_Contable"));
    ado::RecordsetPtr rs = ado::Recordset::create();
    const QString tc = vb::Trim(TC);
    const QString code = codigo4(TC);
    QString filtro;
    Recorrido w;

    // The program user's own branch and letter for the types that take them.
    if (enLista(tc, {"OT", "FC", "NC", "ND"}) && vb::Trim(Sucursal).isEmpty()) {
        r([&] {
            if (!lookup::BuscarRegistro(QStringLiteral("TA_Usuarios"), session::session().gUsuarioLogeado,
                                        QStringLiteral("Nombre"), &rs, 8, {}, true))
                return;
            const QString sucot = texto(rs, QStringLiteral("sucot"));
            // A blank branch or "0000" on the user's row means none, and Sucursal stays blank.
            if (vb::Trim(sucot).isEmpty() || vb::Trim(sucot) == QLatin1String("0000"))
                return;
            // The '*' makes the user's branch a preference, handled below like one the caller
            // gave.
            Sucursal = QLatin1Char('*') + sucot;
            const QString letot = texto(rs, QStringLiteral("letot"));
            if (!vb::Trim(letot).isEmpty())
                Letra = letot;
        });
    }
    // A blank letter becomes kLetraSinLetra before any book is read.
    if (vb::Trim(Letra).isEmpty())
        Letra = kLetraSinLetra;
    // "*A" becomes "A" and restricts the books to those whose LETRAS contain it. A bare "*" is
    // left as is, since the trimmed size must exceed 1.
    if (vb::Trim(Letra).size() > 1 && Letra.startsWith(QLatin1Char('*'))) {
        Letra = Letra.mid(1);
        filtro = QStringLiteral(" AND (LETRAs LIKE('%") + data::ApostrofesDoblados(Letra)
                 + QStringLiteral("%')) ");
    }
    // "*0002" becomes "0002" and restricts the books to that default branch. This replaces any
    // letter filter set above.
    if (vb::Trim(Sucursal).size() > 1 && Sucursal.startsWith(QLatin1Char('*'))) {
        Sucursal = Sucursal.mid(1);
        filtro = QStringLiteral(" AND A_SUC_DEFAULT = ") + data::LiteralSQL(Sucursal);
        r([&] { db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  WHERE CODIGO = ") + data::LiteralSQL(code)
                                      + QStringLiteral(" ") + filtro, rs, db.cnn()); });
        r([&] {
            // When no book of the type has the preferred branch, the filter is dropped so every
            // book stays a candidate.
            if (rs->EOF())
                filtro.clear();
        });
    }

    const QString sinUnidad = QStringLiteral("SELECT * FROM V_TA_CPTE   WHERE CODIGO = ") + data::LiteralSQL(code) + filtro
                              + QStringLiteral(" ORDER BY TALONARIO");
    // Books of the business unit and books without a unit both qualify, and UNEGOCIO DESC puts the
    // unit's own books ahead of the others.
    const QString conUnidad = QStringLiteral("SELECT * FROM V_TA_CPTE WHERE  CODIGO = ") + data::LiteralSQL(code)
                              + QStringLiteral(" AND (UNEGOCIO = ") + literalCodigoGuardado(UNegocio, 4)
                              + QStringLiteral(" OR (UNEGOCIO = '' OR UNEGOCIO is null) ) ") + filtro
                              + QStringLiteral("  ORDER BY UNEGOCIO DESC, TALONARIO");
    const bool porUnidad = !vb::Trim(UNegocio).isEmpty();
    bool hayFilas = false;
    r([&] { db.AbrirRecordset(porUnidad ? conUnidad : sinUnidad, rs, db.cnn()); });
    r([&] { hayFilas = !rs->EOF(); });
    // When the unit and filter leave no book, the type's books are read again without either
    // restriction.
    if (!hayFilas && porUnidad) {
        r([&] { db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  WHERE CODIGO = ") + data::LiteralSQL(code)
                                      + QStringLiteral(" ORDER BY TALONARIO"), rs, db.cnn()); });
        r([&] { hayFilas = !rs->EOF(); });
    }
    Eleccion eleccion;
    if (r.abandonada()) {
        eleccion.resultado = Eleccion::Abandonada;
        return eleccion;
    }
    // Eleccion's default resultado is SinLibros, so this return reports a type without books.
    if (!hayFilas) {
        // A type without books: the first number of a series, in the id's forms.
        Sucursal = QStringLiteral("0001");
        Numero = QStringLiteral("00000001");
        Letra = kLetraSinLetra;
        db.CierraRecordset(rs);
        return eleccion;
    }

    // The walk stops at the first chosen book, at the end of the rows, or when a step fails.
    while (hayFilas && !w.elegido && !r.abandonada()) {
        r([&] {
            const vb::Variant letras = rs->fields().Item(QStringLiteral("Letras")).Value();
            // For letters "AC" and Letra "B" the book's first letter, "A", is used. OT keeps the
            // letter it was given.
            if (!letras.isNull() && !vb::igualEnBase(tc, QStringLiteral("OT")))
                Letra = letraDelLibro(letras.toString(), Letra).value_or(vb::Left(letras.toString(), 1));
            if (vb::Trim(Letra).isEmpty())
                Letra = kLetraSinLetra;
            const QString L = vb::Trim(Letra);
            if (agotadoPara(rs, L)) {
                // Only a later choice clears the flag; a later book rejected for expiry or branch
                // leaves it set.
                w.agotado = true;
                return;
            }
            if (vencidoAl(rs, L, Fecha))
                return;
            // The candidate is recorded before the branch test, so a book rejected for its branch
            // still supplies the fallback values.
            const double sucursalLibro = numero(rs, L + QStringLiteral("_SUC_DEFAULT"));
            w.sucursalCandidata = cuatroDigitos(sucursalLibro);
            w.numeroCandidato = proximoNumero(rs, L);
            // For these types a given branch must equal the book's default branch numerically:
            // Val("0002") is 2.
            if (enLista(tc, {"FP", "FC", "NC", "ND", "OT", "PR"}) && !vb::Trim(Sucursal).isEmpty()
                && sucursalLibro != vb::Val(Sucursal))
                return;
            Sucursal = w.sucursalCandidata;
            Numero = w.numeroCandidato;
            NroHasta = ochoDigitos(numero(rs, L + QStringLiteral("_NRO_HASTA")));
            TalonarioActual() = vb::CInt(rs->fields().Item(QStringLiteral("Talonario")).Value());
            eleccion.talonario = TalonarioActual();
            QString flag = texto(rs, QStringLiteral("Modificanumeracion"));
            Modificanumeracion = session::TextoABoolean(flag, true);
            w.agotado = false;
            w.elegido = true;
        });
        // The cursor moves on only when this book was not chosen, so a chosen book's row stays
        // current.
        if (!w.elegido)
            r([&] {
                rs->MoveNext();
                hayFilas = !rs->EOF();
            });
    }
    if (r.abandonada()) {
        eleccion.resultado = Eleccion::Abandonada;
        return eleccion;
    }
    eleccion.resultado = w.elegido ? Eleccion::Elegido : Eleccion::NingunoLibre;

    Letra = vb::Trim(Letra);
    // With no book chosen and no number given, the fallback comes from the last book that reached
    // the branch test, and stays empty if none did.
    if (vb::Trim(Numero).isEmpty()) {
        Sucursal = w.sucursalCandidata;
        Numero = w.numeroCandidato;
    }
    eleccion.agotado = w.agotado;
    // In the stock-voucher program, esProgramaStock, exhausted books are reported only through
    // Eleccion and the user is not told.
    eleccion.avisado = w.agotado && !esProgramaStock();
    // No number is a failure of the save that asked for one: inside its
    // transaction the message waits for the save to roll back.
    if (eleccion.avisado)
        db.AvisoDeFalla(MensajeTalonariosAgotados(TC), ui::vbOKOnly, QString());
    db.CierraRecordset(rs);
    return eleccion;
}

void Obtener_Nro_Comprobante_Contable(const QString &TC, QString &Sucursal, QString &Numero, QString &Letra,
                                      bool &Modificanumeracion, const QString &Fecha, const QString &UNegocio,
                                      QString &NroHasta)
{
    // The Eleccion is dropped, so callers of this form see only the out arguments.
    detail::elegirTalonario(TC, Sucursal, Numero, Letra, Modificanumeracion, Fecha, UNegocio, NroHasta);
}

} // namespace numbering
