#include "listapipe/lectura_linea.h"

#include "listapipe/lista_pipe.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace listapipe {

namespace {

// How the items of a line's lists are read.
enum class Forma {
    // Column 24 names the items and column 25 holds the quantity of each.
    ConCantidades,
    // Column 24 the lot of each unit, column 25 the serial of each unit.
    PorUnidad,
    // The whole of column 24 is the line's one lot.
    Perecedera,
};

Forma formaDe(ClaseDeListas clase, const LineaConListas &l)
{
    if (clase == ClaseDeListas::Elegidas)
        return Forma::ConCantidades;
    if (l.perecedera)
        return Forma::Perecedera;
    return l.talle ? Forma::ConCantidades : Forma::PorUnidad;
}

bool blanco(const QString &t) { return vb::Trim(t).isEmpty(); }
QString numero(double x) { return vb::Variant(x).toString(); }

// A lot or serial as the posting stores it, before its code form: trimmed,
// and "-" (the lot window's empty cell) none.
QString nombre(const QString &x) { return NombraNinguno(x) ? QString() : vb::Trim(x); }

// A ParLoteSerie into its lot and serial; a text without the separator leaves both.
void partir(const QString &x, QString &lote, QString &serie)
{
    const qsizetype p = x.indexOf(kSeparadorLoteSerie);
    if (p < 0)
        return;
    lote = x.left(p);
    serie = x.mid(p + 1);
}

struct Rechazo {
    QString motivo;
    // The lists are not of this reading's form (an item it leaves unread,
    // a text where it reads a number): another reading may hold.
    bool deOtraForma = false;
};

// One line's items, each read once by the one rule that also counts them (an
// unterminated last item is an item, a bare code one item, bars after the
// last item none). A line posts exactly its units, each item on the lot and
// serial it names: where column 25 holds quantities each item counts its own
// (a blank or "-" quantity is none: the item moves nothing); a serial names
// one unit (the whole line when it is the line's only one, a line of a unit
// or less); lots without quantities take one unit each when they are as many
// as the units, the whole line when they name one lot. A blank lot or serial
// between written ones, a quantity that is no number or of the other sign
// than the line, lots that cannot share the units, a serial twice or for
// more than a unit, and an item the reading would leave unread (lists that
// are not of its kind) are refused.
class Lector {
public:
    Lector(Forma forma, const LineaConListas &linea, const OpcionesDeLectura &opciones)
        : forma_(forma), l_(linea), o_(opciones), lotes_(ItemsDeLinea(linea.lotes)),
          segunda_(ItemsDeLinea(linea.segunda))
    {
        switch (forma_) {
        case Forma::ConCantidades:
            n_ = long(lotes_.size());
            break;
        case Forma::Perecedera:
            n_ = 1;
            break;
        case Forma::PorUnidad:
            // The serials name the units when there are any; else the lots do.
            n_ = long(segunda_.isEmpty() ? lotes_.size() : segunda_.size());
            break;
        }
        if (o_.cuentasConSigno && cuentasDeLineaNegativa())
            signoDeCuentas_ = -1;
    }

    LecturaDeLinea leer()
    {
        LecturaDeLinea out;
        out.n = n_;
        try {
            repartir();
            unaUnidadPorSerie();
            for (qsizetype i = 0; i < items_.size() && !abandonada_; ++i) {
                if (abandona(items_[i].cantidad)) {
                    items_.resize(i);
                    abandonada_ = true;
                }
            }
        } catch (const Rechazo &r) {
            out.rechazo = r.motivo;
            out.deOtraForma = r.deOtraForma;
        }
        out.items = items_;
        out.abandonada = abandonada_;
        return out;
    }

private:
    void unaUnidadPorSerie() const
    {
        if (const QString r = RechazoDeSeries(items_); !r.isEmpty())
            throw Rechazo{r};
    }

