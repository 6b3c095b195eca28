// Quick add of a code record from the typed text.
#include "codesearch/alta.h"
#include "codesearch_fixture.h"
#include "support/bloqueo.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/regional.h"
#include "support/side_connection.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using codesearchtest::CodeSearchTest;

// Each test gets a database holding the tables the quick add writes to, a control connected to it,
// and a list of every code the control hands back.
class AltaTest : public CodeSearchTest {
protected:
    void SetUp() override
    {
        CodeSearchTest::SetUp();
        // V_TA_Input_Compras is keyed on motive and IVA condition, so copying rows for a new
        // motive can collide with rows that are already there.
        admin->Execute(QStringLiteral(
            "CREATE TABLE V_TA_Rubros (IdRubro varchar(4) NOT NULL PRIMARY KEY, Descripcion varchar(50))\n"
            "CREATE TABLE V_MA_MANTENIMIENTOS (CODIGO varchar(25) NOT NULL PRIMARY KEY, DESCRIPCION varchar(50), CUENTA varchar(15))\n"
            "CREATE TABLE V_TA_MotivoVta (IdMotivoVta varchar(4) NOT NULL PRIMARY KEY, DESCRIPCION varchar(50))\n"
            "CREATE TABLE V_TA_MotivoCpra (IdMotivoCpra varchar(4) NOT NULL PRIMARY KEY, DESCRIPCION varchar(50))\n"
            "CREATE TABLE V_TA_Cpra_Vta (IDCOND_CPRA_VTA varchar(4) NOT NULL PRIMARY KEY, DESCRIPCION varchar(50),"
            " CantidadDias int, HabilitadoPara varchar(2), DtoMaximo money, FechaHora_Grabacion datetime)\n"
            "CREATE TABLE V_TA_Input_Ventas (IdMotivoVta varchar(4), CondIva varchar(4))\n"
            "CREATE TABLE V_TA_Input_Compras (IdMotivoCpra varchar(4) NOT NULL, CondIva varchar(4) NOT NULL,"
            " Repuestos varchar(15), Servicios varchar(15), Otros varchar(15), V_DFI_CTAVTA varchar(15), V_DFI_IMPINT varchar(15),"
            " V_DFI_PERCIB varchar(15), V_DFI_PERCIVA varchar(15), V_DFI_PERCGAN varchar(15), V_DFI_DESCUENTO varchar(15),"
            " C_CFI_CTACPRA varchar(15), C_CFI_IMPINT varchar(15), C_CFI_PERCIB varchar(15), C_CFI_PERCIVA varchar(15),"
            " C_CFI_PERCGAN varchar(15), C_CFI_DESCUENTO varchar(15), PG_DESCUENTO varchar(15), PG_RETGAN varchar(15),"
            " PG_RETIB varchar(15), PG_RETIVA varchar(15), PG_ANTICIPOS varchar(15), CB_DESCUENTO varchar(15),"
            " CB_RETGAN varchar(15), CB_RETIB varchar(15), CB_RETIVA varchar(15), CB_ANTICIPOS varchar(15),"
            " CFI_IVARI varchar(15), CFI_IVARNI varchar(15), C_CFI_IMPITC varchar(15), CFI_IVARI1 varchar(15),"
            " CFI_IVARI2 varchar(15), PRIMARY KEY (IdMotivoCpra, CondIva))"));
        // CodigoObtenido is how the add reports success, so obtenidos stays empty when an add
        // fails.
        QObject::connect(&c, &codesearch::BusquedaCodigo::CodigoObtenido, [this] { obtenidos << c.Codigo; });
        c.setGConnString(connString);
    }
    void TearDown() override
    {
        // Clears any busy-wait hook a test installed, so it does not answer waits in later tests.
        ado::setBusyWaitHook({});
        CodeSearchTest::TearDown();
    }

    // Configures the control for the table and adds the text as its quick add does.
    void agregar(const QString &tabla, const QString &texto)
    {
        // BusquedaDisponible binds the control to the table; without it there is nothing to add
        // to.
        ASSERT_TRUE(c.BusquedaDisponible(tabla)) << tabla.toStdString();
        c.TxtBusqueda()->setText(texto);
        // Lets the control handle the typed text before the quick-add click.
        QCoreApplication::processEvents();
        QTest::mouseClick(c.imgMas(), Qt::LeftButton);
    }

