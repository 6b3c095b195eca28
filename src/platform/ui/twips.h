#pragma once
// Window layout in twips: positions and sizes of the program's windows are
// given in twips and placed at 15 twips per pixel (96 DPI).
class QPoint;
class QRect;
class QSize;
class QWidget;

namespace ui {

constexpr int kTwipsPerPixel = 15;

// Rounded to the nearest pixel (halves away from zero).
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

// Places `widget` at (left, top) with the given size, all in twips. A window's
// place is its frame's, the size its client area's: a window manager draws the
// caption and the borders around the client area, and the frame stays inside
// the available area of the screen (marcoDentro), caption and close box in sight.
void placeTwips(QWidget *widget, int left, int top, int width, int height);

// The top-left corner of a window frame of size `marco` designed at `designado`,
// inside the available area `disponible`: moved onto the area when it starts
// left of it or above it, and back left and up as far as the frame needs to fit,
// never past the area's top-left corner (a frame larger than the area keeps its
// caption in sight and lets its bottom right go).
QPoint marcoDentro(const QPoint &designado, const QSize &marco, const QRect &disponible);

// Shows a main window maximized. Where a window manager keeps the state, the
// window restored goes back to its designed place and size, its frame inside the
// available area; on a display where nothing keeps it (no window manager), the
// window takes the available area itself as soon as it is shown.
void showMaximizedOnScreen(QWidget *window);

} // namespace ui
