// The report: the page EscribirReporteHtml writes from the grid's texts, and the
// REPORTE command that writes pcc.xls through a work file and opens it.
#include "sheet/frm_orbeliaoc.h"
#include "sheet/reporte_html.h"
#include "sheet_fixture.h"

#include "platform/runtime/codepage.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <csignal>
#include <sys/resource.h>

namespace {

// A small table of texts: row 0 holds the headers.
class Tabla final : public ui::GridDataSource {
public:
    explicit Tabla(QList<QStringList> filas) : filas_(std::move(filas)) {}
    int columnCount() const override { return filas_.isEmpty() ? 0 : int(filas_[0].size()); }
    // A list holding only the header row gives 0 data rows, and an empty list would give -1, so
    // each table built here starts with its headers.
    long rowCount() const override { return long(filas_.size()) - 1; }
    QString header(int c) const override { return filas_[0].value(c); }
    // Data row r is list entry r + 1, past the headers; a column the row lacks comes back empty
    // through QStringList::value.
    QString text(long r, int c) const override { return filas_[int(r) + 1].value(c); }
    // Every cell is reported as text with a zero number, so the page is built from strings alone.
    ui::GridValue value(long r, int c) const override { return {ui::GridValue::Text, 0.0, text(r, c)}; }

private:
    QList<QStringList> filas_;
};

const QStringList kEncabezados = {"TC", "IDCOMPROBANTE", "FECHA", "CUENTA", "Nombre", "Total", "IDDEPOSITODESTINO",
                                  "UNEGOCIO", "USUARIO"};

QStringList lineasDe(const QByteArray &bytes) { return vb::fromAnsi(bytes).split(QStringLiteral("\r\n")); }

// A device that takes `cabe` bytes and then refuses, as a full disk does.
class DiscoLleno final : public QBuffer {
public:
    explicit DiscoLleno(qint64 cabe) : cabe_(cabe) {}
protected:
    // The whole write is refused once it would pass `cabe_`, with nothing kept of it: with 2000
    // bytes allowed and 1990 held, a 20-byte write returns -1 and the error string is set for the
    // caller to read.
    qint64 writeData(const char *data, qint64 len) override
    {
        if (size() + len > cabe_) {
            setErrorString(QStringLiteral("No queda espacio en el dispositivo"));
            return -1;
        }
        return QBuffer::writeData(data, len);
    }
private:
    qint64 cabe_;
};

// sendEvent delivers both events at once, so whatever the key runs has finished when this returns.
void pulsar(QWidget *destino, int tecla)
{
    QKeyEvent press(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(destino, &press);
    QKeyEvent release(QEvent::KeyRelease, tecla, Qt::NoModifier);
    QApplication::sendEvent(destino, &release);
}

} // namespace

TEST_F(SheetTest, ReportEscapesEveryTextAndWritesEightColumns)
{
    struct Caso {
        const char *nombre;
        QStringList fila;
        QString celdas;   // the row's line
    };
    // The padded account, deposit and unit texts ("   1", "  12") come out trimmed in the expected
    // lines.
    const QStringList base = {"OC", "0001000000001X", "31/01/2024", "   1", "Proveedor", "10,00", "  12", "   1", "DEMO"};
    auto con = [&](int c, const QString &t) { QStringList f = base; f[c] = t; return f; };
    const QString resto = QStringLiteral("<TD>10,00<TD>12<TD>1");
    // The row line starts the fifth cell, the one each case varies.
    const QString inicio = QStringLiteral("<TR> <TD>OC<TD>0001000000001X<TD>31/01/2024<TD>1<TD>");
    const std::vector<Caso> casos = {
        {"plain", base, inicio + "Proveedor" + resto},
        {"markup in a name", con(4, "A <b>&</b> \"Z\""), inicio + "A &lt;b&gt;&amp;&lt;/b&gt; &quot;Z&quot;" + resto},
        {"script", con(4, "<script>alert(1)</script>"), inicio + "&lt;script&gt;alert(1)&lt;/script&gt;" + resto},
        {"entity stays text", con(4, "&amp; &nbsp"), inicio + "&amp;amp; &amp;nbsp" + resto},
        {"blank cell", con(4, "   "), inicio + "&nbsp" + resto},
        {"markup between blanks", con(4, "  A & B  "), inicio + "A &amp; B" + resto},
        {"empty cell", con(4, ""), inicio + "&nbsp" + resto},
        {"the user column never goes out", con(8, "<i>OTRO</i>"), inicio + "Proveedor" + resto},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        QBuffer destino;
        destino.open(QIODevice::WriteOnly);
        sheet::EscribirReporteHtml(destino, Tabla({kEncabezados, c.fila}), QStringLiteral("Planilla <1> & \"2\""));
        const QStringList l = lineasDe(destino.data());
        ASSERT_EQ(l.size(), 13 + 8 + 1 + 4 + 1);   // the last line break leaves an empty tail
        EXPECT_EQ(l[6], QStringLiteral("<H2 ALIGN = LEFT>Planilla &lt;1&gt; &amp; &quot;2&quot;</H2>"));
        EXPECT_EQ(l[21], c.celdas);
        // The user cell of every case is left out, so a marked text in it never shows anywhere on
        // the page.
        EXPECT_FALSE(destino.data().contains("OTRO"));
    }

    // Headers are escaped too; the deposit and unit headers keep their dots.
    QStringList encabezados = kEncabezados;
    encabezados[4] = QStringLiteral("<Nombre>");
    QBuffer destino;
    destino.open(QIODevice::WriteOnly);
    // A table of headers only, so no data row is written.
    sheet::EscribirReporteHtml(destino, Tabla({encabezados}), QStringLiteral("T"));
    const QStringList l = lineasDe(destino.data());
    EXPECT_EQ(l[17], QStringLiteral("<TH bgcolor = \"yellow\">&lt;Nombre&gt;"));
    // These two headers are padded with runs of dots, 24 on each side of the deposit header and 8
    // on each side of the unit header, and are expected exactly so.
    EXPECT_EQ(l[19], QStringLiteral("<TH bgcolor = \"yellow\">") + QString(24, '.') + "IDDEPOSITODESTINO" + QString(24, '.'));
    EXPECT_EQ(l[20], QStringLiteral("<TH bgcolor = \"yellow\">") + QString(8, '.') + "UNEGOCIO" + QString(8, '.'));
    // The background picture of the program folder, with the platform's separator.
    EXPECT_EQ(l[4], QStringLiteral("<body background=\"") + QDir::toNativeSeparators(folder.file("stone.jpg"))
                        + QStringLiteral("\" text=\"navy\">"));
    // This holds only where the native separator is a slash.
    EXPECT_FALSE(l[4].contains(QLatin1Char('\\')));
}

TEST_F(SheetTest, ReportWriteThatTheDeviceRefusesRaises)
{
    // 200 rows with a long name make a page well past the 2000 bytes the device takes, so some
    // write is refused partway.
    QList<QStringList> filas = {kEncabezados};
    for (int i = 0; i < 200; ++i)
        filas << QStringList{"OC", QString::number(i), "", "", "Nombre largo de un proveedor", "", "", "", ""};
    DiscoLleno destino(2000);
    destino.open(QIODevice::WriteOnly);
    try {
        sheet::EscribirReporteHtml(destino, Tabla(filas), QStringLiteral("T"));
        // Reached only if the writer returned after a refused write instead of throwing.
        FAIL() << "the refused write was not reported";
    } catch (const vb::VbError &e) {
        // The raised error's description must carry the device's own error string.
        EXPECT_TRUE(e.description().contains(QStringLiteral("No queda espacio"))) << e.description().toStdString();
    }
}

TEST_F(SheetTest, ReportCommandWritesTheEscapedNamesAndOpensTheFile)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    // The name is changed through a separate connection before Ejecutar, so the grid loads the
    // marked text from the database.
    rows(QStringLiteral("UPDATE C_MV_CPTE SET Nombre = 'A <b>&</b> \"Z\"'"));
    ejecutar(w);
    ASSERT_GT(w.grilla()->Rows(), 1);
    // F4 goes to the widget with the focus, or to the window when none has it.
    pulsar(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_F4);
    const QByteArray bytes = testsupport::readBytes(folder.file(QStringLiteral("pcc.xls")));
    EXPECT_TRUE(bytes.contains("<TD>A &lt;b&gt;&amp;&lt;/b&gt; &quot;Z&quot;<TD>"));
    EXPECT_FALSE(bytes.contains("<b>"));
    // Exactly one request to open the finished file, and no box.
    EXPECT_EQ(scripted.recordsOf(ui::ScriptedUi::Kind::ShellOpen).size(), 1);
    EXPECT_TRUE(boxes().isEmpty());
    // No work file is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("pcc.xls*")}, QDir::Files), QStringList{"pcc.xls"});
}

