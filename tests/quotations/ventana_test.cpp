// The requests-for-quotation window driven with real keys and clicks on a
// generated database: the start state and the keys, the requisition lists and
// their sort, ticking rows into the request, and the header fields.
#include "quotations/quotations_fixture.h"
#include "support/text_fit.h"

#include <QDir>
#include <QImage>
#include <QTimer>

namespace {

const QString kCancelar = QStringLiteral("¿Realmente desea abandonar la carga de datos?");

} // namespace

class VentanaTest : public QuotationsTest {};

TEST_F(VentanaTest, StartKeysEscapeAndClose)
{
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);
    libro(7);
    ASSERT_NO_FATAL_FAILURE(abrir());
    EXPECT_EQ(w().windowTitle(), QStringLiteral("Administración de Solicitudes de Compra"));
    EXPECT_EQ(w().TxtFields(0)->text() + w().TxtFields(1)->text() + w().TxtFields(2)->text(),
              QStringLiteral("000100000007X"));
    ASSERT_EQ(w().LvwCab()->count(), 1);
    tildar(w().LvwCab(), 0);
    ASSERT_EQ(w().LvwArt()->count(), 1);

    // F2, F3, F4, F6 and F10 find their items disabled or hidden.
    w().Campo(QStringLiteral("cuenta"))->setFocus();
    scripted.clearRecords();
    for (int k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F6, Qt::Key_F10})
        tecla(k);
    EXPECT_TRUE(scripted.records().isEmpty());
    EXPECT_EQ(w().LvwArt()->count(), 1);

    // Esc asks; No (the default) keeps everything.
    tecla(Qt::Key_Escape);
    ASSERT_EQ(textos(), QStringList{kCancelar});
    EXPECT_EQ(boxes().first().style, 292);
    EXPECT_EQ(boxes().first().title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(w().LvwArt()->count(), 1);
    EXPECT_TRUE(w().LvwCab()->isChecked(0));
    // Yes resets the window.
    scripted.pushMsgBoxAnswer(ui::vbYes);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(w().LvwArt()->count(), 0);
    EXPECT_FALSE(w().LvwCab()->isChecked(0));

    // CERRAR records the exit time and ends the process.
    trace.clear();
    EXPECT_THROW(barra(QStringLiteral("CERRAR")), ui::ProcessEnded);
    EXPECT_FALSE(statementsOn(QStringLiteral("CONTROL_ACCESO")).isEmpty());
}

