// The physical-deletion window driven with real keys on a generated database:
// the password and the right, the whole batch and its audit rows and log, a batch
// that fails part way, a voucher that does not exist, the family checks and
// hostile text in every field.
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/datetime.h"
#include "session/configuracion.h"
#include "voucher/auditoria.h"
#include "eliminacion_fixture.h"
#include "support/bloqueo.h"
#include "support/fin_de_transaccion.h"
#include "support/operador_bloqueo.h"
#include "eliminacion/eliminacion.h"
#include "eliminacion/form1.h"
#include "eliminacion/frm_mv_ventas.h"
#include "support/como_persona.h"
#include "support/proceso_hijo.h"
#include "support/text_fit.h"
#include "platform/ui/colores_caja.h"
#include "platform/ui/flexgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

TEST_F(EliminacionTest, AnAnnulledInvoiceGoesWithAllItsRowsItsAuditRowsAndItsLog)
{
    abrir();
    clave(QStringLiteral("DORV@"));
    ASSERT_TRUE(ventana->FrmDetalle()->isEnabled());
    trace.clear();
    eliminar({QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("A"), QString()});

    const QString w = QStringLiteral(" WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000123A' AND IdComplemento = 0");
    const QString n = QStringLiteral(" WHERE TC = 'FC' AND SUCURSAL = '0001' AND NUMERO = '00000123' AND LETRA = 'A'");
    const QStringList partes = lote().mid(0, 3);
    ASSERT_EQ(partes.size(), 3) << partes.join(QStringLiteral("\n")).toStdString();
    const QString esperado = QStringLiteral("BEGIN TRANSACTION\r") + QStringLiteral("DELETE V_MV_STOCK") + w + QLatin1Char('\r')
        + QStringLiteral("DELETE V_MV_CPTEINSUMOS") + w + QLatin1Char('\r') + QStringLiteral("DELETE V_MV_CPTETAREAS") + w
        + QLatin1Char('\r') + QStringLiteral("DELETE V_MV_CPTE_OBSERV") + w + QStringLiteral(" AND TIPO_OBS = 'OC'\r")
        + QStringLiteral("DELETE V_MV_CPTE") + w + QLatin1Char('\r')
        + QStringLiteral("DELETE MV_APLICACION WHERE TCO_ORIGEN = 'FC' AND SUCURSAL_ORIGEN = '0001' AND NUMERO_ORIGEN = "
                         "'00000123' AND LETRA_ORIGEN = 'A'\r")
        + QStringLiteral("DELETE MV_APLICACION") + n + QLatin1Char('\r') + QStringLiteral("DELETE MV_ASIENTOS") + n
        + QLatin1Char('\r') + QStringLiteral("DELETE V_MV_CTROL_CPTE") + n + QLatin1Char('\r')
        + QStringLiteral("DELETE V_MV_RESERVAS WHERE TC = 'FC' AND IDCOMPROBANTE='000100000123A'\r")
        + QStringLiteral("UPDATE V_MV_MUTUALES SET FACTURA=NULL WHERE FACTURA= '000100000123A'\r");
    EXPECT_EQ(partes[0], esperado);
    EXPECT_TRUE(partes[1].startsWith(QLatin1String(" INSERT INTO V_MV_CPTEACCIONES ")));
    EXPECT_TRUE(partes[1].contains(QLatin1String("'E'"))) << partes[1].toStdString();
    EXPECT_TRUE(partes[1].endsWith(QLatin1Char('\r')));
    EXPECT_EQ(partes[2], QStringLiteral("COMMIT TRANSACTION"));

    EXPECT_EQ(filasDe(QStringLiteral("000100000123A")), 0);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Anulado sin Errores, se actualizaron 9 registros ")});
    const QStringList filas = acciones();
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas[0], QStringLiteral("E|000100000123A|0|DEMO|ORBELIAELIM"));
    EXPECT_EQ(filas[1], QStringLiteral("B|000100000123A|0|DEMO|Eliminado"));

    const QList<QByteArray> lineas = log().split('\n');
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_TRUE(lineas[0].startsWith("PC: ")) << lineas[0].toStdString();
    EXPECT_TRUE(lineas[0].contains(" Usuario: "));
    EXPECT_TRUE(lineas[0].contains("  Fecha : "));
    EXPECT_TRUE(lineas[0].endsWith(" TC: FC Sucursal:0001 Numero: 00000123 Letra: A Complemento: 0\r"))
        << lineas[0].toStdString();
    EXPECT_EQ(lineas[1], QByteArray("Registros Anulados 9 Usuario Sistema: DEMO\r"));
    EXPECT_EQ(lineas[2], QByteArray());
}

TEST_F(EliminacionTest, AFailureInsideTheBatchUndoesAllOfIt)
{
    sql(QStringLiteral("DROP TABLE V_MV_RESERVAS"));   // the tenth statement fails
    abrir();
    clave(kClave);
    eliminar({QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("00000123"), QStringLiteral("A"), QString()});
    const QString ultima = trace.last();

    EXPECT_EQ(filasDe(QStringLiteral("000100000123A")), 9);
    EXPECT_TRUE(acciones().isEmpty());
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(textos()[0].startsWith(QStringLiteral("Se detectó un error "))) << textos()[0].toStdString();
    EXPECT_TRUE(textos()[0].contains(QLatin1String("V_MV_RESERVAS")));
    EXPECT_EQ(log().count('\n'), 1);   // the line before the batch only
    EXPECT_EQ(ultima, QStringLiteral("ROLLBACK TRANSACTION"));
    // No transaction is left open: a new one begins and ends.
    sql(QStringLiteral("BEGIN TRANSACTION"));
    sql(QStringLiteral("COMMIT TRANSACTION"));
}

