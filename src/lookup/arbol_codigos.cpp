#include "lookup/arbol_codigos.h"

#include <algorithm>

namespace lookup {

int PrefijosPresentes::padre(const QString &codigo) const
{
    const QString plegado = codigo.toCaseFolded();
    for (const int largo : largos_) {
        if (largo >= plegado.size())
            continue;
        const auto it = indices_.constFind(plegado.left(largo));
        if (it != indices_.cend())
            return it.value();
    }
    return -1;
}

bool PrefijosPresentes::contiene(const QString &codigo) const { return indices_.contains(codigo.toCaseFolded()); }

int PrefijosPresentes::indice(const QString &codigo) const { return indices_.value(codigo.toCaseFolded(), -1); }

void PrefijosPresentes::agregar(const QString &codigo, int indice)
{
    const QString plegado = codigo.toCaseFolded();
    if (indices_.contains(plegado))
        return;
    indices_.insert(plegado, indice);
    const int largo = int(plegado.size());
    const auto pos = std::lower_bound(largos_.begin(), largos_.end(), largo, std::greater<int>());
    if (pos == largos_.end() || *pos != largo)
        largos_.insert(pos, largo);
}

void PrefijosPresentes::limpiar()
{
    indices_.clear();
    largos_.clear();
}

std::vector<int> PadresAutomaticos(const std::vector<QString> &codigos)
{
    std::vector<int> padres;
    padres.reserve(codigos.size());
    PrefijosPresentes presentes;
    for (size_t i = 0; i < codigos.size(); ++i) {
        if (presentes.contiene(codigos[i])) {
            padres.push_back(-2);
            continue;
        }
        padres.push_back(presentes.padre(codigos[i]));
        presentes.agregar(codigos[i], int(i));
    }
    return padres;
}

} // namespace lookup