    QString lote(int j) const { return j >= 1 && j <= lotes_.size() ? lotes_[j - 1] : QString(); }
    QString segundo(int j) const { return j >= 1 && j <= segunda_.size() ? segunda_[j - 1] : QString(); }
    // One unit of the line, with its sign.
    double unidad() const { return l_.cantidad < 0 ? -1.0 : 1.0; }
    bool unaPorItem(qsizetype items) const { return items > 1 && double(items) == std::abs(l_.cantidad); }
    QString nombreLotes() const { return l_.talle ? QStringLiteral("talles") : QStringLiteral("lotes"); }
    bool abandona(double q) const { return q < 0 && o_.cortarBajoCero; }

    // Column 25's quantities as counts of a line below 0: every one that is a
    // number is 0 or more and one is above 0.
    bool cuentasDeLineaNegativa() const
    {
        if (l_.cantidad >= 0)
            return false;
        bool alguna = false;
        for (const QString &q : segunda_) {
            const std::optional<double> v = CantidadDeItem(q);
            if (v && *v < 0)
                return false;
            alguna = alguna || (v && *v > 0);
        }
        return alguna;
    }

    void repartir()
    {
        switch (forma_) {
        case Forma::Perecedera: {
            sinBlancos(lotes_, nombreLotes());
            // Its one lot is the whole of column 24; quantities written beside
            // it would be items no one reads.
            if (!l_.serie)
                nadaSinLeer(segunda_, 0, QStringLiteral("cantidades o series"));
            else if (conCantidades())
                // Serials would be left behind: a perishable line enters one
                // lot and no serial, as the loader's conversion says too.
                throw Rechazo{QStringLiteral("es de un artículo perecedero y tiene series: un artículo perecedero "
                                             "entra en un solo lote, sin series"),
                              true};
            // The line's one lot, never the list itself: one lot named on every
            // unit (the lot window fills the units from the first) is one lot.
            QSet<QString> claves;
            for (const QString &t : lotes_)
                claves.insert(ClaveDeItem(t));
            if (claves.size() > 1)
                throw Rechazo{QStringLiteral("es de un artículo perecedero y tiene %1 lotes: un artículo perecedero "
                                             "entra en un solo lote")
                                  .arg(claves.size())};
            agregar(1, l_.cantidad);
            return;
        }
        case Forma::ConCantidades:
            // A size line's second list without sizes is read as it always was.
            if (!l_.talle)
                nadaSinLeer(segunda_, n_, QStringLiteral("cantidades"));
            if (lotes_.isEmpty())
                entera();
            else if (conCantidades())
                porCantidades();
            else
                porCuenta();
            return;
        case Forma::PorUnidad:
            if (segunda_.isEmpty()) {
                if (lotes_.isEmpty())
                    entera();
                else
                    porCuenta();
            } else if (l_.serie) {
                nadaSinLeer(lotes_, n_, nombreLotes());
                porSeries();
            } else {
                entradaConCantidades();
            }
            return;
        }
    }

    // A blank item between written ones names nothing: the units cannot go on it.
    void sinBlancos(const QStringList &items, const QString &lista) const
    {
        if (const qsizetype k = PrimerItemEnBlanco(items); k > 0)
            throw Rechazo{QStringLiteral("tiene vacío el elemento %1 de su lista de %2, entre otros escritos: no "
                                         "nombra ninguno")
                              .arg(QString::number(k), lista)};
    }

    // Items a list holds beyond the `leidos` its reading takes: the line's
    // lists say more than the reading would post.
    void nadaSinLeer(const QStringList &items, qsizetype leidos, const QString &lista) const
    {
        for (qsizetype k = leidos; k < items.size(); ++k)
            if (!blanco(items[k]))
                throw Rechazo{QStringLiteral("tiene \"%1\" como elemento %2 de su lista de %3 y ningún elemento de la "
                                             "otra lista le corresponde: no se lee")
                                  .arg(vb::Trim(items[k]), QString::number(k + 1), lista),
                                 true};
    }

    bool conCantidades() const
    {
        return std::any_of(segunda_.cbegin(), segunda_.cend(), [](const QString &q) { return !blanco(q); });
    }

    // A line of nothing that asks lots posts nothing: no lot takes 0 units (a
    // line of packages alone posts its packages where it asks no lot).
    bool nadaEnLotes() const { return l_.cantidad == 0 && forma_ == Forma::PorUnidad && l_.lote; }

