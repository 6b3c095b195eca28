#pragma once
// Lookup procedures of the shared module that windows call directly: the
// account check ExisteCuenta and the LIKE lookup SubConsultaLike.
#include "platform/ado/ado.h"

#include <QString>

namespace lookup {


// Looks the account up in MA_CUENTAS by Codigo (by CodigoOpcional first when
// *PorCodigoOpcional is not 0), then by the other column. True when a row is
// found; then Cuenta becomes the row's Codigo, except when it was sought first
// as an optional code and found as a code. *PorCodigoOpcional becomes -1 (True)
// when a code sought as Codigo was found as CodigoOpcional. *Rs, when given,
// receives the recordset open on the last statement (created when null):
// forward-only read-only with SoloLectura, else dynamic with optimistic locking.
// A statement that fails is reported once by the data layer's opening and
// nothing more is read or run: the result is false and *Rs is left closed, which
// tells the caller the account is not known rather than missing.
bool ExisteCuenta(QString &Cuenta, ado::RecordsetPtr *Rs = nullptr, bool SoloLectura = false,
                  int *PorCodigoOpcional = nullptr);

// The LIKE lookup over a master table for a typed text: builds one SELECT with
// the table's listed columns (query-definition file) and the text as a LIKE
// pattern, shows it through gConsulta(), and leaves the chosen code, trimmed,
// in Resultado ("" when cancelled; unchanged when the lookup stops early).
// The typed text enters the pattern as a literal with apostrophes doubled;
// "%" and "_" typed by the user act as wildcards (they widen the match and
// cannot change the statement). Opcion is not read. PorCodigo: articles are
// sought by code. Dato1..Dato3: the cattle lot's id, and the parts of a
// recipient's id. Failures go to the central error handler ("SubConsultaLike").
void SubConsultaLike(const QString &Tabla, const QString &Texto, QString &Resultado, int Opcion = 0,
                     bool PorCodigo = false, const QString &Condicion = {}, QString *Dato1 = nullptr,
                     QString *Dato2 = nullptr, QString *Dato3 = nullptr);

// The statement SubConsultaLike hands to the engine, with the column it
// returns, for tests and callers that show their own list. `abrir` is false
// when the lookup stops before the dialog (its message already shown). A
// table that is not one name, or a definition whose columns are not one
// expression each or whose condition cannot be joined, throws vb::VbError 5
// naming it.
struct ConsultaLike {
    bool abrir = false;
    QString sql;
    QString campoDevuelto;
    bool usaColeccion = false;   // the engine's own CmpsDevueltos collection is passed
    bool tropa = false;
    bool destinatarios = false;
};
ConsultaLike ArmarConsultaLike(const QString &Tabla, const QString &Texto, bool PorCodigo,
                               const QString &Condicion);

} // namespace lookup
