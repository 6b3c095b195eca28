#pragma once
// What the lookups need from the layers above them, installed at start-up:
// the reader of the configuration table, the central error handler, and the
// settings that the settings loader reads for the lookups. Until a hook is
// installed, a configuration key reads as missing (" ") and errors go to the
// component library's error box.
#include "platform/runtime/vberror.h"

#include <QString>
#include <functional>

namespace lookup {

// Reads a key of group "DATOS" of the configuration table; a missing key gives " ".
using ConfigReader = std::function<QString(const QString &key)>;
// The central error handler: shows the error and returns the user's answer
// (4 retry, 5 ignore, anything else leaves).
using ErrorHandler = std::function<int(const vb::VbError &err, const QString &routine)>;

void setConfigReader(ConfigReader reader);
void setErrorHandler(ErrorHandler handler);

// The configuration value of `key` (group "DATOS") through the installed reader.
QString cfg(const QString &key);
// Hands an error to the installed handler (default buttons) and returns its answer.
int tratarError(const vb::VbError &err, const QString &routine);

// Settings that the settings loader copies from the configuration table for the
// lookups (keys TituloClientes, TituloProveedores, EXIGECLAVECONSULTALIKEARTICULOS,
// MostrarStockenConsultas).
struct LookupSettings {
    QString gTituloClientes;
    QString gTituloProveedores;
    bool gExigeClaveConsultaLikeArticulos = false;
    bool gMostrarStockenConsultas = false;
};
LookupSettings &lookupSettings();

// Row limit of the lookups: the leading number of "TopConsArt", rounded to a
// whole number (halves to even); 1000 when that is 0.
long topConsArt();

// Hooks and settings back to their defaults (tests).
void resetHooksForTests();

} // namespace lookup
