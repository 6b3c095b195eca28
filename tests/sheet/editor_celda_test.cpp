// The in-place cell editor, the write-back of the deposit cell and "Repetir".
#include "platform/text.h"
#include "platform/vkeys.h"
#include "sheet_fixture.h"

#include <QKeyEvent>
#include <QTableView>
#include <QRegularExpression>

namespace {

void pressKey(QWidget *target, int qtKey, const QString &t = {})
{
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, t);
    QApplication::sendEvent(target, &press);
}

} // namespace

class EditorTest : public SheetTest {
protected:
    sheet::Frm_Orbeliaoc &conResultado()
    {
        sheet::Frm_Orbeliaoc &w = start(40);
        ejecutar(w);
        EXPECT_GT(w.MSflexGrid1->Rows(), 5);
        trace.clear();
        return w;
    }
    static void irA(sheet::Frm_Orbeliaoc &w, int row, int col)
    {
        w.TxtEdit->hide();
        w.MSflexGrid1->setRow(row);
        w.MSflexGrid1->setCol(col);
    }
    QString deposito(const QString &id)
    {
        return rows(QStringLiteral("SELECT IDDEPOSITODESTINO FROM C_MV_CPTE WHERE TC = 'OC' AND IDCOMPROBANTE = '")
                    + id + QLatin1Char('\'')).value(0);
    }
    QStringList updates() const { return trace.filter(QRegularExpression(QStringLiteral("^UPDATE "))); }
};

TEST_F(EditorTest, OpensOnTheDepositColumnOnlyWithTheRightStartText)
{
    sheet::Frm_Orbeliaoc &w = conResultado();
    ui::FlexGrid *g = w.MSflexGrid1;
    g->setTextMatrix(2, 6, QStringLiteral("   3"));
    struct Case {
        const char *name;
        std::function<void()> open;
        QString text;
        int cursor;
    };
    QWidget *vista = g->view();
    const std::vector<Case> cases = {
        {"typed digit", [&] { pressKey(vista, Qt::Key_5, QStringLiteral("5")); }, QStringLiteral("5"), 1},
        {"Enter", [&] { pressKey(vista, Qt::Key_Return, QStringLiteral("\r")); }, QStringLiteral("   3"), 4},
        {"space", [&] { pressKey(vista, Qt::Key_Space, QStringLiteral(" ")); }, QStringLiteral("   3"), 4},
        {"double click", [&] { emit g->DblClick(); }, QStringLiteral("   3"), 4},
    };
    for (const Case &c : cases) {
        irA(w, 2, 6);
        c.open();
        EXPECT_TRUE(w.TxtEdit->isVisibleTo(&w)) << c.name;
        EXPECT_EQ(w.TxtEdit->text(), c.text) << c.name;
        EXPECT_EQ(w.TxtEdit->SelStart(), c.cursor) << c.name;
        EXPECT_EQ(w.TxtEdit->DataField(), QStringLiteral("IDDEPOSITODESTINO")) << c.name;
        EXPECT_EQ(w.CampoActivo.data(), w.TxtEdit) << c.name;
        // Laid over the cell.
        EXPECT_NEAR(ui::pixelsToTwips(w.TxtEdit->x()), ui::pixelsToTwips(g->x()) + g->CellLeft(), 15) << c.name;
        EXPECT_NEAR(ui::pixelsToTwips(w.TxtEdit->width()), g->CellWidth(), 15) << c.name;

        for (int col : {0, 1, 5, 7}) {
            irA(w, 2, col);
            c.open();
            EXPECT_FALSE(w.TxtEdit->isVisibleTo(&w)) << c.name << " column " << col;
        }
    }
    EXPECT_TRUE(updates().isEmpty());
}

