#pragma once
// The hierarchy of coded rows that the tree lookup shows: a code hangs under
// the longest code already present that begins it (letter case ignored), so
// that family "0101" hangs under "01". Pure data, no widgets.
#include <QString>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lookup {

// The present codes by their case-folded text, and the lengths that occur, so
// that a parent is found by at most one look-up per length present (no scan of
// every node).
class PrefijosPresentes {
public:
    // The index of the node whose code is the longest proper beginning of
    // `codigo` (letter case ignored), -1 when none (the node hangs from the root).
    // On equal codes the one added first wins.
    int padre(const QString &codigo) const;
    // Whether `codigo` is present already (letter case ignored).
    bool contiene(const QString &codigo) const;
    // The index of the node of `codigo` (letter case ignored), -1 when absent.
    int indice(const QString &codigo) const;
    // Adds a node; a code present already keeps its first node.
    void agregar(const QString &codigo, int indice);
    // Places a new node in one look-up per length present: its parent's index
    // (-1: the root), or -2 when the code is present already (nothing added).
    int ubicar(const QString &codigo, int indice);
    void limpiar();

private:
    int padrePlegado(std::u16string_view plegado) const;
    void agregarPlegado(QString plegado, int indice);
    // The folded codes, and the index of each by its text (views into the kept
    // codes, whose buffers stay put while they are held): prefixes are looked up
    // without copies.
    std::vector<QString> plegados_;
    std::unordered_map<std::u16string_view, int> indices_;
    std::vector<int> largos_;   // lengths present, longest first
};

// The parent index of every row (-1: the root), rows in the query's order: a
// row hangs under an earlier row only. A code repeated hangs nowhere (-2).
std::vector<int> PadresAutomaticos(const std::vector<QString> &codigos);

} // namespace lookup
