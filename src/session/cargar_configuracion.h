#pragma once
// The settings loader: copies the settings of the configuration table and of
// the program user's row of TA_USUARIOS into the session globals at start-up.
#include <QString>

namespace session {

// Colours of the focused field the loader falls back on (Windows RGB numbers).
inline constexpr long rgb(int r, int g, int b) { return long(r) + 256L * g + 65536L * b; }
inline constexpr long kColorFondoFoco = rgb(230, 243, 255);
inline constexpr long kColorFondoVacio = rgb(255, 252, 229);

// Carpeta: the program folder with a trailing separator. Every step that fails
// is passed over: its global keeps its value.
void CargarConfiguracion(const QString &Carpeta);

// The company data of a business unit: the unit's name, tax id and point of
// sale from v_ta_unidadNegocio and its per-unit settings (INICIO_ACTIVIDADES_UN_,
// INGRESOS_BRUTOS_UN_, CONDICIONIVA_UN_, DOMICILIO_UN_ + the trimmed code) when
// the unit has a tax id; outputs still empty then fall back on the company-wide
// settings (NOMBRE, cuit, CONDIVAEMPRESA, INICIOACTIVIDADES, NROINGRESOSBRUTOS,
// CALLE NUMERO  PISO Departamento). Callers pass the outputs empty. Sets
// gCondIvaTexto and gCondIvaEmpresa; a VAT condition that is no number raises
// error 13 (after gCondIvaTexto is set).
void DatosEmpresa(const QString &UNegocio, QString &RazonSocial, QString &Cuit, QString &InicioActividades,
                  QString &IngresosBrutos, QString &CondicionIva, QString &PDV, QString &Domicilio);

// A stored yes/no text as a flag (Texto "" becomes "0"). With PorDefectoVerdadero
// only "FALSE", "FALSO", "0", "NO", "N" are false; otherwise only "TRUE",
// "VERDADERO", "-1", "1", "SI", "S" are true (letter case ignored).
bool TextoABoolean(QString &Texto, bool PorDefectoVerdadero);

} // namespace session
