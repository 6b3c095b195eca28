// The in-place cell editor, the write-back of the deposit cell and "Repetir".
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/vkeys.h"
#include "sheet_fixture.h"
#include "support/fin_de_transaccion.h"

#include <QKeyEvent>
#include <QTableView>
#include <QRegularExpression>
#include <QThread>

namespace {

void pressKey(QWidget *target, int qtKey, const QString &t = {})
{
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, t);
    QApplication::sendEvent(target, &press);
}

} // namespace

class EditorTest : public SheetTest {
protected:
    sheet::Frm_Orbeliaoc &conResultado()
    {
        sheet::Frm_Orbeliaoc &w = start(40);
        ejecutar(w);
        EXPECT_GT(w.grilla()->Rows(), 5);
        trace.clear();
        return w;
    }
    static void irA(sheet::Frm_Orbeliaoc &w, int row, int col)
    {
        w.editorCelda()->hide();
        w.grilla()->setRow(row);
        w.grilla()->setCol(col);
    }
    QString deposito(const QString &id)
    {
        return rows(QStringLiteral("SELECT IDDEPOSITODESTINO FROM C_MV_CPTE WHERE TC = 'OC' AND IDCOMPROBANTE = '")
                    + id + QLatin1Char('\'')).value(0);
    }
    QStringList updates() const { return trace.filter(QRegularExpression(QStringLiteral("^UPDATE "))); }
    void sinDeposito(const QString &id)
    {
        testsupport::execOn(db, QStringLiteral("UPDATE C_MV_CPTE SET IDDEPOSITODESTINO = NULL WHERE TC = 'OC' AND IDCOMPROBANTE = '")
                   + id + QLatin1Char('\''));
    }
};

TEST_F(EditorTest, OpensOnTheDepositColumnOnlyWithTheRightStartText)
{
    sheet::Frm_Orbeliaoc &w = conResultado();
    ui::FlexGrid *g = w.grilla();
    g->setTextMatrix(2, 6, QStringLiteral("   3"));
    struct Case {
        const char *name;
        std::function<void()> open;
        QString text;
        int cursor;
    };
    QWidget *vista = g->view();
    const std::vector<Case> cases = {
        {"typed digit", [&] { pressKey(vista, Qt::Key_5, QStringLiteral("5")); }, QStringLiteral("5"), 1},
        {"Enter", [&] { pressKey(vista, Qt::Key_Return, QStringLiteral("\r")); }, QStringLiteral("   3"), 4},
        {"space", [&] { pressKey(vista, Qt::Key_Space, QStringLiteral(" ")); }, QStringLiteral("   3"), 4},
        {"double click", [&] { emit g->DblClick(); }, QStringLiteral("   3"), 4},
    };
    for (const Case &c : cases) {
        irA(w, 2, 6);
        c.open();
        EXPECT_TRUE(w.editorCelda()->isVisibleTo(&w)) << c.name;
        EXPECT_EQ(w.editorCelda()->text(), c.text) << c.name;
        EXPECT_EQ(w.editorCelda()->SelStart(), c.cursor) << c.name;
        EXPECT_EQ(w.editorCelda()->DataField(), QStringLiteral("IDDEPOSITODESTINO")) << c.name;
        EXPECT_EQ(w.campoActivo(), w.editorCelda()) << c.name;
        // Laid over the cell.
        EXPECT_NEAR(ui::pixelsToTwips(w.editorCelda()->x()), ui::pixelsToTwips(g->x()) + g->CellLeft(), 15) << c.name;
        EXPECT_NEAR(ui::pixelsToTwips(w.editorCelda()->width()), g->CellWidth(), 15) << c.name;

        for (int col : {0, 1, 5, 7}) {
            irA(w, 2, col);
            c.open();
            EXPECT_FALSE(w.editorCelda()->isVisibleTo(&w)) << c.name << " column " << col;
        }
    }
    EXPECT_TRUE(updates().isEmpty());
}

