#pragma once
// Texts as the database compares them. The company databases run on SQL Server
// with the Modern_Spanish_CI_AS collation: letter case and trailing blanks are
// ignored in "=", accents are not, ñ is a letter of its own (after n; under
// SQL_Latin1_General_CP1_CI_AS it is an accented n) and leading blanks count.
// Widths are not folded (SQL Server's collations would take "ＦＣ" for "FC"). The embedded engine's
// SQLSRV collation is built on the weights below, so a check in C++ that decides
// about rows the database will then match (a guard before a DELETE, the lines a
// list row stands for, whether a line is still the one read) asks igualEnBase or
// keys by claveEnBase, never == or a case-only comparison.
//
// Qt Core only: the SQLite extension module compiles this file into itself.
#include <QString>
#include <QStringView>

namespace vb {

// One character's weights. `primario` orders letters without regard to case or
// accents (ñ between n and o); `secundario` tells accents apart (case still
// ignored). Two characters are equal when both are; texts are ordered by their
// primary weights first and by the secondary ones only where those tie, as SQL
// Server orders them.
struct PesoLetra {
    quint32 primario = 0;
    quint32 secundario = 0;
    bool operator==(const PesoLetra &) const = default;
};

PesoLetra pesoLetraExtendida(char32_t c);   // any character; pesoLetra inlines ASCII
inline PesoLetra pesoLetra(char32_t c)
{
    if (c < 0x80) {
        const char32_t plegado = c >= 'A' && c <= 'Z' ? c + 32 : c;
        return PesoLetra{quint32(plegado) * 2, quint32(plegado)};
    }
    return pesoLetraExtendida(c);
}
// The weight order of single characters (primary, then secondary).
inline bool menorPeso(const PesoLetra &a, const PesoLetra &b)
{
    return a.primario != b.primario ? a.primario < b.primario : a.secundario < b.secundario;
}

// Whether a character's weight is the blank's, which trailing blanks are ignored by.
// The blank (U+0020) is the one character of that weight.
inline bool esBlanco(const PesoLetra &w) { return w.primario == quint32(' ') * 2; }

// How many weights are left without the trailing blanks.
qsizetype largoSinBlancosFinales(const PesoLetra *w, qsizetype n);

// Whether what is left of a text (a reader, see compararLectores) is blanks alone.
template <class Lector>
bool soloBlancos(Lector resto)
{
    while (resto.hay())
        if (!esBlanco(resto.siguiente()))
            return false;
    return true;
}

// -1, 0 or 1: two texts, each read as its weights one character at a time by a reader
// (a small copyable object that `hay()` while a character is left and hands out its
// weight at `siguiente()`), trailing blanks ignored: the primary weights decide;
// accents decide only between texts whose letters are the same; then the longer text
// is the greater. Read in step, up to the first difference.
template <class LectorA, class LectorB>
int compararLectores(LectorA a, LectorB b)
{
    int acento = 0;
    while (a.hay() && b.hay()) {
        const PesoLetra x = a.siguiente(), y = b.siguiente();
        if (x.primario != y.primario) {
            // A blank followed by blanks alone is where that text ends.
            const bool finA = esBlanco(x) && soloBlancos(a), finB = esBlanco(y) && soloBlancos(b);
            if (finA != finB)
                return finA ? -1 : 1;
            return x.primario < y.primario ? -1 : 1;
        }
        if (acento == 0 && x.secundario != y.secundario)
            acento = x.secundario < y.secundario ? -1 : 1;
    }
    const bool restoA = !soloBlancos(a), restoB = !soloBlancos(b);
    if (restoA != restoB)
        return restoA ? 1 : -1;
    return acento;
}

// -1, 0 or 1: two texts given as their weights, trailing blanks ignored.
int compararPesos(const PesoLetra *a, qsizetype na, const PesoLetra *b, qsizetype nb);

// -1, 0 or 1 as the database orders the two texts.
int compararEnBase(QStringView a, QStringView b);
// Whether the database takes the two texts for the same value ("OC " and "oc",
// not "óC" and "OC", not " OC" and "OC").
bool igualEnBase(QStringView a, QStringView b);
// A key equal for two texts exactly when igualEnBase holds: for hashes, maps and
// sets of texts the database stores.
QString claveEnBase(QStringView s);

} // namespace vb
