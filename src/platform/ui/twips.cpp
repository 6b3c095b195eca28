#include "platform/ui/twips.h"

#include <QWidget>
#include <cstdlib>

namespace ui {

int twipsToPixels(int twips)
{
    const int half = kTwipsPerPixel / 2;
    return twips >= 0 ? (twips + half) / kTwipsPerPixel : -((-twips + half) / kTwipsPerPixel);
}

int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

void placeTwips(QWidget *widget, int left, int top, int width, int height)
{
    if (!widget)
        return;
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                        twipsToPixels(height));
}

} // namespace ui
