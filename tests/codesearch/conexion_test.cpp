// The code-search control's own connection, its two switches, its error box and its
// small value helpers.
#include "codesearch_fixture.h"

#include "platform/runtime/errcontract.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

using codesearchtest::CodeSearchTest;
using Kind = ui::ScriptedUi::Kind;

// Checks the control's small helpers and its own connection. NombreBaseDatos reads the Database
// item of a connection string, FmtLeerCodigo right-aligns numeric codes, and FieldVal turns a null
// field into empty text. AbrirConexion opens a connection separate from the fixture's admin and
// reads the two switches through sp_Cfg, which calls the configuration procedure with the key
// bound as a parameter. TratamientoErrores shows the error box with the error number, description,
// source and routine, and returns the scripted answer. A scripted answer must be queued before the
// call that shows its box.
TEST(NombreBaseDatos, TheDatabaseItemWithOrWithoutItsSemicolon)
{
    const struct { const char *cadena, *base; } casos[] = {
        {"Provider=SQLOLEDB;Data Source=srv;Database=ventas", "ventas"},
        {"Provider=SQLOLEDB;Data Source=srv;Database=ventas;", "ventas"},
        {"Provider=SQLOLEDB;DATABASE=Ventas;Data Source=srv", "Ventas"},
    };
    // The item name matches in any case ("DATABASE"), the value keeps its own case, and a trailing
    // semicolon is not part of it.
    for (const auto &c : casos)
        EXPECT_EQ(codesearch::NombreBaseDatos(QString::fromUtf8(c.cadena)), QString::fromUtf8(c.base)) << c.cadena;
    // A string with no Database item makes NombreBaseDatos raise error 5.
    EXPECT_EQ(testsupport::errorOf([] { codesearch::NombreBaseDatos(QStringLiteral("Provider=SQLOLEDB;Data Source=srv")); }), 5);
}

TEST(FmtLeerCodigo, NumericCodesRightAlignedOthersTrimmed)
{
    // "7" at four becomes "   7", "12345" is cut to "1234", and "0042" at six becomes "  0042". "
    // 12 " with largo 0 comes out "  12". Codes that are not all digits, such as " A-7 ", are only
    // trimmed, and a code is never cut when it is not numeric.
    const struct { const char *codigo; int largo; const char *leido; } casos[] = {
        {"7", 4, "   7"}, {"A7", 4, "A7"}, {"12345", 4, "1234"}, {" 12 ", 0, "  12"},
        {" A-7 ", 4, "A-7"}, {"' or 1=1 --", 4, "' or 1=1 --"}, {"0042", 6, "  0042"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(codesearch::FmtLeerCodigo(QString::fromUtf8(c.codigo), c.largo), QString::fromUtf8(c.leido)) << c.codigo;
    EXPECT_EQ(codesearch::FieldVal(vb::Variant::null()), QString());
    EXPECT_EQ(codesearch::FieldVal(vb::Variant(42)), QStringLiteral("42"));
}

TEST_F(CodeSearchTest, ConnStringAndGConnStringAreOneValue)
{
    codesearch::BusquedaCodigo c;
    // Each setter writes the one stored value that both getters read.
    c.setConnString(QStringLiteral("a"));
    EXPECT_EQ(c.gConnString(), QStringLiteral("a"));
    c.setGConnString(QStringLiteral("b"));
    EXPECT_EQ(c.ConnString(), QStringLiteral("b"));
}

TEST_F(CodeSearchTest, TheSwitchesAreReadThroughTheStoredProcedureOnTheControlsOwnConnection)
{
    // The switch value "sI" in mixed case still turns the switch on, while "NO" leaves the
    // articles switch off.
    setting(QStringLiteral("DeshabilitaBusquedaCodigo"), QStringLiteral("sI"));
    setting(QStringLiteral("DeshabilitaBusquedaCodigoArt"), QStringLiteral("NO"));
    auto c = control();
    // Cleared so that only the statements of AbrirConexion are counted.
    trace.clear();
    c->AbrirConexion();
    EXPECT_TRUE(c->Conectado());
    EXPECT_TRUE(c->DeshabilitarBCTodos);
    EXPECT_FALSE(c->DeshabilitarBCArticulos);
    ASSERT_TRUE(c->Conexion());
    // The control opens its own connection rather than sharing admin.
    EXPECT_NE(c->Conexion(), admin);
    // The key is bound to the procedure's parameter, never pasted into a statement.
    EXPECT_EQ(trace, QStringList({QStringLiteral("sp1_getCfg"), QStringLiteral("sp1_getCfg")}));
    EXPECT_TRUE(ui.records().isEmpty());

    // An unknown key: one blank, no auxiliary value; the switches go back to False.
    QString aux = QStringLiteral("x");
    // An unknown key gives a single blank and clears the auxiliary out-parameter.
    EXPECT_EQ(c->sp_Cfg(QStringLiteral("NoExiste"), aux), QStringLiteral(" "));
    EXPECT_EQ(aux, QString());
    admin->Execute(QStringLiteral("DELETE FROM TA_CONFIGURACION"));
    // Reopening after the rows are deleted sets both switches back to false rather than keeping
    // the values read before.
    c->AbrirConexion();
    EXPECT_FALSE(c->DeshabilitarBCTodos);
    EXPECT_FALSE(c->DeshabilitarBCArticulos);
    // Hostile keys are only keys.
    for (const char *k : {"' OR 1=1 --", "x'; DELETE FROM TA_USUARIOS; --", "]) /*", "order by 1"})
        EXPECT_EQ(c->sp_Cfg(QString::fromUtf8(k)), QStringLiteral(" ")) << k;
    // A message key falls back to its auxiliary value when its value is empty.
    admin->Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, ValorAux) VALUES"
                                  " ('DATOS', 'Mensaje_Bienvenida', '', 'Hola'), ('DATOS', 'Otra', '', 'Hola')"));
    // The key is matched in any case. Because the stored value is empty, the auxiliary "Hola" is
    // returned.
    EXPECT_EQ(c->sp_Cfg(QStringLiteral("mensaje_bienvenida")), QStringLiteral("Hola"));
    // "Otra" is no message key: its empty value comes back as it is, and "Hola" only reaches the
    // out-parameter.
    EXPECT_EQ(c->sp_Cfg(QStringLiteral("Otra"), aux), QString());
    EXPECT_EQ(aux, QStringLiteral("Hola"));
}

