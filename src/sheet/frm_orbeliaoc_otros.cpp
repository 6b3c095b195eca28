// The report command (the grid as an HTML table) and "Modificar" (the
// purchase-voucher program on the current order).
#include "sheet/frm_orbeliaoc.h"

#include "actionbar/utilzel.h"
#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"
#include "session/cadena_sesion.h"
#include "session/menu_exes.h"
#include "sheet/reporte_html.h"
#include "sheet/sheet_settings.h"

#include <QBuffer>
#include <QPushButton>

#include <algorithm>

namespace sheet {

SheetSettings &sheetSettings()
{
    static SheetSettings settings;
    return settings;
}

namespace {

// The texts the grid shows, as the report reads them: row 0 holds the headers.
class CeldasDeLaGrilla final : public ui::GridDataSource {
public:
    explicit CeldasDeLaGrilla(const ui::FlexGrid &grilla) : g_(grilla) {}
    int columnCount() const override { return g_.Cols(); }
    long rowCount() const override { return std::max(0, g_.Rows() - 1); }
    QString header(int column) const override { return g_.TextMatrix(0, column); }
    QString text(long row, int column) const override { return g_.TextMatrix(int(row) + 1, column); }
    void appendText(long row, int column, QString &out) const override
    {
        g_.appendTextMatrix(int(row) + 1, column, out);
    }
    ui::GridValue value(long row, int column) const override
    {
        return {ui::GridValue::Text, 0.0, text(row, column)};
    }

private:
    const ui::FlexGrid &g_;
};

} // namespace

void Frm_Orbeliaoc::Reporte()
{
    const dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    QString ruta = util.AgregarBarra(dorvzel2::gSistema().CarpetaPrograma()) + sheetSettings().archivoReporte;
    QString titulo = QStringLiteral("Planilla Control de Comprobantes");
    if (!GeneraHTML(ruta, titulo))
        return;   // the previous report stays as it was, and nothing is opened
    const QString archivo = ruta;
    if (!ruta.contains(QLatin1Char('"')) && ruta.contains(QLatin1Char(' ')))
        ruta = QLatin1Char('"') + ruta + QLatin1Char('"');
    if (!dorvzel2::gSistema().EjecutarArchivo(0, QString(), ruta, QString(), QString(), 6))
        ui::MsgBox(QString::fromUtf8("El reporte se escribió en \"%1\", pero ningún programa pudo abrirlo.\n"
                                     "Ábralo con una planilla de cálculo o un navegador.")
                       .arg(archivo),
                   ui::vbExclamation, QStringLiteral("Aviso al Usuario"));
}

bool Frm_Orbeliaoc::GeneraHTML(QString &ruta, QString &titulo)
{
    titulo = QStringLiteral("Planilla Control de Comprobantes");
    const QString archivo = QString(ruta).remove(QLatin1Char('"'));
    const CeldasDeLaGrilla celdas(*MSflexGrid1);
    const ui::WaitCursor espera;
    // The page goes to a work file that replaces the report only when whole: a
    // full disk or a kill part way leaves the previous report as it was.
    for (;;) {
        try {
            QBuffer pagina;
            pagina.open(QIODevice::WriteOnly);
            EscribirReporteHtml(pagina, celdas, titulo);
            dorvzel2::escribirArchivoPrograma(archivo, pagina.data());
            return true;
        } catch (const vb::VbError &e) {
            const vb::VbError nombrado(e.number(), QStringLiteral("No se pudo escribir el reporte \"%1\": %2")
                                                       .arg(archivo, e.description()));
            if (dorvzel2::gUtil().ManejarError(nombrado, 18, QStringLiteral("GeneraHTML")) != vb::AnswerRetry)
                return false;
        }
    }
}

void Frm_Orbeliaoc::cmdEdit_Click()
{
    ui::FlexGrid *g = MSflexGrid1;
    if (g->Rows() == 0 || g->Row() == 0) {
        ui::MsgBox(QString::fromUtf8("No se encontró OC seleccionada para Modificación"), ui::vbInformation,
                   QStringLiteral("Aviso al Usuario"));
        return;
    }
    const QString parametroOC = QStringLiteral("OC ") + vb::Trim(g->TextMatrix(g->Row(), 1)) + g->TextMatrix(g->Row(), 3);
    const QString cadena = session::CadenaSesionComprobante(parametroOC);
    const QString carpeta = dorvzel2::gSistema().CarpetaPrograma();
    const QString nombre = dorvzel2::gUtil().AgregarBarra(carpeta) + sheetSettings().programaComprobantes;
    // The session string carries the database password: it goes to the program
    // through its environment, never on its command line.
    const QString programa = session::BuscarPrograma(carpeta, nombre);
    const ui::ProcessStart inicio = programa.isEmpty()
                                        ? ui::ProcessStart{0, QStringLiteral("el archivo no existe")}
                                        : session::IniciarConSesion(programa, cadena.trimmed());
    if (!inicio.ok()) {
        ui::MsgBox(session::MensajeNoSeInicio(programa.isEmpty() ? nombre : programa, inicio.error), ui::vbExclamation,
                   QStringLiteral("Aviso al Usuario"));
        return;
    }
    // The sheet shows that it waits for the program.
    const ui::BusyCommands ocupada({UtilZel1, cmdEdit, CmdEjecutar, CmdCompletar});
    session::EsperarPrograma(inicio.handle);
}

} // namespace sheet