TEST_F(EditorTest, MaxLengthComesFromTheColumnsDefinedSize)
{
    sheet::Frm_Orbeliaoc &w = start(40);
    // The first order has no deposit: its value's size is 0, the column's is 4.
    testsupport::execOn(db, QStringLiteral("UPDATE C_MV_CPTE SET IDDEPOSITODESTINO = NULL WHERE TC = 'OC' AND IDCOMPROBANTE = '000100000001X'"));
    ejecutar(w);
    ASSERT_EQ(w.grilla()->TextMatrix(1, 1), QStringLiteral("000100000001X"));
    w.planilla()->MoveFirst();
    irA(w, 1, 6);
    w.TextPropiedades(w.editorCelda(), 6);
    EXPECT_EQ(w.editorCelda()->MaxLength(), 4);
    EXPECT_EQ(w.editorCelda()->Tag(), QString());
    // Over a column that is not editable the Tag is emptied too; the lookup item is off.
    irA(w, 1, 2);
    EXPECT_EQ(w.editorCelda()->Tag(), QString());
    EXPECT_FALSE(w.barra()->ItemEnabled(QStringLiteral("CONSULTAR")));
}

TEST_F(EditorTest, EnterWritesTheDepositInItsStoredFormAndTheCellShowsIt)
{
    sheet::Frm_Orbeliaoc &w = start(40);
    sinDeposito(QStringLiteral("000100000001X"));
    ejecutar(w);
    ui::FlexGrid *g = w.grilla();
    ASSERT_EQ(g->TextMatrix(1, 1), QStringLiteral("000100000001X"));
    const auto antes = ordenes();
    trace.clear();
    irA(w, 1, 6);
    pressKey(g->view(), Qt::Key_2, QStringLiteral("2"));
    ASSERT_TRUE(w.editorCelda()->isVisibleTo(&w));
    pressKey(w.editorCelda(), Qt::Key_Return, QStringLiteral("\r"));

    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0], QStringLiteral("UPDATE C_MV_CPTE SET IDDEPOSITODESTINO = '   2' WHERE TC = 'OC' AND "
                                           "IDCOMPROBANTE = '000100000001X' AND CUENTA = '100273' AND TC = 'OC' AND TC = 'OC'"));
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(w.UltimaGrabacion(), sheet::Frm_Orbeliaoc::Grabacion::Grabada);
    // Exactly that order changed, and only its deposit.
    const auto despues = ordenes();
    EXPECT_EQ(cambiadas(antes, despues), QStringList{QStringLiteral("OC|000100000001X")});
    EXPECT_EQ(despues.value(QStringLiteral("OC|000100000001X")),
              conDeposito(antes.value(QStringLiteral("OC|000100000001X")), QStringLiteral("   2")));
    // The cell shows what is stored; Enter moved one column to the right.
    EXPECT_EQ(g->TextMatrix(1, 6), QStringLiteral("   2"));
    EXPECT_FALSE(w.editorCelda()->isVisibleTo(&w));
    EXPECT_EQ(g->Col(), 7);
}

