// Commands with parameters.
#include "platform/ado/ado.h"
#include "platform/ado/ado_internal.h"

namespace ado {

namespace {

[[noreturn]] void refuse(long number, const QString &description)
{
    throw vb::VbError(number, description, QStringLiteral("ADODB.Command"));
}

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
    if (recordsAffected)
        *recordsAffected = -1;
    if (!ActiveConnection)
        refuse(adErrInvalidConnection, QStringLiteral("El comando no tiene conexión."));
    if (CommandType != adCmdStoredProc) {
        if (!Parameters.empty())
            refuse(adErrFeatureNotAvailable, QStringLiteral("Sólo un procedimiento almacenado recibe parámetros."));
        return ActiveConnection->Execute(CommandText, recordsAffected, CommandType);
    }
    detail::traceStatement(CommandText);
    Connection &c = *ActiveConnection;
    if (c.State() != adStateOpen)
        refuse(adErrInvalidConnection, QStringLiteral("La conexión está cerrada o no es válida en este contexto."));
    c.errors().Clear();
    std::vector<vb::Variant> values;
    for (const Parameter &p : Parameters)
        values.push_back(boundValue(p));
    detail::RunOutcome out;
    c.impl().runProcedure(CommandText.trimmed(), values, out);
    if (recordsAffected)
        *recordsAffected = out.affected;
    for (const Error &e : out.errs)
        c.errors().Add(e);
    if (!out.errs.empty())
        throw vb::VbError(toErrObject(out.errs.front()));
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
