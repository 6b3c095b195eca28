#pragma once
// frmReconectar: the window shown while the data layer tries to reconnect to
// the server. It is shown modeless and polled: the buttons only set the public
// flags, which the reconnection loop reads between attempts.
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace data {

class FrmReconectar : public QWidget {
    Q_OBJECT
public:
    explicit FrmReconectar(QWidget *parent = nullptr);

    bool Cancelar = false;     // "Cerrar Sistema" pressed: stop reconnecting
    bool Reintentar = false;   // "Reintentar" pressed: begin a new cycle

    QLabel *lblMensaje = nullptr;
    QProgressBar *prgIntentos = nullptr;
    QPushButton *CmdReintentar = nullptr;
    QPushButton *cmdCancelar = nullptr;

protected:
    // The window has no control box: it goes only by its two buttons, so a
    // close asked of it from the desktop (Alt+F4) is refused.
    void closeEvent(QCloseEvent *event) override;
};

// The shared window: created on first use, destroyed by unloadFrmReconectar.
FrmReconectar &frmReconectar();
// The window when it is loaded, else nullptr.
FrmReconectar *loadedFrmReconectar();
void unloadFrmReconectar();

} // namespace data