    // A line without lists: one item, the whole line, on no lot.
    void entera()
    {
        if (!nadaEnLotes())
            agregar(1, l_.cantidad);
    }

    // Lots (or sizes) without quantities.
    void porCuenta()
    {
        if (nadaEnLotes())
            return;
        sinBlancos(lotes_, nombreLotes());
        const qsizetype n = lotes_.size();
        if (unaPorItem(n)) {
            for (int j = 1; j <= n; ++j)
                agregar(j, unidad());
            return;
        }
        const QString primero = ClaveDeItem(lote(1));
        const bool unoSolo = std::all_of(lotes_.cbegin(), lotes_.cend(),
                                         [&](const QString &t) { return ClaveDeItem(t) == primero; });
        // A line of nothing (its packages alone) takes no units from any of them.
        if (!unoSolo && l_.cantidad != 0)
            throw Rechazo{QStringLiteral("tiene %1 %2 distintos para %3 unidades y ninguna cantidad por cada uno: no "
                                         "se sabe cuántas lleva cada uno")
                              .arg(QString::number(n), nombreLotes(), numero(l_.cantidad))};
        agregar(1, l_.cantidad);
    }

    // The units of a quantity item: a number, with the sign of the line's counts.
    double cantidadDeItem(int j) const
    {
        const QString q = segundo(j);
        const std::optional<double> v = CantidadDeItem(q);
        if (!v)
            throw Rechazo{QStringLiteral("tiene \"%1\" como cantidad del elemento %2 de su lista: no es un número")
                              .arg(vb::Trim(q), QString::number(j)),
                          true};
        return *v * signoDeCuentas_;
    }
    bool otroSigno(double q) const { return l_.cantidad < 0 ? q > 0 : q < 0; }
    [[noreturn]] void rechazarSigno(int j, double q) const
    {
        throw Rechazo{QStringLiteral("tiene %1 como cantidad del elemento %2 de su lista y la línea es de %3: un "
                                     "elemento no mueve stock al revés que su línea")
                          .arg(numero(q), QString::number(j), numero(l_.cantidad))};
    }

    // Column 24 names the items and column 25 holds the quantity of each.
    void porCantidades()
    {
        for (int j = 1; j <= n_; ++j) {
            const double q = cantidadDeItem(j);
            if (abandona(q)) {
                abandonada_ = true;
                return;
            }
            if (q == 0)
                continue;
            if (otroSigno(q))
                rechazarSigno(j, q);
            if (blanco(lote(j)))
                throw Rechazo{QStringLiteral("tiene vacío el elemento %1 de su lista de %2 y su cantidad es %3: no "
                                             "nombra ninguno")
                                  .arg(QString::number(j), nombreLotes(), numero(q))};
            agregar(j, q);
        }
    }

    // An incoming line's serials: one unit each, the whole line when it is the
    // only one (a serial for more than a unit is refused after).
    void porSeries()
    {
        sinBlancos(segunda_, QStringLiteral("series"));
        sinBlancos(lotes_, nombreLotes());
        for (int j = 1; j <= n_; ++j)
            agregar(j, n_ > 1 ? unidad() : l_.cantidad);
    }

    // An incoming line without serials whose column 25 holds the quantities of
    // the items after the first; the first takes the line (one unit when the
    // items are as many as the units).
    void entradaConCantidades()
    {
        sinBlancos(lotes_, nombreLotes());
        for (int j = 1; j <= n_; ++j) {
            if (j == 1 && nadaEnLotes())
                continue;
            const double q = j == 1 ? (unaPorItem(n_) ? unidad() : l_.cantidad) : cantidadDeItem(j);
            // The first item takes the line (or its unit) whatever column 25
            // says of it: a quantity written there that is another is a
            // reading of the lists that does not hold.
            if (j == 1)
                primeraCantidadDe(q);
            if (abandona(q)) {
                abandonada_ = true;
                return;
            }
            if (j > 1 && q == 0)
                continue;
            if (j > 1 && otroSigno(q))
                rechazarSigno(j, q);
            agregar(j, q);
        }
    }

