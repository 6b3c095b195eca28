#pragma once
// The X server's own keyboard, driven by xdotool: keys typed into whatever window
// has the X focus, `pausaMs` apart, without waiting for the screen, as a clerk who
// knows the program types a whole line of work at once. Runs on its own: the
// program takes the keys in its own time. Only on a real display
// (tests/support/en_pantalla.sh).
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace testsupport {

class TecladoX {
public:
    void teclear(const QStringList &teclas, int pausaMs = 15)
    {
        proceso_.start(QStringLiteral("xdotool"),
                       QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(pausaMs)} + teclas);
        proceso_.waitForStarted(5000);
    }
    bool terminado() const { return proceso_.state() == QProcess::NotRunning; }
    ~TecladoX() { proceso_.waitForFinished(5000); }

private:
    QProcess proceso_;
};

// Why the X server's keyboard cannot be driven here (no real display, no
// xdotool); empty when it can.
inline QString sinTecladoX()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("needs a real display: tests/support/en_pantalla.sh runs it on one");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("xdotool is not installed (scripts/setup-deps.sh installs it)");
    return {};
}

// The xdotool names of the keys that type `texto`, one a character.
inline QStringList teclasDe(const QString &texto)
{
    QStringList r;
    for (QChar c : texto)
        r << QString(c);
    return r;
}

} // namespace testsupport
