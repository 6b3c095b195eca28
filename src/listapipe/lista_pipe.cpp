/*
 * Reads, counts, searches and rebuilds bar-separated list texts of lots, serials, quantities and
 * positions. sinBarraInicial trims the text and drops one leading bar, partir cuts it at its bars,
 * and itemsEscritos adds the unterminated tail as a last item. DescomponeSerieLote turns that into
 * the array form that most readers here build on. The posting helpers (ItemsDeLinea,
 * CantidadDeItem, ClaveDeItem) make every window read quantities and lots alike. Malformed
 * position lists are thrown as errors that a handler built by manejador passes to the database's
 * error routine.
 */
#include "listapipe/lista_pipe.h"

#include "data/db_dll.h"
#include "dorvzel2/clsutil.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"
#include "platform/runtime/vberror.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace listapipe {

namespace {

const QChar kBarra = QLatin1Char('|');

// The text trimmed, without one leading bar.
QString sinBarraInicial(const QString &texto)
{
    QString s = vb::Trim(texto);
    if (s.startsWith(kBarra))
        s.remove(0, 1);
    return s;
}

// A list text (already without its leading bar) cut at its bars: the items each
// closed by a bar, as written, and the text after the last bar when it holds
// more than blanks (the unterminated tail). Reading stops at a rest of blanks.
struct Particion {
    QStringList items;
    QString cola;
};

// Items are kept untrimmed. "A||B" gives items "A" and "" with tail "B", and "A|B| " gives items
// "A" and "B" with no tail.
Particion partir(const QString &s)
{
    Particion p;
    QString resto = s;
    qsizetype k = resto.indexOf(kBarra);
    while (k >= 0) {
        p.items << resto.left(k);
        resto = resto.mid(k + 1);
        // Returning here keeps a rest of blanks after the last bar from becoming an item, so "A| "
        // is one item, not two.
        if (vb::Trim(resto).isEmpty())
            return p;
        k = resto.indexOf(kBarra);
    }
    p.cola = resto;
    return p;
}

// The items of a list text that holds a bar, as every reader takes them: the
// unterminated tail is the last item, so that a reader never skips what a
// count counted.
QStringList itemsEscritos(const QString &s)
{
    Particion p = partir(s);
    if (!p.cola.isEmpty())
        p.items << p.cola;
    return p.items;
}

// The handler answers each error with the int the database routine returns, named after `rutina`,
// and runSteps and runEach act on that answer.
vb::ErrorHandler manejador(const QString &rutina)
{
    return [rutina](const vb::VbError &e) {
        return int(data::gDB().TratamientoErrores(e, vb::Variant(), rutina));
    };
}

// Never returns: the VbError names the whole list, what is missing and the offending item.
[[noreturn]] void listaMalFormada(const QString &lista, const QString &item, const char *falta)
{
    throw vb::VbError(vb::ErrInvalidArgument, QStringLiteral("La lista \"%1\" tiene un elemento %2: \"%3\"")
                                                  .arg(lista, QString::fromUtf8(falta), item));
}

// The search is linear under the database comparison, so deduplicating n items costs on the order
// of n squared comparisons.
bool contieneTexto(const QStringList &lista, const QString &t)
{
    for (const QString &x : lista)
        if (vb::igualEnBase(x, t))
            return true;
    return false;
}

} // namespace

// The text is scanned in order, so whichever separator comes first is returned.
QChar SeparadorEn(const QString &texto)
{
    for (const QChar c : texto)
        if (kSeparadores.contains(c))
            return c;
    return QChar();
}

bool NombraNinguno(const QString &codigo) { return vb::Trim(codigo) == QLatin1String("-"); }

void DescomponeSerieLote(const QString &Serie_Lote, QStringList &arreglo)
{
    QString s = sinBarraInicial(Serie_Lote);
    QStringList items;
    // A text with a bar is split with its tail, a bare non-empty text is one item, and an empty
    // one gives none, leaving only the closing element.
    if (s.contains(kBarra)) {
        items = itemsEscritos(s);
    } else if (!s.isEmpty()) {
        items << s;
    }
    arreglo.clear();
    for (const QString &item : items)
        arreglo << vb::Trim(item);
    // The closing element is what makes "|A| B|" become ["A", "B", ""].
    arreglo << QString();
}