    // A text that is no number there is a serial the article does not ask,
    // which a line without the flag never stores.
    void primeraCantidadDe(double q) const
    {
        const std::optional<double> v = CantidadDeItem(segundo(1));
        if (blanco(segundo(1)) || !v || MismasUnidades(*v * signoDeCuentas_, q))
            return;
        throw Rechazo{QStringLiteral("tiene \"%1\" como cantidad del elemento 1 de su lista y ese elemento lleva %2 "
                                     "unidades: sus listas no se leen así")
                          .arg(vb::Trim(segundo(1)), numero(q)),
                      true};
    }

    // Item j with its units: its lot and serial.
    void agregar(int j, double cantidad)
    {
        ItemDeLinea it;
        it.cantidad = cantidad;
        const QString t = lote(j);
        QString lote = t, serie;
        partir(t, lote, serie);
        switch (forma_) {
        case Forma::ConCantidades:
            // A lot chosen from stock goes as its lot and serial; a size has no serial.
            it.lote = nombre(lote);
            if (!l_.talle)
                it.serie = nombre(serie);
            break;
        case Forma::Perecedera:
            it.lote = nombre(lote);
            break;
        case Forma::PorUnidad: {
            it.lote = nombre(lote);
            // Column 25 holds serials only where the article asks them: a line
            // without the flag stores none. A serial written as a pair names
            // its own lot. A pair in column 24 that names a serial (a lot and
            // serial chosen from stock) is read only where column 25 names the
            // same one: else its serial would be left behind, or another taken.
            if (!l_.serie) {
                if (!nombre(serie).isEmpty())
                    throw Rechazo{QStringLiteral("nombra la serie %1 en el elemento %2 de su lista de %3 y su artículo "
                                                 "no pide series: no se lee")
                                      .arg(nombre(serie), QString::number(j), nombreLotes()),
                                  true};
                break;
            }
            const QString s = segundo(j);
            QString loteSerie = lote, serieSola = s;
            partir(s, loteSerie, serieSola);
            it.lote = nombre(loteSerie);
            it.serie = nombre(serieSola);
            if (!nombre(serie).isEmpty() && ClaveDeItem(serie) != ClaveDeItem(serieSola))
                throw Rechazo{QStringLiteral("nombra la serie %1 en el elemento %2 de su lista de %3 y \"%4\" en su "
                                             "lista de series: no se lee")
                                  .arg(nombre(serie), QString::number(j), nombreLotes(), vb::Trim(s)),
                              true};
            break;
        }
        }
        items_.append(it);
    }

    const Forma forma_;
    const LineaConListas l_;
    const OpcionesDeLectura o_;
    const QStringList lotes_, segunda_;
    long n_ = 0;
    double signoDeCuentas_ = 1;
    QList<ItemDeLinea> items_;
    bool abandonada_ = false;
};

// A lot and serial as one key: equal for two items exactly when the posting
// stores them as one (the database's comparison).
QString clave(const ItemDeLinea &it) { return ClaveDeItem(it.lote + kSeparadorLoteSerie + it.serie); }

// The items of a reading each lot and serial once, in the order of the first
// item that names it, with the units of every item that names it; those that
// move nothing are left out.
QList<ItemDeLinea> porLoteYSerie(const QList<ItemDeLinea> &items)
{
    QList<ItemDeLinea> out;
    QHash<QString, qsizetype> donde;
    for (const ItemDeLinea &it : items) {
        const QString k = clave(it);
        auto d = donde.constFind(k);
        if (d == donde.cend()) {
            d = donde.insert(k, out.size());
            out.append({it.lote, it.serie, 0});
        }
        out[*d].cantidad += it.cantidad;
    }
    out.removeIf([](const ItemDeLinea &it) { return MismasUnidades(it.cantidad, 0); });
    return out;
}

bool mismasUnidades(const QList<ItemDeLinea> &a, const QList<ItemDeLinea> &b)
{
    return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin(), [](const auto &x, const auto &y) {
               return clave(x) == clave(y) && MismasUnidades(x.cantidad, y.cantidad);
           });
}

QString cuenta(double u) { return vb::CStr(vb::Variant(std::abs(u))); }

