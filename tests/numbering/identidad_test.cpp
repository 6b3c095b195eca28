// Voucher ids built and taken apart, the valid letters, and the fiscal letter
// by the VAT conditions and the server's clock.
#include "numbering/identidad.h"
#include "numbering_fixture.h"
#include "platform/runtime/datetime.h"

TEST(IdComprobante, BuiltAndTakenApart)
{
    struct Case {
        QString sucursal, numero, letra, id;
    };
    // Branch is padded to 4 digits and number to 8 (4 + 8 + 1 letter = 13), after trimming spaces:
    // "1","123","A" gives "0001" + "00000123" + "A"; an empty letter becomes "X".
    const Case cases[] = {
        {"1", "123", "A", "000100000123A"},
        {"0003", "00000057", "B", "000300000057B"},
        {" 12", " 99999999", "M", "001299999999M"},
        {"1", "1", "", "000100000001X"},
    };
    for (const Case &c : cases) {
        const QString id = numbering::IdComprobante(c.sucursal, c.numero, c.letra);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(id.size(), 13);
        const numbering::PartesId p = numbering::PartesDeId(id);
        // The three parts join back into the whole id, so PartesDeId must cut at the same widths
        // the builder pads to.
        EXPECT_EQ(p.Sucursal + p.Numero + p.Letra, c.id);
    }
    // The number part keeps its leading zeros rather than being read as 123.
    EXPECT_EQ(numbering::PartesDeId(QStringLiteral("000100000123A")).Numero, QStringLiteral("00000123"));
}

TEST(IdComprobante, OnlyTheSevenLettersAreValid)
{
    // Lower case and surrounding spaces still count as one of the seven letters.
    for (const char *l : {"A", "B", "C", "E", "R", "X", "M", "a", " m "})
        EXPECT_TRUE(numbering::EsLetraValida(QString::fromLatin1(l))) << l;
    // Anything other than a single valid letter is rejected, including longer text that starts
    // with a valid letter.
    for (const char *l : {"", "Z", "D", ",", "A,B", "AB", "A_ULTIMO_NRO = 1 --"})
        EXPECT_FALSE(numbering::EsLetraValida(QString::fromLatin1(l))) << l;
}

TEST_F(NumeracionTest, FiscalLetterByConditionsAndServerClock)
{
    openDemo();
    struct Case {
        const char *empresa;
        const char *cliente;
        QDateTime servidor;
        const char *letra;
    };
    // One minute apart across midnight of 2021-07-01; the letter for company "1" and client "5"
    // switches at this boundary.
    const QDateTime antes(QDate(2021, 6, 30), QTime(23, 59));
    const QDateTime desde(QDate(2021, 7, 1), QTime(0, 0));
    // Company other than "1" gives C for any client; company "1" with client "1" gives A at any
    // date; client empty, "0", "4" or "7" gives B; client "5" gives B before `desde` and A from it
    // on; leading spaces are trimmed.
    const Case cases[] = {
        {"", "1", desde, "C"},
        {"0", "1", desde, "C"},
        {"2", "1", desde, "C"},
        {"2", "5", desde, "C"},
        {"1", "1", antes, "A"},
        {"1", "", desde, "B"},
        {"1", "0", desde, "B"},
        {"1", "4", desde, "B"},
        {"1", "7", desde, "B"},
        {"1", "5", antes, "B"},
        {"1", "5", desde, "A"},
        {"1", "5", QDateTime(QDate(2024, 3, 1), QTime(8, 0)), "A"},
        {" 1", "1", desde, "A"},
        {" 1", " 5", antes, "B"},
    };
    for (const Case &c : cases) {
        // Fixes the server time the letter lookup sees for this case only.
        vb::ClockGuard reloj(c.servidor);
        EXPECT_EQ(numbering::ObtieneLetraComprobante(QString::fromLatin1(c.empresa), QString::fromLatin1(c.cliente)),
                  QString::fromLatin1(c.letra))
            << c.empresa << "/" << c.cliente << " " << c.servidor.toString().toStdString();
    }
    // The date comes from the server's clock.
    EXPECT_TRUE(trace.contains(QStringLiteral("select  getDate() as fecha")));
    // No case raises a message box.
    EXPECT_TRUE(boxes().isEmpty());
}
