/*
 * Tests the dorvzel2 helper services: ClsTeclado's field lookup, key filtering and focus moves on
 * real line edits, then ClsDialogoArchivo, ClsSistema and the global objects. The UI tests install
 * a ScriptedUi through ScopedServices for their scope, so file dialogs and shell opens are
 * recorded and answered from a queue instead of shown. The splash window and the report object
 * come from process-wide accessors, and releaseGlobals replaces them with fresh ones.
 */
#include "dorvzel2/dorvzel2.h"
#include "platform/ui/scripted_ui.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using ui::ScriptedUi;

TEST(ClsTeclado, IndiceCampoFindsTheDataFieldIgnoringCase)
{
    QWidget form;
    std::vector<QLineEdit *> fields;
    for (const char *name : {"SUCURSAL", "Numero", "LETRA"}) {
        auto *edit = new QLineEdit(&form);
        edit->setProperty("DataField", QString::fromLatin1(name));
        fields.push_back(edit);
    }
    fields.insert(fields.begin() + 1, new QLineEdit(&form)); // a box without a data field
    struct Case { QString name; int expected; };
    // The unnamed box at position 1 shifts the others, so NUMERO is found at 2 and Letra at 3;
    // names match whatever their case, and an unknown or empty name gives -1.
    const Case cases[] = {
        {QStringLiteral("sucursal"), 0}, {QStringLiteral("NUMERO"), 2}, {QStringLiteral("Letra"), 3},
        {QStringLiteral("CUENTA"), -1}, {QString(), -1},
    };
    dorvzel2::ClsTeclado keys;
    for (const Case &c : cases)
        EXPECT_EQ(keys.IndiceCampo(c.name, fields), c.expected) << c.name.toStdString();
}

TEST(ClsTeclado, AcceptKeysFilterAndFocus)
{
    dorvzel2::ClsTeclado keys;
    // 13 and 9 are the carriage-return and tab character codes; Escape (27), letters, space and
    // 38/40 are not accept keys.
    EXPECT_TRUE(keys.EsTeclaAceptar(13));
    EXPECT_TRUE(keys.EsTeclaAceptar(9));
    for (int k : {27, 38, 40, 65, 32})
        EXPECT_FALSE(keys.EsTeclaAceptar(k)) << k;

    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    QLineEdit first, second, third;
    second.setEnabled(true);
    // The characters in "Prohibidos" are swallowed in this box only; the same '|' typed in the
    // first box passes.
    second.setProperty("Prohibidos", QStringLiteral("|") + QChar(0xFF));
    // With "Numerico", letters are swallowed while digits, comma and backspace (8) pass.
    third.setProperty("Numerico", true);
    for (QLineEdit *e : {&first, &second, &third})
        layout->addWidget(e);
    // The form is shown so that setFocus and the focus moves change form.focusWidget().
    form.show();

    struct Case { QWidget *control; int in; int out; };
    // FiltrarTecla swallows a key by setting it to 0 in place; Enter (13) is swallowed even in a
    // plain box.
    const Case cases[] = {
        {&first, 13, 0}, {&first, 'a', 'a'}, {&first, 8, 8}, {&third, 'a', 0},
        {&third, '5', '5'}, {&third, ',', ','}, {&third, 8, 8},
        // A box's refused characters: the separators of a packed list.
        {&second, '|', 0}, {&second, 0xFF, 0}, {&second, 'a', 'a'}, {&second, '*', '*'}, {&first, '|', '|'},
    };
    for (const Case &c : cases) {
        int k = c.in;
        keys.FiltrarTecla(c.control, k);
        EXPECT_EQ(k, c.out) << c.in;
    }

    first.setFocus();
    // PasarFoco returns true when it moves focus: Enter moves forward, and 38 from the third box
    // moves back past the disabled second one to the first; a letter (65) moves nothing and
    // returns false.
    EXPECT_TRUE(keys.PasarFoco(13, 0, &first));
    EXPECT_EQ(form.focusWidget(), &second);
    second.setEnabled(false);
    EXPECT_TRUE(keys.PasarFoco(38, 0, &third)); // skips the disabled box
    EXPECT_EQ(form.focusWidget(), &first);
    EXPECT_FALSE(keys.PasarFoco(65, 0, &first));
}

