/*
 * Fills the session state from the configuration store. Each setting is read with Cfg and
 * converted by a small rule inside resumeNext, so a failed read or conversion leaves the global as
 * it was. The order of calls matters. UsaFacturaProforma is loaded before the user's row, which
 * can only revise a true value. That row sets gUNegocio, which DatosEmpresa then uses to fill
 * gCondIvaTexto and gCondIvaEmpresa, replacing the CONDIVAEMPRESA value read earlier. The colours
 * are normalised after loading and may be written back.
 */
#include "session/cargar_configuracion.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/format.h"
#include "platform/runtime/text.h"
#include "session/configuracion.h"
#include "session/session_internal.h"
#include "session/session_settings.h"
#include "state/session_state.h"

#include <cmath>

namespace session {

using detail::sameText;

namespace {

// The conversion rules of the settings.
bool si(const QString &v) { return sameText(v, QStringLiteral("SI")); }
// Unlike si, the text is trimmed first: " SI " counts as yes here but not under si.
bool siRecortado(const QString &v) { return sameText(vb::Trim(v), QStringLiteral("SI")); }
// A blank value and exactly "NO" give false; anything else gives true, including " NO " with
// spaces.
bool noEsNo(const QString &v) { return !(vb::Trim(v).isEmpty() || sameText(v, QStringLiteral("NO"))); }
QString texto(const QString &v) { return vb::Trim(v); }
// nearbyint rounds in the default to-nearest-even mode: "2.5" gives 2 and "3.5" gives 4.
int entero(const QString &v) { return int(std::nearbyint(vb::Val(v))); }
vb::Currency dinero(const QString &v) { return dorvzel2::gUtil().ValorMoneda(vb::Trim(v)); }
// The colour text is read as a regional amount, then rounded to a whole number.
long color(const QString &v) { return long(std::nearbyint(dorvzel2::gUtil().ValorMoneda(v).toDouble())); }

// Reads a key and stores its converted value; a failure leaves the global.
template <typename T, typename F>
void cargar(const char *clave, T &global, F regla)
{
    // The rule also runs inside resumeNext, so a rule that throws leaves the global unchanged too.
    vb::resumeNext([&] { global = regla(Cfg(QString::fromLatin1(clave))); });
}

bool esProgramaDeVentas()
{
    const QString programa = dorvzel2::gSistema().NombreArchivoPrograma();
    for (const QString &p : sessionSettings().salesPrograms)
        if (sameText(programa, p))
            return true;
    return false;
}

void cargarFilaUsuario(SessionState &s)
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    // If opening fails, the EOF test below can fail as well and leave conFila false, so no field
    // of the row is read.
    vb::resumeNext([&] {
        db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_USUARIOS with(nolock) WHERE Nombre = ")
                              + data::LiteralSQL(s.gUsuarioLogeado),
                          rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    });
    bool conFila = false;
    vb::resumeNext([&] { conFila = !rs->EOF(); });
    if (conFila) {
        dorvzel2::ClsUtil &util = dorvzel2::gUtil();
        auto campo = [&](const char *n) { return rs->fields().Item(QString::fromLatin1(n)).Value(); };
        vb::resumeNext([&] { s.gUNegocio = util.ValorSinNulo(campo("UNegocio")).toString(); });
        // Only a true setting is revised, by the row's non-null verproforma; a false setting stays
        // false whatever the row holds.
        if (s.gUsaFacturaProforma)
            vb::resumeNext([&] {
                const vb::Variant v = campo("verproforma");
                if (!v.isNull())
                    s.gUsaFacturaProforma = v.toBool();
            });
        vb::resumeNext([&] {
            s.gClasePUsa = util.QuitarCaracteres(vb::Trim(util.ValorSinNulo(campo("clasepusa")).toString()),
                                                 QStringLiteral(","));
        });
    }
    // With no row or no unit, the unit becomes "   1", four characters wide, the width
    // DatosEmpresa passes to FormatoCodigo.
    if (s.gUNegocio.isEmpty())
        s.gUNegocio = QStringLiteral("   1");
    vb::resumeNext([&] { db.CierraRecordset(rs); });
}

void grabarColor(const char *clave, long valor)
{
    GrabaDfg(QString::fromLatin1(clave), vb::Variant(QString::number(valor)), QString(), false, kGrupoDatos, true,
             false);
}

void reglasDeColor(SessionState &s)
{
    // Equal background and text colours are replaced in the store by the focus background and text
    // 0; in memory only the background changes.
    if (s.gColorFondo == s.gColorLetra) {
        grabarColor("CFondo", kColorFondoFoco);
        grabarColor("CLetra", 0);
        s.gColorFondo = kColorFondoFoco;
    }
    // A cyan background becomes the focus colour, and a 0 background becomes kColorFondoVacio.
    if (s.gColorFondo == rgb(0, 255, 255))
        s.gColorFondo = kColorFondoFoco;
    if (s.gColorFondo == 0)
        s.gColorFondo = kColorFondoVacio;
}

} // namespace

