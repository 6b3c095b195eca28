#include "sheet/orbeliaoc.h"

#include "session/ajustes_programa.h"
#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"
#include "sheet/sheet_settings.h"

#include "sheet/frm_orbeliaoc.h"
#include "sheet/startup.h"

namespace sheet {

namespace {

struct Columna {
    const char *campo;
    std::int32_t ancho;
};

constexpr std::array<Columna, DefPlanilla::kUltimaColumna + 1> kColumnas = {{
    {"C_MV_CPTE.TC", 600},
    {"C_MV_CPTE.IDCOMPROBANTE", 1900},
    {"C_MV_CPTE.FECHA", 1000},
    {"C_MV_CPTE.CUENTA", 1200},
    {"C_MV_CPTE.Nombre", 3600},
    {"C_MV_CPTE.Importe as Total", 1200},
    {"C_MV_CPTE.IDDEPOSITODESTINO", 800},
    {"C_MV_CPTE.UNEGOCIO", 800},
    {"C_MV_CPTE.USUARIO", 1900},
}};

constexpr int kColumnaDeposito = 6;

} // namespace

DefPlanilla &gPlanilla()
{
    static DefPlanilla planilla;
    return planilla;
}

void DefinirPlanilla()
{
    DefPlanilla &p = gPlanilla();
    p.gTabla = QStringLiteral("C_MV_CPTE");
    for (int i = 0; i <= DefPlanilla::kUltimaColumna; ++i) {
        p.gCampos[i] = QString::fromLatin1(kColumnas[i].campo);
        p.gAnchos[i] = kColumnas[i].ancho;
    }
    // The order's whole key: type, voucher id and supplier's account.
    p.gClaves[0] = 0;
    p.gClaves[1] = 1;
    p.gClaves[2] = 3;
    p.gSQLExtra = QString();
    ArmarSelect();
}

void ArmarSelect()
{
    DefPlanilla &p = gPlanilla();
    QString lista;
    for (int i = 0; i <= DefPlanilla::kUltimaColumna; ++i) {
        lista += p.gCampos[i] + QLatin1Char(' ');
        if (i < DefPlanilla::kUltimaColumna)
            lista += QStringLiteral(" , ");
        p.gEditable[i] = false;
        p.gRellenar[i] = false;
    }
    p.gEditable[kColumnaDeposito] = true;
    p.gRellenar[kColumnaDeposito] = true;
    p.gSQL = QStringLiteral("SELECT ") + lista + QStringLiteral("FROM  C_MV_CPTE ");
}

void Main()
{
    // The installation's settings come first: the start-up already uses them.
    session::CargarAjustesPrograma();
    sheetSettings().programaComprobantes = session::AjustePrograma(
        QStringLiteral("Programa"), QStringLiteral("ProgramaComprobantes"), sheetSettings().programaComprobantes);
    sheetSettings().archivoReporte =
        session::AjustePrograma(QStringLiteral("Hoja"), QStringLiteral("ArchivoReporte"), sheetSettings().archivoReporte);
    IniciarSesion();
    DefinirPlanilla();
    Frm_Orbeliaoc &ventana = frmOrbeliaoc();
    // Opens maximized, also where no window manager keeps the state; restored, it
    // has its designed place and size, its caption on the screen.
    ui::showMaximizedOnScreen(&ventana);
    ventana.activateWindow();   // without a window manager nobody gives a new window the keyboard
    ui::setStartupComplete(true);
}

} // namespace sheet