    // Runs the query and joins the first column of every row with '|', so a result compares as one
    // string. No rows give an empty string.
    QString columna(const QString &sql)
    {
        QStringList out;
        for (auto rs = admin->Execute(sql); !rs->EOF(); rs->MoveNext())
            out << codesearch::FieldVal(rs->fields().Item(0).Value());
        return out.join(QLatin1Char('|'));
    }

    codesearch::BusquedaCodigo c;
    QStringList obtenidos;
};

// CodigoNuevo right-justifies the number to the width without cutting it, so 10000 at width 4
// keeps five characters, and width 0 adds no padding. DescripcionNueva drops commas and
// apostrophes, trims, pads with blanks and cuts 60 characters down to 50.
TEST(AltaTextos, NewCodesAndDescriptions)
{
    EXPECT_EQ(codesearch::CodigoNuevo(7, 4), QStringLiteral("   7"));
    EXPECT_EQ(codesearch::CodigoNuevo(10000, 4), QStringLiteral("10000"));
    EXPECT_EQ(codesearch::CodigoNuevo(3, 0), QStringLiteral("3"));
    EXPECT_EQ(codesearch::DescripcionNueva(QStringLiteral("  A,B'C  ")), QStringLiteral("ABC").leftJustified(48, QLatin1Char(' ')));
    EXPECT_EQ(codesearch::DescripcionNueva(QString(60, QLatin1Char('x'))).size(), 50);
}

