#pragma once
// Window layout in twips: positions and sizes of the program's windows are
// given in twips and placed at 15 twips per pixel (96 DPI).
class QWidget;

namespace ui {

constexpr int kTwipsPerPixel = 15;

// Rounded to the nearest pixel (halves away from zero).
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

// Places `widget` at (left, top) with the given size, all in twips.
void placeTwips(QWidget *widget, int left, int top, int width, int height);

} // namespace ui
