#pragma once
// The program's report printer: the reports "SolicitudCpra" and "SCOT-X" as
// documents, written as HTML and PDF to the user's report folder and opened.
// The selection formula's values are bound as parameters of the report's
// query, which runs on the program's own connection.
#include "dorvzel2/clsreporte.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <optional>

namespace quotations {

struct ImpresoraSettings {
    // Where the reports are written; empty: "reportes" in the user's data folder.
    QString carpeta;
};
ImpresoraSettings &impresoraSettings();
QString CarpetaReportes();

// One "{Table.Field}='value'" comparison of a selection formula.
struct CondicionSeleccion {
    QString campo, valor;
};
// Reads comparisons joined by AND (quotes doubled inside a value); false for
// any other text.
bool LeerSeleccion(const QString &formula, QList<CondicionSeleccion> &condiciones);

// The report's page for the print; nothing (and the reason) when the report or
// its selection is unknown.
std::optional<QString> PaginaReporte(const dorvzel2::PedidoImpresion &pedido, QString *error);

// The statement of each report, as it runs without a selection.
QStringList SentenciasReportes();

// Makes the printer the one ClsReporte::Imprimir hands its prints to.
void InstalarImpresora();
// Prints one request (what InstalarImpresora installs).
void Imprimir(const dorvzel2::PedidoImpresion &pedido);

} // namespace quotations
