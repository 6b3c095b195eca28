#pragma once
// The configuration table TA_CONFIGURACION: one row per key (Grupo, Clave,
// Valor, ValorAux, PoliticaNegocio) in the main database, and a table of the
// same layout in the statistics database.
//
// Readers: a missing key gives " " (one blank); a NULL value an empty text;
// the key "THEME" with a blank value gives "1". Group "DATOS" (any case) reads
// by key alone; any other group reads by key and group. Keys are matched
// without regard to letter case; writers store them trimmed and in upper case.
// Keys and groups enter the statements as quoted literals.
#include "platform/runtime/variant.h"

#include <QString>
#include <cstdint>

namespace session {

inline const QString kGrupoDatos = QStringLiteral("DATOS");

// A setting of the main database. Empty when the shared connection is not open
// (ValorAux untouched) or after a failure that the user did not ignore
// (reported through TratarError, routine "Cfg"; a statement the data layer
// could not open is reported there alone).
QString Cfg(const QString &Clave, QString *ValorAux = nullptr, const QString &Grupo = kGrupoDatos);

// Inserts, updates or (Borrar) deletes the key's row of the group Grupo in the
// main database (also for "DATOS": a row of the key under another group is
// left alone).
// Recortar stores the value and the auxiliary value trimmed; an empty ValorAux
// leaves the stored one as it is. Failures are passed over silently.
void GrabaDfg(const QString &Clave, const vb::Variant &Valor, const QString &ValorAux = {},
              bool PoliticaNegocio = false, const QString &Grupo = kGrupoDatos, bool Recortar = true,
              bool Borrar = false);

// A setting of the statistics database, by key alone (routine "CfgVm"; a retry
// answer runs the failed step again).
QString CfgVm(const QString &Clave, QString *ValorAux = nullptr);

// How many reads of Cfg and CfgVm have failed in this run (the value was not
// read, whatever the user answered). A caller that must not go on with a
// setting it could not read compares the count before and after its reads.
std::uint64_t LecturasCfgFallidas();

// Inserts or updates the key's row in the statistics database; no delete.
void GrabaCfgVm(const QString &Clave, const vb::Variant &Valor, const QString &ValorAux = {},
                bool PoliticaNegocio = false, const QString &Grupo = kGrupoDatos, bool Recortar = true);

} // namespace session
