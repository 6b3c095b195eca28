#pragma once
// Reading rows of the shared connection for the requests window: a field's
// value (an SQL null as empty), as it is or as text, and the rows of a forward-only,
// read-only statement one call per row.
#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/ado/ado.h"

#include <QString>

namespace quotations {

inline vb::Variant Valor(const ado::RecordsetPtr &rs, const char *campo)
{
    return dorvzel2::gUtil().ValorSinNulo(rs->fields().Item(QString::fromLatin1(campo)).Value());
}

inline QString Texto(const ado::RecordsetPtr &rs, const char *campo) { return Valor(rs, campo).toString(); }

// A statement that did not open gives no row (the data layer has reported it).
template <typename F> void LeerFilas(const QString &sentencia, F &&fila)
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    db.AbrirRecordset(sentencia, rs, db.cnn(), 0, 1, -1, true);
    if (rs->State() == ado::adStateOpen && !rs->BOF())
        for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext())
            fila(rs);
    db.CierraRecordset(rs);
}

} // namespace quotations
