// Test-only entry that opens the voucher picker on a small generated database
// (purchase orders OC, invoices FC and delivery notes RM), to try it by hand
// (under Xvfb) in the plain or the touch layout: the voucher object's picker of
// the given type runs with the desktop's own boxes, and the number chosen is
// printed.
//
//   voucher_ventana_selector <folder> OC|FC|RM|... [tactil]
#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/clssistema.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/regional.h"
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
    const bool tactil = argc == 4 && QString::fromLocal8Bit(argv[3]) == QStringLiteral("tactil");
    if (argc != 3 && !tactil) {
        std::fprintf(stderr, "uso: %s <carpeta> OC|FC|RM|... [tactil]\n", argv[0]);
        return 2;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    vb::RegionalGuard regional{vb::RegionalSettings::spanishArgentina()};
    dorvzel2::setProgramFolder(carpeta);
    if (!testsupport::abrirBaseGenerada(carpeta + QStringLiteral("/selector.db"), 30))
        return 1;
    data::DB_Dll &db = data::gDB();
    // The touch layout is a setting of this workstation.
    const QString clave = QStringLiteral("TRUV_USATOUCH_") + dorvzel2::ClsSistema().NombrePC().toUpper();
    db.cnn()->Execute(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = ") + data::LiteralSQL(clave));
    if (tactil)
        db.cnn()->Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio) "
                                         "VALUES ('DATOS', ")
                          + data::LiteralSQL(clave) + QStringLiteral(", 'SI', 0)"));

    voucher::ClsCmnCptes cptes;
    QString respuesta;
    cptes.ConsultaComprobante(QString::fromLocal8Bit(argv[2]), respuesta);
    std::printf("%s\n", qPrintable(respuesta));
    return 0;
}
