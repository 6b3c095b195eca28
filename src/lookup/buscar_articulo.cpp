/*
 * Builds the search statements for an article and runs them in a fixed order until one returns a
 * row. BuscarArticulo first strips a quantity or a lot typed before the code. It then tries a
 * scanned entry as it stands, decodes a scale label and walks one of two search chains, and last
 * tries the supplier's code, directly or through a purchase list. Every query shares one Busqueda,
 * so its recordset and the caller's UdBase reflect the last query opened. A closing check may
 * reject an article of another business unit.
 */
#include "lookup/buscar_articulo.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/clssistema.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/etiquetas.h"
#include "lookup/lookup_hooks.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"
#include "platform/ui/ui_services.h"
#include "state/session_state.h"

#include <array>

namespace lookup {

namespace {

// Pairs each search with the head of its statement; the head ends in an opening apostrophe that
// SentenciaArticulo closes after the value.
struct TextoConsulta {
    ConsultaArticulo consulta;
    const char *texto;
};

// Entries follow the enum's order, so a ConsultaArticulo cast to size_t indexes its own entry. The
// barcode variants select the barcode's own unit as IDUNIDAD, falling back to the article's unit,
// while UDBASE carries the article's unit.
constexpr std::array<TextoConsulta, 9> kConsultas = {{
    {ConsultaArticulo::Codigo, "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = '"},
    {ConsultaArticulo::Barra, "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE codigobarra =  '"},
    {ConsultaArticulo::BarraDun,
     "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRADUN = '"},
    {ConsultaArticulo::Barra1,
     "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB1,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA1 = '"},
    {ConsultaArticulo::Barra2,
     "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB2,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA2 = '"},
    {ConsultaArticulo::Barra3,
     "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB3,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA3 = '"},
    {ConsultaArticulo::Barra4,
     "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB4,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA4 = '"},
    {ConsultaArticulo::TrasLista, "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE idarticulo = '"},
    {ConsultaArticulo::Proveedor, "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = '"},
}};
// Guards the order that the direct index in SentenciaProveedor depends on; it checks only the last
// entry.
static_assert(kConsultas[size_t(ConsultaArticulo::Proveedor)].consulta == ConsultaArticulo::Proveedor);

// The search orders: an entry from a reader is first taken for a barcode.
constexpr std::array<ConsultaArticulo, 7> kCadenaTeclado = {
    ConsultaArticulo::Codigo, ConsultaArticulo::Barra,  ConsultaArticulo::BarraDun, ConsultaArticulo::Barra1,
    ConsultaArticulo::Barra2, ConsultaArticulo::Barra3, ConsultaArticulo::Barra4};
// The same seven searches, with the article code moved to the end.
constexpr std::array<ConsultaArticulo, 7> kCadenaLector = {
    ConsultaArticulo::Barra,  ConsultaArticulo::BarraDun, ConsultaArticulo::Barra1, ConsultaArticulo::Barra2,
    ConsultaArticulo::Barra3, ConsultaArticulo::Barra4,   ConsultaArticulo::Codigo};

// The code as stored in a code column of width 25, inside a literal.
QString codigoGuardado(const QString &codigo) { return data::ApostrofesDoblados(dorvzel2::gUtil().FormatoCodigo(codigo, 25)); }

// Trims the name and drops a trailing ".exe" in any letter case, so "Ventas.EXE" and "Ventas"
// compare equal.
QString sinExe(QString nombre)
{
    nombre = vb::Trim(nombre);
    if (nombre.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        nombre.chop(4);
    return nombre;
}

// An empty text is never a number, so with nothing before the 'A' the both-numbers test below
// fails.
bool esNumero(const QString &t) { return !t.isEmpty() && vb::IsNumeric(vb::Variant(t)); }

// Document types for which the business-unit check at the end of BuscarArticulo is skipped; TC is
// trimmed before comparing.
bool esTipoSinControl(const QString &tc)
{
    for (const char *t : {"FP", "NCFP", "NP"})
        if (vb::igualEnBase(vb::Trim(tc), QString::fromLatin1(t)))
            return true;
    return false;
}

// One call's search: every query reuses the call's recordset.
struct Busqueda {
    ado::RecordsetPtr rs;
    // Read-only searches use forward-only, read-only cursors; the others use dynamic cursors with
    // optimistic locking.
    bool soloLectura;
    // Bound to BuscarArticulo's UdBase output, so each query that returns a row overwrites it.
    QString &udBase;

    // True when the query returned a row; the row's base unit is then kept.
    bool abrir(const QString &sentencia)
    {
        data::gDB().AbrirRecordset(sentencia, rs, nullptr, soloLectura ? ado::adOpenForwardOnly : ado::adOpenDynamic,
                                   soloLectura ? ado::adLockReadOnly : ado::adLockOptimistic, -1, true);
        // BOF right after opening means no row; udBase then keeps what the previous row set.
        if (rs->BOF())
            return false;
        udBase = campo(QStringLiteral("UdBase"));
        return true;
    }
    QString campo(const QString &nombre) const
    {
        return dorvzel2::gUtil().ValorSinNulo(rs->fields().Item(nombre).Value()).toString();
    }
    // Guards the Descripcion read, since the last query may have left the recordset closed or
    // without a current row.
    bool conFila() const { return rs->State() != ado::adStateClosed && !rs->BOF() && !rs->EOF(); }
};

} // namespace

QString SentenciaArticulo(ConsultaArticulo consulta, const QString &codigo)
{
    // Codes are kept in the stored form of codes; barcodes as they were scanned.
    const bool codigoDeArticulo = consulta == ConsultaArticulo::Codigo || consulta == ConsultaArticulo::TrasLista;
    // Example: for Codigo, "123" becomes its 25-wide stored form; for Barra, " 779 " becomes
    // "779". Apostrophes are doubled in both.
    const QString valor = codigoDeArticulo ? codigoGuardado(codigo) : data::ApostrofesDoblados(vb::Trim(codigo));
    for (const TextoConsulta &c : kConsultas)
        if (c.consulta == consulta)
            return QLatin1String(c.texto) + valor + QLatin1Char('\'');
    // Reached only for a value missing from kConsultas, which yields an empty statement.
    return {};
}

QString SentenciaProveedor(const QString &codigo, const QString &cuentaProveedor, bool formaGuardada)
{
    const QString cod = formaGuardada ? codigoGuardado(codigo) : data::ApostrofesDoblados(vb::Trim(codigo));
    return QLatin1String(kConsultas[size_t(ConsultaArticulo::Proveedor)].texto) + cod
           + QStringLiteral("' and CuentaProveedor = ") + data::LiteralSQL(vb::Trim(cuentaProveedor));
}

QString SentenciaListaCompra(const QString &codigo, const QString &idLista)
{
    // Maps a supplier's code to an article through a purchase list (TIPOLISTA 'C'); the list id is
    // formatted to width 4 first.
    return QStringLiteral("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS WHERE "
                          "IDARTICULOPROVEEDOR = '")
           + codigoGuardado(codigo) + QStringLiteral("' and IDLISTA = ")
           + data::LiteralSQL(dorvzel2::gUtil().FormatoCodigo(vb::Trim(idLista), 4))
           + QStringLiteral(" AND TIPOLISTA = 'C'");
}

bool EsProgramaDe(const QStringList &programas)
{
    const QString programa = sinExe(dorvzel2::gSistema().NombreArchivoPrograma());
    for (const QString &p : programas)
        if (!vb::Trim(p).isEmpty() && vb::sameText(sinExe(p), programa))
            return true;
    return false;
}

bool BuscarArticulo(QString &Codigo, ado::RecordsetPtr &LRCS, bool SoloLectura, bool &EsCodigoBarra,
                    QString &Descripcion, const QString &CuentaProveedor, QString &UdBase, const QString &IdLista,
                    double &Cantidad, double &Precio, QString &Lote, const QString &TC, std::int16_t &ModoUNegocio)
{
    // A blank entry returns false before any output is touched.
    if (vb::Trim(Codigo).isEmpty())
        return false;
    const session::SessionState &sesion = session::session();
    const LookupSettings &ajustes = lookupSettings();
    const AjustesBalanza balanza{ajustes.gMascaraBalanza, ajustes.gFormatoBalanza, sesion.gUnidadMedidaKG};
    const bool maestroArticulos = EsProgramaDe(ajustes.programasMaestroArticulos);

    UdBase.clear();
    EstadoEtiqueta etiqueta;
    bool encontrado = false;
    // Reuses the caller's recordset when one is given, else creates one; LRCS is written back at
    // the end either way.
    Busqueda b{LRCS ? LRCS : ado::Recordset::create(), SoloLectura, UdBase};
    // Short entries are never treated as scanned, and the caller sees the flag cleared.
    if (Codigo.size() <= 3)
        EsCodigoBarra = false;

    // A quantity typed in front of the code.
    const qsizetype estrella = Codigo.indexOf(QLatin1Char('*'));
    // Example: "3*ABC" gives Cantidad 3 and Codigo "ABC". When the part before '*' evaluates to 0,
    // Cantidad becomes 0 but the code is kept whole. Article-master programs skip this step.
    if (estrella >= 0 && Codigo.size() >= 3 && !maestroArticulos) {
        Cantidad = dorvzel2::gUtil().ValorMoneda(Codigo.left(estrella)).toDouble();
        if (Cantidad != 0) {
            Codigo = vb::Trim(Codigo.mid(estrella + 1));
            etiqueta.etiqueta = false;
        }
    }
    // A lot typed in front of the code.
    if ((sesion.gAsignacionAutomaticaDeLoteING || sesion.gAsignacionAutomaticaDeLoteINGOP) && Codigo.size() >= 3
        && !maestroArticulos) {
        // Only the first 'A' counts. "25A1234" gives lot "25" and code "1234"; "A1234" clears the
        // lot and keeps "1234"; any other shape leaves both unchanged.
        const qsizetype a = Codigo.indexOf(QLatin1Char('A'), 0, Qt::CaseInsensitive);
        if (a >= 0) {
            const QString antes = Codigo.left(a), despues = Codigo.mid(a + 1);
            if (esNumero(antes) && esNumero(despues)) {
                Lote = vb::Trim(antes);
                Codigo = vb::Trim(despues);
            } else if (a == 0 && esNumero(despues)) {
                Lote.clear();
                Codigo = vb::Trim(despues);
            }
        }
    }

    // Marks success and replaces the entry with the row's own IdArticulo, read from whichever
    // query opened last.
    const auto hallado = [&] {
        encontrado = true;
        Codigo = b.campo(QStringLiteral("IdArticulo"));
    };
    // An entry from a reader is searched as it stands before anything is decoded.
    if (EsCodigoBarra
        && (b.abrir(SentenciaArticulo(ConsultaArticulo::Codigo, Codigo))
            || b.abrir(SentenciaArticulo(ConsultaArticulo::Barra, Codigo)))) {
        // A row found this way is not treated as a scale label.
        etiqueta.etiqueta = false;
        hallado();
    }
    if (!encontrado) {
        // The chain searches the code as it stands after LeerEtiquetaBalanza. A scanned entry that
        // failed above therefore runs Codigo and Barra again, now on the decoded code.
        LeerEtiquetaBalanza(Codigo, Cantidad, Precio, etiqueta, balanza);
        // The reader chain starts with the barcode, the keyboard chain with the article code; the
        // first row found ends the walk.
        for (const ConsultaArticulo c : EsCodigoBarra ? kCadenaLector : kCadenaTeclado) {
            if (b.abrir(SentenciaArticulo(c, Codigo))) {
                hallado();
                break;
            }
        }
    }
    // The supplier's own code, through a purchase price list when one is given.
    if (!encontrado && !vb::Trim(CuentaProveedor).isEmpty()) {
        bool fila = false;
        // With a list, the list turns the supplier's code into an article code, which is then
        // searched in its stored form. Codigo changes even when that second query finds nothing.
        if (!vb::Trim(IdLista).isEmpty() && b.abrir(SentenciaListaCompra(Codigo, IdLista))) {
            Codigo = b.campo(QStringLiteral("IDARTICULO"));
            fila = b.abrir(SentenciaArticulo(ConsultaArticulo::TrasLista, Codigo));
        } else {
            fila = b.abrir(SentenciaProveedor(Codigo, CuentaProveedor));
        }
        // A code holding a point may be stored as typed, not in the stored form of codes.
        if (!fila && Codigo.contains(QLatin1Char('.')))
            fila = b.abrir(SentenciaProveedor(Codigo, CuentaProveedor, false));
        if (fila)
            hallado();
    }

    // Hands back the recordset left by the last query, whether it found a row or not.
    LRCS = b.rs;
    if (b.conFila())
        Descripcion = b.campo(QStringLiteral("Descripcion"));

    // An article of another business unit, in the sales programs that check it.
    if (encontrado && sesion.gRazonSocialPorUneg && !esTipoSinControl(TC)
        && EsProgramaDe(ajustes.programasVentaPorUNegocio)
        && !vb::igualEnBase(b.campo(QStringLiteral("idTipo")), sesion.gUNegocio)) {
        // 0 warns and reports not found; 1 only records the mismatch by becoming 2; any other
        // value leaves the result as it is.
        if (ModoUNegocio == 0) {
            // Inside a transaction (a posting's inputs) the notice waits for its end.
            data::gDB().Aviso(QStringLiteral("Este articulo pertenece a una unidad de negocio distinta a la seleccionada"),
                              ui::vbOKOnly, QString());
            encontrado = false;
        } else if (ModoUNegocio == 1) {
            ModoUNegocio = 2;
        }
    }

    // Runs on every path after a non-blank entry, found or not, with the unit of the last row
    // read.
    AjustarUnidadEtiqueta(Cantidad, UdBase, etiqueta, balanza);
    return encontrado;
}

} // namespace lookup
