// The requests window at a clerk's pace: a click whose release comes while the
// field check that its press started still waits for the database, a field left
// empty by a click on another tab, and the wait for the purchase-voucher program.
#include "quotations/quotations_fixture.h"
#include "platform/ui/colores_caja.h"
#include "state/session_state.h"
#include "support/como_persona.h"

#include <QCursor>
#include <QImage>
#include <QTabBar>
#include <QThread>
#include <QTimer>

using testsupport::clicRapido;

class ClicsTest : public QuotationsTest {
protected:
    // Two open requisition lines ticked, tab 1 shown (with `lineas`, the request's
    // lines ticked too) and `cuenta` typed into the provider field with the field
    // still holding the focus (no Enter): leaving it runs its check.
    void prepararConProveedorTipeado(const QString &cuenta, bool lineas = false)
    {
        libro(1);
        solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
        linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 4);
        linea(QStringLiteral("000100000001X"), QStringLiteral("33"), QStringLiteral("Clavo"), 2);
        ASSERT_NO_FATAL_FAILURE(abrir());
        for (int i = 0; i < w().LvwCab()->count(); ++i)
            tildar(w().LvwCab(), i);
        w().SSTab1()->setCurrentIndex(1);
        for (int i = 0; lineas && i < w().LvwArt()->count(); ++i)
            tildar(w().LvwArt(), i);
        QLineEdit *campo = w().Campo(QStringLiteral("cuenta"));
        testsupport::clicPausado(campo, 20, campo->rect().center());
        ASSERT_EQ(foco(), campo);
        testsupport::teclearPausado(cuenta, 10);
        ASSERT_EQ(campo->text(), cuenta);
        scripted.clearRecords();
    }
    // The provider check's statements take `ms`: the check waits for the database.
    void checkLento(int ms)
    {
        ado::setStatementTrace([this, ms](const QString &s) {
            trace << s;
            if (s.contains(QLatin1String("MA_CUENTAS"), Qt::CaseInsensitive))
                QThread::msleep(ulong(ms));
        });
    }
    long guardadas() { return cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE TC = 'SCOT'")); }
};

