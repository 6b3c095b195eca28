// What the lot and position windows show with codes of the longest length the
// family allows (lots and serials of 25 characters, positions of 15), at the
// application font and at one and a half times it: the window grows up to the
// screen and the code columns share what it cannot give, so the quantity columns
// lie whole inside the grid's visible cells; the current cell is in view, and a
// key typed on it opens the editor over that visible cell.
#include "lot_fixture.h"

#include <QFont>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

#include <functional>

namespace {

const QString kLote1 = QStringLiteral("L0001-2024-ABCDEFGHIJKLMN");
const QString kLote2 = QStringLiteral("L0002-2025-OPQRSTUVWXYZAB");
const QString kSerie = QStringLiteral("S-000000000001-ABCDEFGHIJ");
const QString kPosicion = QStringLiteral("DEP01-A01-N01-");   // and one digit more: 15

// The application font scaled while it lives (windows created meanwhile take it).
class LetraEscalada {
public:
    explicit LetraEscalada(double escala) : antes_(QApplication::font())
    {
        QFont letra = antes_;
        letra.setPointSizeF(letra.pointSizeF() * escala);
        QApplication::setFont(letra);
    }
    ~LetraEscalada() { QApplication::setFont(antes_); }

private:
    QFont antes_;
};

class Vista : public LotTest {
protected:
    // The grid's visible cells, in the window's coordinates.
    static QRect celdasVisibles(const lotdialogs::DialogoLotes &w)
    {
        const QWidget *vp = w.MSFlexGrid1->view()->viewport();
        return QRect(vp->mapTo(&w, QPoint(0, 0)), vp->size());
    }
    static QRect celdaEnVentana(const lotdialogs::DialogoLotes &w, int fila, int col)
    {
        const QRect c = w.MSFlexGrid1->cellRectPixels(fila, col);
        return QRect(w.MSFlexGrid1->mapTo(&w, c.topLeft()), c.size());
    }

    // The window inside the screen, no column past the grid's right edge, each
    // quantity column of the current row whole among the visible cells, and a
    // key typed on the current cell opening the editor over it.
    static void revisar(lotdialogs::DialogoLotes &w, const std::vector<int> &cantidades, const QString &tecla)
    {
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        QApplication::processEvents();
        const QRect pantalla = w.screen()->availableGeometry();
        EXPECT_LE(w.frameGeometry().width(), pantalla.width());
        EXPECT_GE(w.width(), ui::twipsToPixels(6615));
        const QTableView *vista = w.MSFlexGrid1->view();
        EXPECT_EQ(vista->horizontalScrollBar()->maximum(), 0) << "columns past the right edge";
        const QRect visibles = celdasVisibles(w);
        const int fila = w.MSFlexGrid1->Row();
        for (int col : cantidades) {
            const QRect c = celdaEnVentana(w, fila, col);
            EXPECT_TRUE(c.isValid() && visibles.contains(c))
                << "row " << fila << " col " << col << ": (" << c.x() << ", " << c.y() << ") " << c.width() << "x"
                << c.height() << " outside " << visibles.width() << "x" << visibles.height();
        }
        const QRect actual = celdaEnVentana(w, fila, w.MSFlexGrid1->Col());
        EXPECT_TRUE(visibles.contains(actual)) << "the current cell is out of view";
        teclear(tecla);
        ASSERT_TRUE(w.TxtEdit->isVisible());
        EXPECT_EQ(foco(), w.TxtEdit);
        EXPECT_EQ(w.TxtEdit->text(), tecla);
        const QRect editor = w.TxtEdit->geometry();
        EXPECT_TRUE(!editor.isEmpty() && visibles.contains(editor));
        EXPECT_EQ(editor, celdaEnVentana(w, fila, w.MSFlexGrid1->Col()).intersected(visibles));
        pulsar(Qt::Key_Escape);
        EXPECT_FALSE(w.TxtEdit->isVisible());
    }

    // Each case at the application font and at one and a half times it.
    static void aCadaLetra(const std::function<void()> &caso)
    {
        for (double escala : {1.0, 1.5}) {
            SCOPED_TRACE(escala);
            LetraEscalada letra(escala);
            caso();
        }
    }
};

TEST_F(Vista, TheLotWindowShowsItsQuantitiesWithCodesOfFullLength)
{
    stock(QStringLiteral("ART1"), kLote1, kSerie, 5);
    stock(QStringLiteral("ART1"), kLote2, QStringLiteral("S-000000000002-ABCDEFGHIJ"), 3);
    aCadaLetra([&] {
        lotdialogs::FrmCargaLotesySeries w;
        abrirLotesYSeries(w, 2);
        ASSERT_EQ(w.MSFlexGrid1->Col(), 3);
        ASSERT_NO_FATAL_FAILURE(revisar(w, {2, 3}, QStringLiteral("2")));
    });
}

TEST_F(Vista, TheLotWindowShowsTheCellTypedInWithCodesOfFullLength)
{
    aCadaLetra([&] {
        lotdialogs::FrmCargaLotesySeries w;
        w.Cantidad = 3;
        w.EsLote = true;
        w.EsSerie = true;
        w.LotesAnteriores = QLatin1Char('|') + kLote1 + QLatin1Char('|');
        w.SeriesAnteriores = QLatin1Char('|') + kSerie + QLatin1Char('|');
        w.CargaDatos();
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        // The serial of the second unit, past the lot.
        pulsar(Qt::Key_Down);
        pulsar(Qt::Key_Right);
        ASSERT_EQ(w.MSFlexGrid1->Col(), 3);
        ASSERT_NO_FATAL_FAILURE(revisar(w, {}, QStringLiteral("S")));
    });
}

// Many positions: the window opens on the last row's quantity, which is in view.
TEST_F(Vista, ThePositionWindowShowsItsQuantitiesWithCodesOfFullLength)
{
    for (int i = 0; i < 10; ++i) {
        const QString pos = kPosicion + QString::number(i);
        posicion(pos, i + 1);
        saldo(QStringLiteral("ART1"), pos, i % 2 ? kLote1 : kLote2, 1);
    }
    saldo(QStringLiteral("ART1"), QString(), QString(), 4);
    aCadaLetra([&] {
        lotdialogs::FrmLoteyPosicion w;
        abrir(w, 2, true);
        ASSERT_GT(w.MSFlexGrid1->Rows(), 8);
        ASSERT_EQ(w.MSFlexGrid1->Row(), w.MSFlexGrid1->Rows() - 1);
        ASSERT_NO_FATAL_FAILURE(revisar(w, {3, 4}, QStringLiteral("3")));
        // Enter on the last quantity goes on to Aceptar, with no question about
        // numbers the clerk never saw.
        teclear(QStringLiteral("2"));
        pulsar(Qt::Key_Return);
        EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
        EXPECT_EQ(foco(), w.CmdAceptar);
    });
}

} // namespace