TEST_F(EditorTest, MaxLengthComesFromTheColumnsDefinedSize)
{
    sheet::Frm_Orbeliaoc &w = start(40);
    // The first order has no deposit: its value's size is 0, the column's is 4.
    auto c = ado::Connection::create();
    c->Open(QStringLiteral("Provider=SQLite;Data Source=") + db + QLatin1Char(';'));
    c->Execute(QStringLiteral("UPDATE C_MV_CPTE SET IDDEPOSITODESTINO = NULL WHERE TC = 'OC' AND IDCOMPROBANTE = '000100000001X'"));
    c->Close();
    ejecutar(w);
    ASSERT_EQ(w.MSflexGrid1->TextMatrix(1, 1), QStringLiteral("000100000001X"));
    w.RsPlanilla->MoveFirst();
    irA(w, 1, 6);
    w.TextPropiedades(w.TxtEdit, 6);
    EXPECT_EQ(w.TxtEdit->MaxLength(), 4);
    EXPECT_EQ(w.TxtEdit->Tag(), QString());
    // Over a column that is not editable the Tag is emptied too; the lookup item is off.
    irA(w, 1, 2);
    EXPECT_EQ(w.TxtEdit->Tag(), QString());
    EXPECT_FALSE(w.UtilZel1->ItemEnabled(QStringLiteral("CONSULTAR")));
}

TEST_F(EditorTest, EnterWritesAnExistingDepositBack)
{
    sheet::Frm_Orbeliaoc &w = conResultado();
    ui::FlexGrid *g = w.MSflexGrid1;
    irA(w, 3, 6);
    const QString id = g->TextMatrix(3, 1);
    pressKey(g->view(), Qt::Key_2, QStringLiteral("2"));
    ASSERT_TRUE(w.TxtEdit->isVisibleTo(&w));
    w.TxtEdit_KeyDown(ui::vbKeyReturn, 0);
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0], QStringLiteral("UPDATE C_MV_CPTE SET IDDEPOSITODESTINO = '   2' WHERE TC = 'OC' AND "
                                           "IDCOMPROBANTE = '") + id
                                + QStringLiteral("' AND TC = 'OC' AND TC = 'OC' AND TC = 'OC'"));
    EXPECT_EQ(deposito(id), QStringLiteral("   2"));
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(g->Col(), 7);   // Enter moves one column to the right
}

TEST_F(EditorTest, AnUnknownDepositIsRefusedAndNothingIsWritten)
{
    sheet::Frm_Orbeliaoc &w = conResultado();
    ui::FlexGrid *g = w.MSflexGrid1;
    irA(w, 2, 6);
    const QString id = g->TextMatrix(2, 1);
    const QString antes = deposito(id);
    for (const QString &codigo : {QStringLiteral("9"), QStringLiteral("1' OR '1'='1"), QString()}) {
        irA(w, 2, 6);
        w.TxtEdit->setDataField(QStringLiteral("IDDEPOSITODESTINO"));
        w.TxtEdit->setText(codigo);
        scripted.clearRecords();
        w.TxtEdit_KeyDown(ui::vbKeyReturn, 0);
        ASSERT_EQ(boxes().size(), 1) << codigo.toStdString();
        EXPECT_EQ(boxes()[0].text, QStringLiteral("CODIGO DE DEPOSITO INEXISTENTE... NO SE ACTUALIZA EL CAMPO"));
        EXPECT_EQ(boxes()[0].title, QStringLiteral("AVISO AL OPERADOR"));
        EXPECT_EQ(boxes()[0].style, int(ui::vbInformation));
    }
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_EQ(deposito(id), antes);
}

TEST_F(EditorTest, RepetirWritesEachSelectedRow)
{
    sheet::Frm_Orbeliaoc &w = conResultado();
    ui::FlexGrid *g = w.MSflexGrid1;
    irA(w, 3, 6);
    g->setTextMatrix(3, 6, QStringLiteral("4"));
    g->setRowSel(7);
    w.CmdCompletar->click();
    EXPECT_EQ(updates().size(), 5);
    for (int r = 3; r <= 7; ++r) {
        EXPECT_EQ(deposito(g->TextMatrix(r, 1)), QStringLiteral("   4")) << r;
        EXPECT_EQ(g->TextMatrix(r, 6), QStringLiteral("4")) << r;
    }

    // Dragged upward: nothing.
    trace.clear();
    irA(w, 7, 6);
    g->setRowSel(3);
    w.CmdCompletar->click();
    EXPECT_TRUE(updates().isEmpty());
}