// The engine ends the deletion's transaction by itself at a statement of its batch
// (a trigger refusing the header's DELETE with a ROLLBACK, an I/O error on a read or
// a write, a full file), on the embedded engine and through the SQLite ODBC driver:
// the batch stops there, and the voucher keeps all its rows, with no audit row and
// one box; or, where the engine went on, it goes whole.
TEST_F(EliminacionTest, ADeletionTheEngineEndsKeepsEveryRow)
{
    const QString archivo = data::gDB().gDBName;
    for (const testsupport::CasoDeFin &c : testsupport::casosDeFin()) {
        SCOPED_TRACE(c.nombre());
        testsupport::FinEnSentencia fin(c.como, archivo, QStringLiteral("DELETE V_MV_STOCK"), QStringLiteral("DELETE ON V_MV_CPTE"),
                                        [] { return data::gDB().gCnn; });
        ASSERT_NO_FATAL_FAILURE(reabrir(c.odbc));
        scripted.clearRecords();
        abrir();
        clave(kClave);
        eliminar({QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("A"), QString()});
        ventana.reset();
        EXPECT_TRUE(fin.alcanzado());
        ASSERT_EQ(textos().size(), 1) << textos().join('\n').toStdString();
        const bool borrado = textos()[0].startsWith(QStringLiteral("Anulado sin Errores"));
        EXPECT_EQ(filasDe(QStringLiteral("000100000123A")), borrado ? 0 : 9) << textos()[0].toStdString();
        EXPECT_EQ(acciones().size(), borrado ? 2 : 0);
        if (c.como != testsupport::FinDeTransaccion::ArchivoLleno)
            EXPECT_FALSE(borrado);
        if (borrado) {
            sql(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
            factura(QStringLiteral("000100000123A"), true);
        }
    }
}

// The message names the voucher as typed, its complement too: the number of
// another complement may exist.
TEST_F(EliminacionTest, AVoucherThatDoesNotExistIsSaidSoAndNothingIsAudited)
{
    sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, ANULADA) VALUES ('AJP', '000100000019A', 0, 0)"));
    const struct { QStringList campos; const char *mensaje; } casos[] = {
        {{"fc", "1", "999", "A", ""}, "No existe el comprobante FC 000100000999A, complemento 0"},
        {{"AJP", "1", "19", "A", "1"}, "No existe el comprobante AJP 000100000019A, complemento 1"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensaje);
        scripted.clearRecords();
        abrir();
        clave(kClave);
        eliminar(c.campos);
        const QString ultima = trace.last();
        EXPECT_EQ(textos(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_TRUE(acciones().isEmpty());
        EXPECT_EQ(filasDe(QStringLiteral("000100000123A")), 9);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'AJP'")), 1);
        EXPECT_EQ(ultima, QStringLiteral("ROLLBACK TRANSACTION"));
    }
}

// Branch and number typed in every spelling a number has: only digits (blanks
// around them aside) delete, and what goes is the voucher they name; any other
// text is refused naming its field, before anything is deleted, logged or audited.
TEST_F(EliminacionTest, OnlyDigitsInSucNroAndComplementDeleteTheVoucherTheyName)
{
    // Stock vouchers of a type in neither family: no check stands in front.
    const QStringList ajustes{"000100000001A", "000100000002A", "000100000010A", "000100000019A",
                              "000200000002A", "001000000002A"};
    const auto reponer = [&] {
        sql(QStringLiteral("DELETE FROM V_MV_STOCK WHERE TC = 'AJP'"));
        for (const QString &id : ajustes)
            sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('AJP', %1, 0)").arg(lit(id)));
    };
    const auto quedan = [&] {
        QStringList out;
        ado::RecordsetPtr rs = data::gDB().cnn()->Execute(
            QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_STOCK WHERE TC = 'AJP' ORDER BY IDCOMPROBANTE"));
        for (; !rs->EOF(); rs->MoveNext())
            out << rs->fields().Item(0).Value().toString();
        return out;
    };
    struct Caso {
        const char *suc, *nro;
        const char *borrado;   // the voucher deleted; nullptr: refused
        const char *campo;     // the field refused
        const char *comp = "";   // COMPLEMENTO
    };
    const Caso casos[] = {
        {"1", "1", "000100000001A", nullptr},   {"1", " 19 ", "000100000019A", nullptr},
        {"1", "1.9", nullptr, "NRO"},           {"1", "1,9", nullptr, "NRO"},
        {"1", "1e1", nullptr, "NRO"},           {"1", "+1", nullptr, "NRO"},
        {"1", "-1", nullptr, "NRO"},            {"1", "abc", nullptr, "NRO"},
        {"1", "", nullptr, "NRO"},              {" 1 ", "2", "000100000002A", nullptr},
        {"1.9", "2", nullptr, "SUC"},           {"1,9", "2", nullptr, "SUC"},
        {"1e1", "2", nullptr, "SUC"},           {"+1", "2", nullptr, "SUC"},
        {"-1", "2", nullptr, "SUC"},            {"abc", "2", nullptr, "SUC"},
        {"", "2", nullptr, "SUC"},
        {"1", "2", "000100000002A", nullptr, " 0 "}, {"1", "2", nullptr, "COMPLEMENTO", "0.9"},
        {"1", "2", nullptr, "COMPLEMENTO", "0x"},     {"1", "2", nullptr, "COMPLEMENTO", "-0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string("SUC \"") + c.suc + "\" NRO \"" + c.nro + "\" COMPLEMENTO \"" + c.comp + "\"");
        reponer();
        sql(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        const QByteArray antes = log();
        scripted.clearRecords();
        abrir();
        clave(kClave);
        eliminar({QStringLiteral("AJP"), QString::fromUtf8(c.suc), QString::fromUtf8(c.nro), QStringLiteral("A"),
                  QString::fromUtf8(c.comp)});
        QStringList esperadas = ajustes;
        if (c.borrado) {
            esperadas.removeAll(QString::fromLatin1(c.borrado));
            EXPECT_EQ(textos(), QStringList{QStringLiteral("Anulado sin Errores, se actualizaron 1 registros ")});
            EXPECT_EQ(acciones().size(), 2);
            // The log names what went.
            EXPECT_TRUE(log().mid(antes.size()).contains(QByteArray(" Sucursal:") + QByteArray(c.borrado).left(4)
                                                         + " Numero: " + QByteArray(c.borrado).mid(4, 8) + " Letra: A"))
                << log().mid(antes.size()).toStdString();
        } else {
            EXPECT_EQ(textos(), QStringList{voucherpicker::MensajeCampoRechazado(QString::fromLatin1(c.campo))});
            EXPECT_TRUE(acciones().isEmpty());
            EXPECT_EQ(log(), antes);
            const QString campo = QString::fromLatin1(c.campo);
            EXPECT_EQ(foco(), campo == QLatin1String("SUC")   ? ventana->txtSUC()
                              : campo == QLatin1String("NRO") ? ventana->txtNRO()
                                                              : ventana->txtComplemento());
        }
        EXPECT_EQ(quedan(), esperadas);
    }
}

// Every row the deletion writes, and both log lines, are there when the box
// that reports it shows: a program ended while the box is open leaves the
// deletion recorded whole.
TEST_F(EliminacionTest, TheRowsAuditRowsAndBothLogLinesAreWrittenBeforeTheBoxShows)
{
    struct UiQueMira : ui::ScriptedUi {
        std::function<void()> alMostrar;
        int MsgBox(const QString &prompt, int buttons, const QString &title) override
        {
            if (alMostrar)
                alMostrar();
            return ui::ScriptedUi::MsgBox(prompt, buttons, title);
        }
    } mira;
    long filas = -1;
    QStringList auditoria;
    QByteArray lineas;
    mira.alMostrar = [&] {
        filas = filasDe(QStringLiteral("000100000123A"));
        auditoria = acciones();
        lineas = log();
    };
    abrir();
    clave(kClave);
    {
        ui::ScopedServices durante(mira);
        eliminar({QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("A"), QString()});
    }
    const auto cajas = mira.recordsOf(ui::ScriptedUi::Kind::MsgBox);
    ASSERT_EQ(cajas.size(), 1);
    EXPECT_EQ(cajas.first().text, QStringLiteral("Anulado sin Errores, se actualizaron 9 registros "));
    EXPECT_EQ(filas, 0);
    EXPECT_EQ(auditoria, (QStringList{QStringLiteral("E|000100000123A|0|DEMO|ORBELIAELIM"),
                                      QStringLiteral("B|000100000123A|0|DEMO|Eliminado")}));
    EXPECT_EQ(lineas.count('\n'), 2);
    EXPECT_TRUE(lineas.endsWith("Registros Anulados 9 Usuario Sistema: DEMO\r\n")) << lineas.toStdString();
}

TEST_F(EliminacionTest, FamilyChecksStopBeforeAnythingIsLogged)
{
    factura(QStringLiteral("000100000124A"), false);
    struct Caso {
        const char *tipo, *numero, *mensaje;
    };
    const Caso casos[] = {
        {"FC", "124", "Para eliminar fisicamente este comprobante, primero debe darlo de baja desde Ventas, Anulaciones"},
        {"oc", "124", "Este comprobante y todos los de compras deben ser anulados desde el menu compras, anulaciones\r\n"
                      "FPC,NCCP, FCC, NCC,NDC, OC,RMC"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        scripted.clearRecords();
        abrir();
        clave(kClave);
        eliminar({QString::fromLatin1(c.tipo), QStringLiteral("1"), QString::fromLatin1(c.numero), QStringLiteral("A"),
                  QString()});
        EXPECT_EQ(textos(), QStringList{QString::fromUtf8(c.mensaje)});
    }
    EXPECT_EQ(filasDe(QStringLiteral("000100000124A")), 9);
    EXPECT_TRUE(log().isEmpty());
    EXPECT_TRUE(acciones().isEmpty());
}

// A voucher of any type with a row in each table the deletion empties: header,
// article, task and other-concept lines, stock, applications in both roles, entry,
// control row and reservation, and the row of V_MV_MUTUALES (an FC) or
// V_MV_BONOS_DETALLE (an NC) that points at it.
class TiposTecleados : public EliminacionTest {
protected:
    void comprobante(const QString &tc, const QString &id, bool anulada)
    {
        const QString suc = lit(id.left(4)), nro = lit(id.mid(4, 8)), letra = lit(id.mid(12)), t = lit(tc), i = lit(id);
        sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, ANULADA) VALUES (%1, %2, 0, %3)")
                .arg(t, i)
                .arg(anulada ? 1 : 0));
        for (const char *tabla : {"V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS"})
            sql(QStringLiteral("INSERT INTO %1 (TC, IDCOMPROBANTE, IdComplemento, ID) VALUES (%2, %3, 0, 1)")
                    .arg(QLatin1String(tabla), t, i));
        sql(QStringLiteral("INSERT INTO V_MV_CPTE_Observ (TC, IDCOMPROBANTE, IdComplemento, ID, TIPO_OBS) "
                           "VALUES (%1, %2, 0, 1, 'OC')")
                .arg(t, i));
        sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES (%1, %2, 0)").arg(t, i));
        sql(QStringLiteral("INSERT INTO MV_APLICACION (TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN) "
                           "VALUES (%1, %2, %3, %4)")
                .arg(t, suc, nro, letra));
        for (const char *tabla : {"MV_APLICACION", "MV_ASIENTOS", "V_MV_CTROL_CPTE"})
            sql(QStringLiteral("INSERT INTO %1 (TC, SUCURSAL, NUMERO, LETRA) VALUES (%2, %3, %4, %5)")
                    .arg(QLatin1String(tabla), t, suc, nro, letra));
        sql(QStringLiteral("INSERT INTO V_MV_RESERVAS (TC, IDCOMPROBANTE) VALUES (%1, %2)").arg(t, i));
        if (tc == QLatin1String("FC"))
            sql(QStringLiteral("INSERT INTO V_MV_MUTUALES (IDMUTUAL, FACTURA) VALUES (%1, %2)").arg(lit(QLatin1Char('M') + id), i));
        if (tc == QLatin1String("NC"))
            sql(QStringLiteral("INSERT INTO V_MV_BONOS_DETALLE (IDBONO, IDNC) VALUES (%1, %2)").arg(lit(QLatin1Char('B') + id), i));
    }

    // Every row of the test's vouchers, one line each, in a fixed order.
    QStringList filas()
    {
        QStringList out;
        const auto leer = [&](const QString &consulta) {
            ado::RecordsetPtr rs = data::gDB().cnn()->Execute(consulta);
            for (; !rs->EOF(); rs->MoveNext()) {
                QStringList f;
                for (int c = 0; c < rs->fields().Count(); ++c) {
                    const vb::Variant v = rs->fields().Item(c).Value();
                    f << (v.isNull() ? QString() : v.toString());
                }
                out << f.join(QLatin1Char('|'));
            }
        };
        for (const char *t : {"V_MV_CPTE", "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS", "V_MV_CPTE_OBSERV", "V_MV_STOCK",
                              "V_MV_RESERVAS"})
            leer(QStringLiteral("SELECT '%1', TC, IDCOMPROBANTE FROM %1 WHERE IDCOMPROBANTE LIKE '00010000000%' "
                                "ORDER BY TC, IDCOMPROBANTE")
                     .arg(QLatin1String(t)));
        leer(QStringLiteral("SELECT 'APLO', TCO_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN FROM MV_APLICACION WHERE TCO_ORIGEN IS NOT NULL "
                            "ORDER BY 2, 3"));
        for (const char *t : {"MV_APLICACION", "MV_ASIENTOS", "V_MV_CTROL_CPTE"})
            leer(QStringLiteral("SELECT '%1', TC, NUMERO, LETRA FROM %1 WHERE NUMERO LIKE '0000000%' AND TC IS NOT NULL "
                                "ORDER BY TC, NUMERO")
                     .arg(QLatin1String(t)));
        leer(QStringLiteral("SELECT 'MUT', IDMUTUAL, FACTURA FROM V_MV_MUTUALES ORDER BY IDMUTUAL"));
        leer(QStringLiteral("SELECT 'BON', IDBONO, IDNC FROM V_MV_BONOS_DETALLE ORDER BY IDBONO"));
        return out;
    }

    void reponer()
    {
        for (const char *t : {"V_MV_CPTE", "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS", "V_MV_CPTE_OBSERV", "V_MV_STOCK",
                              "V_MV_RESERVAS"})
            sql(QStringLiteral("DELETE FROM %1 WHERE IDCOMPROBANTE LIKE '00010000000%'").arg(QLatin1String(t)));
        for (const char *t : {"MV_APLICACION", "MV_ASIENTOS", "V_MV_CTROL_CPTE", "V_MV_MUTUALES", "V_MV_BONOS_DETALLE",
                              "V_MV_CPTEACCIONES"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        comprobante(QStringLiteral("FC"), QStringLiteral("000100000002A"), false);   // the guard keeps it
        comprobante(QStringLiteral("FC"), QStringLiteral("000100000003A"), true);    // annulled: it may go
        comprobante(QStringLiteral("NC"), QStringLiteral("000100000002A"), false);
        comprobante(QStringLiteral("NC"), QStringLiteral("000100000004A"), true);
        comprobante(QStringLiteral("OC"), QStringLiteral("000100000002A"), false);
        comprobante(QStringLiteral("OC"), QStringLiteral("000100000003A"), true);
        comprobante(QStringLiteral("AJP"), QStringLiteral("000100000002A"), false);
    }
};

// Types and letters typed every way a clerk may (plain, small letters, blanks
// around them, accented, Ç, Ń, digits): each guard answers as for the plain
// code, or the text is refused naming its field; what goes is exactly the
// voucher the plain code names, with the update of the rows that point at it,
// and the log and the audit rows carry the code as the books keep it.
TEST_F(TiposTecleados, EveryGuardAnswersAsForThePlainCodeOrTheTextIsRefused)
{
    const QString ventas = QStringLiteral("Para eliminar fisicamente este comprobante, primero debe darlo de baja desde "
                                          "Ventas, Anulaciones");
    const QString compras = QStringLiteral("Este comprobante y todos los de compras deben ser anulados desde el menu "
                                           "compras, anulaciones\r\nFPC,NCCP, FCC, NCC,NDC, OC,RMC");
    struct Caso {
        const char *tc, *nro, *letra;
        const char *respuesta;   // "ventas", "compras", "TC", "LETRA", "no existe", or the voucher deleted "TC id"
    };
    const Caso casos[] = {
        {"FC", "2", "A", "ventas"},         {"fc", "2", "a", "ventas"},          {" Fc ", "2", " A ", "ventas"},
        {"F\xc3\x87", "2", "A", "TC"},      {"F\xc3\xa7", "2", "A", "TC"},       {"\xc3\x93" "C", "2", "A", "TC"},
        {"\xc3\xb3" "C", "2", "A", "TC"},   {"\xc5\x83" "C", "2", "A", "TC"},    {"\xc3\xa1JP", "2", "A", "TC"},
        {"F C", "2", "A", "TC"},            {"AJP", "2", "\xc3\xa1", "LETRA"},   {"AJP", "2", "\xc3\x81", "LETRA"},
        {"FC", "2", "\xc3\x87", "LETRA"},   {"FC", "2", "\xc3\x91", "LETRA"},    {"OC", "2", "A", "compras"},
        {"oc", "3", "a", "compras"},        {"NC", "2", "A", "ventas"},          {"nc", "2", "a", "ventas"},
        {"AJP", "2", "1", "no existe"},     {"F1", "2", "A", "no existe"},
        {"fc", "3", "a", "FC 000100000003A"},   {" nc", "4", "A ", "NC 000100000004A"},
        {"ajp", "2", "a", "AJP 000100000002A"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string("TC \"") + c.tc + "\" LETRA \"" + c.letra + "\"");
        reponer();
        const QStringList antes = filas();
        const QByteArray logAntes = log();
        scripted.clearRecords();
        abrir();
        clave(kClave);
        eliminar({QString::fromUtf8(c.tc), QStringLiteral("1"), QString::fromLatin1(c.nro), QString::fromUtf8(c.letra),
                  QString()});
        const QString respuesta = QString::fromLatin1(c.respuesta);
        QStringList esperadas = antes;
        if (respuesta == QLatin1String("ventas") || respuesta == QLatin1String("compras")) {
            EXPECT_EQ(textos(), QStringList{respuesta == QLatin1String("ventas") ? ventas : compras});
        } else if (respuesta == QLatin1String("TC") || respuesta == QLatin1String("LETRA")) {
            EXPECT_EQ(textos(), QStringList{voucherpicker::MensajeCampoRechazado(respuesta)});
            EXPECT_EQ(foco(), respuesta == QLatin1String("TC") ? ventana->txtTC() : ventana->txtLetra());
        } else if (respuesta == QLatin1String("no existe")) {
            ASSERT_EQ(textos().size(), 1);
            EXPECT_TRUE(textos()[0].startsWith(QLatin1String("No existe el comprobante "))) << textos()[0].toStdString();
        } else {
            const QString tipo = respuesta.section(QLatin1Char(' '), 0, 0);
            const QString id = respuesta.section(QLatin1Char(' '), 1);
            const int registros = tipo == QLatin1String("AJP") ? 10 : 11;
            EXPECT_EQ(textos(), QStringList{QStringLiteral("Anulado sin Errores, se actualizaron %1 registros ").arg(registros)});
            // Its rows go; the rows that pointed at it point nowhere.
            for (const QString &f : antes)
                if (f.contains(QLatin1Char('|') + tipo + QLatin1Char('|'))
                    && (f.endsWith(QLatin1Char('|') + id) || f.endsWith(QLatin1Char('|') + id.mid(4, 8) + QStringLiteral("|A"))))
                    esperadas.removeOne(f);
            if (tipo == QLatin1String("FC") || tipo == QLatin1String("NC")) {
                const QString marca = (tipo == QLatin1String("FC") ? QStringLiteral("MUT|M") : QStringLiteral("BON|B")) + id
                                      + QLatin1Char('|');
                const qsizetype k = esperadas.indexOf(marca + id);
                ASSERT_GE(k, 0);
                esperadas[k] = marca;
            }
            EXPECT_EQ(acciones(), (QStringList{QStringLiteral("E|%1|0|DEMO|ORBELIAELIM").arg(id),
                                               QStringLiteral("B|%1|0|DEMO|Eliminado").arg(id)}));
            ado::RecordsetPtr rs = data::gDB().cnn()->Execute(QStringLiteral("SELECT DISTINCT TC FROM V_MV_CPTEACCIONES"));
            EXPECT_EQ(rs->fields().Item(0).Value().toString(), tipo);   // as the books keep it
            EXPECT_TRUE(log().mid(logAntes.size()).contains(QByteArray(" TC: ") + tipo.toLatin1() + " Sucursal:0001 Numero: 0000000"
                                                            + id.mid(11, 1).toLatin1() + " Letra: A "))
                << log().mid(logAntes.size()).toStdString();
        }
        if (!respuesta.contains(QLatin1Char(' ')) || respuesta == QLatin1String("no existe")) {
            EXPECT_TRUE(acciones().isEmpty());
            if (respuesta != QLatin1String("no existe")) {
                EXPECT_EQ(log(), logAntes);
            }
        }
        EXPECT_EQ(filas(), esperadas);
    }
}

// One number stored under two complements, each annulled or live, typed by each
// complement: the batch deletes the entry, control, application and reservation
// rows and unlinks the mutual-aid or credit-note row by number, across
// complements, so it goes on only when every complement of the number is
// annulled; then the complement typed goes with every row of the number, and the
// other keeps its own header, lines and stock.
TEST_F(TiposTecleados, AComplementGoesOnlyWhenEveryComplementOfItsNumberIsAnnulled)
{
    const QString ventas = QStringLiteral("Para eliminar fisicamente este comprobante, primero debe darlo de baja desde "
                                          "Ventas, Anulaciones");
    // The rows that belong to one complement, one line each: table, complement.
    const auto propias = [&](const QString &tc, const QString &id) {
        QStringList out;
        for (const char *t : {"V_MV_CPTE", "V_MV_CPTEINSUMOS", "V_MV_STOCK"}) {
            ado::RecordsetPtr rs = data::gDB().cnn()->Execute(
                QStringLiteral("SELECT IDCOMPLEMENTO FROM %1 WHERE TC = %2 AND IDCOMPROBANTE = %3 ORDER BY 1")
                    .arg(QLatin1String(t), lit(tc), lit(id)));
            for (; !rs->EOF(); rs->MoveNext())
                out << QLatin1String(t) + QLatin1Char('|') + rs->fields().Item(0).Value().toString();
        }
        return out;
    };
    struct Caso {
        const char *tc;
        bool anulada0, anulada1;
        int tecleado;
        bool elimina;
    };
    const Caso casos[] = {
        {"FC", true, false, 0, false}, {"FC", true, false, 1, false}, {"FC", false, true, 0, false},
        {"FC", false, true, 1, false}, {"FC", false, false, 1, false}, {"FC", true, true, 1, true},
        {"FC", true, true, 0, true},   {"NC", true, false, 0, false}, {"NC", false, true, 1, false},
        {"NC", true, true, 1, true},
    };
    const QString id = QStringLiteral("000100000003A");
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 annulled %2/%3, typed %4")
                         .arg(QLatin1String(c.tc))
                         .arg(c.anulada0)
                         .arg(c.anulada1)
                         .arg(c.tecleado)
                         .toStdString());
        reponer();
        const QString tc = QString::fromLatin1(c.tc);
        for (const char *t : {"V_MV_CPTE", "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS", "V_MV_CPTE_OBSERV", "V_MV_STOCK",
                              "V_MV_RESERVAS"})
            sql(QStringLiteral("DELETE FROM %1 WHERE TC = %2 AND IDCOMPROBANTE = %3").arg(QLatin1String(t), lit(tc), lit(id)));
        for (const char *t : {"MV_APLICACION", "MV_ASIENTOS", "V_MV_CTROL_CPTE"})
            sql(QStringLiteral("DELETE FROM %1 WHERE TC = %2 AND NUMERO = '00000003'").arg(QLatin1String(t), lit(tc)));
        sql(QStringLiteral("DELETE FROM MV_APLICACION WHERE TCO_ORIGEN = %1 AND NUMERO_ORIGEN = '00000003'").arg(lit(tc)));
        sql(QStringLiteral("DELETE FROM V_MV_MUTUALES"));
        sql(QStringLiteral("DELETE FROM V_MV_BONOS_DETALLE"));
        comprobante(tc, id, c.anulada0);
        sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, ANULADA) VALUES (%1, %2, 1, %3)")
                .arg(lit(tc), lit(id))
                .arg(c.anulada1 ? 1 : 0));
        sql(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdComplemento, ID) VALUES (%1, %2, 1, 1)")
                .arg(lit(tc), lit(id)));
        sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES (%1, %2, 1)").arg(lit(tc), lit(id)));
        const QStringList antes = filas();
        const QStringList propiasAntes = propias(tc, id);
        ASSERT_EQ(propiasAntes.size(), 6);
        scripted.clearRecords();
        abrir();
        clave(kClave);
        eliminar({tc, QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("A"), QString::number(c.tecleado)});
        if (!c.elimina) {
            EXPECT_EQ(textos(), QStringList{ventas});
            EXPECT_EQ(filas(), antes);
            EXPECT_EQ(propias(tc, id), propiasAntes);
            EXPECT_TRUE(acciones().isEmpty());
            continue;
        }
        ASSERT_EQ(textos().size(), 1);
        EXPECT_TRUE(textos()[0].startsWith(QLatin1String("Anulado sin Errores"))) << textos()[0].toStdString();
        const QString otro = QString::number(1 - c.tecleado);
        EXPECT_EQ(propias(tc, id), (QStringList{QStringLiteral("V_MV_CPTE|") + otro, QStringLiteral("V_MV_CPTEINSUMOS|") + otro,
                                                QStringLiteral("V_MV_STOCK|") + otro}));
        const QStringList despues = filas();
        for (const QString &f : despues) {
            const bool delNumero = f.contains(QLatin1Char('|') + tc + QLatin1Char('|'))
                && (f.endsWith(QLatin1String("|00000003|A")) || f.endsWith(QLatin1Char('|') + id));
            // Rows of one complement (the other's stay); the rest are the number's.
            const bool deUnComplemento = f.startsWith(QLatin1String("V_MV_CPTE|"))
                || f.startsWith(QLatin1String("V_MV_CPTEINSUMOS|")) || f.startsWith(QLatin1String("V_MV_CPTETAREAS|"))
                || f.startsWith(QLatin1String("V_MV_CPTE_OBSERV|")) || f.startsWith(QLatin1String("V_MV_STOCK|"));
            EXPECT_FALSE(delNumero && !deUnComplemento) << f.toStdString();
            EXPECT_FALSE(f.startsWith(QLatin1String("MUT|")) && f.endsWith(id)) << f.toStdString();
            EXPECT_FALSE(f.startsWith(QLatin1String("BON|")) && f.endsWith(id)) << f.toStdString();
        }
    }
}

