// Test helper: starts the requests-for-quotation window on an existing database
// as the demo user and saves one new request per open requisition line whose
// description begins with the prefix, printing "GUARDADA" after each save,
// "RECHAZADA" after a save refused because another workstation took its line
// meanwhile, and "FIN" at the end. The tests run two at once, or kill one midway.
//
//   quotations_grabar_hijo <database> <program folder> <prefix>
#include "platform/ui/list_view.h"
#include "platform/ui/scripted_ui.h"
#include "support/programa_hijo.h"
#include "quotations/frm_solicitud_admin.h"
#include "state/session_state.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <cstdio>

namespace {

int filaCon(ui::ListView *lista, const QString &prefijo, const QSet<QString> &pasadas = {})
{
    for (int i = 0; i < lista->count(); ++i)
        if (lista->text(i, 2).startsWith(prefijo) && !pasadas.contains(lista->text(i, 2)))
            return i;
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "uso: %s <base> <carpeta> <prefijo>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString prefijo = QString::fromLocal8Bit(argv[3]);
    testsupport::ProgramaHijo programa(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                       QStringLiteral("ORBELIASOL"));
    ui::ScriptedUi &scripted = programa.scripted;
    session::session().gCantidadDecimales = QStringLiteral("2");
    quotations::FrmSolicitudAdmin w;
    w.resize(1000, 700);
    w.show();
    w.Form_Load();
    // Rows whose line the other workstation took after this one listed it: they
    // bring nothing to the request and are passed over.
    QSet<QString> pasadas;
    for (;;) {
        const int fila = filaCon(w.LvwCab(), prefijo, pasadas);
        if (fila < 0)
            break;
        const QString descripcion = w.LvwCab()->text(fila, 2);
        w.LvwCab()->setChecked(fila, true);
        emit w.LvwCab()->itemCheck(fila);
        const int art = filaCon(w.LvwArt(), prefijo);
        if (art < 0) {
            pasadas.insert(descripcion);
            std::printf("SIN LINEA\n");
            std::fflush(stdout);
            continue;
        }
        w.LvwArt()->setChecked(art, true);
        w.Campo(QStringLiteral("cuenta"))->setText(QStringLiteral("PROV1"));
        scripted.clearRecords();
        if (!w.cmdGuardar_Click()) {
            const auto cajas = scripted.recordsOf(ui::ScriptedUi::Kind::MsgBox);
            if (cajas.size() == 1 && cajas.first().text.startsWith(QStringLiteral("No se guardó la solicitud de cotización"))) {
                std::printf("RECHAZADA\n");
                std::fflush(stdout);
                continue;
            }
            for (const auto &r : cajas)
                std::fprintf(stderr, "CAJA %s\n", qPrintable(r.text));
            return 4;
        }
        std::printf("GUARDADA\n");
        std::fflush(stdout);
    }
    std::printf("FIN\n");
    std::fflush(stdout);
    return 0;
}
