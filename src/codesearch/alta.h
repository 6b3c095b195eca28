#pragma once
// The code tables to which the code-search control adds a record from the typed
// text, each with the task that grants the right and the width of its new codes.
#include "codesearch/configuracion.h"
#include "platform/ado/ado.h"

#include <QString>

namespace codesearch {

struct TablaAlta {
    const char *tabla;
    const char *tarea;      // TA_TAREAS.TAREA that grants the add
    int largo;              // width of a new code
};

// The table's row, or null: quick add is never offered for any other table.
const TablaAlta *TablaDeAlta(const QString &tabla);

// The description stored for a typed text: trimmed, made 50 characters long and
// without commas and apostrophes.
QString DescripcionNueva(const QString &texto);
// A new code: the number right-aligned with blanks to `largo` (never cut).
QString CodigoNuevo(long numero, int largo);

// Whether the description that would be stored is there already (trimmed on the server).
QString SentenciaDuplicado(const Configuracion &c, const QString &descripcion);
// The highest code that starts with a blank or a 9, read under a write lock that the
// transaction holds until the record is written.
QString SentenciaProximoCodigo(const Configuracion &c);
// The record's INSERT; `fechaSQL` is the date literal of today for V_TA_Cpra_Vta.
QString SentenciaAlta(const Configuracion &c, const QString &codigo, const QString &descripcion,
                      const QString &cuenta, const QString &fechaSQL);
// The source row of a new motive's input rows, and the eight INSERTs that copy it for
// the VAT conditions "   1" to "   8", each preceded by a line break (CR LF).
// Empty for a table that is no sale or purchase motive.
QString SentenciaFilaInput(const QString &tabla);
QString SentenciasInput(const QString &tabla, const QString &codigo, const ado::Recordset &fuente);

} // namespace codesearch
