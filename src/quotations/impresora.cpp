#include "quotations/impresora.h"

namespace quotations {

void InstalarImpresora() { dorvzel2::ClsReporte::setImpresora(&Imprimir); }

void Imprimir(const dorvzel2::PedidoImpresion &pedido) { (void)pedido; }

} // namespace quotations
