// Test-only entry that opens the lot dialogs on a small generated database, to
// look at them as a user would (under Xvfb): the voucher object's prompt of the
// given kind runs with the desktop's own boxes, and the answer is printed.
//
//   lotdialogs_ventanas salidas|entrada|lotesyseries|posicion <folder>
#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/regional.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/ui_services.h"
#include "state/session_state.h"
#include "support/base_generada.h"
#include "voucher/cls_cmn_cptes.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installToolkitTranslations();
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s salidas|entrada|lotesyseries|posicion <carpeta>\n", argv[0]);
        return 2;
    }
    const QString clase = QString::fromLocal8Bit(argv[1]);
    const QString carpeta = QString::fromLocal8Bit(argv[2]);
    vb::RegionalGuard regional{vb::RegionalSettings::spanishArgentina()};
    dorvzel2::setProgramFolder(carpeta);
    if (!testsupport::abrirBaseGenerada(carpeta + QStringLiteral("/lotes.db"), 1))
        return 1;
    data::DB_Dll &db = data::gDB();
    for (const char *s : {
             "DELETE FROM STK_SERIES_Y_LOTES",
             "INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IDDEPOSITO, NroLote, Cantidad) VALUES ('ART1', '   1', "
             "'L0001-2024', 5)",
             "INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IDDEPOSITO, NroLote, Cantidad) VALUES ('ART1', '   1', "
             "'L0002-2025', 3)",
             "DELETE FROM MA_POSICIONES",
             "INSERT INTO MA_POSICIONES (IDPOSICION, IdDeposito, ordeningreso) VALUES ('A-01-01', '   1', 1)",
             "INSERT INTO MA_POSICIONES (IDPOSICION, IdDeposito, ordeningreso) VALUES ('B-02-03', '   1', 2)",
             "INSERT INTO AC_SALDOSLAYOUT VALUES ('   1', 'ART1', 'A-01-01', 'L7', '  UN', 5)",
             "INSERT INTO AC_SALDOSLAYOUT VALUES ('   1', 'ART1', 'B-02-03', 'L8', '  UN', 10)",
             "INSERT INTO AC_SALDOSLAYOUT VALUES ('   1', 'ART1', NULL, NULL, '  UN', 4)",
         })
        db.cnn()->Execute(QString::fromLatin1(s));

    voucher::ClsCmnCptes cptes;
    QString a, b;
    double cantidad = 6;
    if (clase == QStringLiteral("salidas")) {
        ui::MemoryGrid grilla;
        grilla.setCols(26);
        grilla.setRows(1);
        QString deposito = QStringLiteral("1");
        cptes.PideSerieLote_Salidas(&grilla, QStringLiteral("ART1"), QStringLiteral("TORNILLO AUTOPERFORANTE"),
                                    cantidad, {}, {}, a, b, true, false, false, deposito);
    } else if (clase == QStringLiteral("entrada")) {
        cptes.PideSerieLote(QStringLiteral("ART1"), 3, QStringLiteral("|S-0001|"), {}, a, b, true);
    } else if (clase == QStringLiteral("lotesyseries")) {
        cptes.PideSerieLote(QStringLiteral("ART1"), 3, QStringLiteral("|S-0001|"), QStringLiteral("|L1|"), a, b, true,
                            true);
    } else {
        cptes.PidePosicionLote(QStringLiteral("ART1"), QStringLiteral("  UN"), cantidad, QStringLiteral("   1"), {}, {},
                               a, b, true, true);
    }
    std::printf("%s\n%s\n%g\n", qPrintable(a), qPrintable(b), cantidad);
    return 0;
}
