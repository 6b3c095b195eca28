// The packed lot, serial, quantity and position lists: how every reader splits
// a list (with and without its bars, a bare lot code from the loader, hostile
// text) and the writer of lot-and-serial pairs.
#include "listapipe/lista_pipe.h"
#include "platform/runtime/regional.h"
#include "platform/ui/scripted_ui.h"
#include "support/test_support.h"

#include <QString>
#include <QStringList>
#include <optional>

#include <gtest/gtest.h>

namespace {

const QString y(QChar(0xFF));   // Chr(255) between a lot and its serial

// ÿ in a written case stands for Chr(255).
QString L(const char *t) { return QString::fromUtf8(t).replace(QStringLiteral("ÿ"), y); }

TEST(ListaPipe, SplitIntoTheArrayForm)
{
    struct Case {
        const char *lista;
        QStringList arreglo;
    };
    const Case cases[] = {
        {"", {""}},
        {"|", {""}},
        {"  |  ", {""}},
        {"||", {"", ""}},
        {"abc", {"abc", ""}},
        {"a|b", {"a", "b", ""}},
        {"|a|b|", {"a", "b", ""}},
        {"|a|b", {"a", "b", ""}},
        {"| a |b|", {"a", "b", ""}},
        {"|-|L2|", {"-", "L2", ""}},
        {"|O'Brien;--|/*x*/| order by 1]|", {"O'Brien;--", "/*x*/", "order by 1]", ""}},
        {"|0001234|7790001234567|", {"0001234", "7790001234567", ""}},
    };
    for (const Case &c : cases) {
        QStringList arreglo{QStringLiteral("resto")};
        listapipe::DescomponeSerieLote(QString::fromUtf8(c.lista), arreglo);
        EXPECT_EQ(arreglo, c.arreglo) << c.lista;
    }
}

TEST(ListaPipe, ItemsAloneAndBackIntoAList)
{
    struct Case {
        const char *lista;
        QStringList items;
        const char *armada;
    };
    const Case cases[] = {
        {"", {}, ""},
        {"|", {}, ""},
        {"|L1ÿ|L2ÿS1|", {L("L1ÿ"), L("L2ÿS1")}, "|L1ÿ|L2ÿS1|"},
        {"| A |-|", {"A", "-"}, "|A|-|"},
        {"L7", {"L7"}, "|L7|"},
        {"||", {""}, "||"},
    };
    for (const Case &c : cases) {
        const QStringList items = listapipe::ItemsSerieLote(L(c.lista));
        EXPECT_EQ(items, c.items) << c.lista;
        EXPECT_EQ(listapipe::ArmarLista(items), L(c.armada)) << c.lista;
    }
}

TEST(ListaPipe, CountsAndSearches)
{
    struct Cantidad {
        const char *lista;
        long n;
    };
    for (const Cantidad &c : {Cantidad{"", 0}, Cantidad{"|", 0}, Cantidad{"||", 1}, Cantidad{"L1", 1},
                              Cantidad{"|A|B|", 2}, Cantidad{"|a|b", 2}})
        EXPECT_EQ(listapipe::Cantidad_Series_Lotes(QString::fromUtf8(c.lista)), c.n) << c.lista;

    struct Cuenta {
        const char *series, *lotes;
        bool sinConsolidar;
        long n;
    };
    for (const Cuenta &c : {Cuenta{"|5|5|", "|L1|L2|", false, 1}, Cuenta{"|5|5|", "|L1|L2|", true, 2},
                            Cuenta{"", "|L1|L1|l1|-|", false, 2}, Cuenta{"", "|L1|L1|l1|-|", true, 4},
                            Cuenta{"", "", false, 0}, Cuenta{"||", "", false, 0}, Cuenta{"", "L1", false, 1}})
        EXPECT_EQ(listapipe::Cuenta_Series_Lotes(QString::fromUtf8(c.series), QString::fromUtf8(c.lotes),
                                                 c.sinConsolidar),
                  c.n)
            << c.series << " / " << c.lotes;

    struct Busca {
        const char *lista, *buscado;
        long n;
    };
    for (const Busca &c : {Busca{"|A|B|", "b", 2}, Busca{"|A|B|", "X", 3}, Busca{"|A|B|", " a ", 1},
                           Busca{"L1", "L1", 0}, Busca{"", "x", 0}, Busca{"|", "x", 0},
                           Busca{"|A';--|B|", "a';--", 1}})
        EXPECT_EQ(listapipe::Busca_Lotes_Series(QString::fromUtf8(c.lista), QString::fromUtf8(c.buscado)), c.n)
            << c.lista << " / " << c.buscado;
}

TEST(ListaPipe, ItemsAndDistinctItems)
{
    struct Extrae {
        const char *lista;
        std::int16_t posicion;
        const char *item;
    };
    for (const Extrae &c : {Extrae{"L1", 1, "L1"}, Extrae{"|a|b", 2, "b"}, Extrae{"| a |b|", 1, " a "},
                            Extrae{"|A|B|", 0, ""}, Extrae{"|A|B|", -1, ""}, Extrae{"|A|B|", 3, ""},
                            Extrae{"A|B|", 2, "B"}})
        EXPECT_EQ(listapipe::ExtraeSerieLote(QString::fromUtf8(c.lista), c.posicion), QString::fromUtf8(c.item))
            << c.lista << " @" << c.posicion;

    struct Distintos {
        const char *lista, *texto;
    };
    for (const Distintos &c : {Distintos{"|A|B|A||", " A B"}, Distintos{"|a|A|b|", " a b"}, Distintos{"||", ""},
                               Distintos{"|a|b", " a b"}, Distintos{"", ""}, Distintos{"L1", ""}})
        EXPECT_EQ(listapipe::StrSerieLote(QString::fromUtf8(c.lista)), QString::fromUtf8(c.texto)) << c.lista;
}

// What a count counts, every reader reads, and at the same place: a list
// without its closing bar, a bare code, empty items, hostile text. The stock
// posting reads a line item by item up to its count, and the lot window finds
// an earlier choice by position in one list and reads it in the other.
TEST(ListaPipe, CountAndReadersAgreeOnEveryItem)
{
    ui::ScriptedUi scripted;   // a list refused would say so in a box
    const ui::ScopedServices guard(scripted);
    const QString largo(25, QLatin1Char('Z'));
    const QStringList listas = {QStringLiteral("|L1|L2"),       QStringLiteral("|L1|L2|"),
                                QStringLiteral("L1|L2"),        QStringLiteral("|S1|S2"),
                                QStringLiteral("|a||b"),        QStringLiteral("||"),
                                QStringLiteral("|x|  "),        L("|L1ÿS1|L2ÿ"),
                                QStringLiteral("|O'Brien--|") + largo, QStringLiteral("|1|2")};
    for (const QString &lista : listas) {
        SCOPED_TRACE(lista.toStdString());
        const QStringList items = listapipe::ItemsSerieLote(lista);
        const long n = listapipe::Cantidad_Series_Lotes(lista);
        ASSERT_EQ(n, items.size());
        EXPECT_EQ(listapipe::Cuenta_Series_Lotes(QString(), lista, true), n);
        for (long k = 1; k <= n; ++k) {
            EXPECT_EQ(listapipe::ExtraeSerieLote(lista, std::int16_t(k)).trimmed(), items[k - 1]) << k;
            if (!items[k - 1].isEmpty() && items.indexOf(items[k - 1]) == k - 1) {
                EXPECT_EQ(listapipe::Busca_Lotes_Series(lista, items[k - 1]), k) << k;
            }
        }
        EXPECT_EQ(listapipe::ExtraeSerieLote(lista, std::int16_t(n + 1)), QString());
    }
    // The last item of a list without its closing bar is read, not reported.
    EXPECT_EQ(listapipe::ItemsSerieLote(QStringLiteral("|L1|L2")), (QStringList{"L1", "L2"}));
    EXPECT_EQ(listapipe::Busca_Lotes_Series(QStringLiteral("|A|B"), QStringLiteral("b")), 2);
    EXPECT_EQ(listapipe::Busca_Lotes_Series(QStringLiteral("|A|B"), QStringLiteral("C")), 3);
    EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::MsgBox).isEmpty());
}

