// A line's lists read by their kind, and written in the other kind: the same
// lists read as chosen from stock and as typed per unit say different units,
// so the kind is told, never guessed; and a line's lists converted into the
// other kind read there as the same units on the same lots and serials, or
// come back refused with the reason. "ÿ" in a written case stands for Chr(255).
#include "listapipe/lectura_linea.h"
#include "listapipe/lista_pipe.h"
#include "platform/runtime/regional.h"
#include "support/test_support.h"

#include <QMap>
#include <algorithm>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using listapipe::ClaseDeListas;

const QString y(QChar(0xFF));
QString L(const char *t) { return QString::fromUtf8(t).replace(QStringLiteral("ÿ"), y); }

struct Banderas {
    bool serie = false, lote = false, perecedera = false, talle = false;
};
constexpr Banderas kLote{false, true, false, false}, kSerie{true, false, false, false},
    kLoteYSerie{true, true, false, false}, kPerecedera{false, true, true, false}, kTalle{false, false, false, true},
    kPerecederaConSerie{true, true, true, false};

listapipe::LineaConListas linea(const char *lotes, const char *segunda, double cantidad, Banderas b)
{
    listapipe::LineaConListas l;
    l.lotes = L(lotes);
    l.segunda = L(segunda);
    l.cantidad = cantidad;
    l.serie = b.serie;
    l.lote = b.lote;
    l.perecedera = b.perecedera;
    l.talle = b.talle;
    return l;
}

// The units the reading gives each lot and serial: "lot|serial|units" ("~": none).
QStringList unidades(ClaseDeListas clase, const listapipe::LineaConListas &l)
{
    const listapipe::LecturaDeLinea leida = listapipe::LeerLinea(clase, l);
    if (const QString r = listapipe::RechazoDeLinea(leida, l.cantidad); !r.isEmpty())
        return {QStringLiteral("rechazo: ") + r};
    // Each lot and serial once, as the database tells them apart, under the
    // name it has first.
    QMap<QString, std::pair<QString, double>> suma;
    for (const listapipe::ItemDeLinea &it : leida.items) {
        auto &s = suma[listapipe::ClaveDeItem(it.lote + y + it.serie)];
        if (s.first.isEmpty())
            s.first = (it.lote.isEmpty() ? QStringLiteral("~") : it.lote) + QLatin1Char('|')
                      + (it.serie.isEmpty() ? QStringLiteral("~") : it.serie);
        s.second += it.cantidad;
    }
    QStringList out;
    for (const auto &[nombre, u] : suma)
        out << nombre + QLatin1Char('|') + QString::number(u);
    out.sort();
    return out;
}

