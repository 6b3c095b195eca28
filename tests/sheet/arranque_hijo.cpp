// Test helper: starts one of the three programs as its own entry does (the family's
// start-up, the program's checks, its window) on an embedded database, in a process of
// its own. Every box is printed as it comes ("CAJA <text>") and gets its default
// answer; a run that ends says "FIN <status>" and ends with that status, one whose
// window opened says "VENTANA" and ends with 0.
//
//   sheet_arranque_hijo orbeliaoc|orbeliaelim|orbeliasol <database> <program folder>
#include "dorvzel2/dorvzel2.h"
#include "eliminacion/form1.h"
#include "eliminacion/programa.h"
#include "platform/runtime/regional.h"
#include "platform/ui/scripted_ui.h"
#include "quotations/frm_solicitud_admin.h"
#include "quotations/programa.h"
#include "session/cadena_sesion.h"
#include "session/iniciar_sistema.h"
#include "sheet/orbeliaoc.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {

class CajasImpresas : public ui::ScriptedUi {
public:
    int MsgBox(const QString &prompt, int buttons, const QString &title) override
    {
        std::printf("CAJA %s\n", qPrintable(QString(prompt).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        std::fflush(stdout);
        return ui::ScriptedUi::MsgBox(prompt, buttons, title);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "uso: %s orbeliaoc|orbeliaelim|orbeliasol <base> <carpeta>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString programa = QString::fromLocal8Bit(argv[1]);
    const QString base = QString::fromLocal8Bit(argv[2]);
    const QString carpeta = QString::fromLocal8Bit(argv[3]);
    qputenv("TMPDIR", carpeta.toLocal8Bit());
    qputenv("XDG_CACHE_HOME", carpeta.toLocal8Bit());
    dorvzel2::setProgramFolder(carpeta);
    dorvzel2::setProgramFileName(programa.toUpper());
    CajasImpresas cajas;
    ui::ScopedServices servicios(cajas);
    vb::RegionalGuard regional{vb::RegionalSettings::spanishArgentina()};
    session::setCommandLine(session::CadenaSesionEstandar(QStringLiteral("sqlite"), base, QStringLiteral("DEMO"),
                                                          QStringLiteral("demo"), QString(), QStringLiteral("DEMO"),
                                                          QStringLiteral("1")));
    std::unique_ptr<voucherpicker::Form1> eliminacion;
    std::unique_ptr<quotations::FrmSolicitudAdmin> solicitudes;
    try {
        if (programa == QLatin1String("orbeliaoc")) {
            sheet::Main();
        } else if (programa == QLatin1String("orbeliaelim")) {
            eliminacion = std::make_unique<voucherpicker::Form1>();
            voucherpicker::MainEliminacion(*eliminacion);
        } else {
            solicitudes = std::make_unique<quotations::FrmSolicitudAdmin>();
            quotations::Main(*solicitudes);
        }
        app.processEvents();
    } catch (const ui::ProcessEnded &fin) {
        std::printf("FIN %d\n", fin.code());
        std::fflush(stdout);
        return fin.code();
    }
    std::printf("VENTANA\n");
    std::fflush(stdout);
    std::_Exit(0);   // the windows and shared objects of a run that is over are not taken down
}
