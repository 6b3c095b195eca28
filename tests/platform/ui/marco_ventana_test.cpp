// A window's designed place is its frame's, inside the screen's available area:
// its caption and close box in sight, with a window manager and without one
// (this program also runs under tests/support/en_pantalla.sh, on a real display
// with openbox and without it).
#include "platform/ui/twips.h"
#include "support/marco_ventana.h"

#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using testsupport::areaDisponible;
using testsupport::conGestorDeVentanas;
using testsupport::textoDe;

TEST(MarcoDentro, AFrameStaysInsideTheAvailableArea)
{
    const QRect area(0, 30, 1280, 770);   // a panel above
    const struct { const char *nombre; QPoint designado; QSize marco; QPoint queda; } casos[] = {
        {"at the corner", {0, 0}, {650, 440}, {0, 30}},
        {"inside", {100, 200}, {650, 440}, {100, 200}},
        {"left of the area and above it", {-50, -20}, {650, 440}, {0, 30}},
        {"past the right and the bottom", {1000, 600}, {650, 440}, {630, 360}},
        {"larger than the area", {10, 10}, {1400, 900}, {0, 30}},
        {"as large as the area", {0, 0}, {1280, 770}, {0, 30}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ui::marcoDentro(c.designado, c.marco, area), c.queda) << c.nombre;
    // An area not known: the designed place.
    EXPECT_EQ(ui::marcoDentro(QPoint(5, 6), QSize(10, 10), QRect()), QPoint(5, 6));
}

// A top-level window placed at 0,0 in twips has its frame at the available
// area's corner: with a window manager the caption is above the client area and
// on the screen. A child control is placed by its own rectangle.
TEST(PlaceTwips, AWindowsDesignedPlaceIsItsFrames)
{
    QWidget ventana;
    ventana.setWindowTitle(QStringLiteral("ANULACION FISICA DE COMPROBANTES"));
    ui::placeTwips(&ventana, 0, 0, 6480, 3000);
    auto *hijo = new QLabel(QStringLiteral("PassWord"), &ventana);
    ui::placeTwips(hijo, 240, 120, 735, 255);
    EXPECT_EQ(hijo->geometry(), QRect(16, 8, 49, 17));
    EXPECT_EQ(ventana.size(), QSize(432, 200));
    ventana.show();
    ASSERT_TRUE(testsupport::esperarMarco(&ventana));
    const QRect area = areaDisponible(&ventana);
    EXPECT_TRUE(testsupport::esperarGestor([&] { return ventana.frameGeometry().topLeft() == area.topLeft(); }))
        << textoDe(ventana.frameGeometry());
    const QRect marco = ventana.frameGeometry();
    EXPECT_EQ(marco.topLeft(), area.topLeft());
    EXPECT_TRUE(area.contains(marco)) << textoDe(marco);
    EXPECT_EQ(ventana.size(), QSize(432, 200));
    if (conGestorDeVentanas())
        EXPECT_GT(ventana.geometry().top(), marco.top());   // the caption above the client area
}

// A main window shown maximized fills the available area, also where no window
// manager keeps the state; restored, it goes back to its designed place and
// size, its frame inside the area.
TEST(ShowMaximizedOnScreen, MaximizedItFillsTheAreaRestoredItIsWhereItWasDesigned)
{
    QWidget ventana;
    ventana.setWindowTitle(QStringLiteral("Planilla Control de Ordenes de Compra"));
    ui::placeTwips(&ventana, 0, 0, 9660, 6300);
    ui::showMaximizedOnScreen(&ventana);
    ASSERT_TRUE(testsupport::esperarMarco(&ventana));
    const QRect area = areaDisponible(&ventana);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ventana.frameGeometry() == area; }, 10000))
        << textoDe(ventana.frameGeometry());
    ventana.showNormal();
    // Restored by a window manager: the designed size, the frame at the area's corner.
    if (conGestorDeVentanas()) {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return ventana.size() == QSize(644, 420) && ventana.frameGeometry().topLeft() == area.topLeft();
        }, 10000)) << textoDe(ventana.frameGeometry());
    }
    const QRect marco = ventana.frameGeometry();
    EXPECT_GE(marco.top(), area.top());
    EXPECT_GE(marco.left(), area.left());
    EXPECT_TRUE(area.contains(marco)) << textoDe(marco);
}
