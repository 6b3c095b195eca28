/*
 * Builds the reconnection window and keeps one shared instance of it in a function-local static
 * owner. The constructor lays out a label, a progress bar and two buttons in twips, wires each
 * button to set its public flag, and centres the window on the primary screen. frmReconectar()
 * creates the instance on first call. unloadFrmReconectar hides and destroys it, and
 * loadedFrmReconectar then returns nullptr until frmReconectar() builds a new one.
 */
#include "data/frmreconectar.h"

#include "platform/ui/fuentes.h"
#include "platform/ui/twips.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <memory>

namespace data {

namespace {

const QString kCaption = QStringLiteral("Intentando reconectar con el servidor") + QChar(0x2026);

// The unique_ptr owns the single instance and is created on first call, not at program start.
std::unique_ptr<FrmReconectar> &slot()
{
    static std::unique_ptr<FrmReconectar> window;
    return window;
}

} // namespace

FrmReconectar::FrmReconectar(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmReconectar"));
    setWindowTitle(kCaption);
    const int width = ui::twipsToPixels(4560);
    const int height = ui::twipsToPixels(1905);
    setFixedSize(width, height);

    lblMensaje = new QLabel(kCaption, this);
    lblMensaje->setObjectName(QStringLiteral("lblMensaje"));
    lblMensaje->setAlignment(Qt::AlignCenter);
    lblMensaje->setWordWrap(true);
    lblMensaje->setFont(ui::fuenteDeCara(QStringLiteral("Segoe UI"), 9.75));
    ui::placeTwips(lblMensaje, 120, 120, 4215, 615);

    prgIntentos = new QProgressBar(this);
    prgIntentos->setObjectName(QStringLiteral("prgIntentos"));
    prgIntentos->setRange(0, 100);
    prgIntentos->setValue(0);
    ui::placeTwips(prgIntentos, 120, 840, 4335, 255);

    CmdReintentar = new QPushButton(QStringLiteral("Reintentar"), this);
    CmdReintentar->setObjectName(QStringLiteral("CmdReintentar"));
    // Disabled from the start; nothing in this file enables it.
    CmdReintentar->setEnabled(false);
    ui::placeTwips(CmdReintentar, 600, 1440, 1455, 375);

    cmdCancelar = new QPushButton(QStringLiteral("Cerrar Sistema"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    ui::placeTwips(cmdCancelar, 2400, 1440, 1455, 375);

    // With this as context, Qt drops both connections when the window is destroyed.
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { Cancelar = true; });
    connect(CmdReintentar, &QPushButton::clicked, this, [this] { Reintentar = true; });

    // Form_Load: in the middle of the screen, nothing cancelled, the bar at 0.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // For a 1920 by 1080 screen at the origin and a 300-pixel-wide window, x is (1920 - 300) /
        // 2 = 810.
        move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
    }
    Cancelar = false;
}

void FrmReconectar::closeEvent(QCloseEvent *event) { event->ignore(); }

FrmReconectar &frmReconectar()
{
    if (!slot())
        slot() = std::make_unique<FrmReconectar>();
    return *slot();
}

FrmReconectar *loadedFrmReconectar() { return slot().get(); }

void unloadFrmReconectar()
{
    if (slot()) {
        slot()->hide();
        // This deletes the window and its child widgets, so the next frmReconectar() builds a
        // fresh one with both flags false.
        slot().reset();
    }
}

} // namespace data
