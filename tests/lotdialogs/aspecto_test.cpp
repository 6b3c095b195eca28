// How the two dialogs look: every text fits its control and its grid cell at the
// application font, the grid has at least its size in twips and shows every
// column whole, the article label its font,
// and the keyboard starts in the grid.
#include "lot_fixture.h"
#include "platform/ui/twips.h"
#include "support/text_fit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

namespace {


// One line per grid cell whose text does not fit its visible column.
QStringList celdasCortadas(const ui::FlexGrid &g)
{
    QStringList out;
    const QFontMetrics fm(g.font());
    for (int c = 0; c < g.Cols(); ++c) {
        const int ancho = ui::twipsToPixels(g.ColWidth(c));
        if (ancho == 0)
            continue;
        for (int r = 0; r < g.Rows(); ++r) {
            const QString t = g.TextMatrix(r, c);
            if (fm.horizontalAdvance(t) + 5 > ancho)
                out << QStringLiteral("(%1, %2) '%3': %4 > %5").arg(r).arg(c).arg(t).arg(fm.horizontalAdvance(t) + 5).arg(ancho);
        }
    }
    return out;
}

} // namespace

class Aspecto : public LotTest {
protected:
    void revisar(lotdialogs::DialogoLotes &w)
    {
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    EXPECT_EQ(testsupport::textosCortados(&w), QStringList());
    EXPECT_EQ(celdasCortadas(*w.MSFlexGrid1), QStringList());
    // The grid has at least its design width, and every column shows whole.
    EXPECT_GE(ui::pixelsToTwips(w.MSFlexGrid1->width()), 6615);
    EXPECT_EQ(w.MSFlexGrid1->view()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(ui::pixelsToTwips(w.MSFlexGrid1->height()), 2895);
    // Times New Roman's face is drawn by the installed family of its metrics.
    EXPECT_EQ(QFontInfo(w.lblArticulo->font()).family(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(w.lblArticulo->font().italic());
    EXPECT_EQ(foco(), static_cast<QWidget *>(w.MSFlexGrid1->view()));
    EXPECT_EQ(w.CmdCancelar->text(), QStringLiteral("&Cancelar"));
    }
};

namespace {

TEST_F(Aspecto, TheLotWindowShowsEveryText)
{
    stock(QStringLiteral("ART1"), QStringLiteral("L0001-2024-ABCDEFGHIJKLM"), QStringLiteral("S-000000001"), 12345.5);
    lotdialogs::FrmCargaLotesySeries w;
    abrirLotesYSeries(w, 2);
    w.lblArticulo->setText(QStringLiteral("ART1 - TORNILLO AUTOPERFORANTE 8 X 1/2"));
    ASSERT_NO_FATAL_FAILURE(revisar(w));
    EXPECT_EQ(w.CmdAceptar->text(), QStringLiteral("F2 &Aceptar"));
    EXPECT_EQ(w.MSFlexGrid1->Row(), 1);
    EXPECT_EQ(w.MSFlexGrid1->Col(), 3);

    lotdialogs::FrmCargaLotesySeries entrada;
    entrada.Cantidad = 2;
    entrada.EsLote = true;
    entrada.EsSerie = true;
    entrada.LotesAnteriores = QStringLiteral("|L0001-2024-ABCDEFGHIJKLM|");
    entrada.CargaDatos();
    ASSERT_NO_FATAL_FAILURE(revisar(entrada));
    EXPECT_EQ(entrada.MSFlexGrid1->Col(), 2);
}

TEST_F(Aspecto, ThePositionWindowShowsEveryText)
{
    posicion(QStringLiteral("A-01-01-XYZ"), 1);
    saldo(QStringLiteral("ART1"), QStringLiteral("A-01-01-XYZ"), QStringLiteral("L0001-2024"), 1234.25);
    saldo(QStringLiteral("ART1"), QString(), QString(), 4);
    lotdialogs::FrmLoteyPosicion w;
    w.Cantidad1 = 2;
    w.EsPosicion = true;
    w.EsLote = true;
    w.IUNIDAD = QStringLiteral("UN");
    w.Articulo = QStringLiteral("ART1");
    w.Deposito = QStringLiteral("   1");
    w.CargaDatos();
    ASSERT_NO_FATAL_FAILURE(revisar(w));
    EXPECT_EQ(w.CmdAceptar->text(), QStringLiteral("&Aceptar"));
    EXPECT_EQ(w.MSFlexGrid1->Row(), 2);
    EXPECT_EQ(w.MSFlexGrid1->Col(), 4);
}

} // namespace
