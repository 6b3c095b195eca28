// Commands with parameters.
#include "platform/ado/ado.h"
#include "platform/ado/ado_internal.h"
#include "platform/ado/tsql_lexer.h"

namespace ado {

namespace {

// Never returns: each refusal becomes a VbError whose Source is ADODB.Command.
[[noreturn]] void refuse(long number, const QString &description)
{
    throw vb::VbError(number, description, QStringLiteral("ADODB.Command"));
}

// Only an adChar or adWChar value with a positive Size is changed: its text is cut or padded with
// spaces to exactly Size characters. For example, with Size 5, "ab" becomes "ab   " and "abcdefg"
// becomes "abcde". Null, Empty and every other type pass unchanged.
vb::Variant boundValue(const Parameter &p)
{
    const bool fixedText = p.Type == adChar || p.Type == adWChar;
    if (!fixedText || p.Value.isNull() || p.Value.isEmpty() || p.Size <= 0)
        return p.Value;
    const QString text = p.Value.toString();
    return vb::Variant(text.left(p.Size).leftJustified(int(p.Size), QLatin1Char(' ')));
}

} // namespace

Parameter Command::CreateParameter(const QString &name, int type, int direction, long size, const vb::Variant &value)
{
    Parameter p;
    p.Name = name;
    p.Type = type;
    p.Direction = direction;
    p.Size = size;
    p.Value = value;
    return p;
}

RecordsetPtr Command::Execute(long *recordsAffected)
{
    // Set before any refusal, so a caller whose call throws still reads -1.
    if (recordsAffected)
        *recordsAffected = -1;
    if (!ActiveConnection)
        refuse(adErrInvalidConnection, QStringLiteral("El comando no tiene conexión."));
    // Every type other than adCmdStoredProc, adCmdTable included, counts as text here.
    const bool texto = CommandType != adCmdStoredProc;
    if (texto && Parameters.empty())
        return ActiveConnection->Execute(CommandText, recordsAffected, CommandType);
    if (texto && CommandType != adCmdText)
        refuse(adErrFeatureNotAvailable, QStringLiteral("Sólo un texto o un procedimiento almacenado recibe parámetros."));
    if (texto) {
        // Every parameter of a text stands for its "@Name" there: one the text
        // does not name would be dropped unseen.
        QStringList nombrados;
        // Both sides are upper-cased and the parameter name is trimmed, so "@id " matches "@ID" in
        // the text.
        for (const tsql::Token &t : tsql::lex(CommandText).tokens)
            if (t.is(tsql::Token::Variable))
                nombrados << t.text.toUpper();
        for (const Parameter &p : Parameters)
            if (!nombrados.contains(p.Name.trimmed().toUpper()))
                refuse(adErrFeatureNotAvailable,
                       QStringLiteral("El parámetro %1 no figura en el texto del comando.").arg(p.Name));
    }
    detail::traceStatement(CommandText);
    Connection &c = *ActiveConnection;
    // Checked only after the parameters pass, so a missing "@Name" is reported even on a closed
    // connection.
    if (c.State() != adStateOpen)
        refuse(adErrInvalidConnection, QStringLiteral("La conexión está cerrada o no es válida en este contexto."));
    c.errors().Clear();
    std::vector<vb::Variant> values;
    QStringList names;
    for (const Parameter &p : Parameters) {
        // Values and names stay parallel, in Parameters order, so runWithParameters can look a
        // name's value up by its position.
        values.push_back(boundValue(p));
        names << p.Name;
    }
    detail::RunOutcome out;
    // A text's "@Name" stands for the parameter of that name; a procedure takes its
    // values in order.
    if (texto)
        c.impl().runWithParameters(CommandText, names, values, out);
    else
        c.impl().runProcedure(CommandText.trimmed(), values, out);
    if (recordsAffected)
        *recordsAffected = out.affected;
    for (const Error &e : out.errs)
        c.errors().Add(e);
    // The whole list goes to Errors before the first error is thrown.
    if (!out.errs.empty())
        throw vb::VbError(toErrObject(out.errs.front()));
    // A statement with no rows still returns a recordset, one that holds no data.
    RecordsetPtr rs = Recordset::create();
    if (out.hasResult) {
        Recordset::Data &rd = rs->data();
        rd.conn = ActiveConnection;
        rd.source = CommandText;
        rd.load(std::move(out.table), 0);
    }
    return rs;
}

} // namespace ado
