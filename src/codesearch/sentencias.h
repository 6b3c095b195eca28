#pragma once
// The statements of the code-search control, built apart from where they run. Every
// typed text enters them as one SQL string literal.
#include "codesearch/configuracion.h"

#include <QString>

namespace codesearch {

// The search of the typed text over the configured table (at most 100 rows): each
// blank of the text matches any run of characters. With a price list, the articles
// that have a price in it, whatever table is configured. A table that is not one name,
// or a display or code field that is not one column, throws vb::VbError 5 saying so.
QString SentenciaBusqueda(const Configuracion &c, const QString &buscar, const QString &idLista);

} // namespace codesearch
