// Test helper: takes numbers of one book for saves, as a workstation of its
// own, and prints each number taken.
//
//   numbering_toma_hijo <database> <program folder> <type> <branch> <letter> <count> [stock]
//
// With "stock" it takes stock voucher ids instead, and writes a stock movement
// with each id, as stock posting does.
//
// Prints "TOMADO <branch><number><letter>" per number taken, "FALLA <n>" when
// a take did not end with a number, "PROPUESTAS <n>" (the proposals made) and
// "FIN" at the end.
#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "numbering/avance.h"
#include "numbering/stock.h"
#include "platform/runtime/regional.h"
#include "platform/ui/scripted_ui.h"
#include "state/session_state.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 7 && argc != 8) {
        std::fprintf(stderr, "uso: %s <base> <carpeta> <tipo> <sucursal> <letra> <cantidad> [stock]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString base = QString::fromLocal8Bit(argv[1]);
    const QString carpeta = QString::fromLocal8Bit(argv[2]);
    const QString tc = QString::fromLocal8Bit(argv[3]);
    const QString sucursal = QString::fromLocal8Bit(argv[4]);
    const QString letra = QString::fromLocal8Bit(argv[5]);
    int cantidad = QString::fromLocal8Bit(argv[6]).toInt();
    qputenv("TMPDIR", carpeta.toLocal8Bit());
    dorvzel2::setProgramFolder(carpeta);
    dorvzel2::setProgramFileName(QStringLiteral("ORBELIAOC"));
    ui::ScriptedUi scripted;
    ui::ScopedServices servicios(scripted);
    vb::RegionalGuard regional{vb::RegionalSettings::spanishArgentina()};
    session::session().gUsuarioLogeado = QStringLiteral("DEMO");
    data::DB_Dll &db = data::gDB();
    db.gServidor = QStringLiteral("sqlite");
    db.gDBName = base;
    db.OpenServerADODB(false, 3, QString(), false, false);
    if (!db.gOpenFlag) {
        std::printf("SIN CONEXION\n");
        return 1;
    }
    // While the other program saves without pause, a take can lose every round
    // of proposals and ask the user: the clerk presses "Reintentar", as at the
    // counter. The box is still reported (CAJA) when it comes.
    for (int i = 0; i < 1000; ++i)
        scripted.pushMsgBoxAnswer(ui::vbRetry);
    int propuestas = 0;
    if (argc == 8) {
        for (int i = 0; i < cantidad; ++i) {
            QString s = sucursal, l = letra;
            const QString id = numbering::AsignarNumeroComprobante(tc, s, l);
            if (id.isEmpty()) {
                std::printf("FALLA 0\n");
                continue;
            }
            db.EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE) VALUES ('%1', '%2')")
                                      .arg(tc, id));
            std::printf("TOMADO %s\n", qPrintable(id));
            std::fflush(stdout);
        }
        cantidad = 0;
    }
    for (int i = 0; i < cantidad; ++i) {
        QString s = sucursal, n, l = letra;
        bool modifica = false;
        // A pause between the proposal and the advance, as a slow workstation's own
        // checks would make: the two programs' proposals then often meet.
        const numbering::Toma t = numbering::TomarNroComprobante(
            tc, s, n, l, modifica, true, QString(), false,
            [&propuestas](QString &, QString &, QString &) {
                ++propuestas;
                QThread::msleep(QRandomGenerator::global()->bounded(1, 4));
            });
        if (t == numbering::Toma::Tomada)
            std::printf("TOMADO %s\n", qPrintable(s + n + l));
        else
            std::printf("FALLA %d\n", int(t));
        std::fflush(stdout);
    }
    std::printf("PROPUESTAS %d\n", propuestas);
    // The boxes a user would have met; waits on the other program's lock
    // (Sleep, BusyWait) are the expected meeting of the two, not a box.
    for (const auto &r : scripted.records())
        if (r.kind == ui::ScriptedUi::Kind::MsgBox || r.kind == ui::ScriptedUi::Kind::InputBox)
            std::printf("CAJA %s\n", qPrintable(r.text.simplified()));
    std::printf("FIN\n");
    std::fflush(stdout);
    std::_Exit(0);
}
