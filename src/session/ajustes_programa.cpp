/*
 * Loads the installation's settings file into the shared settings objects, one fixed key at a
 * time. tomar and tomarLista ask AjustePrograma for each key with the sentinel as the default. An
 * absent key therefore leaves its target untouched, while a key present with an empty value
 * overwrites it.
 */
#include "session/ajustes_programa.h"

#include "dorvzel2/clsini.h"
#include "dorvzel2/settings.h"
#include "lookup/lookup_hooks.h"
#include "session/apariencia.h"
#include "session/menu_exes.h"
#include "session/session_settings.h"

#include <QStringList>

namespace session {

namespace {

const QString kNada = QStringLiteral("\x01");   // no value can be this: the key is absent

// Sets `destino` from the key when the file has it.
void tomar(const char *seccion, const char *clave, QString &destino)
{
    const QString v = AjustePrograma(QString::fromLatin1(seccion), QString::fromLatin1(clave), kNada);
    if (v != kNada)
        destino = v;
}

void tomarLista(const char *seccion, const char *clave, QStringList &destino)
{
    const QString v = AjustePrograma(QString::fromLatin1(seccion), QString::fromLatin1(clave), kNada);
    if (v == kNada)
        return;
    // A present key replaces the whole list: "a, ,b" gives [a, b], and an empty value leaves the
    // list empty.
    destino.clear();
    for (const QString &parte : v.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!parte.trimmed().isEmpty())
            destino << parte.trimmed();
}

} // namespace

QString AjustePrograma(const QString &seccion, const QString &clave, const QString &porOmision)
{
    return dorvzel2::ClsIni().LeerIni(QString::fromLatin1(kArchivoAjustes), seccion, clave, porOmision);
}

void CargarAjustesPrograma()
{
    SessionSettings &s = sessionSettings();
    // Each key overwrites only its own target, so the order of these reads does not change the
    // result.
    tomar("Programa", "ProgramaMenu", s.menuProgram);
    tomar("Programa", "ProgramaSueldos", s.payrollProgram);
    tomarLista("Programa", "CodigosSistema", s.systemCodes);
    tomarLista("Programa", "CodigosSistemaSueldos", s.payrollSystemCodes);
    tomarLista("Programa", "ProgramasVentas", s.salesPrograms);
    tomar("Programa", "UsuarioSupervisor", s.supervisorUser);
    tomar("Programa", "ProgramaConfiguracion", aparienciaSettings().programaConfiguracion);
    tomar("Sesion", "ArchivoIni", s.iniFile);
    tomar("Sesion", "UsuarioIniPorOmision", s.defaultIniUser);
    tomar("Sesion", "DireccionWebFabricante", s.makerWebAddress);
    tomar("Registro", "ProgramaAyudante", s.registryHelperProgram);
    tomar("Registro", "CarpetaEscritorio", s.desktopFolder);
    tomar("Lanzador", "CarpetaProgramas", lanzadorSettings().carpetaProgramas);
    tomar("Lanzador", "PrefijoWebLocal", lanzadorSettings().prefijoWebLocal);
    // The lookup lists and the scale settings go into the lookup module's settings, not the
    // session's.
    lookup::LookupSettings &consultas = lookup::lookupSettings();
    tomarLista("Programa", "ProgramasMaestroArticulos", consultas.programasMaestroArticulos);
    tomarLista("Programa", "ProgramasVentaPorUNegocio", consultas.programasVentaPorUNegocio);
    tomar("Balanza", "Mascara", consultas.gMascaraBalanza);
    tomar("Balanza", "Formato", consultas.gFormatoBalanza);
    QString clave;
    tomar("Claves", "ClaveCodificacion", clave);
    // Only a non-empty value replaces the password key, passed as UTF-8 bytes; an empty or absent
    // value keeps the built-in key.
    if (!clave.isEmpty())
        dorvzel2::setPasswordKey(clave.toUtf8());
}

} // namespace session
