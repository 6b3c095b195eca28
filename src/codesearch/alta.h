#pragma once
// The code tables to which the code-search control adds a record from the typed
// text, each with the task that grants the right and the width of its new codes.
#include <QString>

namespace codesearch {

struct TablaAlta {
    const char *tabla;
    const char *tarea;      // TA_TAREAS.TAREA that grants the add
    int largo;              // width of a new code
};

// The table's row, or null: quick add is never offered for any other table.
const TablaAlta *TablaDeAlta(const QString &tabla);

} // namespace codesearch
