#pragma once
// The access record: one row of Control_Acceso per run (computer, user,
// program, menu task, start time) and its exit time; the release of the
// shared objects at the end of a run.
#include <QString>

namespace session {

// Writes the run's row and keeps its id in gIdAcceso. Programa: the program
// name to record, empty for the running program's file name. Failures are
// passed over (the batch runner may show its own message).
void RegistrarAcceso(const QString &Programa = {});

// Writes the exit time into the run's row (only while it has none).
void RegistrarEgreso();

// RegistrarEgreso, then releases the shared objects (the component library's
// globals and the shared connection).
void FinalizarSistema();

// The menu task recorded for a program (the first task of the program user
// that names the program in its menu process; see RegistrarAcceso).
QString tareaDelPrograma(const QString &programa);

} // namespace session