void CargarConfiguracion(const QString &Carpeta)
{
    SessionState &s = session();
    s.gTablaConfiguracion = QStringLiteral("ta_configuracion");
    cargar("MostrarStockenConsultas", s.gMostrarStockenConsultas, si);
    cargar("TituloClientes", s.gTituloClientes, texto);
    cargar("TituloProveedores", s.gTituloProveedores, texto);
    // Carpeta is joined without a separator, so it must already end with one.
    s.gRutaDocTareas = Carpeta + QStringLiteral("VMDOCTareas.vml");
    cargar("EXIGECLAVECONSULTALIKEARTICULOS", s.gExigeClaveConsultaLikeArticulos, si);
    cargar("UsaConsultaLike", s.gUsaConsultaLike, si);
    // Kept as raw text; FmtMoneda reads it later with Val.
    cargar("CantidadDecimales", s.gCantidadDecimales, [](const QString &v) { return v; });
    cargar("SS_CONFIDENCIALIDAD", s.gSSConfidencialidad, si);
    // Sales programs take CantidadDecimalesVentas instead, but only when it reads above 0.
    if (esProgramaDeVentas())
        vb::resumeNext([&] {
            const QString v = Cfg(QStringLiteral("CantidadDecimalesVentas"));
            if (vb::Val(v) > 0)
                s.gCantidadDecimales = v;
        });
    cargar("UsaMultilesMonedas", s.gUsaMultilesMonedas, si);
    cargar("UsaFacturaProforma", s.gUsaFacturaProforma, si);
    cargar("USACCOSTO", s.gUsaCCosto, si);
    cargar("USA_STK_STOCK_UDKG", s.gUsaStkStockUdKg, si);
    // Must follow UsaFacturaProforma, which the user row may turn off, and must come before
    // DatosEmpresa, which needs gUNegocio.
    cargarFilaUsuario(s);
    cargar("UNIDADDEMEDIDA_M3", s.gUnidadMedidaM3, texto);
    cargar("UNIDADDEMEDIDA_BL", s.gUnidadMedidaBL, texto);
    cargar("UNIDADDEMEDIDA_KG", s.gUnidadMedidaKG, texto);
    cargar("PERIODO", s.gPeriodo, entero);
    cargar("RazonSocialPorUneg", s.gRazonSocialPorUneg, siRecortado);
    cargar("VALIDACODIGOBARRA", s.gValidaCodigoBarra, siRecortado);
    s.gColoresFoco = true;
    cargar("CFondo", s.gColorFondo, color);
    cargar("CLetra", s.gColorLetra, color);
    reglasDeColor(s);
    // Unlike noEsNo, a blank value gives true: only "NO" after trimming turns the module off.
    cargar("ModuloOrdenDeTrabajo", s.gModuloOrdenDeTrabajo,
           [](const QString &v) { return !sameText(vb::Trim(v), QStringLiteral("NO")); });
    cargar("V_ModificaCPrecio", s.gVModificaCPrecio, noEsNo);
    cargar("C_ModificaCPrecio", s.gCModificaCPrecio, noEsNo);
    cargar("MADERERA", s.gMaderera, noEsNo);
    cargar("MAD_TIRAS", s.gMadTiras, texto);
    cargar("MAD_P2", s.gMadP2, texto);
    cargar("MAD_ML", s.gMadMl, texto);
    cargar("MAD_M2", s.gMadM2, texto);
    cargar("MAD_HOJAS", s.gMadHojas, texto);
    cargar("MAD_ML_P2", s.gMadMlP2, texto);
    cargar("MAD_M2_P2", s.gMadM2P2, texto);
    cargar("MAD_ML_M2", s.gMadMlM2, texto);
    cargar("CuentaCtroDist", s.gCuentaCtroDist, texto);
    cargar("MaxDto", s.gMaxDto, dinero);
    cargar("MaxDtoProforma", s.gMaxDtoProforma, dinero);
    cargar("PideClave_StockNeg", s.gPideClaveStockNeg, noEsNo);
    cargar("PideClave_MarkUpBase", s.gPideClaveMarkUpBase, noEsNo);
    cargar("PideClave_LimiteCredito", s.gPideClaveLimiteCredito, noEsNo);
    cargar("SS_BloqueoActivo", s.gSSBloqueoActivo, si);
    cargar("UTILIZARFECHADIA", s.gUtilizarFechaDia, si);
    cargar("AsignacionAutomaticaDeLoteING", s.gAsignacionAutomaticaDeLoteING, si);
    cargar("AsignacionAutomaticaDeLoteINGOP", s.gAsignacionAutomaticaDeLoteINGOP, si);
    cargar("CONDIVAEMPRESA", s.gCondIvaEmpresa, entero);
    vb::resumeNext([&] {
        QString razon, cuit, inicio, ingresos, condicion, pdv, domicilio;
        // Called for its effect on gCondIvaTexto and gCondIvaEmpresa; the company data it returns
        // is discarded.
        DatosEmpresa(s.gUNegocio, razon, cuit, inicio, ingresos, condicion, pdv, domicilio);
    });
    vb::resumeNext([&] {
        // Tried again on its own because CInt inside DatosEmpresa runs after the text is stored; a
        // non-numeric text leaves the earlier value.
        if (vb::IsNumeric(vb::Variant(s.gCondIvaTexto)))
            s.gCondIvaEmpresa = vb::CInt(vb::Variant(s.gCondIvaTexto));
    });
    // Zero, from an unset key or a failed conversion, becomes 1.
    if (s.gCondIvaEmpresa == 0)
        s.gCondIvaEmpresa = 1;
    // A blank value gives "1000"; a non-blank one is kept untrimmed.
    cargar("Top_Default", s.gTopDefault,
           [](const QString &v) { return vb::Trim(v).isEmpty() ? QStringLiteral("1000") : v; });
}

