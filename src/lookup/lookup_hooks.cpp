/*
 * Holds the hooks that the lookups call: a configuration reader, an error handler and a program
 * launcher, each kept in a function-local static. Each is installed through its setter and falls
 * back to a fixed behaviour when empty. Also holds the shared lookup settings and the row limit
 * derived from "TopConsArt".
 */
#include "lookup/lookup_hooks.h"

#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/variant.h"
#include "platform/ui/ui_services.h"

#include <cmath>

namespace lookup {

namespace {
ConfigReader &configReader()
{
    // A function-local static is built on first use, so a setter may run before any other static
    // has been initialized.
    static ConfigReader reader;
    return reader;
}
ErrorHandler &errorHandler()
{
    static ErrorHandler handler;
    return handler;
}
ProgramLauncher &programLauncher()
{
    static ProgramLauncher launcher;
    return launcher;
}
} // namespace

void setProgramLauncher(ProgramLauncher launcher) { programLauncher() = std::move(launcher); }

void iniciarPrograma(const QString &programa, const QString &parametro)
{
    if (programLauncher()) {
        programLauncher()(programa, parametro);
        return;
    }
    ui::services().MsgBox(QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"),
                          ui::vbCritical, QStringLiteral("Atención"));
}

void setConfigReader(ConfigReader reader) { configReader() = std::move(reader); }
void setErrorHandler(ErrorHandler handler) { errorHandler() = std::move(handler); }

QString cfg(const QString &key)
{
    // Without a reader, every key reads as the single space of a missing key.
    if (!configReader())
        return QStringLiteral(" ");
    return configReader()(key);
}

int tratarError(const vb::VbError &err, const QString &routine)
{
    if (errorHandler())
        return errorHandler()(err, routine);
    // With no handler installed, errors go to the component library's error routine.
    return dorvzel2::gUtil().ManejarError(err, 18, routine);
}

LookupSettings &lookupSettings()
{
    static LookupSettings settings;
    return settings;
}

long topConsArt()
{
    const double value = std::nearbyint(vb::Val(cfg(QStringLiteral("TopConsArt"))));
    // A value that does not parse, and so reads as 0, also gives 1000. nearbyint uses the default
    // rounding mode, so 2.5 becomes 2.
    if (value == 0 || !std::isfinite(value))
        return 1000;
    return static_cast<long>(value);
}

} // namespace lookup
