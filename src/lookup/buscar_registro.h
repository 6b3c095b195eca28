#pragma once
// BuscarRegistro: whether a row exists in any table or view, sought by one
// field and value or by a condition text, with the row optionally left open in
// a recordset of the caller.
#include "platform/ado/ado.h"

#include <QString>

namespace lookup {

// The statement BuscarRegistro runs (before the synonym rewriting).
// With an empty Condicion: "SELECT * FROM " Tabla "  with(nolock)  WHERE "
// and the comparison of Campo with ValorBuscado by Tipodato:
//   8        LTRIM(RTRIM(Campo)) ='value'   (the value itself is not trimmed)
//   7        Campo = <date literal of the data layer>   (a text that is no date: error 13)
//   3, 4, 5  Campo = <the text's leading number>
//   other    Campo = 'value'
// Every quoted value has its apostrophes doubled. With a Condicion:
// "SELECT * FROM " Tabla " with(nolock)  " then the condition, after " WHERE "
// unless the condition carries its own WHERE (the word " WHERE " inside it, or
// the word WHERE at its start).
QString SentenciaBuscarRegistro(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                                int Tipodato, const QString &Condicion);

// True when the statement yields a row. The statement is opened directly on the
// shared connection (no reconnection, no Oracle rewriting). LRCS, when given,
// is closed first when open, then opened on the statement and left open on the
// first row: forward-only and read-only with SoloLectura, else with the cursor
// and lock types it already carries (a null pointer gets a new recordset).
// Without LRCS a private recordset is opened, tested and closed.
// A failing step shows its description in a box titled "Aviso al Operador"
// (critical icon, Abort, Retry, Ignore): Retry runs the step again, Ignore goes
// on with the next one, Abort leaves with the result found so far.
bool BuscarRegistro(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                    ado::RecordsetPtr *LRCS = nullptr, int Tipodato = 8, const QString &Condicion = {},
                    bool SoloLectura = false);

// The customs dispatch of a lot in stk_despachos (NroLote compared trimmed).
// When the row exists: a non-blank ControladoPor is copied, trimmed; when its
// Descripcion is not blank, IdOrigen takes the row's IdOrigen, trimmed. Both
// outputs stay as they came otherwise. Failures are not caught: they reach the
// caller as vb::VbError.
void BuscarDespacho(const QString &NroLote, QString &ControladoPor, QString &IdOrigen);
// Its statement.
QString SentenciaDespacho(const QString &NroLote);

} // namespace lookup