void DatosEmpresa(const QString &UNegocio, QString &RazonSocial, QString &Cuit, QString &InicioActividades,
                  QString &IngresosBrutos, QString &CondicionIva, QString &PDV, QString &Domicilio)
{
    data::DB_Dll &db = data::gDB();
    dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    // An empty unit skips the lookup. The out values then keep what the caller passed, and only
    // the empty ones get company data below.
    if (!UNegocio.isEmpty()) {
        ado::RecordsetPtr rs = ado::Recordset::create();
        if (db.ExisteEnTabla(QStringLiteral("v_ta_unidadNegocio"), util.FormatoCodigo(UNegocio, 4),
                             QStringLiteral("codigo"), rs, 8, QString(), true)) {
            auto campo = [&](const char *n) {
                return util.ValorSinNulo(rs->fields().Item(QString::fromLatin1(n)).Value()).toString();
            };
            RazonSocial = campo("razon_social");
            Cuit = campo("Cuit");
            if (!Cuit.isEmpty()) {
                // The per-unit keys use the trimmed unit code: unit "   1" reads
                // INICIO_ACTIVIDADES_UN_1 and the like.
                const QString u = vb::Trim(UNegocio);
                InicioActividades = vb::Trim(Cfg(QStringLiteral("INICIO_ACTIVIDADES_UN_") + u));
                IngresosBrutos = vb::Trim(Cfg(QStringLiteral("INGRESOS_BRUTOS_UN_") + u));
                CondicionIva = vb::Trim(Cfg(QStringLiteral("CONDICIONIVA_UN_") + u));
                Domicilio = vb::Trim(Cfg(QStringLiteral("DOMICILIO_UN_") + u));
            } else {
                // A unit without its own tax id uses the company's data.
                RazonSocial.clear();
                InicioActividades.clear();
                IngresosBrutos.clear();
                CondicionIva.clear();
                Domicilio.clear();
            }
            // PDV comes only from the unit's row, with or without a tax id; it has no company
            // fallback.
            PDV = vb::Trim(campo("PDV"));
        }
        vb::resumeNext([&] { db.CierraRecordset(rs); });
    }
    // Empty values fall back to company-wide keys; the name, tax id and condition are taken
    // untrimmed and the others trimmed.
    if (RazonSocial.isEmpty())
        RazonSocial = Cfg(QStringLiteral("NOMBRE"));
    if (Cuit.isEmpty())
        Cuit = Cfg(QStringLiteral("cuit"));
    if (CondicionIva.isEmpty())
        CondicionIva = Cfg(QStringLiteral("CONDIVAEMPRESA"));
    if (InicioActividades.isEmpty())
        InicioActividades = vb::Trim(Cfg(QStringLiteral("INICIOACTIVIDADES")));
    if (IngresosBrutos.isEmpty())
        IngresosBrutos = vb::Trim(Cfg(QStringLiteral("NROINGRESOSBRUTOS")));
    // Joined as street, number, two spaces, floor and department; empty parts still leave their
    // spaces.
    if (Domicilio.isEmpty())
        Domicilio = Cfg(QStringLiteral("CALLE")) + QLatin1Char(' ') + Cfg(QStringLiteral("NUMERO")) + QStringLiteral("  ")
                    + Cfg(QStringLiteral("PISO")) + QLatin1Char(' ') + Cfg(QStringLiteral("Departamento"));
    SessionState &s = session();
    // The text is stored before the conversion, so gCondIvaTexto is updated even when CInt fails.
    s.gCondIvaTexto = CondicionIva;
    s.gCondIvaEmpresa = vb::CInt(vb::Variant(CondicionIva));
}

bool TextoABoolean(QString &Texto, bool PorDefectoVerdadero)
{
    // An empty Texto is replaced by "0" in the caller's string too, so it reads as false in either
    // mode.
    if (Texto.isEmpty())
        Texto = QStringLiteral("0");
    // Compared upper-cased but untrimmed: " SI" matches neither list.
    const QString t = vb::UCase(Texto);
    // With PorDefectoVerdadero any text outside the false words is true; otherwise only the true
    // words give true. So "X" gives true in the first mode and false in the second.
    if (PorDefectoVerdadero)
        return !QStringList{"FALSE", "FALSO", "0", "NO", "N"}.contains(t);
    return QStringList{"TRUE", "VERDADERO", "-1", "1", "SI", "S"}.contains(t);
}

} // namespace session
