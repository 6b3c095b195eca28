// Synonym views: for a program user without the administrator flag some base
// tables are read through their confidentiality views (SS_ names). A name
// written with the marker @ADMIN_ in front keeps its base table; the marker is
// removed for every user.
//
// Names are replaced as whole identifiers (outside string literals; a name in
// square brackets counts), wherever they stand: at the end of the text, before
// a tab, a line break, a comma or a parenthesis, and after an owner.
#include "data/db_dll.h"
#include "data/db_internal.h"
#include "dorvzel2/clssistema.h"
#include "state/session_state.h"

#include <functional>
#include <optional>

namespace data {

using namespace detail;

namespace {

using TokenMap = std::function<std::optional<QString>(const QString &token)>;

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'$' || c == u'#'; }

// Every identifier of the text outside string literals goes through `map`;
// a returned text replaces it.
QString mapIdentifiers(const QString &sql, const TokenMap &map)
{
    QString out;
    out.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == u'\'') {
                    if (j + 1 < n && sql.at(j + 1) == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == u'[') {
            const qsizetype close = sql.indexOf(u']', i + 1);
            if (close < 0) {
                out += sql.mid(i);
                break;
            }
            const QString name = sql.mid(i + 1, close - i - 1);
            const std::optional<QString> replaced = map(name);
            out += QLatin1Char('[') + (replaced ? *replaced : name) + QLatin1Char(']');
            i = close + 1;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            const QString token = sql.mid(i, j - i);
            const std::optional<QString> replaced = map(token);
            out += replaced ? *replaced : token;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString substitute(const QString &sql, const QString &base, const QString &view)
{
    return mapIdentifiers(sql, [&](const QString &token) -> std::optional<QString> {
        if (token.compare(base, Qt::CaseInsensitive) == 0)
            return view;
        return std::nullopt;
    });
}

bool runningProgramIn(const QStringList &programs)
{
    const QString name = dorvzel2::ClsSistema().NombreArchivoPrograma().trimmed();
    for (const QString &p : programs)
        if (p.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString DB_Dll::SS_TSinonimos(const QString &sql)
{
    if (gEsAdmin)
        return removeAdminMarker(sql);
    if (has(sql, QStringLiteral("MV_ASIENTOS")) && !session::session().gSSConfidencialidad)
        return removeAdminMarker(sql);

    QString text = substitute(sql, QStringLiteral("MA_CUENTAS"), QStringLiteral("SS_MA_CUENTAS"));
    if (has(text, QStringLiteral("@admin_"))) {
        // Any marker in a statement on the accounts: every accounts name reads the base table.
        text = mapIdentifiers(text, [](const QString &token) -> std::optional<QString> {
            if (token.compare(QLatin1String("@Admin_MA_CUENTAS"), Qt::CaseInsensitive) == 0
                || token.compare(QLatin1String("SS_MA_CUENTAS"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("MA_CUENTAS");
            return std::nullopt;
        });
    }
    if (!runningProgramIn(dataSettings().depositExceptions))
        text = substitute(text, QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("SS_V_TA_DEPOSITO"));
    text = substitute(text, QStringLiteral("MV_ASIENTOS"), QStringLiteral("SS_MV_ASIENTOS"));
    if (!runningProgramIn(dataSettings().familyExceptions))
        text = substitute(text, QStringLiteral("V_TA_FAMILIAS"), QStringLiteral("SS_V_TA_FAMILIAS"));
    text = substitute(text, QStringLiteral("V_TA_CAJAS"), QStringLiteral("SS_V_TA_CAJAS"));
    text = substitute(text, QStringLiteral("AC_CUENTASDIARIO"), QStringLiteral("SS_AC_CUENTASDIARIO"));
    text = substitute(text, QStringLiteral("AC_CUENTASDIARIO_CCOSTO"), QStringLiteral("SS_AC_CUENTAS_DIARIO_CCOSTO"));
    return removeAdminMarker(text);
}

} // namespace data
