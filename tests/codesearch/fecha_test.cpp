// The date mode: the month calendar and the date mask.
#include "codesearch_fixture.h"
#include "support/como_persona.h"
#include "support/text_fit.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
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
    // The day clicked in the mask's shape: the month keeps its zero.
    EXPECT_EQ(c->TxtBusqueda()->text(), QStringLiteral("05/03/2024"));
    EXPECT_TRUE(c->OptDia(k)->isChecked());
    QTest::mouseDClick(c->OptDia(k), Qt::LeftButton);
    EXPECT_EQ(obtenidos.last(), QStringLiteral("05/03/2024"));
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
// exist, nor one SQL Server's datetime cannot hold: the field keeps it, a box says
// so and the field has the focus again. What is handed over is the date on screen,
// a two-digit year written whole.
TEST_F(FechaTest, AnImpossibleDateIsNeverHandedOver)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("FECHA")));
    QCoreApplication::processEvents();
    const struct { const char *digitos, *campo, *entrega; } casos[] = {
        {"31022024", "31/02/2024", nullptr}, {"15132024", "15/13/2024", nullptr}, {"150320", "15/03/20  ", "15/03/2020"},
        {"1503202", "15/03/202 ", nullptr}, {"00002024", "00/00/2024", nullptr}, {"", "", ""},
        {"29022024", "29/02/2024", "29/02/2024"}, {"15031752", "15/03/1752", nullptr}, {"15030245", "15/03/0245", nullptr},
        {"01011753", "01/01/1753", "01/01/1753"},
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
        EXPECT_EQ(c->TxtBusqueda()->text().trimmed(), QString::fromUtf8(k.entrega ? k.entrega : k.campo).trimmed())
            << k.digitos;
        EXPECT_EQ(QApplication::focusWidget(), c->TxtBusqueda()) << k.digitos;
        if (k.entrega) {
            EXPECT_EQ(obtenidos.value(0), QString::fromUtf8(k.entrega)) << k.digitos;
        }
    }
}

// A date with a two-digit year moves the calendar to it as a four-digit one does.
TEST_F(FechaTest, ATwoDigitYearMovesTheCalendar)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("FECHA")));
    QCoreApplication::processEvents();
    const struct { const char *digitos, *mes, *anio, *dia; } casos[] = {
        {"150330", "Marzo", "1930", "15"}, {"070829", "Agosto", "2029", "7"}, {"01012049", "Enero", "2049", "1"},
    };
    for (const auto &k : casos) {
        c->TxtBusqueda()->clear();
        QTest::qWait(5);
        c->TxtBusqueda()->setFocus();
        testsupport::teclearPausado(QString::fromUtf8(k.digitos), 10);
        EXPECT_EQ(c->CmbMes()->currentText(), QString::fromUtf8(k.mes)) << k.digitos;
        EXPECT_EQ(c->CmbAnio()->currentText(), QString::fromUtf8(k.anio)) << k.digitos;
        EXPECT_TRUE(c->OptDia(c->IndCaption(QString::fromUtf8(k.dia)))->isChecked()) << k.digitos;
    }
}

