#pragma once
// Texts that a window shows cut off: each label, button, text box (its text or
// its hint) and drop-down list of the window, measured with the font it is
// drawn in against the room its control gives it.
#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// One line per text that does not fit: "Label1 'Nombre Usuario': 89 > 88".
// Hidden controls are skipped.
QStringList textosCortados(const QWidget *window);

// Whether a text in the font fits `room` pixels; a failure line otherwise.
QString cortado(const QString &donde, const QString &texto, int ancho, int lugar);

} // namespace testsupport
