#pragma once
// The program's report printer: the reports "SolicitudCpra" and "SCOT-X" as
// documents, written as HTML and PDF to the user's report folder and opened.
#include "dorvzel2/clsreporte.h"

#include <QString>

namespace quotations {

// Makes the printer the one ClsReporte::Imprimir hands its prints to.
void InstalarImpresora();
// Prints one request (what InstalarImpresora installs).
void Imprimir(const dorvzel2::PedidoImpresion &pedido);

} // namespace quotations