// A refused write-back leaves the cell with the stored value, whatever
// the editor held; the database is unchanged.
TEST_F(EditorTest, ARefusedWriteLeavesTheStoredValueInTheCell)
{
    sheet::Frm_Orbeliaoc &w = conResultado();
    ui::FlexGrid *g = w.grilla();
    const QString guardado = g->TextMatrix(2, 6);
    const QString deposito = QStringLiteral("CODIGO DE DEPOSITO INEXISTENTE... NO SE ACTUALIZA EL CAMPO");
    struct Case {
        const char *name;
        QString typed;
        std::function<void()> antes;      // breaks something before Enter
        QString box;                      // start of the one box shown
        sheet::Frm_Orbeliaoc::Grabacion resultado;
    };
    const std::vector<Case> cases = {
        {"unknown code", QStringLiteral("99"), {}, deposito, sheet::Frm_Orbeliaoc::Grabacion::Rechazada},
        {"quote in the code", QStringLiteral("1' OR '1'='1"), {}, deposito, sheet::Frm_Orbeliaoc::Grabacion::Rechazada},
        {"emptied", QString(), {}, deposito, sheet::Frm_Orbeliaoc::Grabacion::Rechazada},
    };
    for (const Case &c : cases) {
        const auto antes = ordenes();
        irA(w, 2, 6);
        emit g->DblClick();
        ASSERT_TRUE(w.editorCelda()->isVisibleTo(&w)) << c.name;
        w.editorCelda()->setText(c.typed.left(4));
        if (c.antes)
            c.antes();
        scripted.clearRecords();
        trace.clear();
        pressKey(w.editorCelda(), Qt::Key_Return, QStringLiteral("\r"));
        ASSERT_EQ(boxes().size(), 1) << c.name;
        EXPECT_TRUE(boxes()[0].text.startsWith(c.box)) << c.name << ": " << boxes()[0].text.toStdString();
        EXPECT_EQ(w.UltimaGrabacion(), c.resultado) << c.name;
        EXPECT_EQ(g->TextMatrix(2, 6), guardado) << c.name;
        EXPECT_FALSE(w.editorCelda()->isVisibleTo(&w)) << c.name;
        EXPECT_EQ(ordenes(), antes) << c.name;
        // The clerk stays on the refused cell, to type the code again.
        EXPECT_EQ(g->Row(), 2) << c.name;
        EXPECT_EQ(g->Col(), 6) << c.name;
    }
}

TEST_F(EditorTest, AnOrderThatNoLongerExistsIsReportedAndTheCellKeepsItsValue)
{
    sheet::Frm_Orbeliaoc &w = conResultado();
    ui::FlexGrid *g = w.grilla();
    const QString id = g->TextMatrix(3, 1);
    const QString guardado = g->TextMatrix(3, 6);
    {
        testsupport::execOn(db, QStringLiteral("DELETE FROM C_MV_CPTE WHERE TC = 'OC' AND IDCOMPROBANTE = '") + id + QLatin1Char('\''));
    }
    const auto antes = ordenes();
    irA(w, 3, 6);
    pressKey(g->view(), Qt::Key_3, QStringLiteral("3"));
    pressKey(w.editorCelda(), Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_EQ(updates().size(), 1);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text,
              QStringLiteral("LA ORDEN DE COMPRA YA NO EXISTE EN LA BASE DE DATOS... NO SE ACTUALIZA EL CAMPO"));
    EXPECT_EQ(boxes()[0].title, QStringLiteral("AVISO AL OPERADOR"));
    EXPECT_EQ(w.UltimaGrabacion(), sheet::Frm_Orbeliaoc::Grabacion::OrdenInexistente);
    EXPECT_EQ(g->TextMatrix(3, 6), guardado);
    EXPECT_EQ(ordenes(), antes);
}