// One quick press and release on Guardar after a typed provider: the check runs
// once, the request is saved once and the button comes up; the same when the
// check waits for a slow database and the release comes meanwhile.
TEST_F(ClicsTest, AQuickClickOnGuardarAfterACheckedFieldSavesOnce)
{
    for (const int lento : {0, 150}) {
        SCOPED_TRACE(lento);
        ASSERT_NO_FATAL_FAILURE(prepararConProveedorTipeado(QStringLiteral("PROV1")));
        if (lento > 0)
            checkLento(lento);
        const int chequeos = int(statementsOn(QStringLiteral("MA_CUENTAS")).size());
        clicRapido(w().cmdGuardar(), w().cmdGuardar()->rect().center(), lento / 3);
        QTest::qWait(lento + 50);
        EXPECT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(guardadas(), 1);
        EXPECT_GT(int(statementsOn(QStringLiteral("MA_CUENTAS")).size()), chequeos);   // the field was checked
        EXPECT_FALSE(w().cmdGuardar()->isDown());
        // Saved: the ticked lines left the lists.
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM SolicitudCpraDet WHERE Estado = 1")), 0);
        ado::setStatementTrace([this](const QString &s) { trace << s; });
        ventana.reset();
        for (const char *t : {"SolicitudCpra", "SolicitudCpraDet", "C_MV_CPTE", "C_MV_CPTEINSUMOS"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
}

// A provider that does not exist, then a click on Guardar with the mouse, the
// request's lines ticked: the check of the field left shows its box once, the
// click does nothing more (no second check, nothing saved, the button up) and the
// clerk is back on the field; at a clerk's pace, quickly, and while the check
// waits for the database.
TEST_F(ClicsTest, AWrongProviderThenAClickOnGuardarShowsOneBox)
{
    const struct { const char *nombre; int lento; bool rapido; } casos[] = {
        {"a clerk's click", 0, false}, {"a quick click", 0, true}, {"a quick click, a slow check", 150, true},
        {"a clerk's click, a slow check", 150, false},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nombre);
        ASSERT_NO_FATAL_FAILURE(prepararConProveedorTipeado(QStringLiteral("PROV00000000999"), true));
        ASSERT_GT(w().LvwArt()->count(), 0);
        if (k.lento > 0)
            checkLento(k.lento);
        QPushButton *guardar = w().cmdGuardar();
        if (k.rapido)
            clicRapido(guardar, guardar->rect().center(), k.lento / 3);
        else
            testsupport::clicPausado(guardar, 20, guardar->rect().center());
        QTest::qWait(k.lento + 50);
        EXPECT_EQ(textos(), QStringList{QStringLiteral("El Proveedor Informado no Existe!!!")});
        EXPECT_EQ(guardadas(), 0);
        EXPECT_FALSE(guardar->isDown());
        QLineEdit *campo = w().Campo(QStringLiteral("cuenta"));
        EXPECT_EQ(foco(), campo);
        // The next click on Guardar, the field still wrong: one box again, and still nothing saved.
        scripted.clearRecords();
        testsupport::clicPausado(guardar, 20, guardar->rect().center());
        QTest::qWait(k.lento + 50);
        EXPECT_EQ(textos(), QStringList{QStringLiteral("El Proveedor Informado no Existe!!!")});
        EXPECT_EQ(guardadas(), 0);
        EXPECT_EQ(foco(), campo);
        ado::setStatementTrace([this](const QString &s) { trace << s; });
        ventana.reset();
        sql(QStringLiteral("DELETE FROM SolicitudCpra"));
        sql(QStringLiteral("DELETE FROM SolicitudCpraDet"));
    }
}

// A quick click on a provider of the list, while another typed provider is
// checked as the field is left: the pick is the one clicked.
TEST_F(ClicsTest, AQuickPickInTheProviderListAfterACheckedFieldTakesTheProviderClicked)
{
    for (const int lento : {0, 150}) {
        SCOPED_TRACE(lento);
        ASSERT_NO_FATAL_FAILURE(prepararConProveedorTipeado(QStringLiteral("PROV2")));
        if (lento > 0)
            checkLento(lento);
        QListWidget *pro = w().LstPro();
        QListWidgetItem *prov1 = pro->findItems(QStringLiteral("PROV1"), Qt::MatchStartsWith).value(0);
        ASSERT_NE(prov1, nullptr);
        clicRapido(pro->viewport(), pro->visualItemRect(prov1).center(), lento / 3);
        QTest::qWait(lento + 50);
        EXPECT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(w().Campo(QStringLiteral("cuenta"))->text().trimmed(), QStringLiteral("PROV1"));
        EXPECT_EQ(w().lblProv()->text(), QStringLiteral("Proveedor Uno"));
        QStringList marcados;
        for (int i = 0; i < w().LvwArt()->count(); ++i)
            if (w().LvwArt()->isChecked(i))
                marcados << w().LvwArt()->text(i, 1);
        marcados.sort();
        EXPECT_EQ(marcados, (QStringList{"33", "A1"}));
        ado::setStatementTrace([this](const QString &s) { trace << s; });
        ventana.reset();
        sql(QStringLiteral("DELETE FROM SolicitudCpra"));
        sql(QStringLiteral("DELETE FROM SolicitudCpraDet"));
    }
}

// A quick tick of a pending request, while a typed provider is checked as the
// field is left: the request asks and loads.
TEST_F(ClicsTest, AQuickTickInThePendingListAfterACheckedFieldLoadsTheRequest)
{
    for (const int lento : {0, 150}) {
        SCOPED_TRACE(lento);
        cotizacion(QStringLiteral("000100000005X"), QStringLiteral("PROV2"),
                   {{QStringLiteral("B2"), QStringLiteral("Tuerca"), 3}});
        ASSERT_NO_FATAL_FAILURE(prepararConProveedorTipeado(QStringLiteral("PROV1")));
        if (lento > 0)
            checkLento(lento);
        ui::ListView *pen = w().LvwPen();
        const int fila = filaDe(pen, 2, QStringLiteral("000100000005X"));
        ASSERT_GE(fila, 0);
        scripted.pushMsgBoxAnswer(ui::vbYes);
        clicRapido(pen->viewport(), pen->checkBoxRect(fila).center(), lento / 3);
        QTest::qWait(lento + 50);
        EXPECT_TRUE(pen->isChecked(fila));
        EXPECT_EQ(w().TxtFields(0)->text() + w().TxtFields(1)->text() + w().TxtFields(2)->text(),
                  QStringLiteral("000100000005X"));
        EXPECT_EQ(w().Campo(QStringLiteral("cuenta"))->text().trimmed(), QStringLiteral("PROV2"));
        EXPECT_TRUE(w().cmdOC()->isEnabled());
        ado::setStatementTrace([this](const QString &s) { trace << s; });
        ventana.reset();
        sql(QStringLiteral("DELETE FROM C_MV_CPTE"));
        sql(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS"));
        sql(QStringLiteral("DELETE FROM SolicitudCpra"));
        sql(QStringLiteral("DELETE FROM SolicitudCpraDet"));
    }
}

// The provider field left empty by a click on another tab, or by Ctrl+Tab: the
// rule's message shows once, the clerk stays on the field's tab with the focus
// in the field, and the next keys go into it. A field that passes lets the
// tab change.
TEST_F(ClicsTest, AFieldLeftEmptyByAnotherTabKeepsTheClerkOnItsTab)
{
    ASSERT_NO_FATAL_FAILURE(prepararConProveedorTipeado(QStringLiteral("X")));
    QLineEdit *campo = w().Campo(QStringLiteral("cuenta"));
    QTest::keyClick(campo, Qt::Key_Backspace);
    ASSERT_TRUE(campo->text().isEmpty());
    QTabBar *pestanas = w().SSTab1()->tabBar();
    const auto salir = [&](bool conTeclado) {
        scripted.clearRecords();
        if (conTeclado)
            testsupport::teclaPausada(Qt::Key_Tab, 20, Qt::ControlModifier);
        else
            testsupport::clicPausado(pestanas, 20, pestanas->tabRect(0).center());
    };
    for (const bool conTeclado : {false, true}) {
        SCOPED_TRACE(conTeclado ? "Ctrl+Tab" : "click");
        salir(conTeclado);
        EXPECT_EQ(textos(), QStringList{"Debe informar el proveedor"});
        EXPECT_EQ(w().SSTab1()->currentIndex(), 1);
        EXPECT_EQ(foco(), campo);
        EXPECT_TRUE(campo->isVisible());
    }
    // The next keys go into the field; Enter checks it.
    scripted.clearRecords();
    testsupport::teclearPausado(QStringLiteral("PROV1"), 15);
    EXPECT_EQ(campo->text(), QStringLiteral("PROV1"));
    testsupport::teclaPausada(Qt::Key_Return, 20);
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_EQ(w().lblProv()->text(), QStringLiteral("Proveedor Uno"));
    // A field that passes lets the tab change.
    campo->setFocus();
    QTest::qWait(10);
    salir(false);
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_EQ(w().SSTab1()->currentIndex(), 0);
}

// While the purchase-voucher program runs, the window shows that it waits: the
// busy cursor, the action bar and the buttons disabled, a click on Cerrar
// ignored; afterwards all comes back.
TEST_F(ClicsTest, WhileThePurchaseProgramRunsTheWindowShowsItWaits)
{
    libro(20);
    testsupport::writeBytes(folder.file(QStringLiteral("compras")), "#!/bin/sh\n");
    cotizacion(QStringLiteral("000100000007X"), QStringLiteral("PROV1"), {{"A1", "Tornillo", 2}});
    ASSERT_NO_FATAL_FAILURE(abrir());
    w().SSTab1()->setCurrentIndex(1);
    scripted.pushMsgBoxAnswer(ui::vbYes);
    tildar(w().LvwPen(), 0);
    ASSERT_TRUE(w().cmdOC()->isEnabled());
    struct UiConPrograma : ui::ScriptedUi {
        std::function<void()> mientras;
        ui::ProcessStart StartProcess(const QString &p, const QStringList &a, const QString &f,
                                      const QStringList &e) override
        {
            const ui::ProcessStart r = ui::ScriptedUi::StartProcess(p, a, f, e);
            if (mientras)
                QTimer::singleShot(0, std::exchange(mientras, {}));
            return r;
        }
    } programa;
    programa.pushProcess(3, 0);
    bool visto = false;
    actionbar::UtilZel *bar = w().UtilZel1();
    const QList<QPushButton *> botones{w().cmdGuardar(), w().cmdOC(), w().cmdAnular(), w().cmdImprimir()};
    programa.mientras = [&] {
        visto = true;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_FALSE(bar->isEnabled());
        for (QPushButton *b : botones)
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        testsupport::clicPausado(bar, 20, bar->itemRect(bar->FindItem(QStringLiteral("CERRAR"))).center());
    };
    {
        ui::ScopedServices durante(programa);
        testsupport::clicPausado(w().cmdOC(), 20, w().cmdOC()->rect().center());
    }
    EXPECT_TRUE(visto);
    EXPECT_TRUE(programa.recordsOf(ui::ScriptedUi::Kind::EndProcess).isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_TRUE(w().cmdGuardar()->isEnabled());
    EXPECT_TRUE(w().cmdImprimir()->isEnabled());
    EXPECT_FALSE(w().cmdOC()->isEnabled());   // a new request: nothing to hand over
    EXPECT_EQ(w().TxtFields(1)->text(), QStringLiteral("00000020"));
}

// The focused header field wears the focus colours of the settings over the
// flat look's style sheet, and the field left is white again: read from the
// field's picture, as the clerk sees it.
TEST_F(ClicsTest, TheFocusedHeaderFieldShowsTheFocusColours)
{
    session::SessionState &s = session::session();
    s.gColorFondo = 0x80FFFF;   // a pale yellow
    s.gColorLetra = 0x800000;   // a dark blue
    libro(1);
    ASSERT_NO_FATAL_FAILURE(abrir());
    w().SSTab1()->setCurrentIndex(1);
    QLineEdit *campo = w().Campo(QStringLiteral("cuenta"));
    ASSERT_FALSE(campo->styleSheet().isEmpty());   // the flat look's border
    const auto fondo = [campo] {
        const QImage img = campo->grab().toImage();
        return img.pixelColor(img.width() - 4, img.height() / 2).rgb();
    };
    testsupport::clicPausado(campo, 20, campo->rect().center());
    ASSERT_EQ(foco(), campo);
    EXPECT_EQ(fondo(), ui::colorVb(s.gColorFondo).rgb());
    testsupport::teclearPausado(QStringLiteral("PROV1"), 10);
    testsupport::teclaPausada(Qt::Key_Return, 20);
    ASSERT_NE(foco(), campo);
    EXPECT_EQ(fondo(), QColor(Qt::white).rgb());
}
