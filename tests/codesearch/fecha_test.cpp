// The date mode: the month calendar and the date mask.
#include "codesearch_fixture.h"
#include "support/como_persona.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using codesearchtest::CodeSearchTest;

class FechaTest : public CodeSearchTest {
protected:
    void SetUp() override
    {
        CodeSearchTest::SetUp();
        c = control();
        c->show();
        c->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.get()));
        QObject::connect(c.get(), &codesearch::BusquedaCodigo::CodigoObtenido, [this] { obtenidos << c->Codigo; });
    }

    QString dias() const
    {
        QStringList out;
        for (int k = 0; k < 42; ++k)
            out << c->OptDia(k)->text();
        return out.join(QLatin1Char(' '));
    }

    std::unique_ptr<codesearch::BusquedaCodigo> c;
    QStringList obtenidos;
};

TEST(Meses, NamesNumbersAndLengths)
{
    using B = codesearch::BusquedaCodigo;
    EXPECT_EQ(B::NombreMes(3), QStringLiteral("Marzo"));
    EXPECT_EQ(B::NombreMes(13), QString());
    EXPECT_EQ(B::Nromes(QStringLiteral("septiembre")), 9);
    EXPECT_EQ(B::Nromes(QStringLiteral("' or 1=1")), 0);
    EXPECT_EQ(B::CantidadDeDiasDelmes(12, 2023), 31);
    EXPECT_EQ(B::CantidadDeDiasDelmes(2, 2024), 29);
    EXPECT_EQ(B::CantidadDeDiasDelmes(2, 2025), 28);
}

TEST_F(FechaTest, AMonthIsLaidOutSundayFirst)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("FECHA")));
    EXPECT_TRUE(c->Calendar()->isVisible());
    c->ArmarAlmanaque(6, 2025);        // June 2025 begins on a Sunday
    EXPECT_EQ(c->OptDia(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(c->OptDia(29)->text(), QStringLiteral("30"));
    EXPECT_EQ(c->OptDia(30)->text(), QStringLiteral("."));
    EXPECT_FALSE(c->OptDia(30)->isEnabled());
    c->ArmarAlmanaque(3, 2025);        // March 2025 begins on a Saturday
    EXPECT_EQ(c->OptDia(5)->text(), QStringLiteral("."));
    EXPECT_EQ(c->OptDia(6)->text(), QStringLiteral("1"));
    EXPECT_EQ(c->OptDia(36)->text(), QStringLiteral("31"));
    EXPECT_EQ(c->OptDia(37)->text(), QStringLiteral("."));
    EXPECT_EQ(c->OptDia(6)->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(c->OptDia(9)->palette().color(QPalette::ButtonText), QColor(Qt::blue));
    c->ArmarAlmanaque(13, 2025);       // no date: every button blank
    EXPECT_EQ(dias(), QStringList(42, QStringLiteral(".")).join(QLatin1Char(' ')));
}

TEST_F(FechaTest, ADayClickWritesTheDateAndADoubleClickHandsItBack)
{
    c->Buscar = QStringLiteral("20/03/2024");
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("FECHA")));
    QCoreApplication::processEvents();
    EXPECT_EQ(c->TxtBusqueda()->text(), QStringLiteral("20/03/2024"));
    EXPECT_EQ(c->CmbMes()->currentText(), QStringLiteral("Marzo"));
    EXPECT_EQ(c->CmbAnio()->currentText(), QStringLiteral("2024"));
    const int k = c->IndCaption(QStringLiteral("5"));
    EXPECT_TRUE(c->OptDia(c->IndCaption(QStringLiteral("20")))->isChecked());
    QTest::mouseClick(c->OptDia(k), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(c->TxtBusqueda()->text(), QStringLiteral("05/3/2024"));
    EXPECT_TRUE(c->OptDia(k)->isChecked());
    QTest::mouseDClick(c->OptDia(k), Qt::LeftButton);
    EXPECT_EQ(obtenidos.last(), QStringLiteral("05/3/2024"));
    EXPECT_FALSE(c->Calendar()->isVisible());
}

TEST_F(FechaTest, TheMaskFillsDayMonthAndYearAroundTheSlashes)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("FECHA")));
    QCoreApplication::processEvents();
    c->TxtBusqueda()->clear();
    QCoreApplication::processEvents();
    c->TxtBusqueda()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), c->TxtBusqueda());
    for (QChar ch : QStringLiteral("15a03'2024"))
        QTest::keyClicks(QApplication::focusWidget(), QString(ch));
    EXPECT_EQ(c->TxtBusqueda()->text(), QStringLiteral("15/03/2024"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(obtenidos.last(), QStringLiteral("15/03/2024"));
}

// The search that follows each change runs after the mask has put the caret
// after the digit: it must not move it back, whatever the typing speed.
TEST_F(FechaTest, ADateTypedAtAnySpeedReadsTheSame)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("FECHA")));
    QCoreApplication::processEvents();
    for (const int pausa : {-1, 0, 15, 120}) {
        c->TxtBusqueda()->clear();
        QCoreApplication::processEvents();
        c->TxtBusqueda()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c->TxtBusqueda());
        const auto teclear = [&](const QString &digitos) {
            if (pausa < 0)
                testsupport::teclearRafaga(c->TxtBusqueda(), digitos);
            else
                testsupport::teclearPausado(digitos, pausa);
        };
        teclear(QStringLiteral("1503"));
        EXPECT_EQ(c->TxtBusqueda()->text(), QStringLiteral("15/03/    ")) << "pause " << pausa;
        EXPECT_EQ(c->TxtBusqueda()->cursorPosition(), 6) << "pause " << pausa;
        teclear(QStringLiteral("2024"));
        EXPECT_EQ(c->TxtBusqueda()->text(), QStringLiteral("15/03/2024")) << "pause " << pausa;
        // The calendar follows the date typed.
        EXPECT_EQ(c->CmbMes()->currentText(), QStringLiteral("Marzo")) << "pause " << pausa;
        EXPECT_EQ(c->CmbAnio()->currentText(), QStringLiteral("2024")) << "pause " << pausa;
        EXPECT_TRUE(c->OptDia(c->IndCaption(QStringLiteral("15")))->isChecked()) << "pause " << pausa;
    }
}

