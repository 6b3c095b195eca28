#pragma once
// The start of a program run in a process of its own by a test: offscreen, its
// temporary and cache files in the test's folder, which is also its program
// folder, Spanish (Argentina) regional settings, scripted answers to its boxes,
// and the session of the user DEMO on the embedded database `base`.
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/regional.h"
#include "platform/ui/scripted_ui.h"
#include "session/cadena_sesion.h"
#include "session/iniciar_sistema.h"

#include <QString>

namespace testsupport {

class ProgramaHijo {
public:
    ProgramaHijo(const QString &base, const QString &carpeta, const QString &programa)
        : regional_{vb::RegionalSettings::spanishArgentina()}
    {
        qputenv("TMPDIR", carpeta.toLocal8Bit());
        qputenv("XDG_CACHE_HOME", carpeta.toLocal8Bit());
        dorvzel2::setProgramFolder(carpeta);
        dorvzel2::setProgramFileName(programa);
        session::setCommandLine(session::CadenaSesionEstandar(QStringLiteral("sqlite"), base, QStringLiteral("DEMO"),
                                                              QStringLiteral("demo"), QString(),
                                                              QStringLiteral("DEMO"), QStringLiteral("1")));
        QString conexion;
        session::IniciarSistema(false, QString(), conexion, 3);
    }

    ui::ScriptedUi scripted;

private:
    ui::ScopedServices servicios_{scripted};
    vb::RegionalGuard regional_;
};

} // namespace testsupport