TEST(ClsDialogoArchivo, ThroughTheUiServices)
{
    ScriptedUi script;
    ui::ScopedServices guard(script);
    dorvzel2::ClsDialogoArchivo dlg;
    dlg.Titulo = QStringLiteral("Abrir base local");
    dlg.FiltroArchivos = QStringLiteral("Access|*.mdb|Todos|*.*");
    // One queued file answers one MostrarAbrir; the dialog's title and filter are recorded as the
    // record's title and text.
    script.pushFile(QStringLiteral("/datos/gestion.mdb"));
    dlg.MostrarAbrir();
    EXPECT_FALSE(dlg.Cancelado);
    EXPECT_EQ(dlg.NombreArchivo, QStringLiteral("/datos/gestion.mdb"));
    EXPECT_EQ(script.records().last().title, QStringLiteral("Abrir base local"));
    EXPECT_EQ(script.records().last().text, QStringLiteral("Access|*.mdb|Todos|*.*"));
    dlg.MostrarAbrir(); // nothing queued: cancelled
    EXPECT_TRUE(dlg.Cancelado);
    EXPECT_TRUE(dlg.NombreArchivo.isEmpty());
}

TEST(ClsSistema, WorkstationAndOpeningFiles)
{
    ScriptedUi script;
    ui::ScopedServices guard(script);
    dorvzel2::ClsSistema sys;
    EXPECT_FALSE(sys.NombrePC().isEmpty());
    EXPECT_FALSE(sys.NombreUsuario().isEmpty());
    EXPECT_FALSE(sys.CarpetaSistema().isEmpty());
    // By default only a base name comes back, with no folder part.
    EXPECT_FALSE(sys.NombreArchivoPrograma().contains(QLatin1Char('/')));
    dorvzel2::setProgramFileName(QStringLiteral("Orbeliaoc"));
    EXPECT_EQ(sys.NombreArchivoPrograma(), QStringLiteral("Orbeliaoc"));
    // The empty name restores the default, since the override is process-wide and would reach
    // later tests.
    dorvzel2::setProgramFileName({});

    // In a local path each backslash becomes '/', while a URL keeps its backslash unchanged.
    EXPECT_TRUE(sys.EjecutarArchivo(0, {}, QStringLiteral("/opt/prog\\pcc.xls"), {}, {}, 6));
    EXPECT_EQ(script.records().last().kind, ScriptedUi::Kind::ShellOpen);
    EXPECT_EQ(script.records().last().text, QStringLiteral("/opt/prog/pcc.xls"));
    EXPECT_TRUE(sys.EjecutarArchivo(0, {}, QStringLiteral("http://intranet/a\\b"), {}, {}, 1));
    EXPECT_EQ(script.records().last().text, QStringLiteral("http://intranet/a\\b"));
}

TEST(Globals, ProgressWindowLifetime)
{
    dorvzel2::ClsEspera &splash = dorvzel2::gSplash();
    splash.Cerrar(); // harmless when closed
    splash.Mostrar(QStringLiteral("Conectando Base de Datos"), 0);
    splash.Actualizar(0, QStringLiteral("Iniciando Aplicacion"), QStringLiteral("Orbeliaoc"), QStringLiteral("Espere por favor"));
    EXPECT_TRUE(splash.Visible());
    EXPECT_EQ(splash.window()->windowTitle(), QStringLiteral("Conectando Base de Datos"));
    EXPECT_EQ(splash.Detalle(), QStringLiteral("Orbeliaoc"));
    // No window of the program is shown yet: the middle of the screen.
    const QPoint medio = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The frame's centre is allowed 40 pixels of Manhattan distance from the screen's centre.
    EXPECT_LE((splash.window()->frameGeometry().center() - medio).manhattanLength(), 40);
    splash.Cerrar();
    // Closing twice in a row is allowed as well.
    splash.Cerrar();
    EXPECT_FALSE(splash.Visible());

    dorvzel2::gReporte().Carpeta(QStringLiteral("/tmp/informes"));
    EXPECT_EQ(&dorvzel2::gUtil(), &dorvzel2::gUtil());
    // After release, each accessor builds a new object, so the folder set just before is gone;
    // until then gUtil returns the same object on every call.
    dorvzel2::releaseGlobals();
    EXPECT_TRUE(dorvzel2::gReporte().Carpeta().isEmpty()); // a fresh object after release
}