// The guard's read of the voucher failing (its view gone): the data layer's box
// is the only one, and nothing is deleted, logged or audited.
TEST_F(TiposTecleados, AGuardThatCannotReadTheVoucherDeletesNothingAfterOneBox)
{
    reponer();
    const QStringList antes = filas();
    const QByteArray logAntes = log();
    sql(QStringLiteral("ALTER TABLE V_MV_CPTE RENAME TO V_MV_CPTE_APARTE"));
    scripted.clearRecords();
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    abrir();
    clave(kClave);
    eliminar({QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("A"), QString()});
    sql(QStringLiteral("ALTER TABLE V_MV_CPTE_APARTE RENAME TO V_MV_CPTE"));
    ASSERT_EQ(textos().size(), 1) << textos().join(QStringLiteral(" // ")).toStdString();
    EXPECT_TRUE(textos()[0].contains(QLatin1String("V_MV_CPTE"))) << textos()[0].toStdString();
    EXPECT_EQ(filas(), antes);
    EXPECT_EQ(log(), logAntes);
    EXPECT_TRUE(acciones().isEmpty());
}

// A text longer than its field, typed or pasted, is refused with the field's
// message: never cut to the field's width, where it would name another voucher
// ("100000002" is not 10000000, "0002" is not complement 00).
TEST_F(TiposTecleados, ATextLongerThanItsFieldIsRefusedTypedOrPasted)
{
    reponer();
    comprobante(QStringLiteral("AJP"), QStringLiteral("000110000000A"), false);
    comprobante(QStringLiteral("AJP"), QStringLiteral("000000000002A"), false);
    sql(QStringLiteral("UPDATE V_MV_CPTE SET IDCOMPLEMENTO = 2 WHERE TC = 'AJP' AND IDCOMPROBANTE = '000100000002A'"));
    struct Caso {
        const char *tc, *suc, *nro, *letra, *comp, *campo;
    };
    const Caso casos[] = {
        {"AJPXY", "1", "2", "A", "", "TC"},       {"AJP", "000000000", "2", "A", "", "SUC"},
        {"AJP", "00001", "2", "A", "", "SUC"},   {"AJP", "1", "100000002", "A", "", "NRO"},
        {"AJP", "1", "000000002", "A", "", "NRO"}, {"AJP", "1", "2", "AB", "", "LETRA"},
        {"AJP", "1", "2", "A", "0002", "COMPLEMENTO"}, {"AJP", "1", "2", "A", "000", "COMPLEMENTO"},
    };
    for (const bool pegando : {false, true}) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(pegando ? "pasted " : "typed ") + c.campo + " " + c.tc + " " + c.suc + " " + c.nro
                         + " " + c.letra + " " + c.comp);
            const QStringList antes = filas();
            const QByteArray logAntes = log();
            scripted.clearRecords();
            abrir();
            clave(kClave);
            eliminar({QString::fromLatin1(c.tc), QString::fromLatin1(c.suc), QString::fromLatin1(c.nro),
                      QString::fromLatin1(c.letra), QString::fromLatin1(c.comp)},
                     pegando);
            EXPECT_EQ(textos(), QStringList{voucherpicker::MensajeCampoRechazado(QString::fromLatin1(c.campo))});
            EXPECT_EQ(filas(), antes);
            EXPECT_EQ(log(), logAntes);
            EXPECT_TRUE(acciones().isEmpty());
        }
    }
    // The widest texts the fields take still delete what they name.
    scripted.clearRecords();
    abrir();
    clave(kClave);
    eliminar({QStringLiteral("AJP"), QStringLiteral("0001"), QStringLiteral("00000002"), QStringLiteral("A"),
              QStringLiteral("02")},
             true);
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(textos()[0].startsWith(QLatin1String("Anulado sin Errores"))) << textos()[0].toStdString();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'AJP' AND IDCOMPROBANTE = '000100000002A'")), 0);
}

