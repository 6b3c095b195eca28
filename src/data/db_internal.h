#pragma once
// Helpers shared by the data-access object's source files.
#include "platform/ado/ado.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/vberror.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace data {
class DB_Dll;
}

namespace data::detail {

// The refusal of a logins file others can read is shown once per run.
void forgetLoginsRefusal();

// gDB() when it has been created, else null (never creates it).
DB_Dll *compartidaSiExiste();


// Runs a statement; the failure it raised, if any (the end of the program passes through).
using vb::attempt;

// Text searches that ignore letter case.
bool has(const QString &text, const QString &what);
QString replaceCi(const QString &text, const QString &what, const QString &with);

// The text begins, ends or names a transaction: one of its statements says TRAN,
// TRANS or TRANSACTION (BEGIN TRAN, COMMIT TRANSACTION ...), never a value, a name
// or a comment that holds the letters.
bool handlesTransaction(const QString &sql);

// The statement only reads (a SELECT without INTO, or a WITH ... SELECT); a
// script or a statement that writes gives false.
bool isReadOnlyStatement(const QString &sql);

// A failure as an entry of a connection's error list.
ado::Error comoErrorDeConexion(const vb::ErrObject &e);

// CR LF.
inline const QString kCrLf = QStringLiteral("\r\n");

} // namespace data::detail