// Chosen from stock: each lot and serial once with its units (counts: a line
// below 0 takes them with its sign).
ListasConvertidas elegidas(const QList<ItemDeLinea> &grupos, bool talle)
{
    QStringList lotes, cantidades;
    for (const ItemDeLinea &g : grupos) {
        lotes << g.lote + kSeparadorLoteSerie + (talle ? QString() : g.serie);
        cantidades << cuenta(g.cantidad);
    }
    return {ArmarLista(lotes), ArmarLista(cantidades), {}};
}

// Typed per unit: the lot and the serial of each unit, or one lot for the
// whole line.
ListasConvertidas porUnidad(const QList<ItemDeLinea> &grupos, const LineaConListas &linea)
{
    const bool conSeries = std::any_of(grupos.cbegin(), grupos.cend(), [](const auto &g) { return !g.serie.isEmpty(); });
    const bool conLotes = std::any_of(grupos.cbegin(), grupos.cend(), [](const auto &g) { return !g.lote.isEmpty(); });
    if (conSeries && !linea.serie)
        return {{}, {}, QStringLiteral("tiene series y su artículo no las pide: una línea que entra lleva series solo "
                                       "donde el artículo las pide")};
    if (!conSeries && grupos.size() <= 1)
        return {conLotes ? ArmarLista({grupos.first().lote}) : QString(), QString(), {}};
    QStringList lotes, series, partidas;
    for (const ItemDeLinea &g : grupos) {
        const double u = std::abs(g.cantidad);
        partidas << (g.lote.isEmpty() ? QStringLiteral("sin lote") : g.lote)
                        + (g.serie.isEmpty() ? QString() : QLatin1Char('/') + g.serie) + QLatin1Char(' ') + numero(u);
        if (u != std::floor(u))
            continue;
        for (int k = 0; k < int(u); ++k) {
            lotes << (g.lote.isEmpty() ? QStringLiteral("-") : g.lote);
            series << (g.serie.isEmpty() ? QStringLiteral("-") : g.serie);
        }
    }
    if (std::any_of(grupos.cbegin(), grupos.cend(),
                    [](const auto &g) { return std::abs(g.cantidad) != std::floor(std::abs(g.cantidad)); }))
        return {{}, {}, QStringLiteral("lleva sus lotes en unidades que no son enteras (%1): una línea que entra lleva un "
                                       "lote por unidad, o uno para toda la línea")
                            .arg(partidas.join(QStringLiteral(", ")))};
    return {conLotes ? ArmarLista(lotes) : QString(), conSeries ? ArmarLista(series) : QString(), {}};
}

// A perishable line's one lot, without serials.
ListasConvertidas unLote(const QList<ItemDeLinea> &grupos)
{
    QSet<QString> lotes;
    for (const ItemDeLinea &g : grupos) {
        if (!g.serie.isEmpty())
            return {{}, {}, QStringLiteral("es de un artículo perecedero y tiene series: un artículo perecedero entra en "
                                           "un solo lote, sin series")};
        lotes.insert(ClaveDeItem(g.lote));
    }
    if (lotes.size() > 1)
        return {{}, {}, QStringLiteral("es de un artículo perecedero y tiene %1 lotes: un artículo perecedero entra en "
                                       "un solo lote")
                            .arg(lotes.size())};
    return {grupos.isEmpty() || grupos.first().lote.isEmpty() ? QString() : ArmarLista({grupos.first().lote}),
            QString(), {}};
}

} // namespace

ClaseDeListas ClaseDeLinea(int signo, bool transferencia)
{
    return signo == 1 && !transferencia ? ClaseDeListas::Tipeadas : ClaseDeListas::Elegidas;
}

double LecturaDeLinea::unidades() const
{
    double suma = 0;
    for (const ItemDeLinea &it : items)
        suma += it.cantidad;
    return suma;
}

LecturaDeLinea LeerLinea(ClaseDeListas clase, const LineaConListas &linea, const OpcionesDeLectura &opciones)
{
    return Lector(formaDe(clase, linea), linea, opciones).leer();
}