TEST_F(EliminacionTest, HostileTextStaysInsideItsLiteralsAndOnlyTheActionBecomesE)
{
    session::session().gUsuarioLogeado = QStringLiteral("A");
    voucher::fuentesBuchon().nombrePC = [] { return QStringLiteral("A"); };
    factura(QStringLiteral("000100000123'"), true);
    // Typed, a type or letter with an apostrophe names no voucher: refused at the
    // field, before any statement.
    const struct {
        const char *tc, *letra, *campo;
    } tecleados[] = {{"X';", "A", "TC"}, {"FC", "'", "LETRA"}};
    for (const auto &t : tecleados) {
        SCOPED_TRACE(t.campo);
        scripted.clearRecords();
        trace.clear();
        abrir();
        clave(kClave);
        eliminar({QString::fromLatin1(t.tc), QStringLiteral("1"), QStringLiteral("123"), QString::fromLatin1(t.letra),
                  QString()});
        EXPECT_EQ(textos(), QStringList{voucherpicker::MensajeCampoRechazado(QString::fromLatin1(t.campo))});
        EXPECT_TRUE(lote().isEmpty());
    }
    // Nothing of either voucher went.
    EXPECT_EQ(filasDe(QStringLiteral("000100000123A")), 9);
    EXPECT_EQ(filasDe(QStringLiteral("000100000123'")), 9);
    // The statements keep whatever they are given inside its literals.
    voucherpicker::ComprobanteAEliminar hostil;
    hostil.tipo = QStringLiteral("X';");
    hostil.sucursal = QStringLiteral("0001");
    hostil.numero = QStringLiteral("00000123");
    hostil.letra = QStringLiteral("'");
    EXPECT_EQ(voucherpicker::SentenciasEliminacion(hostil).first(),
              QStringLiteral("DELETE V_MV_STOCK WHERE TC = 'X'';' AND IDCOMPROBANTE = '000100000123''' AND IdComplemento = 0"));

    const QString insert = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,Usuario,PC) "
                                          "VALUES ('A','A',0,'A','A','a')");
    EXPECT_EQ(voucherpicker::AccionEliminada(insert),
              QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,Usuario,PC) "
                             "VALUES ('A','A',0,'E','A','a')"));
}

