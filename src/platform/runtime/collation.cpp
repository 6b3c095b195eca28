#include "platform/runtime/collation.h"

#include <QList>

#include <vector>

namespace vb {

namespace {

// The primary weight of a character already case-folded: its base letter (the
// canonical decomposition's first character, for the Latin, Greek and Cyrillic
// letters), folded, doubled so that ñ fits between n and o.
quint32 primarioDe(char32_t plegado)
{
    if (plegado == 0xF1)                       // ñ: a letter of its own, after n
        return quint32('n') * 2 + 1;
    char32_t base = plegado;
    if (base >= 0x80 && base < 0x2000) {
        for (int profundidad = 0; profundidad < 4; ++profundidad) {
            const QChar q{char16_t(base)};
            if (q.decompositionTag() != QChar::Canonical)
                break;
            const QString d = q.decomposition();
            if (d.isEmpty())
                break;
            base = d.at(0).unicode();
        }
    }
    return quint32(QChar::toCaseFolded(base)) * 2;
}

std::vector<PesoLetra> armarTabla()
{
    std::vector<PesoLetra> t(0x10000);
    for (char32_t c = 0; c < 0x10000; ++c) {
        const char32_t plegado = QChar::toCaseFolded(c);
        t[c] = PesoLetra{primarioDe(plegado), quint32(plegado)};
    }
    return t;
}

const std::vector<PesoLetra> &tabla()
{
    static const std::vector<PesoLetra> t = armarTabla();
    return t;
}

std::vector<PesoLetra> pesosDe(QStringView s)
{
    std::vector<PesoLetra> out;
    out.reserve(size_t(s.size()));
    for (char32_t c : s.toUcs4())
        out.push_back(pesoLetra(c));
    return out;
}

// The weights of an array, up to `n`.
struct LectorArreglo {
    const PesoLetra *w;
    qsizetype n;
    qsizetype i = 0;
    bool hay() const { return i < n; }
    PesoLetra siguiente() { return w[i++]; }
};

// The weights of a text read in place, each character as toUcs4 reads it: a surrogate
// pair as one character, a lone surrogate as U+FFFD.
struct LectorTexto {
    QStringView s;
    qsizetype i = 0;
    bool hay() const { return i < s.size(); }
    PesoLetra siguiente()
    {
        const QChar c = s[i++];
        if (!c.isSurrogate())
            return pesoLetra(c.unicode());
        if (c.isHighSurrogate() && i < s.size() && s[i].isLowSurrogate())
            return pesoLetra(QChar::surrogateToUcs4(c, s[i++]));
        return pesoLetra(QChar::ReplacementCharacter);
    }
};

} // namespace

PesoLetra pesoLetraExtendida(char32_t c)
{
    if (c < 0x80)
        return pesoLetra(c);
    if (c < 0x10000)
        return tabla()[c];
    const char32_t plegado = QChar::toCaseFolded(c);
    return PesoLetra{quint32(plegado) * 2, quint32(plegado)};
}

qsizetype largoSinBlancosFinales(const PesoLetra *w, qsizetype n)
{
    while (n > 0 && esBlanco(w[n - 1]))
        --n;
    return n;
}

int compararPesos(const PesoLetra *a, qsizetype na, const PesoLetra *b, qsizetype nb)
{
    return compararLectores(LectorArreglo{a, na}, LectorArreglo{b, nb});
}

// Read in place: the program compares texts for every row it lists.
int compararEnBase(QStringView a, QStringView b) { return compararLectores(LectorTexto{a}, LectorTexto{b}); }

bool igualEnBase(QStringView a, QStringView b) { return compararEnBase(a, b) == 0; }

QString claveEnBase(QStringView s)
{
    const std::vector<PesoLetra> p = pesosDe(s);
    const qsizetype n = largoSinBlancosFinales(p.data(), qsizetype(p.size()));
    QList<char32_t> plegados;
    plegados.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        plegados << char32_t(p[size_t(i)].secundario);
    return QString::fromUcs4(plegados.constData(), plegados.size());
}

} // namespace vb
