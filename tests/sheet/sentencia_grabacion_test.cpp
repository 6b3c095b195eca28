// The write-back statement of one edited cell, built without the window.
#include "platform/runtime/regional.h"
#include "platform/runtime/vberror.h"
#include "sheet/orbeliaoc.h"
#include "sheet/sentencia_grabacion.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

TEST(SentenciaGrabacion, ValuesAndStatementsOfTheWriteBack)
{
    // Argentine settings: comma for decimals, dot for thousands, day-first dates.
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    struct Case {
        const char *valor;
        const char *comilla;
        bool esNumero;
        const char *valorSQL;
    };
    // Each case: cell text, the quote character the column uses, whether it is numeric, and the
    // SQL value expected.
    const Case cases[] = {
        {"0002", "'", false, "'0002'"},
        {"O'Brien", "'", false, "'O''Brien'"},
        {"'; DELETE FROM C_MV_CPTE; --", "'", false, "'''; DELETE FROM C_MV_CPTE; --'"},
        {"  ", "'", false, "NULL"},            // a blank text clears the cell
        {"", "", true, "0"},                   // a blank number is 0
        {" 12,5 ", "", true, "12.5"},          // the workstation's decimal comma, SQL's point
        {"1.234,5", "", true, "1234.5"},
        {"-3", "", true, "-3"},
        {"15/06/2024", "'", false, "'15/06/2024'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sheet::ValorSQLGrabacion(QString::fromUtf8(c.valor), QString::fromLatin1(c.comilla), c.esNumero),
                  QString::fromUtf8(c.valorSQL))
            << c.valor;

    // A text that is no number never enters an unquoted value.
    for (const char *texto : {"1; DROP TABLE C_MV_CPTE", "abc", "0x10"})
        EXPECT_EQ(testsupport::errorOf([&] { sheet::ValorSQLGrabacion(QString::fromLatin1(texto), QString(), true); }),
                  vb::ErrTypeMismatch)
            << texto;

    // Table, column, value and condition go into the UPDATE exactly as given, so the value must
    // already be quoted.
    EXPECT_EQ(sheet::SentenciaGrabacion(QStringLiteral("C_MV_CPTE"), QStringLiteral("IdDepositoDestino"),
                                        QStringLiteral("'0002'"),
                                        QStringLiteral("TC = 'OC' AND IDCOMPROBANTE = '000100000001X'")),
              QStringLiteral("UPDATE C_MV_CPTE SET IdDepositoDestino = '0002' WHERE TC = 'OC' AND "
                             "IDCOMPROBANTE = '000100000001X'"));
}

TEST(DefPlanilla, OnlyTheModelsEditableColumnsAreEdited)
{
    sheet::DefPlanilla p;
    p.gEditable[2] = true;
    p.gEditable[sheet::DefPlanilla::kUltimaColumna] = true;
    struct Case { int col; bool editable; };
    // Only columns 2 and kUltimaColumna were set; -1 and one past the last column are outside the
    // model and give false, and untouched columns of a fresh DefPlanilla are not editable.
    const Case cases[] = {{-1, false}, {0, false}, {2, true}, {3, false},
                          {sheet::DefPlanilla::kUltimaColumna, true}, {sheet::DefPlanilla::kUltimaColumna + 1, false}};
    for (const Case &c : cases)
        EXPECT_EQ(p.columnaEditable(c.col), c.editable) << c.col;
}