// A clerk's corrections at a person's speed: the digits typed after them take
// their places in order, whatever was selected or blanked before.
TEST_F(FechaTest, CorrectionsLeaveTheDigitsInTheOrderTyped)
{
    struct Tecla { Qt::Key tecla; Qt::KeyboardModifiers mod; int veces; };
    const Tecla bs{Qt::Key_Backspace, Qt::NoModifier, 1};
    const struct {
        const char *nombre;
        std::vector<Tecla> teclas;
        const char *pegado;      // pasted (Ctrl+V) after the keys, when not null
        const char *despues;     // the field after the keys and the paste
        const char *digitos;     // typed then
        const char *queda;
    } casos[] = {
        {"Backspace x10", {{Qt::Key_Backspace, Qt::NoModifier, 10}}, nullptr, "  /  /    ", "01022023", "01/02/2023"},
        {"Backspace x2", {{Qt::Key_Backspace, Qt::NoModifier, 2}}, nullptr, "15/03/20  ", "23", "15/03/2023"},
        {"Backspace x5, over a slash", {{Qt::Key_Backspace, Qt::NoModifier, 5}}, nullptr, "15/0 /    ", "42025", "15/04/2025"},
        {"Ctrl+A then type", {{Qt::Key_A, Qt::ControlModifier, 1}}, nullptr, "15/03/2024", "01022023", "01/02/2023"},
        {"Ctrl+A, Backspace", {{Qt::Key_A, Qt::ControlModifier, 1}, bs}, nullptr, "  /  /    ", "01022023", "01/02/2023"},
        {"Ctrl+A, Delete", {{Qt::Key_A, Qt::ControlModifier, 1}, {Qt::Key_Delete, Qt::NoModifier, 1}}, nullptr, "  /  /    ",
         "01022023", "01/02/2023"},
        {"Home then type", {{Qt::Key_Home, Qt::NoModifier, 1}}, nullptr, "15/03/2024", "01022023", "01/02/2023"},
        {"Shift+Home then type", {{Qt::Key_Home, Qt::ShiftModifier, 1}}, nullptr, "15/03/2024", "01022023", "01/02/2023"},
        {"Home, Delete", {{Qt::Key_Home, Qt::NoModifier, 1}, {Qt::Key_Delete, Qt::NoModifier, 1}}, nullptr, " 5/03/2024", "2",
         "25/03/2024"},
        {"the month selected", {{Qt::Key_Home, Qt::NoModifier, 1}, {Qt::Key_Right, Qt::NoModifier, 3},
                                {Qt::Key_Right, Qt::ShiftModifier, 2}}, nullptr, "15/03/2024", "11", "15/11/2024"},
        {"Ctrl+A, paste", {{Qt::Key_A, Qt::ControlModifier, 1}}, "01/02/2023", "01/02/2023", "", "01/02/2023"},
        {"Ctrl+A, paste of hostile text", {{Qt::Key_A, Qt::ControlModifier, 1}}, "'; DROP--01x02 2023\n9", "01/02/2023", "",
         "01/02/2023"},
        {"Backspace x4, paste", {{Qt::Key_Backspace, Qt::NoModifier, 4}}, "2025", "15/03/2025", "", "15/03/2025"},
        {"Ctrl+A, cut", {{Qt::Key_A, Qt::ControlModifier, 1}, {Qt::Key_X, Qt::ControlModifier, 1}}, nullptr, "  /  /    ",
         "01022023", "01/02/2023"},
    };
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("FECHA")));
    QCoreApplication::processEvents();
    for (const auto &k : casos) {
        c->TxtBusqueda()->clear();
        QTest::qWait(5);
        c->TxtBusqueda()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c->TxtBusqueda()) << k.nombre;
        testsupport::teclearPausado(QStringLiteral("15032024"), 20);
        ASSERT_EQ(c->TxtBusqueda()->text(), QStringLiteral("15/03/2024")) << k.nombre;
        for (const Tecla &t : k.teclas)
            for (int i = 0; i < t.veces; ++i)
                testsupport::teclaPausada(t.tecla, 20, t.mod);
        if (k.pegado) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(k.pegado));
            testsupport::teclaPausada(Qt::Key_V, 20, Qt::ControlModifier);
        }
        EXPECT_EQ(c->TxtBusqueda()->text(), QString::fromUtf8(k.despues)) << k.nombre;
        testsupport::teclearPausado(QString::fromUtf8(k.digitos), 20);
        EXPECT_EQ(c->TxtBusqueda()->text(), QString::fromUtf8(k.queda)) << k.nombre;
        obtenidos.clear();
        testsupport::teclaPausada(Qt::Key_Return, 20);
        EXPECT_EQ(obtenidos, QStringList{QString::fromUtf8(k.queda)}) << k.nombre;
    }
}