TEST_F(VentanaTest, ArticleViewSumsOneArticleOverRequisitionsAndSortsByQuantity)
{
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    solicitud(QStringLiteral("000100000002X"), QStringLiteral("ANA"));
    // An ordered requisition still counts in the article view.
    solicitud(QStringLiteral("000100000003X"), QStringLiteral("LUIS"), QStringLiteral("2026-12-02 00:00:00"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 4);
    linea(QStringLiteral("000100000002X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 6);
    linea(QStringLiteral("000100000002X"), QStringLiteral("B2"), QStringLiteral("Tuerca O'Neil"), 9);
    linea(QStringLiteral("000100000003X"), QStringLiteral("ZZ9"), QStringLiteral("Sin maestro"), 5);
    linea(QStringLiteral("000100000001X"), QStringLiteral("33"), QStringLiteral("Cerrada"), 1, 0);
    ASSERT_NO_FATAL_FAILURE(abrir());
    ui::ListView *cab = w().LvwCab();
    EXPECT_EQ(cab->columnCaption(1), QStringLiteral("Código"));
    QStringList f = filas(cab, {1, 2, 3, 5});
    f.sort();
    EXPECT_EQ(f, (QStringList{"A1|Tornillo|ACME|10", "B2|Tuerca O'Neil|DEL SUR|9", "ZZ9|Sin maestro||5"}));

    // Header clicks: descending first, then ascending, a quantity by its value.
    clicTitulo(cab, 5);
    EXPECT_EQ(filas(cab, {5}), (QStringList{"10", "9", "5"}));
    clicTitulo(cab, 5);
    EXPECT_EQ(filas(cab, {5}), (QStringList{"5", "9", "10"}));
    clicTitulo(cab, 2);
    EXPECT_EQ(filas(cab, {2}), (QStringList{"Tuerca O'Neil", "Tornillo", "Sin maestro"}));

    // The detail of a row with an apostrophe in its description: its requisitions.
    clicFila(cab, filaDe(cab, 1, QStringLiteral("B2")));
    EXPECT_EQ(filas(w().LvwDet(), {1, 2, 6}), QStringList{"ANA|9|000100000002X"});
    EXPECT_EQ(w().lblDet()->text(), QStringLiteral("Detalle de Solicitud de Compra de Tuerca O'Neil"));
    // The ordered requisition is not among the detail's.
    clicFila(cab, filaDe(cab, 1, QStringLiteral("ZZ9")));
    EXPECT_EQ(w().LvwDet()->count(), 0);
}

TEST_F(VentanaTest, RequesterViewSortsItsDatesByTheDay)
{
    // Dates of three centuries' ends: their texts (day first) do not sort as the days.
    const struct {
        const char *nro, *usuario, *fecha;
    } pedidos[] = {{"000100000001X", "ANA", "2030-01-05"}, {"000100000002X", "JUAN", "1999-12-31"},
                   {"000100000003X", "LUIS", "2026-06-02"}};
    for (const auto &p : pedidos) {
        solicitud(QLatin1String(p.nro), QLatin1String(p.usuario));
        sql(QStringLiteral("UPDATE SolicitudCpra SET FechaCarga = '%1 00:00:00', FechaComprometido = '%1 00:00:00' "
                           "WHERE NroSolicitud = '%2'")
                .arg(QLatin1String(p.fecha), QLatin1String(p.nro)));
        linea(QLatin1String(p.nro), QStringLiteral("A1"), QStringLiteral("Tornillo"), 1);
    }
    ASSERT_NO_FATAL_FAILURE(abrir());
    clic(w().optUsuarios());
    ui::ListView *cab = w().LvwCab();
    ASSERT_EQ(cab->count(), 3);
    for (int columna : {4, 5}) {
        clicTitulo(cab, columna);
        EXPECT_EQ(filas(cab, {1}), (QStringList{"ANA", "LUIS", "JUAN"})) << columna;
        clicTitulo(cab, columna);
        EXPECT_EQ(filas(cab, {1}), (QStringList{"JUAN", "LUIS", "ANA"})) << columna;
    }
}

TEST_F(VentanaTest, RequesterViewTicksMergeAndUntickLeavesTheOthersQuantity)
{
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    solicitud(QStringLiteral("000100000002X"), QStringLiteral("ANA"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);
    linea(QStringLiteral("000100000002X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 3);
    linea(QStringLiteral("000100000002X"), QStringLiteral("B2"), QStringLiteral("Tuerca"), 1);
    ASSERT_NO_FATAL_FAILURE(abrir());
    clic(w().optUsuarios());
    ui::ListView *cab = w().LvwCab();
    ASSERT_EQ(cab->count(), 2);
    EXPECT_EQ(cab->columnWidthTwips(6), 0);   // the requisition number, hidden
    const int juan = filaDe(cab, 1, QStringLiteral("JUAN"));
    const int ana = filaDe(cab, 1, QStringLiteral("ANA"));
    tildar(cab, juan);
    EXPECT_FALSE(w().optArticulos()->isEnabled());
    tildar(cab, ana);
    EXPECT_EQ(filas(w().LvwArt(), {1, 2, 3, 4, 5, 6}),
              (QStringList{"A1|Tornillo|ACME|CAJA|5,00|UN", "B2|Tuerca|DEL SUR|CAJA|1,00|UN"}));
    EXPECT_EQ(w().LstPro()->count(), 2);
    EXPECT_EQ(w().LstPro()->item(0)->text(), QStringLiteral("PROV1          Proveedor Uno"));

    // Unticking one requisition leaves the other's quantity, without brand,
    // presentation and unit; its article of its own goes.
    tildar(cab, juan);
    EXPECT_EQ(filas(w().LvwArt(), {1, 2, 3, 4, 5, 6}), (QStringList{"B2|Tuerca|DEL SUR|CAJA|1,00|UN", "A1|Tornillo|||3,00|"}));
    EXPECT_EQ(w().LstPro()->count(), 2);   // providers stay
    tildar(cab, ana);
    EXPECT_EQ(w().LvwArt()->count(), 0);
    EXPECT_TRUE(w().optArticulos()->isEnabled());
    EXPECT_EQ(w().lblDet()->text(), QStringLiteral("Detalle de Solicitud de Compra"));
}

TEST_F(VentanaTest, AProviderPickTicksExactlyItsArticlesAndAResizeKeepsTicks)
{
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);
    linea(QStringLiteral("000100000001X"), QStringLiteral("B2"), QStringLiteral("Tuerca"), 3);
    linea(QStringLiteral("000100000001X"), QStringLiteral("33"), QStringLiteral("Clavo"), 4);
    ASSERT_NO_FATAL_FAILURE(abrir());
    ui::ListView *cab = w().LvwCab();
    for (int i = 0; i < cab->count(); ++i)
        tildar(cab, i);
    ASSERT_EQ(w().LvwArt()->count(), 3);

    // A new size lays the lists out again and keeps rows and ticks.
    w().resize(1100, 750);
    QTest::qWait(5);
    ASSERT_EQ(cab->count(), 3);
    for (int i = 0; i < cab->count(); ++i)
        EXPECT_TRUE(cab->isChecked(i));

    w().SSTab1()->setCurrentIndex(1);
    QListWidget *pro = w().LstPro();
    QListWidgetItem *prov1 = pro->findItems(QStringLiteral("PROV1"), Qt::MatchStartsWith).value(0);
    ASSERT_NE(prov1, nullptr);
    QTest::mouseClick(pro->viewport(), Qt::LeftButton, {}, pro->visualItemRect(prov1).center());
    EXPECT_EQ(w().Campo(QStringLiteral("cuenta"))->text().trimmed(), QStringLiteral("PROV1"));
    EXPECT_EQ(w().lblProv()->text(), QStringLiteral("Proveedor Uno"));
    QStringList marcados;
    for (int i = 0; i < w().LvwArt()->count(); ++i)
        if (w().LvwArt()->isChecked(i))
            marcados << w().LvwArt()->text(i, 1);
    marcados.sort();
    EXPECT_EQ(marcados, (QStringList{"33", "A1"}));
    EXPECT_TRUE(textos().isEmpty());
}

TEST_F(VentanaTest, HeaderFieldsPadCheckAndLookUp)
{
    ASSERT_NO_FATAL_FAILURE(abrir());
    QLineEdit *suc = w().Campo(QStringLiteral("SUCURSAL"));
    QLineEdit *nro = w().Campo(QStringLiteral("NUMERO"));
    suc->setText(QStringLiteral("1"));
    nro->setText(QStringLiteral("12"));
    w().CampoValida(suc);
    w().CampoValida(nro);
    EXPECT_EQ(suc->text(), QStringLiteral("0001"));
    EXPECT_EQ(nro->text(), QStringLiteral("00000012"));

    // An account that is no provider's, typed and Enter.
    QLineEdit *cuenta = w().Campo(QStringLiteral("cuenta"));
    escribir(cuenta, QStringLiteral("CLI1"));
    EXPECT_EQ(textos(), QStringList{"El Proveedor Informado no Existe!!!"});
    EXPECT_EQ(w().lblProv()->text(), QStringLiteral("..."));
    EXPECT_EQ(foco(), cuenta);
    // Hostile text is a value like any other.
    for (const QString &t : {QStringLiteral("';--"), QStringLiteral("/*]"), QStringLiteral("order by"), QStringLiteral("a WHERE b"),
                             QStringLiteral("x' WHERE '1'='1")}) {
        scripted.clearRecords();
        escribir(cuenta, t);
        EXPECT_EQ(textos(), QStringList{"El Proveedor Informado no Existe!!!"}) << t.toStdString();
    }
    scripted.clearRecords();
    escribir(cuenta, QStringLiteral("PROV2"));
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_EQ(w().lblProv()->text(), QStringLiteral("Proveedor O'Dos"));

    // A bad cost centre and an empty provider: only the first message.
    QLineEdit *cc = w().Campo(QStringLiteral("CCOSTO"));
    cc->setText(QStringLiteral("ZZ"));
    cuenta->setText(QString());
    scripted.clearRecords();
    EXPECT_FALSE(w().Datosvalidos());
    EXPECT_EQ(textos(), QStringList{"El Centro de costo Informado no Existe!!!"});

    // F5 in the provider field opens its lookup; cancelled, the field is empty
    // and reported.
    scripted.clearRecords();
    cuenta->setFocus();
    QTest::qWait(1);
    tecla(Qt::Key_F5);
    EXPECT_EQ(scripted.recordsOf(ui::ScriptedUi::Kind::Modal).size(), 1);
    EXPECT_EQ(textos(), QStringList{"Debe informar el proveedor"});

    // Consulting before any field had the focus does nothing.
    ventana.reset();
    scripted.clearRecords();
    ASSERT_NO_FATAL_FAILURE(abrir());
    w().cmdConsultar();
    EXPECT_TRUE(scripted.records().isEmpty());
}

// A key press is analysed once, whatever the dialog it opens does to the focus:
// F5 in the provider field opens the real lookup, modal, closed with a real Esc;
// the key does not come back to the window as a second F5 once the lookup has
// gone, and the next F5 is a key of its own.
TEST_F(VentanaTest, OneF5OpensOneRealLookup)
{
    ASSERT_NO_FATAL_FAILURE(abrir());
    int modales = 0;
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [&modales](QWidget *dialogo) {
        ++modales;
        QTimer::singleShot(0, dialogo, [dialogo] {
            QTest::keyClick(dialogo->focusWidget() ? dialogo->focusWidget() : dialogo, Qt::Key_Escape);
        });
        QTimer::singleShot(3000, dialogo, [dialogo] {
            ADD_FAILURE() << "the lookup did not close";
            dialogo->hide();
        });
        ui::QtUiServices().ShowModal(dialogo);
    });
    QLineEdit *cuenta = w().Campo(QStringLiteral("cuenta"));
    for (int vez = 1; vez <= 2; ++vez) {
        w().activateWindow();   // as the desktop gives the window back its focus
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
        cuenta->setFocus();
        QTest::qWait(1);
        ASSERT_EQ(foco(), cuenta);
        tecla(Qt::Key_F5);
        QApplication::processEvents();
        EXPECT_EQ(modales, vez);
    }
}

TEST_F(VentanaTest, ASplitterReleasedAboveItselfShortensTheUpperList)
{
    ASSERT_NO_FATAL_FAILURE(abrir());
    QWidget *barra = w().picNivel();
    const QRect cab = w().LvwCab()->geometry();
    const QRect det = w().LvwDet()->geometry();
    QTest::mousePress(barra, Qt::LeftButton, {}, QPoint(10, 2));
    QTest::mouseRelease(barra, Qt::LeftButton, {}, QPoint(10, -20));   // 300 twips above
    EXPECT_EQ(w().LvwCab()->height(), cab.height() - 20);
    EXPECT_EQ(w().LvwDet()->y(), det.y() - 20);
    EXPECT_EQ(w().LvwDet()->height(), det.height() + 20);
    // A release so far up that a height would be negative leaves it as it was.
    const int alto = w().LvwCab()->height();
    QTest::mousePress(barra, Qt::LeftButton, {}, QPoint(10, 2));
    QTest::mouseRelease(barra, Qt::LeftButton, {}, QPoint(10, -5000));
    EXPECT_EQ(w().LvwCab()->height(), alto);
    // A release without a press does nothing.
    QTest::mouseRelease(barra, Qt::LeftButton, {}, QPoint(10, -20));
    EXPECT_EQ(w().LvwCab()->height(), alto);
}

// The window's bar shows the icons of the program folder's img_menu, as the
// sheet's does, though the program runs from another folder (the executable's,
// which holds none).
TEST_F(VentanaTest, TheBarShowsTheProgramFoldersIcons)
{
    QDir().mkpath(folder.file(QStringLiteral("img_menu")));
    for (const char *clave : {"NUEVO", "GRABAR", "CERRAR"}) {
        QImage imagen(QSize(16, 16), QImage::Format_ARGB32);
        imagen.fill(Qt::red);
        ASSERT_TRUE(imagen.save(folder.file(QStringLiteral("img_menu/%1.png").arg(QLatin1String(clave))), "PNG"));
    }
    ASSERT_NO_FATAL_FAILURE(abrir());
    actionbar::UtilZel *bar = w().UtilZel1();
    for (const char *clave : {"NUEVO", "GRABAR", "CERRAR"}) {
        const actionbar::UtilZelItem *item = bar->Item(bar->FindItem(QString::fromLatin1(clave)));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->IconPath, folder.file(QStringLiteral("img_menu/%1.png").arg(QLatin1String(clave)))) << clave;
        EXPECT_TRUE(item->HasPng) << clave;
    }
}

// Every text of the window fits its control in both views, the lists' column headers
// included: in the requester view the business unit's column is the narrowest.
TEST_F(VentanaTest, EveryTextFitsItsControlInBothViews)
{
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);
    ASSERT_NO_FATAL_FAILURE(abrir());
    EXPECT_EQ(testsupport::textosCortados(&w()), QStringList());
    clic(w().optUsuarios());
    EXPECT_EQ(testsupport::textosCortados(&w()), QStringList());
    clic(w().optArticulos());
    EXPECT_EQ(testsupport::textosCortados(&w()), QStringList());
}
