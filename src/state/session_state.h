#pragma once
// The session state of a run: who is logged in, with which password, the
// cash desk, the INI section of this computer and user, and the values the
// start-up and the settings loader fill. Every subsystem reads it through
// session(); a fresh run starts from a default-constructed one.
#include "platform/runtime/variant.h"

#include <QString>

namespace session {

struct SessionState {
    QString gUsuarioLogeado;      // the program user
    QString gPassword;            // the program password, or the stored-password marker "* *"
    QString gParametroAdicional;  // the @ParametroAdicional value
    QString gCaja;                // the @Caja value ("1" when the key is absent)
    QString gMenu;                // the @Menu value
    QString gSeccionIni;          // computer and workstation user, for the INI file
    double gFlatToolbars = 0;     // the INI key FlatToolbars
    QString gCadenaDSN;           // "DSN=" database "; UID=" user "; PWD=" password
    long gColorLetra = 0x000000;  // colour of the focused field's text (black)
    long gColorFondo = 0xFFFFFF;  // colour of the focused field's background (white)
    int gTimeOut = 45;            // command time-out, seconds
    QString gUNegocio;            // the user's business unit
    bool gSSConfidencialidad = false; // journal entries read through their confidentiality view
    long gIdAcceso = 0;           // id of the run's access row

    // ---- start-up --------------------------------------------------------------
    QString gCarpetaPrograma;     // the program folder, with a trailing separator
    QString gArchivoAyuda;        // the program's help file
    // The table name the configuration reader and writer put into their statements.
    QString gTablaConfiguracion;

    // ---- settings copied from the configuration table by the settings loader ------
    bool gMostrarStockenConsultas = false;
    QString gTituloClientes;
    QString gTituloProveedores;
    QString gRutaDocTareas;
    bool gExigeClaveConsultaLikeArticulos = false;
    bool gUsaConsultaLike = false;
    QString gCantidadDecimales;
    bool gUsaMultilesMonedas = false;
    bool gUsaFacturaProforma = false;
    bool gUsaCCosto = false;
    bool gUsaStkStockUdKg = false;
    QString gClasePUsa;
    QString gUnidadMedidaM3;
    QString gUnidadMedidaBL;
    QString gUnidadMedidaKG;
    int gPeriodo = 0;
    bool gRazonSocialPorUneg = false;
    bool gValidaCodigoBarra = false;
    bool gColoresFoco = false;
    bool gModuloOrdenDeTrabajo = false;
    bool gVModificaCPrecio = false;
    bool gCModificaCPrecio = false;
    bool gMaderera = false;
    QString gMadTiras;
    QString gMadP2;
    QString gMadMl;
    QString gMadM2;
    QString gMadHojas;
    QString gMadMlP2;
    QString gMadM2P2;
    QString gMadMlM2;
    QString gCuentaCtroDist;
    vb::Currency gMaxDto;
    vb::Currency gMaxDtoProforma;
    bool gPideClaveStockNeg = false;
    bool gPideClaveMarkUpBase = false;
    bool gPideClaveLimiteCredito = false;
    bool gSSBloqueoActivo = false;
    bool gUtilizarFechaDia = false;
    bool gAsignacionAutomaticaDeLoteING = false;
    bool gAsignacionAutomaticaDeLoteINGOP = false;
    int gCondIvaEmpresa = 0;      // the company's VAT condition code
    QString gCondIvaTexto;        // the VAT condition text of the last company-data read
    QString gTopDefault;
    // The length of the deposit prefix of a storage-position code; nothing
    // assigns it, so it holds 0 (the position finder then takes the deposit
    // code's own length).
    int gLargoDeposito = 0;
    // The date the date picker left last.
    QString gFechaSeleccionada;
};

SessionState &session();

} // namespace session
