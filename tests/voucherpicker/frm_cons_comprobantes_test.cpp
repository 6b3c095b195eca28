// The voucher picker driven with real keys: a sales voucher with its
// complement, a purchase voucher with its supplier, ticked orders, the caller's
// filter, cancelling, and the choice when nothing is selected.
#include "voucher/cls_cmn_cptes.h"
#include "voucher/voucher_fixture.h"
#include "voucherpicker/frm_cons_comprobantes.h"
#include "session/apariencia.h"
#include "support/text_fit.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

QWidget *foco() { return QApplication::focusWidget(); }

voucherpicker::FrmConsComprobantes *picker(QWidget *w)
{
    auto *p = qobject_cast<voucherpicker::FrmConsComprobantes *>(w);
    EXPECT_NE(p, nullptr);
    p->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(p));
    return p;
}

} // namespace

class PickerTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        voucherType(QStringLiteral("FC"), QStringLiteral("Ventas"));
        voucherType(QStringLiteral("FCC"), QStringLiteral("Compras"));
        venta("000100000001A", 0, "C1");
        venta("000100000002A", 1, "C2");
        venta("000100000003A", 0, "C1", "NC");
        sql(QStringLiteral("DELETE FROM C_MV_CPTE"));
        compra("FCC", "000100000010A", "P1");
        compra("FCC", "000100000011A", "P2");
        compra("OC", "000100000020X", "P1");
        compra("OC", "000100000021X", "P1");
        compra("OC", "000100000022X", "P2");
    }
    void venta(const char *id, int compl_, const char *cuenta, const char *tc = "FC")
    {
        sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, Importe) VALUES "
                           "('%1', '%2', %3, '%4', 100)")
                .arg(QLatin1String(tc), QLatin1String(id)).arg(compl_).arg(QLatin1String(cuenta)));
    }
    void compra(const char *tc, const char *id, const char *cuenta)
    {
        sql(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA) VALUES ('%1', '%2', 0, "
                           "'%3')")
                .arg(QLatin1String(tc), QLatin1String(id), QLatin1String(cuenta)));
    }
    struct Resultado {
        QString respuesta = QStringLiteral("sin tocar"), complemento = QStringLiteral("sin tocar"),
                proveedor = QStringLiteral("sin tocar");
        QStringList listados;
    };
    // Opens the picker through the voucher object; `teclas` plays the user.
    Resultado consultar(const QString &tc, const std::optional<QString> &filtro,
                        const std::function<void()> &teclas)
    {
        Resultado r;
        scripted.setModalScript(QStringLiteral("FrmConsComprobantes"), [&](QWidget *w) {
            voucherpicker::FrmConsComprobantes *p = picker(w);
            for (int i = 0; i < p->LvwComprobantes()->topLevelItemCount(); ++i)
                r.listados << p->LvwComprobantes()->topLevelItem(i)->text(0);
            EXPECT_EQ(foco(), p->LvwComprobantes());
            teclas();
            // A button pressed by its key or its mnemonic clicks a moment later, as
            // on the desktop: the window closes then.
            for (int i = 0; i < 100 && p->isVisible(); ++i)
                QTest::qWait(10);
            EXPECT_FALSE(p->isVisible());
        });
        voucher::ClsCmnCptes c;
        c.ConsultaComprobante(tc, r.respuesta, filtro, &r.complemento, &r.proveedor);
        return r;
    }
};

