// The clicks of a window wait while a guard of that window lives, and come
// after it in their order; another window's clicks (a message box) never wait.
// A check that failed drops the click that started it.
#include "platform/ui/click_guard.h"
#include "support/como_persona.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QLayout>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct Ventana {
    QWidget w;
    QPushButton *uno = new QPushButton(QStringLiteral("Uno"), &w);
    QPushButton *dos = new QPushButton(QStringLiteral("Dos"), &w);
    QStringList clics;
    Ventana()
    {
        auto *l = new QVBoxLayout(&w);
        l->addWidget(uno);
        l->addWidget(dos);
        QObject::connect(uno, &QPushButton::clicked, [this] { clics << QStringLiteral("uno"); });
        QObject::connect(dos, &QPushButton::clicked, [this] { clics << QStringLiteral("dos"); });
        w.show();
    }
};

} // namespace

TEST(ClickGuard, AWindowsClicksWaitForTheGuardAndKeepTheirOrder)
{
    Ventana a, b;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a.w));
    {
        const auto guarda = std::make_unique<ui::ClickGuard>(a.uno);
        testsupport::clicPausado(a.uno, 10, a.uno->rect().center());
        testsupport::clicPausado(a.dos, 10, a.dos->rect().center());
        testsupport::clicPausado(b.uno, 10, b.uno->rect().center());
        EXPECT_TRUE(a.clics.isEmpty());
        EXPECT_EQ(b.clics, QStringList{QStringLiteral("uno")});   // another window: at once
        EXPECT_FALSE(a.uno->isDown());
    }
    QTest::qWait(20);
    EXPECT_EQ(a.clics, (QStringList{QStringLiteral("uno"), QStringLiteral("dos")}));
    // Without a guard a click acts at once.
    testsupport::clicPausado(a.dos, 10, a.dos->rect().center());
    EXPECT_EQ(a.clics.size(), 3);
}

namespace {

// A field whose check runs as it is left (not for a box or another window) and
// fails while `falla`: the clerk is put back on it and the click that left it is
// dropped.
struct CampoConChequeo : QObject {
    QLineEdit *campo;
    bool falla = true;
    int chequeos = 0;
    explicit CampoConChequeo(QWidget *w) : campo(new QLineEdit(w))
    {
        w->layout()->addWidget(campo);
        campo->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::FocusOut || static_cast<QFocusEvent *>(e)->reason() == Qt::ActiveWindowFocusReason)
            return false;
        ++chequeos;
        ui::ClickGuard guarda(campo);
        if (falla) {
            guarda.dropClick();
            campo->setFocus();
        }
        return false;
    }
};

} // namespace

TEST(ClickGuard, AFailedCheckDropsTheClickThatStartedIt)
{
    Ventana a;
    CampoConChequeo c(&a.w);
    a.w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a.w));
    const auto enElCampo = [&] {
        c.campo->setFocus();
        QTest::qWait(5);
        ASSERT_EQ(QApplication::focusWidget(), c.campo);
    };
    // A click at a clerk's pace and a quick one: neither acts, the button is up,
    // the field keeps the keyboard.
    for (const bool rapido : {false, true}) {
        SCOPED_TRACE(rapido ? "quick" : "clerk's pace");
        ASSERT_NO_FATAL_FAILURE(enElCampo());
        const int antes = c.chequeos;
        if (rapido)
            testsupport::clicRapido(a.uno, a.uno->rect().center());
        else
            testsupport::clicPausado(a.uno, 10, a.uno->rect().center());
        QTest::qWait(20);
        EXPECT_EQ(c.chequeos, antes + 1);
        EXPECT_TRUE(a.clics.isEmpty());
        EXPECT_FALSE(a.uno->isDown());
        EXPECT_EQ(QApplication::focusWidget(), c.campo);
    }
    // Left by the keyboard, a failed check drops no click: the next one acts.
    ASSERT_NO_FATAL_FAILURE(enElCampo());
    QTest::keyClick(c.campo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), c.campo);
    c.falla = false;
    testsupport::clicPausado(a.dos, 10, a.dos->rect().center());
    EXPECT_EQ(a.clics, QStringList{QStringLiteral("dos")});
    // A check that passes lets its click act.
    ASSERT_NO_FATAL_FAILURE(enElCampo());
    testsupport::clicPausado(a.uno, 10, a.uno->rect().center());
    QTest::qWait(20);
    EXPECT_EQ(a.clics, (QStringList{QStringLiteral("dos"), QStringLiteral("uno")}));
}
