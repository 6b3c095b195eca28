#pragma once
// The WHERE clause of the sheet's query, built from the filter boxes' texts.
// Every typed value enters the statement as a quoted literal with its
// apostrophes doubled; dates enter through ClsUtil::FechaSQL, which refuses a
// text that is not a date (error 13), so nothing but a literal reaches SQL.
#include "data/literal_sql.h"

#include <QString>

namespace sheet {

// The filter texts as the query reads them: order numbers and branch already
// in their numeric form, the rest trimmed.
struct FiltroPlanilla {
    QString ocDesde;       // first order number ("00000001")
    QString ocHasta;       // last order number ("99999999")
    QString sucursal;      // branch ("0001"); empty: any branch
    QString letra;         // voucher letter; empty: any letter
    QString fechaDesde;
    QString fechaHasta;
    QString cuentaDesde;
    QString cuentaHasta;
    QString usuario;       // part of the user name
    QString unegocio;      // business unit code
};

// A text as an SQL string literal: the data layer's one quoting rule.
using data::LiteralSQL;

// "LIKE '%text%'" for names that contain the text; % and _ typed in the text
// are LIKE's wildcards, apostrophes are doubled.
QString LikeContiene(const QString &texto);

// A box's number in the form the query compares: a text that reads as a
// number gets at least `digitos` digits with zeros on the left; any other text
// is returned unchanged.
QString FormatoNumero(const QString &texto, int digitos);

// "WHERE tc = 'OC' AND ..." for the filter. The voucher id is compared by its
// parts: branch (characters 1-4), number (5-12) and letter (13).
QString ArmarWhere(const FiltroPlanilla &f);

} // namespace sheet
