/*
 * Gathers requisition lines into groups keyed by requisition, article, description and unit,
 * comparing texts with the vb base comparison and keeping a NULL text apart from any text. A group
 * list can be merged with another, where a group already held is replaced, or have another list's
 * groups removed. Quantities are added with vb::exactSum, and lines whose quantity is NULL are
 * skipped. AgruparLineas builds a group on the first line of each key and appends later lines of
 * that key to it, so groups keep the order in which they first appear.
 */
#include "quotations/fuentes.h"

#include "platform/runtime/collation.h"
#include "platform/runtime/numtext.h"
#include "platform/runtime/text.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace quotations {

namespace {

// A text the database stores that may be NULL: NULL equals no text.
bool igualONulo(const QString &a, bool nulaA, const QString &b, bool nulaB)
{
    // Two NULLs are equal, and a NULL never equals a text, not even an empty one.
    return nulaA == nulaB && (nulaA || vb::igualEnBase(a, b));
}

// Every text key starts with '=', and the NULL key does not, so a NULL can never share a key with
// an empty text.
QString claveONula(const QString &t, bool nula) { return nula ? QStringLiteral("\x01") : u'=' + vb::claveEnBase(t); }

} // namespace

bool FuenteLinea::mismoGrupo(const FuenteLinea &o) const
{
    return vb::igualEnBase(nroSolicitud, o.nroSolicitud) && vb::igualEnBase(idArticulo, o.idArticulo)
           && igualONulo(descripcion, descripcionNula, o.descripcion, o.descripcionNula)
           && igualONulo(uniMed, uniMedNula, o.uniMed, o.uniMedNula);
}

bool FuenteLinea::deLinea(const QString &codigo, const QString &desc) const
{
    // Both codes are trimmed, because the stored code is padded and the shown code is not.
    return vb::igualEnBase(vb::Trim(idArticulo), vb::Trim(codigo)) && vb::igualEnBase(descripcion, desc);
}

bool FuenteLinea::compartenLineas(const FuenteLinea &o) const
{
    // Compares every pair of line ids, which is a nested scan over both lists.
    return std::any_of(lineas.begin(), lineas.end(), [&](const LineaLeida &l) {
        return std::any_of(o.lineas.begin(), o.lineas.end(), [&](const LineaLeida &m) { return m.id == l.id; });
    });
}

Fuentes UnirFuentes(Fuentes a, const Fuentes &b)
{
    for (const FuenteLinea &f : b) {
        // Only the first matching group of `a` is replaced, and it takes `b`'s lines along with
        // the rest of the group.
        const auto igual = std::find_if(a.begin(), a.end(), [&](const FuenteLinea &x) { return x.mismoGrupo(f); });
        if (igual != a.end())
            *igual = f;
        else
            a << f;
    }
    return a;
}

Fuentes QuitarFuentes(const Fuentes &a, const Fuentes &b)
{
    Fuentes out;
    for (const FuenteLinea &f : a)
        if (std::none_of(b.begin(), b.end(), [&](const FuenteLinea &x) { return x.mismoGrupo(f); }))
            out << f;
    return out;
}

double SumaDeLineas(const QList<LineaLeida> &lineas)
{
    std::vector<double> cantidades;
    cantidades.reserve(size_t(lineas.size()));
    for (const LineaLeida &l : lineas)
        if (l.cantidad)
            cantidades.push_back(*l.cantidad);
    return vb::exactSum(cantidades);
}

double CantidadDe(const Fuentes &f)
{
    QList<LineaLeida> todas;
    for (const FuenteLinea &x : f)
        todas << x.lineas;
    return SumaDeLineas(todas);
}

Fuentes AgruparLineas(const QList<std::pair<FuenteLinea, LineaLeida>> &lineas)
{
    Fuentes out;
    QHash<QStringList, qsizetype> indice;
    for (const auto &[grupo, linea] : lineas) {
        const QStringList clave{vb::claveEnBase(grupo.nroSolicitud), vb::claveEnBase(grupo.idArticulo),
                                claveONula(grupo.descripcion, grupo.descripcionNula),
                                claveONula(grupo.uniMed, grupo.uniMedNula)};
        auto it = indice.constFind(clave);
        if (it == indice.constEnd()) {
            FuenteLinea f = grupo;
            // Clears the lines so the new group holds only the lines gathered here.
            f.lineas.clear();
            // Stores the group's position before appending it, so `*it` points at the group that
            // was just added.
            it = indice.insert(clave, out.size());
            out << f;
        }
        out[*it].lineas << linea;
    }
    return out;
}

} // namespace quotations