QStringList ItemsSerieLote(const QString &Serie_Lote)
{
    QStringList arreglo;
    DescomponeSerieLote(Serie_Lote, arreglo);
    // DescomponeSerieLote always appends the closing element, so this never removes from an empty
    // list.
    arreglo.removeLast();
    return arreglo;
}

QString ArmarLista(const QStringList &items)
{
    // The items are joined as given, not trimmed: ["A", "B"] gives "|A|B|".
    return items.isEmpty() ? QString() : kBarra + items.join(kBarra) + kBarra;
}

QStringList ItemsDeLinea(const QString &lista)
{
    QStringList items = ItemsSerieLote(lista);
    // For example, "|L1||" splits into "L1" and "", and this loop leaves ["L1"].
    while (!items.isEmpty() && vb::Trim(items.last()).isEmpty())
        items.removeLast();
    return items;
}

qsizetype PrimerItemEnBlanco(const QStringList &items)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (vb::Trim(items[i]).isEmpty())
            return i + 1;
    return 0;
}

std::optional<double> CantidadDeItem(const QString &item)
{
    const QString t = vb::Trim(item);
    if (t.isEmpty() || t == QLatin1String("-"))
        return 0.0;
    // ValorDoble reads a text that is no number as 0: the test is its own.
    if (!vb::IsNumeric(vb::Variant(t)))
        return std::nullopt;
    const double v = dorvzel2::ClsUtil().ValorDoble(t);
    // A text that passes IsNumeric can still read as infinite or NaN, and that is no quantity
    // either.
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

bool MismasUnidades(double a, double b)
{
    // The tolerance is relative and at least 1e-9. 0.1 + 0.2 against 0.3 differs by about 5.5e-17
    // and matches, while 1.00004 against 1 differs by 4e-5 and does not.
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

LoteYSerie LoteYSerieDe(const QString &item)
{
    // "-" is the lot window's empty cell: no lot, no serial, as the posting stores it.
    const auto parte = [](const QString &t) { return NombraNinguno(t) ? QString() : vb::Trim(t); };
    // The cut is at the first Chr(255): "L1ÿS1" gives {L1, S1}, "L1" gives {L1, ""} and "-ÿS1"
    // gives {"", S1}.
    const qsizetype p = item.indexOf(kSeparadorLoteSerie);
    if (p < 0)
        return {parte(item), QString()};
    return {parte(item.left(p)), parte(item.mid(p + 1))};
}

QString ClaveDeItem(const QString &item)
{
    const LoteYSerie ls = LoteYSerieDe(item);
    // The separator stays between the keys, so lot "AB" with no serial never matches lot "A" with
    // serial "B".
    return vb::claveEnBase(ls.lote) + kSeparadorLoteSerie + vb::claveEnBase(ls.serie);
}

bool MismosItems(const QString &a, const QString &b)
{
    const QStringList la = ItemsDeLinea(a), lb = ItemsDeLinea(b);
    // The size test must come first, because this form of std::equal reads lb only as far as la's
    // length.
    return la.size() == lb.size()
           && std::equal(la.cbegin(), la.cend(), lb.cbegin(),
                         [](const QString &x, const QString &y) { return ClaveDeItem(x) == ClaveDeItem(y); });
}

QList<UnidadesDeItem> UnidadesPorItem(const QString &lotes, const QString &cantidades, qsizetype *fallida)
{
    const QStringList l = ItemsDeLinea(lotes);
    const QStringList c = ItemsDeLinea(cantidades);
    QList<UnidadesDeItem> out;
    QHash<QString, qsizetype> donde;
    if (fallida)
        *fallida = 0;
    for (qsizetype i = 0; i < l.size(); ++i) {
        // A lot beyond the end of the quantities list reads a blank quantity, which is 0 units and
        // not a failure.
        const std::optional<double> q = CantidadDeItem(i < c.size() ? c[i] : QString());
        // This is checked before the blank-lot skip, so a bad quantity beside a blank lot is still
        // reported. Only the first one is recorded.
        if (!q && fallida && *fallida == 0)
            *fallida = i + 1;
        // A blank item names no lot: the posting takes no units on it.
        if (vb::Trim(l[i]).isEmpty())
            continue;
        const QString clave = ClaveDeItem(l[i]);
        auto it = donde.constFind(clave);
        if (it == donde.cend()) {
            // The hash maps each key to its index in `out`, which keeps the order of first
            // appearance: |L1|L2|L1| with |1|2|3| gives L1 4, then L2 2.
            it = donde.insert(clave, out.size());
            out.append({l[i], 0});
        }
        // An unreadable quantity adds 0, but its lot still appears in the result.
        out[*it].unidades += q.value_or(0);
    }
    return out;
}

void DescomponePosicionCantidadLote(const QString &Posicion_Lote, const QString &PIPELotes,
                                    QStringList &ArrPosiciones, QStringList &ArrCantidades, QStringList &ArrLote)
{
    // Each array starts in the empty array form, so every early return leaves well-formed arrays.
    ArrPosiciones = QStringList{QString()};
    ArrCantidades = QStringList{QString()};
    ArrLote = QStringList{QString()};
    const vb::ErrorHandler h = manejador(QStringLiteral("Cuenta_Series_Y_Lotes%"));
    const QString s = sinBarraInicial(Posicion_Lote);
    if (s.contains(kBarra)) {
        const Particion p = partir(s);
        QStringList posiciones;
        for (const QString &item : p.items)
            posiciones << vb::Trim(item);
        // The quantities start as empty texts, one per position, and are filled as each position
        // is cut.
        QStringList cantidades(posiciones.size());
        // cerrar appends the closing element, and it runs on every exit from the bar branch.
        const auto cerrar = [&] {
            ArrPosiciones = posiciones;
            ArrPosiciones << QString();
            ArrCantidades = cantidades;
            ArrCantidades << QString();
        };
        // If the tail is reported and not ignored, the function leaves with the positions trimmed
        // but uncut, the quantities empty and ArrLote holding only its closing element.
        if (!p.cola.isEmpty()
            && vb::runSteps({[&] { listaMalFormada(Posicion_Lote, p.cola, "sin su barra de cierre"); }}, h) != 0) {
            cerrar();
            return;
        }
        const int salida = vb::runEach(
            size_t(posiciones.size()),
            [&](size_t i) {
                // The cut is at the first "*": "P1*2*3" gives position "P1" and quantity "2*3".
                const qsizetype k = posiciones[qsizetype(i)].indexOf(QLatin1Char('*'));
                if (k < 0)
                    listaMalFormada(Posicion_Lote, posiciones[qsizetype(i)], "de posición sin \"*\"");
                cantidades[qsizetype(i)] = posiciones[qsizetype(i)].mid(k + 1);
                posiciones[qsizetype(i)] = posiciones[qsizetype(i)].left(k);
            },
            h);
        cerrar();
        // On a non-zero answer, ArrLote keeps only its closing element.
        if (salida != 0)
            return;
    }
    DescomponeSerieLote(PIPELotes, ArrLote);
}

long Cuenta_Series_Lotes(const QString &PipeSeries, const QString &PIPELotes, bool SinConsolidar)
{
    QStringList S, L;
    DescomponeSerieLote(PipeSeries, S);
    DescomponeSerieLote(PIPELotes, L);
    // One list counts: the series when there are any, else the lots.
    if (!PipeSeries.isEmpty())
        L = QStringList(S.size());
    else if (!PIPELotes.isEmpty())
        S = QStringList(L.size());
    // Each count is the array size minus its closing element.
    if (SinConsolidar)
        return long(S.size() - 1);
    QStringList claves;
    for (qsizetype i = 0; i < S.size(); ++i) {
        // One side is all empty texts here, so a series "A" yields the key "A|".
        const QString clave = vb::Trim(vb::Trim(S[i]) + kBarra + vb::Trim(L[i]));
        // A key that is only the bar (both sides blank) is skipped, as is any repeat under the
        // database comparison.
        if (vb::Trim(QString(clave).remove(kBarra)).isEmpty() || contieneTexto(claves, clave))
            continue;
        claves << clave;
    }
    return long(claves.size());
}

long Cantidad_Series_Lotes(const QString &Pipes)
{
    if (Pipes.isEmpty())
        return 0;
    QStringList arreglo;
    DescomponeSerieLote(Pipes, arreglo);
    // "A" gives 1, and "|" gives 0.
    return long(arreglo.size() - 1);
}

QString ExtraeSerieLote(const QString &Serie_Lote, std::int16_t QuePosicion)
{
    const QString s = sinBarraInicial(Serie_Lote);
    const QStringList items = s.contains(kBarra) ? itemsEscritos(s) : s.isEmpty() ? QStringList() : QStringList{s};
    // A position outside 1 to the item count gives "". Items come back untrimmed.
    if (QuePosicion < 1 || QuePosicion > items.size())
        return QString();
    return items[QuePosicion - 1];
}

QString ExtraeSerieLoteConValor(QString &Serie, QString &Lote)
{
    const dorvzel2::ClsUtil util;
    const QString separador(kSeparadorLoteSerie);
    // The parameters are references, so the caller's texts lose the separator too.
    Lote = util.QuitarCaracteres(Lote, separador);
    Serie = util.QuitarCaracteres(Serie, separador);
    QStringList L, S;
    DescomponeSerieLote(Lote, L);
    DescomponeSerieLote(Serie, S);
    // S's closing element reads as 0 and never matches. When Lote has exactly one item fewer, L's
    // closing element "" is returned.
    for (qsizetype i = 0; i < S.size(); ++i) {
        // A quantity as the posting reads it: 0.00004 is above 0.
        if (CantidadDeItem(S[i]).value_or(0) > 0) {
            if (i >= L.size())
                vb::raise(vb::ErrSubscriptOutOfRange);
            return L[i];
        }
    }
    return QString();
}

long Busca_Lotes_Series(const QString &PipeSeriesLotes, const QString &QueSerieLote)
{
    const QString s = sinBarraInicial(PipeSeriesLotes);
    // A bare text gives 0, even when it equals QueSerieLote.
    if (!s.contains(kBarra))
        return 0;
    const QString buscado = vb::Trim(QueSerieLote);
    long n = 0;
    for (const QString &item : itemsEscritos(s)) {
        ++n;
        if (vb::igualEnBase(vb::Trim(item), buscado))
            return n;
    }
    // Nothing found gives the count plus one: searching "|A|B|" for "C" gives 3.
    return n + 1;
}

QString StrSerieLote(const QString &Serie_Lote)
{
    const QString s = sinBarraInicial(Serie_Lote);
    if (!s.contains(kBarra))
        return QString();
    QStringList tomados;
    QString resultado;
    for (const QString &item : itemsEscritos(s)) {
        const QString t = vb::Trim(item);
        if (t.isEmpty() || contieneTexto(tomados, t))
            continue;
        tomados << t;
        // Every taken item is preceded by one blank, so a non-empty result starts with a blank.
        resultado += QLatin1Char(' ') + t;
    }
    return resultado;
}

QString InsertaCHR255(const QString &iPipe)
{
    QStringList items;
    DescomponeSerieLote(iPipe, items);
    QString resultado(kBarra);
    // The bound stops before the closing element, so "|" alone is returned for an empty list.
    for (qsizetype i = 0; i + 1 < items.size(); ++i)
        resultado += items[i] + kSeparadorLoteSerie + kBarra;
    return resultado;
}

} // namespace listapipe
