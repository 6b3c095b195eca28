/*
 * Each test starts from a fixed session and audit source, with requisitions, request lines'
 * sources and audit actions emptied, and with two suppliers, one customer and three articles.
 * Helpers insert requisitions, lines, stored requests and the numbering book, and read back a
 * single value or a column. The window is driven only through real input: focus, keys, clicks on
 * list rows, checkboxes, headers and the action bar. ventana must be set, by abrir or a derived
 * SetUp, before w() or any helper that reaches the window. The retry helpers are meant as a pair:
 * fallaHastaElReintento arms a failing trigger before the save, and grabadaAlReintentar checks
 * what the save left.
 */
#pragma once
// The common fixture of the requests-for-quotation tests: the voucher fixture's
// small demo database with requisitions of its own, two decimals for
// quantities, a fixed audit source, and the window opened on it, driven with
// real mouse clicks and keys.
#include "actionbar/utilzel.h"
#include "dorvzel2/clsreporte.h"
#include "platform/ui/list_view.h"
#include "quotations/frm_solicitud_admin.h"
#include "voucher/auditoria.h"
#include "support/voucher_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <sqlite3.h>

class QuotationsTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        // Quantities are shown with two decimals; the setting is a text, not a number.
        session::session().gCantidadDecimales = QStringLiteral("2");
        // Fixed machine, program and time make every audit row the window writes predictable.
        voucher::fuentesBuchon().nombrePC = [] { return QStringLiteral("PC1"); };
        voucher::fuentesBuchon().programa = [] { return QStringLiteral("ORBELIASOL"); };
        voucher::fuentesBuchon().ahora = [] { return vb::makeDate(2026, 12, 14, 20, 0); };
        // Only these three tables are emptied here; stored requests are checked per test.
        for (const char *t : {"SolicitudCpra", "SolicitudCpraDet", "V_MV_CPTEACCIONES"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        sql(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, TIPOVISTA) VALUES ('PROV1', 'Proveedor Uno', 'PR')"));
        // The quote in "O'Dos" is doubled inside the SQL literal, so the stored name keeps one
        // quote.
        sql(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, TIPOVISTA) VALUES ('PROV2', 'Proveedor O''Dos', 'PR')"));
        sql(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, TIPOVISTA) VALUES ('CLI1', 'Un cliente', 'CL')"));
        sql(QStringLiteral("INSERT INTO VT_PROVEEDORES (CODIGO, RAZON_SOCIAL) VALUES ('PROV1', 'Proveedor Uno')"));
        sql(QStringLiteral("INSERT INTO VT_PROVEEDORES (CODIGO, RAZON_SOCIAL) VALUES ('PROV2', 'Proveedor O''Dos')"));
        // Types are blank-padded to four characters. guardado right-aligns the numeric code '33'
        // in the article column.
        articulo(QStringLiteral("A1"), QStringLiteral("PROV1"), QStringLiteral("   1"));
        articulo(QStringLiteral("B2"), QStringLiteral("PROV2"), QStringLiteral("   2"));
        articulo(QStringLiteral("33"), QStringLiteral("PROV1"), QStringLiteral("   3"));
    }
    void TearDown() override
    {
        // The window is destroyed first, while the printer and the fixed audit sources are still
        // set.
        ventana.reset();
        dorvzel2::ClsReporte::setImpresora({});
        // Resetting the sources keeps the fixed lambdas from reaching later tests.
        voucher::fuentesBuchon() = {};
        VoucherTest::TearDown();
    }

    // An article code as the article column stores it (numeric codes right-aligned).
    static QString guardado(const QString &codigo) { return dorvzel2::gUtil().FormatoCodigo(codigo, 25); }

    void articulo(const QString &codigo, const QString &proveedor, const QString &tipo)
    {
        sql(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CuentaProveedor, idTipo, Presentacion) "
                           "VALUES (%1, %2, %3, %4, 'CAJA')")
                .arg(lit(guardado(codigo)), lit(codigo), lit(proveedor), lit(tipo)));
    }
    void solicitud(const QString &nro, const QString &usuario, const QString &ordenada = {})
    {
        // With no ordenada, FechaOrdenCpra is NULL.
        sql(QStringLiteral("INSERT INTO SolicitudCpra (NroSolicitud, FechaCarga, Usuario, Comentario, FechaOrdenCpra) "
                           "VALUES (%1, '2026-12-01 00:00:00', %2, 'Pedido', %3)")
                .arg(lit(nro), lit(usuario), ordenada.isEmpty() ? QStringLiteral("NULL") : lit(ordenada)));
    }
    void linea(const QString &nro, const QString &codigo, const QString &descripcion, double cantidad, int estado = 1)
    {
        // Estado defaults to 1, the state the take statements look for as an open line.
        sql(QStringLiteral("INSERT INTO SolicitudCpraDet (NroSolicitud, IdArticulo, Descripcion, Cantidad, UniMed, Estado) "
                           "VALUES (%1, %2, %3, %4, 'UN', %5)")
                .arg(lit(nro), lit(guardado(codigo)), lit(descripcion))
                .arg(cantidad)
                .arg(estado));
    }
    // A stored request for quotation with its lines (code, description, quantity).
    void cotizacion(const QString &id, const QString &cuenta, const QList<std::tuple<QString, QString, double>> &lineas,
                    int anulada = 0, int finalizado = 0)
    {
        // The request is of type SCOT with cost centre '   1', and each of its lines repeats the
        // type, number and account.
        sql(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, FECHA, CCOSTO, ANULADA, FINALIZADO) "
                           "VALUES ('SCOT', %1, %2, 'N', '2026-12-01 00:00:00', '   1', %3, %4)")
                .arg(lit(id), lit(cuenta))
                .arg(anulada)
                .arg(finalizado));
        for (const auto &[codigo, descripcion, cantidad] : lineas)
            sql(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CUENTA, IDARTICULO, DESCRIPCION, CANTIDAD) "
                               "VALUES ('SCOT', %1, %2, %3, %4, %5)")
                    .arg(lit(id), lit(cuenta), lit(guardado(codigo)), lit(descripcion))
                    .arg(cantidad));
    }
    // The request-for-quotation book: the next number of branch 1, letter X.
    void libro(int siguiente)
    {
        // Deleting before inserting lets a test call libro more than once and keep a single SCOT
        // row. X_ULTIMO_NRO is set to `siguiente`, within numbers 1 to 99999999.
        sql(QStringLiteral("DELETE FROM V_TA_CPTE WHERE CODIGO = 'SCOT'"));
        sql(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, Talonario, DESCRIPCION, Letras, Sistema, X_SUC_DEFAULT, "
                           "X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA) VALUES ('SCOT', 1, 'SCOT', 'X', 'COMPRAS', 1, %1, 1, 99999999)")
                .arg(siguiente));
    }
    long cuenta(const QString &consulta)
    {
        // Returns the first column of the first row as a long.
        ado::RecordsetPtr rs = data::gDB().cnn()->Execute(consulta);
        return rs->fields().Item(0).Value().toLong();
    }
    QStringList columna(const QString &consulta)
    {
        QStringList out;
        ado::RecordsetPtr rs = data::gDB().cnn()->Execute(consulta);
        // Gathers the first column of every row, in the order the query returns them.
        for (; !rs->EOF(); rs->MoveNext())
            out << rs->fields().Item(0).Value().toString();
        return out;
    }

    void abrir()
    {
        ventana = std::make_unique<quotations::FrmSolicitudAdmin>();
        // The window is sized and shown before Form_Load runs. The test then waits until the
        // window is active, so key clicks reach its focus widget.
        ventana->resize(1000, 700);
        ventana->show();
        ventana->Form_Load();
        ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    }
    quotations::FrmSolicitudAdmin &w() { return *ventana; }

    static QWidget *foco() { return QApplication::focusWidget(); }
    // Keys go to the focused widget, or to the window when nothing has focus.
    void tecla(int key) { QTest::keyClick(foco() ? foco() : ventana.get(), Qt::Key(key)); }
    void clic(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    // The user ticks (or unticks) a row of a list.
    void tildar(ui::ListView *lista, int fila)
    {
        // The click lands at the centre of the row's checkbox rectangle, in viewport coordinates.
        const QPoint p = lista->checkBoxRect(fila).center();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, p);
    }
    void clicFila(ui::ListView *lista, int fila)
    {
        const QRect r = lista->visualItemRect(lista->topLevelItem(fila));
        // The click lands 40 pixels right of the row's centre, on the same height.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(r.center().x() + 40, r.center().y()));
    }
    void clicTitulo(ui::ListView *lista, int columna)
    {
        QHeaderView *h = lista->header();
        // The click goes to the middle of the section. For example, a section starting at 100 and
        // 80 wide is clicked at x = 140, halfway down the header.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(columna) + h->sectionSize(columna) / 2, h->height() / 2));
    }
    int filaDe(ui::ListView *lista, int columna, const QString &texto)
    {
        // Returns the first row whose text in that column matches, or -1 when none does.
        for (int i = 0; i < lista->count(); ++i)
            if (lista->text(i, columna) == texto)
                return i;
        return -1;
    }
    QStringList filas(ui::ListView *lista, QList<int> columnas)
    {
        QStringList out;
        for (int i = 0; i < lista->count(); ++i) {
            QStringList f;
            for (int c : columnas)
                f << lista->text(i, c);
            // Each row becomes its chosen columns joined by '|'. For example, columns {0, 2} of a
            // row "A1", "x", "5" give "A1|5".
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }
    // Types a text into a header field and presses Enter there.
    void escribir(QLineEdit *campo, const QString &texto)
    {
        campo->setFocus();
        // A 1 ms wait lets the focus change take effect. Select-all plus Delete then clears the
        // old content before typing.
        QTest::qWait(1);
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }
    void barra(const QString &item)
    {
        actionbar::UtilZel *b = w().UtilZel1();
        // The named item is found in the action bar and clicked at the centre of its rectangle.
        QTest::mouseClick(b, Qt::LeftButton, {}, b->itemRect(b->FindItem(item)).center());
    }
    QStringList textos() const
    {
        QStringList out;
        // Collects the texts of the message boxes recorded so far, in order.
        for (const auto &b : boxes())
            out << b.text;
        return out;
    }

    // Runs SQL the adapter does not take (triggers) on a connection of its own.
    void sqlDirecto(const QString &sentencia)
    {
        QString error;
        // A second connection is opened on the same database file and closed before returning.
        sqlite3 *db = demodb::openDatabase(data::gDB().gDBName, &error);
        ASSERT_NE(db, nullptr) << error.toStdString();
        char *mensaje = nullptr;
        const int rc = sqlite3_exec(db, sentencia.toUtf8().constData(), nullptr, nullptr, &mensaje);
        const QString texto = QString::fromUtf8(mensaje ? mensaje : "");
        sqlite3_free(mensaje);
        sqlite3_close(db);
        // The result is checked only after the message is freed and the connection closed, so a
        // failed assert leaks neither.
        ASSERT_EQ(rc, SQLITE_OK) << texto.toStdString();
    }

    // Every request line fails to be written until the save's second round
    // begins: a retried save succeeds.
    void fallaHastaElReintento()
    {
        // Every insert of a request line aborts with 'bloqueo' while the trigger exists.
        sqlDirecto(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON C_MV_CPTEINSUMOS BEGIN SELECT RAISE(ABORT, "
                                  "'bloqueo'); END"));
        // The queued Reintentar answer is taken by the error prompt of the first failed save.
        scripted.pushMsgBoxAnswer(ui::vbRetry);
        // A shared counter persists across calls of the trace callback.
        auto vueltas = std::make_shared<int>(0);
        trace.clear();
        ado::setStatementTrace([this, vueltas](const QString &s) {
            trace << s;
            // The first BEGIN reads 0 and leaves the trigger in place. The second reads 1 and
            // drops it before that round's inserts run.
            if (s == QLatin1String("BEGIN TRANSACTION") && (*vueltas)++ == 1)
                sqlDirecto(QStringLiteral("DROP TRIGGER falla"));
        });
    }
    // The save failed once, was answered "Reintentar" and ran whole again: the
    // request stands under `id` and the book's next number is `libro`.
    void grabadaAlReintentar(const QString &id, long libro)
    {
        EXPECT_EQ(boxes().size(), 1);
        // Two BEGINs show the save ran whole a second time.
        EXPECT_EQ(trace.count(QStringLiteral("BEGIN TRANSACTION")), 2);
        EXPECT_EQ(columna(QStringLiteral("SELECT IDCOMPROBANTE FROM C_MV_CPTEINSUMOS WHERE TC = 'SCOT'")), QStringList{id});
        EXPECT_EQ(cuenta(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'SCOT'")), libro);
    }
    // Nothing of a save stays: no request, no line, no audit row, the book's next
    // number still `libro`, and no transaction left open.
    void nadaGuardado(long libro)
    {
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE TC = 'SCOT'")), 0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE TC = 'SCOT'")), 0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), 0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'SCOT'")), libro);
        // A BEGIN that goes through shows no transaction was left open, and the COMMIT closes it
        // again.
        EXPECT_NO_THROW(data::gDB().cnn()->Execute(QStringLiteral("BEGIN TRANSACTION")));
        EXPECT_NO_THROW(data::gDB().cnn()->Execute(QStringLiteral("COMMIT TRANSACTION")));
    }

    // Owned by the fixture and empty until abrir or a derived SetUp builds it.
    std::unique_ptr<quotations::FrmSolicitudAdmin> ventana;
};
