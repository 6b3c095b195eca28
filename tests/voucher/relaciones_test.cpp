// Voucher relations and an account's applied charges, and the charges window
// shown through the UI services.
#include "voucher/cls_cmn_cptes.h"
#include "voucher/relaciones.h"
#include "voucherpicker/frm_cons_comprobantes.h"
#include "support/voucher_fixture.h"

#include <QWidget>

// Fixture whose SetUp adds five invoices naming orders of type NP as their origins; each test then
// builds its own ClsCmnCptes and queries these rows.
class RelacionesTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        // Made from the order NP 000100000005A: an invoice, a cancelled one, and one from complement 1.
        hijo("FC", "000100000100A", "000100000005A", "0", 0, 50);
        // The cancelled invoice of order 5: RelatedVouchers still finds a live one for this order,
        // and the 75 in AmountOfTheAssociatedVouchers leaves its 70 out.
        hijo("FC", "000100000101A", "000100000005A", "0", 1, 70);
        // Origin complement "1": this row is what makes the "another complement" case true and
        // adds its 25 to the 50.
        hijo("FC", "000100000102A", "000100000005A", "1", 0, 25);
        // Order 9 is named only by this cancelled row, so the two cases for it differ only in the
        // anulados flag.
        hijo("FC", "000100000103A", "000100000009A", "0", 1, 10);   // only a cancelled one names it
        hijo("FC", "000100000104A", "000100000007A", "0", 0, vb::Variant::null());
    }
    // Each row gets IDCOMPLEMENTO 0 and TCORIGEN 'NP'; a Null importe is written as SQL NULL, any
    // other value as its text.
    void hijo(const char *tc, const char *id, const char *origen, const char *complemento, int anulada,
              const vb::Variant &importe)
    {
        sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TCORIGEN, COMPROBANTEORIGEN, "
                           "COMPLEMENTOORIGEN, ANULADA, Importe) VALUES ('%1', '%2', 0, 'NP', '%3', '%4', %5, %6)")
                .arg(QLatin1String(tc), QLatin1String(id), QLatin1String(origen), QLatin1String(complemento))
                .arg(anulada)
                .arg(importe.isNull() ? QStringLiteral("NULL") : importe.toString()));
    }
};

TEST_F(RelacionesTest, RelatedVouchers)
{
    voucher::ClsCmnCptes c;
    struct Caso {
        const char *nombre, *id, *complemento;
        bool anulados, relacionado;
    };
    // The first id carries spaces on both sides, yet it is expected to match the stored
    // 000100000005A.
    const Caso casos[] = {
        {"a live invoice names it", " 000100000005A ", "0", false, true},
        {"named only by a cancelled one", "000100000009A", "0", false, false},
        {"cancelled ones counted", "000100000009A", "0", true, true},
        {"complement 1 only with complement 1", "000100000007A", "1", false, false},
        {"another complement", "000100000005A", "1", false, true},
        {"not named", "000100000006A", "0", true, false},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nombre);
        // Each case passes its complement and flag; the two calls after the loop leave both out.
        EXPECT_EQ(c.EstaRelacionadoAOtroComprobante(QStringLiteral("NP"), QLatin1String(k.id), QLatin1String(k.complemento),
                                                    k.anulados),
                  k.relacionado);
    }
    // A short type code matches its stored form; a hostile id stays inside its literal.
    EXPECT_TRUE(c.EstaRelacionadoAOtroComprobante(QStringLiteral(" np "), QStringLiteral("000100000005A")));
    EXPECT_FALSE(c.EstaRelacionadoAOtroComprobante(QStringLiteral("NP"), QStringLiteral("x' OR '1'='1")));
}

TEST_F(RelacionesTest, AmountOfTheAssociatedVouchers)
{
    voucher::ClsCmnCptes c;
    // Live ones of every complement: 50 + 25; the cancelled 70 is left out.
    EXPECT_EQ(c.ObtieneImporteCptesAsociados(QStringLiteral("NP"), QStringLiteral("000100000005A")),
              vb::Currency::fromDouble(75));
    EXPECT_EQ(c.ObtieneImporteCptesAsociados(QStringLiteral("NP"), QStringLiteral("000100000007A")), vb::Currency());
    EXPECT_EQ(c.ObtieneImporteCptesAsociados(QStringLiteral("NP"), QStringLiteral("000100000006A")), vb::Currency());
    // With a null complement and anulados false, the expected text has no COMPLEMENTOORIGEN
    // condition and does keep ANULADA = 0.
    EXPECT_EQ(voucher::SentenciaRelacionados(QStringLiteral("NP"), QStringLiteral("1"), nullptr, false),
              QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TCORIGEN = 'NP' AND COMPROBANTEORIGEN = "
                             "'1' AND ANULADA = 0"));
}