TEST(ListaPipe, LotOfTheFirstPositiveQuantity)
{
    QString serie = QStringLiteral("|0|2|"), lote = L("|L1ÿ|L2ÿ|");
    EXPECT_EQ(listapipe::ExtraeSerieLoteConValor(serie, lote), QStringLiteral("L2"));
    EXPECT_EQ(lote, QStringLiteral("|L1|L2|"));
    EXPECT_EQ(serie, QStringLiteral("|0|2|"));

    serie = QStringLiteral("|0|-1|");
    lote = QStringLiteral("|L1|L2|");
    EXPECT_EQ(listapipe::ExtraeSerieLoteConValor(serie, lote), QString());
    // A positive quantity where the lots list has no item fails into the caller.
    serie = QStringLiteral("|0|0|3|");
    lote = QStringLiteral("|L1|");
    EXPECT_EQ(testsupport::errorOf([&] { listapipe::ExtraeSerieLoteConValor(serie, lote); }), 9);
}

// A line's lists as the posting takes them: bars after the last item add
// nothing, a blank item before a written one stays; a quantity item is a
// number as the regional settings write it, none when blank or "-", and no
// quantity at all when it is no number; units compare to the last digit.
TEST(ListaPipe, ALinesListsAsThePostingTakesThem)
{
    const vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    struct Items {
        const char *lista;
        QStringList items;
        qsizetype enBlanco;
    };
    for (const Items &c : {Items{"|L1|L2|||", {"L1", "L2"}, 0}, Items{"|L1||L2|", {"L1", "", "L2"}, 2},
                           Items{"|||", {}, 0}, Items{"||L1|", {"", "L1"}, 1}, Items{"L1", {"L1"}, 0},
                           Items{"|L1|  |", {"L1"}, 0}}) {
        const QStringList items = listapipe::ItemsDeLinea(QString::fromUtf8(c.lista));
        EXPECT_EQ(items, c.items) << c.lista;
        EXPECT_EQ(listapipe::PrimerItemEnBlanco(items), c.enBlanco) << c.lista;
    }
    struct Cantidad {
        const char *item;
        std::optional<double> unidades;
    };
    for (const Cantidad &c : {Cantidad{"2", 2.0}, Cantidad{" 0,50004 ", 0.50004}, Cantidad{"-1", -1.0},
                              Cantidad{"", 0.0}, Cantidad{"-", 0.0}, Cantidad{"1x", std::nullopt},
                              Cantidad{"abc", std::nullopt}, Cantidad{"L1ÿ", std::nullopt}})
        EXPECT_EQ(listapipe::CantidadDeItem(L(c.item)), c.unidades) << c.item;
    EXPECT_TRUE(listapipe::MismasUnidades(0.1 + 0.2, 0.3));
    EXPECT_FALSE(listapipe::MismasUnidades(1.00004, 1));
    EXPECT_FALSE(listapipe::MismasUnidades(0.00004, 0));
    EXPECT_TRUE(listapipe::MismasUnidades(1e6 + 0.1 + 0.2, 1e6 + 0.3));
}