// Enter, the accept image or a day button never hand over a date that does not
// exist: the field keeps it, a box says so and the field has the focus again.
TEST_F(FechaTest, AnImpossibleDateIsNeverHandedOver)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("FECHA")));
    QCoreApplication::processEvents();
    const struct { const char *digitos, *campo; bool entrega; } casos[] = {
        {"31022024", "31/02/2024", false}, {"15132024", "15/13/2024", false}, {"150320", "15/03/20  ", true},
        {"1503202", "15/03/202 ", false}, {"00002024", "00/00/2024", false}, {"", "", true}, {"29022024", "29/02/2024", true},
    };
    for (const auto &k : casos) {
        c->TxtBusqueda()->clear();
        QTest::qWait(5);
        c->TxtBusqueda()->setFocus();
        testsupport::teclearPausado(QString::fromUtf8(k.digitos), 10);
        ASSERT_EQ(c->TxtBusqueda()->text().trimmed(), QString::fromUtf8(k.campo).trimmed()) << k.digitos;
        obtenidos.clear();
        ui.clearRecords();
        testsupport::teclaPausada(Qt::Key_Return, 10);
        EXPECT_EQ(obtenidos.size(), k.entrega ? 1 : 0) << k.digitos;
        EXPECT_EQ(ui.recordsOf(ui::ScriptedUi::Kind::MsgBox).size(), k.entrega ? 0 : 1) << k.digitos;
        EXPECT_EQ(c->TxtBusqueda()->text().trimmed(), QString::fromUtf8(k.campo).trimmed()) << k.digitos;
        EXPECT_EQ(QApplication::focusWidget(), c->TxtBusqueda()) << k.digitos;
        if (k.entrega) {
            EXPECT_EQ(obtenidos.value(0), QString::fromUtf8(k.campo).trimmed()) << k.digitos;
        }
    }
}

TEST_F(FechaTest, EnterOnAHostsDateBoxEmptiesAnImpossibleDate)
{
    QLineEdit caja;
    caja.setProperty("Tag", QStringLiteral("FECHA"));
    caja.setMaxLength(10);
    const struct { const char *texto, *queda; } casos[] = {
        {"31/02/2024", ""}, {"12/03/202", ""}, {"12/03/24", "12/03/24  "}, {"29/02/2024", "29/02/2024"}, {"'; --", ""},
    };
    for (const auto &k : casos) {
        caja.setText(QString::fromUtf8(k.texto));
        int tecla = 13;
        c->ClsDatosOk(&caja, tecla);
        EXPECT_EQ(caja.text().trimmed(), QString::fromUtf8(k.queda).trimmed()) << k.texto;
        EXPECT_EQ(tecla, 0);
    }
    // A box that is not a date box is left alone.
    QLineEdit otra;
    otra.setText(QStringLiteral("31/02/2024"));
    int tecla = 13;
    c->ClsDatosOk(&otra, tecla);
    EXPECT_EQ(otra.text(), QStringLiteral("31/02/2024"));
    EXPECT_EQ(tecla, 13);
}

} // namespace

namespace {

TEST_F(FechaTest, TheDateModeIsAsLargeAsTheCalendarWithTheTextBoxAbove)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("Fecha")));
    c->resize(600, 600);
    EXPECT_EQ(c->width(), c->Calendar()->width());
    EXPECT_EQ(c->height(), c->Calendar()->height() + c->TxtBusqueda()->height());
    EXPECT_FALSE(c->LstBusqueda()->isVisible());
    // Outside the date mode the list fills the control under the text box.
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("MA_CUENTAS")));
    c->resize(300, 200);
    EXPECT_TRUE(c->LstBusqueda()->isVisible());
    EXPECT_FALSE(c->Calendar()->isVisible());
    EXPECT_LE(c->LstBusqueda()->geometry().bottom(), c->height());
}

} // namespace
