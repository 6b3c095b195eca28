// Test-only entry that opens the lot dialogs on a small generated database, to
// look at them as a user would (under Xvfb): the voucher object's prompt of the
// given kind runs with the desktop's own boxes, and the answer is printed.
//
//   voucher_ventanas_lotes salidas|entrada|lotesyseries|posicion <folder> [font scale]
//
// The stock holds codes of the longest length allowed (lots and serials of 25
// characters, positions of 15); a font scale (1.5) enlarges the application font.
#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/regional.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/ui_services.h"
#include "state/session_state.h"
#include "support/base_generada.h"
#include "voucher/cls_cmn_cptes.h"

#include <QApplication>
#include <QFont>
#include <cstdio>

// Opens one lot or position prompt of ClsCmnCptes on a freshly refilled generated database and
// prints what it returns. The arguments are checked first. The optional font scale is then applied
// to the whole application, before any prompt runs. The regional settings, the program folder and
// the database are set up next, in that order. The stock rows are refilled, the prompt named by
// the first argument runs, and its two text answers and the quantity are printed one per line.
// Exit code 2 means bad arguments, and 1 means the database did not open.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installToolkitTranslations();
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "uso: %s salidas|entrada|lotesyseries|posicion <carpeta> [escala de la letra]\n", argv[0]);
        return 2;
    }
    if (argc == 4) {
        bool ok = false;
        const double escala = QString::fromLocal8Bit(argv[3]).toDouble(&ok);
        // A scale of 1.5 turns a 10 point font into 15 points. Text that is not a number is
        // refused, and so are zero and negative scales.
        if (!ok || escala <= 0) {
            std::fprintf(stderr, "escala de la letra no valida: %s\n", argv[3]);
            return 2;
        }
        QFont letra = QApplication::font();
        letra.setPointSizeF(letra.pointSizeF() * escala);
        QApplication::setFont(letra);
    }
    const QString clase = QString::fromLocal8Bit(argv[1]);
    const QString carpeta = QString::fromLocal8Bit(argv[2]);
    vb::RegionalGuard regional{vb::RegionalSettings::spanishArgentina()};
    dorvzel2::setProgramFolder(carpeta);
    if (!testsupport::abrirBaseGenerada(carpeta + QStringLiteral("/lotes.db"), 1))
        return 1;
    data::DB_Dll &db = data::gDB();
    // The lot and serial stock and the positions are emptied before they are refilled, while
    // AC_SALDOSLAYOUT only receives inserts. The two lot rows of ART1 in the serial stock hold 5
    // and 3 units.
    for (const char *s : {
             "DELETE FROM STK_SERIES_Y_LOTES",
             "INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IDDEPOSITO, NroLote, NroSerie, Cantidad) VALUES ('ART1', "
             "'   1', 'L0001-2024-ABCDEFGHIJKLMN', 'S-000000000001-ABCDEFGHIJ', 5)",
             "INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IDDEPOSITO, NroLote, Cantidad) VALUES ('ART1', '   1', "
             "'L0002-2025-OPQRSTUVWXYZAB', 3)",
             "DELETE FROM MA_POSICIONES",
             "INSERT INTO MA_POSICIONES (IDPOSICION, IdDeposito, ordeningreso) VALUES ('DEP01-A01-N01-1', '   1', 1)",
             "INSERT INTO MA_POSICIONES (IDPOSICION, IdDeposito, ordeningreso) VALUES ('DEP01-B02-N03-2', '   1', 2)",
             "INSERT INTO AC_SALDOSLAYOUT VALUES ('   1', 'ART1', 'DEP01-A01-N01-1', 'L0007-2023-ABCDEFGHIJKLMN', '  UN', 5)",
             "INSERT INTO AC_SALDOSLAYOUT VALUES ('   1', 'ART1', 'DEP01-B02-N03-2', 'L0008-2024-OPQRSTUVWXYZAB', '  UN', 10)",
             "INSERT INTO AC_SALDOSLAYOUT VALUES ('   1', 'ART1', NULL, NULL, '  UN', 4)",
         })
        db.cnn()->Execute(QString::fromLatin1(s));

    voucher::ClsCmnCptes cptes;
    QString a, b;
    // Six units are asked for, which is more than either lot row holds.
    double cantidad = 6;
    if (clase == QStringLiteral("salidas")) {
        ui::MemoryGrid grilla;
        grilla.setCols(26);
        grilla.setRows(1);
        QString deposito = QStringLiteral("1");
        cptes.PideSerieLote_Salidas(&grilla, QStringLiteral("ART1"), QStringLiteral("TORNILLO AUTOPERFORANTE"),
                                    cantidad, {}, {}, a, b, true, false, false, deposito);
    } else if (clase == QStringLiteral("entrada")) {
        // Serial codes are passed between bars, as |code|. The lots-and-serials call below also
        // passes a lot list in the same form and one more true.
        cptes.PideSerieLote(QStringLiteral("ART1"), 3, QStringLiteral("|S-000000000001-ABCDEFGHIJ|"), {}, a, b, true);
    } else if (clase == QStringLiteral("lotesyseries")) {
        cptes.PideSerieLote(QStringLiteral("ART1"), 3, QStringLiteral("|S-000000000001-ABCDEFGHIJ|"), QStringLiteral("|L0001-2024-ABCDEFGHIJKLMN|"), a, b, true,
                            true);
    } else {
        cptes.PidePosicionLote(QStringLiteral("ART1"), QStringLiteral("  UN"), cantidad, QStringLiteral("   1"), {}, {},
                               a, b, true, true);
    }
    std::printf("%s\n%s\n%g\n", qPrintable(a), qPrintable(b), cantidad);
    return 0;
}