// The command reads the grid's cells straight into its row buffer: the page is
// the one written from the texts the grid shows, typed and sorted cells too.
TEST_F(SheetTest, ReportOfTheGridIsThePageOfItsTexts)
{
    sheet::Frm_Orbeliaoc &w = start(40);
    // Orders whose number has 3 second to last get a marked, space-padded name and cents added to
    // the amount; those with 7 there get a NULL name.
    rows(QStringLiteral("UPDATE C_MV_CPTE SET Nombre = ' <i>' || Nombre || '</i> ', Importe = Importe + 0.05"
                        " WHERE IDCOMPROBANTE LIKE '%3_'"));
    rows(QStringLiteral("UPDATE C_MV_CPTE SET Nombre = NULL WHERE IDCOMPROBANTE LIKE '%7_'"));
    ejecutar(w);
    ui::FlexGrid *g = w.grilla();
    ASSERT_GT(g->Rows(), 20);
    // Cells changed only in the grid, never in the database, must still reach the report as shown.
    g->setTextMatrix(2, 6, QStringLiteral("  \"a\" & b "));
    g->setTextMatrix(3, 4, QStringLiteral("   "));
    // A selection from row 1 down on column 5, then a descending sort, so the report must be read
    // from the rows in their new order.
    g->setRow(1);
    g->setCol(5);
    g->setRowSel(g->Rows() - 1);
    g->setSort(ui::flexSortGenericDescending);

    // The expected page is built from the texts the grid holds after the sort, headers row
    // included, with the title the command uses.
    QList<QStringList> textos;
    for (int r = 0; r < g->Rows(); ++r) {
        QStringList fila;
        for (int c = 0; c < g->Cols(); ++c)
            fila << g->TextMatrix(r, c);
        textos << fila;
    }
    QBuffer esperado;
    esperado.open(QIODevice::WriteOnly);
    sheet::EscribirReporteHtml(esperado, Tabla(textos), QStringLiteral("Planilla Control de Comprobantes"));

    QString comando = QStringLiteral("REPORTE");
    // The command is passed through a named variable because UtilZel1_click takes a non-const
    // reference.
    w.UtilZel1_click(comando);
    const QByteArray bytes = testsupport::readBytes(folder.file(QStringLiteral("pcc.xls")));
    // Byte for byte the same as the page written straight from those texts.
    EXPECT_EQ(bytes, esperado.data());
    EXPECT_TRUE(bytes.contains("<TD>&quot;a&quot; &amp; b<TD>"));
    EXPECT_TRUE(bytes.contains("<TD>&lt;i&gt;"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(SheetTest, ReportOnAFullDiskKeepsTheOldReportAndOpensNothing)
{
    sheet::Frm_Orbeliaoc &w = start(200);
    ejecutar(w);
    ASSERT_GT(w.grilla()->Rows(), 10);
    const QString ruta = folder.file(QStringLiteral("pcc.xls"));
    const QByteArray anterior = "<html>el reporte anterior, entero</html>\r\n";
    // The earlier report the failed run must leave untouched.
    testsupport::writeBytes(ruta, anterior);

    // Files of this process may not grow past 1 KB while the report is written.
    rlimit antes{};
    getrlimit(RLIMIT_FSIZE, &antes);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lleno = antes;
    lleno.rlim_cur = 1024;
    // A limit of 1024 bytes makes the report's writes fail partway.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lleno), 0);
    // The answer given to the box that reports the failure.
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    pulsar(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_F4);
    // The limit and the signal are restored before any file is read or checked.
    setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, senal);

    EXPECT_EQ(testsupport::readBytes(ruta), anterior);
    EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::ShellOpen).isEmpty());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(ruta)) << boxes()[0].text.toStdString();
    // No work file is left beside the kept report.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("pcc.xls*")}, QDir::Files), QStringList{"pcc.xls"});
}

