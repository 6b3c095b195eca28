#pragma once
// The program's settings file: "orbeliaoc.ini" in the program folder, in INI
// form. It holds the settings of this installation that the family's programs
// otherwise take as built in; each key that is absent keeps its built-in value.
//
//   [Programa]
//   ProgramaMenu=vq318kt             ; the family's menu program (no access row)
//   ProgramaSueldos=PALVEX           ; the payroll program
//   CodigosSistema=vq318kt,DORV      ; product lines accepted at login
//   CodigosSistemaSueldos=PALVEX
//   ProgramasVentas=                 ; programs that take the sales decimals
//   UsuarioSupervisor=SUPERVISOR VALMORA MC
//   ProgramaComprobantes=compras     ; the purchase-voucher program (sheet)
//   ProgramaConfiguracion=vqconfig   ; the configuration program (appearance)
//   ProgramasMaestroArticulos=       ; article-master programs (no quantity or lot typed in front)
//   ProgramasVentaPorUNegocio=       ; sales programs that refuse another business unit's articles
//   [Sesion]
//   ArchivoIni=vq318kt.ini           ; the family's INI file
//   UsuarioIniPorOmision=Valmora     ; login user when the INI names none
//   DireccionWebFabricante=          ; shown in the login window
//   [Registro]
//   ProgramaAyudante=ODBC.exe        ; started after registering a connection
//   CarpetaEscritorio=               ; where shortcuts go (empty: the desktop)
//   [Lanzador]
//   CarpetaProgramas=                ; the family's programs (empty: program folder)
//   PrefijoWebLocal=http://localhost:5055/
//   [Hoja]
//   ArchivoReporte=pcc.xls           ; the sheet's report (program folder)
//   [Balanza]
//   Mascara=                         ; scale-label layout of article entries (empty: not decoded)
//   Formato=                         ; decimals of label amounts and counts (0 to 4)
//   [Comprobantes]                   ; read by the voucher object on first use
//   ProgramaEntregas=                ; the voucher-delivery program
//   ProgramaVentasSoloEntrega=       ; the delivery-only sales program
//   ProgramaPedidosAFacturas=        ; the orders-to-invoices program
//   ProgramaOrdenesProduccion=       ; the production-order program (its inputs are not posted again)
//   [Claves]
//   ClaveCodificacion=               ; key of the stored-password form (empty: built in)
//
// Lists are separated by ",". The file is read at start-up, before the session.
#include <QString>

namespace session {

inline constexpr const char *kArchivoAjustes = "orbeliaoc.ini";

// The value of `clave` in `seccion` of the settings file; `porOmision` when the
// file or the key is absent.
QString AjustePrograma(const QString &seccion, const QString &clave, const QString &porOmision);

// Reads the settings file into the session, launcher, appearance and
// component-library settings; keys that are absent keep their values.
void CargarAjustesPrograma();

} // namespace session