// The same two lists are other units in each kind: the kind comes from where
// the line came from.
TEST(LecturaDeLinea, TheSameListsAreOtherUnitsInEachKind)
{
    const vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    struct Caso {
        const char *nombre, *lotes, *segunda;
        double cantidad;
        Banderas banderas;
        QStringList elegidas, tipeadas;
    };
    const QList<Caso> casos = {
        {"lots in InsertaCHR255's form and serials of digits", "|L1ÿ|L1ÿ|", "|1001|1002|", 2, kLoteYSerie,
         {QStringLiteral("rechazo: reparte 2003 unidades entre sus lotes o series y tiene 2: sus listas no "
                         "corresponden a la línea")},
         {"L1|1001|1", "L1|1002|1"}},
        {"lots in InsertaCHR255's form and serials 0 and 2", "|L1ÿ|L1ÿ|", "|0|2|", 2, kLoteYSerie, {"L1|~|2"},
         {"L1|0|1", "L1|2|1"}},
        // Read as typed, the first lot would take the line whatever its quantity says.
        {"lots chosen with their quantities", "|L1ÿ|L2ÿ|ÿ|", "|2|3|0|", 5, kLote, {"L1|~|2", "L2|~|3"},
         {QStringLiteral("rechazo: tiene \"2\" como cantidad del elemento 1 de su lista y ese elemento lleva 5 "
                         "unidades: sus listas no se leen así")}},
        // Read as typed, the quantities would be serials and the pairs' serials left behind.
        {"serials chosen with their quantities", "|ÿS1|ÿS2|ÿS3|ÿ|", "|1|1|0|0|", 2, kSerie, {"~|S1|1", "~|S2|1"},
         {QStringLiteral("rechazo: nombra la serie S1 en el elemento 1 de su lista de lotes y \"1\" en su lista "
                         "de series: no se lee")}},
        // Read as chosen, the serials would be dropped and the line posted without them.
        {"serials typed", "", "|S1|S2|S3|", 3, kSerie,
         {QStringLiteral("rechazo: tiene \"S1\" como elemento 1 de su lista de cantidades y ningún elemento de la "
                         "otra lista le corresponde: no se lee")},
         {"~|S1|1", "~|S2|1", "~|S3|1"}},
        // A size line is read alike both ways.
        {"sizes", "|40ÿ|41ÿ|", "|1|2|", 3, kTalle, {"40|~|1", "41|~|2"}, {"40|~|1", "41|~|2"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const listapipe::LineaConListas l = linea(c.lotes, c.segunda, c.cantidad, c.banderas);
        EXPECT_EQ(unidades(ClaseDeListas::Elegidas, l), c.elegidas);
        EXPECT_EQ(unidades(ClaseDeListas::Tipeadas, l), c.tipeadas);
    }
    EXPECT_EQ(listapipe::ClaseDeLinea(1, false), ClaseDeListas::Tipeadas);
    EXPECT_EQ(listapipe::ClaseDeLinea(-1, false), ClaseDeListas::Elegidas);
    EXPECT_EQ(listapipe::ClaseDeLinea(1, true), ClaseDeListas::Elegidas);
}

// A stored line's lists are read in its own way's kind where they are whole
// in it, else in the other kind where they are whole in that one (the earlier
// loader copied a voucher's lists as stored), else refused with the reason:
// whichever way the line goes, the units per lot and serial are exactly the
// lists', never a serial made of a quantity, a list dropped or units moved
// from one lot to another; a serial is one unit, never two.
TEST(LecturaDeLinea, AStoredLineIsReadInTheKindItsListsAreWholeIn)
{
    const vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    struct Caso {
        const char *nombre, *lotes, *segunda;
        double cantidad;
        Banderas banderas;
        QStringList unidades;   // or one "rechazo: " and a part of the reason
    };
    const QList<Caso> casos = {
        {"lots chosen", "|L1ÿ|L2ÿ|ÿ|", "|2|3|0|", 5, kLote, {"L1|~|2", "L2|~|3"}},
        {"the second lot chosen alone", "|L1ÿ|L2ÿ|ÿ|", "|0|5|0|", 5, kLote, {"L2|~|5"}},
        {"lots and serials chosen", "|L1ÿS1|L1ÿS2|ÿ|", "|1|1|0|", 2, kLoteYSerie, {"L1|S1|1", "L1|S2|1"}},
        {"lots and serials chosen, every one", "|L1ÿS1|L1ÿS2|", "|1|1|", 2, kLoteYSerie, {"L1|S1|1", "L1|S2|1"}},
        {"serials chosen", "|ÿS1|ÿS2|ÿS3|", "|1|1|1|", 3, kSerie, {"~|S1|1", "~|S2|1", "~|S3|1"}},
        {"lots typed", "|L1|L1|L2|", "", 3, kLote, {"L1|~|2", "L2|~|1"}},
        {"serials typed", "", "|S1|S2|S3|", 3, kSerie, {"~|S1|1", "~|S2|1", "~|S3|1"}},
        {"lots and serials typed", "|L1|L1|", "|S1|S2|", 2, kLoteYSerie, {"L1|S1|1", "L1|S2|1"}},
        {"lots in InsertaCHR255's form and serials typed", "|L1ÿ|L1ÿ|", "|S1|S2|", 2, kLoteYSerie,
         {"L1|S1|1", "L1|S2|1"}},
        {"one lot chosen, units that are not whole", "|L1ÿ|ÿ|", "|2,5|0|", 2.5, kLote, {"L1|~|2.5"}},
        {"one lot typed, units that are not whole", "|L1|", "", 2.5, kLote, {"L1|~|2.5"}},
        {"one lot typed, under half a unit", "|L1|", "", 0.4, kLote, {"L1|~|0.4"}},
        {"one lot chosen, under half a unit", "|L1ÿ|", "|0,4|", 0.4, kLote, {"L1|~|0.4"}},
        {"a perishable lot chosen", "|L1ÿ|", "|2|", 3, kPerecedera, {"rechazo: reparte 2 unidades"}},
        {"a perishable lot typed with serials", "|L1|", "|S1|S2|", 2, kPerecederaConSerie,
         {"rechazo: un artículo perecedero entra en un solo lote, sin series o bien \"S2\" como elemento 2"}},
        {"a perishable lot typed, its serials empty", "|L1|", "||", 2, kPerecederaConSerie, {"L1|~|2"}},
        {"a serial typed twice", "", "|S1|s1|", 2, kSerie, {"rechazo: el Número de Serie s1 está repetido"}},
        {"a serial chosen twice", "|ÿS1|ÿs1|", "|1|1|", 2, kSerie, {"rechazo: el Número de Serie s1 está repetido"}},
        {"one serial typed for three units", "", "|S1|", 3, kSerie,
         {"rechazo: lleva 3 unidades en el Número de Serie S1"}},
        {"one serial chosen for three units", "|ÿS1|", "|3|", 3, kSerie,
         {"rechazo: lleva 3 unidades en el Número de Serie S1"}},
    };
    for (const Caso &c : casos) {
        for (const ClaseDeListas propia : {ClaseDeListas::Tipeadas, ClaseDeListas::Elegidas}) {
            SCOPED_TRACE(std::string(c.nombre) + (propia == ClaseDeListas::Tipeadas ? ", coming in" : ", going out"));
            const listapipe::LineaConListas l = linea(c.lotes, c.segunda, c.cantidad, c.banderas);
            const listapipe::LecturaGuardada leida = listapipe::LeerLineaGuardada(propia, l);
            if (c.unidades.size() == 1 && c.unidades[0].startsWith(QStringLiteral("rechazo: "))) {
                // A reason read in either kind: the parts it may hold, any one.
                const QStringList partes = c.unidades[0].mid(9).split(QStringLiteral(" o bien "));
                EXPECT_TRUE(std::any_of(partes.cbegin(), partes.cend(),
                                        [&](const QString &p) { return leida.rechazo.contains(p); }))
                    << leida.rechazo.toStdString();
                continue;
            }
            ASSERT_EQ(leida.rechazo, QString());
            EXPECT_EQ(unidades(leida.clase, l), c.unidades);
        }
    }
}

// Lists written in the other kind read there as the same units on the same
// lots and serials, with the line's sign; what the other kind cannot say comes
// back refused, with no lists, in words that say why.
TEST(LecturaDeLinea, ListsConvertedIntoTheOtherKindSayTheSameUnits)
{
    const vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    const auto E = ClaseDeListas::Elegidas;
    const auto T = ClaseDeListas::Tipeadas;
    struct Caso {
        const char *nombre;
        ClaseDeListas de, a;
        const char *lotes, *segunda;
        double cantidad;
        Banderas banderas;
        const char *lotesEscritos, *segundaEscrita;
        const char *rechazo;   // a part of the reason; "" when it converts
    };
    const QList<Caso> casos = {
        {"lots chosen, one a unit", E, T, "|L1ÿ|L2ÿ|ÿ|", "|2|3|0|", 5, kLote, "|L1|L1|L2|L2|L2|", "", ""},
        {"lots chosen on a line below 0", E, T, "|L1ÿ|L2ÿ|", "|2|3|", -5, kLote, "|L1|L1|L2|L2|L2|", "", ""},
        {"a row without lot among the lots chosen", E, T, "|ÿ|L1ÿ|ÿ|", "|4|1|0|", 5, kLote, "|-|-|-|-|L1|", "", ""},
        {"one lot chosen, units that are not whole", E, T, "|L1ÿ|ÿ|", "|2,5|0|", 2.5, kLote, "|L1|", "", ""},
        {"one lot named twice", E, T, "|L1ÿ|l1ÿ|", "|1|2|", 3, kLote, "|L1|", "", ""},
        {"serials chosen", E, T, "|ÿS1|ÿS2|ÿS3|ÿ|", "|1|1|0|0|", 2, kSerie, "", "|S1|S2|", ""},
        {"lots and serials chosen", E, T, "|L1ÿS1|L1ÿS2|L2ÿ|ÿ|", "|1|1|1|0|", 3, kLoteYSerie, "|L1|L1|L2|",
         "|S1|S2|-|", ""},
        {"a perishable lot chosen", E, T, "|L1ÿ|ÿ|", "|3|0|", 3, kPerecedera, "|L1|", "", ""},
        {"sizes, alike both ways", E, T, "|40ÿ|41ÿ|", "|1|2|", 3, kTalle, "|40ÿ|41ÿ|", "|1|2|", ""},
        {"lots chosen in units that are not whole", E, T, "|L1ÿ|L2ÿ|", "|1,5|1|", 2.5, kLote, "", "",
         "unidades que no son enteras"},
        {"serials chosen for an article that asks none", E, T, "|ÿS1|ÿS2|", "|1|1|", 2, kLote, "", "",
         "no las pide"},
        {"two perishable lots chosen", E, T, "|L1ÿ|L2ÿ|", "|1|2|", 3, kPerecedera, "", "",
         "un artículo perecedero entra en un solo lote"},
        {"lots chosen beyond their line", E, T, "|L1ÿ|L2ÿ|", "|2|2|", 3, kLote, "", "", "reparte 4 unidades"},
        {"serials typed", T, E, "", "|S1|S2|S3|", 3, kSerie, "|ÿS1|ÿS2|ÿS3|", "|1|1|1|", ""},
        {"lots typed one a unit", T, E, "|L1|L1|L2|", "", 3, kLote, "|L1ÿ|L2ÿ|", "|2|1|", ""},
        {"one lot typed for the line", T, E, "|L1|", "", 4, kLote, "|L1ÿ|", "|4|", ""},
        {"a bare lot, units that are not whole", T, E, "L1", "", 2.5, kPerecedera, "|L1ÿ|", "|2,5|", ""},
        {"lots and serials typed", T, E, "|L1|L1|", "|S1|S2|", 2, kLoteYSerie, "|L1ÿS1|L1ÿS2|", "|1|1|", ""},
        {"lots in InsertaCHR255's form and serials typed", T, E, "|L1ÿ|L1ÿ|", "|S1|S2|", 2, kLoteYSerie,
         "|L1ÿS1|L1ÿS2|", "|1|1|", ""},
        {"lots typed on a line below 0", T, E, "|L1|L2|", "", -2, kLote, "|L1ÿ|L2ÿ|", "|1|1|", ""},
        {"a unit without lot among the lots typed", T, E, "|-|L1|", "", 2, kLote, "|ÿ|L1ÿ|", "|1|1|", ""},
        {"lots typed that cannot share their units", T, E, "|L1|L2|", "", 3, kLote, "", "",
         "tiene 2 lotes distintos para 3 unidades"},
        {"nothing to convert", E, T, "", "", 4, kLote, "", "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const listapipe::LineaConListas l = linea(c.lotes, c.segunda, c.cantidad, c.banderas);
        const listapipe::ListasConvertidas conv = listapipe::ConvertirListas(c.de, c.a, l);
        if (*c.rechazo) {
            EXPECT_TRUE(conv.rechazo.contains(QString::fromUtf8(c.rechazo))) << conv.rechazo.toStdString();
            EXPECT_EQ(conv.lotes, QString());
            EXPECT_EQ(conv.segunda, QString());
            continue;
        }
        EXPECT_EQ(conv.rechazo, QString());
        EXPECT_EQ(conv.lotes, L(c.lotesEscritos));
        EXPECT_EQ(conv.segunda, L(c.segundaEscrita));
        listapipe::LineaConListas escrita = l;
        escrita.lotes = conv.lotes;
        escrita.segunda = conv.segunda;
        EXPECT_EQ(unidades(c.a, escrita), unidades(c.de, l));
    }
}

// A line's items left without a lot take the lot the posting gave each one,
// item by item as its stock rows were written ("lot|serial|units" each, "~":
// none); lists whose items are not those rows stay as they are.
TEST(LecturaDeLinea, ItemsWithoutALotTakeTheLotTheirPostingGaveThem)
{
    const vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    const auto E = ClaseDeListas::Elegidas;
    const auto T = ClaseDeListas::Tipeadas;
    struct Caso {
        const char *nombre;
        ClaseDeListas propia;
        const char *lotes, *segunda;
        double cantidad;
        Banderas banderas;
        QStringList filas;
        const char *lotesEscritos, *segundaEscrita;
    };
    const QList<Caso> casos = {
        {"no lot, the assigned one", T, "", "", 3, kLote, {"7|~|3"}, "|7|", ""},
        {"serials without lots", T, "", "|S1|S2|", 2, kLoteYSerie, {"7|S1|1", "7|S2|1"}, "|7|7|", "|S1|S2|"},
        {"a unit without lot between lots", T, "|L1|-|L1|", "", 3, kLote, {"L1|~|1", "7|~|1", "L1|~|1"},
         "|L1|L1|7|", ""},
        {"a row without lot among lots chosen on a credit note", E, "|ÿ|L1ÿ|", "|4|1|", 5, kLote,
         {"7|~|4", "L1|~|1"}, "|7ÿ|L1ÿ|", "|4|1|"},
        {"every item with its lot", T, "|L1|L2|", "", 2, kLote, {"L1|~|1", "L2|~|1"}, "|L1|L2|", ""},
        {"rows without a lot: nothing assigned", T, "", "", 3, kLote, {"~|~|3"}, "", ""},
        {"rows of other units are another line's", T, "", "", 3, kLote, {"7|~|2"}, "", ""},
        {"rows of other serials are another line's", T, "", "|S1|S2|", 2, kLoteYSerie, {"7|S3|1", "7|S4|1"}, "",
         "|S1|S2|"},
        {"more rows than items", T, "", "", 3, kLote, {"7|~|1", "7|~|2"}, "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const listapipe::LineaConListas l = linea(c.lotes, c.segunda, c.cantidad, c.banderas);
        QList<listapipe::ItemDeLinea> filas;
        for (const QString &f : c.filas) {
            const QStringList p = f.split(QLatin1Char('|'));
            const auto nada = [](const QString &t) { return t == QStringLiteral("~") ? QString() : t; };
            filas.append({nada(p[0]), nada(p[1]), p[2].toDouble()});
        }
        const listapipe::ListasConvertidas conv = listapipe::ConLotesDelPosteo(c.propia, l, filas);
        EXPECT_EQ(conv.rechazo, QString());
        EXPECT_EQ(conv.lotes, L(c.lotesEscritos));
        EXPECT_EQ(conv.segunda, L(c.segundaEscrita));
    }
}

// A window opened on a line whose quantity changed since its lists were
// written reads them at their own units: in the line's kind where it reads
// every item, else in the other where that one gives some; lists neither kind
// reads stay refused.
TEST(LecturaDeLinea, ListsReadAtTheirOwnUnits)
{
    const vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    struct Caso {
        const char *nombre;
        ClaseDeListas propia;
        const char *lotes, *segunda;
        double cantidad;
        Banderas banderas;
        QStringList unidades;   // or "rechazo"
    };
    const QList<Caso> casos = {
        {"lots chosen, going out", ClaseDeListas::Elegidas, "|L1ÿ|L2ÿ|", "|2|3|", 4, kLote, {"L1|~|2", "L2|~|3"}},
        {"lots chosen, coming in", ClaseDeListas::Tipeadas, "|L1ÿ|L2ÿ|", "|2|3|", 4, kLote, {"L1|~|2", "L2|~|3"}},
        {"serials typed, coming in", ClaseDeListas::Tipeadas, "", "|S1|S2|", 3, kSerie, {"~|S1|1", "~|S2|1"}},
        {"lots typed that cannot share the units", ClaseDeListas::Elegidas, "|L1|L1|L2|", "", 2, kLote, {"rechazo"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        listapipe::OpcionesDeLectura o;
        o.aSusUnidades = true;
        const listapipe::LineaConListas l = linea(c.lotes, c.segunda, c.cantidad, c.banderas);
        const listapipe::LecturaGuardada leida = listapipe::LeerLineaGuardada(c.propia, l, o);
        EXPECT_FALSE(listapipe::LeerLineaGuardada(c.propia, l).rechazo.isEmpty());
        if (c.unidades == QStringList{QStringLiteral("rechazo")}) {
            EXPECT_FALSE(leida.rechazo.isEmpty());
            continue;
        }
        ASSERT_EQ(leida.rechazo, QString());
        listapipe::LineaConListas propias = l;
        propias.cantidad = leida.lectura.unidades();
        EXPECT_EQ(unidades(leida.clase, propias), c.unidades);
    }
}

} // namespace