TEST_F(SheetTest, ModificarHandsTheSessionThroughTheEnvironmentAndSaysWhyAProgramDidNotStart)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    ejecutar(w);
    w.grilla()->setRow(1);
    const QString celda = w.grilla()->TextMatrix(1, 6);

    // No program file: the launcher's message, and the sheet as it was.
    w.botonModificar()->click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("No se pudo iniciar el programa \"") + folder.file("compras")
                                   + QStringLiteral("\": el archivo no existe"));
    EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::StartProcess).isEmpty());
    // Nothing was started and no wait was made.
    EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::Sleep).isEmpty());

    // A file that does not start.
    testsupport::writeBytes(folder.file(QStringLiteral("Compras.exe")), "#!/bin/sh\n");
    scripted.clearRecords();
    // The next start fails with this text, which the box must repeat after the program's path.
    scripted.pushProcessFailure(QStringLiteral("Permission denied"));
    w.botonModificar()->click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("No se pudo iniciar el programa \"") + folder.file("Compras.exe")
                                   + QStringLiteral("\": Permission denied"));
    EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::Sleep).isEmpty());
    EXPECT_EQ(w.grilla()->Row(), 1);
    // The failed start leaves the grid's row and the cell's text as they were.
    EXPECT_EQ(w.grilla()->TextMatrix(1, 6), celda);

    // Started: no argument at all, the session (with the password) in its environment.
    scripted.clearRecords();
    scripted.pushProcess(1, 0);
    w.botonModificar()->click();
    const auto inicios = scripted.recordsOf(ui::ScriptedUi::Kind::StartProcess);
    ASSERT_EQ(inicios.size(), 1);
    EXPECT_EQ(inicios[0].text, folder.file("Compras.exe"));
    // The program gets one empty argument; the session travels in its single environment entry
    // instead.
    EXPECT_EQ(inicios[0].args, QStringList{QString()});
    ASSERT_EQ(inicios[0].environment.size(), 1);
    EXPECT_TRUE(inicios[0].environment[0].startsWith(QStringLiteral("ORB_CADENA_SESION=")));
    EXPECT_TRUE(inicios[0].environment[0].contains(QStringLiteral("@ParametroAdicional=OC ")));
    EXPECT_TRUE(boxes().isEmpty());
}