QString RechazoDeLinea(const LecturaDeLinea &lectura, double cantidad)
{
    if (!lectura.rechazo.isEmpty())
        return lectura.rechazo;
    const double unidades = lectura.unidades();
    if (lectura.abandonada || MismasUnidades(unidades, cantidad))
        return {};
    return QStringLiteral("reparte %1 unidades entre sus lotes o series y tiene %2: sus listas no corresponden a la "
                          "línea")
        .arg(numero(unidades), numero(cantidad));
}

QString RechazoDeSeries(const QList<ItemDeLinea> &items, qsizetype *enItem)
{
    QSet<QString> vistas;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const ItemDeLinea &it = items[i];
        if (it.serie.isEmpty())
            continue;
        if (enItem)
            *enItem = i;
        const QString serie = vb::Trim(it.serie.section(QLatin1Char('*'), 0, 0));
        const QString clave = vb::claveEnBase(serie);
        if (vistas.contains(clave))
            return QStringLiteral("lleva dos veces el Número de Serie %1: el Número de Serie %1 está repetido").arg(serie);
        vistas.insert(clave);
        if (!it.serie.contains(QLatin1Char('*')) && std::abs(it.cantidad) > 1 && !MismasUnidades(std::abs(it.cantidad), 1))
            return QStringLiteral("lleva %1 unidades en el Número de Serie %2: un Número de Serie es una sola unidad")
                .arg(numero(std::abs(it.cantidad)), serie);
    }
    return {};
}

ClaseDeListas OtraClase(ClaseDeListas clase)
{
    return clase == ClaseDeListas::Elegidas ? ClaseDeListas::Tipeadas : ClaseDeListas::Elegidas;
}

LecturaGuardada LeerLineaGuardada(ClaseDeListas propia, const LineaConListas &linea, const OpcionesDeLectura &opciones)
{
    LecturaGuardada out{propia, LeerLinea(propia, linea, opciones), {}};
    out.rechazo = RechazoDeLinea(out.lectura, linea.cantidad);
    if (out.rechazo.isEmpty())
        return out;
    // The other kind reads the lists in another way only where their forms differ.
    const ClaseDeListas otra = OtraClase(propia);
    const bool otraForma = formaDe(otra, linea) != formaDe(propia, linea);
    LecturaDeLinea enLaOtra = otraForma ? LeerLinea(otra, linea, opciones) : LecturaDeLinea{};
    QString r = otraForma ? RechazoDeLinea(enLaOtra, linea.cantidad) : out.rechazo;
    // A perishable article enters in one lot, whichever kind names it.
    if (r.isEmpty() && propia == ClaseDeListas::Tipeadas && linea.perecedera)
        r = unLote(porLoteYSerie(enLaOtra.items)).rechazo;
    if (r.isEmpty())
        return {otra, std::move(enLaOtra), {}};
    if (opciones.aSusUnidades) {
        if (out.lectura.rechazo.isEmpty())
            return {propia, std::move(out.lectura), {}};
        if (otraForma && enLaOtra.rechazo.isEmpty() && !enLaOtra.items.isEmpty())
            return {otra, std::move(enLaOtra), {}};
    }
    // Whole in neither: the reason of the kind whose form the lists have.
    if (otraForma && out.lectura.deOtraForma && !enLaOtra.deOtraForma)
        out.rechazo = r;
    return out;
}

bool MismasUnidadesPorLoteYSerie(const LecturaDeLinea &a, const LecturaDeLinea &b)
{
    return mismasUnidades(porLoteYSerie(a.items), porLoteYSerie(b.items));
}

namespace {

// The items of a reading written in kind `a` (form `destino`), checked by
// reading back what was written.
ListasConvertidas escribirEn(ClaseDeListas a, Forma destino, const LecturaDeLinea &leida, const LineaConListas &linea)
{
    const QList<ItemDeLinea> grupos = porLoteYSerie(leida.items);
    ListasConvertidas out;
    switch (destino) {
    case Forma::ConCantidades:
        out = elegidas(grupos, linea.talle);
        break;
    case Forma::PorUnidad:
        out = porUnidad(grupos, linea);
        break;
    case Forma::Perecedera:
        out = unLote(grupos);
        break;
    }
    if (!out.rechazo.isEmpty())
        return out;
    // What was written reads as the same units on the same lots and serials.
    LineaConListas escrita = linea;
    escrita.lotes = out.lotes;
    escrita.segunda = out.segunda;
    const LecturaDeLinea releida = LeerLinea(a, escrita);
    if (!RechazoDeLinea(releida, linea.cantidad).isEmpty() || !mismasUnidades(porLoteYSerie(releida.items), grupos))
        return {{}, {}, QStringLiteral("tiene lotes o series que no se pueden escribir como los lee una línea que %1")
                            .arg(a == ClaseDeListas::Tipeadas ? QStringLiteral("entra") : QStringLiteral("sale"))};
    return out;
}

} // namespace

