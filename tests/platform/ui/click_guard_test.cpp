// The clicks of a window wait while a guard of that window lives, and come
// after it in their order; another window's clicks (a message box) never wait.
#include "platform/ui/click_guard.h"
#include "support/como_persona.h"

#include <QPushButton>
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
