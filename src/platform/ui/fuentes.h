#pragma once
// The faces the windows are laid out with.
//
// The layouts (twips) were drawn for the Windows faces the forms and the INI name:
// Arial, MS Sans Serif, Segoe UI, Tahoma, Times New Roman, Arial Narrow... Each of
// them stands here for a family the set-up installs with Arial's (or Times New
// Roman's, Courier New's) metrics: the Liberation families (package
// fonts-liberation). Where a workstation lacks them, the Chrome OS families of the
// same metrics (Arimo, Tinos, Cousine) come next, and DejaVu (package
// fonts-dejavu-core, also installed by the set-up) last. A face is never left to the
// desktop's default sans-serif, whose line is taller on some workstations (Nimbus
// Sans) than the boxes and buttons were drawn for.
#include <QFont>
#include <QString>
#include <QStringList>

namespace ui {

// The face and size of every window's controls when nothing names another.
inline const QString kCaraVentanas = QStringLiteral("Liberation Sans");
inline constexpr double kPuntosVentanas = 8;

// The families that stand for a face, most wanted first: the table's families for a
// face the windows name (letter case ignored); a face the table does not know keeps
// its own family where this computer has it, followed by the sans-serif families.
QStringList familiasDeCara(const QString &cara);

// A font of that face at `puntos` points (none given: the application font's size).
QFont fuenteDeCara(const QString &cara, double puntos = 0);

// Makes the face the application font (so every window's default), and lets the
// table's families stand for every face it knows when that face is reached by its
// name alone (a style sheet, a font a control was given by name). Runs when the
// program's QApplication starts, and again (at no cost when nothing changes) from
// the appearance code with the face and size it was given.
void instalarFuentes(const QString &cara = kCaraVentanas, double puntos = kPuntosVentanas);

} // namespace ui