// The units a line's lists give each lot and serial: every item its own
// quantity, a lot named twice (in any of the forms the posting stores as one)
// both; a blank item names nothing; the first quantity that is no number is told.
TEST(ListaPipe, UnitsOfEachLotAsThePostingStoresThem)
{
    const vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    struct Caso {
        const char *lotes, *cantidades;
        QStringList esperado;   // item=units
        qsizetype fallida;
    };
    const Caso casos[] = {
        {"|L1ÿ|L1ÿ|", "|1|2|", {"L1ÿ=3"}, 0},
        {"|L1|l1ÿ|L2ÿS1|", "|1|2|4|", {"L1=3", "L2ÿS1=4"}, 0},
        {"|L1ÿ||L2ÿ|", "|1|5|1|", {"L1ÿ=1", "L2ÿ=1"}, 0},
        {"|L1ÿ|L2ÿ|", "|1x|2|", {"L1ÿ=0", "L2ÿ=2"}, 1},
        {"|L1ÿ|L2ÿ|L3ÿ|", "|1|-|", {"L1ÿ=1", "L2ÿ=0", "L3ÿ=0"}, 0},
        {"|-ÿ|ÿ|", "|1|2|", {"-ÿ=3"}, 0},
    };
    for (const Caso &c : casos) {
        qsizetype fallida = -1;
        QStringList obtenido;
        for (const listapipe::UnidadesDeItem &u :
             listapipe::UnidadesPorItem(L(c.lotes), QString::fromUtf8(c.cantidades), &fallida))
            obtenido << u.item + QLatin1Char('=') + QString::number(u.unidades);
        QStringList esperado;
        for (const QString &e : c.esperado)
            esperado << L(e.toUtf8().constData());
        EXPECT_EQ(obtenido, esperado) << c.lotes;
        EXPECT_EQ(fallida, c.fallida) << c.lotes;
    }
    // The lot of the first quantity above 0 reads it as the posting does.
    QString serie = QStringLiteral("|0|0,00004|"), lote = QStringLiteral("|L1|L2|");
    EXPECT_EQ(listapipe::ExtraeSerieLoteConValor(serie, lote), QStringLiteral("L2"));
}

