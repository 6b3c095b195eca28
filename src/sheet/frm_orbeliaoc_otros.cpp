// The report command (the grid as an HTML table) and "Modificar" (the
// purchase-voucher program on the current order).
#include "sheet/frm_orbeliaoc.h"

#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"
#include "session/cadena_sesion.h"
#include "sheet/sheet_settings.h"

#include <QFile>

namespace sheet {

SheetSettings &sheetSettings()
{
    static SheetSettings settings;
    return settings;
}

void resetSheetSettingsForTests()
{
    sheetSettings() = SheetSettings();
}

void Frm_Orbeliaoc::Reporte()
{
    const dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    QString ruta = util.AgregarBarra(dorvzel2::gSistema().CarpetaPrograma()) + sheetSettings().archivoReporte;
    QString titulo = QStringLiteral("Planilla Control de Comprobantes");
    GeneraHTML(ruta, titulo);
    if (!ruta.contains(QLatin1Char('"')) && ruta.contains(QLatin1Char(' ')))
        ruta = QLatin1Char('"') + ruta + QLatin1Char('"');
    dorvzel2::gSistema().EjecutarArchivo(0, QString(), ruta, QString(), QString(), 6);
}

void Frm_Orbeliaoc::GeneraHTML(QString &ruta, QString &titulo)
{
    titulo = QStringLiteral("Planilla Control de Comprobantes");
    ui::FlexGrid *g = MSflexGrid1;
    QFile archivo;
    const auto linea = [&archivo](const QString &texto) {
        const QByteArray bytes = vb::toAnsi(texto) + QByteArrayLiteral("\r\n");
        if (archivo.write(bytes) != bytes.size())
            throw vb::fileError(vb::ErrPermissionDenied, archivo.fileName(), archivo.errorString());
    };
    const QString carpeta = dorvzel2::gSistema().CarpetaPrograma();
    const QString q = QStringLiteral("\"");
    vb::StepRunner pasos([&archivo](const vb::VbError &e) {
        const int r = dorvzel2::gUtil().ManejarError(e, 18, QStringLiteral("GeneraHTML"));
        if (r != vb::AnswerRetry && r != vb::AnswerIgnore)
            archivo.close();
        return r;
    });
    pasos.step([&] {
        archivo.setFileName(QString(ruta).remove(QLatin1Char('"')));
        if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw vb::fileError(vb::ErrPermissionDenied, archivo.fileName(), archivo.errorString());
    });
    pasos.step([&] {
        linea(QStringLiteral("<html>"));
        linea(QString());
        linea(QStringLiteral("</head>"));
        linea(QString());
        linea(QStringLiteral("<body background=") + q + carpeta + QStringLiteral("\\stone.jpg") + q
              + QStringLiteral(" text=") + q + QStringLiteral("navy") + q + QStringLiteral(">"));
        linea(QStringLiteral("<br>"));
        linea(QStringLiteral("<H2 ALIGN = LEFT>") + titulo + QStringLiteral("</H2>"));
        linea(QStringLiteral("<HR>"));
        linea(QStringLiteral("<br>"));
        linea(QStringLiteral("<br>"));
        linea(QStringLiteral("<TABLE Border=2 ALIGN = LEFT>"));
        linea(QStringLiteral("<font size= ") + q + QStringLiteral("1") + q + QStringLiteral(">"));
        linea(QStringLiteral("<TR>"));
    });
    pasos.step([&] {
        for (int c = 0; c <= 7; ++c) {
            const int n = c == 6 ? 24 : (c > 6 ? 8 : 0);
            const QString puntos(n, QLatin1Char('.'));
            linea(QStringLiteral("<TH bgcolor = ") + q + QStringLiteral("yellow") + q + QStringLiteral(">") + puntos
                  + vb::Trim(g->TextMatrix(0, c)) + puntos);
        }
    });
    // The rows go out in blocks of about a megabyte rather than line by line.
    pasos.step([&] {
        constexpr qsizetype kBloque = qsizetype(1) << 20;
        QByteArray bloque;
        bloque.reserve(kBloque + 4096);
        QString fila;
        const auto escribir = [&] {
            if (archivo.write(bloque) != bloque.size())
                throw vb::fileError(vb::ErrPermissionDenied, archivo.fileName(), archivo.errorString());
            bloque.resize(0);
        };
        for (int r = 1; r <= g->Rows() - 1; ++r) {
            fila = QStringLiteral("<TR> ");
            for (int c = 0; c <= 7; ++c) {
                const QString celda = vb::Trim(g->TextMatrix(r, c));
                fila += QLatin1String("<TD>");
                fila += celda.isEmpty() ? QStringLiteral("&nbsp") : celda;
            }
            bloque += vb::toAnsi(fila);
            bloque += "\r\n";
            if (bloque.size() >= kBloque)
                escribir();
        }
        escribir();
    });
    pasos.step([&] {
        linea(QStringLiteral("</FONT>"));
        linea(QStringLiteral("</TABLE>"));
        linea(QStringLiteral("</BODY>"));
        linea(QStringLiteral("</HTML>"));
        archivo.close();
    });
    pasos.run();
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
    const QString programa = dorvzel2::gUtil().AgregarBarra(dorvzel2::gSistema().CarpetaPrograma())
                             + sheetSettings().programaComprobantes;
    ui::UiServices &servicios = ui::services();
    const ui::ProcessStart inicio = servicios.StartProcess(programa, {cadena.trimmed()});
    if (!inicio.ok())
        return;
    long codigo;
    do {
        codigo = servicios.ProcessExitCode(inicio.handle);
        servicios.DoEvents();
        servicios.Sleep(1000);
        servicios.DoEvents();
    } while (codigo == ui::kStillActive);
}

} // namespace sheet
