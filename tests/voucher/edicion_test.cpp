// The edit boxes bound to grid columns and the visibility of one column.
#include "voucher/cls_cmn_cptes.h"
#include "support/voucher_fixture.h"

using voucher::ClsCmnCptes;

// Runs each test once with in-memory boxes and grids and once with the widget-backed ones, named
// by GridKind.
class EditBinding : public VoucherTest, public ::testing::WithParamInterface<GridKind> {};

// The binding is chosen from the box's object name, matched without regard to case or surrounding
// blanks, and from the column. Each case first leaves a field, a length and a tag on the box. A
// pair with no binding must therefore clear all three to "", 0 and "" rather than keep them.
// Column 1 of TxtEdit2 shows the tag is cleared even where a field is set.
TEST_P(EditBinding, BindsByBoxNameAndColumn)
{
    struct Case {
        QString box;
        long col;
        QString field;
        int maxLength;
        QString tag;
    };
    const std::vector<Case> cases = {
        {"txtedit2", 0, "IdArticulo", 35, "v_ma_articulos"},
        {"txtedit2", 1, "Descripcion", 50, ""},   // the lookup source of the column before is gone
        {" TXTAUX2 ", 5, "IdUnidad", 4, "V_TA_UNIDAD"},
        {"TxtAux3", 6, "IdDepositoArt", 4, "V_TA_DEPOSITO"},
        {"TXTAUX1", 122, "porcentaje_cantidad", 0, ""},
        {"TxtEdit2", 9, "", 0, ""},
        {"TxtEdit2", 19, "", 0, ""},
        {"TxtEdit3", 0, "OCDescripcion", 200, "MA_CUENTAS/SOLOIMPUTABLES"},
        {"TxtEdit3", 2, "OCImporte", 0, ""},
        {"TxtEdit3", 5, "", 0, ""},
        {"TxtEdit", 0, "IdTarea", 4, "v_ta_tareas"},
        {"TxtEdit", 4, "Total", 0, ""},
        {"TxtEdit", 5, "", 0, ""},
        {"TxtEdit4", 0, "", 0, ""},
        {"Texto", 0, "", 0, ""},
    };
    QWidget window;
    ClsCmnCptes cpte;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.box.toStdString() + " column " + std::to_string(k.col));
        std::unique_ptr<ui::EditBox> box;
        if (GetParam() == GridKind::Memory) {
            box = std::make_unique<ui::MemoryEditBox>(k.box);
        } else {
            // The QLineEdit is parented to window, which deletes it; the unique_ptr owns only the
            // wrapper.
            auto *e = new QLineEdit(&window);
            e->setObjectName(k.box);
            box = std::make_unique<ui::LineEditBox>(*e);
        }
        // What the column before left on the box.
        box->setDataField(QStringLiteral("Anterior"));
        box->setMaxLength(9);
        box->setTag(QStringLiteral("V_TA_ANTERIOR"));
        // One object binds every case in turn, and only the box differs between calls.
        cpte.TextPropiedades(box.get(), k.col);
        EXPECT_EQ(box->DataField(), k.field);
        EXPECT_EQ(box->MaxLength(), k.maxLength);
        EXPECT_EQ(box->Tag(), k.tag);
    }
}

TEST_P(EditBinding, ColumnVisibility)
{
    VoucherWindow w(GetParam());
    ui::GridControl &g = w.articulos();
    g.setCols(10);
    g.setColWidth(3, 0);
    ClsCmnCptes cpte;

    // Showing a column sets width 1000 whatever the fourth argument, 2 or 40. Hiding sets 0, and
    // redraw is left on.
    cpte.SetColVisible(&g, 3, true, 2);
    EXPECT_EQ(g.ColWidth(3), 1000);
    cpte.SetColVisible(&g, 3, true, 40);
    EXPECT_EQ(g.ColWidth(3), 1000);
    cpte.SetColVisible(&g, 4, false);
    EXPECT_EQ(g.ColWidth(4), 0);
    EXPECT_TRUE(g.Redraw());

    // A wrong column leaves the grid as it was, with redrawing on again.
    std::vector<int> before;
    for (int c = 0; c < g.Cols(); ++c)
        before.push_back(g.ColWidth(c));
    // Column 10 is one past the last of the 10 columns and -1 is before the first, so neither
    // changes any width.
    cpte.SetColVisible(&g, 10, true);
    cpte.SetColVisible(&g, -1, false);
    for (int c = 0; c < g.Cols(); ++c)
        EXPECT_EQ(g.ColWidth(c), before[size_t(c)]) << c;
    EXPECT_TRUE(g.Redraw());
    // A grid passed as nothing: every failure is passed over.
    EXPECT_EQ(testsupport::errorOf([&] { cpte.SetColVisible(nullptr, 1, true); }), 0);
}

// gridKindName names each instantiation after its GridKind.
INSTANTIATE_TEST_SUITE_P(Boxes, EditBinding, ::testing::Values(GridKind::Memory, GridKind::Flex), gridKindName);

TEST_F(VoucherTest, BindingABoxPassedAsNothingRaises)
{
    ClsCmnCptes cpte;
    // A null box raises error 91 out of TextPropiedades, unlike a null grid, which is passed over.
    EXPECT_EQ(testsupport::errorOf([&] { cpte.TextPropiedades(nullptr, 0); }), 91);
}