// The field after a day click, a paste or a stored value, then each correction
// key at a person's pace: no key changes the year behind the clerk's back, and
// Enter hands over the date on screen, dd/mm/yyyy, or nothing.
TEST_F(FechaTest, AfterAClickAPasteOrAStoredValueEachKeyKeepsTheDateOnScreen)
{
    enum class Origen { Clic, Pegado, Guardado, TextoDelAnfitrion };
    struct Tecla { Qt::Key tecla; const char *texto; };   // texto: digits typed, when not null
    const struct {
        const char *nombre;
        std::vector<Tecla> teclas;
        const char *queda;       // the field after the keys
        const char *entrega;     // handed over by Enter, or null (a box says why)
    } casos[] = {
        {"End, 5", {{Qt::Key_End, nullptr}, {Qt::Key_unknown, "5"}}, "20/03/2024", "20/03/2024"},
        {"End, Backspace", {{Qt::Key_End, nullptr}, {Qt::Key_Backspace, nullptr}}, "20/03/202 ", nullptr},
        {"End, Backspace, 5", {{Qt::Key_End, nullptr}, {Qt::Key_Backspace, nullptr}, {Qt::Key_unknown, "5"}},
         "20/03/2025", "20/03/2025"},
        {"End, Backspace x4, 1752", {{Qt::Key_End, nullptr}, {Qt::Key_Backspace, nullptr}, {Qt::Key_Backspace, nullptr},
                                     {Qt::Key_Backspace, nullptr}, {Qt::Key_Backspace, nullptr}, {Qt::Key_unknown, "1752"}},
         "20/03/1752", nullptr},
        {"Home, Delete", {{Qt::Key_Home, nullptr}, {Qt::Key_Delete, nullptr}}, " 0/03/2024", nullptr},
        {"Home, Delete, 1", {{Qt::Key_Home, nullptr}, {Qt::Key_Delete, nullptr}, {Qt::Key_unknown, "1"}}, "10/03/2024",
         "10/03/2024"},
        {"Home, 1", {{Qt::Key_Home, nullptr}, {Qt::Key_unknown, "1"}}, "10/03/2024", "10/03/2024"},
        {"Home, 2507", {{Qt::Key_Home, nullptr}, {Qt::Key_unknown, "2507"}}, "25/07/2024", "25/07/2024"},
    };
    const QRegularExpression kForma(QStringLiteral("^[0-9]{2}/[0-9]{2}/[0-9]{4}$"));
    for (const Origen origen : {Origen::Clic, Origen::Pegado, Origen::Guardado, Origen::TextoDelAnfitrion}) {
        for (const auto &k : casos) {
            const std::string donde = std::to_string(int(origen)) + " " + k.nombre;
            c = control();
            QObject::connect(c.get(), &codesearch::BusquedaCodigo::CodigoObtenido, [this] { obtenidos << c->Codigo; });
            c->Buscar = origen == Origen::Guardado ? QStringLiteral("20/3/2024") : QString();
            c->show();
            c->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(c.get())) << donde;
            ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("FECHA"))) << donde;
            QTest::qWait(5);
            c->TxtBusqueda()->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), c->TxtBusqueda()) << donde;
            if (origen == Origen::Clic) {
                testsupport::teclearPausado(QStringLiteral("15032024"), 10);
                testsupport::clicPausado(c->OptDia(c->IndCaption(QStringLiteral("20"))), 20);
                c->TxtBusqueda()->setFocus();
            } else if (origen == Origen::Pegado) {
                QGuiApplication::clipboard()->setText(QStringLiteral("20/3/2024"));
                testsupport::teclaPausada(Qt::Key_A, 10, Qt::ControlModifier);
                testsupport::teclaPausada(Qt::Key_V, 10, Qt::ControlModifier);
            } else if (origen == Origen::TextoDelAnfitrion) {
                c->TxtBusqueda()->setText(QStringLiteral("20/3/2024"));
                QTest::qWait(5);
            }
            EXPECT_EQ(c->TxtBusqueda()->text(), QStringLiteral("20/03/2024")) << donde;
            ASSERT_EQ(QApplication::focusWidget(), c->TxtBusqueda()) << donde;
            for (const Tecla &t : k.teclas) {
                if (t.texto)
                    testsupport::teclearPausado(QString::fromUtf8(t.texto), 10);
                else
                    testsupport::teclaPausada(t.tecla, 10);
            }
            EXPECT_EQ(c->TxtBusqueda()->text(), QString::fromUtf8(k.queda)) << donde;
            obtenidos.clear();
            ui.clearRecords();
            testsupport::teclaPausada(Qt::Key_Return, 10);
            if (k.entrega) {
                ASSERT_EQ(obtenidos.size(), 1) << donde;
                EXPECT_EQ(obtenidos[0], QString::fromUtf8(k.entrega)) << donde;
                EXPECT_EQ(obtenidos[0], c->TxtBusqueda()->text()) << donde;
                EXPECT_TRUE(kForma.match(obtenidos[0]).hasMatch()) << donde;
                EXPECT_GE(obtenidos[0].right(4).toInt(), 1753) << donde;
            } else {
                EXPECT_TRUE(obtenidos.isEmpty()) << donde << " handed " << obtenidos.value(0).toStdString();
                EXPECT_EQ(ui.recordsOf(ui::ScriptedUi::Kind::MsgBox).size(), 1) << donde;
                EXPECT_EQ(QApplication::focusWidget(), c->TxtBusqueda()) << donde;
            }
        }
    }
}

