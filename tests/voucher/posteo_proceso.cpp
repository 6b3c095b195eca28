// Test helper: a voucher window's stock posting in a process of its own, for the
// tests that kill it midway and that run two of it at once. It opens the
// database as the demo user, prints "LISTO", posts the vouchers and prints
// "FIN". Its exit code is the number of postings that failed plus the boxes shown.
//
//   voucher_posteo_proceso <database> <folder> <ejecutar|texto> <type> <vouchers> <lines> <lots> <letter>
//
// Each voucher is <type> 0001-<n>-<letter>, n from 1; each line is article P1
// with <lots> lots of one unit (none: one line of 2 units without lots). In
// "texto" the process stands in for a caller: it opens its transaction, asks
// for the text, runs it and commits.
#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/regional.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/scripted_ui.h"
#include "state/session_state.h"
#include "voucher/actualiza_stock.h"
#include "voucher/cls_cmn_cptes.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 9) {
        std::fprintf(stderr, "uso: %s <base> <carpeta> <ejecutar|texto> <tipo> <comprobantes> <lineas> <lotes> "
                             "<letra>\n",
                     argv[0]);
        return 200;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString carpeta = QString::fromLocal8Bit(argv[2]);
    const bool texto = QByteArray(argv[3]) == "texto";
    const QString tc = QString::fromLocal8Bit(argv[4]);
    const int comprobantes = QByteArray(argv[5]).toInt();
    const int lineas = QByteArray(argv[6]).toInt();
    const int lotes = QByteArray(argv[7]).toInt();
    const QString letra = QString::fromLocal8Bit(argv[8]);
    dorvzel2::setProgramFolder(carpeta);
    dorvzel2::setProgramFileName(QStringLiteral("ORBELIASTK"));
    ui::ScriptedUi guion;
    ui::ScopedServices servicios(guion);
    vb::RegionalGuard regional{vb::RegionalSettings::spanishArgentina()};
    session::SessionState &s = session::session();
    s.gUsuarioLogeado = QStringLiteral("DEMO");
    s.gUNegocio = QStringLiteral("   1");
    s.gPeriodo = 2024;
    data::DB_Dll &db = data::gDB();
    db.gServidor = QStringLiteral("sqlite");
    db.gDBName = QString::fromLocal8Bit(argv[1]);
    db.OpenServerADODB(false, 3, QString(), false, false);
    if (!db.gOpenFlag)
        return 201;
    db.cnn()->setCommandTimeout(120);

    ui::MemoryGrid grid;
    grid.setCols(120);
    grid.setRows(lineas + 1);
    QString listaLotes, listaCantidades;
    for (int l = 1; l <= lotes; ++l) {
        listaLotes += QStringLiteral("|L%1").arg(l);
        listaCantidades += QStringLiteral("|1");
    }
    for (int r = 1; r <= lineas; ++r) {
        grid.setTextMatrix(r, 0, QStringLiteral("P1"));
        grid.setTextMatrix(r, 1, QStringLiteral("Mesa"));
        grid.setTextMatrix(r, 5, QStringLiteral("UN"));
        grid.setTextMatrix(r, 44, QStringLiteral("UN"));
        grid.setTextMatrix(r, 41, QStringLiteral("2"));
        if (lotes > 0) {
            grid.setTextMatrix(r, 8, QString::number(lotes));
            grid.setTextMatrix(r, 23, QStringLiteral("1"));
            grid.setTextMatrix(r, 24, listaLotes + QLatin1Char('|'));
            grid.setTextMatrix(r, 25, listaCantidades + QLatin1Char('|'));
        } else {
            grid.setTextMatrix(r, 8, QStringLiteral("2"));
        }
    }
    voucher::ClsCmnCptes objeto;
    std::printf("LISTO\n");
    std::fflush(stdout);
    int fallidos = 0;
    for (int n = 1; n <= comprobantes; ++n) {
        const QString id = QStringLiteral("0001%1").arg(n, 8, 10, QLatin1Char('0')) + letra;
        voucher::ArgumentosStock a;
        a.fecha = QStringLiteral("05/03/2024");
        a.GeneraSentenciaSQL = texto;
        if (texto)
            db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION"));
        objeto.ActualizaStock(&grid, tc, id, QStringLiteral("0"), a);
        if (texto) {
            db.cnn()->errors().Clear();
            if (!a.HayError)
                db.EjecutaConsultaSQL(a.SqlTemp);
            const bool bien = !a.HayError && db.cnn()->errors().Count() == 0;
            if (!bien && !a.HayError)
                std::fprintf(stderr, "%s\n", qPrintable(db.cnn()->errors().Item(0).Description));
            db.EjecutaConsultaSQL(bien ? QStringLiteral("COMMIT TRANSACTION") : QStringLiteral("ROLLBACK TRANSACTION"));
            if (!bien && !a.HayError)
                ++fallidos;
        }
        if (a.HayError)
            ++fallidos;
    }
    for (const auto &r : guion.recordsOf(ui::ScriptedUi::Kind::MsgBox))
        std::printf("CAJA %s: %s\n", qPrintable(r.title), qPrintable(r.text));
    std::printf("FIN\n");
    std::fflush(stdout);
    return fallidos + int(guion.recordsOf(ui::ScriptedUi::Kind::MsgBox).size());
}
