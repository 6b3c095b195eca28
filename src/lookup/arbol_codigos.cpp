/*
 * Finds each code's parent among the codes already present: the longest present code, letter case
 * folded, that is a proper prefix of it. The folded texts live in plegados_, the map holds views
 * of them keyed to node indices, and largos_ lists the distinct lengths longest first.
 * padrePlegado therefore tries one prefix per length and stops at the first hit. PadresAutomaticos
 * feeds the codes in order through ubicar, so a row can only hang under an earlier one.
 */
#include "lookup/arbol_codigos.h"

#include <algorithm>

namespace lookup {

namespace {
std::u16string_view vista(const QString &s) { return {reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size())}; }
} // namespace

int PrefijosPresentes::padrePlegado(std::u16string_view plegado) const
{
    // Lengths run longest first, so the first prefix found is the longest. A length at or above
    // the code's own is skipped, so a code is never its own parent: with lengths {4,2} and "0101",
    // 4 is skipped and "01" is tried.
    for (const int largo : largos_) {
        if (size_t(largo) >= plegado.size())
            continue;
        const auto it = indices_.find(plegado.substr(0, size_t(largo)));
        if (it != indices_.end())
            return it->second;
    }
    return -1;
}

void PrefijosPresentes::agregarPlegado(QString plegado, int indice)
{
    plegados_.push_back(std::move(plegado));
    const std::u16string_view clave = vista(plegados_.back());
    indices_.emplace(clave, indice);
    const int largo = int(clave.size());
    // A binary search under greater<int> keeps largos_ descending, and a length already listed is
    // not inserted twice.
    const auto pos = std::lower_bound(largos_.begin(), largos_.end(), largo, std::greater<int>());
    if (pos == largos_.end() || *pos != largo)
        largos_.insert(pos, largo);
}

int PrefijosPresentes::padre(const QString &codigo) const { return padrePlegado(vista(codigo.toCaseFolded())); }

bool PrefijosPresentes::contiene(const QString &codigo) const { return indice(codigo) >= 0; }

int PrefijosPresentes::indice(const QString &codigo) const
{
    const auto it = indices_.find(vista(codigo.toCaseFolded()));
    return it == indices_.end() ? -1 : it->second;
}

void PrefijosPresentes::agregar(const QString &codigo, int indice)
{
    QString plegado = codigo.toCaseFolded();
    if (indices_.find(vista(plegado)) == indices_.end())
        agregarPlegado(std::move(plegado), indice);
}

int PrefijosPresentes::ubicar(const QString &codigo, int indice)
{
    QString plegado = codigo.toCaseFolded();
    const std::u16string_view v = vista(plegado);
    if (indices_.find(v) != indices_.end())
        return -2;
    const int p = padrePlegado(v);
    agregarPlegado(std::move(plegado), indice);
    return p;
}

void PrefijosPresentes::limpiar()
{
    indices_.clear();
    plegados_.clear();
    largos_.clear();
}

std::vector<int> PadresAutomaticos(const std::vector<QString> &codigos)
{
    std::vector<int> padres;
    padres.reserve(codigos.size());
    PrefijosPresentes presentes;
    for (size_t i = 0; i < codigos.size(); ++i)
        padres.push_back(presentes.ubicar(codigos[i], int(i)));
    return padres;
}

} // namespace lookup
