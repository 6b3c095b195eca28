// Schema upkeep: does a table or a column exist, and adding a missing column.
#include "data/db_dll.h"
#include "data/db_internal.h"
#include "platform/runtime/numtext.h"
#include "platform/runtime/text.h"

#include <QRegularExpression>

namespace data {

using namespace detail;

namespace {

// The pattern is wrapped in a group and anchored at both ends, so it must match the whole text:
// for "a|b", "ab" fails.
bool matches(const QString &text, const QString &pattern)
{
    const QRegularExpression re(QStringLiteral("\\A(?:") + pattern + QStringLiteral(")\\z"),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}

// A plain or bracketed name.
bool isIdentifier(const QString &name)
{
    // Accepts "Clientes", "_x1" or "[Mi Tabla]". It refuses "dbo.Clientes", "1x" and any bracket
    // inside brackets.
    return matches(name, QStringLiteral("[A-Za-z_][A-Za-z0-9_]*|\\[[^\\]\\[]+\\]"));
}

// A column type: a name of words with an optional length or precision.
bool isColumnType(const QString &type)
{
    // Accepts "int", "double precision", "nvarchar(50)", "varchar(MAX)" and "decimal (18, 2)". It
    // refuses a type with more than two numbers or a trailing blank inside the words.
    return matches(type, QStringLiteral("[A-Za-z][A-Za-z0-9_]*( [A-Za-z][A-Za-z0-9_]*)*"
                                        "( ?\\( ?(\\d+|max) ?(, ?\\d+ ?)?\\))?"));
}

// A default is a ready SQL literal or expression (0, N'', (0), getdate()) that
// goes between the parentheses of DEFAULT ( ): it must be one expression, so its
// parentheses pair up outside quoted text and it ends no statement there.
bool isDefaultExpression(const QString &value)
{
    // An empty default is refused, since "DEFAULT ()" is no expression.
    if (value.isEmpty())
        return false;
    int depth = 0;
    bool inText = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (inText) {
            if (c == QLatin1Char('\''))
                inText = false;   // a doubled apostrophe reopens at once
            continue;
        }
        if (c == QLatin1Char('\''))
            inText = true;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            return false;
        else if (c == QLatin1Char(';'))
            return false;
        else if (c == QLatin1Char('-') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char('-'))
            return false;
        else if (c == QLatin1Char('/') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char('*'))
            return false;
    }
    // A text still open at the end ("N'abc") is refused as well.
    return depth == 0 && !inText;
}

// `what` names the refused part with its article: "de la tabla", "del tipo".
void requireValid(bool ok, const QString &what)
{
    // Throws ErrInvalidArgument with `what` in the message, which sends the failure to the
    // caller's handler rather than to the server.
    if (!ok)
        throw vb::VbError(vb::ErrInvalidArgument,
                          QStringLiteral("El valor %1 no es válido para modificar la tabla.").arg(what),
                          QStringLiteral("DB_Dll"));
}

// Only retry and ignore pass through; every other answer becomes abort.
int contractAnswer(int a) { return a == vb::AnswerRetry || a == vb::AnswerIgnore ? a : vb::AnswerAbort; }

} // namespace

// Validates the parts, then builds and runs the ALTER statement. For table "Clientes", column
// "Saldo", type "money", no nulls and default 0, the result is: ALTER TABLE dbo.Clientes ADD Saldo
// money Not Null  CONSTRAINT DF_Clientes_Saldo DEFAULT (0). The validation comes first so that no
// refused text is put into the statement.
void DB_Dll::AddField(const QString &Tabla, const QString &Campo, const QString &Tipo, bool PermiteNulos,
                      const vb::Variant &ValorDefault)
{
    QString sql;
    auto handler = [&](const vb::VbError &err) {
        return contractAnswer(gDB().TratamientoErrores(err, vb::Variant(), QStringLiteral("errAddField")));
    };
    vb::runSteps({[&] {
                  const QString tabla = vb::Trim(Tabla);
                  const QString campo = vb::Trim(Campo);
                  requireValid(isIdentifier(tabla), QStringLiteral("de la tabla"));
                  requireValid(isIdentifier(campo), QStringLiteral("de la columna"));
                  requireValid(isColumnType(vb::Trim(Tipo)), QStringLiteral("del tipo"));
                  const QString n = PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
                  QString d;
                  if (!ValorDefault.isEmpty()) {
                      // A number given as a value is written in SQL form, not in the
                      // workstation's (DEFAULT (0,5) would be two arguments).
                      const QString valor = vb::Trim(vb::invariantText(ValorDefault));
                      requireValid(isDefaultExpression(valor), QStringLiteral("del valor por omisión"));
                      d = QStringLiteral(" CONSTRAINT DF_") + tabla + QStringLiteral("_") + campo
                          + QStringLiteral(" DEFAULT (") + valor + QStringLiteral(")");
                  }
                  sql = QStringLiteral("ALTER TABLE dbo.") + tabla + QStringLiteral(" ADD ") + campo
                        + QStringLiteral(" ") + vb::Trim(Tipo) + n + d;
              },
              [&] { EjecutaConsultaSQL(sql); }},
             handler);
}

// Scans every table in the schema for a TABLE_NAME equal to the trimmed name, ignoring case. It
// returns false when there is none or the schema read fails.
bool DB_Dll::ExisteTablaDB(const QString &Tabla)
{
    bool result = false;
    ado::RecordsetPtr rs;
    auto handler = [&](const vb::VbError &err) {
        return contractAnswer(gDB().TratamientoErrores(err, vb::Variant(), QStringLiteral("VerificaCampos")));
    };
    vb::runSteps({[&] { rs = cnn()->OpenSchema(ado::adSchemaTables); },
              [&] {
                  const QString wanted = vb::Trim(Tabla);
                  // A null or closed recordset ends the scan with false instead of failing on EOF.
                  while (rs && rs->State() != ado::adStateClosed && !rs->EOF()) {
                      if (vb::Trim(rs->fields().Item(QStringLiteral("TABLE_NAME")).Value().toString())
                              .compare(wanted, Qt::CaseInsensitive) == 0) {
                          result = true;
                          break;
                      }
                      rs->MoveNext();
                  }
              }},
             handler);
    return result;
}

bool DB_Dll::ExisteCampoDB(const QString &Tabla, const QString &Campo)
{
    // On an Oracle provider every column is reported as existing, so VerCampoDB never adds one
    // there.
    if (has(gDB().gProveedor, QStringLiteral("ORACLE")))
        return true;
    bool result = false;
    ado::RecordsetPtr rs;
    auto handler = [&](const vb::VbError &err) {
        return contractAnswer(gDB().TratamientoErrores(err, vb::Variant(), QStringLiteral("VerificaCampos")));
    };
    // The restrictions follow the ADO column schema: catalog gDBName, any schema, table Tabla, any
    // column.
    vb::runSteps({[&] { rs = cnn()->OpenSchema(ado::adSchemaColumns, {gDBName, vb::Variant(), Tabla, vb::Variant()}); },
              [&] {
                  const QString wanted = vb::Trim(Campo);
                  while (rs && rs->State() != ado::adStateClosed && !rs->EOF()) {
                      if (vb::Trim(rs->fields().Item(QStringLiteral("COLUMN_NAME")).Value().toString())
                              .compare(wanted, Qt::CaseInsensitive) == 0) {
                          result = true;
                          break;
                      }
                      rs->MoveNext();
                  }
              }},
             handler);
    return result;
}

// Always returns true, even when the column is missing and Agregar is false. Failures of the add
// are handled inside AddField.
bool DB_Dll::VerCampoDB(const QString &Tabla, const QString &Campo, bool Agregar, const QString &Tipo,
                        bool PermiteNulos, const vb::Variant &ValorDefault)
{
    if (ExisteTablaDB(Tabla) && !ExisteCampoDB(Tabla, Campo) && Agregar)
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}

} // namespace data
