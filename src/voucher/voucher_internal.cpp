// Helpers shared by the voucher's sources.
#include "voucher/voucher_internal.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/ui/grid_control.h"
#include "session/configuracion.h"

namespace voucher::detail {

bool cfgSi(const char *clave) { return flagActivo(session::Cfg(QString::fromLatin1(clave))); }

bool esTipo(const QString &TC, std::initializer_list<const char *> tipos)
{
    // TC is trimmed once and each listed type is compared through vb::igualEnBase, so the
    // database's comparison rules apply; an empty list gives false.
    const QString t = vb::Trim(TC);
    for (const char *tipo : tipos)
        if (vb::igualEnBase(t, QString::fromLatin1(tipo)))
            return true;
    return false;
}

bool esLinea(const ui::GridControl &g, int fila) { return !vb::Trim(g.TextMatrix(fila, 0)).isEmpty(); }

long lineas(const ui::GridControl &g)
{
    long n = 0;
    // Row 0 is the heading, so counting starts at 1.
    for (int r = 1; r < g.Rows(); ++r)
        if (esLinea(g, r))
            ++n;
    return n;
}

vb::ErrorHandler manejador(const QString &rutina)
{
    // The data layer's count of failed statements is taken when the handler is made, so
    // FallaYaMostrada can tell failures since then from earlier ones; making it later would move
    // that mark.
    const std::uint64_t desde = data::gDB().SentenciasFallidas();
    return [rutina, desde](const vb::VbError &e) {
        data::DB_Dll &db = data::gDB();
        if (db.FallaYaMostrada(desde))
            return int(vb::AnswerAbort);
        // With no failure already shown, the data layer's treatment decides, given an empty
        // Variant and the routine's name.
        return int(db.TratamientoErrores(e, vb::Variant(), rutina));
    };
}

} // namespace voucher::detail
