/*
 * Measures a text's width in the widget's current font, converted from pixels to twips.
 */
#include "platform/ui/text_measure.h"

#include "platform/ui/twips.h"

#include <QFontMetrics>
#include <QWidget>

namespace ui {

int FontTextMeasure::TextWidth(const QString &text) const
{
    // The font is read on each call, so a 10-pixel advance gives 150 twips.
    return QFontMetrics(w_.font()).horizontalAdvance(text) * kTwipsPerPixel;
}

} // namespace ui