TEST_F(PickerTest, SalesVoucherWithItsComplement)
{
    const Resultado r = consultar(QStringLiteral("FC"), std::nullopt, [] {
        QTest::keyClick(foco(), Qt::Key_Down);    // newest first: the second row is ...01A
        QTest::keyClick(foco(), Qt::Key_Up);
        QTest::keyClick(foco(), Qt::Key_Return);
    });
    EXPECT_EQ(r.listados, (QStringList{"000100000002A", "000100000001A"}));
    EXPECT_EQ(r.respuesta, QStringLiteral("000100000002A"));
    EXPECT_EQ(r.complemento, QStringLiteral("1"));
    EXPECT_EQ(r.proveedor, QString());
    // The picker got an empty condition.
    EXPECT_FALSE(statementsOn(QStringLiteral("V_MV_CPTE")).filter(QStringLiteral("FROM V_MV_CPTE")).last().contains(
        QStringLiteral(" AND (")));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(PickerTest, AceptarByItsButton)
{
    const Resultado r = consultar(QStringLiteral("FC"), QStringLiteral("CUENTA = 'C1'"), [] {
        QTest::keyClick(foco(), Qt::Key_Tab);
        EXPECT_EQ(foco()->objectName(), QStringLiteral("CmdAceptar"));
        QTest::keyClick(foco(), Qt::Key_Return);
    });
    EXPECT_EQ(r.listados, QStringList{"000100000001A"});
    EXPECT_EQ(r.respuesta, QStringLiteral("000100000001A"));
    EXPECT_EQ(r.complemento, QStringLiteral("0"));
}

TEST_F(PickerTest, CancelarStoresNothing)
{
    for (const auto &teclas : std::vector<std::function<void()>>{
             [] {
                 QTest::keyClick(foco(), Qt::Key_Tab);
                 QTest::keyClick(foco(), Qt::Key_Tab);
                 EXPECT_EQ(foco()->objectName(), QStringLiteral("CmdCancelar"));
                 QTest::keyClick(foco(), Qt::Key_Return);
             },
             [] { QTest::keyClick(foco(), Qt::Key_Escape); },
             [] { QTest::keyClick(foco(), Qt::Key_C, Qt::AltModifier); }}) {
        const Resultado r = consultar(QStringLiteral("FC"), std::nullopt, teclas);
        EXPECT_EQ(r.respuesta, QString());
        EXPECT_EQ(r.complemento, QString());
        EXPECT_EQ(r.proveedor, QString());
    }
}

TEST_F(PickerTest, PurchaseVoucherWithItsSupplier)
{
    const Resultado r = consultar(QStringLiteral("FCC"), std::nullopt, [] {
        QTest::keyClick(foco(), Qt::Key_Down);
        QTest::keyClick(foco(), Qt::Key_A, Qt::AltModifier);
    });
    EXPECT_EQ(r.listados, (QStringList{"000100000011A", "000100000010A"}));
    EXPECT_EQ(r.respuesta, QStringLiteral("000100000010A"));
    EXPECT_EQ(r.proveedor, QStringLiteral("P1"));
    EXPECT_EQ(r.complemento, QString());
}

TEST_F(PickerTest, TickedOrders)
{
    Resultado r = consultar(QStringLiteral("OC"), QStringLiteral("CUENTA = 'P1'"), [] {
        QTest::keyClick(foco(), Qt::Key_Space);   // ticks ...21X
        QTest::keyClick(foco(), Qt::Key_Down);
        QTest::keyClick(foco(), Qt::Key_Space);   // ticks ...20X
        QTest::keyClick(foco(), Qt::Key_Return);
    });
    EXPECT_EQ(r.listados, (QStringList{"000100000021X", "000100000020X"}));
    EXPECT_EQ(r.respuesta, QStringLiteral("000100000021X,000100000020X"));
    EXPECT_EQ(r.complemento, QStringLiteral("0"));
    // None ticked: the selected order.
    r = consultar(QStringLiteral("OC"), std::nullopt, [] {
        QTest::keyClick(foco(), Qt::Key_End);
        QTest::keyClick(foco(), Qt::Key_Return);
    });
    EXPECT_EQ(r.respuesta, QStringLiteral("000100000020X"));
}

TEST_F(PickerTest, NothingToChoose)
{
    const Resultado r = consultar(QStringLiteral("FC"), QStringLiteral("CUENTA = 'NADIE'"), [] {
        QTest::keyClick(foco(), Qt::Key_Return);
    });
    EXPECT_TRUE(r.listados.isEmpty());
    EXPECT_EQ(r.respuesta, QString());
}

TEST(PickerChoice, WhatAceptarStores)
{
    using voucherpicker::Lado;
    const QList<voucherpicker::FilaComprobante> filas{{"000100000001A", "0", "P1", false},
                                                      {"000100000002A", "3", "P2", false}};
    const voucherpicker::FilaComprobante sel = filas[1];
    struct Caso {
        const char *tc;
        Lado lado;
        const char *nro, *compl_, *prov;
    };
    for (const Caso &c : {Caso{"FC", Lado::Ventas, "000100000002A", "3", ""},
                          Caso{"FCC", Lado::Compras, "000100000002A", "", "P2"},
                          Caso{"pr", Lado::Ventas, "000100000002A", "0", ""},
                          Caso{"T3", Lado::Compras, "000100000002A", "0", ""},
                          Caso{"OC", Lado::Compras, "000100000002A", "0", ""}}) {
        SCOPED_TRACE(c.tc);
        const auto e = voucherpicker::Elegir(QLatin1String(c.tc), c.lado, sel, filas);
        EXPECT_EQ(e.NroComprobante, QLatin1String(c.nro));
        EXPECT_EQ(e.IdComplemento, QLatin1String(c.compl_));
        EXPECT_EQ(e.Proveedor, QLatin1String(c.prov));
    }
    EXPECT_EQ(voucherpicker::SentenciaComprobantes(QStringLiteral("OC"), QStringLiteral(" "), Lado::Compras),
              QStringLiteral("SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, Nombre, Importe FROM C_MV_CPTE  "
                             "with(nolock)  WHERE TC = 'OC' ORDER BY IDCOMPROBANTE DESC"));
}

TEST_F(PickerTest, DatesAndAmountsInTheRegionalFormsAndEveryTextFits)
{
    session::AplicarFuenteAplicacion();
    sql(QStringLiteral("UPDATE V_MV_CPTE SET FECHA = '2026-03-05 00:00:00', Importe = 1234567.5, Nombre = 'O''Brien' "
                       "WHERE IDCOMPROBANTE = '000100000002A'"));
    consultar(QStringLiteral("FC"), std::nullopt, [] {
        auto *lista = qobject_cast<QTreeWidget *>(foco());
        ASSERT_NE(lista, nullptr);
        const QTreeWidgetItem *fila = lista->topLevelItem(0);
        EXPECT_EQ(fila->text(2), QStringLiteral("05/03/2026"));
        EXPECT_EQ(fila->text(4), QStringLiteral("O'Brien"));
        EXPECT_EQ(fila->text(5), QStringLiteral("1.234.567,50"));
        EXPECT_TRUE(fila->textAlignment(5) & Qt::AlignRight);
        EXPECT_TRUE(lista->headerItem()->textAlignment(5) & Qt::AlignRight);
        // A voucher without a date shows none.
        EXPECT_EQ(lista->topLevelItem(1)->text(2), QString());
        QWidget *w = foco()->window();
        const QStringList cortados = testsupport::textosCortados(w);
        EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('\n')).toStdString();
        QTest::keyClick(foco(), Qt::Key_Escape);
    });
}