TEST_F(EliminacionTest, PasswordAndRightOpenTheFrame)
{
    struct Caso {
        const char *nombre;
        QString tecleado;
        bool configurada, admin;
        const char *tarea;
        bool conFila;
        bool abre;
        const char *mensaje;
    };
    const Caso casos[] = {
        {"capitals", QStringLiteral("DORV@"), true, true, nullptr, false, true, nullptr},
        {"blank before", QStringLiteral(" dorv@"), true, true, nullptr, false, false, nullptr},
        {"blank after", QStringLiteral("dorv@ "), true, true, nullptr, false, false, nullptr},
        {"session token", QStringLiteral("dorv"), true, true, nullptr, false, false, nullptr},
        {"none configured", QStringLiteral("dorv@"), false, true, nullptr, false, false,
         "No hay una clave de eliminación configurada: un administrador debe fijarla antes de eliminar comprobantes."},
        {"not admin, no task", QStringLiteral("dorv@"), true, false, nullptr, false, false,
         "El usuario no tiene permiso para eliminar comprobantes"},
        {"task and row", QStringLiteral("dorv@"), true, false, "0999", true, true, nullptr},
        {"admin, task without row", QStringLiteral("dorv@"), true, true, "0999", false, false,
         "El usuario no tiene permiso para eliminar comprobantes"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clearRecords();
        setting(QString::fromLatin1(voucherpicker::kClaveEliminacion),
                c.configurada ? std::optional<QString>(voucherpicker::HashClaveEliminacion(kClave)) : std::nullopt);
        setting(QString::fromLatin1(voucherpicker::kTareaEliminacion),
                c.tarea ? std::optional<QString>(QString::fromLatin1(c.tarea)) : std::nullopt);
        sql(QStringLiteral("DELETE FROM TA_TAREAS WHERE TAREA = '0999'"));
        if (c.conFila)
            sql(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('DEMO', '0999')"));
        data::gDB().gEsAdmin = c.admin;
        abrir();
        clave(c.tecleado);
        EXPECT_EQ(ventana->FrmDetalle()->isEnabled(), c.abre);
        if (c.mensaje)
            EXPECT_TRUE(textos().contains(QString::fromUtf8(c.mensaje))) << textos().join(QLatin1Char('|')).toStdString();
        else
            EXPECT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('|')).toStdString();
    }
    // The stored value is no clear text, and a malformed one opens nothing.
    const QString guardada = voucherpicker::HashClaveEliminacion(kClave);
    EXPECT_FALSE(guardada.contains(kClave, Qt::CaseInsensitive));
    EXPECT_NE(guardada, voucherpicker::HashClaveEliminacion(kClave));
    EXPECT_FALSE(voucherpicker::ClaveEliminacionCoincide(kClave, kClave));
    EXPECT_FALSE(voucherpicker::ClaveEliminacionCoincide(QString(), QStringLiteral("sha256:1::")));
}

TEST_F(EliminacionTest, TheLogIsNeverWrittenThroughALink)
{
    const QString destino = folder.file(QStringLiteral("otro.txt"));
    testsupport::writeBytes(destino, "ajeno\n");
    ASSERT_TRUE(QFile::link(destino, folder.file(QStringLiteral("VMELI.LOG"))));
    abrir();
    clave(kClave);
    eliminar({QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("A"), QString()});
    EXPECT_EQ(testsupport::readBytes(destino), QByteArray("ajeno\n"));
    EXPECT_EQ(filasDe(QStringLiteral("000100000123A")), 9);
    EXPECT_TRUE(acciones().isEmpty());
}

// A pipe or a folder where the log goes: Aceptar does not wait on it; one message
// names the log and nothing is deleted.
TEST_F(EliminacionTest, APipeOrAFolderInTheLogsPlaceStopsTheDeletionWithOneMessage)
{
    const QString ruta = folder.file(QStringLiteral("VMELI.LOG"));
    for (const bool tuberia : {true, false}) {
        const QByteArray nativo = QFile::encodeName(ruta);
        ASSERT_EQ(tuberia ? ::mkfifo(nativo.constData(), 0600) : ::mkdir(nativo.constData(), 0700), 0);
        abrir();
        clave(kClave);
        scripted.clearRecords();
        alarm(30);   // a wait on the pipe ends the test here
        eliminar({QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("A"), QString()});
        alarm(0);
        ASSERT_EQ(textos().size(), 1) << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(textos()[0].contains(ruta)) << textos()[0].toStdString();
        EXPECT_EQ(filasDe(QStringLiteral("000100000123A")), 9);
        EXPECT_TRUE(acciones().isEmpty());
        ventana.reset();
        if (::rmdir(nativo.constData()) != 0)
            ::unlink(nativo.constData());
    }
}

TEST_F(EliminacionTest, EveryTextFitsEnterWalksTheFieldsAndCancelEndsTheProgram)
{
    abrir();
    EXPECT_EQ(testsupport::textosCortados(ventana.get()), QStringList());
    EXPECT_EQ(ventana->windowTitle(), QStringLiteral("ANULACION FISICA DE COMPROBANTES"));
    EXPECT_FALSE(ventana->FrmDetalle()->isEnabled());
    session::session().gColorFondo = 0x80FFFF;   // a pale yellow
    clave(kClave);
    QTest::keyClick(foco(), Qt::Key_Return);
    ASSERT_EQ(foco(), ventana->txtTC());
    // The focused field wears the focus colours over the flat look's style
    // sheet, read from its picture; the one it left is white again.
    const auto fondo = [](QLineEdit *caja) {
        const QImage img = caja->grab().toImage();
        return img.pixelColor(img.width() - 4, img.height() / 2).rgb();
    };
    ASSERT_NE(session::session().gColorFondo, 0xFFFFFFL);
    EXPECT_EQ(fondo(ventana->txtTC()), ui::colorVb(session::session().gColorFondo).rgb());
    teclear(QStringLiteral("FCXYZ"));
    // Nothing typed is cut: a text past the field's width is refused when read.
    EXPECT_EQ(ventana->txtTC()->text(), QStringLiteral("FCXYZ"));
    for (QLineEdit *siguiente : {ventana->txtSUC(), ventana->txtNRO(), ventana->txtLetra(), ventana->txtComplemento()}) {
        QTest::keyClick(foco(), Qt::Key_Return);
        EXPECT_EQ(foco(), siguiente);
    }
    EXPECT_EQ(ventana->txtTC()->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(fondo(ventana->txtTC()), QColor(Qt::white).rgb());
    ventana->Inicializa();
    EXPECT_TRUE(ventana->txtComplemento()->text().isEmpty());
    // Enter on "&Cancelar": the window closes and the process ends.
    QTest::keyClick(foco(), Qt::Key_Tab);
    QTest::keyClick(foco(), Qt::Key_Tab);
    ASSERT_EQ(foco(), ventana->CmdCancelar());
    EXPECT_THROW(QTest::keyClick(foco(), Qt::Key_Return), ui::ProcessEnded);
    EXPECT_EQ(scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess).size(), 1);
    EXPECT_FALSE(ventana->isVisible());

    voucherpicker::FrmMvVentas cascara;   // the empty shell: members that do nothing
    cascara.AgregoRegargo(QStringLiteral("1"));
    cascara.AnulacionCompleta(QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("00000123"), QStringLiteral("A"));
    cascara.ObtieneBorrador();
    EXPECT_EQ(cascara.findChildren<ui::FlexGrid *>().size(), 3);
}

TEST(EliminacionSentencias, OnlyAnNcEmptiesTheCreditNoteRowsAndOnlyAnFcTheMutualRows)
{
    struct Caso {
        const char *tipo;
        const char *ultima;   // the statement after the reservations, or none
    };
    const Caso casos[] = {
        {"NC", "UPDATE V_MV_BONOS_DETALLE SET IDNC=NULL WHERE IDNC = '000100000123A'"},
        {" fc", "UPDATE V_MV_MUTUALES SET FACTURA=NULL WHERE FACTURA= '000100000123A'"},
        {"ND", nullptr},
        {"AJS", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        const auto v = voucherpicker::LeerComprobante(QString::fromLatin1(c.tipo), QStringLiteral(" 1 "),
                                                      QStringLiteral("123"), QStringLiteral("A"), QStringLiteral(" 7 "))
                           .comprobante;
        EXPECT_EQ(v.id(), QStringLiteral("000100000123A"));
        EXPECT_EQ(v.complemento, 7);
        const QStringList s = voucherpicker::SentenciasEliminacion(v);
        EXPECT_EQ(s.size(), c.ultima ? 11 : 10);
        if (c.ultima) {
            EXPECT_EQ(s.last(), QString::fromLatin1(c.ultima));
        }
        EXPECT_TRUE(s.first().endsWith(QLatin1String(" AND IdComplemento = 7")));
    }
    // Not numbers: no voucher is named, the first field refused is said.
    EXPECT_EQ(voucherpicker::LeerComprobante(QStringLiteral("FC"), QStringLiteral("x1"), QStringLiteral("12a"),
                                             QStringLiteral("A"), QStringLiteral("-1"))
                  .campoRechazado,
              QStringLiteral("SUC"));
    EXPECT_EQ(voucherpicker::LeerComprobante(QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("1.9"),
                                             QStringLiteral("A"), QString())
                  .campoRechazado,
              QStringLiteral("NRO"));
    EXPECT_EQ(voucherpicker::FamiliaDe(QStringLiteral(" rmc ")), voucherpicker::Familia::Compras);
    EXPECT_EQ(voucherpicker::FamiliaDe(QStringLiteral("opg")), voucherpicker::Familia::Ventas);
}

// The program killed at random points while it deletes a voucher of 20,000 stock
// rows: each time the voucher keeps all its rows or none, and its 'E' audit row
// stands exactly when the rows went.
TEST_F(EliminacionTest, AKillAtAnyPointLeavesAllTheRowsOrNone)
{
    const QString base = folder.file(QStringLiteral("demo.db"));
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 19998) "
                       "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO) SELECT 'FC', '000100000123A', 0 FROM n"));
    const long total = filasDe(QStringLiteral("000100000123A"));
    ASSERT_EQ(total, 9 + 19998);
    const QStringList tablas{QStringLiteral("V_MV_CPTE"), QStringLiteral("V_MV_CPTEINSUMOS"), QStringLiteral("V_MV_STOCK"),
                             QStringLiteral("MV_ASIENTOS"), QStringLiteral("V_MV_CTROL_CPTE")};
    for (const QString &t : tablas)
        sql(QStringLiteral("CREATE TABLE %1_GUARDADO AS SELECT * FROM %1").arg(t));
    data::gDB().cnn()->Close();

    qint64 trasListo = 0;   // milliseconds from "LISTO" to the end of the last run
    const auto correr = [&](int esperaMs, bool *terminado) {
        const testsupport::CorridaHija c =
            testsupport::correrHijo(QStringLiteral(ELIMINAR_HIJO), {base, folder.path(), kClave}, esperaMs, 60000);
        trasListo = c.msTrasListo;
        *terminado = c.terminada;
        return c.salida;
    };
    const auto abrirBase = [&] {
        data::DB_Dll &db = data::gDB();
        db.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(db.gOpenFlag);
    };

    // A whole run, to know how long a deletion takes.
    bool terminado = false;
    const QString completa = correr(-1, &terminado);
    const int duracion = int(trasListo);
    ASSERT_TRUE(terminado) << completa.toStdString();
    abrirBase();
    ASSERT_EQ(filasDe(QStringLiteral("000100000123A")), 0) << completa.toStdString();

    const quint32 semilla = QRandomGenerator::global()->generate();
    SCOPED_TRACE(semilla);
    QRandomGenerator azar(semilla);
    int enteras = 0, intactas = 0;
    for (int vuelta = 0; vuelta < 20; ++vuelta) {
        for (const QString &t : tablas) {
            sql(QStringLiteral("DELETE FROM %1").arg(t));
            sql(QStringLiteral("INSERT INTO %1 SELECT * FROM %1_GUARDADO").arg(t));
        }
        sql(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        ASSERT_EQ(filasDe(QStringLiteral("000100000123A")), total);
        data::gDB().cnn()->Close();

        const int espera = int(azar.bounded(duracion + 1));
        const QString salida = correr(espera, &terminado);
        abrirBase();
        const long quedan = filasDe(QStringLiteral("000100000123A"));
        const long eliminadas = cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE Tipo_accion = 'E'"));
        EXPECT_TRUE(quedan == 0 || quedan == total) << espera << " ms: " << quedan << " rows";
        EXPECT_EQ(eliminadas, quedan == 0 ? 1 : 0) << espera << " ms";
        if (terminado) {
            EXPECT_EQ(quedan, 0) << salida.toStdString();
        }
        (quedan == 0 ? enteras : intactas)++;
    }
    RecordProperty("deleted", enteras);
    RecordProperty("intact", intactas);
}

