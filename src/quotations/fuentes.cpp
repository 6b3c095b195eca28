#include "quotations/fuentes.h"

#include "platform/runtime/text.h"

#include <algorithm>

namespace quotations {

bool FuenteLinea::mismoGrupo(const FuenteLinea &o) const
{
    return nroSolicitud == o.nroSolicitud && idArticulo == o.idArticulo && descripcion == o.descripcion
           && uniMed == o.uniMed && uniMedNula == o.uniMedNula;
}

bool FuenteLinea::deLinea(const QString &codigo, const QString &desc) const
{
    return vb::sameText(vb::Trim(idArticulo), vb::Trim(codigo)) && vb::sameText(descripcion, desc);
}

Fuentes UnirFuentes(Fuentes a, const Fuentes &b)
{
    for (const FuenteLinea &f : b) {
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

vb::Currency CantidadDe(const Fuentes &f)
{
    vb::Currency total;
    for (const FuenteLinea &x : f)
        total = total + x.cantidad;
    return total;
}

} // namespace quotations
