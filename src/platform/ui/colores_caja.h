#pragma once
// The colours of a text box: the focused field's colours of the settings, and
// white on black when it is left.
#include <QColor>

class QWidget;

namespace ui {

// A colour number of the settings (red + 256 * green + 65536 * blue) as a Qt colour.
QColor colorVb(long color);

// Paints a text box's background and text. A style sheet on the box (the flat
// look's border) paints it over its palette, so the colours go into the box's
// own sheet as well, after what the sheet holds, replacing the colours put
// there before.
void pintarCaja(QWidget *caja, const QColor &fondo, const QColor &letra);

} // namespace ui
