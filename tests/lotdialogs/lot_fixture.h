#pragma once
// The lot dialogs' tests: the voucher tests' demo database, scripted boxes and
// regional settings (a decimal comma), empty stock tables that each test fills,
// and real keys sent to the focused widget of a shown dialog.
#include "lotdialogs/frm_carga_lotes_series.h"
#include "lotdialogs/frm_lote_posicion.h"
#include "platform/ui/flexgrid.h"
#include "support/voucher_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

// Over any fixture of the voucher tests' database (`Base`): the loader's tests
// drive the windows on the lines they load.
template <class Base>
class LotesSobre : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        sql(QStringLiteral("DELETE FROM STK_SERIES_Y_LOTES"));
        sql(QStringLiteral("DELETE FROM AC_SALDOSLAYOUT"));
        sql(QStringLiteral("DELETE FROM MA_POSICIONES"));
    }
    void sql(const QString &statement) { Base::sql(statement); }
    static QString lit(const QString &t) { return Base::lit(t); }

    // A stock row of deposit "   1" (the stored form of deposit 1).
    void stock(const QString &articulo, const QString &lote, const QString &serie, double cantidad,
               const QString &deposito = QStringLiteral("   1"))
    {
        sql(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IDDEPOSITO, NroLote, NroSerie, Cantidad) "
                           "VALUES (")
            + lit(articulo) + QStringLiteral(", ") + lit(deposito) + QStringLiteral(", ")
            + (lote.isNull() ? QStringLiteral("NULL") : lit(lote)) + QStringLiteral(", ")
            + (serie.isNull() ? QStringLiteral("NULL") : lit(serie)) + QStringLiteral(", ")
            + QString::number(cantidad) + QStringLiteral(")"));
    }

    // A position of deposit "   1" and a balance there (a null position: the
    // deposit's stock without position).
    void posicion(const QString &id, int orden)
    {
        sql(QStringLiteral("INSERT INTO MA_POSICIONES (IDPOSICION, IdDeposito, ordeningreso) VALUES (") + lit(id)
            + QStringLiteral(", '   1', ") + QString::number(orden) + QStringLiteral(")"));
    }
    void saldo(const QString &articulo, const QString &pos, const QString &lote, double cantidad,
               const QString &unidad = QStringLiteral("  UN"))
    {
        sql(QStringLiteral("INSERT INTO AC_SALDOSLAYOUT (iddeposito, idarticulo, idposicion, nrolote, idunidadbase, "
                           "saldo) VALUES ('   1', ")
            + lit(articulo) + QStringLiteral(", ") + (pos.isNull() ? QStringLiteral("NULL") : lit(pos))
            + QStringLiteral(", ") + (lote.isNull() ? QStringLiteral("NULL") : lit(lote)) + QStringLiteral(", ")
            + lit(unidad) + QStringLiteral(", ") + QString::number(cantidad) + QStringLiteral(")"));
    }

    // The lot window asking the lots and serials of article ART1 in deposit
    // "   1" from its stock, `cantidad` asked.
    static void abrirLotesYSeries(lotdialogs::FrmCargaLotesySeries &w, double cantidad)
    {
        w.Cantidad = cantidad;
        w.Articulo = QStringLiteral("ART1");
        w.EsConsultaDeSerieLote = true;
        w.EsLote = true;
        w.EsSerie = true;
        w.Deposito = QStringLiteral("   1");
        w.CargaDatos();
    }
    // The position window of article ART1 in deposit "   1", `cantidad` asked,
    // with lots when `lote`, given the earlier choice when there is one.
    static void abrir(lotdialogs::FrmLoteyPosicion &w, double cantidad, bool lote, const QString &anteriores = {},
                      const QString &lotesAnteriores = {})
    {
        w.Cantidad1 = cantidad;
        w.EsConsultaDePosicionLote = !anteriores.isEmpty() || !lotesAnteriores.isEmpty();
        w.EsPosicion = true;
        w.EsLote = lote;
        w.IUNIDAD = QStringLiteral("UN");
        w.Articulo = QStringLiteral("ART1");
        w.Deposito = QStringLiteral("   1");
        w.PosicionesAnteriores = anteriores;
        w.LotesAnteriores = lotesAnteriores;
        w.CargaDatos();
    }

    // Shows the window and gives it the keyboard, the grid focused.
    static void mostrar(lotdialogs::DialogoLotes &w)
    {
        w.show();
        w.activateWindow();
        for (int i = 0; i < 100 && QApplication::activeWindow() != &w; ++i)
            QTest::qWait(5);
        ASSERT_EQ(QApplication::activeWindow(), &w);
        w.MSFlexGrid1->setFocus();
        QApplication::processEvents();
    }

    static QWidget *foco() { return QApplication::focusWidget(); }
    // A key as a person presses it, to whichever widget has the focus: the
    // press, the event loop, the release (to the widget focused by then), the
    // event loop again. With no widget focused the key reaches nothing.
    static void tecla(Qt::Key k, const QString &texto, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        if (QWidget *w = foco())
            QTest::sendKeyEvent(QTest::Press, w, k, texto, mod);
        QApplication::processEvents();
        if (QWidget *w = foco())
            QTest::sendKeyEvent(QTest::Release, w, k, texto, mod);
        QApplication::processEvents();
    }
    // Each character a key of its own ("|" and Chr(255) included).
    static void teclear(const QString &texto)
    {
        for (QChar c : texto)
            tecla(c == QChar(0xFF) ? Qt::Key_ydiaeresis : Qt::Key(c.toUpper().unicode()), QString(c));
    }
    static void pulsar(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        const char ascii = QTest::keyToAscii(k);
        tecla(k, ascii ? QString(QChar::fromLatin1(ascii)) : QString(), mod);
    }

    // Moves to a cell and types a value there, ended by Enter.
    static void escribir(lotdialogs::DialogoLotes &w, int fila, int col, const QString &texto)
    {
        w.MSFlexGrid1->setFocus();
        w.MSFlexGrid1->setRow(fila);
        w.MSFlexGrid1->setCol(col);
        teclear(texto);
        pulsar(Qt::Key_Return);
    }

    static QStringList columna(const lotdialogs::DialogoLotes &w, int col)
    {
        QStringList out;
        for (int r = 1; r < w.MSFlexGrid1->Rows(); ++r)
            out << w.MSFlexGrid1->TextMatrix(r, col);
        return out;
    }

    QStringList textosDeCajas() const
    {
        QStringList out;
        for (const auto &r : this->boxes())
            out << r.text;
        return out;
    }
};

using LotTest = LotesSobre<VoucherTest>;

// Chr(255) between a lot and its serial.
inline QString y(const QString &lista)
{
    return QString(lista).replace(QLatin1Char('~'), QChar(0xFF));
}