// The guard's read of the voucher meets another workstation's lock; the clerk
// answers "Reintentar" once it is gone. The deletion goes on as if nothing had
// failed: the lock's box and the success box, the voucher gone whole, its log
// lines and both audit rows written.
TEST_F(EliminacionTest, AGuardReadRetriedWithSuccessDeletesAsIfNothingHadFailed)
{
    struct Operador : testsupport::OperadorDelBloqueo {
        Operador()
        {
            caja = QStringLiteral("bloqueada");
            respuestas = {ui::vbRetry};
        }
    };
    data::DB_Dll &db = data::gDB();
    testsupport::BloqueoEnSentencia bloqueo(db.gDBName, QStringLiteral("SELECT ANULADA FROM V_MV_CPTE"));
    ASSERT_NO_FATAL_FAILURE(testsupport::reabrirSobreElBloqueo(db));
    Operador operador;
    ui::ScopedServices servicios(operador);
    operador.bloqueo = &bloqueo;
    abrir();
    clave(kClave);
    eliminar({QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("A"), QString()});
    EXPECT_TRUE(bloqueo.alcanzado());
    QStringList cajas;
    for (const auto &r : operador.recordsOf(ui::ScriptedUi::Kind::MsgBox))
        cajas << r.text;
    ASSERT_EQ(cajas.size(), 2) << cajas.join(QStringLiteral(" // ")).toStdString();
    EXPECT_TRUE(cajas[0].contains(QStringLiteral("bloqueada"))) << cajas[0].toStdString();
    EXPECT_EQ(cajas[1], QStringLiteral("Anulado sin Errores, se actualizaron 9 registros "));
    EXPECT_EQ(filasDe(QStringLiteral("000100000123A")), 0);
    EXPECT_EQ(acciones(), (QStringList{"E|000100000123A|0|DEMO|ORBELIAELIM", "B|000100000123A|0|DEMO|Eliminado"}));
    EXPECT_EQ(log().count('\n'), 2);
}

