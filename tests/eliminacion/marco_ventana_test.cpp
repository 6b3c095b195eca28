// The deletion window as its program shows it: its frame at the corner of the
// screen's available area, the caption "ANULACION FISICA DE COMPROBANTES" and the
// close box in sight, with a window manager and without one (this program also
// runs under tests/support/en_pantalla.sh, on a real display with openbox and
// without it).
#include "eliminacion_fixture.h"
#include "support/marco_ventana.h"

TEST_F(EliminacionTest, ItsCaptionIsOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(abrir());
    ASSERT_TRUE(testsupport::esperarMarco(ventana.get()));
    const QRect area = testsupport::areaDisponible(ventana.get());
    EXPECT_TRUE(testsupport::esperarGestor([&] { return ventana->frameGeometry().topLeft() == area.topLeft(); }))
        << testsupport::textoDe(ventana->frameGeometry());
    const QRect marco = ventana->frameGeometry();
    EXPECT_EQ(marco.topLeft(), area.topLeft());
    EXPECT_TRUE(area.contains(marco)) << testsupport::textoDe(marco);
    EXPECT_EQ(ventana->size(), QSize(432, 200));
    if (testsupport::conGestorDeVentanas())
        EXPECT_GT(ventana->geometry().top(), marco.top());   // the caption above the fields
}