// The next code is one above the highest code that starts with a blank or a 9. Of "   5" and
// "1200" only "   5" counts, so the add takes 6, while "9999" gives 10000.
TEST_F(AltaTest, TheNextCodeCountsOnlyCodesStartingWithABlankOrANine)
{
    const struct { const char *tabla, *codigos, *nuevo, *codigo; } casos[] = {
        {"V_TA_Rubros", "1-41", "  42", "42"},
        {"V_TA_Rubros", "5,1200", "   6", "6"},
        {"V_TA_Rubros", "9999", "10000", "10000"},
        {"V_TA_Rubros", "", "   1", "1"},
        {"V_MA_MANTENIMIENTOS", "", "                        1", "1"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(std::string(k.tabla) + " " + k.codigos);
        const QString tabla = QString::fromLatin1(k.tabla);
        const QString columnaCodigo = tabla == QLatin1String("V_TA_Rubros") ? QStringLiteral("IdRubro") : QStringLiteral("CODIGO");
        admin->Execute(QStringLiteral("DELETE FROM ") + tabla);
        QStringList codigos;
        const QString lista = QString::fromLatin1(k.codigos);
        if (lista == QLatin1String("1-41"))
            for (int i = 1; i <= 41; ++i)
                codigos << QString::number(i);
        else if (!lista.isEmpty())
            codigos = lista.split(QLatin1Char(','));
        // Codes are stored right-justified to four characters, as the add itself writes them.
        for (const QString &n : codigos)
            admin->Execute(QStringLiteral("INSERT INTO %1 (%2, DESCRIPCION) VALUES ('%3', 'r%4')")
                               .arg(tabla, columnaCodigo, n.rightJustified(4, QLatin1Char(' ')), n));
        obtenidos.clear();
        agregar(tabla, QStringLiteral("Nuevo registro"));
        // The text box shows the padded code (25 characters wide for V_MA_MANTENIMIENTOS), while
        // the signal hands back the code without blanks.
        EXPECT_EQ(c.TxtBusqueda()->text(), QString::fromLatin1(k.nuevo));
        EXPECT_EQ(obtenidos, QStringList{QString::fromLatin1(k.codigo)});
        EXPECT_EQ(columna(QStringLiteral("SELECT %1 FROM %2 WHERE DESCRIPCION = 'Nuevo registro'").arg(columnaCodigo, tabla)),
                  QString::fromLatin1(k.nuevo));
        // A successful add shows no message box.
        EXPECT_TRUE(ui.records().isEmpty());
    }
}

// "  A,B  " is stored as "AB", and "A,B" cleans to the same text. The second add is therefore
// refused as a duplicate with one message, and the row count stays 1.
TEST_F(AltaTest, TheDuplicateTestComparesTheDescriptionThatWouldBeStored)
{
    agregar(QStringLiteral("V_TA_Rubros"), QStringLiteral("  A,B  "));
    EXPECT_EQ(columna(QStringLiteral("SELECT RTRIM(Descripcion) FROM V_TA_Rubros")), QStringLiteral("AB"));
    agregar(QStringLiteral("V_TA_Rubros"), QStringLiteral("A,B"));
    ASSERT_EQ(ui.records().size(), 1);
    EXPECT_EQ(ui.records()[0].text, QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"));
    EXPECT_EQ(columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_Rubros")), QStringLiteral("1"));
    // An apostrophe is stored without it, and hostile text stays a value.
    agregar(QStringLiteral("V_TA_Rubros"), QStringLiteral("x'); DROP TABLE V_TA_Rubros; --"));
    EXPECT_EQ(columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_Rubros")), QStringLiteral("2"));
}

// The new purchase motive takes code 3 and gets eight input rows for IVA conditions 1 to 8. Each
// row copies the fields of motive "   1", the lowest motive, even though motive "   2"'s row was
// inserted first. Servicios, which is not set in the source row, comes out empty.
TEST_F(AltaTest, APurchaseMotiveGetsEightInputRowsCopiedFromTheLowestMotive)
{
    admin->Execute(QStringLiteral("INSERT INTO V_TA_MotivoCpra VALUES ('   1', 'Uno'), ('   2', 'Dos')\n"
                                  "INSERT INTO V_TA_Input_Compras (IdMotivoCpra, CondIva, Repuestos, CFI_IVARI2) VALUES"
                                  " ('   2', '   1', '2.1.1', 'z'), ('   1', '   4', '1.1.1', 'IVA2')"));
    // Clears the statement trace so the checks below see only this add's statements.
    trace.clear();
    agregar(QStringLiteral("V_TA_MotivoCpra"), QStringLiteral("Importaciones"));
    EXPECT_TRUE(ui.records().isEmpty());
    EXPECT_EQ(obtenidos, QStringList{QStringLiteral("3")});
    EXPECT_EQ(columna(QStringLiteral("SELECT CondIva || '=' || Repuestos || '/' || CFI_IVARI2 || '/' || Servicios FROM V_TA_Input_Compras"
                                     " WHERE IdMotivoCpra = '   3' ORDER BY CondIva")),
              QStringLiteral("   1=1.1.1/IVA2/|   2=1.1.1/IVA2/|   3=1.1.1/IVA2/|   4=1.1.1/IVA2/|"
                             "   5=1.1.1/IVA2/|   6=1.1.1/IVA2/|   7=1.1.1/IVA2/|   8=1.1.1/IVA2/"));
    // The motive row is written with its description padded to 50 characters.
    EXPECT_TRUE(trace.contains(QStringLiteral("INSERT INTO V_TA_MotivoCpra (IDMotivoCpra, DESCRIPCION) VALUES ('   3', '")
                               + QStringLiteral("Importaciones").leftJustified(50, QLatin1Char(' ')) + QStringLiteral("')")));
    EXPECT_TRUE(trace.contains(QStringLiteral("SELECT top 1 * FROM V_TA_Input_compras order by idMotivoCpra asc")));
}

// With no V_TA_Input_Ventas rows to copy, a sale motive is added on its own and no message is
// shown.
TEST_F(AltaTest, ASaleMotiveWithoutInputRowsWritesNoneAndSaysNothing)
{
    agregar(QStringLiteral("V_TA_MotivoVta"), QStringLiteral("Mayorista"));
    EXPECT_TRUE(ui.records().isEmpty());
    EXPECT_EQ(columna(QStringLiteral("SELECT IdMotivoVta FROM V_TA_MotivoVta")), QStringLiteral("   1"));
    EXPECT_EQ(columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_Input_Ventas")), QStringLiteral("0"));
}

TEST_F(AltaTest, AFailingInputRowBatchLeavesNothingWritten)
{
    // The motive table is empty, so the new motive takes "   1". Rows are copied from motive "
    // 0", and the existing ("   1", "   5") row collides with the fifth copied row.
    admin->Execute(QStringLiteral("INSERT INTO V_TA_Input_Compras (IdMotivoCpra, CondIva) VALUES ('   0', '   1'),"
                                  " ('   1', '   5')"));   // the new motive's fifth row is there already
    agregar(QStringLiteral("V_TA_MotivoCpra"), QStringLiteral("Servicios varios"));
    ASSERT_EQ(ui.records().size(), 1);
    // The message is the fixed error text, followed by the table name and the failing statement.
    // The motive row is rolled back along with the input rows, leaving only the two original rows.
    EXPECT_TRUE(ui.records()[0].text.startsWith(
        QStringLiteral("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MEN\u00DA CORRESPONDIENTE.\r\nV_TA_MotivoCpraINSERT INTO")));
    EXPECT_EQ(columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_MotivoCpra")), QStringLiteral("0"));
    EXPECT_EQ(columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_Input_Compras")), QStringLiteral("2"));
    EXPECT_TRUE(obtenidos.isEmpty());
}

TEST_F(AltaTest, AnAddWhileAnotherConnectionWritesReportsTheBusyDatabaseOnceAndWritesNothing)
{
    ASSERT_TRUE(c.BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    // The hook refuses every wait, so the add fails at once while the other connection's write
    // transaction is open.
    ado::setBusyWaitHook([](qint64) { return false; });   // the user gives the wait up
    admin->Execute(QStringLiteral("BEGIN TRANSACTION"));
    admin->Execute(QStringLiteral("INSERT INTO V_TA_Rubros VALUES ('  50', 'Ajeno')"));
    agregar(QStringLiteral("V_TA_Rubros"), QStringLiteral("Propio"));
    admin->Execute(QStringLiteral("COMMIT TRANSACTION"));
    // The add shows one message naming the locked database. After the other transaction commits,
    // only its row "Ajeno" is in the table.
    ASSERT_EQ(ui.records().size(), 1);
    EXPECT_TRUE(ui.records()[0].text.contains(QStringLiteral("bloqueada"))) << ui.records()[0].text.toStdString();
    EXPECT_EQ(columna(QStringLiteral("SELECT RTRIM(Descripcion) FROM V_TA_Rubros")), QStringLiteral("Ajeno"));
    EXPECT_TRUE(obtenidos.isEmpty());
}

// Another workstation writes while each of the add's boxes shows: no box holds the
// write lock of the add's transaction.
TEST_F(AltaTest, AnotherWorkstationWritesWhileEachBoxShows)
{
    // Runs alMostrar each time a message box is about to show, then answers as the scripted UI
    // does.
    struct UiQueEscribe : ui::ScriptedUi {
        std::function<void()> alMostrar;
        int MsgBox(const QString &prompt, int buttons, const QString &title) override
        {
            if (alMostrar)
                alMostrar();
            return ScriptedUi::MsgBox(prompt, buttons, title);
        }
    } cajas;
    const ui::ScopedServices conCajas{cajas};
    ado::setBusyWaitHook([](qint64) { return false; });   // the other workstation does not wait
    int n = 0;
    QStringList escrituras;
    // Each box triggers an insert of a fresh X<n> code from a separate connection. A failed insert
    // is recorded by its error description instead of its code.
    cajas.alMostrar = [&] {
        const QString codigo = QStringLiteral("X%1").arg(++n);
        try {
            testsupport::execOn(file, QStringLiteral("INSERT INTO V_TA_Rubros VALUES ('%1', 'Otra estacion')").arg(codigo));
            escrituras << codigo;
        } catch (const vb::VbError &e) {
            escrituras << e.err().Description;
        }
    };
    admin->Execute(QStringLiteral("INSERT INTO V_TA_Rubros VALUES ('   7', 'Tornillos')"));
    const struct { const char *caso, *texto, *preparar, *caja; } casos[] = {
        {"duplicate", "Tornillos", "CREATE VIEW tornillos AS SELECT 1", "El detalle ingresado ya existe"},
        {"no row written", "Arandelas",
         "CREATE TRIGGER nada BEFORE INSERT ON V_TA_Rubros WHEN NEW.Descripcion LIKE 'Arandelas%' BEGIN SELECT RAISE(IGNORE); END",
         "ERROR EN EL ALTA DIRECTA"},
        {"a failed statement", "Tuercas",
         "CREATE TRIGGER falla BEFORE INSERT ON V_TA_Rubros WHEN NEW.Descripcion LIKE 'Tuercas%' BEGIN SELECT RAISE(ABORT, 'rechazada'); END",
         "ERROR EN EL ALTA DIRECTA"},
    };
    for (const auto &k : casos) {
        QString error;
        // Each case's preparation runs directly on the file: the triggers make the add's insert
        // either be ignored or abort.
        ASSERT_TRUE(testsupport::execNativeOn(file, QString::fromUtf8(k.preparar), &error)) << error.toStdString();
        cajas.clearRecords();
        escrituras.clear();
        agregar(QStringLiteral("V_TA_Rubros"), QString::fromUtf8(k.texto));
        ASSERT_EQ(cajas.records().size(), 1) << k.caso;
        EXPECT_TRUE(cajas.records()[0].text.startsWith(QString::fromUtf8(k.caja))) << k.caso;
        // Only the code written during this case's box, and no error text, shows that the other
        // connection could write while the box was up.
        EXPECT_EQ(escrituras, QStringList{QStringLiteral("X%1").arg(n)}) << k.caso;
    }
    EXPECT_TRUE(obtenidos.isEmpty());
}

// A read of the quick add that fails inside its transaction (the next code,
// under a lock) fails the add: nothing is written, no code is handed back,
// and the failure is named once.
TEST_F(AltaTest, AReadThatFailsInsideTheAddWritesNothing)
{
    // Stops the database at the statement that reads the highest code, so the add's next-code read
    // fails inside its transaction.
    testsupport::BloqueoEnSentencia bloqueo(file, QStringLiteral("SELECT MAX(IdRubro)"));
    // A control whose connection opens over the lock's back end.
    const auto otro = control();
    // The second control's codes are collected into the same list.
    QObject::connect(otro.get(), &codesearch::BusquedaCodigo::CodigoObtenido, [&] { obtenidos << otro->Codigo; });
    ASSERT_TRUE(otro->BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    otro->TxtBusqueda()->setText(QStringLiteral("Propio"));
    QCoreApplication::processEvents();
    QTest::mouseClick(otro->imgMas(), Qt::LeftButton);
    // The lock was reached, and it was reached inside the add's transaction.
    EXPECT_TRUE(bloqueo.alcanzado());
    EXPECT_TRUE(bloqueo.dentroDeTransaccion());
    ASSERT_EQ(ui.records().size(), 1);
    EXPECT_TRUE(ui.records()[0].text.contains(QStringLiteral("bloqueada"))) << ui.records()[0].text.toStdString();
    EXPECT_EQ(columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_Rubros")), QStringLiteral("0"));
    EXPECT_TRUE(obtenidos.isEmpty());
}

TEST_F(AltaTest, ThePaymentConditionsDateIsWrittenAsADateLiteral)
{
    vb::RegionalGuard mdy{vb::RegionalSettings::englishUS()};   // month first: a short-date text would be misread
    agregar(QStringLiteral("V_TA_Cpra_Vta"), QStringLiteral("Contado"));
    EXPECT_TRUE(ui.records().isEmpty());
    const vb::Variant fecha = admin->Execute(QStringLiteral("SELECT FechaHora_Grabacion FROM V_TA_Cpra_Vta"))->fields().Item(0).Value();
    // The column holds a Date value equal to today, not text that month-first settings would have
    // to parse.
    ASSERT_EQ(fecha.type(), vb::VarType::Date);
    const vb::DateParts p = vb::splitDate(fecha.rawDate());
    EXPECT_EQ(QDate(p.year, p.month, p.day), QDate::currentDate());
    // The add also fills HabilitadoPara with VC and CantidadDias with 1.
    EXPECT_EQ(columna(QStringLiteral("SELECT HabilitadoPara || '/' || CantidadDias FROM V_TA_Cpra_Vta")), QStringLiteral("VC/1"));
}

} // namespace

#include <QProcess>
#include <QSet>

namespace {

// Two processes each add 50 records through alta_proceso. An exit code of 0 means every add handed
// back a code and no message box showed.
TEST_F(AltaTest, TwoProgramsAddingAtOnceNeverTakeOneCode)
{
    QProcess a, b;
    for (auto [p, nombre] : {std::pair{&a, "uno"}, std::pair{&b, "dos"}})
        p->start(QStringLiteral(ORB_ALTA_PROCESO), {file, QString::fromLatin1(nombre), QStringLiteral("50")});
    for (QProcess *p : {&a, &b}) {
        // Waits up to two minutes for each process.
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    const QStringList codigos = columna(QStringLiteral("SELECT IdRubro FROM V_TA_Rubros")).split(QLatin1Char('|'));
    // 100 rows holding 100 distinct codes means that no code was taken twice.
    EXPECT_EQ(codigos.size(), 100);
    EXPECT_EQ(QSet<QString>(codigos.begin(), codigos.end()).size(), 100);
    // With codes 1 to 100 all taken and stored as four right-justified characters, the highest is
    // " 100".
    EXPECT_EQ(columna(QStringLiteral("SELECT MAX(IdRubro) FROM V_TA_Rubros")), QStringLiteral(" 100"));
}

} // namespace