// Two lists are the same items where the posting would store each item of one
// on the lot and serial of the other's item in its place.
TEST(ListaPipe, ListsOfTheSameItems)
{
    struct Caso {
        const char *a, *b;
        bool mismos;
    };
    const Caso casos[] = {
        {"|L1|L2|", "|L1|L2|", true},
        {"|L1|L2|", "|l1 | L2|||", true},          // the database's comparison; bars after the last add nothing
        {"L1", "|L1|", true},                       // a bare code is one item
        {"|L1ÿ|", "|L1|", true},                    // no serial either way
        {"|-|L1|", "||L1|", true},                  // the lot window's empty cell is none
        {"", "|||", true},
        {"|L1|L2|", "|L2|L1|", false},              // the same lots in another place
        {"|L1|L2|", "|L1|", false},
        {"|L1ÿS1|", "|L1ÿS2|", false},
        {"||L1|", "|L1|", false},                   // a blank item before a written one stays an item
        {"|Lote|", "|Löte|", false},                // accents are kept
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(listapipe::MismosItems(L(c.a), L(c.b)), c.mismos);
        EXPECT_EQ(listapipe::MismosItems(L(c.b), L(c.a)), c.mismos);
    }
}

TEST(ListaPipe, PositionsQuantitiesAndLots)
{
    QStringList posiciones, cantidades, lotes;
    listapipe::DescomponePosicionCantidadLote(QStringLiteral("|A1*3|*2|"), QStringLiteral("|L7||"), posiciones,
                                              cantidades, lotes);
    EXPECT_EQ(posiciones, (QStringList{"A1", "", ""}));
    EXPECT_EQ(cantidades, (QStringList{"3", "2", ""}));
    EXPECT_EQ(lotes, (QStringList{"L7", "", ""}));

    // Neither part is trimmed after the cut; a quantity may hold a further "*".
    listapipe::DescomponePosicionCantidadLote(QStringLiteral("|A1 * 3,5|B*2*x|"), QStringLiteral("L9"), posiciones,
                                              cantidades, lotes);
    EXPECT_EQ(posiciones, (QStringList{"A1 ", "B", ""}));
    EXPECT_EQ(cantidades, (QStringList{" 3,5", "2*x", ""}));
    EXPECT_EQ(lotes, (QStringList{"L9", ""}));

    // Without a bar there is no position; the lots are still split.
    listapipe::DescomponePosicionCantidadLote(QStringLiteral("A1*3"), QStringLiteral("|L1|L2|"), posiciones,
                                              cantidades, lotes);
    EXPECT_EQ(posiciones, QStringList{""});
    EXPECT_EQ(cantidades, QStringList{""});
    EXPECT_EQ(lotes, (QStringList{"L1", "L2", ""}));
}

// Every item becomes a lot without serial, read as the splitting readers read
// it: a bare code from the loader, or a list without its leading bar, keeps its
// first character.
TEST(ListaPipe, LotsAsLotAndSerialPairs)
{
    struct Case {
        const char *lista, *pares;
    };
    const Case cases[] = {
        {"|L1|L2|", "|L1ÿ|L2ÿ|"}, {"L1|", "|L1ÿ|"}, {"L1", "|L1ÿ|"},  {"L1|L2", "|L1ÿ|L2ÿ|"},
        {"", "|"},                {"|", "|"},       {"||", "|ÿ|"},     {"|-|", "|-ÿ|"},
        {"|O'Brien--|", "|O'Brien--ÿ|"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(listapipe::InsertaCHR255(QString::fromUtf8(c.lista)), L(c.pares)) << c.lista;
}

} // namespace
