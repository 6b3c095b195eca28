// Test helper: runs the sheet on an existing database and "Repetir" from the
// first row of the query down to the last, printing "ESCRITA <id>" after each
// row's UPDATE has returned. The test kills it midway.
//
//   sheet_repetir_hijo <database> <program folder>
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/regional.h"
#include "platform/ui/scripted_ui.h"
#include "session/cadena_sesion.h"
#include "session/iniciar_sistema.h"
#include "sheet/frm_orbeliaoc.h"
#include "sheet/orbeliaoc.h"

#include <QApplication>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s <base> <carpeta>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString base = QString::fromLocal8Bit(argv[1]);
    const QString carpeta = QString::fromLocal8Bit(argv[2]);
    qputenv("TMPDIR", carpeta.toLocal8Bit());
    qputenv("XDG_CACHE_HOME", carpeta.toLocal8Bit());
    dorvzel2::setProgramFolder(carpeta);
    dorvzel2::setProgramFileName(QStringLiteral("ORBELIAOC"));
    ui::ScriptedUi scripted;
    ui::ScopedServices servicios(scripted);
    vb::RegionalGuard regional{vb::RegionalSettings::spanishArgentina()};
    session::setCommandLine(session::CadenaSesionEstandar(QStringLiteral("sqlite"), base, QStringLiteral("DEMO"),
                                                          QStringLiteral("demo"), QString(), QStringLiteral("DEMO"),
                                                          QStringLiteral("1")));
    sheet::Main();
    sheet::Frm_Orbeliaoc &w = sheet::frmOrbeliaoc();
    w.botonEjecutar()->click();
    ui::FlexGrid *g = w.grilla();
    QObject::connect(&w, &sheet::Frm_Orbeliaoc::CeldaGrabada, &w, [g](int fila, int, const QString &) {
        std::printf("ESCRITA %s\n", qPrintable(g->TextMatrix(fila, 1)));
        std::fflush(stdout);
    });
    std::printf("FILAS %d\n", g->Rows() - 1);
    std::fflush(stdout);
    g->setRow(1);
    g->setCol(6);
    g->setRowSel(g->Rows() - 1);
    w.CmdCompletar_Click();
    std::printf("FIN\n");
    std::fflush(stdout);
    std::_Exit(0);
}
