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

} // namespace

bool DB_Dll::hasAdminMarker(const QString &sql) { return ado::tsql::anyName(sql, marked); }

QString DB_Dll::removeAdminMarker(const QString &sql)
{
    return ado::tsql::mapNames(sql, [](const QString &name) -> std::optional<QString> {
        if (marked(name))
            return name.mid(kMarker.size());
        return std::nullopt;
    });
}

QString DB_Dll::SS_TSinonimos(const QString &sql)
{
    if (gEsAdmin)
        return removeAdminMarker(sql);
    bool asientos = false;   // a name holding MV_ASIENTOS (SS_MV_ASIENTOS counts too)
    bool marcado = false;    // a name with the marker
    ado::tsql::anyName(sql, [&](const QString &name) {
        asientos = asientos || name.contains(QLatin1String("MV_ASIENTOS"), Qt::CaseInsensitive);
        marcado = marcado || marked(name);
        return false;
    });
    if (asientos && !session::session().gSSConfidencialidad)
        return removeAdminMarker(sql);

    struct Vista {
        const char *base, *vista;
        bool aplica;
    };
    const Vista vistas[] = {
        // Any marker in a statement on the accounts: every accounts name reads the base table.
        {"MA_CUENTAS", "SS_MA_CUENTAS", !marcado},
        {"SS_MA_CUENTAS", "MA_CUENTAS", marcado},
        {"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO", !runningProgramIn(dataSettings().depositExceptions)},
        {"MV_ASIENTOS", "SS_MV_ASIENTOS", true},
        {"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS", !runningProgramIn(dataSettings().familyExceptions)},
        {"V_TA_CAJAS", "SS_V_TA_CAJAS", true},
        {"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO", true},
        {"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO", true},
    };
    return ado::tsql::mapNames(sql, [&](const QString &name) -> std::optional<QString> {
        if (marked(name))
            return name.mid(kMarker.size());
        for (const Vista &v : vistas)
            if (v.aplica && name.compare(QLatin1String(v.base), Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(v.vista);
        return std::nullopt;
    });
}

} // namespace data