// A link planted where the report goes is never written through: the file it
// names keeps its bytes, a missing one is not created, and one box names the report.
TEST_F(SheetTest, ReportIsNeverWrittenThroughALink)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    ejecutar(w);
    const QString ruta = folder.file(QStringLiteral("pcc.xls"));
    testsupport::TempFolder ajena;
    const QString objetivo = ajena.file(QStringLiteral("ajeno.txt"));
    const QString ausente = ajena.file(QStringLiteral("ausente.txt"));
    // First a link to an existing file, then one to a missing file.
    for (const bool colgante : {false, true}) {
        // Each round rewrites the target and removes the report path before planting a new link
        // there.
        testsupport::writeBytes(objetivo, "datos ajenos");
        QFile::remove(ruta);
        ASSERT_TRUE(QFile::link(colgante ? ausente : objetivo, ruta));
        // Records are cleared each round, so the single box checked is that round's.
        scripted.clearRecords();
        scripted.pushMsgBoxAnswer(ui::vbAbort);
        pulsar(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_F4);
        ASSERT_EQ(boxes().size(), 1) << colgante;
        EXPECT_TRUE(boxes()[0].text.contains(ruta)) << boxes()[0].text.toStdString();
        // The one box must name both the report path and the link.
        EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("enlace"))) << boxes()[0].text.toStdString();
        // The linked file keeps its bytes and the missing one is not created.
        EXPECT_EQ(testsupport::readBytes(objetivo), QByteArray("datos ajenos"));
        EXPECT_FALSE(QFileInfo::exists(ausente));
        EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::ShellOpen).isEmpty());
    }
}