// The voucher object's settings (PIVA, PIVARec ...) read on the way to the batch meet a
// lock another workstation holds: its one box, answered "Anular", leaves the deletion
// there, whatever the other workstation does next: nothing is deleted or audited, the
// log has its first line alone. On the embedded engine and through the SQLite ODBC driver.
TEST_F(EliminacionTest, AnularAtAFailedSettingsReadStopsTheDeletion)
{
    data::DB_Dll &db = data::gDB();
    for (const bool odbc : {false, true}) {
        SCOPED_TRACE(odbc ? "odbc" : "embedded");
        // The clerk answers "Anular" at the first box; the other workstation lets go of
        // the file meanwhile, so that what follows could write.
        testsupport::OperadorDelBloqueo operador;
        operador.respuestas = {ui::vbAbort};
        operador.sueltaSiempre = true;
        const ui::ScopedServices servicios(operador);
        testsupport::BloqueoEnSentencia bloqueo(db.gDBName, QStringLiteral("'PIVA'"));
        operador.bloqueo = &bloqueo;
        ASSERT_NO_FATAL_FAILURE(testsupport::reabrirSobreElBloqueo(db, odbc));
        QFile::remove(folder.file(QStringLiteral("VMELI.LOG")));
        abrir();
        clave(kClave);
        eliminar({QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("A"), QString()});
        ventana.reset();
        EXPECT_TRUE(bloqueo.alcanzado());
        QStringList cajas;
        for (const auto &b : operador.recordsOf(ui::ScriptedUi::Kind::MsgBox))
            cajas << b.text;
        EXPECT_EQ(cajas.size(), 1) << cajas.join('\n').toStdString();
        for (const QString &caja : cajas)
            EXPECT_FALSE(caja.startsWith(QLatin1String("Anulado sin Errores")));
        EXPECT_EQ(filasDe(QStringLiteral("000100000123A")), 9);
        EXPECT_TRUE(acciones().isEmpty());
        EXPECT_EQ(log().count('\n'), 1);   // the line before the batch only
        if (filasDe(QStringLiteral("000100000123A")) == 0) {
            sql(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
            factura(QStringLiteral("000100000123A"), true);
        }
    }
}
