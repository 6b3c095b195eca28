// Printing through a recorder in place of the report printer: a requisition by
// the number the prompt gives, and the loaded request after its save.
#include "quotations/frm_nro_solicitud_cpra.h"
#include "quotations/impresora.h"
#include "quotations/visor_tabla.h"
#include "support/text_fit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include "quotations/quotations_fixture.h"

// Fixture that puts a recorder where the report printer would be and scripts the number prompt;
// each test reads back the print requests captured in impresos.
class ImpresionTest : public QuotationsTest {
protected:
    void SetUp() override
    {
        QuotationsTest::SetUp();
        // Runs after the base SetUp, so every print request made from here on is appended to
        // impresos in call order instead of reaching a printer.
        dorvzel2::ClsReporte::setImpresora([this](const dorvzel2::PedidoImpresion &p) { impresos << p; });
    }
    // The prompt's script: types the three fields (when given) and presses Ok.
    void alPedirNumero(const QStringList &campos, QStringList *vistos)
    {
        // The script is keyed by the prompt's form name and runs when that form opens modally, so
        // it has to be set before the click that opens the prompt.
        scripted.setModalScript(QStringLiteral("FrmNroSolicitudCpra"), [campos, vistos](QWidget *w) {
            auto *p = static_cast<quotations::FrmNroSolicitudCpra *>(w);
            for (int i = 0; i < 3; ++i) {
                // Reads each box before typing, so vistos holds the number the prompt offered on
                // its own.
                if (vistos)
                    *vistos << p->TxtFields(i)->text();
                // An empty list leaves the offered number untouched; a non-empty one must hold
                // three entries, since campos[i] is read for i up to 2.
                if (!campos.isEmpty()) {
                    p->TxtFields(i)->setFocus();
                    p->TxtFields(i)->selectAll();
                    // Delete after selectAll clears the box through real key events, and the new
                    // text is then typed key by key.
                    QTest::keyClick(p->TxtFields(i), Qt::Key_Delete);
                    QTest::keyClicks(p->TxtFields(i), campos[i]);
                }
            }
            // Space on the focused-by-key Ok button presses it and closes the prompt.
            QTest::keyClick(p->cmdOk(), Qt::Key_Space);
        });
    }
    QList<dorvzel2::PedidoImpresion> impresos;
};

