// The date picker as a clerk meets it: digits typed at a person's pace, in the
// regions the program is run in, taken whole or refused by name, never read with
// a key lost or a century changed; arrows among the days and Enter hand over the
// day moved to.
#include "platform/runtime/regional.h"
#include "platform/ui/selector_fecha.h"
#include "platform/ui/ui_services.h"
#include "support/como_persona.h"
#include "support/test_support.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Keys typed to whichever control of the picker has the focus, then the key that
// ends the step (Enter, Esc, an arrow...).
struct Paso {
    const char *teclas;
    Qt::Key fin;
};

struct Resultado {
    bool aceptada = false;
    QDate fecha;
    QStringList cajas;        // the boxes shown, in order
    QStringList antesDelFin;  // the picker's box before each step's last key
    QStringList seleccion;    // its selected text after each step (the clerk's place)
    QString titulo;
};

// Opens the real picker on `inicial` for the field "Fecha desde" and runs the steps
// once it is up; the program's boxes are real ones, each answered by an Enter.
Resultado elegir(const QDate &inicial, const std::vector<Paso> &pasos)
{
    Resultado r;
    testsupport::CajasConTeclas servicios;
    const ui::ScopedServices reales{servicios};
    bool visto = false;
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        // As a person waits for the picker to be up and hold the focus.
        auto *selector = qobject_cast<ui::SelectorFecha *>(QApplication::activeModalWidget());
        if (!selector || !selector->isVisible() || visto || !selector->isAncestorOf(QApplication::focusWidget()))
            return;
        visto = true;
        vigia.stop();
        r.titulo = selector->windowTitle();
        for (const Paso &p : pasos) {
            testsupport::teclearPausado(QString::fromLatin1(p.teclas), 5);
            r.antesDelFin << selector->caja()->text();
            testsupport::teclaPausada(p.fin, 20);
            if (selector->isVisible())
                r.seleccion << selector->caja()->selectedText();
        }
        if (selector->isVisible())
            selector->reject();
    });
    vigia.start();
    QDate d = inicial;
    r.aceptada = servicios.PickDate(d, QStringLiteral("Fecha desde"));
    EXPECT_TRUE(visto);
    if (r.aceptada)
        r.fecha = d;
    r.cajas = servicios.textos;
    return r;
}

QString noValida(const char *texto)
{
    return QStringLiteral("La fecha ingresada en \"Fecha desde\" no es v\u00E1lida: ") + QString::fromLatin1(texto);
}

} // namespace

TEST(SelectorFecha, TypedDigitsAreTakenWholeOrRefusedByName)
{
    const QDate inicio(2024, 1, 1);
    struct Caso {
        const char *nombre, *region;
        std::vector<Paso> pasos;
        std::optional<QDate> elegida;
        QStringList cajas, antesDelFin;
    };
    const std::vector<Caso> casos = {
        {"day first, a year past 2029", "es_AR", {{"15032030", Qt::Key_Return}}, QDate(2030, 3, 15), {}, {"15/03/2030"}},
        {"the last day of 2029", "es_ES", {{"31122029", Qt::Key_Return}}, QDate(2029, 12, 31), {}, {"31/12/2029"}},
        {"a month typed with one digit is refused, then the date typed again is taken",
         "es_AR",
         {{"1532030", Qt::Key_Return}, {"15032030", Qt::Key_Return}},
         QDate(2030, 3, 15),
         {noValida("15/32/030")},
         {"15/32/030", "15/03/2030"}},
        {"a day that does not exist", "es_AR", {{"31022030", Qt::Key_Return}, {"", Qt::Key_Escape}}, std::nullopt,
         {noValida("31/02/2030")}, {"31/02/2030", "31/02/2030"}},
        {"a day no statement may name", "es_AR", {{"01011752", Qt::Key_Return}, {"", Qt::Key_Escape}}, std::nullopt,
         {noValida("01/01/1752")}, {"01/01/1752", "01/01/1752"}},
        {"month first", "en_US", {{"03152030", Qt::Key_Return}}, QDate(2030, 3, 15), {}, {"03/15/2030"}},
        {"dashes", "es_CL", {{"15032030", Qt::Key_Return}}, QDate(2030, 3, 15), {}, {"15-03-2030"}},
        {"year first", "sv_SE", {{"20450315", Qt::Key_Return}}, QDate(2045, 3, 15), {}, {"2045-03-15"}},
        {"a workstation without a locale", "C", {{"04071999", Qt::Key_Return}}, QDate(1999, 7, 4), {}, {"04/07/1999"}},
        {"an arrow moves to the next day, Enter hands it over", "es_AR", {{"", Qt::Key_Right}, {"", Qt::Key_Return}},
         QDate(2024, 1, 2), {}, {"01/01/2024", "02/01/2024"}},
        {"digits after an arrow replace the day moved to", "es_AR",
         {{"", Qt::Key_Down}, {"29122031", Qt::Key_Return}}, QDate(2031, 12, 29), {}, {"01/01/2024", "29/12/2031"}},
        {"Esc chooses nothing", "es_AR", {{"1503", Qt::Key_Escape}}, std::nullopt, {}, {"15/03/"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const vb::RegionalGuard region(vb::RegionalSettings::ofWorkstation(QLocale(QString::fromLatin1(c.region))));
        const Resultado r = elegir(inicio, c.pasos);
        EXPECT_EQ(r.titulo, QStringLiteral("Fecha desde"));
        EXPECT_EQ(r.aceptada, c.elegida.has_value());
        if (c.elegida)
            EXPECT_EQ(r.fecha, *c.elegida);
        EXPECT_EQ(r.cajas, c.cajas);
        EXPECT_EQ(r.antesDelFin, c.antesDelFin);
    }
}

// After a refused date the clerk is on the picker's box with the whole date
// selected: the next digit starts the date again instead of being added to it.
TEST(SelectorFecha, ARefusedDateLeavesTheClerkOnTheBoxWithItSelected)
{
    const vb::RegionalGuard region(vb::RegionalSettings::spanishArgentina());
    const Resultado r = elegir(QDate(2024, 1, 1), {{"31022030", Qt::Key_Return}, {"1", Qt::Key_Escape}});
    ASSERT_EQ(r.cajas.size(), 1);
    ASSERT_FALSE(r.seleccion.isEmpty());
    EXPECT_EQ(r.seleccion.first(), QStringLiteral("31/02/2030"));
    EXPECT_EQ(r.antesDelFin.value(1), QStringLiteral("1//"));
    EXPECT_FALSE(r.aceptada);
}
