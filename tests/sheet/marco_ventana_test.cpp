// The sheet as its program shows it: maximized it fills the screen's available
// area, also where no window manager keeps the state; restored, it has its
// designed place and size, the caption and the close box on the screen (this
// program also runs under tests/support/en_pantalla.sh, on a real display with
// openbox and without it).
#include "sheet_fixture.h"
#include "support/marco_ventana.h"

TEST_F(SheetTest, MaximizedItFillsTheScreenRestoredItsCaptionIsOnIt)
{
    sheet::Frm_Orbeliaoc &w = start();
    ASSERT_TRUE(testsupport::esperarMarco(&w));
    const QRect area = testsupport::areaDisponible(&w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry() == area; }, 10000))
        << testsupport::textoDe(w.frameGeometry());
    w.showNormal();
    // Restored by a window manager: smaller than the area, the frame at its corner.
    if (testsupport::conGestorDeVentanas()) {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QRect m = w.frameGeometry();
            return m != area && m.topLeft() == area.topLeft() && area.contains(m);
        }, 10000)) << testsupport::textoDe(w.frameGeometry());
    }
    const QRect marco = w.frameGeometry();
    EXPECT_GE(marco.top(), area.top());
    EXPECT_GE(marco.left(), area.left());
    EXPECT_TRUE(area.contains(marco)) << testsupport::textoDe(marco);
    if (testsupport::conGestorDeVentanas())
        EXPECT_GT(w.geometry().top(), marco.top());   // the caption above the filters
}