// A year the field takes, inside the year list or outside it (1753 to 9999), is
// the year the calendar lays out, the year list shows and a click writes: the
// date handed over is the day clicked, of the month and year on screen, and that
// day is the one shown pressed. The list keeps its fixed years, the one shown
// beside them while it is shown.
TEST_F(FechaTest, ADayClickedIsADayOfTheMonthAndYearLaidOut)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("FECHA")));
    QCoreApplication::processEvents();
    const int fijos = c->CmbAnio()->count();
    ASSERT_EQ(fijos, 120);
    for (const int anio : {1753, 1929, 1930, 2049, 2050, 9999}) {
        const bool enLaLista = anio >= 1930 && anio <= 2049;
        for (const int dia : {1, 20, 31}) {
            const QString donde = QStringLiteral("%1, day %2").arg(anio).arg(dia);
            const QString fecha = QStringLiteral("%1/03/%2").arg(dia, 2, 10, QLatin1Char('0')).arg(anio);
            c->TxtBusqueda()->clear();
            QTest::qWait(5);
            c->TxtBusqueda()->setFocus();
            testsupport::teclearPausado(QStringLiteral("1503") + QString::number(anio), 10);
            ASSERT_EQ(c->TxtBusqueda()->text(), QStringLiteral("15/03/%1").arg(anio)) << donde.toStdString();
            EXPECT_EQ(c->CmbAnio()->currentText(), QString::number(anio)) << donde.toStdString();
            EXPECT_EQ(c->CmbAnio()->count(), enLaLista ? fijos : fijos + 1) << donde.toStdString();
            QPushButton *boton = c->OptDia(c->IndCaption(QString::number(dia)));
            testsupport::clicPausado(boton, 20, boton->rect().center());
            EXPECT_EQ(c->TxtBusqueda()->text(), fecha) << donde.toStdString();
            EXPECT_EQ(c->CmbMes()->currentText(), QStringLiteral("Marzo")) << donde.toStdString();
            EXPECT_EQ(c->CmbAnio()->currentText(), QString::number(anio)) << donde.toStdString();
            QStringList pulsados;
            for (int k = 0; k < 42; ++k)
                if (c->OptDia(k)->isChecked())
                    pulsados << c->OptDia(k)->text();
            EXPECT_EQ(pulsados, QStringList{QString::number(dia)}) << donde.toStdString();
            obtenidos.clear();
            c->TxtBusqueda()->setFocus();
            testsupport::teclaPausada(Qt::Key_Return, 10);
            EXPECT_EQ(obtenidos, QStringList{fecha}) << donde.toStdString();
        }
    }
    // Back on a year of the list, the list holds its fixed years alone.
    c->TxtBusqueda()->clear();
    QTest::qWait(5);
    c->TxtBusqueda()->setFocus();
    testsupport::teclearPausado(QStringLiteral("15032024"), 10);
    EXPECT_EQ(c->CmbAnio()->count(), fijos);
    EXPECT_EQ(c->CmbAnio()->currentText(), QStringLiteral("2024"));
}