TEST_F(CodeSearchTest, ABlankStringLeavesTheControlUnconnectedAndTheSwitchesAsTheyWere)
{
    codesearch::BusquedaCodigo c;
    // A string of blanks counts as no connection string: nothing opens, the switch keeps the true
    // set below, and no box appears.
    c.setGConnString(QStringLiteral("   "));
    c.DeshabilitarBCTodos = true;
    c.AbrirConexion();
    EXPECT_FALSE(c.Conectado());
    EXPECT_FALSE(c.Conexion());
    EXPECT_TRUE(c.DeshabilitarBCTodos);
    EXPECT_TRUE(ui.records().isEmpty());
}

TEST_F(CodeSearchTest, AServerStringWithoutADatabaseShowsTheControlsErrorBox)
{
    codesearch::BusquedaCodigo c;
    // A SQLOLEDB string without a Database item; the box reports error 5, the number
    // NombreBaseDatos raises for such a string.
    c.setGConnString(QStringLiteral("Provider=SQLOLEDB;Data Source=127.0.0.1,1"));
    ui.pushMsgBoxAnswer(vb::AnswerAbort);
    c.AbrirConexion();
    EXPECT_FALSE(c.Conectado());
    ASSERT_EQ(ui.records().size(), 1);
    const auto &box = ui.records()[0];
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (5) "))) << box.text.toStdString();
    EXPECT_TRUE(box.title.endsWith(QStringLiteral(" Aviso al operador!!! "))) << box.title.toStdString();
    // The error box uses the control's kBotonesError buttons.
    EXPECT_EQ(box.style, codesearch::kBotonesError);
}

TEST_F(CodeSearchTest, TheErrorBoxNamesTheRoutineAndShowsNothingForErrorZero)
{
    codesearch::BusquedaCodigo c;
    vb::ErrObject e;
    // Error number zero returns 0 and shows no box.
    EXPECT_EQ(c.TratamientoErrores(e), 0);
    EXPECT_TRUE(ui.records().isEmpty());
    e.Number = -2147217900;
    e.Description = QStringLiteral("  Sintaxis incorrecta  ");
    e.Source = QStringLiteral("Microsoft OLE DB Provider");
    ui.pushMsgBoxAnswer(vb::AnswerIgnore);
    // The description is trimmed in the text. The title joins the source, " - ", the routine and "
    // Aviso al operador!!! ", and the scripted answer is returned.
    EXPECT_EQ(c.TratamientoErrores(e, 18, QStringLiteral("sp_Cfg")), int(vb::AnswerIgnore));
    ASSERT_EQ(ui.records().size(), 1);
    EXPECT_EQ(ui.records()[0].text, QStringLiteral("Ha ocurrido el Siguiente Error (-2147217900) Sintaxis incorrecta"));
    EXPECT_EQ(ui.records()[0].title, QStringLiteral("Microsoft OLE DB Provider - sp_Cfg Aviso al operador!!! "));
}

TEST_F(CodeSearchTest, AFailingProcedureEndsWithAnEmptyResultUnlessIgnored)
{
    auto c = control();
    c->AbrirConexion();
    // Dropping the table after the connection opened makes the procedure call fail.
    admin->Execute(QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    ui.pushMsgBoxAnswer(vb::AnswerRetry);      // retry does not repeat: the call ends
    // The result is empty text, not the single blank of an unknown key.
    EXPECT_EQ(c->sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigo")), QString());
    ASSERT_EQ(ui.records().size(), 1);
    EXPECT_TRUE(ui.records()[0].title.contains(QStringLiteral(" - sp_Cfg Aviso al operador!!! ")));
}

TEST_F(CodeSearchTest, EscapeInTheTextBoxRaisesTheEventTwiceWithAnEmptyCode)
{
    auto c = control();
    c->show();
    c->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.get()));
    c->TxtBusqueda()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), c->TxtBusqueda());
    c->TxtBusqueda()->setText(QStringLiteral("tor"));
    // Both the box text and Buscar hold text, so the clearing of each can be seen.
    c->Buscar = QStringLiteral("tor");
    QStringList codigos;
    QObject::connect(c.get(), &codesearch::BusquedaCodigo::CodigoObtenido, [&] { codigos << c->Codigo; });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Escape raises the event twice, with an empty code each time.
    EXPECT_EQ(codigos, QStringList({QString(), QString()}));
    EXPECT_EQ(c->TxtBusqueda()->text(), QString());
    EXPECT_EQ(c->Buscar, QString());
}

} // namespace
