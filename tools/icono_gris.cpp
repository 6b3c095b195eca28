// icono-gris: writes the disabled form of an icon, the way the desktop greys a
// command it cannot run (the style's own disabled picture of the icon), keeping its
// size and transparency. The demo's set-up makes the action bar's *_dis.png with it.
//
//   icono-gris ICON.png DISABLED.png
//
// The result is written to a work file beside DISABLED.png that replaces it only
// when complete. Exit status 1 with a message when the icon cannot be read or the
// result cannot be written.
#include "platform/runtime/archivo_comun.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QStyle>
#include <QStyleOption>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Nothing is shown: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: icono-gris ICONO.png GRIS.png\n");
        return 2;
    }
    const QString origen = QString::fromLocal8Bit(argv[1]);
    const QString destino = QString::fromLocal8Bit(argv[2]);
    // The demo's img_menu is a shared folder: only a regular file is read (a pipe
    // planted there would hold the set-up waiting).
    const vb::ArchivoAbierto abierto = vb::abrirArchivoComun(origen, O_RDONLY);
    if (abierto.fd < 0) {
        std::fprintf(stderr, "icono-gris: %s\n",
                     qPrintable(abierto.rechazo.isEmpty() ? QStringLiteral("no se pudo abrir ") + origen : abierto.rechazo));
        return 1;
    }
    // Nor is a file far beyond what an icon holds read whole.
    const vb::Lectura leido = vb::leerHasta(abierto.fd, vb::limiteDeLectura(vb::ClaseArchivo::Apariencia));
    ::close(abierto.fd);
    if (!leido.bytes) {
        std::fprintf(stderr, "icono-gris: %s\n",
                     qPrintable(leido.error == EFBIG ? vb::mensajeDemasiadoGrande(origen, leido.tamano,
                                                                                  vb::limiteDeLectura(vb::ClaseArchivo::Apariencia))
                                                     : QStringLiteral("no se pudo leer ") + origen));
        return 1;
    }
    const QImage icono = QImage::fromData(*leido.bytes);
    if (icono.isNull()) {
        std::fprintf(stderr, "icono-gris: no se pudo leer la imagen %s\n", qPrintable(origen));
        return 1;
    }
    QStyleOption opcion;
    opcion.palette = QApplication::palette();
    const QPixmap gris = QApplication::style()->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(icono), &opcion);
    QSaveFile salida(destino);
    if (!salida.open(QIODevice::WriteOnly) || !gris.toImage().save(&salida, "PNG") || !salida.commit()) {
        std::fprintf(stderr, "icono-gris: no se pudo escribir %s: %s\n", qPrintable(destino), qPrintable(salida.errorString()));
        return 1;
    }
    return 0;
}
