/*
 * Turns a print request into a report document, writes it to the report folder and opens it.
 * Imprimir asks PaginaReporte for an HTML page, and PaginaReporte takes three steps: it finds the
 * request's report in a fixed table, parses the selection formula with LeerSeleccion, and runs the
 * report's query with each selected value bound as a parameter. Imprimir then renders the page to
 * an in-memory PDF through QTextDocument, writes the HTML and then the PDF, and opens the PDF. The
 * folder setting is a single static instance read by CarpetaReportes, and InstalarImpresora hands
 * Imprimir to ClsReporte.
 */
#include "quotations/impresora.h"

#include "data/db_dll.h"
#include "dorvzel2/archivo_programa.h"
#include "platform/runtime/vberror.h"
#include "platform/ado/ado.h"
#include "platform/ui/ui_services.h"

#include <QDateTime>
#include <QDir>
#include <QPdfWriter>
#include <QBuffer>
#include <QStandardPaths>
#include <QTextDocument>

#include <algorithm>

namespace quotations {

ImpresoraSettings &impresoraSettings()
{
    // Built on the first call and shared by every caller afterwards, so a folder set here applies
    // to all later prints.
    static ImpresoraSettings s;
    return s;
}

// Example: "{T.A} = 'x''y' and {T.B}='1'" gives ("T.A", "x'y") and ("T.B", "1"). An empty or blank
// formula returns false, because the first comparison must open with '{'. On false the list may
// still hold the comparisons read before the failure.
bool LeerSeleccion(const QString &formula, QList<CondicionSeleccion> &condiciones)
{
    condiciones.clear();
    qsizetype i = 0;
    const qsizetype n = formula.size();
    const auto blancos = [&] {
        while (i < n && formula[i].isSpace())
            ++i;
    };
    for (;;) {
        blancos();
        if (i >= n || formula[i] != QLatin1Char('{'))
            return false;
        // The field name runs to the first '}', so a name can never contain one.
        const qsizetype cierre = formula.indexOf(QLatin1Char('}'), i);
        if (cierre < 0)
            return false;
        CondicionSeleccion c;
        c.campo = formula.mid(i + 1, cierre - i - 1).trimmed();
        i = cierre + 1;
        blancos();
        if (i >= n || formula[i] != QLatin1Char('='))
            return false;
        ++i;
        blancos();
        if (i >= n || formula[i] != QLatin1Char('\''))
            return false;
        ++i;
        for (;;) {
            if (i >= n)
                return false;   // the text literal never ends
            if (formula[i] == QLatin1Char('\'')) {
                // Two quotes in a row stand for one quote in the value; a single quote ends the
                // literal.
                if (i + 1 < n && formula[i + 1] == QLatin1Char('\'')) {
                    c.valor += QLatin1Char('\'');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            c.valor += formula[i++];
        }
        condiciones << c;
        blancos();
        if (i >= n)
            return true;
        // The joining word is matched on its next three characters in any case, and no space is
        // required after it; the next comparison's '{' is checked on the next pass.
        if (formula.mid(i, 3).compare(QLatin1String("AND"), Qt::CaseInsensitive) != 0)
            return false;
        i += 3;
    }
}

namespace {

// The request's report name is matched against nombre, and the WHERE clause is placed between
// select and orden. The cabecera columns are read from the first row only, and the lineas columns
// from every row.
struct Reporte {
    const char *nombre, *titulo;
    QStringList campos;     // the fields a selection may name
    const char *select, *orden;
    QStringList cabecera, lineas;   // result columns of the header and of each line
};

const QList<Reporte> &reportes()
{
    static const QList<Reporte> r = {
        {"SolicitudCpra", "Solicitud de Compra", {QStringLiteral("SolicitudCpra.NroSolicitud")},
         "SELECT SolicitudCpra.NroSolicitud, SolicitudCpra.FechaCarga, SolicitudCpra.Usuario, SolicitudCpra.Comentario,"
         " SolicitudCpraDet.IdArticulo, SolicitudCpraDet.Descripcion, SolicitudCpraDet.Cantidad, SolicitudCpraDet.UniMed"
         " FROM SolicitudCpra INNER JOIN SolicitudCpraDet ON SolicitudCpra.NroSolicitud = SolicitudCpraDet.NroSolicitud",
         " ORDER BY SolicitudCpraDet.Id",
         {QStringLiteral("NroSolicitud"), QStringLiteral("FechaCarga"), QStringLiteral("Usuario"), QStringLiteral("Comentario")},
         {QStringLiteral("IdArticulo"), QStringLiteral("Descripcion"), QStringLiteral("Cantidad"), QStringLiteral("UniMed")}},
        {"SCOT-X", "Solicitud de Cotización", {QStringLiteral("C_MV_CPTE.TC"), QStringLiteral("C_MV_CPTE.IDCOMPROBANTE")},
         "SELECT C_MV_CPTE.IDCOMPROBANTE, C_MV_CPTE.FECHA, C_MV_CPTE.CUENTA, C_MV_CPTE.NOMBRE, C_MV_CPTE.CCOSTO,"
         " C_MV_CPTEINSUMOS.IDARTICULO, C_MV_CPTEINSUMOS.DESCRIPCION, C_MV_CPTEINSUMOS.CANTIDAD"
         " FROM C_MV_CPTE INNER JOIN C_MV_CPTEINSUMOS ON C_MV_CPTE.TC = C_MV_CPTEINSUMOS.TC"
         " AND C_MV_CPTE.IDCOMPROBANTE = C_MV_CPTEINSUMOS.IDCOMPROBANTE",
         " ORDER BY C_MV_CPTEINSUMOS.IDARTICULO",
         {QStringLiteral("IDCOMPROBANTE"), QStringLiteral("FECHA"), QStringLiteral("CUENTA"), QStringLiteral("NOMBRE"),
          QStringLiteral("CCOSTO")},
         {QStringLiteral("IDARTICULO"), QStringLiteral("DESCRIPCION"), QStringLiteral("CANTIDAD")}},
    };
    return r;
}

// Linear, case-insensitive search by name; returns null when no report matches.
const Reporte *reporte(const QString &nombre)
{
    for (const Reporte &r : reportes())
        if (nombre.compare(QLatin1String(r.nombre), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

// The value of a formula "Name = 'text'" (the company's name), "" for anything else.
QString valorFormula(const QString &formula)
{
    const qsizetype igual = formula.indexOf(QLatin1Char('='));
    const QString v = igual < 0 ? QString() : formula.mid(igual + 1).trimmed();
    // Strips one pair of surrounding quotes: "X = 'abc'" gives "abc". Text after '=' without
    // quotes comes back trimmed as it is, and a formula with no '=' gives an empty string.
    return v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')) ? v.mid(1, v.size() - 2) : v;
}

QString celda(const ado::RecordsetPtr &rs, const QString &campo)
{
    const vb::Variant v = rs->fields().Item(campo).Value();
    // An SQL null shows as an empty cell, and every value is escaped because it is placed inside
    // HTML.
    return (v.isNull() ? QString() : v.toString()).toHtmlEscaped();
}

// The whole file through the program's one writer: a work file that takes the
// name once complete, never written through a link planted in its place.
QString escribir(const QString &ruta, const QByteArray &bytes)
{
    try {
        // An empty result means success; a VbError from the writer becomes its description, for
        // the caller to show.
        dorvzel2::escribirArchivoPrograma(ruta, bytes);
        return {};
    } catch (const vb::VbError &e) {
        return e.description();
    }
}

} // namespace

QStringList SentenciasReportes()
{
    QStringList out;
    for (const Reporte &r : reportes())
        out << QString::fromUtf8(r.select) + QString::fromUtf8(r.orden);
    return out;
}

std::optional<QString> PaginaReporte(const dorvzel2::PedidoImpresion &pedido, QString *error)
{
    // error must point to a string; every nullopt return writes the reason there first.
    const Reporte *r = reporte(pedido.reporte);
    QList<CondicionSeleccion> condiciones;
    if (!r) {
        *error = QStringLiteral("No existe el reporte \"%1\".").arg(pedido.reporte);
        return std::nullopt;
    }
    if (!LeerSeleccion(pedido.seleccion, condiciones)) {
        *error = QStringLiteral("La selección del reporte \"%1\" no se puede leer: %2").arg(pedido.reporte, pedido.seleccion);
        return std::nullopt;
    }
    ado::Command cmd;
    cmd.ActiveConnection = data::gDB().cnn();
    QString where;
    for (int i = 0; i < condiciones.size(); ++i) {
        const CondicionSeleccion &c = condiciones[i];
        // Each field must be one of the report's selectable fields, compared without case. The SQL
        // receives the table's own spelling of the name, and the user's text reaches the query
        // only as a parameter value.
        const auto hallado = std::find_if(r->campos.begin(), r->campos.end(), [&](const QString &campo) {
            return campo.compare(c.campo, Qt::CaseInsensitive) == 0;
        });
        if (hallado == r->campos.end()) {
            *error = QStringLiteral("El reporte \"%1\" no selecciona por %2.").arg(pedido.reporte, c.campo);
            return std::nullopt;
        }
        // Example: two conditions on SCOT-X build " WHERE C_MV_CPTE.TC = @P1 AND
        // C_MV_CPTE.IDCOMPROBANTE = @P2", with the parameters appended in the same order, each
        // varchar(255).
        const QString nombre = QStringLiteral("@P%1").arg(i + 1);
        where += (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + *hallado + QStringLiteral(" = ") + nombre;
        cmd.Parameters.push_back(ado::Command::CreateParameter(nombre, ado::adVarChar, ado::adParamInput, 255, c.valor));
    }
    cmd.CommandText = QString::fromUtf8(r->select) + where + QString::fromUtf8(r->orden);
    // A failure here propagates as an exception to Imprimir, which turns it into a message.
    ado::RecordsetPtr rs = cmd.Execute();
    // Only the first formula is read, as the name printed above the title.
    const QString empresa = pedido.formulas.isEmpty() ? QString() : valorFormula(pedido.formulas.first());
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>")
                       .arg(QString::fromUtf8(r->titulo).toHtmlEscaped());
    if (!empresa.isEmpty())
        html += QStringLiteral("<p><b>%1</b></p>").arg(empresa.toHtmlEscaped());
    html += QStringLiteral("<h2>%1</h2>").arg(QString::fromUtf8(r->titulo).toHtmlEscaped());
    // A closed or empty result still yields a page, carrying the no-data note, rather than
    // nullopt.
    if (rs->State() != ado::adStateOpen || rs->EOF()) {
        html += QStringLiteral("<p>Sin datos para la selección.</p></body></html>");
        return html;
    }
    html += QStringLiteral("<table cellpadding=\"2\">");
    // The header values come from the current row, which is the first, before the line loop moves
    // the cursor.
    for (const QString &c : r->cabecera)
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(c.toHtmlEscaped(), celda(rs, c));
    html += QStringLiteral("</table><br><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>");
    for (const QString &c : r->lineas)
        html += QStringLiteral("<th>%1</th>").arg(c.toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (; !rs->EOF(); rs->MoveNext()) {
        html += QStringLiteral("<tr>");
        for (const QString &c : r->lineas)
            html += QStringLiteral("<td>%1</td>").arg(celda(rs, c));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></body></html>");
}

QString CarpetaReportes()
{
    // An empty setting falls back to "reportes" under the application's local data location. The
    // folder is created on each call if missing.
    const QString carpeta = impresoraSettings().carpeta.isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                                      + QStringLiteral("/reportes")
                                : impresoraSettings().carpeta;
    QDir().mkpath(carpeta);
    return carpeta;
}

void Imprimir(const dorvzel2::PedidoImpresion &pedido)
{
    ui::UiServices &ui = ui::services();
    const QString aviso = QStringLiteral("Aviso al Usuario");
    QString error;
    std::optional<QString> pagina;
    // EndSignal is rethrown so that ending the program is not reported as a read failure; any
    // other VbError becomes the shown reason.
    try {
        pagina = PaginaReporte(pedido, &error);
    } catch (const vb::EndSignal &) {
        throw;
    } catch (const vb::VbError &e) {
        error = QStringLiteral("No se pudieron leer los datos del reporte \"%1\": %2").arg(pedido.reporte, e.description());
    }
    // Either failure path has set error by this point.
    if (!pagina) {
        ui.MsgBox(error, ui::vbExclamation, aviso);
        return;
    }
    // A '/' in the report name becomes '_', so the name stays one file name inside the folder;
    // "SCOT-X" gives ".../SCOT-X".
    const QString base = CarpetaReportes() + QLatin1Char('/') + QString(pedido.reporte).replace(QLatin1Char('/'), QLatin1Char('_'));
    QTextDocument documento;
    documento.setHtml(*pagina);
    QByteArray pdf;
    {
        QBuffer destino(&pdf);
        destino.open(QIODevice::WriteOnly);
        QPdfWriter escritor(&destino);
        escritor.setTitle(pedido.reporte);
        escritor.setPageSize(QPageSize(QPageSize::A4));
        documento.print(&escritor);
    }
    // The PDF is written only if the HTML was written; the first failure is the one reported.
    QString fallo = escribir(base + QStringLiteral(".html"), pagina->toUtf8());
    if (fallo.isEmpty())
        fallo = escribir(base + QStringLiteral(".pdf"), pdf);
    if (!fallo.isEmpty()) {
        ui.MsgBox(QStringLiteral("No se pudo escribir el reporte en \"%1\". %2").arg(CarpetaReportes(), fallo),
                  ui::vbExclamation, aviso);
        return;
    }
    // Reaching here means both files exist, so a failed open only names the PDF's path.
    if (!ui.ShellOpen(base + QStringLiteral(".pdf")))
        ui.MsgBox(QStringLiteral("El reporte se escribió en \"%1.pdf\", pero ningún programa pudo abrirlo.").arg(base),
                  ui::vbExclamation, aviso);
}

void InstalarImpresora() { dorvzel2::ClsReporte::setImpresora(&Imprimir); }

} // namespace quotations
