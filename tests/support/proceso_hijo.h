#pragma once
// Programs that a test runs in a process of their own, to kill them while they
// work. Such a program writes "LISTO" to its output when its work begins and
// "FIN" when the work is done.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace testsupport {

struct CorridaHija {
    QString salida;           // standard output, then standard error
    bool terminada = false;   // it said "FIN" and ended normally with status 0
    qint64 msTrasListo = 0;   // from "LISTO" to its end
};

// Runs `programa` with `args`; kills it `esperaMs` after it says "LISTO",
// unless `esperaMs` is negative.
inline CorridaHija correrHijo(const QString &programa, const QStringList &args, int esperaMs,
                              int limiteMs = 300000)
{
    QProcess hijo;
    hijo.start(programa, args);
    EXPECT_TRUE(hijo.waitForStarted());
    QByteArray salida;
    while (!salida.contains("LISTO\n") && hijo.waitForReadyRead(60000))
        salida += hijo.readAllStandardOutput();
    QElapsedTimer reloj;
    reloj.start();
    if (esperaMs >= 0) {
        QTest::qSleep(esperaMs);
        hijo.kill();
    }
    EXPECT_TRUE(hijo.waitForFinished(limiteMs));
    CorridaHija c;
    c.msTrasListo = reloj.elapsed();
    salida += hijo.readAllStandardOutput();
    c.terminada = salida.contains("FIN\n") && hijo.exitStatus() == QProcess::NormalExit && hijo.exitCode() == 0;
    c.salida = QString::fromUtf8(salida + hijo.readAllStandardError());
    return c;
}

} // namespace testsupport