// The days are option buttons of one group: the arrow keys move among them and
// choose the day moved to, as Space does, and Enter hands that date over. An
// arrow that would leave the month stays on the day.
TEST_F(FechaTest, ArrowKeysAmongTheDaysChooseTheDayMovedTo)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("FECHA")));
    QCoreApplication::processEvents();
    const struct {
        const char *nombre;
        std::vector<Qt::Key> flechas;
        const char *dia;        // the day with the keyboard and pressed
        const char *entrega;
    } casos[] = {
        {"Right x3", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, "4", "04/03/2024"},
        {"Right, Down x2", {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down}, "16", "16/03/2024"},
        {"Down x3, Left, Up", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}, "14", "14/03/2024"},
        {"Down x5, past the month's end", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, "29",
         "29/03/2024"},
        {"Right, Left x2, before the month's start", {Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}, "1", "01/03/2024"},
    };
    for (const auto &k : casos) {
        c->BusquedaDisponible(QStringLiteral("FECHA"));
        QTest::qWait(5);
        c->TxtBusqueda()->clear();
        QTest::qWait(5);
        c->TxtBusqueda()->setFocus();
        testsupport::teclearPausado(QStringLiteral("15032024"), 10);
        ASSERT_TRUE(c->Calendar()->isVisible()) << k.nombre;
        // The month list, the year list, then the first day of March 2024.
        for (int i = 0; i < 3; ++i)
            testsupport::teclaPausada(Qt::Key_Tab, 10);
        ASSERT_EQ(QApplication::focusWidget(), c->OptDia(c->IndCaption(QStringLiteral("1")))) << k.nombre;
        for (const Qt::Key f : k.flechas)
            testsupport::teclaPausada(f, 10);
        QPushButton *dia = c->OptDia(c->IndCaption(QString::fromUtf8(k.dia)));
        EXPECT_EQ(QApplication::focusWidget(), dia) << k.nombre;
        EXPECT_TRUE(dia->isChecked()) << k.nombre;
        EXPECT_EQ(c->TxtBusqueda()->text(), QString::fromUtf8(k.entrega)) << k.nombre;
        obtenidos.clear();
        testsupport::teclaPausada(Qt::Key_Return, 10);
        EXPECT_EQ(obtenidos, QStringList{QString::fromUtf8(k.entrega)}) << k.nombre;
        EXPECT_FALSE(c->Calendar()->isVisible()) << k.nombre;
    }
}

// A date refused by its box, the box closed with Enter as a clerk does: the
// field comes back with its text selected, so the digits typed next are a new
// date, and Enter hands that one over. The same after the accept image.
TEST_F(FechaTest, AfterARefusedDateTheNextDigitsTypeANewDate)
{
    testsupport::CajasConTeclas cajas;
    const ui::ScopedServices reales{cajas};
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("FECHA")));
    QCoreApplication::processEvents();
    for (const bool imagen : {false, true}) {
        SCOPED_TRACE(imagen ? "the accept image" : "Enter");
        c->TxtBusqueda()->clear();
        QTest::qWait(5);
        c->TxtBusqueda()->setFocus();
        testsupport::teclearPausado(QStringLiteral("31022024"), 10);
        obtenidos.clear();
        cajas.textos.clear();
        if (imagen)
            testsupport::clicPausado(c->IMGOK(), 20, c->IMGOK()->rect().center());
        else
            testsupport::teclaPausada(Qt::Key_Return, 20);
        QTest::qWait(30);
        EXPECT_EQ(cajas.textos, QStringList{QStringLiteral("La fecha ingresada no es v\u00E1lida: 31/02/2024")});
        EXPECT_TRUE(obtenidos.isEmpty());
        ASSERT_EQ(QApplication::focusWidget(), c->TxtBusqueda());
        EXPECT_EQ(c->TxtBusqueda()->selectedText(), QStringLiteral("31/02/2024"));
        testsupport::teclearPausado(QStringLiteral("28022024"), 10);
        EXPECT_EQ(c->TxtBusqueda()->text(), QStringLiteral("28/02/2024"));
        testsupport::teclaPausada(Qt::Key_Return, 20);
        EXPECT_EQ(obtenidos, QStringList{QStringLiteral("28/02/2024")});
        EXPECT_EQ(cajas.textos.size(), 1);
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

// Every text of the date mode shows whole at the faces the control names: the
// longest date in the box, the month and year lists, the day names and every day
// of the month with the most rows. The control is laid out in twips as its host
// places it (its calendar's designed size).
TEST_F(FechaTest, EveryTextOfTheDateModeFits)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("Fecha")));
    c->resize(c->Calendar()->width(), c->Calendar()->height() + c->TxtBusqueda()->height());
    c->TxtBusqueda()->setFocus();
    testsupport::teclearPausado(QStringLiteral("30092028"), 0);   // a September of six rows
    QApplication::processEvents();
    EXPECT_EQ(testsupport::textosCortados(c.get()), QStringList());
}
