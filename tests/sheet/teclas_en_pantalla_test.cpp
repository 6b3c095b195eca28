// Keys typed ahead on a real display (tests/support/en_pantalla.sh runs this
// program on an X server of its own, without a window manager and with one):
// the X server's own keyboard, driven by xdotool, types faster than the windows
// come up, as a clerk who knows the program does. Under the offscreen platform
// these tests are skipped; tests/sheet/teclas_test.cpp covers the same there.
#include "platform/runtime/text.h"
#include "sheet_fixture.h"
#include "support/marco_ventana.h"

#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// The picker itself, as the program shows it; every other window stays scripted.
class SelectorReal : public SheetScriptedUi {
public:
    bool PickDate(QDate &date, const QString &title) override { return ui::QtUiServices().PickDate(date, title); }
};

// Keys typed on the X server's keyboard into whatever window has its focus, one
// after another without waiting for the screen. Runs on its own: the program
// takes the keys in its own time.
class Teclado {
public:
    void teclear(const QStringList &teclas)
    {
        proceso_.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                              QStringLiteral("15")} + teclas);
    }
    bool terminado() const { return proceso_.state() == QProcess::NotRunning; }
    ~Teclado() { proceso_.waitForFinished(5000); }

private:
    QProcess proceso_;
};

} // namespace

class TeclasEnPantallaTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real display: tests/support/en_pantalla.sh runs it on one";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed (scripts/setup-deps.sh installs it)";
    }
};

// F5 and the digits of a date typed at once on the picker's first opening, then
// Enter once it shows: the date typed, not today's.
TEST_F(TeclasEnPantallaTest, F5AndDigitsTypedAtOnceGiveTheDateTyped)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    SelectorReal real;
    const ui::ScopedServices conSelector(real);
    ASSERT_TRUE(testsupport::esperarMarco(&w));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 10000));
    sheet::CajaTexto *caja = w.Campo(QStringLiteral("FechaDesde"));
    caja->clear();
    caja->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == caja; }, 3000));

    Teclado teclado;
    teclado.teclear({QStringLiteral("F5"), QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("0"),
                     QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("3"),
                     QStringLiteral("0")});
    // Enter once the picker shows and the keys have all been typed (the picker
    // runs its own loop meanwhile: the Enter comes from a timer of it).
    Teclado enter;
    bool enterTecleado = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (enterTecleado || !teclado.terminado() || !QApplication::activeModalWidget())
            return;
        enterTecleado = true;
        QTimer::singleShot(300, [&] { enter.teclear({QStringLiteral("Return")}); });
        // A picker that refused what reached it keeps the clerk in it: the test
        // closes it, and says so, instead of waiting for ever.
        QPointer<QWidget> selector = QApplication::activeModalWidget();
        QTimer::singleShot(5000, selector, [selector] {
            ADD_FAILURE() << "the picker did not take the Enter";
            selector->hide();
        });
    });
    vigia.start(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return enterTecleado && enter.terminado() && !QApplication::activeModalWidget(); },
                                15000));
    vigia.stop();
    EXPECT_EQ(caja->text(), QStringLiteral("05/03/2030"));
    EXPECT_TRUE(real.recordsOf(ui::ScriptedUi::Kind::MsgBox).isEmpty());
}