ListasConvertidas ConvertirListas(ClaseDeListas de, ClaseDeListas a, const LineaConListas &linea)
{
    const Forma origen = formaDe(de, linea), destino = formaDe(a, linea);
    if (origen == destino || (ItemsDeLinea(linea.lotes).isEmpty() && ItemsDeLinea(linea.segunda).isEmpty()))
        return {linea.lotes, linea.segunda, {}};
    // The source's units, as the voucher it came from reads them (in the
    // other kind where its lists are whole only there: a voucher the earlier
    // loader made by copying its source's lists): a line whose lists are
    // whole in neither gives nothing to say again.
    const LecturaGuardada leida = LeerLineaGuardada(de, linea);
    if (!leida.rechazo.isEmpty())
        return {{}, {}, leida.rechazo};
    if (formaDe(leida.clase, linea) == destino)
        return {linea.lotes, linea.segunda, {}};
    return escribirEn(a, destino, leida.lectura, linea);
}

ListasConvertidas ListasElegidas(const LecturaDeLinea &leida, const LineaConListas &linea)
{
    return escribirEn(ClaseDeListas::Elegidas, Forma::ConCantidades, leida, linea);
}

QList<ItemDeLinea> ItemsQueToma(const LineaConListas &linea)
{
    if (ItemsDeLinea(linea.lotes).isEmpty() && ItemsDeLinea(linea.segunda).isEmpty())
        return {};
    const LecturaGuardada leida = LeerLineaGuardada(ClaseDeListas::Elegidas, linea);
    return leida.rechazo.isEmpty() ? leida.lectura.items : QList<ItemDeLinea>{};
}

ListasConvertidas ConLotesDelPosteo(ClaseDeListas propia, const LineaConListas &linea, const QList<ItemDeLinea> &filas)
{
    const ListasConvertidas sinCambio{linea.lotes, linea.segunda, {}};
    LecturaGuardada leida = LeerLineaGuardada(propia, linea);
    if (!leida.rechazo.isEmpty())
        return sinCambio;
    const auto conUnidades = [](const ItemDeLinea &it) { return !MismasUnidades(it.cantidad, 0); };
    QList<ItemDeLinea *> items;
    for (ItemDeLinea &it : leida.lectura.items)
        if (conUnidades(it))
            items.append(&it);
    QList<ItemDeLinea> movidas;
    std::copy_if(filas.cbegin(), filas.cend(), std::back_inserter(movidas), conUnidades);
    if (items.size() != movidas.size())
        return sinCambio;
    bool cambio = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        ItemDeLinea &it = *items[i];
        const ItemDeLinea &fila = movidas[i];
        if (!MismasUnidades(std::abs(it.cantidad), std::abs(fila.cantidad))
            || vb::claveEnBase(it.serie) != vb::claveEnBase(nombre(fila.serie)))
            return sinCambio;
        if (it.lote.isEmpty() && !nombre(fila.lote).isEmpty()) {
            it.lote = nombre(fila.lote);
            cambio = true;
        }
    }
    if (!cambio)
        return sinCambio;
    const ListasConvertidas escritas = escribirEn(leida.clase, formaDe(leida.clase, linea), leida.lectura, linea);
    return escritas.rechazo.isEmpty() ? escritas : sinCambio;
}

ListasConvertidas ListasPorUnidad(const LecturaDeLinea &leida, const LineaConListas &linea)
{
    LineaConListas l = linea;
    l.perecedera = false;
    l.talle = false;
    return escribirEn(ClaseDeListas::Tipeadas, Forma::PorUnidad, leida, l);
}

} // namespace listapipe