TEST_F(ImpresionTest, ARequisitionPrintsByTheSelectedOrTypedNumber)
{
    solicitud(QStringLiteral("000100000025X"), QStringLiteral("JUAN"));
    linea(QStringLiteral("000100000025X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);
    ASSERT_NO_FATAL_FAILURE(abrir());
    clic(w().optUsuarios());
    clicFila(w().LvwCab(), 0);
    QStringList vistos;
    alPedirNumero({}, &vistos);
    clic(w().cmdImprimir());
    // The selected requisition 000100000025X is offered split in three: a four-digit part, an
    // eight-digit part and the letter.
    EXPECT_EQ(vistos, (QStringList{"0001", "00000025", "X"}));
    // The typed 1 and 25 have no leading zeros; the loop below expects the same selection as the
    // first print, so they are printed padded to 0001 and 00000025.
    alPedirNumero({QStringLiteral("1"), QStringLiteral("25"), QStringLiteral("X")}, nullptr);
    clic(w().optArticulos());
    clic(w().cmdImprimir());
    // One request per press of the print button: the offered number and the typed one.
    ASSERT_EQ(impresos.size(), 2);
    for (const auto &p : impresos) {
        EXPECT_EQ(p.reporte, QStringLiteral("SolicitudCpra"));
        EXPECT_EQ(p.seleccion, QStringLiteral("{SolicitudCpra.NroSolicitud}='000100000025X'"));
        EXPECT_EQ(p.textos, 1);
    }
}

// Every text of the number prompt shows whole at the font the program gets: its
// title, its label and the widest number in its three boxes.
TEST_F(ImpresionTest, EveryTextOfTheNumberPromptFits)
{
    // The largest number in both numeric parts gives the widest text the three boxes can hold.
    solicitud(QStringLiteral("999999999999X"), QStringLiteral("JUAN"));
    linea(QStringLiteral("999999999999X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);
    ASSERT_NO_FATAL_FAILURE(abrir());
    clic(w().optUsuarios());
    clicFila(w().LvwCab(), 0);
    QStringList vistos, cortados;
    scripted.setModalScript(QStringLiteral("FrmNroSolicitudCpra"), [&](QWidget *ventana) {
        auto *p = static_cast<quotations::FrmNroSolicitudCpra *>(ventana);
        for (int i = 0; i < 3; ++i)
            vistos << p->TxtFields(i)->text();
        // Collected while the prompt is open, because the texts can only be measured on the live
        // window.
        cortados = testsupport::textosCortados(p);
        QTest::keyClick(p->cmdOk(), Qt::Key_Space);
    });
    clic(w().cmdImprimir());
    EXPECT_EQ(vistos, (QStringList{"9999", "99999999", "X"}));
    EXPECT_EQ(cortados, QStringList());
}

// F4 on a loaded request must save it before printing; the checks after the print request prove
// the save happened.
TEST_F(ImpresionTest, ReportSavesTheLoadedRequestThenPrintsIt)
{
    libro(20);
    setting(QStringLiteral("NOMBRE"), QStringLiteral("Ferretería O'Higgins"));
    cotizacion(QStringLiteral("000100000007X"), QStringLiteral("PROV1"), {{"A1", "Tornillo", 2}});
    ASSERT_NO_FATAL_FAILURE(abrir());
    w().SSTab1()->setCurrentIndex(1);
    // Queues Yes for the box raised when the pending request is ticked and loaded into the editor.
    scripted.pushMsgBoxAnswer(ui::vbYes);
    tildar(w().LvwPen(), 0);
    trace.clear();
    tecla(Qt::Key_F4);
    ASSERT_EQ(impresos.size(), 1);
    const dorvzel2::PedidoImpresion &p = impresos.first();
    EXPECT_EQ(p.reporte, QStringLiteral("SCOT-X"));
    EXPECT_EQ(p.seleccion, QStringLiteral("{C_MV_CPTE.TC} = 'SCOT' AND {C_MV_CPTE.IDCOMPROBANTE} = '000100000007X'"));
    // The company name goes into the formula with its apostrophe as stored, not doubled.
    EXPECT_EQ(p.formulas, QStringList{"NombreEmpresa = 'Ferretería O'Higgins'"});
    EXPECT_EQ(p.textos, 2);
    // Of the three print options, the first is off and the other two are on.
    EXPECT_FALSE(p.opciones[0]);
    EXPECT_TRUE(p.opciones[1]);
    EXPECT_TRUE(p.opciones[2]);
    // Saved first: the request's rows were written again, and the editor is new.
    EXPECT_FALSE(statementsOn(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS")).isEmpty());
    EXPECT_EQ(w().TxtFields(1)->text(), QStringLiteral("00000020"));
    // After the save the editor holds a fresh request, so the report button is off.
    EXPECT_FALSE(w().UtilZel1()->ReporteEnabled().toBool());
}

TEST(SeleccionDeReporte, ComparisonsJoinedByAndOrRefused)
{
    QList<quotations::CondicionSeleccion> c;
    // A doubled quote inside a literal stands for one quote: '0001''X' reads as 0001'X.
    ASSERT_TRUE(quotations::LeerSeleccion(QStringLiteral("{C_MV_CPTE.TC} = 'SCOT' AND {C_MV_CPTE.IDCOMPROBANTE}='0001''X'"), c));
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[1].campo, QStringLiteral("C_MV_CPTE.IDCOMPROBANTE"));
    EXPECT_EQ(c[1].valor, QStringLiteral("0001'X"));
    // Refused in turn: empty text, OR, an unclosed quote, an unquoted value, a dangling AND, and
    // anything after the last comparison.
    for (const char *malo : {"", "{A}='x' OR {B}='y'", "{A}='x", "{A}=x", "{A}='x' AND", "{A}='x'; DROP TABLE T"})
        EXPECT_FALSE(quotations::LeerSeleccion(QString::fromLatin1(malo), c)) << malo;
}

// The real printer, installed into a folder under the test's own directory, writes the report
// files there.
TEST_F(ImpresionTest, ThePrinterWritesTheLinesToHtmlAndPdfAndOpensIt)
{
    quotations::impresoraSettings().carpeta = folder.file(QStringLiteral("reportes"));
    quotations::InstalarImpresora();
    cotizacion(QStringLiteral("000100000007X"), QStringLiteral("PROV1"), {{"A1", "Tornillo <b>", 2}, {"33", "Clavo O'Neil", 3}});
    dorvzel2::gReporte().Imprimir(QStringLiteral("SCOT-X"), {QString(), QString()},
                                  QStringLiteral("{C_MV_CPTE.TC} = 'SCOT' AND {C_MV_CPTE.IDCOMPROBANTE} = '000100000007X'"),
                                  {QStringLiteral("NombreEmpresa = 'Ferretería'")});
    const QString base = folder.file(QStringLiteral("reportes/SCOT-X"));
    const QString html = QString::fromUtf8(testsupport::readBytes(base + QStringLiteral(".html")));
    // Markup in a description is escaped in the HTML instead of rendered.
    EXPECT_TRUE(html.contains(QStringLiteral("Tornillo &lt;b&gt;"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Clavo O'Neil")));
    EXPECT_TRUE(html.contains(QStringLiteral("Ferretería")));
    EXPECT_TRUE(testsupport::readBytes(base + QStringLiteral(".pdf")).startsWith("%PDF"));
    // Only the PDF is handed to the shell to open, exactly once.
    const auto abiertos = scripted.recordsOf(ui::ScriptedUi::Kind::ShellOpen);
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_EQ(abiertos.first().text, base + QStringLiteral(".pdf"));
    // A field the report does not select by is refused, and nothing runs.
    trace.clear();
    // No SQL is traced and one box is shown, so the selection is checked before any query runs.
    dorvzel2::gReporte().Imprimir(QStringLiteral("SCOT-X"), {}, QStringLiteral("{MA_CUENTAS.Codigo} = 'x'"));
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_EQ(boxes().size(), 1);
    // Settings are reset so the folder does not leak into later tests.
    quotations::impresoraSettings() = {};
}

// A link planted where the report goes, dangling or onto a file of the clerk's,
// is not written through: the box names the file, the target stays as it was and
// nothing is opened.
TEST_F(ImpresionTest, ThePrinterNeverWritesThroughALinkInTheReportsPlace)
{
    const QString carpeta = folder.file(QStringLiteral("reportes"));
    quotations::impresoraSettings().carpeta = carpeta;
    quotations::InstalarImpresora();
    cotizacion(QStringLiteral("000100000007X"), QStringLiteral("PROV1"), {{"A1", "Tornillo", 2}});
    QDir().mkpath(carpeta);
    const QString ajeno = folder.file(QStringLiteral("ajeno.txt"));
    testsupport::writeBytes(ajeno, "del usuario");
    struct Caso {
        const char *archivo;
        QString destino;
    };
    // The HTML link points at an existing file of the user's; the PDF link dangles toward a file
    // that does not exist.
    for (const Caso &c : {Caso{"SCOT-X.html", ajeno}, Caso{"SCOT-X.pdf", folder.file(QStringLiteral("nuevo.pdf"))}}) {
        SCOPED_TRACE(c.archivo);
        const QString enlace = carpeta + QLatin1Char('/') + QLatin1String(c.archivo);
        // QFile::link makes a symbolic link at enlace pointing to destino.
        ASSERT_TRUE(QFile::link(c.destino, enlace));
        scripted.clearRecords();
        dorvzel2::gReporte().Imprimir(QStringLiteral("SCOT-X"), {QString(), QString()},
                                      QStringLiteral("{C_MV_CPTE.TC} = 'SCOT' AND {C_MV_CPTE.IDCOMPROBANTE} = '000100000007X'"));
        // Records were cleared for this case, so exactly one box is expected from this print.
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].text.contains(enlace)) << boxes()[0].text.toStdString();
        EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::ShellOpen).isEmpty());
        // The link itself is left in place, not replaced by a regular file.
        EXPECT_TRUE(QFileInfo(enlace).isSymLink());
        // Removed so the next case meets only its own link.
        QFile::remove(enlace);
    }
    // The linked file keeps its content and no file appears at the dangling target, so neither
    // link was written through.
    EXPECT_EQ(testsupport::readBytes(ajeno), QByteArray("del usuario"));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("nuevo.pdf"))));
    quotations::impresoraSettings() = {};
}

TEST_F(ImpresionTest, TheTableViewShowsTheRequisitionLinesReadOnly)
{
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo O'Neil"), 2);
    quotations::InstalarVisorTabla();
    QStringList vistos;
    // Runs inside the viewer window, so the grid's state is checked while it is shown.
    scripted.setModalScript(QStringLiteral("FrmVerTabla"), [&](QWidget *w) {
        auto *g = w->findChild<QTableWidget *>(QStringLiteral("Grilla"));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c)
                if (g->horizontalHeaderItem(c)->text().compare(QStringLiteral("Descripcion"), Qt::CaseInsensitive) == 0)
                    vistos << g->item(r, c)->text();
    });
    dorvzel2::gReporteTabla().VerTabla(QStringLiteral("SolicitudCpraDet"), QString(), QStringLiteral("Reporte"));
    EXPECT_EQ(vistos, QStringList{"Tornillo O'Neil"});
    trace.clear();
    // A table name carrying a second statement is refused before any query is traced, with one box
    // shown.
    dorvzel2::gReporteTabla().VerTabla(QStringLiteral("SolicitudCpraDet; DROP TABLE X"), QString(), QStringLiteral("Reporte"));
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_EQ(boxes().size(), 1);
    // Clears the viewer installed above so later tests do not open it.
    dorvzel2::ClsReporteTabla::setViewer({});
}