TEST_F(RelacionesTest, AppliedCharges)
{
    // C1's two rows sum to 10.5 - 2.25 = 8.25; C2's 4 must stay out of it.
    sql(QStringLiteral("INSERT INTO V_MV_CargosAplicados (CUENTA, SALDO) VALUES ('C1', 10.5), ('C1', -2.25), "
                       "('C2', 4)"));
    voucher::ClsCmnCptes c;
    EXPECT_EQ(c.ImporteCargosReales(QStringLiteral(" C1 ")), vb::Currency::fromDouble(8.25));
    EXPECT_EQ(c.ImporteCargosReales(QStringLiteral("C9")), vb::Currency());
    // Had the quote ended the literal, every row would sum to 12.25; an empty Currency shows the
    // id matched nothing.
    EXPECT_EQ(c.ImporteCargosReales(QStringLiteral("C1' OR '1'='1")), vb::Currency());
    // Neither an unknown account nor the quoted one raises a message box.
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(RelacionesTest, ChargesWindowShownModally)
{
    QWidget ventana;
    ventana.setObjectName(QStringLiteral("FrmCargos"));
    QString cliente, matricula;
    // The script reads the Cliente and Matricula properties ControlDeCargosReales set on the
    // window before showing it, then hides it as a user closing it would.
    scripted.setModalScript(QStringLiteral("FrmCargos"), [&](QWidget *w) {
        cliente = w->property("Cliente").toString();
        matricula = w->property("Matricula").toString();
        w->hide();
    });
    voucher::ClsCmnCptes c;
    c.ControlDeCargosReales(&ventana, QStringLiteral("C1"), QStringLiteral("AB123"));
    EXPECT_EQ(cliente, QStringLiteral("C1"));
    EXPECT_EQ(matricula, QStringLiteral("AB123"));
    EXPECT_EQ(scripted.recordsOf(ui::ScriptedUi::Kind::Modal).size(), 1);
    // A null window throws VbError; this call also leaves out the plate argument.
    EXPECT_THROW(c.ControlDeCargosReales(nullptr, QStringLiteral("C1")), vb::VbError);
}

// The picker's wrapper hands the window its type and condition, each time a fresh
// window, and gives back what the window chose.
TEST_F(RelacionesTest, ThePickerHandsBackItsChoice)
{
    QStringList vistos;
    // The script records the type, condition and number the window arrived with, then writes back
    // a choice for the wrapper to read.
    scripted.setModalScript(QStringLiteral("FrmConsComprobantes"), [&](QWidget *w) {
        auto *p = qobject_cast<voucherpicker::FrmConsComprobantes *>(w);
        ASSERT_NE(p, nullptr);
        vistos << p->TC + QLatin1Char('/') + p->Filtro + QLatin1Char('/') + p->NroComprobante;
        p->NroComprobante = QStringLiteral("000100000100A");
        p->IdComplemento = QStringLiteral("1");
        p->Proveedor = QStringLiteral("P1");
        p->hide();
    });
    voucher::ClsCmnCptes c;
    // respuesta starts as "antes", yet vistos[0] shows an empty NroComprobante, so the incoming
    // text is not handed to the window.
    QString respuesta = QStringLiteral("antes"), complemento, proveedor;
    c.ConsultaComprobante(QStringLiteral("FC"), respuesta, QStringLiteral("where CUENTA = 'P1'"), &complemento,
                          &proveedor);
    EXPECT_EQ(respuesta, QStringLiteral("000100000100A"));
    EXPECT_EQ(complemento, QStringLiteral("1"));
    EXPECT_EQ(proveedor, QStringLiteral("P1"));
    // With std::nullopt for the condition, the window's Filtro arrives empty, as vistos[1] shows.
    c.ConsultaComprobante(QStringLiteral("FC"), respuesta, std::nullopt);
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_EQ(vistos[0], QStringLiteral("FC/where CUENTA = 'P1'/"));
    EXPECT_EQ(vistos[1], QStringLiteral("FC//"));   // the last choice is not carried over
}
