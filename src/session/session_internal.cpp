#include "session/session_internal.h"

#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"
#include "platform/ui/ui_services.h"
#include "session/ayudas.h"

#include <exception>

namespace session::detail {

std::optional<vb::VbError> attempt(const std::function<void()> &statement)
{
    try {
        statement();
        return std::nullopt;
    } catch (const ui::ProcessEnded &) {
        throw;
    } catch (...) {
        return vb::toVbError(std::current_exception());
    }
}

bool passOver(const std::function<void()> &statement)
{
    vb::Err().Clear();
    if (const auto e = attempt(statement)) {
        vb::Err().set(e->err());
        return false;
    }
    return true;
}

void terminarProceso()
{
    ui::services().EndProcess(0);
    std::terminate();   // not reached: EndProcess does not return
}

QString doubled(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return t;
}

QString quoted(const QString &text) { return QLatin1Char('\'') + doubled(text) + QLatin1Char('\''); }

bool sameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString currentTimeText() { return vb::Format(vb::Now(), FormatoFechaHora()); }

} // namespace session::detail
