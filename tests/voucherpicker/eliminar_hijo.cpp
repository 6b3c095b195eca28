// Test helper: starts the deletion program on an existing database as the demo
// user, types the password and the voucher, prints "LISTO" and presses
// "&Aceptar"; prints "FIN" when the deletion has ended. The test kills it midway.
//
//   voucherpicker_eliminar_hijo <database> <program folder> <password>
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/regional.h"
#include "platform/ui/scripted_ui.h"
#include "session/cadena_sesion.h"
#include "session/iniciar_sistema.h"
#include "voucherpicker/eliminacion/form1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

int main(int argc, char **argv)
{
    // Exactly three arguments must follow the program name; any other count exits with 2 before
    // any window or session exists.
    if (argc != 4) {
        std::fprintf(stderr, "uso: %s <base> <carpeta> <clave>\n", argv[0]);
        return 2;
    }
    // Set before QApplication is constructed, because the platform plugin is chosen then; the form
    // can be shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString carpeta = QString::fromLocal8Bit(argv[2]);
    // Temporary and cache files are sent to the program folder given on the command line, so they
    // stay inside the folder the test prepared.
    qputenv("TMPDIR", carpeta.toLocal8Bit());
    qputenv("XDG_CACHE_HOME", carpeta.toLocal8Bit());
    dorvzel2::setProgramFolder(carpeta);
    dorvzel2::setProgramFileName(QStringLiteral("ORBELIAELIM"));
    ui::ScriptedUi scripted;
    ui::ScopedServices servicios(scripted);
    vb::RegionalGuard regional{vb::RegionalSettings::spanishArgentina()};
    session::setCommandLine(session::CadenaSesionEstandar(QStringLiteral("sqlite"), QString::fromLocal8Bit(argv[1]),
                                                          QStringLiteral("DEMO"), QStringLiteral("demo"), QString(),
                                                          QStringLiteral("DEMO"), QStringLiteral("1")));
    QString conexion;
    // Starts the session from the command line stored just above, which names the SQLite database,
    // the demo user and the other session fields.
    session::IniciarSistema(false, QString(), conexion, 3);
    voucherpicker::Form1 w;
    w.show();
    // Form_Load is called by hand after show(), so the form's fields exist before the boxes are
    // filled.
    w.Form_Load();
    w.txtPassWord()->setText(QString::fromLocal8Bit(argv[3]));
    w.txtTC()->setText(QStringLiteral("FC"));
    w.txtSUC()->setText(QStringLiteral("1"));
    w.txtNRO()->setText(QStringLiteral("123"));
    w.txtLetra()->setText(QStringLiteral("A"));
    // If Aceptar is still disabled after the voucher fields are filled, the helper exits with 3
    // and never prints LISTO, so the test does not wait for a deletion that cannot start.
    if (!w.CmdAceptar()->isEnabled()) {
        std::fprintf(stderr, "the voucher fields did not open\n");
        return 3;
    }
    // LISTO is flushed before the click, so the reader sees it even when the process is killed
    // during the deletion.
    std::printf("LISTO\n");
    std::fflush(stdout);
    w.CmdAceptar()->click();
    // Message boxes shown during the deletion were recorded by the scripted UI; each text is
    // printed as "CAJA <text>" once the click returns.
    for (const auto &r : scripted.recordsOf(ui::ScriptedUi::Kind::MsgBox))
        std::printf("CAJA %s\n", qPrintable(r.text));
    std::printf("FIN\n");
    std::fflush(stdout);
    return 0;
}
