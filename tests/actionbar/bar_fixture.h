#pragma once
// The action bar tests' context: a clean program folder (no INI file), a known
// user, computer, database and module folder, and a bar of the sheet's size
// that records its clicks and can be clicked, hovered and rendered.
#include "actionbar/modutilzelbar.h"
#include "actionbar/utilzel.h"
#include "dorvzel2/settings.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>

namespace barfixture {

using actionbar::UtilZel;

constexpr qint32 rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// A clean style context: an empty program folder (no INI file), a known user,
// computer and database, and the bar's own INI reading.
class BarContext {
public:
    BarContext()
    {
        dorvzel2::setProgramFolder(folder.path());
        actionbar::setCommandLine(QStringLiteral("@dbname=Demo;"));
        actionbar::setStyleLibrary({});
        actionbar::setModuleFolder(moduleDir.path());
        qputenv("USERNAME", "oper1");
        qputenv("COMPUTERNAME", "pc1");
    }
    ~BarContext()
    {
        dorvzel2::setProgramFolder(QString());
        actionbar::setCommandLine(QString());
        actionbar::setStyleLibrary({});
        actionbar::setModuleFolder(QString());
    }
    void writeIni(const QByteArray &text) { testsupport::writeBytes(folder.file("vq318kt.ini"), text); }
    // A PNG of one colour in `dir` (created when missing).
    static void writePng(const QString &dir, const QString &name, QSize size, QColor colour)
    {
        QDir().mkpath(dir);
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        image.save(dir + QLatin1Char('/') + name, "PNG");
    }
    testsupport::TempFolder folder;
    testsupport::TempFolder moduleDir;  // the folder of the module that holds the bar
};

// A default bar of the sheet's size (10335 x 855 twips) that records its clicks.
struct Bar : BarContext {
    Bar()
    {
        bar.InitProperties();
        bar.setWidth(10335);
        bar.setHeight(855);
        QObject::connect(&bar, &UtilZel::click, [this](QString &tag) {
            clicks << tag;
            tag = QStringLiteral("changed by the handler");
        });
    }
    void clickAt(const QPoint &pos)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), bar.mapToGlobal(QPointF(pos)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), bar.mapToGlobal(QPointF(pos)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &press);
        QApplication::sendEvent(&bar, &release);
    }
    void clickItem(const QString &key) { clickAt(bar.itemRect(bar.FindItem(key)).center()); }
    void moveTo(const QPoint &pos)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(pos), bar.mapToGlobal(QPointF(pos)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &move);
    }
    void hoverItem(const QString &key) { moveTo(bar.itemRect(bar.FindItem(key)).center()); }
    QImage render()
    {
        QImage image(bar.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        bar.render(&image);
        return image;
    }
    UtilZel bar;
    QStringList clicks;
};

} // namespace barfixture
