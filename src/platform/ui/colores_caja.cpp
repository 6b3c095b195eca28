#include "platform/ui/colores_caja.h"

#include <QPalette>
#include <QWidget>

namespace ui {

namespace {
// Dynamic property holding the colours' part of the box's own style sheet.
const char *const kHojaColores = "orbHojaColores";
} // namespace

QColor colorVb(long color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

void pintarCaja(QWidget *caja, const QColor &fondo, const QColor &letra)
{
    if (!caja)
        return;
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, fondo);
    p.setColor(QPalette::Text, letra);
    caja->setPalette(p);
    QString hoja = caja->styleSheet();
    const QString anterior = caja->property(kHojaColores).toString();
    if (!anterior.isEmpty() && hoja.endsWith(anterior))
        hoja.chop(anterior.size());
    // A sheet of bare declarations takes them as they are; one with rules
    // takes a rule of its own.
    const QString declaraciones =
        QStringLiteral("background-color: %1; color: %2;").arg(fondo.name(), letra.name());
    const QString colores = hoja.contains(QLatin1Char('{'))
                                ? QStringLiteral("\n* { %1 }").arg(declaraciones)
                                : QStringLiteral("\n") + declaraciones;
    caja->setProperty(kHojaColores, colores);
    caja->setStyleSheet(hoja + colores);
}

} // namespace ui
