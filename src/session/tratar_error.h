#pragma once
// The central error handler of the shared procedures and the database record
// of a failed statement batch.
#include "platform/runtime/vberror.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace session {

// Shows "Ha ocurrido el Siguiente Error (" number ") " description in a modal
// box titled with the error's source, " - " routine (when given) and
// " Aviso al operador!!! - 2 ", with `Botones` (default 18: abort, retry,
// ignore, critical icon), appends a line to VMERR.LOG in the temporary folder
// and returns the answer unchanged. Error number 0 shows nothing and returns 0.
// Never fails.
std::int16_t TratarError(const vb::ErrObject &CodErr, std::optional<int> Botones = std::nullopt,
                         const std::optional<QString> &Rutina = std::nullopt);
std::int16_t TratarError(const vb::VbError &CodErr, std::optional<int> Botones = std::nullopt,
                         const std::optional<QString> &Rutina = std::nullopt);

// The full path of the central handler's log: VMERR.LOG in the user's cache
// folder (XDG_CACHE_HOME, else ~/.cache), else in the user's runtime folder;
// empty when the user has neither. The log is opened without following links.
QString archivoErroresCentral();

// The log line (without its line end) as the program family writes it:
// "mm-dd-yyyy hh:nn:ss Rutina: <- routine> Mensaje <message> Respondió : <answer word>".
QString lineaLogError(const QString &rutina, bool conRutina, const QString &mensaje, int respuesta);

// Records a failed batch in AUX_ERR (program, time, native error number, the
// message made 250 characters long, the batch, computer and program user).
// Failures are passed over.
void RegistrarErrorBD(const QString &Sentencia, long NumeroError, const QString &Mensaje);

} // namespace session
