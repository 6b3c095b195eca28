// Synonym views: for a program user without the administrator flag some base
// tables are read through their confidentiality views (SS_ names). A name
// written with the marker @ADMIN_ in front keeps its base table; the marker is
// removed for every user.
//
// Names are replaced as whole names on the statement's tokens (a name in square
// brackets counts), wherever they stand: at the end of the text, before a tab, a
// line break, a comma or a parenthesis, and after an owner. A literal or a
// comment is never changed: a value that reads "MA_CUENTAS" or "L@ADMIN_1" is
// written as it was.
#include "data/db_dll.h"
#include "data/db_internal.h"
#include "dorvzel2/clssistema.h"
#include "platform/ado/tsql_text.h"
#include "state/session_state.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace data {

using namespace detail;

namespace {

const QLatin1StringView kMarker("@ADMIN_");

bool marked(const QString &name) { return name.startsWith(kMarker, Qt::CaseInsensitive); }

bool runningProgramIn(const QStringList &programs)
{
    const QString name = dorvzel2::ClsSistema().NombreArchivoPrograma().trimmed();
    for (const QString &p : programs)
        if (p.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// When a base table is read through its view: always, for a statement without the
// marker, with the marker, or unless the running program is one of the exceptions.
enum class Cuando { Siempre, SinMarca, ConMarca, SalvoDepositos, SalvoFamilias };

struct Vista {
    const char *base, *vista;
    Cuando cuando;
};

constexpr Vista kVistas[] = {
    // Any marker in a statement on the accounts: every accounts name reads the base table.
    {"MA_CUENTAS", "SS_MA_CUENTAS", Cuando::SinMarca},
    {"SS_MA_CUENTAS", "MA_CUENTAS", Cuando::ConMarca},
    {"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO", Cuando::SalvoDepositos},
    {"MV_ASIENTOS", "SS_MV_ASIENTOS", Cuando::Siempre},
    {"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS", Cuando::SalvoFamilias},
    {"V_TA_CAJAS", "SS_V_TA_CAJAS", Cuando::Siempre},
    {"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO", Cuando::Siempre},
    {"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO", Cuando::Siempre},
};

// Every name the stage may change holds one of these pieces, looked for first: a
// statement that holds none of them (most of them) is not searched for each name.
constexpr const char *kPiezas[] = {"TA_", "CUENTAS", "ASIENTOS"};

constexpr bool tienePieza(const char *nombre)
{
    for (const char *pieza : kPiezas)
        for (const char *en = nombre; *en; ++en) {
            size_t i = 0;
            while (pieza[i] && en[i] == pieza[i])
                ++i;
            if (!pieza[i])
                return true;
        }
    return false;
}

constexpr bool todasTienenPieza()
{
    for (const Vista &v : kVistas)
        if (!tienePieza(v.base))
            return false;
    return true;
}
static_assert(todasTienenPieza(), "a name in kVistas holds none of kPiezas: add its piece");

// A text that holds neither the marker's "@" nor the letters of a name the stage may
// change is handed on as it is, unread: no token of it can be such a name.
bool puedeNombrarVistas(const QString &sql)
{
    if (sql.contains(QLatin1Char('@')))
        return true;
    if (std::none_of(std::begin(kPiezas), std::end(kPiezas),
                     [&](const char *pieza) { return sql.contains(QLatin1String(pieza), Qt::CaseInsensitive); }))
        return false;
    for (const Vista &v : kVistas)
        if (sql.contains(QLatin1String(v.base), Qt::CaseInsensitive))
            return true;
    return false;
}

std::optional<QString> sinMarcador(const QString &name)
{
    if (marked(name))
        return name.mid(kMarker.size());
    return std::nullopt;
}

} // namespace

// A text without "@" holds no marker: it is not read.
bool DB_Dll::hasAdminMarker(const QString &sql) { return sql.contains(QLatin1Char('@')) && ado::tsql::anyName(sql, marked); }

QString DB_Dll::removeAdminMarker(const QString &sql)
{
    if (!sql.contains(QLatin1Char('@')))
        return sql;
    return ado::tsql::mapNames(sql, sinMarcador);
}

QString DB_Dll::SS_TSinonimos(const QString &sql)
{
    if (gEsAdmin)
        return removeAdminMarker(sql);
    if (!puedeNombrarVistas(sql))
        return sql;
    const ado::tsql::LexResult lexed = ado::tsql::lex(sql);
    bool asientos = false;   // a name holding MV_ASIENTOS (SS_MV_ASIENTOS counts too)
    bool marcado = false;    // a name with the marker
    ado::tsql::anyName(lexed, [&](const QString &name) {
        asientos = asientos || name.contains(QLatin1String("MV_ASIENTOS"), Qt::CaseInsensitive);
        marcado = marcado || marked(name);
        return false;
    });
    if (asientos && !session::session().gSSConfidencialidad)
        return marcado ? ado::tsql::mapNames(sql, lexed, sinMarcador) : sql;

    const bool salvoDepositos = !runningProgramIn(dataSettings().depositExceptions);
    const bool salvoFamilias = !runningProgramIn(dataSettings().familyExceptions);
    const auto aplica = [&](Cuando c) {
        switch (c) {
        case Cuando::Siempre: return true;
        case Cuando::SinMarca: return !marcado;
        case Cuando::ConMarca: return marcado;
        case Cuando::SalvoDepositos: return salvoDepositos;
        case Cuando::SalvoFamilias: return salvoFamilias;
        }
        return false;
    };
    return ado::tsql::mapNames(sql, lexed, [&](const QString &name) -> std::optional<QString> {
        if (std::optional<QString> sin = sinMarcador(name))
            return sin;
        for (const Vista &v : kVistas)
            if (aplica(v.cuando) && name.compare(QLatin1String(v.base), Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(v.vista);
        return std::nullopt;
    });
}

} // namespace data