TEST_F(EditorTest, RepetirWritesExactlyTheSelectedOrdersYieldingBetweenRows)
{
    sheet::Frm_Orbeliaoc &w = conResultado();
    ui::FlexGrid *g = w.grilla();
    // The value to copy: written first in row 4, so that the cell shows the stored "   4".
    irA(w, 4, 6);
    pressKey(g->view(), Qt::Key_4, QStringLiteral("4"));
    pressKey(w.editorCelda(), Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_EQ(g->TextMatrix(4, 6), QStringLiteral("   4"));
    // Rows 5 and 6 hold another deposit, so that each of the three rows changes.
    for (int r = 5; r <= 6; ++r) {
        irA(w, r, 6);
        pressKey(g->view(), Qt::Key_1, QStringLiteral("1"));
        pressKey(w.editorCelda(), Qt::Key_Return, QStringLiteral("\r"));
        ASSERT_EQ(g->TextMatrix(r, 6), QStringLiteral("   1"));
    }
    const QStringList grilla = column(w, 6);
    const auto antes = ordenes();
    // Every UPDATE and every yield, in order. The window has its turn once a
    // frame: each UPDATE here takes a frame, as a slow server's would.
    QStringList pasos;
    ado::setStatementTrace([&](const QString &s) {
        if (s.startsWith(QLatin1String("UPDATE "))) {
            pasos << s;
            QThread::msleep(ui::kFrameMs + 4);
        }
    });
    scripted.alCeder = [&] { pasos << QStringLiteral("<DoEvents>"); };
    scripted.clearRecords();

    irA(w, 4, 6);
    g->setRowSel(6);
    w.botonRepetir()->click();

    EXPECT_TRUE(boxes().isEmpty());
    QStringList esperadas;
    for (int r = 4; r <= 6; ++r)
        esperadas << QStringLiteral("OC|") + g->TextMatrix(r, 1);
    const auto despues = ordenes();
    EXPECT_EQ(cambiadas(antes, despues), QStringList(esperadas.mid(1)));   // row 4 already held it
    for (const QString &k : esperadas)
        EXPECT_EQ(despues.value(k), conDeposito(antes.value(k), QStringLiteral("   4"))) << k.toStdString();
    // One UPDATE per row, each followed by a yield before the next row (a frame
    // has passed).
    const QStringList soloUpdates = pasos.filter(QRegularExpression(QStringLiteral("^UPDATE ")));
    ASSERT_EQ(soloUpdates.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(soloUpdates[i].contains(g->TextMatrix(4 + i, 1))) << i;
        const qsizetype at = pasos.indexOf(soloUpdates[i]);
        EXPECT_EQ(pasos.value(at + 1), QStringLiteral("<DoEvents>")) << i;
    }
    // The grid shows what was written, and nothing else changed in it.
    QStringList esperadaGrilla = grilla;
    for (int r = 4; r <= 6; ++r)
        esperadaGrilla[r - 1] = QStringLiteral("   4");
    EXPECT_EQ(column(w, 6), esperadaGrilla);

    // Dragged upward: nothing.
    pasos.clear();
    irA(w, 7, 6);
    g->setRowSel(3);
    w.botonRepetir()->click();
    EXPECT_TRUE(pasos.filter(QRegularExpression(QStringLiteral("^UPDATE "))).isEmpty());
}

// "Repetir" checks the code against the deposits for every row, but reads it
// once while nothing is written through the data objects; a write there (a
// window used while the fill-down yields) makes the next row read it again.
TEST_F(EditorTest, RepetirReadsTheDepositOnceUntilAWriteForgetsIt)
{
    sheet::Frm_Orbeliaoc &w = conResultado();
    ui::FlexGrid *g = w.grilla();
    const auto lecturasDeposito = [&] {
        return trace.filter(QStringLiteral("V_TA_DEPOSITO"), Qt::CaseInsensitive).size();
    };
    QStringList ids;
    for (int r = 2; r <= 7; ++r) {
        ids << g->TextMatrix(r, 1);
        sinDeposito(ids.last());
    }
    const QString refusal = QStringLiteral("CODIGO DE DEPOSITO INEXISTENTE... NO SE ACTUALIZA EL CAMPO");

    // Every row written, the deposit read once.
    irA(w, 2, 6);
    g->setTextMatrix(2, 6, QStringLiteral("   4"));
    g->setRowSel(4);
    trace.clear();
    scripted.clearRecords();
    w.botonRepetir()->click();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(updates().size(), 3);
    EXPECT_EQ(lecturasDeposito(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(deposito(ids[i]), QStringLiteral("   4")) << i;

    // A code that is not a deposit: refused on every row, with its message each time.
    irA(w, 5, 6);
    g->setTextMatrix(5, 6, QStringLiteral("' OR 1=1 --"));
    g->setRowSel(7);
    trace.clear();
    w.botonRepetir()->click();
    ASSERT_EQ(boxes().size(), 3);
    for (const auto &b : boxes())
        EXPECT_EQ(b.text, refusal);
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_EQ(lecturasDeposito(), 1);

    // The deposit deleted through the data objects after the second row: the
    // third row reads it again and is refused. The fill-down lets the window
    // have its turn once a frame: each row here takes a frame, as a slow
    // server's would, so that the window has it after every row.
    irA(w, 5, 6);
    g->setTextMatrix(5, 6, QStringLiteral("   4"));
    g->setRowSel(7);
    trace.clear();
    scripted.clearRecords();
    ado::setStatementTrace([&](const QString &st) {
        trace << st;
        if (st.startsWith(QLatin1String("UPDATE ")))
            QThread::msleep(ui::kFrameMs + 4);
    });
    scripted.alCeder = [&] {
        if (updates().size() == 2 && lecturasDeposito() == 1)
            data::gDB().EjecutaConsultaSQL(QStringLiteral("DELETE FROM V_TA_DEPOSITO WHERE IdDeposito = '   4'"));
    };
    w.botonRepetir()->click();
    scripted.alCeder = {};
    ado::setStatementTrace([this](const QString &st) { trace << st; });
    EXPECT_EQ(updates().size(), 2);
    EXPECT_EQ(lecturasDeposito(), 3);   // the first read, the DELETE, the read again
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, refusal);
    EXPECT_EQ(deposito(ids[3]), QStringLiteral("   4"));
    EXPECT_EQ(deposito(ids[4]), QStringLiteral("   4"));
    EXPECT_EQ(deposito(ids[5]), QStringLiteral("<null>"));

    // The fill-down's end forgot the read: a single edit checks the deposits again.
    trace.clear();
    irA(w, 7, 6);
    pressKey(g->view(), Qt::Key_4, QStringLiteral("4"));
    pressKey(w.editorCelda(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(lecturasDeposito(), 1);
    EXPECT_TRUE(updates().isEmpty());
}

// A key term that fails and is passed over (ignore) must not widen the UPDATE
// to every order of the type: nothing is written.
TEST_F(EditorTest, AMissingKeyTermWritesNothing)
{
    sheet::Frm_Orbeliaoc &w = conResultado();
    ui::FlexGrid *g = w.grilla();
    const QString guardado = g->TextMatrix(2, 6);
    const auto antes = ordenes();
    sheet::gPlanilla().gClaves[1] = 99;   // the voucher id's column, now one the result lacks
    scripted.pushMsgBoxAnswer(vb::AnswerIgnore);
    irA(w, 2, 6);
    pressKey(g->view(), Qt::Key_2, QStringLiteral("2"));
    pressKey(w.editorCelda(), Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes()[0].text.startsWith(QLatin1String("Ha ocurrido el Siguiente Error"))) << boxes()[0].text.toStdString();
    EXPECT_EQ(boxes()[1].text, QString::fromUtf8("Mal Posicionamiento!!!, no se actualizará"));
    EXPECT_EQ(boxes()[1].style, int(ui::vbCritical));
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_EQ(ordenes(), antes);
    EXPECT_EQ(g->TextMatrix(2, 6), guardado);
}

// Two suppliers' orders may share type and voucher id: the write-back names the
// order's whole key, so an edit, and "Repetir", change the one order of the row.
// An UPDATE that changes any other count of rows is undone with a message.
TEST_F(EditorTest, AWriteBackChangesTheOneOrderOfItsSupplier)
{
    sheet::Frm_Orbeliaoc &w = start(40);
    const QString id = QStringLiteral("000100000003X");
    const QString cuenta = rows(QStringLiteral("SELECT CUENTA FROM C_MV_CPTE WHERE TC = 'OC' AND IDCOMPROBANTE = '") + id
                                + QLatin1Char('\'')).value(0);
    ASSERT_FALSE(cuenta.isEmpty());
    const QString otra = cuenta == QLatin1String("P0002") ? QStringLiteral("P0001") : QStringLiteral("P0002");
    // The same order of another supplier: every column copied, the account changed.
    QStringList columnas, valores;
    const ado::RecordsetPtr vacio = data::gDB().cnn()->Execute(QStringLiteral("SELECT * FROM C_MV_CPTE WHERE 1 = 0"));
    for (int i = 0; i < vacio->fields().Count(); ++i) {
        const QString c = vacio->fields().Item(i).Name();
        columnas << c;
        valores << (c.compare(QLatin1String("CUENTA"), Qt::CaseInsensitive) == 0 ? QLatin1Char('\'') + otra + QLatin1Char('\'') : c);
    }
    testsupport::execOn(db, QStringLiteral("INSERT INTO C_MV_CPTE (%1) SELECT %2 FROM C_MV_CPTE WHERE TC = 'OC' AND IDCOMPROBANTE = '%3'")
                                .arg(columnas.join(QLatin1Char(',')), valores.join(QLatin1Char(',')), id));
    sinDeposito(id);
    ejecutar(w);
    ui::FlexGrid *g = w.grilla();
    QList<int> filas;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 1) == id)
            filas << r;
    ASSERT_EQ(filas.size(), 2);
    ASSERT_EQ(filas[1], filas[0] + 1);
    const auto depositos = [&] {
        return rows(QStringLiteral("SELECT CUENTA, IDDEPOSITODESTINO FROM C_MV_CPTE WHERE TC = 'OC' AND IDCOMPROBANTE = '")
                    + id + QStringLiteral("' ORDER BY CUENTA"));
    };
    const auto escribir = [&](int fila, int tecla, const QString &texto) {
        irA(w, fila, 6);
        pressKey(g->view(), tecla, texto);
        pressKey(w.editorCelda(), Qt::Key_Return, QStringLiteral("\r"));
    };
    const auto esperado = [&](const QString &dep0, const QString &dep1) {
        QStringList e{g->TextMatrix(filas[0], 3) + QLatin1Char('|') + dep0, g->TextMatrix(filas[1], 3) + QLatin1Char('|') + dep1};
        e.sort();
        return e;
    };
    const auto totalFilas = rows(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE"));

    trace.clear();
    escribir(filas[0], Qt::Key_2, QStringLiteral("2"));
    ASSERT_EQ(updates().size(), 1);
    EXPECT_TRUE(updates()[0].contains(QStringLiteral(" AND CUENTA = '%1'").arg(g->TextMatrix(filas[0], 3)))) << updates()[0].toStdString();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(depositos(), esperado(QStringLiteral("   2"), QStringLiteral("<null>")));
    EXPECT_EQ(g->TextMatrix(filas[0], 6), QStringLiteral("   2"));
    EXPECT_EQ(g->TextMatrix(filas[1], 6), QString());

    // "Repetir" over both rows: each row writes its own order.
    escribir(filas[0], Qt::Key_4, QStringLiteral("4"));
    irA(w, filas[0], 6);
    g->setRowSel(filas[1]);
    w.botonRepetir()->click();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(depositos(), esperado(QStringLiteral("   4"), QStringLiteral("   4")));

    // A key that names both orders changes neither, and says so.
    sheet::gPlanilla().gClaves[2] = 0;
    escribir(filas[1], Qt::Key_1, QStringLiteral("1"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("LA FILA NO IDENTIFICA UNA SOLA ORDEN DE COMPRA (2 FILAS)... NO SE ACTUALIZA EL CAMPO"));
    EXPECT_EQ(depositos(), esperado(QStringLiteral("   4"), QStringLiteral("   4")));
    EXPECT_EQ(g->TextMatrix(filas[1], 6), QStringLiteral("   4"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE")), totalFilas);
}

// An order stored without an account (CUENTA NULL) and one with an empty account,
// on the embedded engine and through the SQLite ODBC driver: the deposit edit and
// "Repetir" change exactly those orders, the NULL key matched as NULL.
class OrdenSinCuentaTest : public EditorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OrdenSinCuentaTest, IsFoundByItsNullKey)
{
    const bool porOdbc = GetParam();
    {
        if (porOdbc && !testsupport::odbcDriverInstalled(QStringLiteral("SQLite3")))
            GTEST_SKIP() << "no SQLite3 ODBC driver";
        sheet::Frm_Orbeliaoc *ventana = &start(40);
        if (porOdbc) {
            data::DB_Dll &g = data::gDB();
            g.gCnn->Close();
            g.gServidor = QStringLiteral("odbc");
            g.OpenServerADODB(false, 3, QStringLiteral("Driver=SQLite3;Database=") + db + QLatin1Char(';'), false, false);
            ASSERT_TRUE(g.gOpenFlag);
            ASSERT_EQ(ado::translateConnectionString(g.gCnn->ConnectionString()).kind, ado::BackendTarget::Odbc);
        }
        sheet::Frm_Orbeliaoc &w = *ventana;
        const QString nula = QStringLiteral("000100000001X"), vacia = QStringLiteral("000100000002X");
        testsupport::execOn(db, QStringLiteral("UPDATE C_MV_CPTE SET CUENTA = NULL WHERE TC = 'OC' AND IDCOMPROBANTE = '%1'").arg(nula));
        testsupport::execOn(db, QStringLiteral("UPDATE C_MV_CPTE SET CUENTA = '' WHERE TC = 'OC' AND IDCOMPROBANTE = '%1'").arg(vacia));
        sinDeposito(nula);
        sinDeposito(vacia);
        ejecutar(w);
        ui::FlexGrid *g = w.grilla();
        int filaNula = -1, filaVacia = -1;
        for (int r = 1; r < g->Rows(); ++r) {
            if (g->TextMatrix(r, 1) == nula)
                filaNula = r;
            if (g->TextMatrix(r, 1) == vacia)
                filaVacia = r;
        }
        ASSERT_GT(filaNula, 0);
        ASSERT_GT(filaVacia, 0);
        ASSERT_EQ(g->TextMatrix(filaNula, 3), QString());
        const auto antes = ordenes();
        scripted.clearRecords();
        irA(w, filaNula, 6);
        pressKey(g->view(), Qt::Key_2, QStringLiteral("2"));
        pressKey(w.editorCelda(), Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? std::string() : boxes()[0].text.toStdString());
        EXPECT_EQ(w.UltimaGrabacion(), sheet::Frm_Orbeliaoc::Grabacion::Grabada);
        EXPECT_EQ(cambiadas(antes, ordenes()), QStringList{QStringLiteral("OC|") + nula});
        EXPECT_EQ(deposito(nula), QStringLiteral("   2"));
        EXPECT_EQ(g->TextMatrix(filaNula, 6), QStringLiteral("   2"));

        // "Repetir" from the NULL-account order over the rows down to the empty-account one.
        const int desde = std::min(filaNula, filaVacia), hasta = std::max(filaNula, filaVacia);
        irA(w, desde, 6);
        pressKey(g->view(), Qt::Key_5, QStringLiteral("5"));
        pressKey(w.editorCelda(), Qt::Key_Return, QStringLiteral("\r"));
        irA(w, desde, 6);
        g->setRowSel(hasta);
        scripted.clearRecords();
        w.botonRepetir()->click();
        EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? std::string() : boxes()[0].text.toStdString());
        EXPECT_EQ(deposito(nula), QStringLiteral("   5"));
        EXPECT_EQ(deposito(vacia), QStringLiteral("   5"));
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE CUENTA IS NULL")).value(0), QStringLiteral("1"));
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE CUENTA = ''")).value(0), QStringLiteral("1"));
    }
}

// The engine ends the write-back's transaction by itself at its UPDATE (a trigger's
// ROLLBACK, an I/O error on a read or a write, a full file), on the embedded engine
// and through the SQLite ODBC driver: the order keeps its deposit, the cell shows it,
// one box tells it; and the next edit, once the cause is gone, is stored (the
// connection's next transaction holds its statement).
TEST_P(OrdenSinCuentaTest, AWriteBackTheEngineEndsStoresNothing)
{
    const bool porOdbc = GetParam();
    if (porOdbc && !testsupport::odbcDriverInstalled(QStringLiteral("SQLite3")))
        GTEST_SKIP() << "no SQLite3 ODBC driver";
    sheet::Frm_Orbeliaoc &w = start(40);
    const QString id = QStringLiteral("000100000001X");
    sinDeposito(id);
    data::DB_Dll &g = data::gDB();
    const auto reabrir = [&] {
        g.gCnn->Close();
        g.gServidor = porOdbc ? QStringLiteral("odbc") : QStringLiteral("sqlite");
        g.OpenServerADODB(false, 3, porOdbc ? QStringLiteral("Driver=SQLite3;Database=") + db + QLatin1Char(';') : QString(),
                          false, false);
        ASSERT_TRUE(g.gOpenFlag);
    };
    const auto editar = [&](int fila, Qt::Key tecla, const QString &texto) {
        irA(w, fila, 6);
        pressKey(w.grilla()->view(), tecla, texto);
        pressKey(w.editorCelda(), Qt::Key_Return, QStringLiteral("\r"));
    };
    for (const testsupport::FinDeTransaccion como : testsupport::kFinesDeTransaccion) {
        SCOPED_TRACE(testsupport::nombreDeFin(como));
        ASSERT_NO_FATAL_FAILURE(reabrir());
        ejecutar(w);
        ui::FlexGrid *grilla = w.grilla();
        int fila = -1;
        for (int r = 1; r < grilla->Rows(); ++r)
            if (grilla->TextMatrix(r, 1) == id)
                fila = r;
        ASSERT_GT(fila, 0);
        const QString antes = deposito(id);
        const QString celda = grilla->TextMatrix(fila, 6);
        {
            testsupport::FinEnSentencia fin(como, db, QStringLiteral("UPDATE C_MV_CPTE"), QStringLiteral("UPDATE ON C_MV_CPTE"),
                                            [] { return data::gDB().gCnn; });
            ASSERT_NO_FATAL_FAILURE(reabrir());
            scripted.clearRecords();
            scripted.pushMsgBoxAnswer(ui::vbAbort);
            editar(fila, Qt::Key_4, QStringLiteral("4"));
            EXPECT_TRUE(fin.alcanzado());
            if (w.UltimaGrabacion() == sheet::Frm_Orbeliaoc::Grabacion::Grabada) {
                EXPECT_EQ(como, testsupport::FinDeTransaccion::ArchivoLleno);
                EXPECT_EQ(deposito(id), QStringLiteral("   4"));
            } else {
                EXPECT_EQ(deposito(id), antes);
                EXPECT_EQ(grilla->TextMatrix(fila, 6), celda);
                EXPECT_EQ(boxes().size(), 1);
            }
        }
        // "Repetir" over two orders: the first write the engine ends stops it, nothing written.
        {
            const QString otro = grilla->TextMatrix(fila + 1, 1);
            const QString antesOtro = deposito(otro);
            testsupport::FinEnSentencia fin(como, db, QStringLiteral("UPDATE C_MV_CPTE"), QStringLiteral("UPDATE ON C_MV_CPTE"),
                                            [] { return data::gDB().gCnn; });
            ASSERT_NO_FATAL_FAILURE(reabrir());
            irA(w, fila, 6);
            grilla->setTextMatrix(fila, 6, QStringLiteral("   2"));
            grilla->setRowSel(fila + 1);
            scripted.clearRecords();
            scripted.pushMsgBoxAnswer(ui::vbAbort);
            w.botonRepetir()->click();
            EXPECT_TRUE(fin.alcanzado());
            if (deposito(id) != QStringLiteral("   2")) {
                EXPECT_EQ(boxes().size(), 1);
                EXPECT_EQ(deposito(otro), antesOtro);
            } else {
                EXPECT_EQ(como, testsupport::FinDeTransaccion::ArchivoLleno);
            }
        }
        ASSERT_NO_FATAL_FAILURE(reabrir());
        scripted.clearRecords();
        editar(fila, Qt::Key_5, QStringLiteral("5"));
        EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? std::string() : boxes()[0].text.toStdString());
        EXPECT_EQ(deposito(id), QStringLiteral("   5"));
        ASSERT_NO_FATAL_FAILURE(reabrir());
        EXPECT_EQ(deposito(id), QStringLiteral("   5"));
        sinDeposito(id);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, OrdenSinCuentaTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "Odbc" : "Embebido"; });
