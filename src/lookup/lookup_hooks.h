#pragma once
// What the lookups need from the layers above them, installed at start-up:
// the reader of the configuration table, the central error handler, and the
// settings that the settings loader reads for the lookups. Until a hook is
// installed, a configuration key reads as missing (" ") and errors go to the
// component library's error box.
#include "platform/runtime/vberror.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace lookup {

// Reads a key of group "DATOS" of the configuration table; a missing key gives " ".
using ConfigReader = std::function<QString(const QString &key)>;
// The central error handler: shows the error and returns the user's answer
// (4 retry, 5 ignore, anything else leaves).
using ErrorHandler = std::function<int(const vb::VbError &err, const QString &routine)>;

// Starts a program of the family with the session string and an additional
// parameter (the session's MenuExes); it tells the user itself when nothing
// could be started.
using ProgramLauncher = std::function<void(const QString &programa, const QString &parametro)>;

void setConfigReader(ConfigReader reader);
void setErrorHandler(ErrorHandler handler);
void setProgramLauncher(ProgramLauncher launcher);

// The configuration value of `key` (group "DATOS") through the installed reader.
QString cfg(const QString &key);
// Hands an error to the installed handler (default buttons) and returns its answer.
int tratarError(const vb::VbError &err, const QString &routine);
// Starts `programa` through the installed launcher; without one, says that
// the option is not available.
void iniciarPrograma(const QString &programa, const QString &parametro);

// Settings that the settings loader copies from the configuration table for the
// lookups (keys TituloClientes, TituloProveedores, EXIGECLAVECONSULTALIKEARTICULOS,
// MostrarStockenConsultas).
struct LookupSettings {
    QString gTituloClientes;
    QString gTituloProveedores;
    bool gExigeClaveConsultaLikeArticulos = false;
    bool gMostrarStockenConsultas = false;

    // File names of the family's master-data editors that the list lookup's
    // "N&uevo" starts (in the family's programs folder). Empty: not installed,
    // and the launcher says so.
    QString programaTablas;              // code tables (the table name as parameter)
    QString programaClientesProveedores; // customers "1" and suppliers "0"
    QString programaTecnicos;
    QString programaVendedores;
    QString programaArticulos;

    // Scale labels in article entries (etiquetas.h): the label layout (empty:
    // labels are not decoded) and the decimals of amounts and counts.
    QString gMascaraBalanza;
    QString gFormatoBalanza;
    // File names of the family's article-master programs (no quantity or lot is
    // read in front of a code there) and of the sales programs that refuse an
    // article of another business unit. Empty: none.
    QStringList programasMaestroArticulos;
    QStringList programasVentaPorUNegocio;
};
LookupSettings &lookupSettings();

// Row limit of the lookups: the leading number of "TopConsArt", rounded to a
// whole number (halves to even); 1000 when that is 0.
long topConsArt();

} // namespace lookup
