// Keeping the connection usable: the connection guard, the reopening with
// short time-outs, the decision after a failure and the reconnection window's
// cycles.
#include "data/db_dll.h"
#include "data/db_internal.h"
#include "data/frmreconectar.h"
#include "platform/ui/ui_services.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>

namespace data {

using namespace detail;

// Makes sure the connection is open: opens it with gConnString when its state is not open, then
// records the state in both gOpenFlag and the result. On a failure the handler asks
// TrataErrorConexion first. An answer of 1 retries the steps. An answer of 2 ends the process. An
// answer of 0 lets ManejarError offer a retry. Any other outcome aborts with a false result.
bool DB_Dll::AsegurarConexion()
{
    bool result = false;
    auto handler = [&](const vb::VbError &err) -> int {
        // retryAsegurarConexion_ persists between calls and is set back to zero only when a
        // reconnection succeeds.
        const long r = TrataErrorConexion(err.number(), retryAsegurarConexion_, QStringLiteral("AsegurarConexion"));
        if (r == 1)
            return vb::AnswerRetry;
        if (r == 2) {
            result = false;
            ui::services().EndProcess(ui::exitStatusOnClose());
        }
        if (r == 0 && util_.ManejarError(err, 18, QStringLiteral("AsegurarConexion")) == vb::AnswerRetry)
            return vb::AnswerRetry;
        result = false;
        return vb::AnswerAbort;
    };
    const int answer = vb::runSteps({[&] {
                                     if (cnn()->State() != ado::adStateOpen)
                                         cnn()->Open(gConnString, QString(), QString(), -1);
                                 },
                                 [&] {
                                     gOpenFlag = cnn()->State() == ado::adStateOpen;
                                     result = gOpenFlag;
                                 }},
                                handler);
    // Any non-zero answer from the steps leaves the connection marked as not open, whatever the
    // state of the connection is.
    if (answer != 0)
        gOpenFlag = false;
    return result;
}

// Reopens from scratch. A failure to close is ignored. The string used is gConnString, or the
// connection's own when gConnString is empty. When both are empty it returns false without opening
// anything.
bool DB_Dll::ReintentaConectar()
{
    gOpenFlag = false;
    QString s = gConnString;
    attempt([&] {
        if (cnn()->State() != ado::adStateClosed)
            cnn()->Close();
    });
    const std::optional<vb::VbError> failure = attempt([&] {
        if (s.isEmpty())
            s = cnn()->ConnectionString();
        if (s.isEmpty())
            return;
        // Only a string that already sets a connect time-out keeps its own, so a reopen never
        // waits on the driver's default.
        if (!has(s, QStringLiteral("Connect Timeout=")))
            s += QStringLiteral(";Connect Timeout=5");
        cnn()->setConnectionTimeout(dataSettings().reconnectOpenTimeout);
        cnn()->setCommandTimeout(dataSettings().reconnectCommandTimeout);
        cnn()->Open(s, QString(), QString(), -1);
        gOpenFlag = cnn()->State() == ado::adStateOpen;
    });
    if (failure)
        gOpenFlag = false;
    return gOpenFlag;
}

// Returns 0 for errors that are not one of the three connection errors, or when the question box
// is already showing. It returns 1 once reconnected and 2 when the user answers No or the progress
// window fails. The counter allows two quiet reopens before asking: values 0 and 1 each try once,
// and 2 goes straight to the box.
long DB_Dll::TrataErrorConexion(long numero, std::int16_t &reintentos, const QString &rutina)
{
    if (numero != ado::adErrObjectClosed && numero != ado::adErrInvalidConnection && numero != ado::adErrUnspecified)
        return 0;
    if (reintentos < 2) {
        ++reintentos;
        if (ReintentaConectar()) {
            reintentos = 0;
            return 1;
        }
    }
    // questionOpen_ keeps a failure raised while the box is up, through DoEvents for example, from
    // opening a second box.
    if (questionOpen_)
        return 0;
    questionOpen_ = true;
    int answer = ui::vbNo;
    // A box that fails to show leaves the answer at vbNo, so the caller is told to end the
    // program.
    attempt([&] {
        answer = ui::MsgBox(QStringLiteral("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (") + gDB().gServidor
                                + QStringLiteral(") ") + kCrLf + kCrLf
                                + QStringLiteral("¿Querés que intentemos reconectar (Sí) ") + kCrLf
                                + QStringLiteral("o cerrar la aplicación (No)?"),
                            ui::vbYesNo + ui::vbCritical, QStringLiteral("Conexión a la base de datos"));
    });
    questionOpen_ = false;
    if (answer != ui::vbYes)
        return 2;
    if (ReconectarConProgreso(std::int16_t(dataSettings().reconnectCycleAttempts), rutina)) {
        reintentos = 0;
        return 1;
    }
    return 2;
}

// Runs cycles of reconnection attempts in the window. The first cycle uses `intentos` and later
// cycles use reconnectCycleAttempts. Reintentar or an exhausted cycle starts a new cycle, and only
// Cancelar or an open connection ends the loop.
bool DB_Dll::ReconectarConProgreso(std::int16_t intentos, const QString &rutina)
{
    bool result = false;
    int n = intentos;
    FrmReconectar &w = frmReconectar();
    for (;;) {
        attempt([&] {
            w.Cancelar = false;
            w.Reintentar = false;
            w.lblMensaje->setText(QStringLiteral("Intentando reconectar con el servidor...") + kCrLf + rutina);
            w.prgIntentos->setValue(0);
            w.repaint();
            w.show();
            w.repaint();
            ui::DoEvents();
        });
        for (int i = 1; i <= n; ++i) {
            if (w.Cancelar || w.Reintentar)
                break;
            attempt([&] {
                // The bar shows the share of the cycle reached: attempt 3 of 4 gives 75. The retry
                // button is enabled only on the cycle's last attempt.
                w.prgIntentos->setValue(int(std::nearbyint(double(i) * 100.0 / double(n))));
                w.CmdReintentar->setEnabled(i == n);
                ui::DoEvents();
            });
            if (ReintentaConectar()) {
                result = true;
                break;
            }
            attempt([&] {
                ui::services().Sleep(dataSettings().reconnectSleepMs);
                ui::DoEvents();
            });
        }
        // A successful attempt sets gOpenFlag through ReintentaConectar, so a true result always
        // leaves the loop here.
        if (w.Cancelar || gOpenFlag)
            break;
        n = dataSettings().reconnectCycleAttempts;
        attempt([&] { w.prgIntentos->setValue(0); });
    }
    unloadFrmReconectar();
    return result;
}

} // namespace data
